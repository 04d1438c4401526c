/*
 * Converts between text and integers, floating-point numbers, booleans and dates by fixed rules
 * that do not depend on the machine's locale. Reading is done by small scanners that must accept
 * the text before the caller's value is written, so a failed Try function leaves that value as it
 * was. Writing a number goes through EighteenDigits, which yields decimal digits and an exponent,
 * then RoundDigits, which shortens them, and then fixed or exponent notation. FloatToStr and
 * FormatDecimals differ in how many digits they keep.
 */
#include "TextConvert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // ParseInteger uses this for decimal texts too, and refuses both -1 and digits not below its
    // base.
    return -1;
}

// Parses an integer of `bits` width into value; see TryStrToInt.
bool ParseInteger(const QString &text, int bits, int64_t &value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with nothing after it, such as "-" or "$", is no number.
    if (i >= n)
        return false;
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
    const uint64_t widthMask = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    // Decimal magnitudes may reach the negative limit; hexadecimal ones fill the width.
    const uint64_t limit = base == 16 ? widthMask : (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1);
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return false;
        // Tests before multiplying, so the magnitude cannot wrap. At 32 bits, "2147483648" arrives
        // with 214748364 and digit 8: (2147483647 - 8) / 10 is 214748363, so it is refused. With a
        // minus the limit is one higher, the quotient is 214748364, and it passes.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    // Negation is two's complement within the width: "-1" becomes FFFFFFFF at 32 bits, and the
    // sign extension below makes that -1 in 64 bits. "$FFFFFFFF" takes the same path without the
    // negation.
    uint64_t bitsValue = negative ? (~magnitude + 1) & widthMask : magnitude;
    if (bits < 64 && (bitsValue >> (bits - 1)) & 1)
        bitsValue |= ~widthMask; // sign-extend
    value = static_cast<int64_t>(bitsValue);
    return true;
}

// The scanner of date and time texts: blanks are skipped before every part.
class DateScanner
{
public:
    // Holds a reference, so the text must outlive the scanner.
    explicit DateScanner(const QString &text) : FText(text) {}

    // Does not skip blanks itself; Date and Time do so before they succeed, so that trailing
    // blanks do not count as leftover text.
    bool AtEnd() const { return FPos >= FText.size(); }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == QLatin1Char(' '))
            ++FPos;
    }

    bool Char(QChar ch)
    {
        // The blanks stay consumed even when the character does not match, which is harmless as
        // the next part would skip them too.
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == ch) {
            ++FPos;
            return true;
        }
        return false;
    }

    // Digits until the number reaches four places' worth (1000 or more).
    bool Number(int &number, int &length)
    {
        SkipBlanks();
        int i = FPos;
        int n = 0;
        // The cap ends a year after four digits, so "20240105" reads as 2024 and then fails for
        // want of a hyphen. Leading zeros do not count towards it: "00012" is read whole. The test
        // against 0x80 keeps out digits of other scripts, for which the subtraction would give
        // nonsense.
        while (i < FText.size() && FText[i].isDigit() && FText[i].unicode() < 0x80 && n < 1000) {
            n = n * 10 + (FText[i].unicode() - '0');
            ++i;
        }
        if (i == FPos)
            return false;
        length = i - FPos;
        FPos = i;
        number = n;
        return true;
    }

    bool Date(QDate &date)
    {
        int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
        if (!(Number(n1, l1) && Char(QLatin1Char('-')) && Number(n2, l2)))
            return false;
        int year = 0, month = 0, day = 0;
        if (Char(QLatin1Char('-'))) {
            if (!Number(n3, l3))
                return false;
            year = n1;
            month = n2;
            day = n3;
            // Decided by digits written, not by value, so "0024" stays year 24. In 2030 the base
            // is 1980 and the century 1900: "80" becomes 1980 and stays, "79" becomes 1979, lies
            // below the base and moves to 2079.
            if (l1 <= 2) {
                const int centuryBase = QDate::currentDate().year() - 50;
                year += centuryBase / 100 * 100;
                if (year < centuryBase)
                    year += 100;
            }
        } else {
            year = QDate::currentDate().year();
            month = n1;
            day = n2;
        }
        // Optional, so the result is ignored. "2024-1-5-" passes here, while "1-5-" has already
        // failed above because a second hyphen demands a third number.
        Char(QLatin1Char('-'));
        SkipBlanks();
        // Impossible dates such as February 30 are refused, not rolled over to the next month.
        if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
            return false;
        date = QDate(year, month, day);
        return true;
    }

    bool Time(QTime &time)
    {
        int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
        // The hour alone is enough: "8" is 08:00. A colon or point, once present, must be followed
        // by a number.
        if (!Number(hour, length))
            return false;
        if (Char(QLatin1Char(':'))) {
            if (!Number(minute, length))
                return false;
            if (Char(QLatin1Char(':'))) {
                if (!Number(second, length))
                    return false;
                // The digits are a count of milliseconds, not a decimal fraction: "1:2:3.5" has 5
                // ms, not 500.
                if (Char(QLatin1Char('.')) && !Number(msec, length))
                    return false;
            }
        }
        SkipBlanks();
        if (hour >= 24 || minute >= 60 || second >= 60 || msec >= 1000)
            return false;
        time = QTime(hour, minute, second, msec);
        return true;
    }

