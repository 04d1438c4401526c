/*
 * Translates a report expression into SQL text for one of four dialects, without running anything.
 * Translate cuts the text into tokens and refuses characters outside its grammar; TranslateTokens
 * then walks them and calls itself for each argument of a known function, so operands are already
 * SQL when Call passes them to a handler. A handler comes from the table of built-ins unless a
 * registered function has the same name. Refusals are raised as EStringCalcError, and
 * MaxTranslationLength bounds both the input and the growing result.
 */
#include "veStringCalc.h"

#include "SqlDialect.h"

#include <algorithm>
#include <array>

using namespace StringCalc;

namespace {

const QString ExprError = QStringLiteral("表达式错误");

// Letters are those of Unicode, so Chinese words such as the date units are read as words too.
bool IsWordStart(QChar c)
{
    return c.isLetter() || c == '_';
}
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}
// One name as the expression is read: an item id, a set id.
bool IsName(const QString &text)
{
    // Empty text is no name, so splitting "A05." at the dot gives a second part that fails this
    // test.
    return !text.isEmpty() && IsWordStart(text.front()) && std::all_of(text.begin(), text.end(), IsWordChar);
}

// text count times; a result past the bound of a translation is refused first.
QString Repeated(const QString &text, int count)
{
    // The bound is divided rather than the length multiplied, so a huge count cannot overflow the
    // int. A count of zero or less gives empty text.
    if (count > 0 && text.size() > MaxTranslationLength / count)
        throw EStringCalcError(ExprError);
    return text.repeated(std::max(count, 0));
}

// ---- the function forms ----------------------------------------------------

QString Arg(const Operands &ops, size_t index, const char *function)
{
    // A missing operand is reported with the function's name. Surplus operands are not noticed
    // here; a handler simply does not ask for them.
    if (index >= ops.size())
        throw EStringCalcError(QStringLiteral("%1 函数 参数不足").arg(QLatin1String(function)));
    return ops[index];
}

int IntArg(const Operands &ops, size_t index, const char *function)
{
    // The operand must be a plain number because its value is needed while the SQL is being
    // written. A column name or a sum such as 2+1 is refused.
    const QString text = Arg(ops, index, function).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EStringCalcError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return value;
}

bool IsEngine(Dialect d)
{
    return d == Dialect::SQLite || d == Dialect::PostgreSQL;
}

// Date parts on our engines; a date may be a column or a 'yyyy-MM-dd' literal.
QString DatePart(Dialect d, const char *pgField, const char *sqliteFormat, const QString &date)
{
    // The inner cast lets a text literal be used like a date column. On SQLite strftime gives text
    // such as '03', and the outer cast makes it the number 3, so that the parts can be calculated
    // with.
    if (d == Dialect::PostgreSQL)
        return QStringLiteral("CAST(EXTRACT(%1 FROM CAST(%2 AS DATE)) AS INTEGER)").arg(QLatin1String(pgField), date);
    return QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(QLatin1String(sqliteFormat), date);
}
QString YearOf(Dialect d, const QString &x)
{
    return DatePart(d, "YEAR", "%Y", x);
}
QString MonthOf(Dialect d, const QString &x)
{
    return DatePart(d, "MONTH", "%m", x);
}
QString DayOf(Dialect d, const QString &x)
{
    return DatePart(d, "DAY", "%d", x);
}
QString Today(Dialect d)
{
    // Every dialect but PostgreSQL ends up as SQLite here, so handlers must deal with SQL Server
    // and Oracle before they call this.
    return SqlDialect(d == Dialect::PostgreSQL ? SqlDialect::Engine::PostgreSQL : SqlDialect::Engine::SQLite)
        .CurrentDate();
}

// Cut towards zero to an integer (PostgreSQL's CAST would round).
QString TruncInt(Dialect d, const QString &x)
{
    // For -2.7 both forms give -2, where a rounding cast would give -3.
    return d == Dialect::PostgreSQL ? QStringLiteral("TRUNC(CAST(%1 AS NUMERIC))").arg(x)
                                    : QStringLiteral("CAST(%1 AS INTEGER)").arg(x);
}
QString AsText(Dialect d, const QString &x)
{
    // PostgreSQL's text functions do not accept numbers or dates, so the operand is cast;
    // elsewhere it passes unchanged.
    return d == Dialect::PostgreSQL ? QStringLiteral("CAST(%1 AS TEXT)").arg(x) : x;
}

// Whole years from `from` up to `to`, each date read as year + month/100 + day/10000.
QString YearsBetween(Dialect d, const QString &to, const QString &from)
{
    // From 1990-06-15 to 2024-06-14 this is 2024.0614 - 1990.0615 = 33.9999, cut to 33; two days
    // later it is 34.0001 and gives 34. Note that the later date comes first here, unlike in the
    // month, day and quarter helpers.
    const QString diff = YearOf(d, to) + "+" + MonthOf(d, to) + "*0.01+" + DayOf(d, to) + "*0.0001-" + YearOf(d, from)
        + "-" + MonthOf(d, from) + "*0.01-" + DayOf(d, from) + "*0.0001";
    return d == Dialect::PostgreSQL ? QStringLiteral("CAST(TRUNC(%1) AS INTEGER)").arg(diff)
                                    : QStringLiteral("CAST(%1 AS INTEGER)").arg(diff);
}
// Month boundaries crossed from `from` to `to`, as SQL Server counts them.
QString MonthsBetween(Dialect d, const QString &from, const QString &to)
{
    // Days play no part: from 31 January to 1 February of one year it is 0*12+2-1 = 1. The outer
    // brackets keep the difference whole inside a larger expression.
    return "((" + YearOf(d, to) + "-" + YearOf(d, from) + ")*12+" + MonthOf(d, to) + "-" + MonthOf(d, from) + ")";
}
QString DaysBetween(Dialect d, const QString &from, const QString &to)
{
    if (d == Dialect::PostgreSQL)
        return QStringLiteral("(CAST(%1 AS DATE)-CAST(%2 AS DATE))").arg(to, from);
    // julianday counts in days with a fraction for the time of day, which the cast cuts off.
    return QStringLiteral("CAST(julianday(%1)-julianday(%2) AS INTEGER)").arg(to, from);
}
QString QuartersBetween(Dialect d, const QString &from, const QString &to)
{
    // Quarters are numbered through the years, relying on whole-number division: month 3 gives
    // (3+2)/3 = 1 and month 4 gives 2. December 2023 is 2023*4+4 = 8096 and January 2024 is
    // 2024*4+1 = 8097, so one quarter lies between them.
    auto quarterIndex = [&](const QString &x) { return "(" + YearOf(d, x) + "*4+(" + MonthOf(d, x) + "+2)/3)"; };
    return "(" + quarterIndex(to) + "-" + quarterIndex(from) + ")";
}

