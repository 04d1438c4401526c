// The Oracle texts of the script functions: where they differ from the SQL
// Server ones, and the SQL Server text everywhere else. The table is the same
// one (ZnFuncDefine_Lib); the nine entries Oracle lacks are refused by the
// analysis before any text is asked for.

#include "ZnFuncDefine_Lib.h"

#include <QHash>

namespace {

using Template = QString (*)(const TZnCall &c);

// Turns a NULL result into zero, so that a missing date gives 0 and not NULL.
QString Nvl(const QString &x)
{
    return QStringLiteral(" NVL(") + x + QStringLiteral(",0) ");
}

// The mask goes between single quotes as it is, so it must hold no quote itself. The result is
// text; where the templates subtract two of them, Oracle converts them to numbers.
QString ToChar(const QString &d, const char *mask)
{
    return QStringLiteral("TO_CHAR(") + d + QStringLiteral(", '") + QLatin1String(mask) + QStringLiteral("')");
}

// The text before position b (a text, b an integer literal read now).
QString Head(const QString &a, const QString &b)
{
    // The subtraction is left to the database: b = 3 writes SUBSTR(a, 1, 3 - 1), the first two
    // characters.
    return QStringLiteral("SUBSTR(") + a + QStringLiteral(", 1, ") + b + QStringLiteral(" - 1) ");
}

// The text from position p to its end: Length(a) - q characters with
// q = p - 1, so that the last character is kept.
QString Tail(const QString &a, int p)
{
    // With p = 4 and a text of six characters the length is 6 - 3 = 3, which covers positions 4 to
    // 6. The text a is written twice, so an expression passed here appears twice in the SQL.
    return QStringLiteral("SUBSTR(") + a + QStringLiteral(", ") + QString::number(p) + QStringLiteral(",Length(") + a
        + QStringLiteral(") - ") + QString::number(p - 1) + u')';
}

// Years, quarters and months go through ADD_MONTHS, which moves to the last day of a shorter
// month: 31 January plus one month is the end of February. Weeks and days use Oracle's date
// arithmetic, where adding 1 means one day.
QString OracleDateAdd(const TZnCall &c)
{
    // The unit picks the SQL while the text is being written, so a unit that is not a literal
    // raises an error here.
    const QString unit = ZnDateUnit(c, 0);
    const QString &n = c[1];
    const QString &d = c[2];
    if (unit == QStringLiteral("年"))
        return QStringLiteral(" ADD_MONTHS(") + d + QStringLiteral(", 12 * ") + n + QStringLiteral(") ");
    if (unit == QStringLiteral("月"))
        return QStringLiteral(" ADD_MONTHS(") + d + QStringLiteral(", ") + n + QStringLiteral(") ");
    if (unit == QStringLiteral("季"))
        return QStringLiteral(" ADD_MONTHS(") + d + QStringLiteral(", 3 * ") + n + QStringLiteral(") ");
    if (unit == QStringLiteral("周"))
        return QStringLiteral(" (") + d + QStringLiteral(" + 7 * ") + n + QStringLiteral(") ");
    // Both words add days here, although OracleDatePart tells them apart.
    if (unit == QStringLiteral("日") || unit == QStringLiteral("天"))
        return QStringLiteral(" (") + d + QStringLiteral(" + ") + n + QStringLiteral(") ");
    // An unknown unit is no error: the date comes back unchanged.
    return u' ' + d + u' ';
}

// Counts from d1 to d2, so the result is positive when the second date is the later one. Each
// known unit fills x and shares the NVL at the end; an unknown unit returns 0 directly.
QString OracleDateDiff(const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString &d1 = c[1];
    const QString &d2 = c[2];
    // "到日年" gives completed years by weighing year, month and day into one number. From 2000-06-15
    // to 2020-06-14 it is 20*10000 + 0*100 - 1 = 199999, and dividing by 10000 and truncating
    // gives 19; one day later it is 20. "到月年" does the same without the day: June 2000 to May 2020
    // is 1999/100, so 19.
    QString x;
    // "年" subtracts calendar years only, so 31 December to 1 January of the next year already
    // counts as 1. Months and quarters count completed ones instead: eight full months make two
    // quarters.
    if (unit == QStringLiteral("年"))
        x = QStringLiteral(" ( ") + ToChar(d2, "YYYY") + QStringLiteral(" - ") + ToChar(d1, "YYYY")
            + QStringLiteral(" )");
    else if (unit == QStringLiteral("到月年"))
        x = QStringLiteral(" TRUNC( ((") + ToChar(d2, "YYYY") + QStringLiteral(" - ") + ToChar(d1, "YYYY")
            + QStringLiteral(")*100.0+") + ToChar(d2, "MM") + QStringLiteral(" - ") + ToChar(d1, "MM")
            + QStringLiteral(" )/100.0) ");
    else if (unit == QStringLiteral("到日年"))
        x = QStringLiteral(" TRUNC( ((") + ToChar(d2, "YYYY") + QStringLiteral(" - ") + ToChar(d1, "YYYY")
            + QStringLiteral(")*10000.0+(") + ToChar(d2, "MM") + QStringLiteral(" - ") + ToChar(d1, "MM")
            + QStringLiteral(")*100.0+ ") + ToChar(d2, "DD") + QStringLiteral(" - ") + ToChar(d1, "DD")
            + QStringLiteral(")/10000.0) ");
    else if (unit == QStringLiteral("月"))
        x = QStringLiteral(" TRUNC(MONTHS_BETWEEN(") + d2 + u',' + d1 + QStringLiteral(")) ");
    else if (unit == QStringLiteral("日"))
        x = QStringLiteral(" TRUNC(") + d2 + QStringLiteral(" - ") + d1 + u')';
    else if (unit == QStringLiteral("季"))
        x = QStringLiteral(" TRUNC(MONTHS_BETWEEN(") + d2 + u',' + d1 + QStringLiteral(") / 3) ");
    else if (unit == QStringLiteral("周"))
        x = QStringLiteral("TRUNC((") + d2 + QStringLiteral(" - ") + d1 + QStringLiteral(") / 7)");
    else if (unit == QStringLiteral("天"))
        x = QStringLiteral("TRUNC(") + d2 + QStringLiteral(" - ") + d1 + u')';
    else
        return QStringLiteral(" 0 ");
    // One wrapper for all units: if either date is NULL, the difference is NULL and becomes 0.
    return Nvl(x);
}

QString OracleDatePart(const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString &d = c[1];
    // "日" is the day of the month and "天" the day of the year. WW counts weeks in blocks of seven
    // days from 1 January, whatever weekday that is.
    static const QHash<QString, const char *> masks = {{QStringLiteral("年"), "YYYY"}, {QStringLiteral("月"), "MM"},
                                                       {QStringLiteral("日"), "DD"},   {QStringLiteral("季"), "Q"},
                                                       {QStringLiteral("周"), "WW"},   {QStringLiteral("天"), "DDD"}};
    // Numbers the week from Monday = 1 to Sunday = 7. Where the session counts Sunday as day 1,
    // Sunday gives 1-1 = 0, which DECODE turns into 7, and Monday gives 2-1 = 1. The D mask
    // follows the session's territory setting, so the result depends on it.
    if (unit == QStringLiteral("星期")) {
        const QString w = ToChar(d, "D");
        return Nvl(QStringLiteral("DECODE(") + w + QStringLiteral("-1, 0, 7, ") + w + QStringLiteral("-1)"));
    }
    const auto mask = masks.constFind(unit);
    // An unknown unit gives 0, as in OracleDateDiff.
    if (mask == masks.constEnd())
        return QStringLiteral(" 0 ");
    return Nvl(ToChar(d, *mask));
}

// The number mask of StrEx: one 9 per whole digit, a full stop, one 9 per decimal.
QString StrExMask(const TZnCall &c)
{
    // Width 8 with 2 decimals gives six nines, the stop and two nines: 999999.99. Both numbers
    // must be integer literals, because the mask is spelled out now. qMax stops a negative count,
    // so width 2 with 5 decimals leaves no whole digits.
    const int total = ZnIntegerArg(c, 1);
    const int decimals = ZnIntegerArg(c, 2);
    return QString(qMax(total - decimals, 0), u'9') + u'.' + QString(qMax(decimals, 0), u'9');
}

#define STD(sqlName) [](const TZnCall &c) { return ZnStdForm(QStringLiteral(sqlName), c.Args); }

// Holds only what Oracle writes differently; a function without an entry falls through to the code
// lookups and the SQL Server text. Keys are lower case to match the lookup. Two entries differ in
// time: getdate leaves SYSDATE to the database at run time, while operationdate fixes the
// program's current date as a literal when the text is written.
const QHash<QString, Template> &OracleTemplates()
{
    static const QHash<QString, Template> templates = {
        {"trim", [](const TZnCall &c) { return u' ' + ZnStdForm(QStringLiteral("Trim"), c.Args).trimmed(); }},
        {"substr", STD("SubStr")},
        {"leftstr",
         [](const TZnCall &c) {
             return QStringLiteral(" SubStr(") + c[0] + QStringLiteral(",1,") + c[1] + QStringLiteral(") ");
         }},
        {"rightstr",
         [](const TZnCall &c) {
             // A negative start counts from the end of the text: for 'abcdef' and 2 it reads from
             // position -2 and returns 'ef'.
             return QStringLiteral(" SubStr(") + c[0] + QStringLiteral(", ") + c[1] + QStringLiteral(" * -1, ") + c[1]
                 + QStringLiteral(") ");
         }},
        {"char", STD("Chr")},
        {"findstr", STD("InStr")},
        {"findstrex", STD("InStr")},
        {"lenstr", STD("Length")},
        {"datalength", STD("LengthB")},
        // The three pieces (before, inserted, after) joined by nested CONCATs:
        // Oracle's CONCAT takes two arguments.
        {"deletestr",
         [](const TZnCall &c) {
             // The first position after the deleted part, worked out now, so start and count must
             // be integer literals. Deleting 3 from position 2 of 'abcdef' gives p = 5: 'a' is
             // kept in front, 'ef' behind, and the result is 'aef'.
             const int p = ZnIntegerArg(c, 1) + ZnIntegerArg(c, 2);
             return QStringLiteral(" CONCAT(") + Head(c[0], c[1]) + QStringLiteral(", ") + Tail(c[0], p) + u')';
         }},
        {"insertstr",
         [](const TZnCall &c) {
             // Inserts in front of position b, so nothing is lost: 'X' at 3 in 'abcd' joins 'ab',
             // 'X' and 'cd'. The last piece is Length - 2 = 2 characters long.
             const int b = ZnIntegerArg(c, 1);
             return QStringLiteral(" CONCAT(CONCAT(SUBSTR(") + c[0] + QStringLiteral(", 1, ") + QString::number(b - 1)
                 + QStringLiteral("), ") + c[2] + QStringLiteral("), SUBSTR(") + c[0] + QStringLiteral(", ") + c[1]
                 + QStringLiteral(", LENGTH(") + c[0] + QStringLiteral(") - ") + QString::number(b - 1)
                 + QStringLiteral(") )");
         }},
        {"stuffstr",
         [](const TZnCall &c) {
             // Same cut as deletestr, with c[3] put into the gap: position 2, count 3 and 'X' turn
             // 'abcdef' into 'aXef'.
             const int p = ZnIntegerArg(c, 1) + ZnIntegerArg(c, 2);
             return QStringLiteral(" CONCAT(CONCAT(") + Head(c[0], c[1]) + QStringLiteral(", ") + c[3]
                 + QStringLiteral("), ") + Tail(c[0], p) + QStringLiteral(") ");
         }},
        {"beginstr",
         [](const TZnCall &c) {
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("SUBSTR(REPLICATE(") + c[2] + u',' + c[1] + QStringLiteral(")+") + c[0]
                 + QStringLiteral(", -1 * ") + c[1] + QStringLiteral(", ") + c[1] + QStringLiteral(") ")
                 + QStringLiteral("ELSE SUBSTR(") + c[0] + QStringLiteral(", -1 * ") + c[1] + QStringLiteral(", ")
                 + c[1] + QStringLiteral(") END) ");
         }},
        {"endstr",
         [](const TZnCall &c) {
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("SUBSTR(") + c[0] + QStringLiteral("+REPLICATE(") + c[2] + u',' + c[1] + u')'
                 + QStringLiteral(", 1, ") + c[1] + QStringLiteral(") ") + QStringLiteral("ELSE SUBSTR(") + c[0]
                 + QStringLiteral(", 1, ") + c[1] + QStringLiteral(") END) ");
         }},
        {"str", [](const TZnCall &c) { return QStringLiteral(" TO_Char(") + c[0] + QStringLiteral(") "); }},
        {"strex",
         [](const TZnCall &c) {
             // The mask is digits and a stop only, so it can stand between the quotes unescaped.
             return QStringLiteral(" TO_CHAR(") + c[0] + QStringLiteral(", '") + StrExMask(c) + QStringLiteral("') ");
         }},
        {"strtofloat", [](const TZnCall &c) { return QStringLiteral(" TO_NUMBER(") + c[0] + QStringLiteral(") "); }},
        {"strtodate", [](const TZnCall &c) { return QStringLiteral(" TO_DATE(") + c[0] + QStringLiteral(") "); }},
        {"strtoint",
         [](const TZnCall &c) { return QStringLiteral(" ROUND(TO_NUMBER(") + c[0] + QStringLiteral(")) "); }},
        {"datetostr",
         [](const TZnCall &c) { return QStringLiteral(" TO_CHAR(") + c[0] + QStringLiteral(", 'YYYY-MM-DD') "); }},
        {"inttostr", [](const TZnCall &c) { return QStringLiteral(" TO_CHAR(") + c[0] + u')'; }},
        {"floattostr", [](const TZnCall &c) { return QStringLiteral(" TO_CHAR(") + c[0] + QStringLiteral(") "); }},
        {"roundsq", [](const TZnCall &c) { return ZnRoundSQText(c, QStringLiteral(" Trunc(") + c[0] + u')'); }},
        {"roundyuan", [](const TZnCall &c) { return ZnRoundYuanText(c, QStringLiteral(" TRUNC(") + c[0] + u')'); }},
        {"roundjiao",
         [](const TZnCall &c) {
             // Rounds up to one decimal after dropping everything past the second: 2.41 gives 241,
             // 24.1, 25, then 2.5, but 2.409 gives 240 and stays 2.4.
             return QStringLiteral(" CEIL(TRUNC((") + c[0] + QStringLiteral(")*100)/10.0)/10.0 ");
         }},
        {"random", [](const TZnCall &) { return QStringLiteral(" dbms_random.value(0,1) "); }},
        {"log", STD("LN")},
        {"log10", [](const TZnCall &c) { return QStringLiteral(" LOG(10, ") + c[0] + QStringLiteral(") "); }},
        {"square", [](const TZnCall &c) { return QStringLiteral(" Power(") + c[0] + QStringLiteral(", 2) "); }},
        {"getdate", [](const TZnCall &) { return QStringLiteral(" SYSDATE "); }},
        {"day",
         [](const TZnCall &c) { return QStringLiteral(" NVL(TO_CHAR(") + c[0] + QStringLiteral(", 'DD'),0) "); }},
        {"month",
         [](const TZnCall &c) { return QStringLiteral(" NVL(TO_CHAR(") + c[0] + QStringLiteral(", 'MM'),0) "); }},
        {"year",
         [](const TZnCall &c) { return QStringLiteral(" NVL(TO_CHAR(") + c[0] + QStringLiteral(", 'YYYY'),0) "); }},
        {"age",
         [](const TZnCall &c) {
             // Completed years up to today, weighed as for "到日年" in OracleDateDiff. Born
             // 1990-08-20, on 2024-08-19 the sum is 34*10000 - 1 = 339999, which truncates to 33;
             // the next day gives 34. A NULL date gives 0.
             return QStringLiteral(" NVL(TRUNC(((TO_CHAR(SYSDATE, 'YYYY')-") + ToChar(c[0], "YYYY")
                 + QStringLiteral(")*10000.0+(TO_CHAR(SYSDATE, 'MM')-") + ToChar(c[0], "MM")
                 + QStringLiteral(")*100.0+TO_CHAR(SYSDATE, 'DD')-") + ToChar(c[0], "DD")
                 + QStringLiteral(")/10000.0),0) ");
         }},
        {"agemonth",
         [](const TZnCall &c) {
             // Ignores the day, so the age changes on the first of the birth month: born in August
             // 1990, it is 3399/100, so 33, throughout July 2024 and 34 from 1 August.
             return QStringLiteral(" NVL(TRUNC(((TO_CHAR(SYSDATE, 'YYYY')-") + ToChar(c[0], "YYYY")
                 + QStringLiteral(")*100.0+TO_CHAR(SYSDATE, 'MM')-") + ToChar(c[0], "MM")
                 + QStringLiteral(")/100.0),0) ");
         }},
        {"agework",
         [](const TZnCall &c) {
             // Counts calendar years with both ends included: a start in 2020 gives 5 in 2024, and
             // a start this year gives 1. The +1 stands inside the NVL, so a missing date gives 0
             // and not 1.
             return QStringLiteral(" NVL(TO_CHAR(SYSDATE, 'YYYY')-") + ToChar(c[0], "YYYY") + QStringLiteral("+1,0) ");
         }},
        {"operationdate",
         [](const TZnCall &) { return u'\'' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }},
        {"dateadd", OracleDateAdd},
        {"datediff", OracleDateDiff},
        {"datepart", OracleDatePart},
    };
    return templates;
}

#undef STD

} // namespace

// Tries the Oracle table, then the code lookups, then the SQL Server text. The order matters: a
// function whose Oracle form differs must be found in the table before the fallback answers for
// it.
std::optional<QString> ZnOracleFunctionText(const TZnCall &call)
{
    const auto &table = OracleTemplates();
    const auto found = table.constFind(call.Name.toLower());
    if (found != table.constEnd())
        return (*found)(call);
    // The empty schema leaves out the "Dbo." that the SQL Server text would write.
    if (auto text = ZnCodeLookupText(QString(), call))
        return text;
    // None from here is passed on unchanged, for the functions the statement generator builds
    // itself.
    return ZnSqlServerFunctionText(call);
}
