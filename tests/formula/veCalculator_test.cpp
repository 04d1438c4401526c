/*
 * Feeds expressions to the text calculator and holds the results against tables of expected
 * values, both in the normal state and in cpsTest, where operators are not computed but syntax and
 * argument counts are checked. Eval lets a calculator exception through, while Fails reads the
 * error flag of EvaluateExpression, so a test picks one by the outcome it expects. Further tests
 * register host operators and functions on one calculator, where each registration affects the
 * calls after it. The last ones compile a template once, run it with operand values and compare
 * that with the same formula written out as text.
 */
#include "FormulaNumbers.h"
#include "veCalculator.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Case
{
    const char *expr;
    // Relations and logical operators give -1 for true and 0 for false, so a case for them expects
    // one of these two.
    long double value;
};

// Each call has a calculator of its own, so no case depends on the one before it. An expression
// the calculator refuses throws out of here and ends the calling test; expected refusals belong in
// Fails.
long double Eval(const QString &expr, TCalcParseState state = cpsNormal)
{
    TveCalculator calculator;
    calculator.ParseState = state;
    return calculator.Calculate(expr);
}

// The number is dropped and the flag alone counts. "7 / 0" is therefore no failure here: it
// calculates to 0 by rule.
bool Fails(const QString &expr, TCalcParseState state = cpsNormal)
{
    bool error = false;
    EvaluateExpression(expr, error, state);
    return error;
}