enum class DateUnit { Year, Quarter, Month, Day, Other };

DateUnit UnitOf(const QString &unit)
{
    static const std::array<std::pair<const char16_t *, DateUnit>, 4> units{
        {{u"年", DateUnit::Year}, {u"季", DateUnit::Quarter}, {u"月", DateUnit::Month}, {u"日", DateUnit::Day}}};
    for (const auto &[name, value] : units)
        if (unit == QString::fromUtf16(name))
            return value;
    // Other leaves the decision to the caller, which may refuse the unit, pass it on or try the
    // SQL Server names.
    return DateUnit::Other;
}

// The unit names SQL Server's DateDiff takes, read by our engines as the
// four units.
DateUnit SqlServerUnitOf(const QString &unit)
{
    // Lower-casing makes the comparison independent of case, which matters because expressions may
    // arrive in upper case.
    const QString u = unit.toLower();
    if (u == "yy" || u == "yyyy" || u == "year")
        return DateUnit::Year;
    if (u == "qq" || u == "q" || u == "quarter")
        return DateUnit::Quarter;
    if (u == "mm" || u == "m" || u == "month")
        return DateUnit::Month;
    if (u == "dd" || u == "d" || u == "day")
        return DateUnit::Day;
    return DateUnit::Other;
}

const char *SqlServerUnitWord(DateUnit unit)
{
    switch (unit) {
    case DateUnit::Year: return "Year";
    case DateUnit::Quarter: return "quarter";
    case DateUnit::Month: return "Month";
    // Other would also become Day here, so callers sort it out first: DateAddFn refuses it and
    // DateDiffFn passes the user's own word.
    default: return "Day";
    }
}

