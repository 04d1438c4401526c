/*
 * Holds the table of script functions and writes the SQL text for calls to them.
 * RegisterScriptFunctions turns the signature rows into the list that the analyzer checks calls
 * against, and AddVarFunctions adds one function without arguments per report value. For a call,
 * ZnFunctionText picks the dialect; the SQL Server path tries the code lookups first and then a
 * table of templates keyed by lower-case name. The date, age and rounding texts take their
 * dialect's words or whole-number text as a parameter, so their formulas are written once. An
 * empty optional tells the caller that no text exists here for that name.
 */
#include "ZnFuncDefine_Lib.h"

#include "ZnEngineFunctions.h"
#include "ZnUtils_Lib.h"

#include <QHash>

namespace {

// Argument letters: S String, I Integer, F Float, D Date, B Boolean,
// T an item reference, A anything. Result letters likewise, or 1, 2, 3 for
// "the value type of that argument".
struct Signature
{
    // Joins the signature to its SQL text: the template tables are searched with this name in
    // lower case, so a renamed row needs its key renamed too.
    const char *name;
    const char16_t *caption;
    // One letter per parameter; the length of the string is the argument count.
    const char *args;
    char result;
    // Stored inverted, as AllowedWithPIDKey.
    bool setBound;
    bool oracleLacks;
};

// Both constants are true and differ only to show which flag a row sets. NO therefore means that
// the Oracle table lacks the function, not false.
constexpr bool SB = true; // set-bound
constexpr bool NO = true; // not in the Oracle table

// The Get row, with TII and '1', reads as an item reference and two integers, with a result of the
// item's own type. Captions may repeat: Str and FloatToStr share one, as do the three
// RuntimeConcat functions, and a lookup by caption then finds the first in name order.
const Signature Signatures[] = {
    // Strings
    {"Trim", u"删左右空格", "S", 'S', false, false},
    {"LTrim", u"删左空格", "S", 'S', false, false},
    {"RTrim", u"去右空格", "S", 'S', false, false},
    {"SubStr", u"取子串", "SII", 'S', false, false},
    {"LeftStr", u"取左串", "SI", 'S', false, false},
    {"RightStr", u"取右串", "SI", 'S', false, false},
    {"Char", u"字符", "I", 'S', false, false},
    {"FindStr", u"寻找字符串", "SS", 'I', false, false},
    {"FindStrEx", u"高级查找字符串", "SSI", 'I', false, false},
    {"LenStr", u"取字符数", "S", 'I', false, false},
    {"DataLength", u"取字节数", "S", 'I', false, false},
    {"LowerStr", u"到小写", "S", 'S', false, false},
    {"UpperStr", u"到大写", "S", 'S', false, false},
    {"ReplaceStr", u"替换字符串", "SSS", 'S', false, false},
    {"RepeatStr", u"复制字符串", "SI", 'S', false, false},
    {"ReverseStr", u"颠倒字符串", "S", 'S', false, false},
    {"DeleteStr", u"删除字符串", "SII", 'S', false, false},
    {"InsertStr", u"插入字符串", "SIS", 'S', false, false},
    {"StuffStr", u"删除再插入字符串", "SIIS", 'S', false, false},
    {"BeginStr", u"前导字符串", "SIS", 'S', false, false},
    {"EndStr", u"后导字符串", "SIS", 'S', false, false},
    // Conversions and choice
    {"Str", u"数字转字符", "F", 'S', false, false},
    {"StrEx", u"高级数字转字符", "FII", 'S', false, false},
    {"IIF", u"判断数字", "BFF", 'F', false, false},
    {"IIFDate", u"判断日期", "BDD", 'D', false, false},
    {"IIFStr", u"判断字符", "BSS", 'S', false, false},
    {"StrToFloat", u"字符转数字", "S", 'F', false, false},
    {"StrToDate", u"字符转日期", "S", 'D', false, false},
    {"StrToInt", u"字符转整数", "S", 'I', false, false},
    {"DateToStr", u"日期转字符", "D", 'S', false, false},
    {"IntToStr", u"整数转字符", "I", 'S', false, false},
    {"FloatToStr", u"数字转字符", "F", 'S', false, false},
    // Codes and item metadata
    {"CodeToName", u"代码转名称", "SS", 'S', false, false},
    {"NameToCode", u"名称转代码", "SS", 'S', false, false},
    {"GetCodeID", u"取代码类", "T", 'S', SB, false},
    {"GetItemType", u"取指标类型", "T", 'S', SB, false},
    {"GetItemLen", u"取指标长度", "T", 'I', SB, false},
    {"GetItemDecimal", u"取指标小数位数", "T", 'I', SB, false},
    // Rounding and comparison
    {"Int", u"取整", "F", 'I', false, false},
    {"Round", u"四舍五入", "F", 'I', false, false},
    {"RoundEx", u"高级四舍五入", "FI", 'F', false, false},
    {"RoundSQ", u"三舍七入", "F", 'F', false, false},
    {"RoundYuan", u"逢分进元", "F", 'I', false, false},
    {"RoundJiao", u"逢分进角", "F", 'F', false, false},
    {"GetMax", u"取较大数字", "FF", 'F', false, false},
    {"GetMaxDate", u"取较大日期", "DD", 'D', false, false},
    {"GetMin", u"取较小数字", "FF", 'F', false, false},
    {"GetMinDate", u"取较小日期", "DD", 'D', false, false},
    // Mathematics
    {"Random", u"取随机数", "", 'F', false, false},
    {"ABS", u"取绝对值", "F", 'F', false, false},
    {"ACOS", u"", "F", 'F', false, false},
    {"ASIN", u"", "F", 'F', false, false},
    {"ATAN", u"", "F", 'F', false, false},
    {"ATN2", u"", "FF", 'F', false, false},
    {"COS", u"", "F", 'F', false, false},
    {"COT", u"", "F", 'F', false, false},
    {"DEGREES", u"", "F", 'F', false, false},
    {"EXP", u"取指数值", "F", 'F', false, false},
    {"LOG", u"", "F", 'F', false, false},
    {"LOG10", u"", "F", 'F', false, false},
    {"PI", u"", "", 'F', false, false},
    {"POWER", u"", "FF", 'F', false, false},
    {"RADIANS", u"", "F", 'F', false, false},
    {"SIGN", u"", "F", 'F', false, false},
    {"SIN", u"", "F", 'F', false, false},
    {"SQUARE", u"", "F", 'F', false, false},
    {"SQRT", u"", "F", 'F', false, false},
    {"TAN", u"", "F", 'F', false, false},
    // Tests and dates
    {"IsNumeric", u"是否数字", "S", 'I', false, false},
    {"IsDate", u"是否日期", "S", 'I', false, false},
    {"GetDate", u"取今天", "", 'D', false, false},
    {"Day", u"取日", "D", 'I', false, false},
    {"Month", u"取月", "D", 'I', false, false},
    {"Year", u"取年", "D", 'I', false, false},
    {"DateAdd", u"添加日期", "SID", 'D', false, false},
    {"DateDiff", u"比较日期", "SDD", 'I', false, false},
    {"DatePart", u"取部分日期", "SD", 'I', false, false},
    {"Age", u"取年龄", "D", 'I', false, false},
    {"AgeMonth", u"取到月年龄", "D", 'I', false, false},
    {"AgeWork", u"取工龄", "D", 'I', false, false},
    {"OperationDate", u"取业务日期", "", 'D', false, false},
    // System values and compile-time texts
    {"SysField", u"", "S", 'S', false, false},
    {"PersonClass", u"取人员库指标", "", 'S', SB, false},
    {"GetJBTDefault", u"获取津补贴默认值", "SS", 'F', false, NO},
    {"RuntimeConcat", u"立即连接字符串", "SS", 'S', false, NO},
    {"RuntimeConcat3", u"立即连接字符串", "SSS", 'S', false, NO},
    {"RuntimeConcat4", u"立即连接字符串", "SSSS", 'S', false, NO},
    {"RuntimeFromQuoteText", u"立即去掉单引号", "S", 'S', false, NO},
    {"RuntimeToQuoteText", u"立即加单引号", "S", 'S', false, NO},
    {"RuntimeSubStr", u"立即取子串", "SII", 'S', false, NO},
    // Sets and statistics
    {"Get", u"取记录", "TII", '1', SB, false},
    {"GetEx", u"高级取记录", "TIIB", '1', SB, false},
    {"Select", u"统计记录", "TBS", '1', SB, false},
    {"SelectEx", u"高级统计记录", "TABS", '2', SB, false},
    {"SelectCount", u"统计记录数", "TB", 'I', SB, false},
    {"Sum", u"统计数据和", "FB", 'F', false, false},
    {"SumCurr", u"统计当前数据和", "FB", 'F', false, false},
    {"Avg", u"统计数据平均值", "FB", 'F', false, false},
    {"AvgCurr", u"统计当前数据平均值", "FB", 'F', false, false},
    {"Min", u"统计数据最小值", "FB", 'F', false, false},
    {"MinCurr", u"统计当前数据最小值", "FB", 'F', false, false},
    {"Max", u"统计数据最大值", "FB", 'F', false, false},
    {"MaxCurr", u"统计当前数据最大值", "FB", 'F', false, false},
    {"Count", u"统计数据总数", "TB", 'I', false, false},
    {"CountCurr", u"统计当前数据总数", "TB", 'I', false, false},
    {"Where", u"符合条件", "B", 'B', false, false},
    // Statements
    {"BatAddRecord", u"批量追加", "S", 'S', SB, false},
    {"BatCopyRecord", u"批量复制", "S", 'S', SB, false},
    {"EnsureTableData", u"确保表格有数据", "S", 'S', SB, false},
    {"DeleteTableData", u"删除表格数据", "SB", 'S', SB, NO},
    {"DeleteTableCurrData", u"删除表格当前记录数据", "S", 'S', SB, NO},
    {"CurrentPerson", u"当前人员", "", 'S', false, false},
    {"ChangePersonDB", u"改变人员库", "S", 'S', SB, false},
    {"DataTableName", u"数据表名称", "", 'S', false, false},
    // An even number of arguments, at least 4: checked by the analyzer itself.
    {"With", u"", "AAAA", 'S', false, false},
    {"GetCurrUserName", u"获取当前用户名", "", 'S', false, false},
};

// A and every letter not listed become ttIgnore, which accepts anything. Result digits don't come
// here, because the registration handles them first.
TZnTokenType TypeOfLetter(char letter)
{
    switch (letter) {
    case 'S': return ttString;
    case 'I': return ttInteger;
    case 'F': return ttFloat;
    case 'D': return ttDate;
    case 'B': return ttBoolean;
    case 'T': return ttField;
    default: return ttIgnore;
    }
}

} // namespace

