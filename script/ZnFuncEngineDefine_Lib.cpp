// The script functions on our engines (SQLite, PostgreSQL): the SQL Server
// text, calling the functions of the same names and meaning that each
// connection holds (ZnEngineFunctions), with the changes the engines need:
// a date unit as a quoted word, COALESCE for IsNull, the Zn conversions for
// Convert, "||" between texts, quoted "left" and "right", no "Dbo." schema.

#include "ZnFuncDefine_Lib.h"

#include "ZnUtils_Lib.h"

#include <QHash>

namespace {

using Template = QString (*)(const TZnCall &c);

// Zero stands in for NULL, so a date function over a missing date still yields a number. The
// blanks at both ends keep the text apart from whatever it is joined to.
QString Coalesce0(const QString &x)
{
    return QStringLiteral(" COALESCE(") + x + QStringLiteral(",0) ");
}

// Adds no blanks of its own, because callers nest it inside other calls or put them in themselves.
QString ToInt(const QString &a)
{
    return QStringLiteral("ZnToInt(") + a + u')';
}

// The SQL Server unit of a script's unit word, as a text literal.
QString EngineUnit(const QString &unit)
{
    // The quotes belong to the values, since the unit is passed to a function as a text argument
    // and not as a bare keyword. "日" and "天" are distinct here: day of the month against day of
    // the year.
    static const QHash<QString, QString> words = {
        {QStringLiteral("年"), QStringLiteral("'year'")},     {QStringLiteral("月"), QStringLiteral("'month'")},
        {QStringLiteral("日"), QStringLiteral("'day'")},      {QStringLiteral("季"), QStringLiteral("'quarter'")},
        {QStringLiteral("周"), QStringLiteral("'week'")},     {QStringLiteral("天"), QStringLiteral("'dayofyear'")},
        {QStringLiteral("星期"), QStringLiteral("'weekday'")}};
    // An unlisted word gives an empty string, the sign for "no such unit" in TZnDateWords.
    return words.value(unit);
}

// Filled by position: Unit, NullZero, Whole. All three have the same signature, so a swapped pair
// would still compile and write wrong SQL.
const TZnDateWords EngineWords{EngineUnit, Coalesce0, ToInt};

QString FloatToStr(const TZnCall &c)
{
    return QStringLiteral(" ZnFloatToStr(") + c[0] + QStringLiteral(") ");
}

// A macro because QStringLiteral needs a literal. The lambda captures nothing, which lets it
// convert to the plain function pointer Template.
#define STD(sqlName) [](const TZnCall &c) { return ZnStdForm(QStringLiteral(sqlName), c.Args); }

// Built on the first call and only read afterwards. Keys must be lower case, as the lookup lowers
// the name; a key with a capital would never be found.
const QHash<QString, Template> &EngineTemplates()
{
    static const QHash<QString, Template> templates = {
        {"leftstr", STD("\"left\"")},
        {"rightstr", STD("\"right\"")},
        {"beginstr",
         [](const TZnCall &c) {
             // Pads on the left to c[1] characters, or keeps the last c[1] of a longer text. With
             // width 3 and fill '0', '7' becomes '0007' and is cut to '007', while '12345' gives
             // '345'.
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("\"right\"(REPLICATE(") + c[2] + u',' + c[1] + QStringLiteral(")||") + c[0] + u','
                 + c[1] + QStringLiteral(") ") + QStringLiteral("ELSE \"right\"(") + c[0] + QStringLiteral(", ") + c[1]
                 + QStringLiteral(") END) ");
         }},
        {"endstr",
         [](const TZnCall &c) {
             // The mirror of beginstr: fill goes on the right and the cut keeps the start. With
             // width 3 and fill '0', '7' gives '700' and '12345' gives '123'.
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("\"left\"(") + c[0] + QStringLiteral("||REPLICATE(") + c[2] + u',' + c[1] + u')'
                 + u',' + c[1] + QStringLiteral(") ") + QStringLiteral("ELSE \"left\"(") + c[0] + QStringLiteral(", ")
                 + c[1] + QStringLiteral(") END) ");
         }},
        {"str", FloatToStr},
        {"floattostr", FloatToStr},
        {"strtofloat", [](const TZnCall &c) { return QStringLiteral(" ZnToFloat(") + c[0] + QStringLiteral(") "); }},
        {"strtodate", [](const TZnCall &c) { return QStringLiteral(" ZnToDate(") + c[0] + QStringLiteral(") "); }},
        {"strtoint", [](const TZnCall &c) { return u' ' + ToInt(c[0]) + u' '; }},
        {"datetostr", [](const TZnCall &c) { return QStringLiteral(" ZnDateToStr(") + c[0] + QStringLiteral(") "); }},
        {"inttostr",
         [](const TZnCall &c) { return QStringLiteral(" ZnFloatToStr(") + ToInt(c[0]) + QStringLiteral(") "); }},
        {"roundsq", [](const TZnCall &c) { return ZnRoundSQText(c, u' ' + ToInt(c[0])); }},
        {"roundyuan", [](const TZnCall &c) { return ZnRoundYuanText(c, u' ' + ToInt(c[0])); }},
        {"roundjiao",
         [](const TZnCall &c) {
             // Rounds up to one decimal, looking at two decimals only: 1.23 gives 123, 12.3, 13,
             // then 1.3. Dividing by 10.0 keeps the fraction that CEILING needs; the inner
             // brackets hold an expression such as a+b together before it is multiplied.
             return QStringLiteral(" CEILING(") + ToInt(u'(' + c[0] + QStringLiteral(")*100"))
                 + QStringLiteral("/10.0)/10.0 ");
         }},
        {"day", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Day(") + c[0] + u')'); }},
        {"month", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Month(") + c[0] + u')'); }},
        {"year", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Year(") + c[0] + u')'); }},
        {"dateadd", [](const TZnCall &c) { return ZnDateAddText(EngineWords, c); }},
        {"datediff", [](const TZnCall &c) { return ZnDateDiffText(EngineWords, c); }},
        {"datepart", [](const TZnCall &c) { return ZnDatePartText(EngineWords, c); }},
        {"age", [](const TZnCall &c) { return ZnAgeText(EngineWords, c); }},
        {"agemonth", [](const TZnCall &c) { return ZnAgeMonthText(EngineWords, c); }},
        {"agework", [](const TZnCall &c) { return ZnAgeWorkText(EngineWords, c); }},
    };
    return templates;
}

#undef STD

} // namespace

std::optional<QString> ZnEngineFunctionText(TZnDialect dialect, const TZnCall &call)
{
    // Lowered for the comparisons and the table only; the error message keeps the name as
    // registered.
    const QString name = call.Name.toLower();
    // Nothing says what the allowance default means: no engine of ours has it.
    if (name == QLatin1String("getjbtdefault"))
        ZnRaiseError(call.Line, ZnMsg::FunctionMissing.arg(call.Name));
    // These two have no entry in the table, so they must be caught here, before the SQL Server
    // text is used for them.
    if (dialect == TZnDialect::PostgreSQL) {
        // CHAR is a type and log is base 10 there.
        if (name == QLatin1String("char"))
            return ZnStdForm(QStringLiteral("chr"), call.Args);
        if (name == QLatin1String("log"))
            return ZnStdForm(QStringLiteral("ln"), call.Args);
    }
    const auto &table = EngineTemplates();
    const auto found = table.constFind(name);
    if (found != table.constEnd())
        return (*found)(call);
    // Asked with an empty schema before the fallback, because the SQL Server text puts "Dbo." in
    // front of these lookups.
    if (auto text = ZnCodeLookupText(QString(), call))
        return text;
    // May be none as well, which tells the caller that the statement generator has to build the
    // call itself.
    return ZnSqlServerFunctionText(call);
}