QString YearFn(Dialect d, const Operands &o)
{
    // Without an operand the current date is used. Month and Day follow the same pattern: SQL
    // Server and Oracle have their own forms, and the other two engines share the date part
    // helper.
    if (d == Dialect::SqlServer)
        return o.empty() ? QStringLiteral("Year(GetDate())") : "Year(" + o[0] + ")";
    if (d == Dialect::Oracle)
        return o.empty() ? QStringLiteral("To_CHAR(SYSDATE, 'YYYY')") : "To_CHAR(" + o[0] + ", 'YYYY')";
    return YearOf(d, o.empty() ? Today(d) : o[0]);
}
QString MonthFn(Dialect d, const Operands &o)
{
    if (d == Dialect::SqlServer)
        return o.empty() ? QStringLiteral("Month(GetDate())") : "Month(" + o[0] + ")";
    if (d == Dialect::Oracle)
        return o.empty() ? QStringLiteral("TO_CHAR(SYSDATE, 'MM')") : "TO_CHAR(" + o[0] + ", 'MM')";
    return MonthOf(d, o.empty() ? Today(d) : o[0]);
}
QString DayFn(Dialect d, const Operands &o)
{
    if (d == Dialect::SqlServer)
        return o.empty() ? QStringLiteral("Day(GetDate())") : "Day(" + o[0] + ")";
    if (d == Dialect::Oracle)
        return o.empty() ? QStringLiteral("TO_CHAR(SysDate, 'DD')") : "TO_CHAR(" + o[0] + ", 'DD')";
    return DayOf(d, o.empty() ? Today(d) : o[0]);
}
QString ToDayFn(Dialect d, const Operands &)
{
    if (d == Dialect::SqlServer)
        return QStringLiteral("GetDate()");
    return d == Dialect::Oracle ? QStringLiteral("SysDate") : Today(d);
}
QString SqlServerYears(const QString &a1, const QString &a2)
{
    // The same year.monthday arithmetic as in YearsBetween, where the conversion to INT cuts the
    // fraction off.
    return "CONVERT(INT,Year(" + a1 + ")+Month(" + a1 + ")*0.01+" + "Day(" + a1 + ")*0.0001-Year(" + a2 + ")-Month("
        + a2 + ")*0.01-Day(" + a2 + ")*0.0001 " + ",102)";
}
QString YearsFn(Dialect d, const Operands &o)
{
    // The first operand is the later date. Months and Days below take the earlier date first, so
    // the operands cannot be swapped between these functions unchanged.
    const QString a1 = Arg(o, 0, "Years"), a2 = Arg(o, 1, "Years");
    if (d == Dialect::SqlServer)
        return SqlServerYears(a1, a2);
    if (d == Dialect::Oracle)
        return "TRUNC(TO_CHAR(" + a1 + ", 'YYYY') + TO_CHAR(" + a1 + ", 'MM')*0.01 + " + "TO_CHAR(" + a1
            + ", 'DD') * 0.0001 - TO_CHAR(" + a2 + ", 'YYYY') " + " - TO_CHAR(" + a2 + ", 'MM') * 0.01 - TO_CHAR(" + a2
            + ", 'DD')*0.0001, 0)";
    return YearsBetween(d, a1, a2);
}
QString MonthsFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Months"), a2 = Arg(o, 1, "Months");
    if (d == Dialect::SqlServer)
        return "DateDiff(mm," + a1 + "," + a2 + ")";
    if (d == Dialect::Oracle)
        return "TRUNC(Months_Between(" + a2 + "," + a1 + "))";
    return MonthsBetween(d, a1, a2);
}
QString DaysFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Days"), a2 = Arg(o, 1, "Days");
    if (d == Dialect::SqlServer)
        return "DateDiff(dd," + a1 + "," + a2 + ")";
    if (d == Dialect::Oracle)
        return a2 + " - " + a1;
    return DaysBetween(d, a1, a2);
}
QString AgeFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Age");
    // Age is Years with the current date as the later operand, so a birthday that is still to come
    // this year does not count yet.
    if (d == Dialect::SqlServer)
        return SqlServerYears(QStringLiteral("GetDate()"), a1);
    if (d == Dialect::Oracle)
        return "TRUNC(TO_CHAR(" + QStringLiteral("SYSDATE") + ", 'YYYY') + TO_CHAR(" + "SYSDATE" + ", 'MM')*0.01 + "
            + "TO_CHAR(" + "SYSDATE" + ", 'DD')*0.0001 - TO_CHAR(" + a1 + ", 'YYYY') " + "- TO_CHAR(" + a1
            + ", 'MM')*0.01 - TO_CHAR(" + a1 + ", 'DD')*0.0001, 0)";
    return YearsBetween(d, Today(d), a1);
}
QString WorkAgeFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "WorkAge");
    // Only calendar years count, and both ends are included: a start in 2020 seen from 2024 gives
    // 2024-2020+1 = 5.
    if (d == Dialect::SqlServer)
        return "Year(GetDate())-Year(" + a1 + ")+1";
    if (d == Dialect::Oracle)
        return "To_Char(SysDate, 'yyyy') - To_Char(" + a1 + ", 'yyyy') + 1";
    return "(" + YearOf(d, Today(d)) + "-" + YearOf(d, a1) + "+1)";
}
QString DateAddFn(Dialect d, const Operands &o)
{
    // DateAdd takes just the four Chinese unit words. The SQL Server unit names that DateDiff
    // accepts on our engines are refused here.
    const DateUnit unit = UnitOf(Arg(o, 0, "DateAdd").trimmed());
    const QString a2 = Arg(o, 1, "DateAdd"), a3 = Arg(o, 2, "DateAdd");
    if (unit == DateUnit::Other)
        throw EStringCalcError(QStringLiteral("DateAdd 函数 参数错误"));
    switch (d) {
    case Dialect::SqlServer: return "DateAdd(" + QLatin1String(SqlServerUnitWord(unit)) + "," + a2 + "," + a3 + ")";
    case Dialect::Oracle:
        if (unit == DateUnit::Day)
            return a3 + " + " + a2;
        // Oracle adds months only, so years are multiplied by 12 and quarters by 3.
        return "Add_Months(" + a3 + "," + a2
            + (unit == DateUnit::Year          ? " * 12)"
                   : unit == DateUnit::Quarter ? " * 3)"
                                               : ")");
    case Dialect::SQLite: {
        // || binds before *: the amount is bracketed whole
        const QString amount = unit == DateUnit::Quarter ? "(" + a2 + ")*3" : a2;
        // SQLite has no modifier for quarters, so they are turned into months: 2 quarters become
        // (2)*3, and the modifier text reads "6 months".
        const char *word = unit == DateUnit::Year ? " years" : unit == DateUnit::Day ? " days" : " months";
        return "date(" + a3 + ",(" + amount + ")||'" + QLatin1String(word) + "')";
    }
    case Dialect::PostgreSQL: {
        // The amount multiplies a unit interval, so it may be a column or a calculation. A date
        // plus an interval is a timestamp in PostgreSQL, and the outer cast brings it back to a
        // date.
        const char *interval = unit == DateUnit::Year ? "1 year"
            : unit == DateUnit::Quarter               ? "3 month"
            : unit == DateUnit::Month                 ? "1 month"
                                                      : "1 day";
        return "CAST(CAST(" + a3 + " AS DATE)+(" + a2 + ")*INTERVAL '" + QLatin1String(interval) + "' AS DATE)";
    }
    }
    return {};
}
QString DateDiffFn(Dialect d, const Operands &o)
{
    const QString u = Arg(o, 0, "DateDiff").trimmed();
    const QString a2 = Arg(o, 1, "DateDiff"), a3 = Arg(o, 2, "DateDiff");
    DateUnit unit = UnitOf(u);
    // SQL Server receives an unknown unit as written, so its own unit names work there without
    // being listed.
    if (d == Dialect::SqlServer)
        return "DateDIFF(" + (unit == DateUnit::Other ? u : QLatin1String(SqlServerUnitWord(unit))) + "," + a2 + ","
            + a3 + ")";
    if (d == Dialect::Oracle) {
        switch (unit) {
        case DateUnit::Year: return " TO_CHAR(" + a3 + ", 'YYYY') - TO_CHAR(" + a2 + ", 'YYYY') ";
        case DateUnit::Quarter: return " TRUNC( MONTHS_BETWEEN(" + a3 + ", " + a2 + ") / 3, 0) ";
        case DateUnit::Month: return " TRUNC( MONTHS_BETWEEN(" + a3 + ", " + a2 + "), 0 ) ";
        default: return a3 + " - " + a2;
        }
    }
    // The Chinese words were tried first; SQL Server's names are the second chance, and what
    // matches neither is refused by the default case below.
    if (unit == DateUnit::Other)
        unit = SqlServerUnitOf(u);
    switch (unit) {
    case DateUnit::Year: return "(" + YearOf(d, a3) + "-" + YearOf(d, a2) + ")";
    case DateUnit::Quarter: return QuartersBetween(d, a2, a3);
    case DateUnit::Month: return MonthsBetween(d, a2, a3);
    case DateUnit::Day: return DaysBetween(d, a2, a3);
    default: throw EStringCalcError(QStringLiteral("DateDiff 函数 参数错误"));
    }
}
QString LenFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Len");
    // On PostgreSQL the cast allows the length of a number to be taken.
    return d == Dialect::SqlServer ? "Len(" + a1 + ")" : "LENGTH(" + AsText(d, a1) + ")";
}
QString StrFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Str");
    // Three operands mean value, width and decimals. SQLite and PostgreSQL use only the decimals,
    // while another count of operands takes the plain conversion to text below.
    if (o.size() == 3) {
        switch (d) {
        case Dialect::SqlServer: return "LTrim(RTrim(Str(" + a1 + "," + o[1] + "," + o[2] + ")))";
        case Dialect::Oracle:
            return "Trim(To_Char(" + a1 + "," + Repeated(QStringLiteral("9"), IntArg(o, 1, "Str")) + "."
                + Repeated(QStringLiteral("9"), IntArg(o, 2, "Str")) + "))";
        case Dialect::SQLite: return "TRIM(printf('%.*f'," + o[2] + "," + a1 + "))";
        case Dialect::PostgreSQL: return "CAST(ROUND(CAST(" + a1 + " AS NUMERIC)," + o[2] + ") AS TEXT)";
        }
    }
    if (d == Dialect::SqlServer)
        return "Convert(varchar(50)," + a1 + ",102)";
    return d == Dialect::Oracle ? "To_Char(" + a1 + ")" : "CAST(" + a1 + " AS TEXT)";
}
QString SameNameFn(const char *name, const Operands &o)
{
    // One name serves both as the SQL function and in the message for a missing operand.
    return QLatin1String(name) + "(" + Arg(o, 0, name) + ")";
}
QString TrimFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Trim");
    return d == Dialect::SqlServer ? "LTRim(RTrim(" + a1 + "))" : "Trim(" + a1 + ")";
}
QString LeftFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Left"), a2 = Arg(o, 1, "Left");
    if (d == Dialect::SqlServer)
        return "Left(" + a1 + "," + a2 + ")";
    if (d == Dialect::PostgreSQL)
        return "LEFT(" + AsText(d, a1) + "," + a2 + ")";
    // Oracle and SQLite share this form; positions in SUBSTR start at 1.
    return "SUBSTR(" + a1 + ", 1, " + a2 + ")";
}
QString RightFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Right"), a2 = Arg(o, 1, "Right");
    switch (d) {
    case Dialect::SqlServer: return "Right(" + a1 + "," + a2 + ")";
    case Dialect::Oracle: return "SUBSTR(" + a1 + ", (-" + a2 + "), " + a2 + ")";
    // A negative start counts from the end, so 'abcdef' with 2 gives 'ef'. The brackets make the
    // minus apply to the whole operand.
    case Dialect::SQLite: return "SUBSTR(" + a1 + ",-(" + a2 + "))";
    case Dialect::PostgreSQL: return "RIGHT(" + AsText(d, a1) + "," + a2 + ")";
    }
    return {};
}
QString SubStrFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "SubStr"), a2 = Arg(o, 1, "SubStr"), a3 = Arg(o, 2, "SubStr");
    return (d == Dialect::SqlServer ? "SubString(" : "SubStr(") + AsText(d, a1) + "," + a2 + "," + a3 + ")";
}
QString ReplaceFn(Dialect, const Operands &o)
{
    return "Replace(" + Arg(o, 0, "Replace") + "," + Arg(o, 1, "Replace") + "," + Arg(o, 2, "Replace") + ")";
}
// The fill of PreStr goes between quotes: a quoted fill gives its content,
// and a quote in it is doubled so that it cannot end the literal.
QString FillText(const QString &fill, int count)
{
    // The fill '0' with count 5 gives 00000. A quoted quote is first reduced to one character,
    // then repeated, and doubled only at the end; repeating first keeps count equal to the number
    // of characters the database will see.
    QString text = fill.trimmed();
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        text = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return Repeated(text, count).replace('\'', QLatin1String("''"));
}
QString PreStrFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "PreStr"), a2 = Arg(o, 1, "PreStr");
    // The count must be a plain number here, although it also goes into the SQL as text, because
    // the fill is repeated during translation.
    const QString p = FillText(Arg(o, 2, "PreStr"), IntArg(o, 1, "PreStr"));
    switch (d) {
    case Dialect::SqlServer:
        return "(CASE WHEN Len(IsNull(" + a1 + ",''))<=" + a2 + " then " + "Left('" + p + "'," + a2 + "-Len(IsNull("
            + a1 + ",'') ))+isnull(" + a1 + " ,'') " + "ELSE Right(" + a1 + ", " + a2 + ") END)";
    case Dialect::Oracle:
        return "(CASE WHEN LENGTH(NVL(" + a1 + ",''))<=" + a2 + " THEN SUBSTR('" + p + "', 1, " + a2 + " - LENGTH(NVL("
            + a1 + ",''))) || NVL(" + a1 + ",'') ELSE SUBSTR(" + a1 + ", -" + a2 + ", " + a2 + ") END)";
    // Pads on the left, or keeps the right end of a longer text. With count 5 and fill '0', 123
    // takes 5-3 = 2 fill characters and gives 00123, while 1234567 gives 34567. A null counts as
    // empty text and becomes 00000.
    default: {
        const QString text = "COALESCE(" + AsText(d, a1) + ",'')";
        const QString tail =
            d == Dialect::PostgreSQL ? "RIGHT(" + text + "," + a2 + ")" : "SUBSTR(" + text + ",-(" + a2 + "))";
        return "(CASE WHEN LENGTH(" + text + ")<=" + a2 + " THEN SUBSTR('" + p + "',1," + a2 + "-LENGTH(" + text
            + "))||" + text + " ELSE " + tail + " END)";
    }
    }
}
QString IntOf(Dialect d, const QString &x)
{
    // Shared by Int and the two functions that round money up, which need the whole part as a text
    // they can insert several times.
    if (d == Dialect::SqlServer)
        return "CONVERT(INT," + x + ",102)";
    return d == Dialect::Oracle ? "TRUNC(TO_NUMBER(" + x + "))" : TruncInt(d, x);
}
QString IntFn(Dialect d, const Operands &o)
{
    return IntOf(d, Arg(o, 0, "Int"));
}
QString RoundFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Round"), a2 = Arg(o, 1, "Round");
    if (d == Dialect::SqlServer)
        return "Round(" + a1 + "," + a2 + ")";
    // PostgreSQL rounds to a number of decimals only for NUMERIC, hence the cast.
    if (d == Dialect::PostgreSQL)
        return "ROUND(CAST(" + a1 + " AS NUMERIC)," + a2 + ")";
    return "ROUND(" + a1 + "," + a2 + ")";
}
QString ModFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Mod"), a2 = Arg(o, 1, "Mod");
    // FLOOR makes the result take the sign of the divisor: 7 and 3 give 7-3*2 = 1, and -7 and 3
    // give -7-3*(-3) = 2. Brackets around the operands keep a calculation in them whole.
    if (IsEngine(d)) // whole numbers would divide without a fraction
        return "((" + a1 + ")-(" + a2 + ")*FLOOR((" + a1 + ")*1.0/(" + a2 + ")))";
    return a1 + "-" + a2 + "*FLOOR(" + a1 + "/" + a2 + ")";
}
QString IifFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "IIF"), a2 = Arg(o, 1, "IIF"), a3 = Arg(o, 2, "IIF");
    if (d == Dialect::Oracle)
        return "(CASE WHEN(" + a1 + ") then " + a2 + " ELSE " + a3 + " end )";
    // This CASE is complete with its END, unlike the open one that IF starts.
    return "(CASE WHEN " + a1 + " THEN " + a2 + " ELSE " + a3 + " END)";
}
QString ConvertFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "Convert");
    // The position in this list selects the entry in the lists of each dialect below, so all of
    // them must keep the order Int, String, Date, Number.
    static const QStringList types{"Int", "String", "Date", "Number"};
    const QString type = Arg(o, 1, "Convert").trimmed();
    int kind = -1;
    for (int i = 0; i < types.size() && kind < 0; ++i)
        if (type.compare(types[i], Qt::CaseInsensitive) == 0)
            kind = i;
    // The type is checked before the dialect is looked at, so an unknown type is refused in the
    // same way everywhere.
    if (kind < 0)
        throw EStringCalcError(QStringLiteral("Convert 函数 格式错误"));
    switch (d) {
    case Dialect::SqlServer: {
        static const QStringList words{"Int", "VarChar(150)", "DateTime", "Float"};
        return "CONVERT(" + words[kind] + "," + a1 + ",102)";
    }
    case Dialect::Oracle: {
        static const QStringList forms{" TRUNC(TO_NUMBER(%1)) ", "TO_CHAR(%1)", "TO_DATE(%1, 'YYYY-MM-DD')",
                                       "TO_NUMBER(%1)"};
        return forms[kind].arg(a1);
    }
    case Dialect::SQLite: {
        static const QStringList forms{"CAST(%1 AS INTEGER)", "CAST(%1 AS TEXT)", "date(%1)", "CAST(%1 AS REAL)"};
        return forms[kind].arg(a1);
    }
    case Dialect::PostgreSQL: {
        static const QStringList forms{"TRUNC(CAST(%1 AS NUMERIC))", "CAST(%1 AS TEXT)", "CAST(%1 AS DATE)",
                                       "CAST(%1 AS DOUBLE PRECISION)"};
        return forms[kind].arg(a1);
    }
    }
    return {};
}
QString FenToYuanFn(Dialect d, const Operands &o)
{
    // Any fraction rounds up to the next whole number: 12.01 is greater than 12 and gives 13,
    // while 12.00 gives 12.
    const QString a1 = Arg(o, 0, "FenToYuan"), i = IntOf(d, a1);
    if (d == Dialect::SqlServer)
        return "(CASE WHEN " + a1 + ">" + i + " THEN " + i + "+1 ELSE" + " " + i + " END)";
    return "(CASE WHEN " + a1 + ">" + i + " THEN " + i + "+1 ELSE " + i + " END)";
}
QString JiaoToYuanFn(Dialect d, const Operands &o)
{
    const QString a1 = Arg(o, 0, "JiaoToYuan");
    if (d == Dialect::SqlServer)
        return "(CASE WHEN " + a1 + ">=CONVERT(int," + a1 + ",102)+0.1 " + "THEN CONVERT(INT," + a1 + ",102)+1 "
            + "ELSE CONVERT(INT," + a1 + ",102) " + "END)";
    // Only a fraction of at least 0.1 rounds up: 12.35 gives 13, while 12.05 stays 12.
    const QString i = IntOf(d, a1);
    return "(CASE WHEN " + a1 + ">=" + i + "+0.1 THEN " + i + "+1 ELSE " + i + " END)";
}
// Oracle takes the same CASE as the others (a comparison cannot stand inside DECODE).
QString IfFn(Dialect, const Operands &o)
{
    // The CASE is left open; the expression itself supplies the ELSE and END words. IF(a) 1
    // ElseIf(b) 2 ELSE 3 END becomes CASE WHEN a THEN 1 WHEN b THEN 2 ELSE 3 END.
    return " CASE WHEN " + Arg(o, 0, "IF") + " THEN ";
}
QString ElseIfFn(Dialect, const Operands &o)
{
    return " WHEN " + Arg(o, 0, "ElseIf") + " THEN ";
}
// The item is one name, or a set and an item: text that is no name (a
// literal, a call) is refused, never cut into the statement.
QString DistinctFn(Dialect, const Operands &o)
{
    // The tokenizer keeps "A05.A0501" as one word, so the operand arrives whole and is split here.
    // Three or more parts are refused.
    const QStringList names = Arg(o, 0, "Distinct").trimmed().split('.');
    if (names.size() > 2 || !std::all_of(names.begin(), names.end(), IsName))
        throw EStringCalcError(ExprError);
    // A single name belongs to A01, the set whose rows are the persons themselves.
    const QString x = names.size() == 2 ? names.front() : QStringLiteral("A01");
    const QString &f = names.back();
    // True for persons whose value occurs exactly once. The :DistinctWhere marker is not SQL and
    // must be replaced or removed before the statement runs, as BindFetchPlaceholders does.
    if (x.compare(QLatin1String("A01"), Qt::CaseInsensitive) == 0)
        return "(A01.PersonID in (select Personid from A01 where " + f + " in " + "(select " + f
            + " from A01 :DistinctWhere group by " + f + " having count(*)=1)))";
    // In another set a person can have several records, so both the person's own value and the
    // values counted are limited to the record with the highest DispOrder.
    return "(A01.PersonID in (Select " + x + ".PersonID from A01," + x + " where A01.PersonId=" + x + ".PersonID and "
        + x + ".DispOrder=(Select Max(DispOrder) from " + x + " U where " + x + ".PersonID=U.PersonID) " + "and " + x
        + "." + f + " in (" + "Select " + f + " from A01," + x + " where A01.PersonId=" + x + ".PersonID and " + x
        + ".DispOrder=(Select Max(DispOrder) from " + x + " U where " + x + ".PersonID=U.PersonID " + ") group by " + x
        + "." + f + " having Count(*)=1)) )";
}
QString CodeToNameFn(Dialect d, const Operands &o)
{
    const QString call = "Ko_CodeItemIDToName(" + Arg(o, 0, "CodeIDToName") + "," + Arg(o, 1, "CodeIDToName") + ")";
    // SQL Server calls a user-defined scalar function only with its schema in front.
    return d == Dialect::SqlServer ? "dbo." + call : call;
}
QString OperationDateFn(Dialect, const Operands &)
{
    // BindFetchPlaceholders looks for exactly this literal, quotes and case included, and binds
    // the date in its place. A change of spelling here must be made there too; the login user
    // below works the same way.
    return QStringLiteral("':OperationDate'");
}
QString LoginUserFn(Dialect, const Operands &)
{
    return QStringLiteral("':CurrentLoginUser'");
}

