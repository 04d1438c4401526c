/*
 * Pins the formula language without a database: comment stripping, expansion of variables and
 * ranges, error texts, row and column formulas, compiled references and the totals method. Small
 * helpers turn a parser into a plain result, either its expanded lines or its error message, so
 * most tests are tables of input and expectation. Later layers build on earlier ones: comments go
 * first, lines are then expanded, and the compiler splits an expression into references and the
 * texts between them.
 */
#include "RpCheckCalcFormula_Lib.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// Parse throws on a faulty text and nothing is caught here, so this suits valid formulas; faulty
// ones go through FormulaError.
QStringList Expand(const QString &text)
{
    TveParseFormula formula(text);
    formula.Parse();
    return formula.Lines;
}

// An empty result means the text passed Check. The callback refers to the local message, so the
// parser must not report anything after this function has returned.
QString ParseError(TveParseBase &parser)
{
    QString message;
    parser.OnError = [&](const QString &, const QString &error) { message = error; };
    return parser.Check() ? QString() : message;
}

QString FormulaError(const QString &text)
{
    TveParseFormula formula(text);
    return ParseError(formula);
}

TEST(FormulaLanguage, ExpandsVariablesRangesAndExpressions)
{
    // The variable named first varies slowest: i=1,2 with j=5,6 gives (1,5), (1,6), (2,5), (2,6).
    // Values are sorted and doubles dropped, so 3,1,3 gives 1 and 3, and a variable the line does
    // not use makes no copies. Names are replaced as plain text: with i=1, [ii,1] becomes [11,1]
    // and ii=5 has no effect. A sum name is calculated after the replacement, so [i*2] gives 2 and
    // 4.
    const std::pair<QString, QStringList> cases[] = {
        {"[i,2] = [i,3] + [i,4] ;i=1..3", {"[1,2]=[1,3]+[1,4]", "[2,2]=[2,3]+[2,4]", "[3,2]=[3,3]+[3,4]"}},
        {"[i,j] = 0 ;i=1,2 ;j=5,6", {"[1,5]=0", "[1,6]=0", "[2,5]=0", "[2,6]=0"}},
        {"[i,1] = 0 ;i=3,1,3", {"[1,1]=0", "[3,1]=0"}},
        {"[1,1] = 0 ;k=1..9", {"[1,1]=0"}},
        {"[i,1]=0;i=-2,5", {"[-2,1]=0", "[5,1]=0"}},
        {"[#i+1,2] = 0 ;i=4", {"([5,2])=0"}},
        {"[1..3,2]=0", {"([1,2]+[2,2]+[3,2])=0"}},
        {"[1-2,3+4]=0", {"([1,3]+[1,4]-[2,3]+[2,4])=0"}},
        {"[5..3,1]=0", {"([5,1]+[3,1])=0"}},
        {"[#2.5,1]=0", {"([2,1])=0"}},
        {"[2, 3] = [7,2,3] + Sum(1,2)", {"[2,3]=[7,2,3]+sum(1,2)"}},
        {"[1,2]=[1,3] // note\n/* block\n over two lines */\n", {"[1,2]=[1,3]"}},
        {"[1,1]=[1,2];SUM:Total", {"[1,1]=[1,2];sum:Total"}},
        {"[i,1]=[i,2];sum:[i*2];i=1,2", {"[1,1]=[1,2];sum:2", "[2,1]=[2,2];sum:4"}},
        {"[1,1]=[1,2];sum", {"[1,1]=[1,2];sum:"}},
        {"[i,1]=0;i=1..3,7", {"[1,1]=0", "[2,1]=0", "[3,1]=0", "[7,1]=0"}},
        {"[i,1]=0;i=#2*3", {"[6,1]=0"}},
        {"[i,1]=0;i=5,-3", {"[3,1]=0", "[5,1]=0"}},
        {"[i,j]=0;j=1,2;i=2,3", {"[2,1]=0", "[3,1]=0", "[2,2]=0", "[3,2]=0"}},
        {"[i,1]=[i,2] ;I=1", {"[1,1]=[1,2]"}},
        {"[ii,1]=0;i=1;ii=5", {"[11,1]=0"}},
        {"[1,1]=0;sum:[i];i=2", {"[1,1]=0;sum:[i]"}},
        {"[i,1]=[i,2];sum:[i/4];i=2", {"[2,1]=[2,2];sum:0.5"}},
        {"[1..2,3,4..5]=0", {"([1,3,4]+[1,3,5]+[2,3,4]+[2,3,5])=0"}},
        {"[1..2+5,1]=0", {"([1,1]+[2,1]+[5,1])=0"}},
        {"[1+3-5,2]=0", {"([1,2]+[3,2]-[5,2])=0"}},
        {"[3..3,1]=0", {"([3,1]+[3,1])=0"}},
        {"[-1,2]=0", {"[-1,2]=0"}},
        {"[#7/2,1]=0", {"([4,1])=0"}},
        {"[1,2,3,4,5,6,7,8]=0", {"[1,2,3,4,5,6,7,8]=0"}},
        {"[1,1] = 1 // a\n\n/* b */ [1,2] = 2", {"[1,1]=1", "[1,2]=2"}},
    };
    // The range cases multiply rows by columns into a bracketed sum. A minus stands just before
    // the first reference of its row: [1-2,3+4] ends in -[2,3]+[2,4]. A falling range gives its
    // two ends, 5 and 3, and a # expression is rounded to the even neighbour: 2.5 gives 2 and 7/2
    // gives 4.
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(Expand(text), lines) << text.toStdString();
}