// Fills list from the signature rows. An entry already there under the same name is overwritten
// with the row's signature, caption and marks, so functions of a single compilation belong in a
// list of their own.
void RegisterScriptFunctions(TZnFunctionList &list)
{
    for (const Signature &s : Signatures) {
        const int argCount = static_cast<int>(qstrlen(s.args));
        // A digit as result means the type comes from an argument; such a function is added
        // without a result type and keeps the default String beside its ResultArg.
        const bool followsArgument = s.result >= '1' && s.result <= '9';
        TZnFunctionItem *item = followsArgument
            ? list.AddFunction(QLatin1String(s.name), argCount)
            : list.AddFunctionEx(QLatin1String(s.name), argCount, TypeOfLetter(s.result));
        item->Caption = QString::fromUtf16(s.caption);
        // AddFunction has already sized ParamTypes to argCount, which is what makes writing by
        // index valid here.
        for (int i = 0; i < argCount; ++i)
            item->ParamTypes[i] = TypeOfLetter(s.args[i]);
        // Rows count arguments from 1, ResultArg from 0: the '2' of SelectEx gives 1, its second
        // argument.
        item->ResultArg = followsArgument ? s.result - '1' : -1;
        item->AllowedWithPIDKey = !s.setBound;
        item->OracleLacks = s.oracleLacks;
    }
}

