/*
 * Checks the SQL text that a call of a script function turns into, for SQL Server and for Oracle.
 * Text passes a function name and its argument texts to ZnFunctionText, and the tables hold the
 * whole answer expected, so a changed blank or bracket in a template fails its case. Further tests
 * cover arguments that must be literals, the operation date read from the configuration, and
 * functions that have no template. No SQL is run here.
 */
#include "KoIniUtils.h"
#include "PublicVar_Lib.h"
#include "ScriptTestSupport.h"
#include "ZnFuncDefine_Lib.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The arguments are SQL texts that go into the template as they stand: a string literal brings its
// own quotes, as in 'AX', while a bare t or x stands for some expression.
struct TemplateCase
{
    const char *name;
    QStringList args;
    const char *text;
};

QString Text(TZnDialect dialect, const char *name, const QStringList &args)
{
    return ZnFunctionText(dialect, {QString::fromLatin1(name), args, 3}).value_or(QStringLiteral("<none>"));
}

// Every template that is not the standard form, and a few that are.
TEST(ZnFunctionTexts, SqlServerTemplates)
{
    // BeginStr pads on the left: for '12', length 5 and '0' it takes the right five of '0000012',
    // '00012'; a longer text keeps its last five characters. EndStr does the same on the right.
    // RoundSQ goes in halves: 2.2 becomes 2, 2.5 stays and 2.7 becomes 3. RoundYuan raises 2.01 to
    // 3. RoundJiao takes 2.31 to 231, then 23.1, then up to 24, which is 2.4.
    const TemplateCase cases[] = {
        {"Trim", {"t"}, " LTrim(RTrim(t)) "},
        {"LTrim", {"t"}, " LTrim(t) "},
        {"SubStr", {"t", "1", "2"}, " SubString(t,1,2) "},
        {"DeleteStr", {"a", "2", "3"}, " Stuff(a,2,3,'') "},
        {"InsertStr", {"a", "2", "c"}, " Stuff(a,2,0,c)"},
        {"StuffStr", {"a", "2", "3", "d"}, " Stuff(a,2,3,d) "},
        {"BeginStr", {"a", "5", "c"}, " (CASE WHEN Len(a)<5 then Right(REPLICATE(c,5)+a,5) ELSE Right(a, 5) END) "},
        {"EndStr", {"a", "5", "c"}, " (CASE WHEN Len(a)<5 then Left(a+REPLICATE(c,5),5) ELSE Left(a, 5) END) "},
        {"Str", {"x"}, " Convert(varchar(50),x,102) "},
        {"StrEx", {"x", "6", "2"}, " Str(x,6,2) "},
        {"IIF", {"c", "1", "2"}, " Case When c Then 1 Else 2 End "},
        {"IIFStr", {"c", "'a'", "'b'"}, " Case When c Then 'a' Else 'b' End "},
        {"StrToFloat", {"s"}, " Convert(Float, s,102) "},
        {"StrToDate", {"s"}, " Convert(DateTime, s,102) "},
        {"StrToInt", {"s"}, " Convert(Integer, s, 102) "},
        {"DateToStr", {"d"}, " Convert(varchar(50), d, 102) "},
        {"IntToStr", {"i"}, " Convert(varchar(50), Convert(Int,i,102), 102) "},
        {"FloatToStr", {"x"}, " Convert(varchar(50), x, 102) "},
        {"CodeToName", {"'AX'", "A01.Sex"}, " Dbo.Ko_CodeItemIDToName('AX',A01.Sex) "},
        {"GetCodeID", {"[A01.Sex]"}, " Dbo.Ko_GetCodeID('[A01.Sex]') "},
        {"GetItemType", {"[A01.Sex]"}, " Dbo.Ko_GetItemType('[A01.Sex]') "},
        {"GetItemLen", {"[A01.Sex]"}, " Dbo.Ko_GetItemLen('[A01.Sex]') "},
        {"GetItemDecimal", {"[A01.Sex]"}, " Dbo.Ko_GetItemDecimal('[A01.Sex]') "},
        {"Int", {"x"}, " FLOOR(x) "},
        {"Round", {"x"}, " Round((x)+0.00000000000005,0) "},
        {"RoundEx", {"x", "2"}, " Round((x)+0.00000000000005,2) "},
        {"RoundSQ",
         {"x"},
         "Case When x- Convert(Int,x,102)<0.3 Then  Convert(Int,x,102) When x- Convert(Int,x,102) >=0.7 then  "
         "Convert(Int,x,102)+1  Else  Convert(Int,x,102)+0.5 End "},
        {"RoundYuan",
         {"x"},
         "Case When x- Convert(Int,x,102)>=0.01 Then  Convert(Int,x,102)+1  Else  Convert(Int,x,102) End "},
        {"RoundJiao", {"x"}, " CEILING(Convert(Int, (x)*100,102)/10.0)/10.0 "},
        {"GetMax", {"a", "b"}, " Case When a>b Then a Else b End "},
        {"GetMinDate", {"a", "b"}, " Case When a>b Then b Else a End "},
        {"Random", {}, " Rand() "},
        {"PI", {}, " PI() "},
        {"LOG", {"x"}, " LOG(x) "},
        {"ATN2", {"y", "x"}, " ATN2(y,x) "},
        {"IsNumeric", {"s"}, " IsNumeric(s) "},
        {"GetDate", {}, " GetDate() "},
        {"Day", {"d"}, " IsNull(Day(d),0) "},
        {"Month", {"d"}, " IsNull(Month(d),0) "},
        {"Year", {"d"}, " IsNull(Year(d),0) "},
        {"Age",
         {"d"},
         " IsNull(Convert(Int,((Year(GetDate())-Year(d))*10000.0+(Month(GetDate())-Month(d))*100.0+Day(GetDate())-Day("
         "d))"
         "/10000.0,102),0) "},
        {"AgeMonth",
         {"d"},
         " IsNull(Convert(Int,((Year(GetDate())-Year(d))*100.0+Month(GetDate())-Month(d))/100.0,102),0) "},
        {"AgeWork", {"d"}, " IsNull(Year(GetDate())-Year(d)+1,0) "},
        {"SysField", {"'A01.X + ''y'''"}, " A01.X + 'y' "},
        {"PersonClass", {}, " A01.PClassID "},
        {"GetJBTDefault", {"'a'", "'b'"}, " dbo.Ko_PmDGetJBTDefault('a','b') "},
        {"RuntimeConcat", {"'a'", "'b''c'"}, "'ab''c'"},
        {"RuntimeConcat3", {"'a'", "'b'", "'c'"}, "'abc'"},
        {"RuntimeConcat4", {"'a'", "'b'", "'c'", "'d'"}, "'abcd'"},
        {"RuntimeFromQuoteText", {"'A01'"}, "A01"},
        {"RuntimeToQuoteText", {"'A01'"}, "'''A01'''"},
        {"RuntimeSubStr", {"'abcdef'", "2", "3"}, "'bcd'"},
    };
    // The Runtime functions are worked out while the text is generated: 'a' and 'b''c' become the
    // one literal 'ab''c', with the inner quote doubled again, and RuntimeSubStr counts from 1, so
    // 2 and 3 give 'bcd'. GetCodeID and the GetItem functions put quotes around the item
    // reference, as they are about the item and not its value.
    for (const TemplateCase &c : cases)
        EXPECT_EQ(Text(TZnDialect::SqlServer, c.name, c.args), QString::fromUtf8(c.text)) << c.name;
}