TEST(FormulaLanguage, StripsComments)
{
    // Lines left blank disappear, but blanks beside a comment stay, and so does a line break
    // inside a block comment when text stands before it. Within a block comment // has no meaning.
    const std::pair<QString, QString> cases[] = {
        {"a // x\n\n  \nb", "a \nb"}, {"a /* x */ b", "a  b"},      {"a /* x\ny */ b\nc", "a \n b\nc"},
        {"/* x // y */ a", " a"},     {"/* open\n// x */ a", " a"},
    };
    for (const auto &[text, stripped] : cases) {
        TveParseComment comment(text);
        comment.Parse();
        EXPECT_EQ(comment.Text, stripped) << text.toStdString();
    }
}

TEST(FormulaLanguage, ReportsErrorsWithTheirTexts)
{
    // Eight coordinates are the most a reference may have. The size cases sit close to the limit:
    // 1000 x 101 references are refused, 1000 x 99 pass, but 99,000 lines that each carry a long
    // sum are refused too. Very deep brackets must end in an ordinary error.
    const std::pair<QString, QString> cases[] = {
        {"[1,1]=0 /* open", "不能找到注释结尾标志 */"},
        {"[1,2,3,4,5,6,7,8,9]=0", "表达式错误"},
        {"[1]=0", "表达式错误"},
        {"[1,2=0", "无对应的 ]"},
        {"[1,1]=+", "表达式错误"},
        {"[1,1]=0;i", "变量定义错误"},
        {"[1,1]=0;i=", "变量定义错误"},
        {"[i,1]=0;i=1;i=2", "变量重复定义"},
        {"[1*2,1]=0", "操作符无效,只能为 + - "},
        {"[1,]=0", "变量定义错误"},
        {"[1,1]=sin(1,2)", "表达式错误"},
        {"[1,1]=[2,1", "无对应的 ]"},
        {"/* a */ [1,1]=0 /* b", "不能找到注释结尾标志 */"},
        {"[1,1]=0;i=1;j", "变量定义错误"},
        {"[i,1]=0;i=x", "变量定义错误"},
        {"[1,1]=0;=5", "变量定义错误"},
        {"[1,2,3,4,5,6,7,8]=0", ""},
        {"[1,1]=ArcCos([1,2]*5)", ""},
        // Expansions past 100,000 references: ranges and variables multiply.
        {"[1..300,1..300,1..30]=1", "表达式错误"},
        {"[1,1]=[1..1000,1..101]", "表达式错误"},
        {"[a,b]=1;a=1..1000;b=1..101", "表达式错误"},
        {"[a,b]=" + QString("1+").repeated(50) + "1;a=1..1000;b=1..99", "表达式错误"},
        {"[1,1]=[1..1000,1..99]", ""},
        {"[1,1]=" + QString("(").repeated(20000) + "1" + QString(")").repeated(20000), "表达式错误"},
    };
    for (const auto &[text, error] : cases)
        EXPECT_EQ(FormulaError(text), error) << text.toStdString();
    EXPECT_EQ(FormulaError("[1,1]=[1,2]+1"), QString());
}