const TZnFunctionList &ZnScriptFunctions()
{
    // Built on the first call and shared read-only from then on; C++ makes this initialisation
    // happen once even when threads race for it. The list owns its items through unique_ptr, so it
    // can be moved out of the lambda but not copied.
    static const TZnFunctionList table = [] {
        TZnFunctionList list;
        RegisterScriptFunctions(list);
        return list;
    }();
    return table;
}

// Replaces whatever values held with the four built-in report values, so a caller that wants
// fields of its own beside them must add them after this call.
void GetReportVarBuiltIns(TKoFields &values)
{
    static const struct
    {
        const char *id;
        const char16_t *name;
        const char *type;
    } builtIns[] = {{"NumStartDate", u"数字起始时间", "D"},
                    {"NumEndDate", u"数字截止时间", "D"},
                    {"RpCurrDW", u"报表当前单位", "S"},
                    {"RpCurrPClassIDs", u"报表当前人员库", "S"}};
    values.Clear();
    for (const auto &b : builtIns) {
        TKoField *field = values.Add();
        field->FieldID = QLatin1String(b.id);
        field->FieldName = QString::fromUtf16(b.name);
        field->FieldType = QLatin1String(b.type);
    }
}

// Each value becomes a function without arguments: NumStartDate is called as VarNumStartDate or
// 参数数字起始时间 and returns a Date. A FieldID that doesn't make an ASCII identifier raises the error of
// AddFunction.
void AddVarFunctions(TZnFunctionList &list, const TKoFields &values)
{
    for (int i = 0; i < values.Count(); ++i) {
        const TKoField &value = *values.GetField(i);
        // Numeric values are Float whether or not they have decimals; whatever is neither date nor
        // number is a String.
        const TZnTokenType type = value.IsDateType() ? ttDate : value.IsNumberType() ? ttFloat : ttString;
        TZnFunctionItem *item = list.AddFunctionEx(QStringLiteral("Var") + value.FieldID, 0, type);
        item->Caption = QStringLiteral("参数") + value.FieldName;
    }
}