// Operators of equal priority group from the left, the power operator too: "2 ^ 3 ^ 2" is 8 ^ 2 =
// 64, not 2 ^ 9 = 512. A sign belongs to the number after it, so "-2 ^ 2" is (-2) ^ 2 = 4. A zero
// divisor and an empty text both give 0 without an error, and a bracket left open is closed by the
// end of the text. Because a relation yields -1, "1 = 1 = 1" compares -1 with 1 and gives 0.
TEST(Calculator, EvaluatesAsTheCalculatorDoes)
{
    // Integer operators round their operands first, halves to the even number: "2.5 div 1" is 2
    // and "3.5 div 1" is 4. The shifts work on 64 bits and bring in zeros, so "-1 shr 60" leaves
    // four ones, 15. InRange rounds as well: 5.4 becomes 5 and lies within 1 to 5, 5.5 becomes 6
    // and does not. IIF does not round its condition, as 0.4 counts as true. The expected value
    // for DaysInMonth(0) follows the current month, so it is taken at run time.
    const Case cases[] = {
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"2 ^ 3 ^ 2", 64},
        {"10 - 4 - 3", 3},
        {"1 + 2 * 3 - 4", 3},
        {"1+2*3^2", 19},
        {"1 + 1 = 2", -1},
        {"1 = 1 = 1", 0},
        {"7 / 0", 0},
        {"7 div 0", 0},
        {"7 mod 0", 0},
        {"7 div 2", 3},
        {"-7 mod 2", -1},
        {"2.5 div 1", 2},
        {"3.5 div 1", 4},
        {"7 \\ 2", 3},
        {"7 % 4", 3},
        {"3 * -2", -6},
        {"5 - -3", 8},
        {"-2 ^ 2", 4},
        {"1 AND 0", 0},
        {"2 Or 0", -1},
        {"1 xor 1", 0},
        {"1 xor 0", -1},
        {"1 & 1", -1},
        {"0 | 0", 0},
        {"1 shl 3", 8},
        {"16 shr 2", 4},
        {"1 shl 64", 0},
        {"sum(1,2,3)", 6},
        {"0.1 + 0.2 = 0.3", -1},
        {"1 < 1.0000000000000001", 0},
        {"1 <= 1.0000000000000001", -1},
        {"2 <> 2.0", 0},
        {"2 >= 3", 0},
        {"3 > 2", -1},
        {"(1 + 2", 3},
        {"1 2", 1},
        {"1 2+3", 3},
        {"Count(5)", 1},
        {"Avg(7)", 7},
        {"Count(1, 2, 3)", 3},
        {"Avg(1,2,3,6)", 3},
        {"Max(1,5,3)", 5},
        {"Min(4,-2,3)", -2},
        {"Abs(-3)", 3},
        {"IIF(1,2,3)", 2},
        {"IIF(0,2,3)", 3},
        {"Round(2.5)", 2},
        {"Round(3.5)", 4},
        {"Round(-2.5)", -2},
        {"Ceil(2.1)", 3},
        {"Floor(-2.1)", -3},
        {"RoundTo(1234.5678, -2)", 1200},
        {"InRange(3, 1, 5)", -1},
        {"InRange(6, 1, 5)", 0},
        {"EnsureRange(9, 1, 5)", 5},
        {"LogN(2, 8)", 3},
        {"not(0)", -1},
        {"not(3)", 0},
        {"", 0},
        {"   ", 0},
        {"()", 0},
        {"1div2", 0},
        {"10mod4", 2},
        {"(1+2)*(3+4)", 21},
        {"-3+5", 2},
        {"+3", 3},
        {"5.", 5},
        {".5*2", 1},
        {"sum(1,)", 1},
        {"2*(3", 6},
        {"1 = 1 and 1", 0},
        // operator rows: rounding of the integer operators' operands, signs, zero divisors
        {"7 / 2", 3.5},
        {"7 div -2", -3},
        {"-7 div 2", -3},
        {"7 mod -2", 1},
        {"3.5 mod 3", 1},
        {"2.5 mod 2", 0},
        {"7 \\ 0", 0},
        {"7 % 0", 0},
        {"0 / 0", 0},
        {"0.5 and 1", 0},
        {"1.5 and 1", -1},
        {"0.5 or 0", 0},
        {"1.5 xor 0", -1},
        {"2 xor 3", 0},
        {"-1 shr 60", 15},
        {"-1 shl 1", -2},
        {"2.5 shl 1", 4},
        // priorities: "and" binds as "*", "or" as "+", relations loosest; equal ones left to right
        {"2 * 3 ^ 2", 18},
        {"2 ^ -1", 0.5},
        {"10 / 4 * 2", 5},
        {"10 / (4 * 2)", 1.25},
        {"1 + 1 or 0", -1},
        {"0 or 0 + 1", 1},
        {"2 and 3 + 1", 0},
        {"(1 = 1) * 5", -5},
        {"1 <> 2", -1},
        {"1 -2", -1},
        {"3 * +2", 6},
        {"1.2.3", 1.2},
        // relations compare the 15-significant-digit texts first
        {"1.0000000000000001 > 1", 0},
        {"1 >= 1.0000000000000001", -1},
        {"1 <> 1.0000000000000001", 0},
        {"1 = 1.0000000000000001", -1},
        {"123456789012345.6 = 123456789012345.7", -1},
        {"123456789012345.6 < 123456789012345.7", 0},
        {"0.3 - 0.1 = 0.2", -1},
        {"1 < 1.00000000000001", -1},
        // functions
        {"SUM(1,2)", 3},
        {"mAx(1,2)", 2},
        {"Sum(Max(1,2),3)", 5},
        {"Sum(1, (2+3)*2)", 11},
        {"Avg(1,2)", 1.5},
        {"Max(2,-5)", 2},
        {"Abs(-0.5)", 0.5},
        {"ArcCos(1)", 0},
        {"ArcSin(0)", 0},
        {"Sin(0)", 0},
        {"Cos(0)", 1},
        {"Tan(0)", 0},
        {"CoTan(0.7853981633974483)", 1},
        {"IIF(0.4,2,3)", 2},
        {"IIF(1=2, 5, 6)", 6},
        {"Round(-3.5)", -4},
        {"Round(0.5)", 0},
        {"Round(1.5)", 2},
        {"RoundTo(2.5, 0)", 2},
        {"RoundTo(3.5, 0)", 4},
        {"RoundTo(25, -1)", 20},
        {"RoundTo(35, -1)", 40},
        {"RoundTo(3.14159, 2.4)", 3.14L},
        {"Ceil(-2.1)", -2},
        {"Floor(2.9)", 2},
        {"Ceil(2)", 2},
        {"Random(1)", 0},
        {"InRange(5.4, 1, 5)", -1},
        {"InRange(5.5, 1, 5)", 0},
        {"InRange(4.5, 1, 4)", -1},
        {"EnsureRange(0, 1, 5)", 1},
        {"EnsureRange(2.5, 1, 5)", 2},
        {"EnsureRange(3, 1, 5)", 3},
        {"LogN(10, 1000)", 3},
        {"DaysInMonth(0)", (long double)QDate::currentDate().daysInMonth()},
    };
    // Expected values such as 1.2 are double literals widened to long double, so they differ from
    // a long double result in the last digits; an exact comparison would fail on them.
    for (const Case &c : cases)
        EXPECT_TRUE(EqualAt15Digits(Eval(c.expr), c.value)) << c.expr << " gave " << double(Eval(c.expr));
}