// The unit is read while the text is generated and blanks around it are ignored, so ' 周 ' is a
// week. An unknown unit raises no error: DateAdd returns the date unchanged, and DateDiff and
// DatePart return 0.
TEST(ZnFunctionTexts, SqlServerDateUnits)
{
    // 到日年 counts completed years by weighing the parts: from 1990-06-15 to 2024-03-10 it is
    // 34*10000 - 3*100 - 5 = 339695, divided by 10000 and cut to 33. 到月年 does so without the day.
    // For 星期 one is taken off the weekday number and 0 becomes 7, so where Sunday is day 1, Monday
    // gives 1 and Sunday 7.
    const TemplateCase cases[] = {
        {"DateAdd", {"'年'", "n", "d"}, " DateAdd(Year,n,d) "},
        {"DateAdd", {"'月'", "n", "d"}, " DateAdd(Month,n,d) "},
        {"DateAdd", {"'日'", "n", "d"}, " DateAdd(Day,n,d) "},
        {"DateAdd", {"'季'", "n", "d"}, " DateAdd(quarter,n,d) "},
        {"DateAdd", {"' 周 '", "n", "d"}, " DateAdd(Week,n,d) "},
        {"DateAdd", {"'天'", "n", "d"}, " DateAdd(dayofyear,n,d) "},
        {"DateAdd", {"'星期'", "n", "d"}, " d "},
        {"DateAdd", {"'x'", "n", "d"}, " d "},
        {"DateDiff", {"'年'", "a", "b"}, " IsNull(DateDiff(Year,a,b),0) "},
        {"DateDiff",
         {"'到月年'", "a", "b"},
         " IsNull(Convert(Int,((-Year(a)+Year(b))*100.0+-Month(a)+Month(b))/100.0,102),0) "},
        {"DateDiff",
         {"'到日年'", "a", "b"},
         " IsNull(Convert(Int,((-Year(a)+Year(b))*10000.0+(-Month(a)+Month(b))*100.0+-day(a)+day(b))/10000.0,102),0) "},
        {"DateDiff", {"'月'", "a", "b"}, " IsNull(DateDiff(Month,a,b),0) "},
        {"DateDiff", {"'日'", "a", "b"}, " IsNull(DateDiff(Day,a,b),0) "},
        {"DateDiff", {"'季'", "a", "b"}, " IsNull(DateDiff(quarter,a,b),0) "},
        {"DateDiff", {"'周'", "a", "b"}, " IsNull(DateDiff(Week,a,b),0) "},
        {"DateDiff", {"'天'", "a", "b"}, " IsNull(DateDiff(dayofyear,a,b),0) "},
        {"DateDiff", {"'x'", "a", "b"}, " 0 "},
        {"DatePart", {"'年'", "d"}, " IsNull(DatePart(Year,d),0) "},
        {"DatePart", {"'月'", "d"}, " IsNull(DatePart(Month,d),0) "},
        {"DatePart", {"'日'", "d"}, " IsNull(DatePart(Day,d),0) "},
        {"DatePart", {"'季'", "d"}, " IsNull(DatePart(quarter,d),0) "},
        {"DatePart", {"'周'", "d"}, " IsNull(DatePart(Week,d),0) "},
        {"DatePart",
         {"'星期'", "d"},
         " IsNull(Case DatePart(Weekday,d)-1 When 0 Then 7 Else DatePart(Weekday,d)-1 End,0) "},
        {"DatePart", {"'天'", "d"}, " IsNull(DatePart(dayofyear,d),0) "},
        {"DatePart", {"'x'", "d"}, " 0 "},
    };
    // The unit is added to the message because one function name stands in many rows. A new row
    // needs at least one argument for args[0].
    for (const TemplateCase &c : cases)
        EXPECT_EQ(Text(TZnDialect::SqlServer, c.name, c.args), QString::fromUtf8(c.text))
            << c.name << c.args[0].toStdString();
}

