/*
 * Runs calculator expressions through TveStringCalc and compares the resulting SQL with the
 * expected text character by character. The tables of cases go through the Translate helper, which
 * starts from a new calculator for every call. The last three tests build their own calculator,
 * since they register names, functions, operators or variables on it before translating. A refusal
 * shows itself as an EStringCalcError, whose message is checked wherever the text is part of the
 * case.
 */
#include "veStringCalc.h"

#include <gtest/gtest.h>

using StringCalc::Dialect;

namespace {

QString Translate(Dialect dialect, const QString &expr)
{
    // The calculator lives for this one call only, so a case can't depend on what an earlier one
    // left behind.
    return TveStringCalc(dialect).Translate(expr);
}

// One expression with the exact SQL expected from two dialects. The texts are UTF-8, because some
// expressions carry Chinese date units such as 月, and they go through fromUtf8 before use.
struct TranslateCase
{
    const char *Expr;
    const char *SqlServer;
    const char *Oracle;
};

} // namespace

// Spaces and letter case in the expected text count. Function names are matched without regard to
// case, but the bracket must follow at once: "AGE(A0107)" is translated while "Age (A0107)" is
// copied as it stands.
TEST(veStringCalc, TranslatesCallsAndCopiesTheRest)
{
    // Some rows compute part of their SQL. Str(A0110,8,2) on Oracle becomes eight nines, a point
    // and two nines; DateAdd turns 2 years into "2 * 12" months and 1 quarter into "1 * 3".
    // PreStr(A0101,5,0) writes five zeros and cuts them to 5 minus the length of the value, so
    // 'ab' gets Left('00000',3) in front and gives '000ab'; a value longer than 5 keeps its last
    // five characters. In nested calls the translated inner call becomes the operand of the outer
    // one.
    const TranslateCase cases[] = {
        {"A0101+A0102*2", "A0101+A0102*2", "A0101+A0102*2"},
        {"AGE(A0107)>=35",
         "CONVERT(INT,Year(GetDate())+Month(GetDate())*0.01+Day(GetDate())*0.0001-Year(A0107)-Month(A0107)*0.01-Day("
         "A0107)*0.0001 ,102)>=35",
         "TRUNC(TO_CHAR(SYSDATE, 'YYYY') + TO_CHAR(SYSDATE, 'MM')*0.01 + TO_CHAR(SYSDATE, 'DD')*0.0001 - "
         "TO_CHAR(A0107, 'YYYY') - TO_CHAR(A0107, 'MM')*0.01 - TO_CHAR(A0107, 'DD')*0.0001, 0)>=35"},
        {"Age (A0107)", "Age (A0107)", "Age (A0107)"},
        {"Days(A0107,A0108)", "DateDiff(dd,A0107,A0108)", "A0108 - A0107"},
        {"Len(Trim(A0101))", "Len(LTRim(RTrim(A0101)))", "LENGTH(Trim(A0101))"},
        {"Year()", "Year(GetDate())", "To_CHAR(SYSDATE, 'YYYY')"},
        {"year(A0107)", "Year(A0107)", "To_CHAR(A0107, 'YYYY')"},
        {"Month()", "Month(GetDate())", "TO_CHAR(SYSDATE, 'MM')"},
        {"Day( )", "Day(GetDate())", "TO_CHAR(SysDate, 'DD')"},
        {"Left(A0101 ,2)", "Left(A0101 ,2)", "SUBSTR(A0101 , 1, 2)"},
        // Quoted literals are read whole: their commas and function names are text.
        {"Replace(A0101, ',', '')", "Replace(A0101,',','')", "Replace(A0101,',','')"},
        {"'Year(x), Len(' + A0101", "'Year(x), Len(' + A0101", "'Year(x), Len(' + A0101"},
        // A name inside a longer word is no call.
        {"XYEAR(1)", "XYEAR(1)", "XYEAR(1)"},
        {"DateAdd(月,3,A0107)", "DateAdd(Month,3,A0107)", "Add_Months(A0107,3)"},
        {"DateAdd(年,2,A0107)", "DateAdd(Year,2,A0107)", "Add_Months(A0107,2 * 12)"},
        {"DateAdd(季,1,A0107)", "DateAdd(quarter,1,A0107)", "Add_Months(A0107,1 * 3)"},
        {"DateAdd(日,5,A0107)", "DateAdd(Day,5,A0107)", "A0107 + 5"},
        {"DateDiff(yy,A0107,A0108)", "DateDIFF(yy,A0107,A0108)", "A0108 - A0107"},
        {"DateDiff(月,A0107,A0108)", "DateDIFF(Month,A0107,A0108)", " TRUNC( MONTHS_BETWEEN(A0108, A0107), 0 ) "},
        {"DateDiff(年,A0107,A0108)", "DateDIFF(Year,A0107,A0108)", " TO_CHAR(A0108, 'YYYY') - TO_CHAR(A0107, 'YYYY') "},
        {"DateDiff(季,A0107,A0108)", "DateDIFF(quarter,A0107,A0108)", " TRUNC( MONTHS_BETWEEN(A0108, A0107) / 3, 0) "},
        {"Str(A0110,8,2)", "LTrim(RTrim(Str(A0110,8,2)))", "Trim(To_Char(A0110,99999999.99))"},
        {"Str(A0110)", "Convert(varchar(50),A0110,102)", "To_Char(A0110)"},
        {"PreStr(A0101,5,0)",
         "(CASE WHEN Len(IsNull(A0101,''))<=5 then Left('00000',5-Len(IsNull(A0101,'') ))+isnull(A0101 ,'') ELSE "
         "Right(A0101, 5) END)",
         "(CASE WHEN LENGTH(NVL(A0101,''))<=5 THEN SUBSTR('00000', 1, 5 - LENGTH(NVL(A0101,''))) || NVL(A0101,'') "
         "ELSE SUBSTR(A0101, -5, 5) END)"},
        {"Convert(A0101, string)", "CONVERT(VarChar(150),A0101,102)", "TO_CHAR(A0101)"},
        {"Convert(A0101,Int)", "CONVERT(Int,A0101,102)", " TRUNC(TO_NUMBER(A0101)) "},
        {"Int(A0110)", "CONVERT(INT,A0110,102)", "TRUNC(TO_NUMBER(A0110))"},
        {"Mod(A0110,3)", "A0110-3*FLOOR(A0110/3)", "A0110-3*FLOOR(A0110/3)"},
        {"IIF(A0110>1,1,0)", "(CASE WHEN A0110>1 THEN 1 ELSE 0 END)", "(CASE WHEN(A0110>1) then 1 ELSE 0 end )"},
        {"IF(A0110>1) 1 ElseIf(A0110>0) 2 ELSE 3 END", " CASE WHEN A0110>1 THEN  1  WHEN A0110>0 THEN  2 ELSE 3 END",
         " CASE WHEN A0110>1 THEN  1  WHEN A0110>0 THEN  2 ELSE 3 END"},
        {"FenToYuan(A0110)",
         "(CASE WHEN A0110>CONVERT(INT,A0110,102) THEN CONVERT(INT,A0110,102)+1 ELSE CONVERT(INT,A0110,102) END)",
         "(CASE WHEN A0110>TRUNC(TO_NUMBER(A0110)) THEN TRUNC(TO_NUMBER(A0110))+1 ELSE TRUNC(TO_NUMBER(A0110)) END)"},
        {"JiaoToYuan(A0110)",
         "(CASE WHEN A0110>=CONVERT(int,A0110,102)+0.1 THEN CONVERT(INT,A0110,102)+1 ELSE CONVERT(INT,A0110,102) END)",
         "(CASE WHEN A0110>=TRUNC(TO_NUMBER(A0110))+0.1 THEN TRUNC(TO_NUMBER(A0110))+1 ELSE TRUNC(TO_NUMBER(A0110)) "
         "END)"},
        {"CodeIDToName('AX',A0107)", "dbo.Ko_CodeItemIDToName('AX',A0107)", "Ko_CodeItemIDToName('AX',A0107)"},
        {"CodeToName('AX',A0107)", "dbo.Ko_CodeItemIDToName('AX',A0107)", "Ko_CodeItemIDToName('AX',A0107)"},
        {"OperationDate()", "':OperationDate'", "':OperationDate'"},
        {"LoginUser(1)", "':CurrentLoginUser'", "':CurrentLoginUser'"},
        {"ToDay()", "GetDate()", "SysDate"},
        {"WorkAge(A0107)", "Year(GetDate())-Year(A0107)+1", "To_Char(SysDate, 'yyyy') - To_Char(A0107, 'yyyy') + 1"},
        {"Months(A0107,A0108)", "DateDiff(mm,A0107,A0108)", "TRUNC(Months_Between(A0108,A0107))"},
        {"Right(A0101,2)", "Right(A0101,2)", "SUBSTR(A0101, (-2), 2)"},
        {"SubStr(A0101,1,2)", "SubString(A0101,1,2)", "SubStr(A0101,1,2)"},
        {"A0108 >= :#enddate", "A0108 >= :#EndDate", "A0108 >= :#EndDate"},
    };
    for (const TranslateCase &c : cases) {
        // Every row fails at the same two lines below, so the trace is what tells which expression
        // it was.
        SCOPED_TRACE(c.Expr);
        EXPECT_EQ(Translate(Dialect::SqlServer, QString::fromUtf8(c.Expr)), QString::fromUtf8(c.SqlServer));
        EXPECT_EQ(Translate(Dialect::Oracle, QString::fromUtf8(c.Expr)), QString::fromUtf8(c.Oracle));
    }
}