TEST(Calculator, RoundToKeepsDecimals)
{
    // A positive second argument counts decimals to keep; a negative one rounds to the left of the
    // point, as -2 turns 1234.5678 into 1200 in the table above.
    EXPECT_TRUE(EqualAt15Digits(Eval("RoundTo(3.14159, 2)"), 3.14L));
    // The two ends of the 32-bit range must be refused as digit counts. The lower one has no
    // positive counterpart in 32 bits, so merely negating it would overflow.
    EXPECT_TRUE(Fails("RoundTo(1, -2147483648)"));
    EXPECT_TRUE(Fails("RoundTo(1, 2147483647)"));
}

// A long sum is no deep formula; deep brackets are refused, not followed
// until the stack runs out.
TEST(Calculator, LongAndDeepExpressions)
{
    const QString terms = QString("1+").repeated(100000) + "1";
    EXPECT_EQ(Eval(terms), 100001);
    // The product of ten twos is 1024, and each "-1+1" after it cancels out, which makes 100,000
    // more operators with a known result.
    EXPECT_EQ(Eval(QString("2*").repeated(10) + "1" + QString("-1+1").repeated(50000)), 1024);
    // 200 levels must still calculate and 20,000 must not, so the nesting bound has to stay
    // between the two.
    EXPECT_EQ(Eval(QString("(").repeated(200) + "7" + QString(")").repeated(200)), 7);
    EXPECT_TRUE(Fails(QString("(").repeated(20000) + "7" + QString(")").repeated(20000)));
    // Function calls nest through their argument lists, so they need the bound as much as plain
    // brackets do.
    EXPECT_TRUE(Fails(QString("abs(").repeated(20000) + "7" + QString(")").repeated(20000)));
}

TEST(Calculator, RejectsWhatTheCalculatorRejects)
{
    // A sign is accepted before a number but not before a bracket or a function, hence "-(1)" and
    // "+sum(1)", and no space may part it from its number. A function name must touch its bracket,
    // as "max (1,2)" shows. Ceil and EnsureRange refuse 3000000000, which is past the 32-bit
    // range, and Round refuses 99999999999999999999, which is past the 64-bit one.
    const char *failing[] = {
        "-(1)",
        "-sum(1)",
        "1 + 2)",
        "sum()",
        "1 +",
        "abc",
        "-",
        "3 $ 4",
        "ArcCos(2)",
        "CoTan(0)",
        "Ceil(3000000000)",
        "max (1,2)",
        "1 + - 2",
        "LogN(1, 5)",
        "+(1)",
        "+sum(1)",
        "ArcSin(2)",
        "Sqrt(4)",
        "7 ** 2",
        "Round(99999999999999999999)",
        "EnsureRange(3000000000, 1, 5)",
        "1 =",
        "Sum(1 +)",
    };
    for (const char *expr : failing)
        EXPECT_TRUE(Fails(expr)) << expr;
}

TEST(Calculator, IifNeedsThreeArguments)
{
    TveCalculator calculator;
    for (const char *expr : {"IIF(1)", "IIF(1,2)", "IIF(1,2,3,4)"}) {
        // A catch instead of EXPECT_THROW, because the message is compared as well as the type.
        // ADD_FAILURE does not throw, so the remaining expressions still run.
        try {
            calculator.Calculate(QString::fromUtf8(expr));
            ADD_FAILURE() << expr;
        } catch (const ECalculatorEorror &error) {
            EXPECT_EQ(error.Message, QStringLiteral("IIF 函数,参数必须为 3 个"));
        }
    }
}

