/*
 * Converts twips in integer arithmetic and pixels in floating point.
 */
#include "veReportUnits.h"

#include <algorithm>
#include <cmath>

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode: halves to even
}

int TwipsToTenthMM(int twips)
{
    const int clamped = std::clamp(twips, 0, 32767);
    const int quotient = clamped * 254 / 1440;
    // 360 twips give 63 rest 720, a tie, so odd 63 becomes 64; 1080 give 190 and stay.
    const int twiceRest = clamped * 254 % 1440 * 2;
    if (twiceRest > 1440 || (twiceRest == 1440 && quotient % 2 == 1))
        return quotient + 1;
    return quotient;
}

int TenthMMToPixels(int tenths, double dpi)
{
    return RoundHalfEven(tenths * dpi / 254.0);
}
