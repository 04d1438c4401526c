/*
 * Runs the tokenizer without building a tree and compares token kinds, texts, converted values and
 * error messages. Tokens sets the text and calls Next until ttEOF, copying the current token at
 * each step. LexError runs the same loop and keeps the exception's message. The value and Expect
 * tests step through the parser by hand, because they look at its members or at its state after an
 * error. The last test covers helper functions for item references, type promotion and aggregate
 * names, which need no tokenizer.
 */
#include "ZnParse_Lib.h"
#include "ZnUtils_Lib.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A copy of one token, needed because the parser exposes just the current one and Next replaces
// it.
struct Token
{
    TZnTokenType kind;
    QString text;
};

std::vector<Token> Tokens(const QString &script)
{
    TZnParse parse;
    parse.SetText(script);
    std::vector<Token> tokens;
    // SetText does not load a token, so Next runs once before the first check. ttEOF is not
    // stored, and a script of nothing but comments would give an empty list.
    for (parse.Next(); parse.TokenKind != ttEOF; parse.Next())
        tokens.push_back({parse.TokenKind, parse.TokenText});
    return tokens;
}

// The compiler's whole message for a script the tokenizer refuses.
QString LexError(const QString &script)
{
    try {
        Tokens(script);
    } catch (const TZnException &e) {
        return e.Message();
    }
    // A script that is accepted returns this text, so a missing error shows up as a mismatch in
    // the comparison.
    return QStringLiteral("(no error)");
}

struct TokenCase
{
    const char *script;
    std::vector<Token> tokens;
};

// A minus joins the number after :=, a comma or an opening bracket, but is a subtraction after an
// identifier: x -5 gives three tokens. A space keeps the two apart even after :=. Numbers and
// dates are normalized in the token text: $1F becomes 31, -$10 becomes -16, and #2002-1-5# becomes
// '2002-01-05' with padded parts and single quotes.
TEST(ZnParse, TokensAsTheLanguageWritesThem)
{
    // Not followed by Null becomes one ttNotNull token with the fixed text "Not Null", whatever
    // its spacing, case or language. In Not Not Null just the second Not is merged. A block
    // comment that is never closed runs to the end of the text without an error.
    const std::vector<TokenCase> cases = {
        {"x := $1F", {{ttID, "x"}, {ttAssign, ":="}, {ttInteger, "31"}}},
        {"x := -5", {{ttID, "x"}, {ttAssign, ":="}, {ttInteger, "-5"}}},
        {"x -5", {{ttID, "x"}, {ttSub, "-"}, {ttInteger, "5"}}},
        {"x - 5", {{ttID, "x"}, {ttSub, "-"}, {ttInteger, "5"}}},
        {"f(1, -2.5)",
         {{ttID, "f"}, {ttOpenRound, "("}, {ttInteger, "1"}, {ttComma, ","}, {ttFloat, "-2.5"}, {ttCloseRound, ")"}}},
        {"x := -$10", {{ttID, "x"}, {ttAssign, ":="}, {ttInteger, "-16"}}},
        {"x := - 5", {{ttID, "x"}, {ttAssign, ":="}, {ttSub, "-"}, {ttInteger, "5"}}},
        {"#2002-10-01#", {{ttDate, "'2002-10-01'"}}},
        {"#2002-1-5#", {{ttDate, "'2002-01-05'"}}},
        {"1.5e3 2.5E-1 7", {{ttFloat, "1.5e3"}, {ttFloat, "2.5E-1"}, {ttInteger, "7"}}},
        {"\"a\"\"b\"", {{ttString, "\"a\"\"b\""}}},
        {"[A01.姓名]", {{ttField, "[A01.姓名]"}}},
        {"<= >= <> < > = + * / % ,",
         {{ttLE, "<="},
          {ttGE, ">="},
          {ttNE, "<>"},
          {ttLT, "<"},
          {ttGT, ">"},
          {ttEQ, "="},
          {ttAdd, "+"},
          {ttMul, "*"},
          {ttDiv, "/"},
          {ttMod, "%"},
          {ttComma, ","}}},
        {"if If IF iF 如果", {{ttIF, "if"}, {ttIF, "If"}, {ttIF, "IF"}, {ttIF, "iF"}, {ttIF, "如果"}}},
        {"endcase 判断结束 判断 declare 变量 exec 执行 查询条件",
         {{ttEndCase, "endcase"},
          {ttEndCase, "判断结束"},
          {ttCase, "判断"},
          {ttDeclare, "declare"},
          {ttDeclare, "变量"},
          {ttExec, "exec"},
          {ttExec, "执行"},
          {ttSearchResult, "查询条件"}}},
        {"string 字符串 INTEGER 整数 float 数字 date 日期 boolean 布尔",
         {{tttString, "string"},
          {tttString, "字符串"},
          {tttInteger, "INTEGER"},
          {tttInteger, "整数"},
          {tttFloat, "float"},
          {tttFloat, "数字"},
          {tttDate, "date"},
          {tttDate, "日期"},
          {tttBoolean, "boolean"},
          {tttBoolean, "布尔"}}},
        {"x is not   null", {{ttID, "x"}, {ttIS, "is"}, {ttNotNull, "Not Null"}}},
        {"非 空值", {{ttNotNull, "Not Null"}}},
        {"Not x", {{ttNot, "Not"}, {ttID, "x"}}},
        {"Not Not Null", {{ttNot, "Not"}, {ttNotNull, "Not Null"}}},
        {"工资总额 x_1", {{ttID, "工资总额"}, {ttID, "x_1"}}},
        {"a // comment\n{ block\n comment } b", {{ttID, "a"}, {ttID, "b"}}},
        {"a { never closed", {{ttID, "a"}}},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<Token> got = Tokens(QString::fromUtf8(c.script));
        // ASSERT leaves the test on a length mismatch, because the loop below indexes both lists
        // by the size of the first.
        ASSERT_EQ(got.size(), c.tokens.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.tokens[i].kind) << i;
            EXPECT_EQ(got[i].text, c.tokens[i].text) << i;
        }
    }
}