// In this state "5 - 9" gives 1 and not -4, and "Sum(1, 2, 3, 4)" gives 2 and not 10. A wrong
// argument count is still an error, which is what the state finds out without real figures.
TEST(Calculator, TestStateChecksArgumentsAndYieldsTableValues)
{
    EXPECT_TRUE(Fails("Sin(1, 2)", cpsTest));
    EXPECT_FALSE(Fails("Sin(1)", cpsTest));
    EXPECT_EQ(Eval("1 / 0", cpsTest), 1);
    EXPECT_EQ(Eval("5 - 9", cpsTest), 1);
    EXPECT_EQ(Eval("Sum(1, 2, 3, 4)", cpsTest), 2);
    EXPECT_EQ(Eval("Count(7, 8)", cpsTest), 1);
    EXPECT_EQ(Eval("Abs(-9)", cpsTest), 2);
    EXPECT_TRUE(Fails("RoundTo(1)", cpsTest));
    EXPECT_TRUE(Fails("IIF(1, 2)", cpsTest));
}

// An empty optional marks an expression that must fail. DaysInMonth is the exception among the
// fixed values: it accepts two arguments and yields the length of the current month.
TEST(Calculator, TestStateTable)
{
    // Operators yield 1 without computing; functions check their argument count
    // and yield their table value; the rest of the syntax is checked as usual.
    const std::pair<const char *, std::optional<long double>> cases[] = {
        {"2 = 3", 1},      {"7 div 0", 1},        {"not(1)", 1},
        {"not(1, 2)", {}}, {"Avg(1, 2, 3)", 2},   {"Max(1)", 2},
        {"Min(1, 2)", 2},  {"Count(1, 2, 3)", 1}, {"Abs(1, 2)", {}},
        {"ArcCos(5)", 1},  {"CoTan(0)", 1},       {"IIF(0, 5, 6)", 1},
        {"Round(2.5)", 1}, {"RoundTo(1, 2)", 1},  {"Ceil(1, 2)", {}},
        {"Random(5)", 1},  {"InRange(1, 2)", {}}, {"EnsureRange(1, 2, 3)", 1},
        {"LogN(2)", {}},   {"LogN(2, 8)", 1},     {"DaysInMonth(1, 2)", QDate::currentDate().daysInMonth()},
        {"Sum()", {}},     {"1 +", {}},           {"abc", {}},
    };
    for (const auto &[expr, value] : cases) {
        bool error = false;
        const long double result = EvaluateExpression(QString::fromUtf8(expr), error, cpsTest);
        // "!value" asks whether the optional is empty, not whether the number is 0.
        EXPECT_EQ(error, !value) << expr;
        // Dereferencing an empty optional is undefined, so the value is read after this test
        // alone.
        if (value && !error) {
            EXPECT_EQ(result, *value) << expr;
        }
    }
}