TEST(FormulaLanguage, ErrorCarriesTheLine)
{
    // Formula text, the line the error names, its message; a comment error names the whole text.
    const std::tuple<QString, QString, QString> cases[] = {
        {"[1,1]=0\n[i,1]=0;i=1;i=2", "[i,1]=0;i=1;i=2", "变量重复定义"},
        {"[1,1]=0\n[1,2,3,4,5,6,7,8,9] = 0", "[1,2,3,4,5,6,7,8,9] = 0", "表达式错误"},
        {"[1,1]=0\n[1,1]=sin(1,2) // x", "[1,1]=sin(1,2) ", "表达式错误"},
        {"[1,1]=0\n[1,2=0", "[1,2=0", "无对应的 ]"},
        {"[1,1]=0\n[1*2,1]=0", "[1*2,1]=0", "操作符无效,只能为 + - "},
        {"[1,1]=0 /* open", "[1,1]=0 /* open", "不能找到注释结尾标志 */"},
    };
    // The line is reported as it was typed, spaces included, but after comments were stripped:
    // "sin(1,2) // x" keeps the blank before the slashes.
    for (const auto &[text, line, message] : cases) {
        TveParseFormula formula(text);
        try {
            formula.Parse();
            // Reached when Parse did not throw, which is the failure here.
            ADD_FAILURE() << text.toStdString();
        } catch (const EveParseFormula &error) {
            EXPECT_EQ(error.FormulaText, line) << text.toStdString();
            EXPECT_EQ(error.ErrorText, message) << text.toStdString();
        }
    }
}

TEST(FormulaLanguage, InTableLines)
{
    // No Parse is needed first, and the lines come back unexpanded, variables included. The second
    // line drops out because its three coordinates name a sub-table; 1=1 has no reference and
    // stays.
    TveParseFormula formula("[1,1]=[1,2]\n[1,1]=[3,1,2]\n1=1\n// x\n[i,1]=[i,2];i=1..2");
    QStringList lines;
    formula.GetInTableLines(lines);
    EXPECT_EQ(lines, QStringList({"[1,1]=[1,2]", "1=1", "[i,1]=[i,2];i=1..2"}));
}

TEST(FormulaLanguage, RowAndColumnFormulas)
{
    // Numbers stand for whole rows or columns here, so 3..5 becomes 3+4+5 without brackets. The
    // line without a relation leaves an empty line behind, hence the final line break, and cell
    // references are refused.
    TveParseRowColFormula rows("1 = 2+3..5 ;7\n4 <> 5\nno relation");
    rows.Parse();
    EXPECT_EQ(rows.Text, QStringLiteral("1=2+3+4+5;7\n4<>5\n"));
    TveParseRowColFormula bracket("[1,1]=2");
    EXPECT_EQ(ParseError(bracket), QStringLiteral("表达式错误"));
}

TEST(FormulaLanguage, RowAndColumnLines)
{
    // The normalised text, or the error.
    const std::pair<QString, QString> cases[] = {
        {"1=2;3..5", "1=2;3+4+5"}, {"1..3 >= 4", "1+2+3>=4"}, {"1 <= 2", "1<=2"},
        {"// c\n2=3", "2=3"},      {"1=2+", "表达式错误"},    {"1 => 2", "表达式错误"},
    };
    // One table serves both outcomes: the error is compared if there is one, otherwise the
    // normalised text. Note that >= is a relation and => is not.
    for (const auto &[text, expected] : cases) {
        TveParseRowColFormula formula(text);
        const QString error = ParseError(formula);
        EXPECT_EQ(error.isEmpty() ? formula.Text : error, expected) << text.toStdString();
    }
}