// The blanks at both ends keep the call apart from keywords written next to it. Left with the
// arguments x and 2 gives " Left(x,2) ".
QString ZnStdForm(const QString &sqlName, const QStringList &args)
{
    return u' ' + sqlName + u'(' + args.join(u',') + QStringLiteral(") ");
}

// Turns an SQL literal into its plain text: 'O''Neil' becomes O'Neil. Text that doesn't begin with
// a quote, even one preceded by a blank, comes back unchanged, so numbers and expressions pass
// through.
QString ZnUnquote(const QString &text)
{
    if (!text.startsWith(u'\''))
        return text;
    QString inner = text.mid(1);
    if (inner.endsWith(u'\''))
        inner.chop(1);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The reverse of ZnUnquote: adds the outer quotes and doubles the inner ones. It works on a copy
// because replace changes the string in place.
QString ZnQuoteLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

namespace {

bool IsQuotedLiteral(const QString &text)
{
    const QString t = text.trimmed();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    return t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'');
}

} // namespace

// Reads a date unit while the SQL is being written, so the argument must be a literal; a field or
// variable raises an error. arg counts from 0, while the message counts from 1.
QString ZnDateUnit(const TZnCall &call, int arg)
{
    const QString &text = call[arg];
    if (!IsQuotedLiteral(text))
        ZnRaiseError(call.Line, ZnMsg::ArgNotLiteral.arg(call.Name).arg(arg + 1), text.trimmed());
    QString unit = text.trimmed();
    // '年' has three characters and yields 年. A literal with nothing between its quotes keeps them,
    // and so matches no unit.
    if (unit.size() > 2)
        unit = unit.mid(1, unit.size() - 2);
    return unit.trimmed();
}

// For arguments whose value is needed while the SQL is being written. Only a plain integer passes;
// an expression such as 1+1 raises the error, since nothing evaluates it here.
int ZnIntegerArg(const TZnCall &call, int arg)
{
    bool ok = false;
    const int value = call[arg].trimmed().toInt(&ok);
    if (!ok)
        ZnRaiseError(call.Line, ZnMsg::ArgNotLiteral.arg(call.Name).arg(arg + 1), call[arg].trimmed());
    return value;
}

QString ZnDateAddText(const TZnDateWords &words, const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    // 星期 names a day of the week, not a length of time, so it is treated like an unknown unit and
    // the date comes back unchanged. 月 with 3 gives DateAdd(Month,3,date) in SQL Server.
    const QString word = unit == QStringLiteral("星期") ? QString() : words.Unit(unit);
    if (word.isEmpty())
        return u' ' + c[2] + u' ';
    return QStringLiteral(" DateAdd(") + word + u',' + c[1] + u',' + c[2] + QStringLiteral(") ");
}

QString ZnDateDiffText(const TZnDateWords &words, const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString &d1 = c[1];
    const QString &d2 = c[2];
    // Full years by year and month, ignoring the day. From August 2000 to May 2024 the sum is
    // 24*100 - 8 + 5 = 2397, divided by 100 is 23.97, and Whole leaves 23. This unit and the next
    // are tested before the lookup because they are formulas, not unit words.
    if (unit == QStringLiteral("到月年"))
        return words.NullZero(words.Whole(QStringLiteral("((-Year(") + d1 + QStringLiteral(")+Year(") + d2
                                          + QStringLiteral("))*100.0+-Month(") + d1 + QStringLiteral(")+Month(") + d2
                                          + QStringLiteral("))/100.0")));
    // The same idea with the day included. From 2000-08-20 to 2024-08-19 the sum is 240000 - 1,
    // which gives 23.9999 and so 23; one day later it reaches 24.
    if (unit == QStringLiteral("到日年"))
        return words.NullZero(words.Whole(QStringLiteral("((-Year(") + d1 + QStringLiteral(")+Year(") + d2
                                          + QStringLiteral("))*10000.0+(-Month(") + d1 + QStringLiteral(")+Month(") + d2
                                          + QStringLiteral("))*100.0+-day(") + d1 + QStringLiteral(")+day(") + d2
                                          + QStringLiteral("))/10000.0")));
    const QString word = unit == QStringLiteral("星期") ? QString() : words.Unit(unit);
    // A unit without a word yields the number 0, so the surrounding expression stays numeric.
    if (word.isEmpty())
        return QStringLiteral(" 0 ");
    return words.NullZero(QStringLiteral("DateDiff(") + word + u',' + d1 + u',' + d2 + u')');
}