// What the compiler reads while generating must be a literal: a unit in a
// variable or a position that is computed stops with the call's line.
TEST(ZnFunctionTexts, ArgumentsReadWhileGeneratingMustBeLiterals)
{
    const struct
    {
        TZnDialect dialect;
        const char *name;
        QStringList args;
        // Counted from 1, as the message states it.
        int argument;
        // The argument as the message repeats it, without the blanks around it: " Trim(PRE_u) " is
        // shown as Trim(PRE_u).
        const char *token;
    } cases[] = {
        {TZnDialect::SqlServer, "DateAdd", {"PRE_u", "1", "d"}, 1, "PRE_u"},
        {TZnDialect::SqlServer, "DateDiff", {"PRE_u", "a", "b"}, 1, "PRE_u"},
        {TZnDialect::SqlServer, "DatePart", {" Trim(PRE_u) ", "d"}, 1, "Trim(PRE_u)"},
        {TZnDialect::SqlServer, "RuntimeSubStr", {"'abc'", "PRE_i", "1"}, 2, "PRE_i"},
        {TZnDialect::Oracle, "InsertStr", {"a", "PRE_i", "'x'"}, 2, "PRE_i"},
        {TZnDialect::Oracle, "StrEx", {"x", "6", "1.5"}, 3, "1.5"},
    };
    for (const auto &c : cases) {
        try {
            // This call has to throw. If it returns, the next line records the failure and the
            // loop goes on to the other cases.
            Text(c.dialect, c.name, c.args);
            ADD_FAILURE() << c.name;
        } catch (const TZnException &e) {
            EXPECT_EQ(e.Message(),
                      AtLine(ZnMsg::ArgNotLiteral.arg(QString::fromLatin1(c.name)).arg(c.argument), 3,
                             QString::fromLatin1(c.token)))
                << c.name;
        }
    }
}