TEST(ZnParse, ValuesOfNumbersAndDates)
{
    TZnParse parse;
    // Hexadecimal input may fill all 32 bits, so $FFFFFFFF is read as -1, while the decimal
    // 2147483648 is refused in the error cases below.
    parse.SetText(QStringLiteral("$1F, -$1, $FFFFFFFF, 2147483647, -2147483648, 1.5e3, #2002-10-01#"));
    std::vector<int32_t> ints;
    for (int i = 0; i < 5; ++i) {
        parse.Next();
        ints.push_back(parse.IntValue);
        parse.Next(); // ","
    }
    // The smallest value is written as a subtraction because 2147483648 does not fit an int
    // literal, so negating it would use a wider type.
    EXPECT_EQ(ints, (std::vector<int32_t>{31, -1, -1, 2147483647, -2147483647 - 1}));
    parse.Next();
    EXPECT_DOUBLE_EQ(parse.FloatValue, 1500.0);
    // The first step lands on the comma after 1.5e3, the second on the date.
    parse.Next();
    parse.Next();
    EXPECT_EQ(parse.DateValue, QDate(2002, 10, 1));
}

// msg is the bare message; the test adds the position with AtLine.
struct ErrorCase
{
    const char *script;
    QString msg;
    int line;
};

// A date with slashes gives DateInvalid, while digits and dashes that form no real date, such as
// #2002-02-30#, give DateValueInvalid with the text quoted. Numbers out of range are quoted as
// written, sign and $ included. An unclosed string is reported on the line where it begins.
TEST(ZnParse, BadInputsGiveTheMessageAndLine)
{
    const std::vector<ErrorCase> cases = {
        {"x := \"a\nb\"", ZnMsg::StringCrossLine, 1},
        {"\n\nx := \"abc", ZnMsg::StringCrossLine, 3},
        {"x := #2002/10/01#", ZnMsg::DateInvalid, 1},
        {"\nx := #2002-13-01#", ZnMsg::DateValueInvalid.arg("#2002-13-01#"), 2},
        {"x := ##", ZnMsg::DateValueInvalid.arg("##"), 1},
        {"x := #-2002-10-01#", ZnMsg::DateValueInvalid.arg("#-2002-10-01#"), 1},
        {"x := #2002-10-01-#", ZnMsg::DateValueInvalid.arg("#2002-10-01-#"), 1},
        {"x := #12002-10-01#", ZnMsg::DateValueInvalid.arg("#12002-10-01#"), 1},
        {"x := #2002-02-30#", ZnMsg::DateValueInvalid.arg("#2002-02-30#"), 1},
        {"x := $G", ZnMsg::HexInvalid, 1},
        {"x := 1;", ZnMsg::OperatorInvalid, 1},
        {"x := 'a'", ZnMsg::OperatorInvalid, 1},
        {"x : 1", ZnMsg::AssignInvalid, 1},
        {"x := [A01.A0101\n]", ZnMsg::FieldInvalid, 1},
        {"x := ]", ZnMsg::FieldBracketInvalid, 1},
        {"x := 1 }", ZnMsg::CommentInvalid, 1},
        {"x := 2147483648", ZnMsg::IntegerInvalid.arg("2147483648"), 1},
        {"x := -2147483649", ZnMsg::IntegerInvalid.arg("-2147483649"), 1},
        {"x := $100000000", ZnMsg::IntegerInvalid.arg("$100000000"), 1},
        {"x := -$100000000", ZnMsg::IntegerInvalid.arg("-$100000000"), 1},
        {"x := 1.5e", ZnMsg::FloatInvalid.arg("1.5e"), 1},
        {"x := 1.0e999", ZnMsg::FloatInvalid.arg("1.0e999"), 1},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(LexError(QString::fromUtf8(c.script)), AtLine(c.msg, c.line));
    }
}