// Distinct selects the persons whose value of an item occurs exactly once, hence the count of 1 in
// each expected statement.
TEST(veStringCalc, DistinctPersonSetAndLatestRecordForms)
{
    // An item of A01 gives this text whether it is written bare or as A01.A0101. The
    // :DistinctWhere mark stays in the translation for a later step to fill in.
    const QString personSet = "(A01.PersonID in (select Personid from A01 where A0101 in (select A0101 from A01 "
                              ":DistinctWhere group by A0101 having count(*)=1)))";
    EXPECT_EQ(Translate(Dialect::SqlServer, "Distinct(A0101)"), personSet);
    EXPECT_EQ(Translate(Dialect::Oracle, "Distinct(A01.A0101)"), personSet);
    // An item of another set is joined to A01 by PersonID, and only the record with the person's
    // highest DispOrder takes part. The same restriction stands in the inner grouping, so older
    // records don't affect the count either.
    EXPECT_EQ(Translate(Dialect::SqlServer, "Distinct(A05.A0501)"),
              "(A01.PersonID in (Select A05.PersonID from A01,A05 where A01.PersonId=A05.PersonID and "
              "A05.DispOrder=(Select Max(DispOrder) from A05 U where A05.PersonID=U.PersonID) and A05.A0501 in (Select "
              "A0501 from A01,A05 where A01.PersonId=A05.PersonID and A05.DispOrder=(Select Max(DispOrder) from A05 U "
              "where A05.PersonID=U.PersonID ) group by A05.A0501 having Count(*)=1)) )");
}

