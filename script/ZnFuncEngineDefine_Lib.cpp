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

QString Coalesce0(const QString &x)
{
    return QStringLiteral(" COALESCE(") + x + QStringLiteral(",0) ");
}

QString ToInt(const QString &a)
{
    return QStringLiteral("ZnToInt(") + a + u')';
}

// The SQL Server unit of a script's unit word, as a text literal.
QString EngineUnit(const QString &unit)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("年"), QStringLiteral("'year'")},     {QStringLiteral("月"), QStringLiteral("'month'")},
        {QStringLiteral("日"), QStringLiteral("'day'")},      {QStringLiteral("季"), QStringLiteral("'quarter'")},
        {QStringLiteral("周"), QStringLiteral("'week'")},     {QStringLiteral("天"), QStringLiteral("'dayofyear'")},
        {QStringLiteral("星期"), QStringLiteral("'weekday'")}};
    return words.value(unit);
}

QString EngineDateAdd(const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString word = unit == QStringLiteral("星期") ? QString() : EngineUnit(unit);
    if (word.isEmpty())
        return u' ' + c[2] + u' ';
    return QStringLiteral(" DateAdd(") + word + u',' + c[1] + u',' + c[2] + QStringLiteral(") ");
}

QString EngineDateDiff(const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString &d1 = c[1];
    const QString &d2 = c[2];
    if (unit == QStringLiteral("到月年"))
        return Coalesce0(ToInt(QStringLiteral("((-Year(") + d1 + QStringLiteral(")+Year(") + d2
                               + QStringLiteral("))*100.0+-Month(") + d1 + QStringLiteral(")+Month(") + d2
                               + QStringLiteral("))/100.0")));
    if (unit == QStringLiteral("到日年"))
        return Coalesce0(ToInt(QStringLiteral("((-Year(") + d1 + QStringLiteral(")+Year(") + d2
                               + QStringLiteral("))*10000.0+(-Month(") + d1 + QStringLiteral(")+Month(") + d2
                               + QStringLiteral("))*100.0+-day(") + d1 + QStringLiteral(")+day(") + d2
                               + QStringLiteral("))/10000.0")));
    const QString word = unit == QStringLiteral("星期") ? QString() : EngineUnit(unit);
    if (word.isEmpty())
        return QStringLiteral(" 0 ");
    return Coalesce0(QStringLiteral("DateDiff(") + word + u',' + d1 + u',' + d2 + u')');
}

QString EngineDatePart(const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString word = EngineUnit(unit);
    if (word.isEmpty())
        return QStringLiteral(" 0 ");
    const QString x = QStringLiteral("DatePart(") + word + u',' + c[1] + u')';
    if (unit == QStringLiteral("星期"))
        return Coalesce0(QStringLiteral("Case ") + x + QStringLiteral("-1 When 0 Then 7 Else ") + x
                         + QStringLiteral("-1 End"));
    return Coalesce0(x);
}

QString RoundSQ(const TZnCall &c)
{
    const QString t = u' ' + ToInt(c[0]);
    return QStringLiteral("Case When ") + c[0] + u'-' + t + QStringLiteral("<0.3 Then ") + t + QStringLiteral(" When ")
        + c[0] + u'-' + t + QStringLiteral(" >=0.7 then ") + t + QStringLiteral("+1 ") + QStringLiteral(" Else ") + t
        + QStringLiteral("+0.5 End ");
}

QString RoundYuan(const TZnCall &c)
{
    const QString t = u' ' + ToInt(c[0]);
    return QStringLiteral("Case When ") + c[0] + u'-' + t + QStringLiteral(">=0.01 Then ") + t + QStringLiteral("+1 ")
        + QStringLiteral(" Else ") + t + QStringLiteral(" End ");
}

QString FloatToStr(const TZnCall &c)
{
    return QStringLiteral(" ZnFloatToStr(") + c[0] + QStringLiteral(") ");
}

#define STD(sqlName) [](const TZnCall &c) { return ZnStdForm(QStringLiteral(sqlName), c.Args); }

const QHash<QString, Template> &EngineTemplates()
{
    static const QHash<QString, Template> templates = {
        {"leftstr", STD("\"left\"")},
        {"rightstr", STD("\"right\"")},
        {"beginstr",
         [](const TZnCall &c) {
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("\"right\"(REPLICATE(") + c[2] + u',' + c[1] + QStringLiteral(")||") + c[0] + u','
                 + c[1] + QStringLiteral(") ") + QStringLiteral("ELSE \"right\"(") + c[0] + QStringLiteral(", ") + c[1]
                 + QStringLiteral(") END) ");
         }},
        {"endstr",
         [](const TZnCall &c) {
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
        {"codetoname", STD("Ko_CodeItemIDToName")},
        {"nametocode", STD("Ko_CodeItemNameToID")},
        {"getcodeid",
         [](const TZnCall &c) { return QStringLiteral(" Ko_GetCodeID('") + c[0] + QStringLiteral("') "); }},
        {"getitemtype",
         [](const TZnCall &c) { return QStringLiteral(" Ko_GetItemType('") + c[0] + QStringLiteral("') "); }},
        {"getitemlen",
         [](const TZnCall &c) { return QStringLiteral(" Ko_GetItemLen('") + c[0] + QStringLiteral("') "); }},
        {"getitemdecimal",
         [](const TZnCall &c) { return QStringLiteral(" Ko_GetItemDecimal('") + c[0] + QStringLiteral("') "); }},
        {"roundsq", RoundSQ},
        {"roundyuan", RoundYuan},
        {"roundjiao",
         [](const TZnCall &c) {
             return QStringLiteral(" CEILING(") + ToInt(u'(' + c[0] + QStringLiteral(")*100"))
                 + QStringLiteral("/10.0)/10.0 ");
         }},
        {"day", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Day(") + c[0] + u')'); }},
        {"month", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Month(") + c[0] + u')'); }},
        {"year", [](const TZnCall &c) { return Coalesce0(QStringLiteral("Year(") + c[0] + u')'); }},
        {"dateadd", EngineDateAdd},
        {"datediff", EngineDateDiff},
        {"datepart", EngineDatePart},
        {"age",
         [](const TZnCall &c) {
             return Coalesce0(ToInt(QStringLiteral("((Year(GetDate())-Year(") + c[0]
                                    + QStringLiteral("))*10000.0+(Month(GetDate())-Month(") + c[0]
                                    + QStringLiteral("))*100.0+Day(GetDate())-Day(") + c[0]
                                    + QStringLiteral("))/10000.0")));
         }},
        {"agemonth",
         [](const TZnCall &c) {
             return Coalesce0(ToInt(QStringLiteral("((Year(GetDate())-Year(") + c[0]
                                    + QStringLiteral("))*100.0+Month(GetDate())-Month(") + c[0]
                                    + QStringLiteral("))/100.0")));
         }},
        {"agework",
         [](const TZnCall &c) {
             return Coalesce0(QStringLiteral("Year(GetDate())-Year(") + c[0] + QStringLiteral(")+1"));
         }},
    };
    return templates;
}

#undef STD

} // namespace

std::optional<QString> ZnEngineFunctionText(TZnDialect dialect, const TZnCall &call)
{
    const QString name = call.Name.toLower();
    // Nothing says what the allowance default means: no engine of ours has it.
    if (name == QLatin1String("getjbtdefault"))
        ZnRaiseError(call.Line, ZnMsg::FunctionMissing.arg(call.Name));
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
    return ZnSqlServerFunctionText(call);
}