using Builtin = QString (*)(Dialect, const Operands &);
// The handler gets translated operands and returns SQL text; the name is the spelling KnownName
// gives back.
struct BuiltinEntry
{
    const char *Name;
    Builtin Handler;
};

// The position of an entry matters, because the index found in DefaultNames is used directly on
// this array. The size must be raised with each new entry; too large a size would leave entries
// with neither name nor handler.
const std::array<BuiltinEntry, 37> Builtins{{
    {"Year", YearFn},
    {"Month", MonthFn},
    {"Day", DayFn},
    {"ToDay", ToDayFn},
    {"Years", YearsFn},
    {"Months", MonthsFn},
    {"Days", DaysFn},
    {"Age", AgeFn},
    {"WorkAge", WorkAgeFn},
    {"DateAdd", DateAddFn},
    {"DateDiff", DateDiffFn},
    {"Len", LenFn},
    {"Str", StrFn},
    {"Lower", [](Dialect, const Operands &o) { return SameNameFn("Lower", o); }},
    {"Upper", [](Dialect, const Operands &o) { return SameNameFn("Upper", o); }},
    {"LTrim", [](Dialect, const Operands &o) { return SameNameFn("LTrim", o); }},
    {"RTrim", [](Dialect, const Operands &o) { return SameNameFn("RTrim", o); }},
    {"Trim", TrimFn},
    {"Left", LeftFn},
    {"Right", RightFn},
    {"SubStr", SubStrFn},
    {"Replace", ReplaceFn},
    {"PreStr", PreStrFn},
    {"Int", IntFn},
    {"Round", RoundFn},
    {"Mod", ModFn},
    {"IIF", IifFn},
    {"Convert", ConvertFn},
    {"FenToYuan", FenToYuanFn},
    {"JiaoToYuan", JiaoToYuanFn},
    {"IF", IfFn},
    {"ElseIf", ElseIfFn},
    {"Distinct", DistinctFn},
    {"CodeIDToName", CodeToNameFn},
    {"OperationDate", OperationDateFn},
    {"CodeToName", CodeToNameFn},
    {"LoginUser", LoginUserFn},
}};