// Expect throws when the current token is not the kind asked for. A missing keyword is named in
// the message, whereas a missing bracket gets the general operator message; both end with the
// token found.
TEST(ZnParse, ExpectNamesTheKeywordAndTheToken)
{
    TZnParse parse;
    parse.SetText(QStringLiteral("\nx"));
    parse.Next();
    try {
        parse.Expect(ttThen);
        // Reached just when Expect returns without throwing.
        FAIL();
    } catch (const TZnException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("缺少语句 Then ：x\r\n\r\n位于第 2 行"));
        EXPECT_EQ(e.Line(), 2);
    }
    // The failed call did not move on, so the same parser still stands at x and reports the same
    // token and line.
    try {
        parse.Expect(ttCloseRound);
        FAIL();
    } catch (const TZnException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("缺少操作符或操作符无效：x\r\n\r\n位于第 2 行"));
    }
}

// Item references work with or without brackets, and aggregate names match in any case: countCURR
// gives Count. The suffix Curr alone is not an aggregate. 参数 is refused as an identifier here,
// although the tokenizer accepts Chinese names such as 工资总额. Asking for the base name of a
// function that is no aggregate throws instead of returning an empty text.
TEST(ZnUtils, ReferencesIdentifiersAndAggregates)
{
    EXPECT_EQ(GetItemSetID("[A04.A0405]"), "A04");
    EXPECT_EQ(GetItemID("[A04.A0405]"), "A0405");
    EXPECT_EQ(GetItemID("A04.A0405"), "A0405");
    EXPECT_EQ(StripItemBrackets("[A04.A0405]"), "A04.A0405");
    EXPECT_TRUE(IsValidIdentifier("Var_1"));
    EXPECT_FALSE(IsValidIdentifier("1x"));
    EXPECT_FALSE(IsValidIdentifier(QStringLiteral("参数")));
    EXPECT_FALSE(IsValidIdentifier(""));
    EXPECT_EQ(PromoteNumericType(ttInteger, ttDate), ttDate);
    EXPECT_EQ(PromoteNumericType(ttInteger, ttFloat), ttFloat);
    EXPECT_EQ(PromoteNumericType(ttInteger, ttInteger), ttInteger);
    EXPECT_TRUE(IsAggregateFunction("sumcurr"));
    EXPECT_FALSE(IsAggregateFunction("Where"));
    EXPECT_TRUE(IsCurrentAggregate("MaxCurr"));
    EXPECT_FALSE(IsCurrentAggregate("Curr"));
    EXPECT_EQ(GetAggregateBaseName("countCURR"), "Count");
    EXPECT_THROW(GetAggregateBaseName("Where"), std::invalid_argument);
    EXPECT_TRUE(ScriptTextToBool("t"));
    EXPECT_EQ(BoolToScriptText(false), "F");
}

} // namespace