private:
    const QString &FText;
    int FPos = 0;
};

// The decimal digits of |value| and the exponent e with |value| = 0.digits x 10^e.
struct DecimalDigits
{
    // For example, 123.4 is digits "1234" with exponent 3, and 0.015 is "15" with exponent -1.
    // Zero has no digits.
    QByteArray digits;
    int exponent = 0;
};

static_assert(std::numeric_limits<long double>::digits == 64, "the digits are computed in x87 extended precision");

// The 18 significant digits of |value|, computed as the stored texts were:
// scaled in extended precision by a power of ten guessed from the binary
// exponent, rounded to an integer, and scaled down once more when that gave 19
// digits. No digits for 0.
DecimalDigits EighteenDigits(double value)
{
    DecimalDigits result;
    if (value == 0)
        return result;
    // The factor 19728 / 65536 is about 0.30103, the decimal logarithm of 2, so this estimates the
    // decimal exponent from the binary one. The shift rounds down for negative values too. The
    // guess can be one too low but not too high, which is why a single correction below is enough.
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    result.exponent = (((binaryExponent - 1) * 19728) >> 16) + 1;
    const int scale = 18 - result.exponent;
    long double power = 1;
    for (int i = 0; i < std::abs(scale); ++i)
        power *= 10;
    const long double magnitude = std::fabs(static_cast<long double>(value));
    long double scaled = std::nearbyintl(scale >= 0 ? magnitude * power : magnitude / power);
    // For 10 the binary exponent is 4, the guess 1 and the scale 17, which gives 1e18, a 19-digit
    // number. Dividing by ten leaves 1e17 and raises the exponent to 2, that is 0.1 x 10^2. A
    // value rounded up to 1e18 is caught the same way.
    if (scaled >= 1e18L) {
        scaled = std::nearbyintl(scaled / 10);
        ++result.exponent;
    }
    result.digits = QByteArray::number(static_cast<qulonglong>(scaled));
    return result;
}