QString ZnDatePartText(const TZnDateWords &words, const TZnCall &c)
{
    const QString unit = ZnDateUnit(c, 0);
    const QString word = words.Unit(unit);
    if (word.isEmpty())
        return QStringLiteral(" 0 ");
    const QString x = QStringLiteral("DatePart(") + word + u',' + c[1] + u')';
    // Renumbers the week to start on Monday. Where the server counts Sunday as 1, Sunday gives 1 -
    // 1 = 0 and becomes 7, while Monday gives 2 - 1 = 1. A null date matches no When and stays
    // null until NullZero makes it 0.
    if (unit == QStringLiteral("星期"))
        return words.NullZero(QStringLiteral("Case ") + x + QStringLiteral("-1 When 0 Then 7 Else ") + x
                              + QStringLiteral("-1 End"));
    return words.NullZero(x);
}

// Age in completed years, by the year, month and day packing of 到日年 with today as the end date.
// The argument's text is repeated three times, so a long expression makes the SQL grow
// accordingly.
QString ZnAgeText(const TZnDateWords &words, const TZnCall &c)
{
    return words.NullZero(words.Whole(
        QStringLiteral("((Year(GetDate())-Year(") + c[0] + QStringLiteral("))*10000.0+(Month(GetDate())-Month(") + c[0]
        + QStringLiteral("))*100.0+Day(GetDate())-Day(") + c[0] + QStringLiteral("))/10000.0")));
}

// Leaves the day out, so a year is complete from the first of the birth month: someone born on
// 1990-06-30 is 34 from 2024-06-01.
QString ZnAgeMonthText(const TZnDateWords &words, const TZnCall &c)
{
    return words.NullZero(words.Whole(QStringLiteral("((Year(GetDate())-Year(") + c[0]
                                      + QStringLiteral("))*100.0+Month(GetDate())-Month(") + c[0]
                                      + QStringLiteral("))/100.0")));
}

QString ZnAgeWorkText(const TZnDateWords &words, const TZnCall &c)
{
    // Counts calendar years, including both the first and the current one: a start on 2020-12-31
    // gives 2 on 2021-01-01. The +1 lies inside NullZero, so a null date gives 0 and not 1.
    return words.NullZero(QStringLiteral("Year(GetDate())-Year(") + c[0] + QStringLiteral(")+1"));
}

std::optional<QString> ZnCodeLookupText(const QString &schema, const TZnCall &call)
{
    // The function's SQL name, and whether its one argument is an item id
    // written as a literal rather than the arguments passed on.
    static const QHash<QString, std::pair<QString, bool>> lookups = {
        {QStringLiteral("codetoname"), {QStringLiteral("Ko_CodeItemIDToName"), false}},
        {QStringLiteral("nametocode"), {QStringLiteral("Ko_CodeItemNameToID"), false}},
        {QStringLiteral("getcodeid"), {QStringLiteral("Ko_GetCodeID"), true}},
        {QStringLiteral("getitemtype"), {QStringLiteral("Ko_GetItemType"), true}},
        {QStringLiteral("getitemlen"), {QStringLiteral("Ko_GetItemLen"), true}},
        {QStringLiteral("getitemdecimal"), {QStringLiteral("Ko_GetItemDecimal"), true}}};
    // The keys are lower case, so the spelling of the call doesn't matter. A name outside these
    // six returns nullopt, and the caller goes on to its own table.
    const auto found = lookups.constFind(call.Name.toLower());
    if (found == lookups.constEnd())
        return std::nullopt;
    const auto &[sqlName, itemLiteral] = *found;
    // These functions ask about the item, not its value, so the id goes in as text: GetItemLen on
    // A0405 gives Dbo.Ko_GetItemLen('A0405') with the SQL Server schema.
    if (itemLiteral)
        return u' ' + schema + sqlName + QStringLiteral("('") + call[0] + QStringLiteral("') ");
    return ZnStdForm(schema + sqlName, call.Args);
}

QString ZnRoundSQText(const TZnCall &c, const QString &whole)
{
    const QString &a = c[0];
    const QString &t = whole;
    return QStringLiteral("Case When ") + a + u'-' + t + QStringLiteral("<0.3 Then ") + t + QStringLiteral(" When ") + a
        + u'-' + t + QStringLiteral(" >=0.7 then ") + t + QStringLiteral("+1 ") + QStringLiteral(" Else ") + t
        + QStringLiteral("+0.5 End ");
}