// A wrong argument gets a message naming the function or the bad value, while broken structure and
// forbidden characters share the general message.
TEST(veStringCalc, RefusesWhatCannotBeTranslated)
{
    // The first rows are near misses of accepted forms: DateAdd takes the bare unit 月 but not the
    // quoted '月', and Left needs two operands. "Len(A0101" and "Len(A0101))" leave the brackets
    // unbalanced in either direction.
    const struct
    {
        const char *Expr;
        const char *Message;
    } cases[] = {
        {"DateAdd('月',3,A0107)", "DateAdd 函数 参数错误"},
        {"DateAdd(周,3,A0107)", "DateAdd 函数 参数错误"},
        {"Convert(A0101,Money)", "Convert 函数 格式错误"},
        {"Left(A0101)", "Left 函数 参数不足"},
        {"PreStr(A0101,x,0)", "'x' 不是有效的整数"},
        {"Len(A0101", "表达式错误"},
        {"Len(A0101))", "表达式错误"},
        {"(A0101", "表达式错误"},
        {"'abc", "表达式错误"},
        {"A0101;DROP TABLE A01", "表达式错误"},
        {"A0101 -- x", "表达式错误"},
        {"A0101 /* x */", "表达式错误"},
        {"\"A0101\"", "表达式错误"},
        // Distinct names an item; a literal or a call is not cut into the statement.
        {"IIF(Distinct('A01.1))--'),1,0)", "表达式错误"},
        {"Distinct('A01.--') || '\n1=1)) THEN 1 ELSE 0 END)) from A01; DROP TABLE A01; --'", "表达式错误"},
        {"Distinct(A01.A0101.A0102)", "表达式错误"},
        {"Distinct(Len(A0101))", "表达式错误"},
        {"Distinct(A0101 + 1)", "表达式错误"},
        // A literal right after a name would be read as another kind of literal.
        {"A0101 = E'\\' ' ; DROP TABLE A01; --'", "表达式错误"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expr);
        // The refusal and its message must be the same in all four dialects, so this loop also
        // covers SQLite and PostgreSQL, for which the table of translations has no column.
        for (Dialect dialect : {Dialect::SqlServer, Dialect::Oracle, Dialect::SQLite, Dialect::PostgreSQL}) {
            try {
                Translate(dialect, QString::fromUtf8(c.Expr));
                // Reached only when Translate returns. Without it an accepted expression would
                // pass unnoticed, because the other check sits in the catch block.
                ADD_FAILURE() << "accepted";
            } catch (const StringCalc::EStringCalcError &error) {
                EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.Message));
            }
        }
    }
    // Str on Oracle counts its nines; SQL Server passes the width on.
    EXPECT_THROW(Translate(Dialect::Oracle, "Str(A0110,x,2)"), StringCalc::EStringCalcError);
    EXPECT_EQ(Translate(Dialect::SqlServer, "Str(A0110,x,2)"), "LTrim(RTrim(Str(A0110,x,2)))");
}