// Keeps the first `keep` digits, rounding on the next digit with halves up;
// trailing zeros go.
void RoundDigits(DecimalDigits &d, int keep)
{
    // `keep` must not be negative, since it indexes the digits. When it reaches their count,
    // nothing is rounded.
    if (keep < d.digits.size()) {
        const bool roundUp = d.digits[keep] >= '5';
        d.digits.truncate(keep);
        if (roundUp) {
            // Carries through nines: "9996" kept to 3 turns 999 into 000, gets a 1 in front and a
            // higher exponent, and is trimmed to "1". With keep 0 no digit is left to raise, so
            // 0.75 becomes "1" with exponent 1, which is 1.
            int i = d.digits.size() - 1;
            while (i >= 0 && d.digits[i] == '9')
                d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.prepend('1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
}

// Fixed notation of 0.digits x 10^exponent (digits without trailing zeros).
QString FixedText(bool negative, const QByteArray &digits, int exponent)
{
    // No digits means zero, which is written without a sign.
    if (digits.isEmpty())
        return QStringLiteral("0");
    QByteArray integral, fraction;
    // The exponent is the place of the point within the digits: "15" with -1 is "0.015", "12" with
    // 4 is "1200", and "1234" with 3 is "123.4".
    if (exponent <= 0) {
        integral = "0";
        fraction = QByteArray(-exponent, '0') + digits;
    } else if (exponent >= digits.size()) {
        integral = digits + QByteArray(exponent - digits.size(), '0');
    } else {
        integral = digits.left(exponent);
        fraction = digits.mid(exponent);
    }
    QByteArray text = negative ? "-" : "";
    text += integral;
    if (!fraction.isEmpty())
        text += '.' + fraction;
    return QString::fromLatin1(text);
}

QString NonFiniteText(double value)
{
    // Tested first, because NaN is not below zero and would otherwise come out as "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

bool TryStrToInt(const QString &text, int32_t &value)
{
    int64_t wide = 0;
    if (!ParseInteger(text, 32, wide))
        return false;
    // Loses nothing: the parser has already confined the value to 32 bits and extended its sign.
    value = static_cast<int32_t>(wide);
    return true;
}

bool TryStrToInt64(const QString &text, int64_t &value)
{
    return ParseInteger(text, 64, value);
}

int32_t StrToIntDef(const QString &text, int32_t defaultValue)
{
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

int32_t StrToInt(const QString &text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw ConvertError(QStringLiteral("\"%1\" 不是有效的整数").arg(text).toStdString());
    return value;
}

namespace {

// A number text checked as plain (sign, digits, point, exponent).
bool StrToFloatOfLatin1(QByteArrayView text, double &value)
{
    // std::from_chars takes no leading plus. When out of range it leaves `parsed` untouched, so
    // strtod is asked to tell underflow from overflow: "1e-400" is accepted as 0, and "1e400"
    // becomes infinite and is refused.
    const char *first = text.data() + (text.startsWith('+') ? 1 : 0);
    double parsed = 0;
    if (std::from_chars(first, text.data() + text.size(), parsed).ec == std::errc::result_out_of_range)
        parsed = std::strtod(text.toByteArray().constData(), nullptr);
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace

bool TryStrToFloat(const QString &text, double &value)
{
    // The whole shape is checked beforehand because std::from_chars would accept "inf" and "nan"
    // and stop quietly at trailing text. One digit before or after the point is enough: "5." and
    // ".5" pass, "." and "1e" do not.
    const QString trimmed = text.trimmed();
    int i = 0;
    const int n = trimmed.size();
    auto digitsFrom = [&](int &at) {
        const int start = at;
        while (at < n && trimmed[at] >= QLatin1Char('0') && trimmed[at] <= QLatin1Char('9'))
            ++at;
        return at - start;
    };
    if (i < n && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')))
        ++i;
    int mantissa = digitsFrom(i);
    if (i < n && trimmed[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digitsFrom(i);
    }
    if (mantissa == 0)
        return false;
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')))
            ++i;
        if (digitsFrom(i) == 0)
            return false;
    }
    if (i != n)
        return false;
    // A plain number now: read without the locale, from the stack (figures
    // are read by the thousand at a save); what a double cannot hold goes
    // the way of strtod, underflow to zero and overflow refused.
    char latin1[64];
    if (n > int(sizeof latin1))
        return StrToFloatOfLatin1(trimmed.toLatin1(), value);
    for (int k = 0; k < n; ++k)
        latin1[k] = char(trimmed[k].unicode()); // the scan let only ASCII through
    return StrToFloatOfLatin1(QByteArrayView(latin1, n), value);
}

bool TryStrToBool(const QString &text, bool &value)
{
    double number = 0;
    // Blanks around a number are tolerated here, but the words are compared whole, so " 1 " is
    // true and " True" is refused.
    if (TryStrToFloat(text, number)) {
        value = number != 0;
        return true;
    }
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}

bool TryStrToDate(const QString &text, QDate &value)
{
    DateScanner scanner(text);
    QDate date;
    if (!scanner.Date(date) || !scanner.AtEnd())
        return false;
    value = date;
    return true;
}

bool IsDateText(const QString &text)
{
    QDate date;
    return TryStrToDate(text, date);
}

bool TryStrToDateTime(const QString &text, QDateTime &value)
{
    DateScanner scanner(text);
    QDate date;
    QTime time(0, 0);
    // The same scanner goes on from the end of the date. With a date alone `time` keeps its
    // midnight value.
    if (scanner.Date(date) && (scanner.AtEnd() || scanner.Time(time))) {
        value = QDateTime(date, time);
        return true;
    }
    // The first scanner has already moved, so a time alone is read from the start by a new one.
    // Here, unlike after a date, leftover text is refused.
    DateScanner timeOnly(text);
    if (!timeOnly.Time(time) || !timeOnly.AtEnd())
        return false;
    value = QDateTime(QDate(1899, 12, 30), time);
    return true;
}

QString DateToStr(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    DecimalDigits d = EighteenDigits(value);
    // Fifteen digits hide the binary error: 0.3 gives 299999999999999989, whose 16th digit 9
    // carries through the nines and leaves "3".
    RoundDigits(d, 15);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Values from 0.0001 up to 15 integer digits are written in full; 0.00001 has exponent -4 and
    // becomes "1E-5", and 1E15 has exponent 16.
    if (d.exponent <= 15 && d.exponent >= -3)
        return FixedText(negative, d.digits, d.exponent);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        text += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
    // One digit stands before the point here, against none in 0.digits, hence the exponent less
    // one.
    return text + QLatin1Char('E') + QString::number(d.exponent - 1);
}

QString FormatDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    DecimalDigits d = EighteenDigits(value);
    // Digits before the point plus the decimals wanted: 123.456 to 1 decimal keeps 3 + 1, giving
    // "123.5". A negative result means the value is under a tenth of the last place and cannot
    // round up to it: 0.004 to 1 decimal gives -1. At exactly 0 it still can, as 0.06 becomes
    // "0.1".
    const int keep = d.exponent + qMax(decimals, 0);
    if (keep < 0)
        return QStringLiteral("0");
    RoundDigits(d, keep);
    return FixedText(value < 0 && !d.digits.isEmpty(), d.digits, d.exponent);
}