// Any remainder of 0.01 or more lifts the amount to the next whole number: 12.5 gives 13, while
// 12.004 stays 12. whole must be cut off, not rounded, or the remainder would be wrong.
QString ZnRoundYuanText(const TZnCall &c, const QString &whole)
{
    const QString &t = whole;
    return QStringLiteral("Case When ") + c[0] + u'-' + t + QStringLiteral(">=0.01 Then ") + t + QStringLiteral("+1 ")
        + QStringLiteral(" Else ") + t + QStringLiteral(" End ");
}

namespace {

using Template = QString (*)(const TZnCall &c);

// The SQL Server words of the date units of DateAdd, DateDiff and DatePart.
QString SqlServerUnit(const QString &unit)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("年"), QStringLiteral("Year")},     {QStringLiteral("月"), QStringLiteral("Month")},
        {QStringLiteral("日"), QStringLiteral("Day")},      {QStringLiteral("季"), QStringLiteral("quarter")},
        {QStringLiteral("周"), QStringLiteral("Week")},     {QStringLiteral("天"), QStringLiteral("dayofyear")},
        {QStringLiteral("星期"), QStringLiteral("Weekday")}};
    // An unknown unit gives an empty string, which the date functions test for before they write a
    // call.
    return words.value(unit);
}

QString IsNullZero(const QString &x)
{
    return QStringLiteral(" IsNull(") + x + QStringLiteral(",0) ");
}

QString SqlServerWhole(const QString &x)
{
    // For decimal and float values the conversion to Int cuts the fraction off, so 23.97 becomes
    // 23. The age formulas and both remainder roundings depend on that.
    return QStringLiteral("Convert(Int,") + x + QStringLiteral(",102)");
}

// The order is unit word, null to zero, whole number. The three functions share one signature, so
// swapping them would still compile and yield wrong SQL.
const TZnDateWords SqlServerWords{SqlServerUnit, IsNullZero, SqlServerWhole};

// Joins the arguments while the SQL is being written, so the statement receives one finished
// literal: 'A' and 'B' give 'AB'. An argument that isn't a literal contributes its SQL text, not
// its value.
QString RuntimeConcat(const TZnCall &c)
{
    QString joined;
    for (const QString &arg : c.Args)
        joined += ZnUnquote(arg);
    return ZnQuoteLiteral(joined);
}

QString IifText(const TZnCall &c)
{
    // A condition that is null in SQL counts as not met and takes the Else value.
    return QStringLiteral(" Case When ") + c[0] + QStringLiteral(" Then ") + c[1] + QStringLiteral(" Else ") + c[2]
        + QStringLiteral(" End ");
}

QString GetMaxText(const TZnCall &c)
{
    // A comparison with null isn't true, so if either argument is null the result is the second
    // one, null or not.
    return QStringLiteral(" Case When ") + c[0] + u'>' + c[1] + QStringLiteral(" Then ") + c[0]
        + QStringLiteral(" Else ") + c[1] + QStringLiteral(" End ");
}

QString GetMinText(const TZnCall &c)
{
    // Keeps the > of GetMaxText and swaps the results, so with a null on either side the first
    // argument is returned.
    return QStringLiteral(" Case When ") + c[0] + u'>' + c[1] + QStringLiteral(" Then ") + c[1]
        + QStringLiteral(" Else ") + c[0] + QStringLiteral(" End ");
}

// A macro because QStringLiteral needs the name as a literal. The lambda captures nothing, which
// is what lets it convert to the plain function pointer Template.
#define STD(sqlName) [](const TZnCall &c) { return ZnStdForm(QStringLiteral(sqlName), c.Args); }

