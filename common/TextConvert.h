#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <stdexcept>

// Conversions between text and values with the rules that the stored texts of
// this system (settings strings, INI values, formula texts) were written and
// read with. Dates are always year-month-day with "-" as separator, whatever
// the locale of the machine; the decimal separator is always ".".

class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Integers: leading blanks, one sign and a "$" or "0x" hexadecimal prefix are
// accepted; anything after the digits (trailing blanks too) is not. A
// hexadecimal value fills the whole width, so "$FFFFFFFF" is -1.
bool TryStrToInt(const QString &text, int32_t &value);
bool TryStrToInt64(const QString &text, int64_t &value);
int32_t StrToIntDef(const QString &text, int32_t defaultValue);
int64_t StrToInt64Def(const QString &text, int64_t defaultValue);
// Raises ConvertError for a text that is not an integer.
int32_t StrToInt(const QString &text);

// Floating point: blanks around, a sign, digits with one ".", an exponent.
bool TryStrToFloat(const QString &text, double &value);

// A number (0 is false, anything else true) or the words True and False.
bool TryStrToBool(const QString &text, bool &value);

// Lenient dates: blanks around the parts, one- or two-digit months and days,
// two-digit years taken into the 100 years around today (50 back), and
// "month-day" alone meaning this year; a trailing "-" is allowed.
bool TryStrToDate(const QString &text, QDate &value);
bool IsDateText(const QString &text);
// A date, then optionally hours[:minutes[:seconds[.milliseconds]]]; what
// follows the time is ignored. A time alone gives 1899-12-30 with that time.
bool TryStrToDateTime(const QString &text, QDateTime &value);

// yyyy-MM-dd.
QString DateToStr(const QDate &date);

// The general form with 15 significant digits: "0.3", "1E20", "1.5E-6".
QString FloatToStr(double value);

// The value rounded to at most `decimals` decimals, trailing zeros and the
// point dropped when nothing follows it, never an exponent. The value is
// first taken to 18 significant digits and those digits are then rounded
// with halves away from zero: 0.015625 to 5 decimals is "0.01563".
QString FormatDecimals(double value, int decimals);