TEST(Calculator, ConditionAndErrorFlag)
{
    // Starts as true, so the first call has to clear the flag and not just leave it alone.
    bool error = true;
    EXPECT_TRUE(EvaluateCondition(u"1 + 1 = 2", error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(EvaluateCondition(u"1 = 2", error));
    EXPECT_FALSE(error);
    // A failed condition returns false, just as "1 = 2" does; the flag is what tells the two
    // apart.
    EXPECT_FALSE(EvaluateCondition(u"1 +", error));
    EXPECT_TRUE(error);
}

TEST(Calculator, HostOperatorsAndFunctionsOverrideBuiltIns)
{
    TveCalculator calculator;
    // The replacement makes 1 + 2 into 1 * 10 + 2 = 12, a result the built-in operator cannot
    // give.
    calculator.Operators.Add(QStringLiteral("+"), 103, [](long double l, long double r) { return l * 10 + r; });
    calculator.Functions.Add(QStringLiteral("twice"), [](std::span<const long double> a) { return a[0] * 2; });
    calculator.Functions.Add(QStringLiteral("sum"), [](std::span<const long double>) { return 42.0L; });
    EXPECT_EQ(calculator.Calculate(u"1 + 2"), 12);
    EXPECT_EQ(calculator.Calculate(u"TWICE(4)"), 8);
    EXPECT_EQ(calculator.Calculate(u"Sum(1,2)"), 42);
    // A host function may take the place of a built-in one, but not of another host function.
    // Names are compared without regard to case, so "SUM" collides with the "sum" added above.
    EXPECT_THROW(calculator.Functions.Add(QStringLiteral("SUM"), {}), ECalculatorEorror);
    // From here on this calculator refuses operators that the host did not supply, so this step
    // has to come last.
    calculator.Operators.DefaultCalculate = false;
    EXPECT_THROW(calculator.Calculate(u"2 * 3"), ECalculatorEorror);
}

TEST(Calculator, OperatorTableQueries)
{
    TOperators operators;
    // With true, the beginning of an operator is enough, here the "d" of "div". With false the
    // upper-case "DIV" is not found, although expressions may write "AND" or "Or".
    EXPECT_TRUE(operators.IsOperator(u"d", true));
    EXPECT_FALSE(operators.IsOperator(u"DIV", false));
    EXPECT_EQ(TOperators::BuiltInIndex(u"div"), 4);
    EXPECT_EQ(operators.ComparePriority(u"+", u"*"), -1);
    EXPECT_EQ(operators.ComparePriority(u"*", u"+"), 1);
    EXPECT_EQ(operators.ComparePriority(u"=", u"<>"), 0);
    QStringView text = u"<=3";
    QString op;
    // The longest operator wins, "<=" and not "<", and the view is moved past it, leaving "3".
    EXPECT_TRUE(operators.ExtractOperator(text, op));
    EXPECT_EQ(op, QStringLiteral("<="));
    EXPECT_EQ(text, u"3");
}

// A compiled template with operands gives what the text with the operands'
// "0.#####" texts gives, errors included.
TEST(CalcProgram, MatchesTheTextForAnyOperandValues)
{
    // Each "#" stands for an operand. A template may hold three at most, because the array of
    // picked values below has three entries.
    const QString templates[] = {
        "#+#", "#*-#",   "-#",  "+#*2",  "(#-#)/#", "sum(#,#,-#)", "iif(#>#,#,0)",
        "#=#", "3*(-#)", "#^2", "#div#", "-(#)",    "#-#-#",
    };
    // Some values lose digits in the "0.#####" text: 1e-7 has nothing left within five decimals,
    // and 1234.567891 keeps 1234.56789. The compiled operand must lose the same digits.
    const double values[] = {0, 1.5, -3, 1234.567891, -0.000004, 2.5, 1e-7, -7.25};
    TveCalculator calculator;
    for (QString pattern : templates) {
        QString marked;
        int marks = 0;
        for (QChar c : pattern)
            marked += c == QLatin1Char('#') ? TveCalcProgram::SlotText(marks++) : QString(c);
        // Stays empty when Compile refuses the template; every text made from that template must
        // then fail too.
        std::optional<TveCalcProgram> program;
        try {
            program = calculator.Compile(marked);
            ASSERT_TRUE(program->IsCompiled()) << pattern.toStdString();
        } catch (const ECalculatorEorror &) {}
        for (double a : values)
            for (double b : values) {
                const double picked[] = {a, b, a - b};
                QString text;
                std::vector<long double> operands;
                int slot = 0;
                for (QChar c : pattern) {
                    if (c != QLatin1Char('#')) {
                        text += c;
                        continue;
                    }
                    text += FormulaValueText(picked[slot]);
                    // The slot moves on here, after the text and the operand have both used the
                    // same value.
                    operands.push_back(FormulaOperand(picked[slot++]));
                }
                bool textError = false, programError = false;
                const long double expected = EvaluateExpression(text, textError);
                long double actual = 0;
                try {
                    if (!program)
                        throw ECalculatorEorror(QString());
                    actual = program->Run(operands);
                } catch (const ECalculatorEorror &) {
                    programError = true;
                }
                EXPECT_EQ(textError, programError) << text.toStdString();
                if (!textError && !programError) {
                    // Compared exactly, not at 15 digits: the compiled run has to make the same
                    // steps as the text.
                    EXPECT_EQ(expected, actual) << text.toStdString();
                }
            }
    }
}

TEST(CalcProgram, OperandsThatMergeWithTheirNeighboursAreLeftToTheText)
{
    TveCalculator calculator;
    const QString slot = TveCalcProgram::SlotText(0);
    // Written next to a digit, an operand would change how the text splits into numbers: "2"
    // followed by 5 reads as 25. Slots cannot reproduce that, so Compile reports it through
    // IsCompiled instead of throwing, and the caller calculates the text.
    for (const QString &pattern : {"2" + slot, slot + "5", slot + slot, "(1)" + slot, "." + slot, slot + ".5"})
        EXPECT_FALSE(calculator.Compile(pattern).IsCompiled()) << pattern.toStdString();
}

} // namespace