// Bare words an expression may hold besides item ids: the words of
// conditions and of the IF ... ElseIf ... ELSE ... END form, and the units and
// types the date and Convert functions take.
const QStringList &SqlWords()
{
    // CheckName compares without case, so one spelling of each word is enough. The units and types
    // are listed because they reach the check as bare words before their function sees them.
    static const QStringList words{"AND",  "OR",   "NOT",  "IS",     "NULL",    "LIKE",  "IN", "BETWEEN", "CASE",
                                   "WHEN", "THEN", "ELSE", "END",    "年",      "季",    "月", "日",      "YY",
                                   "YYYY", "YEAR", "QQ",   "Q",      "QUARTER", "MM",    "M",  "MONTH",   "DD",
                                   "D",    "DAY",  "INT",  "STRING", "DATE",    "NUMBER"};
    return words;
}

} // namespace

// ---- the collection ----------------------------------------------------------

Dialect StringCalc::DialectOf(const SqlDialect &engine)
{
    // Only these two engines come from a connection; the SQL Server and Oracle forms must be asked
    // for by their Dialect value.
    return engine.IsPostgreSQL() ? Dialect::PostgreSQL : Dialect::SQLite;
}

const QStringList &TFunctions::DefaultNames()
{
    // The list is built once, on first use, in the order of the table, which keeps the indexes of
    // both equal.
    static const QStringList names = [] {
        QStringList list;
        for (const BuiltinEntry &entry : Builtins)
            list << QLatin1String(entry.Name);
        return list;
    }();
    return names;
}

