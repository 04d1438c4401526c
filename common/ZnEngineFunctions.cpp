/*
 * Gives SQLite and PostgreSQL the same SQL Server style text, date and number functions: callbacks
 * registered on a SQLite connection, and CREATE FUNCTION statements to be run in PostgreSQL. A
 * callback reads its arguments through small converters that set the SQL error themselves,
 * computes with the Qt helpers above it, and hands back a text, a number or a yyyy-MM-dd date. The
 * patterns, the unit words and several error messages are shared by both sides, but the
 * calculations are written twice and must be changed together. The program's operation date is
 * read from a setting with the same date parser.
 */
#include "ZnEngineFunctions.h"

#include "GbkCodec.h"
#include "IniFile.h"
#include "PublicVar_Lib.h"

#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace {

// The texts the conversions accept, one pattern for both engines (PostgreSQL
// reads the same regular expression).
const char kNumberPattern[] = R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)";
// Accepts " +12 " but not "12.0" or "1e3"; ZnToInt uses it for texts on both engines, while a real
// number argument is truncated instead.
const char kWholePattern[] = R"(^\s*[+-]?[0-9]+\s*$)";
// Year, then month and day after one separator used twice, or packed; a
// time after it is read over.
const char kDatePattern[] = R"(^\s*([0-9]{4})(?:([-./])([0-9]{1,2})\2([0-9]{1,2})|([0-9]{2})([0-9]{2})))"
                            R"((?:[ T][0-9]{1,2}:[0-9]{2}(?::[0-9]{2}(?:\.[0-9]+)?)?)?\s*$)";

// DayOfYear, Day and Weekday differ only when a part is read from a date; for differences and
// additions all three mean plain days.
enum class DateUnit { Year, Quarter, Month, DayOfYear, Day, Week, Weekday };

// The order of the entries matters on the PostgreSQL side: ZnDateUnit returns the first word
// listed for a unit, and the CASE labels in DatePart, DateDiff and DateAdd compare against exactly
// that word. Putting "yy" before "year" would break them.
struct UnitWord
{
    // Must be lower case, because both engines lower the caller's word before comparing.
    const char *word;
    DateUnit unit;
};

// SQL Server's date part words and their short forms; the first word of a
// unit is its name.
const UnitWord kUnitWords[] = {
    {"year", DateUnit::Year},       {"yy", DateUnit::Year},
    {"yyyy", DateUnit::Year},       {"quarter", DateUnit::Quarter},
    {"qq", DateUnit::Quarter},      {"q", DateUnit::Quarter},
    {"month", DateUnit::Month},     {"mm", DateUnit::Month},
    {"m", DateUnit::Month},         {"dayofyear", DateUnit::DayOfYear},
    {"dy", DateUnit::DayOfYear},    {"y", DateUnit::DayOfYear},
    {"day", DateUnit::Day},         {"dd", DateUnit::Day},
    {"d", DateUnit::Day},           {"week", DateUnit::Week},
    {"wk", DateUnit::Week},         {"ww", DateUnit::Week},
    {"weekday", DateUnit::Weekday}, {"dw", DateUnit::Weekday},
    {"w", DateUnit::Weekday},
};

// SQLite passes the offending word here, while the PostgreSQL generator passes "%", which RAISE
// later fills in. The wording of this and the next two messages must therefore hold no other
// percent sign, or RAISE would expect another argument.
QString BadUnitMessage(const QString &unit)
{
    return QStringLiteral("日期单位 %1 无效").arg(unit);
}

QString NoDateMessage(const QString &text)
{
    return QStringLiteral("'%1' 不是日期").arg(text);
}

QString NoNumberMessage(const QString &text)
{
    return QStringLiteral("'%1' 不是数字").arg(text);
}

// Also built into ZnCheckDate, so DateAdd reports the same text on both engines.
const QString kDateOutOfRange = QStringLiteral("日期超出范围");
const QString kNegativeLength = QStringLiteral("长度不能为负数");

// Blanks around the word and its case are ignored, so " YY " gives Year. An unknown word gives no
// value, which UnitArg turns into an SQL error.
std::optional<DateUnit> ParseUnit(const QString &text)
{
    const QString word = text.trimmed().toLower();
    for (const UnitWord &unit : kUnitWords) {
        if (word == QLatin1String(unit.word))
            return unit.unit;
    }
    return std::nullopt;
}