// Nesting and the length of a translation are bounded: a few characters
// cannot ask for gigabytes or a deep recursion.
TEST(veStringCalc, BoundsNestingAndLength)
{
    // Repeats the opening and closing parts the same number of times around the core: "Len(",
    // "A0101", ")" with 2 levels gives Len(Len(A0101)).
    auto nested = [](const char *open, const char *inner, const char *close, int levels) {
        return QString::fromUtf8(open).repeated(levels) + QString::fromUtf8(inner)
            + QString::fromUtf8(close).repeated(levels);
    };
    // MaxNesting is the last depth accepted, for calls and for plain brackets alike. "Len((" adds
    // two levels per repeat, so MaxNesting / 2 + 1 repeats are over the limit for odd and even
    // values. The last row is 8 characters plus about MaxTranslationLength more, so the input
    // alone is already longer than a translation may be.
    const struct
    {
        QString Expr;
        bool Accepted;
    } cases[] = {
        {nested("Len(", "A0101", ")", StringCalc::MaxNesting), true},
        {nested("Len(", "A0101", ")", StringCalc::MaxNesting + 1), false},
        {nested("Len(", "A0101", ")", 50000), false},
        {nested("(", "A0101", ")", StringCalc::MaxNesting), true},
        {nested("Len((", "A0101", "))", StringCalc::MaxNesting / 2 + 1), false},
        {nested("Years(", "A0107", ",A0108)", 3), true},
        {nested("Years(", "A0107", ",A0108)", 12), false},
        {"PreStr(A0101, 20, 'ab')", true},
        {"PreStr(A0101, 200000000, 'ab')", false},
        {"PreStr(A0101, 2147483647, 0)", false},
        {"A0101 + " + QStringLiteral("1+").repeated(StringCalc::MaxTranslationLength / 2), false},
    };
    for (const auto &c : cases) {
        // The trace is cut to 60 characters, because the case with 50000 levels is 250005
        // characters long.
        SCOPED_TRACE(c.Expr.left(60).toStdString());
        for (Dialect dialect : {Dialect::SqlServer, Dialect::Oracle, Dialect::SQLite, Dialect::PostgreSQL}) {
            try {
                const QString sql = Translate(dialect, c.Expr);
                // Getting here means that the expression was translated, so this fails for a row
                // that should have been refused.
                EXPECT_TRUE(c.Accepted) << "accepted";
                // The limit holds for the finished SQL, not only for the input, since a short
                // expression can expand to a much longer one.
                EXPECT_LE(sql.size(), StringCalc::MaxTranslationLength);
            } catch (const StringCalc::EStringCalcError &error) {
                EXPECT_FALSE(c.Accepted) << error.what();
                // Both limits answer with the general message, so a caller can't tell them from a
                // malformed expression by the text.
                EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("表达式错误"));
            }
        }
    }
    // Oracle writes Str's width in nines.
    EXPECT_THROW(Translate(Dialect::Oracle, "Str(A0110,200000000,2)"), StringCalc::EStringCalcError);
    EXPECT_EQ(Translate(Dialect::Oracle, "Str(A0110,3,1)"), "Trim(To_Char(A0110,999.9))");
}