// Positions are worked out while generating where the template needs them. DeleteStr from 2 for 3
// characters goes on at 2 + 3 = 5 and so takes Length(a) - 4, and with a count of 0 it goes on at
// 2 and loses nothing. InsertStr at 3 keeps two characters in front and goes on at 3.
TEST(ZnFunctionTexts, OracleTemplates)
{
    // StrEx writes its width and decimals as a mask of nines: 5 and 2 give three before the point
    // and two after, 6 and 2 give four and two, and 5 and 0 give five and a bare point. RightStr
    // uses a negative start, which Oracle counts from the end of the text.
    const TemplateCase cases[] = {
        {"Trim", {"t"}, " Trim(t)"},
        {"SubStr", {"t", "1", "2"}, " SubStr(t,1,2) "},
        {"LeftStr", {"a", "3"}, " SubStr(a,1,3) "},
        {"RightStr", {"a", "3"}, " SubStr(a, 3 * -1, 3) "},
        {"Char", {"65"}, " Chr(65) "},
        {"FindStr", {"a", "b"}, " InStr(a,b) "},
        {"LenStr", {"a"}, " Length(a) "},
        {"DataLength", {"a"}, " LengthB(a) "},
        // The pieces before and after are kept whole: Oracle's CONCAT takes two.
        {"DeleteStr", {"a", "2", "0"}, " CONCAT(SUBSTR(a, 1, 2 - 1) , SUBSTR(a, 2,Length(a) - 1))"},
        {"DeleteStr", {"a", "2", "3"}, " CONCAT(SUBSTR(a, 1, 2 - 1) , SUBSTR(a, 5,Length(a) - 4))"},
        {"InsertStr", {"a", "3", "'X'"}, " CONCAT(CONCAT(SUBSTR(a, 1, 2), 'X'), SUBSTR(a, 3, LENGTH(a) - 2) )"},
        {"StuffStr", {"a", "2", "1", "d"}, " CONCAT(CONCAT(SUBSTR(a, 1, 2 - 1) , d), SUBSTR(a, 3,Length(a) - 2)) "},
        {"BeginStr",
         {"a", "5", "c"},
         " (CASE WHEN Len(a)<5 then SUBSTR(REPLICATE(c,5)+a, -1 * 5, 5) ELSE SUBSTR(a, -1 * 5, 5) END) "},
        {"EndStr",
         {"a", "5", "c"},
         " (CASE WHEN Len(a)<5 then SUBSTR(a+REPLICATE(c,5), 1, 5) ELSE SUBSTR(a, 1, 5) END) "},
        {"Str", {"x"}, " TO_Char(x) "},
        {"StrEx", {"x", "5", "2"}, " TO_CHAR(x, '999.99') "},
        {"StrEx", {"x", "6", "2"}, " TO_CHAR(x, '9999.99') "},
        {"StrEx", {"x", "5", "0"}, " TO_CHAR(x, '99999.') "},
        {"StrToFloat", {"s"}, " TO_NUMBER(s) "},
        {"StrToDate", {"s"}, " TO_DATE(s) "},
        {"StrToInt", {"s"}, " ROUND(TO_NUMBER(s)) "},
        {"DateToStr", {"d"}, " TO_CHAR(d, 'YYYY-MM-DD') "},
        {"IntToStr", {"i"}, " TO_CHAR(i)"},
        {"FloatToStr", {"x"}, " TO_CHAR(x) "},
        {"CodeToName", {"'AX'", "c"}, " Ko_CodeItemIDToName('AX',c) "},
        {"NameToCode", {"'AX'", "c"}, " Ko_CodeItemNameToID('AX',c) "},
        {"GetCodeID", {"[A01.Sex]"}, " Ko_GetCodeID('[A01.Sex]') "},
        {"GetItemDecimal", {"[A01.Sex]"}, " Ko_GetItemDecimal('[A01.Sex]') "},
        {"RoundSQ",
         {"x"},
         "Case When x- Trunc(x)<0.3 Then  Trunc(x) When x- Trunc(x) >=0.7 then  Trunc(x)+1  Else  Trunc(x)+0.5 End "},
        {"RoundYuan", {"x"}, "Case When x- TRUNC(x)>=0.01 Then  TRUNC(x)+1  Else  TRUNC(x) End "},
        {"RoundJiao", {"x"}, " CEIL(TRUNC((x)*100)/10.0)/10.0 "},
        {"Round", {"x"}, " Round((x)+0.00000000000005,0) "},
        {"Random", {}, " dbms_random.value(0,1) "},
        {"LOG", {"x"}, " LN(x) "},
        {"LOG10", {"x"}, " LOG(10, x) "},
        {"SQUARE", {"x"}, " Power(x, 2) "},
        {"GetDate", {}, " SYSDATE "},
        {"Day", {"d"}, " NVL(TO_CHAR(d, 'DD'),0) "},
        {"Month", {"d"}, " NVL(TO_CHAR(d, 'MM'),0) "},
        {"Year", {"d"}, " NVL(TO_CHAR(d, 'YYYY'),0) "},
        {"Age",
         {"d"},
         " NVL(TRUNC(((TO_CHAR(SYSDATE, 'YYYY')-TO_CHAR(d, 'YYYY'))*10000.0+(TO_CHAR(SYSDATE, 'MM')-TO_CHAR(d, "
         "'MM'))*100.0+TO_CHAR(SYSDATE, 'DD')-TO_CHAR(d, 'DD'))/10000.0),0) "},
        {"AgeMonth",
         {"d"},
         " NVL(TRUNC(((TO_CHAR(SYSDATE, 'YYYY')-TO_CHAR(d, 'YYYY'))*100.0+TO_CHAR(SYSDATE, 'MM')-TO_CHAR(d, "
         "'MM'))/100.0),0) "},
        {"AgeWork", {"d"}, " NVL(TO_CHAR(SYSDATE, 'YYYY')-TO_CHAR(d, 'YYYY')+1,0) "},
        {"DateAdd", {"'年'", "n", "d"}, " ADD_MONTHS(d, 12 * n) "},
        {"DateAdd", {"'月'", "n", "d"}, " ADD_MONTHS(d, n) "},
        {"DateAdd", {"'日'", "n", "d"}, " (d + n) "},
        {"DateAdd", {"'季'", "2", "d"}, " ADD_MONTHS(d, 3 * 2) "},
        {"DateAdd", {"'周'", "2", "d"}, " (d + 7 * 2) "},
        {"DateAdd", {"'天'", "n", "d"}, " (d + n) "},
        {"DateAdd", {"'x'", "n", "d"}, " d "},
        {"DateDiff", {"'年'", "a", "b"}, " NVL( ( TO_CHAR(b, 'YYYY') - TO_CHAR(a, 'YYYY') ),0) "},
        {"DateDiff",
         {"'到月年'", "a", "b"},
         " NVL( TRUNC( ((TO_CHAR(b, 'YYYY') - TO_CHAR(a, 'YYYY'))*100.0+TO_CHAR(b, 'MM') - TO_CHAR(a, 'MM') )/100.0) "
         ",0) "},
        {"DateDiff",
         {"'到日年'", "a", "b"},
         " NVL( TRUNC( ((TO_CHAR(b, 'YYYY') - TO_CHAR(a, 'YYYY'))*10000.0+(TO_CHAR(b, 'MM') - TO_CHAR(a, 'MM'))*100.0+ "
         "TO_CHAR(b, 'DD') - TO_CHAR(a, 'DD'))/10000.0) ,0) "},
        {"DateDiff", {"'月'", "a", "b"}, " NVL( TRUNC(MONTHS_BETWEEN(b,a)) ,0) "},
        {"DateDiff", {"'日'", "a", "b"}, " NVL( TRUNC(b - a),0) "},
        {"DateDiff", {"'季'", "a", "b"}, " NVL( TRUNC(MONTHS_BETWEEN(b,a) / 3) ,0) "},
        {"DateDiff", {"'周'", "a", "b"}, " NVL(TRUNC((b - a) / 7),0) "},
        {"DateDiff", {"'天'", "a", "b"}, " NVL(TRUNC(b - a),0) "},
        {"DateDiff", {"'x'", "a", "b"}, " 0 "},
        {"DatePart", {"'年'", "d"}, " NVL(TO_CHAR(d, 'YYYY'),0) "},
        {"DatePart", {"'季'", "d"}, " NVL(TO_CHAR(d, 'Q'),0) "},
        {"DatePart", {"'周'", "d"}, " NVL(TO_CHAR(d, 'WW'),0) "},
        {"DatePart", {"'星期'", "d"}, " NVL(DECODE(TO_CHAR(d, 'D')-1, 0, 7, TO_CHAR(d, 'D')-1),0) "},
        {"DatePart", {"'天'", "d"}, " NVL(TO_CHAR(d, 'DDD'),0) "},
        {"DatePart", {"'x'", "d"}, " 0 "},
    };
    // Oracle adds days with a plus and months with ADD_MONTHS, so larger units are multiplied out:
    // a year is 12 months, a quarter 3 and a week 7 days. DateDiff in months cuts MONTHS_BETWEEN
    // to whole months, so January 31 to February 1 gives 0.
    for (const TemplateCase &c : cases)
        EXPECT_EQ(Text(TZnDialect::Oracle, c.name, c.args), QString::fromUtf8(c.text)) << c.name;
}