TEST(FormulaLanguage, RelationHelpers)
{
    QString left, right, vars, relation;
    // This splitter takes the relation that comes first in the text, so "a<b>=c" splits at <.
    // SplitFormulaLine below picks <> in "a>b<>c" although > stands earlier, and it also cuts off
    // the part after the semicolon.
    SplitAtFirstRelation("[1,1]<=[1,2]", left, right, relation);
    EXPECT_EQ(relation, QStringLiteral("<="));
    EXPECT_EQ(left, QStringLiteral("[1,1]"));
    SplitAtFirstRelation("a<b>=c", left, right, relation);
    EXPECT_EQ(relation, QStringLiteral("<"));
    EXPECT_EQ(right, QStringLiteral("b>=c"));
    SplitFormulaLine("a>b<>c ; x", left, right, vars, relation);
    EXPECT_EQ(relation, QStringLiteral("<>"));
    EXPECT_EQ(left, QStringLiteral("a>b"));
    EXPECT_EQ(right, QStringLiteral("c"));
    EXPECT_EQ(vars, QStringLiteral("x"));
    // Without a relation the caller's value is left as it was, so it must be set before the call
    // if it is read afterwards.
    relation = "kept";
    SplitFormulaLine("abc", left, right, vars, relation);
    EXPECT_EQ(relation, QStringLiteral("kept"));
    QString fail;
    GetFailRelation(">=", fail);
    EXPECT_EQ(fail, QStringLiteral("<="));
    GetFailRelation("=", fail);
    EXPECT_EQ(fail, QStringLiteral("≠"));
    // An unknown relation clears the result, which still held ≠ from the call before.
    GetFailRelation("=>", fail);
    EXPECT_EQ(fail, QString());
}

TEST(FormulaCompiler, MapsCoordinatesToFields)
{
    // System 1, table set 2, sub-table 3: what a reference leaves out is taken from here.
    const TveRpStruct base{1, 2, 3, 0, 0, 0, 0};
    struct Case
    {
        QString ref;
        bool monthly;
        TveRpStruct expected;
    };
    // The last two numbers are row and column, and earlier ones fill in from the sub-table
    // outwards. Six numbers depend on the period: monthly, 2,7,0,-1 is table set, sub-table, unit
    // and month offset; yearly, it is system, table set, sub-table and unit. An eighth number goes
    // into Extra and stands before the row.
    const Case cases[] = {
        {"3,4", true, {1, 2, 3, 0, 0, 3, 4}},
        {"7,3,4", true, {1, 2, 7, 0, 0, 3, 4}},
        {"5,7,3,4", true, {1, 5, 7, 0, 0, 3, 4}},
        {"5,7,9,3,4", true, {1, 5, 7, 9, 0, 3, 4}},
        {"2,7,0,-1,3,4", true, {1, 2, 7, 0, -1, 3, 4}},
        {"2,7,0,-1,3,4", false, {2, 7, 0, -1, 0, 3, 4}},
        {"8,2,7,5,-1,3,4", true, {8, 2, 7, 5, -1, 3, 4}},
        {"8,2,7,5,-1,6,3,4", true, {8, 2, 7, 5, -1, 3, 4, 6}},
        {"0,5", true, {1, 2, 3, 0, 0, 0, 5}},
        {"1,2,3,4,5,6,7,8,9", true, base}, // the parser rejects such lines before
    };
    for (const Case &c : cases) {
        TveRpStruct ref;
        ASSERT_TRUE(TveCompilerExpress(QString(), c.monthly).CompileRef(base, c.ref, ref));
        // Flattening the fields lets one comparison show both sides in full.
        const auto fields = [](const TveRpStruct &r) {
            return std::vector<qint32>{r.ClassID, r.TBID, r.ZBID, r.DWID, r.MonthOffset, r.Row, r.Col, r.Extra};
        };
        EXPECT_EQ(fields(ref), fields(c.expected)) << c.ref.toStdString();
    }
}

TEST(FormulaCompiler, SplitsTextsAndReferences)
{
    TveRpStructArray refs;
    QStringList texts;
    // The texts surround the references, so there is one more of them than references: "" before
    // the first, "*" between, "+3" after the last.
    TveCompilerExpress compiler("[1,1]*[1,2]+3");
    ASSERT_TRUE(compiler.CompileRefs({}, refs, texts));
    EXPECT_EQ(refs.size(), 2u);
    EXPECT_EQ(texts, QStringList({"", "*", "+3"}));
    compiler.Text = "1+2";
    // The same arrays are passed again; the references of the previous call must be gone.
    ASSERT_TRUE(compiler.CompileRefs({}, refs, texts));
    EXPECT_TRUE(refs.empty());
    EXPECT_EQ(texts, QStringList({"1+2"}));
    // Refused are an unclosed bracket, a single coordinate, a name and a fraction; one bad
    // reference fails the whole text.
    for (const char *failing : {"[1,2", "[12]+1", "[1,x]", "[1,2]+[3", "[1,2.5]"}) {
        compiler.Text = failing;
        EXPECT_FALSE(compiler.CompileRefs({}, refs, texts)) << failing;
    }
    compiler.Text = "[3,4]-[5,6]";
    TvePointArray points;
    ASSERT_TRUE(compiler.CompileRowCol(points, texts));
    EXPECT_EQ(points, TvePointArray({{3, 4}, {5, 6}}));
    TveIntArray numbers;
    // The signs stay in the texts, so -3 yields the number 3 with "-" before it.
    TveCompilerExpress("1+2-3").CompileNumbers(numbers, texts);
    EXPECT_EQ(numbers, TveIntArray({1, 2, 3}));
    EXPECT_EQ(texts, QStringList({"", "+", "-", ""}));
}

