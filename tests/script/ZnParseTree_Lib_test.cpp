/*
 * Parses small scripts and compares the resulting tree with a one-line text, so a single string
 * checks structure, order and node text together. Shape parses a script and hands the root to
 * PrintChain, which walks siblings through Next and calls Print for each. Print calls PrintChain
 * for child lists, so the two recurse through each other. A parse error comes back from Shape as
 * its message, which lets the error tests use the same helper. Parent links and node counts do not
 * appear in the printed text, so those tests look at the tree directly.
 */
#include "ZnParseTree_Lib.h"
#include "ZnUtils_Lib.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Declared ahead because PrintChain and Print call each other.
QString Print(const TZnParseNode *node);

QString PrintChain(const TZnParseNode *node)
{
    QStringList parts;
    for (; node; node = node->Next)
        parts << Print(node);
    // A null chain joins to an empty string, which is how f() prints as f[].
    return parts.join(u' ');
}

// The tree in prefix form: (op left right), {statements}, leaves as written.
QString Print(const TZnParseNode *node)
{
    // A missing child is printed rather than dropped, so a Case without a selector still shows its
    // first position: (Case nil ...).
    if (!node)
        return QStringLiteral("nil");
    auto c = [node](int i) { return Print(node->Children[i]); };
    switch (node->Kind) {
    case ttAssign: return QStringLiteral("(:= %1 %2)").arg(c(0), c(1));
    case ttDeclare:
        // The keyword table starts at ZnFirstKeyword, so the enum value is shifted down to a
        // zero-based index. The English name is printed whichever language the script used: 整数
        // appears as Integer.
        return QStringLiteral("(Declare %1 %2)").arg(node->Text, ZnEnglishKeywords[node->DataType - ZnFirstKeyword]);
    // Child 0 is the condition, child 1 the Then chain and child 2 the Else chain. Without an
    // Else, child 2 is null and prints as {}.
    case ttIF:
        return QStringLiteral("(IF %1 {%2} {%3})")
            .arg(c(0), PrintChain(node->Children[1]), node->Children[2] ? PrintChain(node->Children[2]) : "");
    case ttCase:
        return QStringLiteral("(Case %1 %2 {%3})")
            .arg(c(0), PrintChain(node->Children[1]), node->Children[2] ? PrintChain(node->Children[2]) : "");
    // The node's own text is T or F and is printed straight after the word: WhenT when the Case
    // has a selector, WhenF when each When holds a full condition.
    case ttWhen: return QStringLiteral("(When%1 %2 {%3})").arg(node->Text, c(0), PrintChain(node->Children[1]));
    case ttExec: return QStringLiteral("(Exec %1)").arg(c(0));
    case ttFunc: return QStringLiteral("%1[%2]").arg(node->Text, PrintChain(node->Children[0]));
    case ttOpenRound: return QStringLiteral("(%1)").arg(c(0));
    case ttNot: return QStringLiteral("(Not %1)").arg(c(0));
    default: break;
    }
    static const QMap<TZnTokenType, QString> ops = {{ttEQ, "="},      {ttNE, "<>"},   {ttLT, "<"},  {ttGT, ">"},
                                                    {ttLE, "<="},     {ttGE, ">="},   {ttAdd, "+"}, {ttSub, "-"},
                                                    {ttMul, "*"},     {ttDiv, "/"},   {ttMod, "%"}, {ttIS, "IS"},
                                                    {ttLike, "Like"}, {ttAnd, "And"}, {ttOR, "OR"}};
    if (ops.contains(node->Kind))
        return QStringLiteral("(%1 %2 %3)").arg(ops[node->Kind], c(0), c(1));
    // Whatever is neither a statement nor an operator is a leaf and prints as its token text,
    // brackets and quotes included.
    return node->Text;
}

QString Shape(const QString &script)
{
    TZnParseTree tree;
    try {
        tree.Parse(script);
    } catch (const TZnException &e) {
        return e.Message();
    }
    return PrintChain(tree.Root());
}