int TFunctions::IndexOfDefault(const QString &name)
{
    // The search respects case, so it expects the spelling KnownName returns and not the user's.
    return DefaultNames().indexOf(name);
}

QString TFunctions::KnownName(const QString &word) const
{
    // Built-in names are tried first and given back in the table's spelling, so YEAR and year both
    // become Year. With DefaultCalculate off only registered functions are known, and an empty
    // result means that the word is no function.
    if (DefaultCalculate)
        for (const QString &name : DefaultNames())
            if (name.compare(word, Qt::CaseInsensitive) == 0)
                return name;
    const TFunction *function = Find(word);
    return function ? function->Name : QString();
}

// ---- tokens and translation ---------------------------------------------------

struct TveStringCalc::Token
{
    // Blanks are tokens of their own, so the translation keeps the spacing between words. A
    // literal's text includes its quotes and therefore cannot be mistaken for an operator.
    enum class TokenKind { Word, Number, Literal, Operator, Blank, Placeholder };
    TokenKind Kind;
    QString Text;
};

namespace {

const QString EndDatePlaceholder = QStringLiteral(":#EndDate");

} // namespace

QString TveStringCalc::Translate(const QString &expr) const
{
    using K = Token::TokenKind;
    if (expr.size() > MaxTranslationLength)
        throw EStringCalcError(ExprError);
    std::vector<Token> tokens;
    const int n = expr.size();
    for (int i = 0; i < n;) {
        const QChar c = expr[i];
        // Each branch leaves end just behind its token and never before i + 1, so the loop moves
        // forward with every round.
        int end = i + 1;
        K kind = K::Operator;
        if (c.isSpace()) {
            while (end < n && expr[end].isSpace())
                ++end;
            kind = K::Blank;
        } else if (IsWordStart(c)) {
            // a set and an item, "A05.A0501", is one word
            while (end < n
                   && (IsWordChar(expr[end]) || (expr[end] == '.' && end + 1 < n && IsWordStart(expr[end + 1]))))
                ++end;
            kind = K::Word;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && expr[i + 1].isDigit())) {
            while (end < n && (expr[end].isDigit() || expr[end] == '.'))
                ++end;
            kind = K::Number;
        } else if (c == '\'') {
            // A name or number right before a quote makes another kind of
            // literal (PostgreSQL's E'...' reads backslashes) that ends elsewhere.
            if (!tokens.empty() && (tokens.back().Kind == K::Word || tokens.back().Kind == K::Number))
                throw EStringCalcError(ExprError);
            // '' inside a literal is a quote of it
            for (;;) {
                // The search begins after the opening quote. In 'a''b' the first quote found is
                // followed by another, so both are passed and the search goes on to the last one;
                // a literal without an end is refused.
                end = expr.indexOf('\'', end);
                if (end < 0)
                    throw EStringCalcError(ExprError);
                ++end;
                if (end < n && expr[end] == '\'')
                    ++end;
                else
                    break;
            }
            kind = K::Literal;
        } else if (expr.mid(i, EndDatePlaceholder.size()).compare(EndDatePlaceholder, Qt::CaseInsensitive) == 0) {
            // The placeholder is accepted in any case but stored in its fixed spelling. An
            // expression upper-cased beforehand arrives as :#ENDDATE, and BindFetchPlaceholders
            // would not recognise that.
            end = i + EndDatePlaceholder.size();
            tokens.push_back({K::Placeholder, EndDatePlaceholder});
            i = end;
            continue;
        } else {
            static const QStringList twoCharOperators{"<=", ">=", "<>", "!=", "||"};
            static const QString oneCharOperators = QStringLiteral("+-*/%=<>(),");
            const QString pair = expr.mid(i, 2);
            // This test comes first because - and / are allowed as single operators, and two in a
            // row would otherwise pass as the start of a comment.
            if (pair == "--" || pair == "/*")
                throw EStringCalcError(ExprError); // a comment
            // Pairs are tried before single characters, so <= stays one token. A lone | or ! is in
            // neither list and is refused.
            if (twoCharOperators.contains(pair))
                end = i + 2;
            else if (!oneCharOperators.contains(c))
                throw EStringCalcError(ExprError); // ; " [ and the like
            kind = K::Operator;
        }
        tokens.push_back({kind, expr.mid(i, end - i)});
        i = end;
    }
    size_t at = 0;
    QString result = TranslateTokens(tokens, at, false, 0);
    // At the top level TranslateTokens returns early only at a closing bracket that nothing
    // opened, so leftover tokens mean exactly that.
    if (at < tokens.size()) // a ")" without its "("
        throw EStringCalcError(ExprError);
    return result;
}