QString TotalError(const QString &text)
{
    TveParseTotal total(text);
    QString message;
    total.OnError = [&](const QString &, const QString &error) { message = error; };
    return total.TryParse() ? QString() : message;
}

TEST(TotalMethod, ListsRowsColumnsCellsAndRounding)
{
    // Lines of the same method add up: the two 期初 column lines give columns 2 and 3. The kind is
    // matched regardless of case. For 小数 the last part is a number of digits, 2 or -2, kept for
    // each cell; its Row line adds no item, so two remain.
    TveParseTotal total("期末 = 5..7 ; Row\n期初 = 2 ; col\n平均 = [3,1..3] ; Cell\n小数 = [4,2] ; 2\n"
                        "小数 = [4,2]+[4,3] ; -2\n期初 = 3 ; Col\n期初 = 3 ; Row\n期初 = [1,1] ; 5 // cell\n"
                        "小数 = 1 ; Row");
    ASSERT_TRUE(total.TryParse());
    EXPECT_EQ(total.LastData.Rows, TveIntArray({5, 6, 7}));
    EXPECT_EQ(total.FirstData.Cols, TveIntArray({2, 3}));
    EXPECT_EQ(total.FirstData.Rows, TveIntArray({3}));
    EXPECT_EQ(total.FirstData.Cells, TvePointArray({{1, 1}}));
    EXPECT_EQ(total.AverageData.Cells, TvePointArray({{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(total.RoundData.GetDigits(4, 2), 2);
    EXPECT_EQ(total.RoundData.GetDigits(4, 3), -2);
    EXPECT_EQ(total.RoundData.Items.size(), 2u);
    EXPECT_FALSE(total.RoundData.HasCell(1, 1));
    EXPECT_TRUE(total.LastData.HasRow(6));
    EXPECT_TRUE(total.AverageData.HasCell(3, 2));
}

TEST(TotalMethod, LeavesOutCellsThatDoNotCompileAndStopsAtTheFirstFault)
{
    // [1,2,3] is no row and column pair and is dropped while [2,2] is kept. The unknown kind Line
    // in the third line ends the parse: results of the lines before it stay, and row 5 of the
    // fourth is never taken.
    TveParseTotal total("平均 = [1,2,3]+[2,2] ; Cell\n平均 = 4 ; row\n期初 = 3 ; Line\n期末 = 5 ; Row");
    EXPECT_FALSE(total.TryParse());
    EXPECT_EQ(total.AverageData.Cells, TvePointArray({{2, 2}}));
    EXPECT_EQ(total.AverageData.Rows, TveIntArray({4}));
    EXPECT_TRUE(total.LastData.Rows.empty());
}

TEST(TotalMethod, Errors)
{
    // Each text has a single fault, so the message shows which check caught it: the relation, the
    // method, the kind or the empty right side.
    EXPECT_EQ(TotalError("期初 > 3 ; Row"), QStringLiteral("汇总方式操作符只能为 = "));
    EXPECT_EQ(TotalError("合计 = 3 ; Row"), QStringLiteral("汇总方式错误,只能为 期初,期末,平均,小数"));
    EXPECT_EQ(TotalError("期初 = 3 ; Line"), QStringLiteral("汇总类别错误,只能为 Row,Col,Cell"));
    EXPECT_EQ(TotalError("期初 = ; Row"),
              QStringLiteral("汇总表达式右边不能为空,应该为一表达式,如: 1+2+3..8 或 [1,2]+[1,3]"));
    // An empty text is valid and means that no special totals are set.
    TveParseTotal empty("");
    ASSERT_TRUE(empty.TryParse());
    EXPECT_TRUE(empty.FirstData.Rows.empty() && empty.RoundData.Items.empty());
}

} // namespace
