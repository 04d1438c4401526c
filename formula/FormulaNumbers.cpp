#include "FormulaNumbers.h"

#include "FunStr_Lib.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int kDecimals = 5;
constexpr quint64 kScale = 100000;
// Beyond 2^47 the scaled value leaves 64 bits: such figures go through the text.
constexpr double kExactFrom = 140737488355328.0;

// |value| * 10^5 rounded half away from zero, computed exactly on the
// double's integer significand (|value| < 2^47, so it fits 64 bits). Empty
// when the value lies so near a half that the text's rounding, made from 18
// significant digits, may decide otherwise.
std::optional<quint64> ScaledMagnitude(double magnitude)
{
    if (magnitude == 0)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto significand = static_cast<quint64>(std::ldexp(fraction, 53));
    const Wide product = static_cast<Wide>(significand) * kScale;
    const int shift = 53 - exponent; // positive: magnitude < 2^47 < 2^53
    if (shift >= 72)                 // product < 2^70: far below one half
        return 0;
    const Wide whole = product >> shift;
    const Wide rest = product - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    const Wide distance = rest > half ? rest - half : half - rest;
    if (distance != 0 && static_cast<long double>(distance) < static_cast<long double>(product) * 1e-16L)
        return std::nullopt;
    return static_cast<quint64>(whole + (rest >= half ? 1 : 0));
}

// 10^0 .. 10^27, each exact in extended precision (5^27 < 2^64).
constexpr int kExactPowers = 28;
constexpr std::array<long double, kExactPowers> kPowersOfTen = [] {
    std::array<long double, kExactPowers> powers{};
    long double power = 1;
    for (long double &entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

long double PowerOfTen(int exponent)
{
    if (exponent < kExactPowers)
        return kPowersOfTen[size_t(exponent)];
    long double result = kPowersOfTen.back();
    for (int i = kExactPowers - 1; i < exponent; ++i)
        result *= 10;
    return result;
}

// floor(log10(magnitude)) as the extended-precision logarithm gives it, for a
// positive finite magnitude. The binary exponent leaves two candidates; one
// comparison with a power of ten decides, and only a magnitude so near a
// power of ten that the logarithm's own rounding may decide asks it.
int DecimalExponent(long double magnitude)
{
    int binary = 0;
    std::frexp(magnitude, &binary);
    const int upper = int(std::floor((binary - 1) * 0.30102999566398119521L)) + 1;
    if (upper > -kExactPowers && upper < kExactPowers) {
        const long double ratio =
            upper >= 0 ? magnitude / kPowersOfTen[size_t(upper)] : magnitude * kPowersOfTen[size_t(-upper)];
        if (std::fabs(ratio - 1) > 1e-15L)
            return ratio > 1 ? upper : upper - 1;
    }
    return int(std::floor(std::log10(magnitude)));
}

} // namespace

QString FormulaValueText(double value)
{
    return TveFunctionStr::FormatNumber(kDecimals, value);
}

long double FormulaOperand(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double magnitude = std::fabs(value);
    const std::optional<quint64> scaled = magnitude < kExactFrom ? ScaledMagnitude(magnitude) : std::nullopt;
    if (!scaled)
        return *ParseDecimal(FormulaValueText(value));
    if (*scaled == 0)
        return 0;
    const long double operand = static_cast<long double>(*scaled) / static_cast<long double>(kScale);
    return value < 0 ? -operand : operand;
}

std::optional<long double> ParseDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    quint64 mantissa = 0;
    int significant = 0, scale = 0, digits = 0;
    bool dot = false, exact = true;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !dot) {
            dot = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        ++digits;
        const int digit = c.unicode() - '0';
        if (significant == 0 && digit == 0) {
            if (dot)
                ++scale;
            continue;
        }
        if (significant < 19) {
            mantissa = mantissa * 10 + digit;
            ++significant;
            if (dot)
                ++scale;
        } else {
            exact = false;
        }
    }
    if (digits == 0)
        return std::nullopt;
    long double value = 0;
    if (exact && scale <= 27) {
        // Both operands are exact long doubles: the quotient is correctly rounded.
        value = static_cast<long double>(mantissa) / PowerOfTen(scale);
    } else {
        const QByteArray latin =
            text.mid(text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+') ? 1 : 0).toLatin1();
        std::from_chars(latin.constData(), latin.constData() + latin.size(), value, std::chars_format::fixed);
    }
    return negative ? -value : value;
}

QString FormatGeneral15(long double value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    return QString::fromLatin1(buffer);
}

double RoundTo15Digits(long double value)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    // Scaled to 15 integer digits, one rounding from the decimal value to the
    // double gives what reading the text back gives; near a half, the text decides.
    // The rounding of every calculated figure: integer conversions in place
    // of floorl and nearbyintl (which saves and restores the FPU state), the
    // same values in the default rounding mode.
    const long double magnitude = std::fabs(value);
    const int shift = 14 - DecimalExponent(magnitude);
    if (shift >= -22 && shift <= 22) {
        const long double scaled = shift >= 0 ? magnitude * PowerOfTen(shift) : magnitude / PowerOfTen(-shift);
        const long double fraction = scaled - static_cast<long double>(static_cast<qint64>(scaled));
        const long double digits = static_cast<long double>(std::llrint(scaled));
        if (std::fabs(fraction - 0.5L) > 1e-3L && digits >= 1e14L && digits <= 1e15L) {
            const double power = double(PowerOfTen(std::abs(shift)));
            const double result = shift >= 0 ? double(digits) / power : double(digits) * power;
            return value < 0 ? -result : result;
        }
    }
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    double result = 0;
    std::from_chars(buffer, buffer + length, result);
    return result;
}

bool EqualAt15Digits(long double a, long double b)
{
    if (a == b)
        return true;
    if (a == 0 || b == 0 || (a < 0) != (b < 0))
        return false;
    // Rounding to 15 significant digits moves a value by less than 5e-15 of
    // itself: farther apart, the texts cannot be equal.
    if (std::fabs(a - b) > 1e-14L * std::fmax(std::fabs(a), std::fabs(b)))
        return false;
    char left[64], right[64];
    std::snprintf(left, sizeof left, "%.14Le", a);
    std::snprintf(right, sizeof right, "%.14Le", b);
    return std::strcmp(left, right) == 0;
}

std::optional<qint64> RoundHalfEven(long double value)
{
    if (!(std::fabs(value) < 9.2233720368547758e18L))
        return std::nullopt;
    return std::llrint(value); // nearest, halves to even: the default rounding mode
}

double RoundToDigits(double value, int digits)
{
    const double factor = std::pow(10.0, -double(digits));
    return std::nearbyint(value / factor) * factor;
}

QList<qint32> IdNumbers(const QStringList &texts, QStringList *refused)
{
    QList<qint32> ids;
    for (const QString &text : texts) {
        bool ok = false;
        const qint32 id = text.trimmed().toInt(&ok);
        if (ok)
            ids << id;
        else if (refused)
            *refused << text;
    }
    return ids;
}

QString IdListSQL(const QList<qint32> &ids)
{
    QStringList texts;
    for (const qint32 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}