// Operators nest to the right in the expected shapes: a - b - c gives (- a (- b c)), and a And b
// OR c gives (And a (OR b c)). Not takes the whole comparison after it, so Not a = b is (Not (= a
// b)).
TEST(ZnParseTree, ShapesOfStatementsAndExpressions)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"x := a - b - c", "(:= x (- a (- b c)))"},
        {"x := a And b OR c", "(:= x (And a (OR b c)))"},
        {"Declare x Integer x := 1 + 2 * 3", "(Declare x Integer) (:= x (+ 1 (* 2 3)))"},
        {"变量 甲 整数 甲 := 1", "(Declare 甲 Integer) (:= 甲 1)"},
        {"x := a * (-1)", "(:= x (* a (-1)))"},
        {"x := Not a = b", "(:= x (Not (= a b)))"},
        {"x := y IS Not Null", "(:= x (IS y Not Null))"},
        {"x := Not Null", "(:= x Not Null)"},
        {"x := f()", "(:= x f[])"},
        {"x := f(a, b + 1)", "(:= x f[a (+ b 1)])"},
        {"[A01.姓名] := \"王\"", "(:= [A01.姓名] \"王\")"},
        {"查询条件 := [A01.A0107] = \"1\"", "(:= 查询条件 (= [A01.A0107] \"1\"))"},
        {"IF a > 1 Then x := 1 Else x := 2 y := 3 Endif", "(IF (> a 1) {(:= x 1)} {(:= x 2) (:= y 3)})"},
        {"IF a Then x := 1 Endif", "(IF a {(:= x 1)} {})"},
        {"Case When a = 1 Then x := 1 When a = 2 Then x := 2 EndCase",
         "(Case nil (WhenF (= a 1) {(:= x 1)}) (WhenF (= a 2) {(:= x 2)}) {})"},
        {"Case a When 1 Then x := 1 Else x := 0 EndCase", "(Case a (WhenT 1 {(:= x 1)}) {(:= x 0)})"},
        {"Exec(\"delete\")", "(Exec \"delete\")"},
    };
    for (const auto &[script, shape] : cases) {
        // Names the script in a failure message, since the loop reports the same source line for
        // each case.
        SCOPED_TRACE(script);
        EXPECT_EQ(Shape(QString::fromUtf8(script)), QString::fromUtf8(shape));
    }
}

TEST(ZnParseTree, SyntaxErrorsGiveTheMessageAndLine)
{
    const std::vector<std::pair<const char *, QString>> cases = {
        {"// only a comment", AtLine(ZnMsg::OperatorInvalid, 1)},
        {"", AtLine(ZnMsg::OperatorInvalid, 1)},
        {"x := 1\nEndif", AtLine(ZnMsg::StatementError, 2)},
        {"x := a * -1", AtLine(ZnMsg::OperatorInvalid, 1)},
        {"x := a - (b)\ny := -c", AtLine(ZnMsg::OperatorInvalid, 2)},
        {"Declare x Money", AtLine(ZnMsg::DataTypeInvalid.arg("Money"), 1)},
        {"IF a Then Else x := 1 Endif", AtLine(ZnMsg::OperatorInvalid, 1)},
        {"IF a x := 1 Endif", AtLine(ZnMsg::StatementMissing.arg("Then"), 1, "x")},
        {"Case a x := 1 EndCase", AtLine(ZnMsg::StatementMissing.arg("When"), 1, "x")},
        {"x := f(,a)", AtLine(ZnMsg::OperatorInvalid, 1)},
        {"x := (a\n", AtLine(ZnMsg::OperatorInvalid, 2)},
        {"1 := x", AtLine(ZnMsg::OperatorInvalid, 1)},
    };
    for (const auto &[script, message] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Shape(QString::fromUtf8(script)), message);
    }
}