// Returns only dates that exist in the calendar: "2024-02-30" has the right shape but gives no
// value. A time of day is accepted by the pattern and dropped.
std::optional<QDate> ParseDate(const QString &text)
{
    // The form the engines keep dates in, read without the pattern.
    if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        // Reads count digits starting at from. Any other character gives -1, which makes the month
        // or day invalid; for the year it is caught by the year check below.
        const auto number = [&](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = text.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                value = value * 10 + (c - u'0');
            }
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        // QDate takes negative years as valid, so isValid alone would let a year of -1 from a
        // non-digit through.
        return date.isValid() && date.year() > 0 ? std::optional<QDate>(date) : std::nullopt;
    }
    // Static so that the pattern is compiled once; this runs for each date argument of each row.
    static const QRegularExpression pattern(QString::fromLatin1(kDatePattern));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Groups 3 and 4 hold month and day of the separated form, 5 and 6 those of the packed form.
    // "2024/3/5" fills 3 and 4, "20240305" fills 5 and 6, and the unused pair stays empty.
    const bool separated = match.capturedLength(3) > 0;
    const QDate date(match.captured(1).toInt(), match.captured(separated ? 3 : 5).toInt(),
                     match.captured(separated ? 4 : 6).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Tests the form only, not the size of the number. "1.", ".5" and " -2e3 " pass; an empty text,
// "1,000" and "0x10" do not.
bool IsNumberText(const QString &text)
{
    static const QRegularExpression pattern(QString::fromLatin1(kNumberPattern));
    return pattern.match(text).hasMatch();
}

bool IsWholeText(const QString &text)
{
    static const QRegularExpression pattern(QString::fromLatin1(kWholePattern));
    return pattern.match(text).hasMatch();
}

// Sunday-started weeks since a Sunday long ago; the difference of two counts
// the Sundays between.
qint64 SundayWeeks(const QDate &date)
{
    // The added day makes each Sunday a multiple of 7, so the count steps up on Sundays. From
    // Saturday 2024-01-06 to Sunday 2024-01-07 it grows by 1, although only one day has passed.
    const qint64 days = date.toJulianDay() + 1; // Julian day 0 is a Monday
    // C++ division truncates toward zero; subtracting 6 first turns it into a floor for negative
    // counts, so -1 gives -1 rather than 0 and the weeks stay seven days long across zero.
    return days >= 0 ? days / 7 : (days - 6) / 7;
}

// Weeks and weekdays start on Sunday here, unlike Qt's own Monday to Sunday numbering of 1 to 7.
// The DatePart statement for PostgreSQL repeats these formulas.
int DatePart(DateUnit unit, const QDate &date)
{
    switch (unit) {
    case DateUnit::Year: return date.year();
    // Month 3 gives 5 / 3 = 1 and month 4 gives 6 / 3 = 2.
    case DateUnit::Quarter: return (date.month() + 2) / 3;
    case DateUnit::Month: return date.month();
    case DateUnit::DayOfYear: return date.dayOfYear();
    case DateUnit::Day: return date.day();
    // Week 1 is the one holding January 1, however short. The offset is the number of days from
    // Sunday to January 1: 2024 starts on a Monday, offset 1, so January 6 gives (5 + 1) / 7 + 1 =
    // 1 and Sunday January 7 gives (6 + 1) / 7 + 1 = 2.
    case DateUnit::Week: return (date.dayOfYear() - 1 + QDate(date.year(), 1, 1).dayOfWeek() % 7) / 7 + 1;
    // Qt numbers Sunday 7, which the remainder turns into 0, so Sunday is 1 and Saturday is 7.
    case DateUnit::Weekday: return date.dayOfWeek() % 7 + 1;
    }
    return 0;
}

// Counts the boundaries crossed, not full periods elapsed: 2023-12-31 to 2024-01-01 is one year,
// one quarter and one month. The result is negative when to lies before from.
qint64 DateDiff(DateUnit unit, const QDate &from, const QDate &to)
{
    switch (unit) {
    case DateUnit::Year: return to.year() - from.year();
    // Numbers the quarters continuously across years: from 2023 Q4 (8092 + 4 = 8096) to 2024 Q1
    // (8096 + 1 = 8097) is 1.
    case DateUnit::Quarter: return (to.year() * 4 + DatePart(unit, to)) - (from.year() * 4 + DatePart(unit, from));
    case DateUnit::Month: return (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
    case DateUnit::Week: return SundayWeeks(to) - SundayWeeks(from);
    case DateUnit::DayOfYear:
    case DateUnit::Day:
    case DateUnit::Weekday: return from.daysTo(to);
    }
    return 0;
}

// The result is not checked here; the caller passes it to ResultDate, which refuses dates out of
// range. A negative count goes back in time.
QDate DateAdd(DateUnit unit, qint64 count, const QDate &date)
{
    switch (unit) {
    // Qt moves a day the target month lacks to that month's last day: 2024-02-29 plus one year is
    // 2025-02-28, and January 31 plus one month is the end of February. PostgreSQL's intervals do
    // the same.
    case DateUnit::Year: return date.addYears(int(count));
    case DateUnit::Quarter: return date.addMonths(int(count * 3));
    case DateUnit::Month: return date.addMonths(int(count));
    case DateUnit::Week: return date.addDays(count * 7);
    case DateUnit::DayOfYear:
    case DateUnit::Day:
    case DateUnit::Weekday: return date.addDays(count);
    }
    return date;
}

// QDate reaches far beyond these years, but dates are kept as text with a four-digit year.
// ZnCheckDate holds PostgreSQL to the same bounds.
bool InRange(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// The shortest text that reads back the same number, written as
// PostgreSQL writes a double: plain from 1e-4 up to 1e15, else with an
// exponent of at least two digits.
QString ShortestText(double value)
{
    // The texts for these values have no exponent to look for, so they must leave before the
    // search for "e".
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // The scientific form is made first only to learn the exponent, which decides between the two
    // notations.
    const QString scientific = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const int e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    // 100000 has exponent 5 and stays plain; 1e15 becomes "1e+15", and 0.00001 becomes "1e-05"
    // after the padding to two digits.
    if (exponent < -4 || exponent >= 15) {
        const QString digits = QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        return scientific.left(e) + (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) + digits;
    }
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// x rounded half away from zero to decimals places and written with exactly
// that many, x read as its 15 significant digits as PostgreSQL turns a double
// into a numeric, so both engines give the same text.
QString FixedText(double x, int decimals)
{
    // One digit before the point and 14 after it make the 15. Rounding works on these decimal
    // digits, not on the binary value: 1.005 is stored slightly below itself, but its digits here
    // are 100500..., so two decimals give "1.01".
    const QString scientific = QString::number(std::abs(x), 'e', 14);
    const int e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    // 123.45 has exponent 2, so the point stands after 3 digits; 0.5 gives 0 and 0.00123 gives -2.
    int point = scientific.mid(e + 1).toInt() + 1; // digits before the point
    // A negative place is made up with zeros in front: 0.00123 turns from "123..." at -2 into
    // "00123..." at 0, so that the digit positions after the point can be counted directly.
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    // The digits that survive; the one at index keep decides the rounding.
    const int keep = point + decimals;
    // Large numbers or many decimals need more than the 15 digits held: 1e20 with two decimals
    // keeps 21 + 2 = 23, the rest being zeros.
    if (digits.size() < keep)
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    // Must be read before the cut below removes the deciding digit.
    const bool up = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        // Carries leftward: each trailing 9 becomes 0 until a digit that can be raised is found.
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            // All kept digits were 9, or none were kept. 9.99 with one decimal has "99" left,
            // which becomes "00", then "100" with the point after 2 digits: "10.0". 0.5 with no
            // decimals keeps nothing and becomes "1".
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    QString whole = digits.left(point);
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    QString text = (whole.isEmpty() ? QStringLiteral("0") : whole)
        + (decimals > 0 ? QLatin1Char('.') + digits.mid(point) : QString());
    // A negative number that rounds to nothing loses its sign: -0.004 with two decimals is "0.00",
    // not "-0.00".
    const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
    if (x < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Str: right-aligned in length characters, with as many of the decimals as
// fit; "*"s when not even the whole number fits.
std::optional<QString> StrText(double x, qint64 length, qint64 decimals)
{
    if (length < 1 || decimals < 0)
        return std::nullopt;
    // Gives up one decimal at a time until the text fits. 123.456 with length 6 and 3 decimals is
    // first "123.456", 7 characters, then "123.46", which fits. The sign and the point count
    // toward the length; the limit of 16 is repeated in the PostgreSQL version.
    for (int places = int(std::min<qint64>(decimals, 16)); places >= 0; --places) {
        const QString text = FixedText(x, places);
        if (text.size() <= length)
            return text.rightJustified(int(length), QLatin1Char(' '));
    }
    return QString(int(length), QLatin1Char('*'));
}

// ---- SQLite's side ----

QString Text(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// One element for each Unicode character. A QString holds characters above U+FFFF as two units,
// which would put lengths and positions out of step with PostgreSQL's char_length and could cut a
// character in half.
std::u32string Chars(sqlite3_value *value)
{
    const QList<uint> ucs4 = Text(value).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

void ResultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
    // function returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void ResultText(sqlite3_context *context, const std::u32string &chars)
{
    ResultText(context, QString::fromUcs4(chars.data(), qsizetype(chars.size())));
}

// Raising an error ends the SQL statement, unlike a NULL result. The caller must not set another
// result afterwards.
void ResultError(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

// Each date handed to SQLite as a date goes through here, so the stored form stays yyyy-MM-dd,
// which also sorts and compares correctly as text.
void ResultDate(sqlite3_context *context, const QDate &date)
{
    if (InRange(date))
        ResultText(context, date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        ResultError(context, kDateOutOfRange);
}

// A date argument; false with the error set when it is no date.
bool DateArg(sqlite3_context *context, sqlite3_value *value, QDate &date)
{
    const QString text = Text(value);
    const std::optional<QDate> parsed = ParseDate(text);
    if (!parsed) {
        ResultError(context, NoDateMessage(text));
        return false;
    }
    date = *parsed;
    return true;
}

bool UnitArg(sqlite3_context *context, sqlite3_value *value, DateUnit &unit)
{
    const QString text = Text(value);
    const std::optional<DateUnit> parsed = ParseUnit(text);
    if (!parsed) {
        ResultError(context, BadUnitMessage(text));
        return false;
    }
    unit = *parsed;
    return true;
}

// A number argument: a number, or a text that reads as one; false with the
// error set otherwise.
bool NumberArg(sqlite3_context *context, sqlite3_value *value, double &number)
{
    const int type = sqlite3_value_type(value);
    // Numbers are taken directly rather than by way of their text, which keeps their full
    // precision.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        number = sqlite3_value_double(value);
        return true;
    }
    const QString text = Text(value);
    if (!IsNumberText(text)) {
        ResultError(context, NoNumberMessage(text));
        return false;
    }
    // The pattern allows blanks on both sides, so they are cut before the conversion.
    number = text.trimmed().toDouble();
    return true;
}

// A count argument, truncated as SQL Server converts it to an integer.
qint64 CountArg(sqlite3_value *value)
{
    // Drops the fraction toward zero: 2.7 counts as 2 and -2.7 as -2. The PostgreSQL bodies get
    // this from trunc, since their cast to integer would round.
    return sqlite3_value_int64(value);
}

using SqliteFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// Runs F only when no argument is NULL; NULL otherwise.
template <SqliteFunction F>
void NullIn(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    F(context, argc, argv);
}

// Only spaces at the end are left out: " ab  " has length 3, and a text of spaces alone has 0.
void Len(sqlite3_context *context, int, sqlite3_value **argv)
{
    std::u32string chars = Chars(argv[0]);
    while (!chars.empty() && chars.back() == U' ')
        chars.pop_back();
    sqlite3_result_int64(context, qint64(chars.size()));
}

// Counts bytes in GBK, not characters, so it can exceed Len. Trailing spaces are counted here.
void DataLength(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_int64(context, GbkLength(Text(argv[0])));
}

void CharIndex(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::u32string find = Chars(argv[0]);
    const std::u32string text = Chars(argv[1]);
    // A missing start, or one below 1, means the first character.
    const qint64 start = argc > 2 ? std::max<qint64>(CountArg(argv[2]), 1) : 1;
    qint64 place = 0;
    // An empty search text is never found, though std::u32string::find would report it at the
    // start position. A start beyond the end also gives 0.
    if (!find.empty() && start <= qint64(text.size())) {
        const size_t found = text.find(find, size_t(start - 1));
        // The position is counted from the beginning of the text, not from start: looking for "b"
        // in "abcb" from 3 searches from index 2, finds index 3 and returns 4.
        place = found == std::u32string::npos ? 0 : qint64(found) + 1;
    }
    sqlite3_result_int64(context, place);
}

// A negative count gives NULL, not an error as in Left, Right and SubString; a count of 0 gives an
// empty text.
void Replicate(sqlite3_context *context, int, sqlite3_value **argv)
{
    const qint64 count = CountArg(argv[1]);
    if (count < 0) {
        sqlite3_result_null(context);
        return;
    }
    ResultText(context, Text(argv[0]).repeated(count));
}

void Reverse(sqlite3_context *context, int, sqlite3_value **argv)
{
    std::u32string chars = Chars(argv[0]);
    std::reverse(chars.begin(), chars.end());
    ResultText(context, chars);
}

// Characters start .. start + count - 1 (1-based) of text, the places
// before 1 being empty.
std::u32string Piece(const std::u32string &text, qint64 start, qint64 count)
{
    // Places before 1 still use up the count: start -1 with count 4 on "abcdef" covers -1, 0, 1
    // and 2, so from is 1, end is 3 and the result is "ab".
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 end = std::min<qint64>(start + count, qint64(text.size()) + 1);
    // Covers a count of 0, a start past the end and a piece lying wholly before the first
    // character.
    if (end <= from)
        return {};
    return text.substr(size_t(from - 1), size_t(end - from));
}

void SubString(sqlite3_context *context, int, sqlite3_value **argv)
{
    const qint64 count = CountArg(argv[2]);
    if (count < 0) {
        ResultError(context, kNegativeLength);
        return;
    }
    ResultText(context, Piece(Chars(argv[0]), CountArg(argv[1]), count));
}

void Left(sqlite3_context *context, int, sqlite3_value **argv)
{
    const qint64 count = CountArg(argv[1]);
    if (count < 0) {
        ResultError(context, kNegativeLength);
        return;
    }
    ResultText(context, Piece(Chars(argv[0]), 1, count));
}

void Right(sqlite3_context *context, int, sqlite3_value **argv)
{
    const qint64 count = CountArg(argv[1]);
    if (count < 0) {
        ResultError(context, kNegativeLength);
        return;
    }
    const std::u32string text = Chars(argv[0]);
    // A count longer than the text gives a start below 1, which Piece handles: 5 from "abc" starts
    // at -1 and ends at 4, so all of "abc" comes back.
    ResultText(context, Piece(text, qint64(text.size()) - count + 1, count));
}

// Stuff's replacement may be NULL: the characters are then only deleted.
void Stuff(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Checks its own arguments, as NullIn would also return NULL for a NULL replacement.
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    const std::u32string text = Chars(argv[0]);
    const qint64 start = CountArg(argv[1]);
    const qint64 count = CountArg(argv[2]);
    // The start must name an existing character, so nothing can be appended this way and an empty
    // text gives NULL.
    if (start < 1 || start > qint64(text.size()) || count < 0) {
        sqlite3_result_null(context);
        return;
    }
    // Joins the part before start, the replacement and the part after the removed characters:
    // "abcdef" with start 2, count 3 and "xy" gives "a" + "xy" + "ef".
    std::u32string result = text.substr(0, size_t(start - 1));
    if (sqlite3_value_type(argv[3]) != SQLITE_NULL)
        result += Chars(argv[3]);
    // A count reaching past the end deletes all the rest; the test keeps substr from throwing on
    // an index beyond the text.
    if (start - 1 + count < qint64(text.size()))
        result += text.substr(size_t(start - 1 + count));
    ResultText(context, result);
}

// 1 or 0, 0 for NULL.
void IsNumeric(sqlite3_context *context, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    const bool numeric =
        type == SQLITE_INTEGER || type == SQLITE_FLOAT || (type != SQLITE_NULL && IsNumberText(Text(argv[0])));
    sqlite3_result_int(context, numeric ? 1 : 0);
}

// Answers 0 for NULL, so it is registered without NullIn. It uses the parser that DateArg uses, so
// a text given 1 here is taken by the date functions.
void IsDate(sqlite3_context *context, int, sqlite3_value **argv)
{
    const bool date = sqlite3_value_type(argv[0]) != SQLITE_NULL && ParseDate(Text(argv[0])).has_value();
    sqlite3_result_int(context, date ? 1 : 0);
}

void GetDate(sqlite3_context *context, int, sqlite3_value **)
{
    ResultDate(context, QDate::currentDate());
}

// The unit is fixed at compile time; this serves Year, Month and Day, which take only the date.
template <DateUnit Unit>
void DatePartOf(sqlite3_context *context, int, sqlite3_value **argv)
{
    QDate date;
    if (DateArg(context, argv[0], date))
        sqlite3_result_int(context, DatePart(Unit, date));
}

void DatePartFn(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Left unset here, as UnitArg fills it before the && lets DatePart run.
    DateUnit unit;
    QDate date;
    if (UnitArg(context, argv[0], unit) && DateArg(context, argv[1], date))
        sqlite3_result_int(context, DatePart(unit, date));
}

void DateDiffFn(sqlite3_context *context, int, sqlite3_value **argv)
{
    DateUnit unit;
    QDate from, to;
    if (UnitArg(context, argv[0], unit) && DateArg(context, argv[1], from) && DateArg(context, argv[2], to))
        sqlite3_result_int64(context, DateDiff(unit, from, to));
}

void DateAddFn(sqlite3_context *context, int, sqlite3_value **argv)
{
    DateUnit unit;
    QDate date;
    // The date is the third argument and the count the second, following SQL Server's order.
    // ResultDate rejects a sum outside years 1 to 9999.
    if (UnitArg(context, argv[0], unit) && DateArg(context, argv[2], date))
        ResultDate(context, DateAdd(unit, CountArg(argv[1]), date));
}

void Rand(sqlite3_context *context, int, sqlite3_value **)
{
    quint64 bits = 0;
    sqlite3_randomness(sizeof bits, &bits);
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is (2^53 -
    // 1) / 2^53 and 1 is never reached. Converting all 64 bits could round up to 1.
    sqlite3_result_double(context, double(bits >> 11) / double(quint64(1) << 53));
}

// Wraps a one-argument function as a callback. SQLite turns a NaN result into NULL, so LOG(-1)
// gives NULL rather than an error.
template <double (*F)(double)>
void Math(sqlite3_context *context, int, sqlite3_value **argv)
{
    double x = 0;
    if (NumberArg(context, argv[0], x))
        sqlite3_result_double(context, F(x));
}

double Cot(double x)
{
    return 1.0 / std::tan(x);
}
double Square(double x)
{
    return x * x;
}
// Registered as LOG, with SQL Server's meaning; the log that SQLite's own math functions offer is
// base 10, and the registration takes its place on the connection.
double NaturalLog(double x)
{
    return std::log(x);
}

void Atn2(sqlite3_context *context, int, sqlite3_value **argv)
{
    double y = 0, x = 0;
    // The first argument is y and the second x, as in std::atan2; swapping them gives a different
    // angle.
    if (NumberArg(context, argv[0], y) && NumberArg(context, argv[1], x))
        sqlite3_result_double(context, std::atan2(y, x));
}

// ZnToInt: a number truncated toward zero, a text only as a whole number.
void ToInt(sqlite3_context *context, int, sqlite3_value **argv)
{
    // -2.7 as a number gives -2, while the text "2.7" is an error.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: sqlite3_result_int64(context, sqlite3_value_int64(argv[0])); return;
    default: break;
    }
    const QString text = Text(argv[0]);
    if (!IsWholeText(text)) {
        ResultError(context, NoNumberMessage(text));
        return;
    }
    sqlite3_result_int64(context, text.trimmed().toLongLong());
}

void ToFloat(sqlite3_context *context, int, sqlite3_value **argv)
{
    double x = 0;
    if (NumberArg(context, argv[0], x))
        sqlite3_result_double(context, x);
}

// Brings each accepted form to the stored one: "2024/3/5" and "20240305" with its zeros both come
// out with dashes and two-digit month and day.
void ToDate(sqlite3_context *context, int, sqlite3_value **argv)
{
    QDate date;
    if (DateArg(context, argv[0], date))
        ResultDate(context, date);
}

// The result is for display: dots instead of dashes, which ParseDate also reads back.
void DateToStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    QDate date;
    if (DateArg(context, argv[0], date))
        ResultText(context, date.toString(QStringLiteral("yyyy.MM.dd")));
}

void FloatToStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    double x = 0;
    if (NumberArg(context, argv[0], x))
        ResultText(context, ShortestText(x));
}

void Str(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    double x = 0;
    if (!NumberArg(context, argv[0], x))
        return;
    // The defaults, length 10 and no decimals, are repeated in the DEFAULT clauses of the
    // PostgreSQL statement.
    const std::optional<QString> text = StrText(x, argc > 1 ? CountArg(argv[1]) : 10, argc > 2 ? CountArg(argv[2]) : 0);
    if (text)
        ResultText(context, *text);
    else
        sqlite3_result_null(context);
}

// One row for each name and argument count; SQLite treats the same name with different counts as
// separate functions.
struct SqliteEntry
{
    const char *name;
    // SQLite calls the function with exactly this many arguments, and the callbacks index argv
    // relying on it without checking.
    int arguments;
    // Promises SQLite the same result for the same arguments, letting it reuse a result or allow
    // the function in an index. GetDate and Rand must stay false.
    bool deterministic;
    SqliteFunction function;
};

// Stuff, IsNumeric and IsDate stand without NullIn because they have their own answer for NULL;
// wrapping them would change their results. SQLite matches the names regardless of case.
const SqliteEntry kSqliteFunctions[] = {
    {"Len", 1, true, NullIn<Len>},
    {"DataLength", 1, true, NullIn<DataLength>},
    {"CharIndex", 2, true, NullIn<CharIndex>},
    {"CharIndex", 3, true, NullIn<CharIndex>},
    {"Replicate", 2, true, NullIn<Replicate>},
    {"Reverse", 1, true, NullIn<Reverse>},
    {"Stuff", 4, true, Stuff},
    {"SubString", 3, true, NullIn<SubString>},
    {"left", 2, true, NullIn<Left>},
    {"right", 2, true, NullIn<Right>},
    {"Str", 1, true, NullIn<Str>},
    {"Str", 2, true, NullIn<Str>},
    {"Str", 3, true, NullIn<Str>},
    {"IsNumeric", 1, true, IsNumeric},
    {"IsDate", 1, true, IsDate},
    {"GetDate", 0, false, GetDate},
    {"Year", 1, true, NullIn<DatePartOf<DateUnit::Year>>},
    {"Month", 1, true, NullIn<DatePartOf<DateUnit::Month>>},
    {"Day", 1, true, NullIn<DatePartOf<DateUnit::Day>>},
    {"DatePart", 2, true, NullIn<DatePartFn>},
    {"DateDiff", 3, true, NullIn<DateDiffFn>},
    {"DateAdd", 3, true, NullIn<DateAddFn>},
    {"Rand", 0, false, Rand},
    {"ATN2", 2, true, NullIn<Atn2>},
    {"COT", 1, true, NullIn<Math<Cot>>},
    {"SQUARE", 1, true, NullIn<Math<Square>>},
    {"LOG", 1, true, NullIn<Math<NaturalLog>>},
    {"ZnToInt", 1, true, NullIn<ToInt>},
    {"ZnToFloat", 1, true, NullIn<ToFloat>},
    {"ZnToDate", 1, true, NullIn<ToDate>},
    {"ZnDateToStr", 1, true, NullIn<DateToStr>},
    {"ZnFloatToStr", 1, true, NullIn<FloatToStr>},
};

// ---- PostgreSQL's side ----

QString PgLiteral(const QString &text)
{
    // Doubles the quotes, so 'x' inside a message arrives intact. Backslashes are left alone,
    // which the patterns need and which relies on PostgreSQL's standard string syntax. The
    // literals are put into $$ bodies, so the text must not hold "$$".
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString PgLiteral(const char *text)
{
    return PgLiteral(QString::fromLatin1(text));
}

// ZnDateUnit(word): the unit's name, or the error of an unknown word.
QString PgDateUnitFunction()
{
    // Becomes one WHEN branch for each word, such as WHEN 'yy' THEN RETURN 'year'.
    QString cases;
    for (const UnitWord &unit : kUnitWords) {
        const char *name = nullptr;
        // Finds the name of the unit by searching from the top of the table; the entry itself is
        // there, so a name is always found.
        for (const UnitWord &first : kUnitWords) {
            if (first.unit == unit.unit) {
                name = first.word;
                break;
            }
        }
        cases += QStringLiteral(" WHEN %1 THEN RETURN %2;").arg(PgLiteral(unit.word), PgLiteral(name));
    }
    return QStringLiteral("CREATE OR REPLACE FUNCTION ZnDateUnit(unit text) RETURNS text LANGUAGE plpgsql "
                          "IMMUTABLE STRICT AS $$ BEGIN CASE lower(btrim(unit))%1 "
                          "ELSE RAISE EXCEPTION %2, unit; END CASE; END $$")
        .arg(cases, PgLiteral(BadUnitMessage(QStringLiteral("%"))));
}

// The order of the list matters: PostgreSQL by default checks the body of an SQL-language function
// when it is created, so ZnDateUnit must precede DatePart, DateDiff and DateAdd, and ZnCheckDate
// must precede DateAdd.
QStringList PgStatements()
{
    const QString number = PgLiteral(kNumberPattern);
    const QString whole = PgLiteral(kWholePattern);
    // ZnToDate reads the same groups as ParseDate, taking month and day from 3 and 4 or else from
    // 5 and 6, so adding a group to the pattern means renumbering in both places.
    const QString date = PgLiteral(kDatePattern);
    // RAISE fills each "%" with the text that failed.
    const QString noDate = PgLiteral(NoDateMessage(QStringLiteral("%")));
    // Where a statement takes two values, both go into one arg call, which fills the places in a
    // single pass and does not search the inserted patterns and messages for further markers.
    const QString noNumber = PgLiteral(NoNumberMessage(QStringLiteral("%")));
    // Counts are declared double precision so that fractions are accepted, then cut with trunc.
    // Stuff is not STRICT, as its last argument may be NULL; a NULL elsewhere still spreads
    // through the || to the result. IsDate catches only raise_exception, so ZnToDate must turn
    // make_date's overflow error into one.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION Len(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
                       "$$ SELECT char_length(rtrim(s, ' ')) $$"),
        // A character GBK lacks counts one byte, as the program writes it "?".
        QStringLiteral("CREATE OR REPLACE FUNCTION DataLength(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE "
                       "STRICT AS $$ DECLARE n integer := 0; c text; BEGIN "
                       "BEGIN RETURN octet_length(convert_to(s, 'GBK')); "
                       "EXCEPTION WHEN untranslatable_character THEN NULL; END; "
                       "FOREACH c IN ARRAY regexp_split_to_array(s, '') LOOP "
                       "BEGIN n := n + octet_length(convert_to(c, 'GBK')); "
                       "EXCEPTION WHEN untranslatable_character THEN n := n + 1; END; END LOOP; "
                       "RETURN n; END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION CharIndex(find text, s text, start double precision DEFAULT 1) "
                       "RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN find = '' THEN 0 ELSE "
                       "COALESCE(NULLIF(strpos(substr(s, greatest(trunc(start)::integer, 1)), find), 0) "
                       "+ greatest(trunc(start)::integer, 1) - 1, 0) END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Replicate(s text, n double precision) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT CASE WHEN n < 0 THEN NULL ELSE repeat(s, trunc(n)::integer) "
                       "END $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION Stuff(s text, start double precision, count double precision, t text) "
            "RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN trunc(start) < 1 "
            "OR trunc(start) > char_length(s) OR trunc(count) < 0 THEN NULL ELSE "
            "substr(s, 1, trunc(start)::integer - 1) || COALESCE(t, '') "
            "|| substr(s, trunc(start)::integer + trunc(count)::integer) END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Str(x double precision, length double precision DEFAULT 10, "
                       "decimals double precision DEFAULT 0) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$ "
                       "DECLARE n integer := trunc(length); t text; BEGIN "
                       "IF n < 1 OR decimals < 0 THEN RETURN NULL; END IF; "
                       "FOR places IN REVERSE least(trunc(decimals), 16)::integer..0 LOOP "
                       "t := round(x::numeric, places)::text; "
                       "IF char_length(t) <= n THEN RETURN lpad(t, n); END IF; END LOOP; "
                       "RETURN repeat('*', n); END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION IsNumeric(s text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
                       "$$ SELECT CASE WHEN s ~ %1 THEN 1 ELSE 0 END $$")
            .arg(number),
        QStringLiteral("CREATE OR REPLACE FUNCTION IsNumeric(x double precision) RETURNS integer LANGUAGE sql "
                       "IMMUTABLE AS $$ SELECT CASE WHEN x IS NULL THEN 0 ELSE 1 END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnToDate(s text) RETURNS date LANGUAGE plpgsql IMMUTABLE "
                       "STRICT AS $$ DECLARE m text[] := regexp_match(s, %1); BEGIN "
                       "IF m IS NULL THEN RAISE EXCEPTION %2, s; END IF; "
                       "RETURN make_date(m[1]::integer, COALESCE(m[3], m[5])::integer, "
                       "COALESCE(m[4], m[6])::integer); "
                       "EXCEPTION WHEN datetime_field_overflow THEN RAISE EXCEPTION %2, s; END $$")
            .arg(date, noDate),
        QStringLiteral("CREATE OR REPLACE FUNCTION IsDate(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS "
                       "$$ BEGIN IF s IS NULL THEN RETURN 0; END IF; PERFORM ZnToDate(s); RETURN 1; "
                       "EXCEPTION WHEN raise_exception THEN RETURN 0; END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnToInt(x double precision) RETURNS integer LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT trunc(x)::integer $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnToInt(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE "
                       "STRICT AS $$ BEGIN IF s !~ %1 THEN RAISE EXCEPTION %2, s; END IF; "
                       "RETURN btrim(s)::integer; END $$")
            .arg(whole, noNumber),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnToFloat(s text) RETURNS double precision LANGUAGE plpgsql "
                       "IMMUTABLE STRICT AS $$ BEGIN IF s !~ %1 THEN RAISE EXCEPTION %2, s; END IF; "
                       "RETURN btrim(s)::double precision; END $$")
            .arg(number, noNumber),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnDateToStr(d date) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                       "AS $$ SELECT to_char(d, 'YYYY.MM.DD') $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnFloatToStr(x double precision) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT x::text $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION GetDate() RETURNS date LANGUAGE sql STABLE AS "
                       "$$ SELECT current_date $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Year(d date) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
                       "$$ SELECT extract(year FROM d)::integer $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Month(d date) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
                       "$$ SELECT extract(month FROM d)::integer $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Day(d date) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
                       "$$ SELECT extract(day FROM d)::integer $$"),
        PgDateUnitFunction(),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION DatePart(unit text, d date) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
            "AS $$ SELECT CASE ZnDateUnit(unit) "
            "WHEN 'year' THEN extract(year FROM d)::integer "
            "WHEN 'quarter' THEN extract(quarter FROM d)::integer "
            "WHEN 'month' THEN extract(month FROM d)::integer "
            "WHEN 'dayofyear' THEN extract(doy FROM d)::integer "
            "WHEN 'day' THEN extract(day FROM d)::integer "
            "WHEN 'week' THEN (extract(doy FROM d)::integer - 1 "
            "+ extract(dow FROM make_date(extract(year FROM d)::integer, 1, 1))::integer) / 7 + 1 "
            "ELSE extract(dow FROM d)::integer + 1 END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION DateDiff(unit text, d1 date, d2 date) RETURNS integer LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT CASE ZnDateUnit(unit) "
                       "WHEN 'year' THEN (extract(year FROM d2) - extract(year FROM d1))::integer "
                       "WHEN 'quarter' THEN (extract(year FROM d2) * 4 + extract(quarter FROM d2) "
                       "- extract(year FROM d1) * 4 - extract(quarter FROM d1))::integer "
                       "WHEN 'month' THEN (extract(year FROM d2) * 12 + extract(month FROM d2) "
                       "- extract(year FROM d1) * 12 - extract(month FROM d1))::integer "
                       // 1900-01-07 is a Sunday: the weeks are counted from it.
                       "WHEN 'week' THEN (floor((d2 - DATE '1900-01-07') / 7.0) "
                       "- floor((d1 - DATE '1900-01-07') / 7.0))::integer "
                       "ELSE d2 - d1 END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ZnCheckDate(d date) RETURNS date LANGUAGE plpgsql IMMUTABLE "
                       "STRICT AS $$ BEGIN IF extract(year FROM d) NOT BETWEEN 1 AND 9999 THEN "
                       "RAISE EXCEPTION %1; END IF; RETURN d; END $$")
            .arg(PgLiteral(kDateOutOfRange)),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION DateAdd(unit text, n double precision, d date) RETURNS date LANGUAGE sql "
            "IMMUTABLE STRICT AS $$ SELECT ZnCheckDate((CASE ZnDateUnit(unit) "
            "WHEN 'year' THEN d + make_interval(years => trunc(n)::integer) "
            "WHEN 'quarter' THEN d + make_interval(months => 3 * trunc(n)::integer) "
            "WHEN 'month' THEN d + make_interval(months => trunc(n)::integer) "
            "WHEN 'week' THEN d + make_interval(days => 7 * trunc(n)::integer) "
            "ELSE d + make_interval(days => trunc(n)::integer) END)::date) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION round(x double precision, n integer) RETURNS double precision "
                       "LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(x::numeric, n)::double precision $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION Rand() RETURNS double precision LANGUAGE sql VOLATILE AS "
                       "$$ SELECT random() $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ATN2(y double precision, x double precision) RETURNS double "
                       "precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT atan2(y, x) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION SQUARE(x double precision) RETURNS double precision LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT x * x $$"),
    };
}

} // namespace

// Functions belong to the connection, so this is needed for each one opened, before SQL using them
// runs there. It stops at the first failure and returns false; the functions registered before it
// remain.
bool RegisterZnSqliteFunctions(sqlite3 *db)
{
    if (!db)
        return false;
    for (const SqliteEntry &entry : kSqliteFunctions) {
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The callback goes in the place for scalar functions; the null pointers after it are the
        // aggregate steps and the destructor, which are not used.
        if (sqlite3_create_function_v2(db, entry.name, entry.arguments, flags, nullptr, entry.function, nullptr,
                                       nullptr, nullptr)
            != SQLITE_OK) {
            qWarning().noquote() << entry.name << "not registered:" << sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

// Run the statements in the order given. CREATE OR REPLACE allows running them again, but
// PostgreSQL refuses to change a return type this way, and changed argument types add a second
// function beside the old one.
QStringList ZnPostgresFunctionsSQL()
{
    return PgStatements();
}

// The date the setting gives takes precedence over the clock. The file is read anew on each call,
// and a value ParseDate does not accept falls back to today without a warning. GetDate in SQL does
// not use this setting.
QDate ZnOperationDate()
{
    const QDate today = QDate::currentDate();
    const QString text = IniFile(TvePublicVar::GetConfigFile())
                             .ReadString(QStringLiteral("Setup"), QStringLiteral("SystemOperationDate"), QString());
    const std::optional<QDate> date = ParseDate(text);
    return date ? *date : today;
}