TEST(ZnFunctionTexts, OperationDateFromTheConfiguration)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("KORP_HOME");
    // The configuration is looked for under this folder, so the test neither reads nor changes a
    // real one. It must be set before GetConfigFile() is asked for the path.
    qputenv("KORP_HOME", home.path().toUtf8());
    const QString today = u'\'' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    // The new folder holds no configuration yet, so the date falls back to today's, written as a
    // quoted literal.
    EXPECT_EQ(Text(TZnDialect::SqlServer, "OperationDate", {}), today);
    TKoIniUtils::WriteString(TvePublicVar::GetConfigFile(), QStringLiteral("Setup"),
                             QStringLiteral("SystemOperationDate"), QStringLiteral("2024-01-31"));
    // The same call now gives the configured date, so the setting is read at each call and not
    // remembered from the first.
    EXPECT_EQ(Text(TZnDialect::SqlServer, "OperationDate", {}), "'2024-01-31'");
    // Oracle ignores the business date.
    EXPECT_EQ(Text(TZnDialect::Oracle, "OperationDate", {}), today);
    // The environment belongs to the whole process, so the folder is put back for the tests that
    // run later.
    qputenv("KORP_HOME", oldHome);
}

TEST(ZnFunctionTexts, StatementFunctionsHaveNoTemplate)
{
    // These names have no text of their own as an expression, and asking for one is no error: the
    // answer is simply without a value, even though no arguments are given.
    for (const char *name : {"Get", "Sum", "Where", "BatAddRecord", "With", "CurrentPerson", "VarNumStartDate"})
        EXPECT_EQ(Text(TZnDialect::SqlServer, name, {}), "<none>") << name;
}

} // namespace