// Top-level statements have no parent, and nested nodes point to the statement or call that
// encloses them. A later node in a chain points to that same encloser, not to its predecessor, so
// both b and c have the call as Parent.
TEST(ZnParseTree, ParentLinks)
{
    TZnParseTree tree;
    tree.Parse(QStringLiteral("x := 1 IF a Then y := f(b, c) Endif Case When d Then z := 2 EndCase"));
    TZnParseNode *first = tree.Root();
    TZnParseNode *ifNode = first->Next;
    TZnParseNode *caseNode = ifNode->Next;
    EXPECT_EQ(first->Parent, nullptr);
    EXPECT_EQ(ifNode->Parent, nullptr);
    EXPECT_EQ(caseNode->Parent, nullptr);
    // Child 1 is the first statement of the Then chain for an IF, and the assigned value for an
    // assignment.
    TZnParseNode *thenStatement = ifNode->Children[1];
    EXPECT_EQ(thenStatement->Parent, ifNode);
    TZnParseNode *call = thenStatement->Children[1];
    EXPECT_EQ(call->Parent, thenStatement);
    EXPECT_EQ(call->Children[0]->Parent, call);
    EXPECT_EQ(call->Children[0]->Next->Parent, call);
    TZnParseNode *when = caseNode->Children[1];
    EXPECT_EQ(when->Parent, caseNode);
    EXPECT_EQ(when->Children[1]->Parent, when);
    EXPECT_EQ(first->Line, 1);
}

TEST(ZnParseTree, NestingIsBoundedAndLongChainsAreNot)
{
    // The limit is inclusive: exactly ZnMaxNesting brackets parse, and one more is refused.
    const QString deepBrackets = "x := " + QString(ZnMaxNesting, '(') + "1" + QString(ZnMaxNesting, ')');
    EXPECT_EQ(Shape(deepBrackets).left(5), "(:= x");
    const QString tooDeep = "x := " + QString(ZnMaxNesting + 1, '(') + "1" + QString(ZnMaxNesting + 1, ')');
    EXPECT_EQ(Shape(tooDeep), AtLine(ZnMsg::NestingTooDeep.arg(ZnMaxNesting), 1));

    QString ifs;
    // The loop runs ZnMaxNesting + 1 times with one IF per line, so the refused IF stands on line
    // ZnMaxNesting + 1. Neither this script nor the two after it is closed, so the depth error has
    // to come before any missing end is noticed.
    for (int i = 0; i <= ZnMaxNesting; ++i)
        ifs += "IF a Then\n";
    ifs += "x := 1";
    EXPECT_EQ(Shape(ifs), AtLine(ZnMsg::NestingTooDeep.arg(ZnMaxNesting), ZnMaxNesting + 1));
    QString cases;
    for (int i = 0; i <= ZnMaxNesting; ++i)
        cases += "Case When a Then ";
    EXPECT_EQ(Shape(cases), AtLine(ZnMsg::NestingTooDeep.arg(ZnMaxNesting), 1));
    QString calls = "x := ";
    for (int i = 0; i <= ZnMaxNesting; ++i)
        calls += "f(";
    EXPECT_EQ(Shape(calls), AtLine(ZnMsg::NestingTooDeep.arg(ZnMaxNesting), 1));

    // Operators, Not and statements chain without limit (and without recursion).
    QString sum = "x := 1";
    QString nots = "x := ";
    QString statements;
    for (int i = 0; i < 100000; ++i) {
        sum += " - 1";
        nots += "Not ";
        statements += "x := 1\n";
    }
    nots += "a";
    for (const QString &script : {sum, nots, statements}) {
        // Shape is not used here: Print recurses into children, and the sum and the Not chain nest
        // 100000 levels deep. Counting nodes needs no walk by the test.
        TZnParseTree tree;
        tree.Parse(script);
        EXPECT_GT(tree.NodeCount(), 100000);
    }
}

} // namespace