// level: the calls and brackets around tokens[at].
QString TveStringCalc::TranslateTokens(const std::vector<Token> &tokens, size_t &at, bool inArguments, int level) const
{
    using K = Token::TokenKind;
    QString result;
    int depth = 0;
    while (at < tokens.size()) {
        const Token &token = tokens[at];
        const bool isOperator = token.Kind == K::Operator;
        // depth counts the plain brackets opened in this call. Only at depth 0 does a comma end an
        // argument, so the commas of a list such as IN (1,2) stay part of the text.
        if (isOperator && depth == 0 && (token.Text == ")" || (inArguments && token.Text == ",")))
            return result; // the caller reads it
        // The bracket must follow the word directly. With a blank between them, as in IN (1,2),
        // the word is treated as a plain name and the bracket as plain grouping.
        const bool callFollows = token.Kind == K::Word && at + 1 < tokens.size() && tokens[at + 1].Kind == K::Operator
            && tokens[at + 1].Text == "(";
        const QString name = callFollows ? FFunctions.KnownName(token.Text) : QString();
        if (!name.isEmpty()) {
            // The bound limits how deep this method can call itself, so a long row of nested calls
            // is refused instead of using up the stack.
            if (level + depth >= MaxNesting)
                throw EStringCalcError(ExprError);
            // Steps over the name and its opening bracket, so at stands on the first token of the
            // arguments.
            at += 2;
            StringCalc::Operands operands;
            // Year() has no arguments; blanks before a comma stay in the argument.
            size_t next = at;
            while (next < tokens.size() && tokens[next].Kind == K::Blank)
                ++next;
            if (next < tokens.size() && tokens[next].Text == ")") {
                at = next + 1;
            } else {
                for (;;) {
                    while (at < tokens.size() && tokens[at].Kind == K::Blank)
                        ++at;
                    // The inner call stops on the comma or closing bracket that ends the argument
                    // and leaves it for the test below. For SQLite, Left(Trim(X),3) first yields
                    // the operands Trim(X) and 3, and then SUBSTR(Trim(X), 1, 3).
                    operands.push_back(TranslateTokens(tokens, at, true, level + depth + 1));
                    if (at >= tokens.size())
                        throw EStringCalcError(ExprError); // no ")"
                    if (tokens[at++].Text == ")")
                        break;
                }
                // Blanks before the comma or bracket were copied into the operand; handlers
                // compare and join operands, so they are cut off here.
                while (!operands.back().isEmpty() && operands.back().back().isSpace())
                    operands.back().chop(1);
            }
            Append(result, Call(name, operands));
            continue;
        }
        // Only words that are not known function calls come here, so the SQL a handler writes is
        // not checked against the known names.
        if (token.Kind == K::Word)
            CheckName(token.Text);
        if (isOperator && token.Text == "(") {
            // Plain brackets count towards the same nesting bound as calls do.
            if (level + ++depth > MaxNesting)
                throw EStringCalcError(ExprError);
        } else if (isOperator && token.Text == ")") {
            --depth;
        }
        Append(result, token.Text);
        ++at;
    }
    // The tokens ran out while a plain bracket or an argument list was still open.
    if (depth > 0 || inArguments)
        throw EStringCalcError(ExprError); // a "(" without its ")"
    return result;
}