const QHash<QString, Template> &SqlServerTemplates()
{
    // Keys must be lower case, since FromTable lowers the name before searching. Functions that
    // need more than their argument texts, such as Get, Sum or With, have no entry and so produce
    // nullopt.
    static const QHash<QString, Template> templates = {
        // Strings
        {"trim",
         [](const TZnCall &c) {
             // ZnStdForm closes only the inner call; trimming its blanks and adding one more
             // bracket gives LTrim(RTrim(x)).
             return u' ' + ZnStdForm(QStringLiteral("LTrim(RTrim"), c.Args).trimmed() + QStringLiteral(") ");
         }},
        {"ltrim", STD("LTrim")},
        {"rtrim", STD("RTrim")},
        {"substr", STD("SubString")},
        {"leftstr", STD("Left")},
        {"rightstr", STD("Right")},
        {"char", STD("Char")},
        {"findstr", STD("CHARINDEX")},
        {"findstrex", STD("CHARINDEX")},
        {"lenstr", STD("Len")},
        {"datalength", STD("DataLength")},
        {"lowerstr", STD("Lower")},
        {"upperstr", STD("Upper")},
        {"replacestr", STD("Replace")},
        {"repeatstr", STD("Replicate")},
        {"reversestr", STD("Reverse")},
        {"deletestr",
         [](const TZnCall &c) {
             return QStringLiteral(" Stuff(") + c[0] + u',' + c[1] + u',' + c[2] + QStringLiteral(",'') ");
         }},
        {"insertstr",
         [](const TZnCall &c) {
             // A length of 0 removes nothing, so Stuff only inserts: 'abc' at position 2 with 'X'
             // gives 'aXbc'.
             return QStringLiteral(" Stuff(") + c[0] + u',' + c[1] + QStringLiteral(",0,") + c[2] + u')';
         }},
        {"stuffstr", STD("Stuff")},
        {"beginstr",
         [](const TZnCall &c) {
             // Brings the text to a fixed length from the left: '7' with 3 and '0' becomes
             // Right('000'+'7',3), which is '007'. A longer text loses its beginning and keeps the
             // last characters.
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("Right(REPLICATE(") + c[2] + u',' + c[1] + QStringLiteral(")+") + c[0] + u',' + c[1]
                 + QStringLiteral(") ") + QStringLiteral("ELSE Right(") + c[0] + QStringLiteral(", ") + c[1]
                 + QStringLiteral(") END) ");
         }},
        {"endstr",
         [](const TZnCall &c) {
             // The mirror image of BeginStr: 'ab' with 4 and '.' gives 'ab..', and a longer text
             // keeps its first characters.
             return QStringLiteral(" (CASE WHEN Len(") + c[0] + QStringLiteral(")<") + c[1] + QStringLiteral(" then ")
                 + QStringLiteral("Left(") + c[0] + QStringLiteral("+REPLICATE(") + c[2] + u',' + c[1] + u')' + u','
                 + c[1] + QStringLiteral(") ") + QStringLiteral("ELSE Left(") + c[0] + QStringLiteral(", ") + c[1]
                 + QStringLiteral(") END) ");
         }},
        // Conversions and choice
        {"str",
         [](const TZnCall &c) { return QStringLiteral(" Convert(varchar(50),") + c[0] + QStringLiteral(",102) "); }},
        {"strex", STD("Str")},
        {"iif", IifText},
        {"iifdate", IifText},
        {"iifstr", IifText},
        {"strtofloat",
         [](const TZnCall &c) { return QStringLiteral(" Convert(Float, ") + c[0] + QStringLiteral(",102) "); }},
        {"strtodate",
         [](const TZnCall &c) { return QStringLiteral(" Convert(DateTime, ") + c[0] + QStringLiteral(",102) "); }},
        {"strtoint",
         [](const TZnCall &c) { return QStringLiteral(" Convert(Integer, ") + c[0] + QStringLiteral(", 102) "); }},
        {"datetostr",
         [](const TZnCall &c) { return QStringLiteral(" Convert(varchar(50), ") + c[0] + QStringLiteral(", 102) "); }},
        {"inttostr",
         [](const TZnCall &c) {
             // The inner conversion drops decimals first, so a computed value with a fraction
             // still prints as an integer.
             return QStringLiteral(" Convert(varchar(50), Convert(Int,") + c[0] + QStringLiteral(",102), 102) ");
         }},
        {"floattostr",
         [](const TZnCall &c) { return QStringLiteral(" Convert(varchar(50), ") + c[0] + QStringLiteral(", 102) "); }},
        // Rounding and comparison
        {"int", STD("FLOOR")},
        {"round",
         [](const TZnCall &c) { return QStringLiteral(" Round((") + c[0] + QStringLiteral(")+0.00000000000005,0) "); }},
        {"roundex",
         [](const TZnCall &c) {
             // The tiny addend lifts values that a float stores just under the half. 2.675 is held
             // as 2.67499..., and without the addend two decimals could give 2.67 instead of 2.68.
             return QStringLiteral(" Round((") + c[0] + QStringLiteral(")+0.00000000000005,") + c[1]
                 + QStringLiteral(") ");
         }},
        {"roundsq", [](const TZnCall &c) { return ZnRoundSQText(c, u' ' + SqlServerWhole(c[0])); }},
        {"roundyuan", [](const TZnCall &c) { return ZnRoundYuanText(c, u' ' + SqlServerWhole(c[0])); }},
        {"roundjiao",
         [](const TZnCall &c) {
             // Rounds up to one decimal after cutting to two: 12.34 becomes 1234, then 123.4, up
             // to 124, and finally 12.4. Anything beyond the second decimal is cut first, so
             // 12.304 stays 12.3.
             return QStringLiteral(" CEILING(Convert(Int, (") + c[0] + QStringLiteral(")*100,102)/10.0)/10.0 ");
         }},
        {"getmax", GetMaxText},
        {"getmaxdate", GetMaxText},
        {"getmin", GetMinText},
        {"getmindate", GetMinText},
        // Mathematics
        {"random", STD("Rand")},
        {"abs", STD("ABS")},
        {"acos", STD("ACOS")},
        {"asin", STD("ASIN")},
        {"atan", STD("ATAN")},
        {"atn2", STD("ATN2")},
        {"cos", STD("COS")},
        {"cot", STD("COT")},
        {"degrees", STD("DEGREES")},
        {"exp", STD("EXP")},
        {"log", STD("LOG")},
        {"log10", STD("LOG10")},
        {"pi", STD("PI")},
        {"power", STD("POWER")},
        {"radians", STD("RADIANS")},
        {"sign", STD("SIGN")},
        {"sin", STD("SIN")},
        {"square", STD("SQUARE")},
        {"sqrt", STD("SQRT")},
        {"tan", STD("TAN")},
        // Tests and dates
        {"isnumeric", STD("IsNumeric")},
        {"isdate", STD("IsDate")},
        {"getdate", [](const TZnCall &) { return QStringLiteral(" GetDate() "); }},
        {"day", [](const TZnCall &c) { return IsNullZero(QStringLiteral("Day(") + c[0] + u')'); }},
        {"month", [](const TZnCall &c) { return IsNullZero(QStringLiteral("Month(") + c[0] + u')'); }},
        {"year", [](const TZnCall &c) { return IsNullZero(QStringLiteral("Year(") + c[0] + u')'); }},
        {"dateadd", [](const TZnCall &c) { return ZnDateAddText(SqlServerWords, c); }},
        {"datediff", [](const TZnCall &c) { return ZnDateDiffText(SqlServerWords, c); }},
        {"datepart", [](const TZnCall &c) { return ZnDatePartText(SqlServerWords, c); }},
        {"age", [](const TZnCall &c) { return ZnAgeText(SqlServerWords, c); }},
        {"agemonth", [](const TZnCall &c) { return ZnAgeMonthText(SqlServerWords, c); }},
        {"agework", [](const TZnCall &c) { return ZnAgeWorkText(SqlServerWords, c); }},
        {"operationdate",
         [](const TZnCall &) { return u'\'' + ZnOperationDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }},
        // System values and compile-time texts
        {"sysfield", [](const TZnCall &c) { return u' ' + ZnUnquote(c[0]) + u' '; }},
        {"personclass", [](const TZnCall &) { return QStringLiteral(" A01.PClassID "); }},
        {"getjbtdefault", STD("dbo.Ko_PmDGetJBTDefault")},
        {"runtimeconcat", RuntimeConcat},
        {"runtimeconcat3", RuntimeConcat},
        {"runtimeconcat4", RuntimeConcat},
        {"runtimefromquotetext", [](const TZnCall &c) { return ZnUnquote(c[0]); }},
        {"runtimetoquotetext", [](const TZnCall &c) { return ZnQuoteLiteral(c[0]); }},
        {"runtimesubstr",
         [](const TZnCall &c) {
             // Position and length must be integer literals, because the cut is made here and not
             // by the server.
             const int start = ZnIntegerArg(c, 1);
             const int length = ZnIntegerArg(c, 2);
             // Script positions start at 1 and those of mid at 0: 'abcdef' with 2 and 3 gives
             // 'bcd'. A start below 1 counts as 1. A negative length is raised to 0, because mid
             // would read -1 as everything to the end.
             return ZnQuoteLiteral(ZnUnquote(c[0]).mid(qMax(start - 1, 0), qMax(length, 0)));
         }},
    };
    return templates;
}

#undef STD

std::optional<QString> FromTable(const QHash<QString, Template> &table, const TZnCall &call)
{
    // A missing name is no error at this level; the empty optional leaves the decision to the
    // caller.
    const auto found = table.constFind(call.Name.toLower());
    if (found == table.constEnd())
        return std::nullopt;
    return (*found)(call);
}

} // namespace

std::optional<QString> ZnSqlServerFunctionText(const TZnCall &call)
{
    // The six code lookups have no template, so they must be asked for here; with the schema Dbo.
    // they call the server's own functions.
    if (auto text = ZnCodeLookupText(QStringLiteral("Dbo."), call))
        return text;
    return FromTable(SqlServerTemplates(), call);
}

std::optional<QString> ZnFunctionText(TZnDialect dialect, const TZnCall &call)
{
    switch (dialect) {
    case TZnDialect::SqlServer: return ZnSqlServerFunctionText(call);
    case TZnDialect::Oracle: return ZnOracleFunctionText(call);
    // Dialects other than SQL Server and Oracle share one generator, which gets the dialect passed
    // on.
    default: return ZnEngineFunctionText(dialect, call);
    }
}