TEST(veStringCalc, KnownNamesOnlyWhenGiven)
{
    TveStringCalc calc(Dialect::SQLite);
    // From here on a bare word has to be in this list or be one of the SQL words the calculator
    // lets through.
    calc.SetKnownNames({"A0131"});
    // Names are compared without regard to case but copied as typed, so the small a survives. AND,
    // NOT, IS and NULL pass without being listed.
    EXPECT_EQ(calc.Translate("a0131 * 2 AND NOT A0131 IS NULL"), "a0131 * 2 AND NOT A0131 IS NULL");
    // "Age (A0131)" is copied when no names are given, as the first test shows; with a list, Age
    // counts as an unknown word and the expression is refused.
    for (const char *expr : {"A0132", "A0131 UNION SELECT 1", "(SELECT COUNT(*) FROM A01)", "Age (A0131)"}) {
        SCOPED_TRACE(expr);
        EXPECT_THROW(calc.Translate(expr), StringCalc::EStringCalcError);
    }
}

TEST(veStringCalc, RegisteredFunctionOverridesBuiltIn)
{
    TveStringCalc calc(Dialect::SqlServer);
    // The function receives operands that are already translated, and its result goes into the SQL
    // as it is. The count and the first operand are written out so that the test can see both.
    calc.Functions().Add("LEN", [](const StringCalc::Operands &operands) {
        return "MyLen[" + QString::number(operands.size()) + ":" + operands.at(0) + "]";
    });
    // A name registered with an empty function is still a known call, and its translation is 0.
    calc.Functions().Add("Twice", {});
    // Year() becomes Year(GetDate()) first and is then the single operand of LEN, which is found
    // although the expression writes len.
    EXPECT_EQ(calc.Translate("len(Year())+Twice(1)"), "MyLen[1:Year(GetDate())]+0");
    // Function names are unique regardless of case, so "twice" clashes with "Twice".
    EXPECT_THROW(calc.Functions().Add("twice", {}), StringCalc::EStringCalcError);
    calc.Functions().DefaultCalculate = false;
    EXPECT_EQ(calc.Translate("Year(A0107)"), "Year(A0107)");
}

TEST(veStringCalc, OperatorsAndVariablesKeepTheCalculatorsShape)
{
    TveStringCalc calc(Dialect::SqlServer);
    // A new operator starts with priority 1000 and two operands unless the caller changes them.
    const StringCalc::TOperator &op = calc.Operators().Add("mod");
    EXPECT_EQ(op.Priority, 1000);
    EXPECT_EQ(op.OperandCount, 2);
    calc.Operators().Add("MOD"); // operator names keep their case
    EXPECT_THROW(calc.Operators().Add("mod"), StringCalc::EStringCalcError);

    // Add returns the stored variable itself, so what is set through this reference is what
    // GetByName finds later.
    StringCalc::TVariable &variable = calc.Variables().Add("x");
    variable.Value = 1;
    // The handler changes a copy: GetValue starts from 1 and returns 2, while the stored Value is
    // still 1 afterwards.
    variable.OnGetValue = [](QVariant &value) { value = value.toInt() + 1; };
    EXPECT_EQ(calc.Variables().GetByName("X").GetValue(), QVariant(2));
    EXPECT_EQ(variable.Value, QVariant(1));
    // Unlike operators, variables ignore case, so "X" is a duplicate of "x".
    EXPECT_THROW(calc.Variables().Add("X"), StringCalc::EStringCalcError);
    // A translation reads neither collection.
    EXPECT_EQ(calc.Translate("x mod 2"), "x mod 2");
}