void TveStringCalc::Append(QString &result, const QString &text)
{
    // The free space is compared instead of the sum, which cannot overflow because result never
    // grows past the bound.
    if (text.size() > MaxTranslationLength - result.size())
        throw EStringCalcError(ExprError);
    result += text;
}

void TveStringCalc::CheckName(const QString &word) const
{
    // An empty list of known names switches the check off. Otherwise a word must be a known name
    // or one of the SQL words, both compared without case, and a qualified name must be listed as
    // a whole, dot included.
    if (FKnownNames.isEmpty() || FKnownNames.contains(word, Qt::CaseInsensitive)
        || SqlWords().contains(word, Qt::CaseInsensitive))
        return;
    throw EStringCalcError(ExprError);
}

QString TveStringCalc::Call(const QString &name, const StringCalc::Operands &operands) const
{
    // A registered function overrides the built-in one of its name.
    const int index = FFunctions.DefaultCalculate ? StringCalc::TFunctions::IndexOfDefault(name) : -1;
    // index fits Builtins because both lists share one order. It is -1 when the built-ins are
    // switched off or the name is not among them, and the registered function is used then.
    if (index >= 0 && !FFunctions.Find(name))
        return Builtins[index].Handler(FDialect, operands);
    const StringCalc::TFunction &function = FFunctions.GetByName(name);
    // A registered function without a calculation stands for the number 0, so the SQL around it
    // stays complete.
    return function.OnCalculate ? function.OnCalculate(operands) : QStringLiteral("0");
}
