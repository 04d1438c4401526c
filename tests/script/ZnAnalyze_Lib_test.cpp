/*
 * Checks the step of the script compiler that resolves names and checks types, and the list of
 * functions it looks names up in. The fixture loads the item and set catalogues from the test
 * database; Check then parses a script, analyses it and answers with the compiler's message, or
 * with "ok " and the items. Several tests are tables of script and answer run through RunCases.
 * Others look into the parsed tree through Last to see what a name was resolved to. The function
 * list itself is tested at the end without a database.
 */
#include "KorpDbTest.h"
#include "ScriptTestSupport.h"
#include "ZnAnalyze_Lib.h"
#include "ZnFuncDefine_Lib.h"
#include "ZnUtils_Lib.h"

#include <gtest/gtest.h>

namespace {

// The members are public because RunCases, a free function, calls Check on the fixture.
class ZnAnalyzeTest : public KorpPersonnelTest
{
public:
    void SetUp() override
    {
        KorpPersonnelTest::SetUp();
        // A skip in the base SetUp ends only that function, so this one must ask and leave before
        // it uses the connection.
        if (IsSkipped())
            return;
        Fields.LoadItems(Conn());
        Tables.LoadSets(Conn());
    }

    // The compiler's message, or "ok" and the items the script reads.
    QString Check(const QString &script, int dbKind = zdkSqlServer, const TZnFunctionList *extra = nullptr,
                  bool pidKey = false)
    {
        TZnParseTree tree;
        // The analyser gets a pointer to a tree that is still empty; Parse has to fill it before
        // Analyze walks it.
        TZnAnalyze analyze(&tree, dbKind, extra);
        analyze.Fields = &Fields;
        analyze.Tables = &Tables;
        analyze.UsePIDKey = pidKey;
        try {
            // The first exception ends the three steps, so a case can expect one message only.
            // Last and Trees then keep what the previous good script left.
            tree.Parse(script);
            analyze.Analyze();
            analyze.CheckTypes();
        } catch (const TZnException &e) {
            return e.Message();
        }
        // The root is taken before the tree is moved away, and the tree is moved into Trees so
        // that Last can be inspected after this call. Both this move and those made when the
        // vector grows must leave the nodes where they are in memory.
        Last = tree.Root();
        Trees.push_back(std::move(tree));
        // A script without items answers "ok " with the blank at its end, which the tables must
        // write too.
        return QStringLiteral("ok ") + analyze.ReferencedItems().join(u',');
    }

    TKoDBFields Fields;
    TKoDBTables Tables;
    // Root of the last script that passed. Check for the "ok" answer first, or this may still be
    // an earlier script or null.
    TZnParseNode *Last = nullptr;
    std::vector<TZnParseTree> Trees;
};

struct Case
{
    const char *script;
    QString answer;
};

void RunCases(ZnAnalyzeTest &test, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // The cases share one EXPECT line, so the trace is what tells which script failed.
        SCOPED_TRACE(c.script);
        EXPECT_EQ(test.Check(QString::fromUtf8(c.script)), c.answer);
    }
}

// Names of variables ignore case, so x and X clash. A variable must be declared before the line
// that uses it, but one declared inside an IF is still known after it. Sets and items may be given
// by id or caption in any case and are listed by their ids.
TEST_P(ZnAnalyzeTest, NamesOfVariablesSetsItemsAndFunctions)
{
    // With takes an even number of arguments, four at least, and the message names the next number
    // that would do: two or three given ask for 4, five ask for 6. An item written without its set
    // is reported as a set with an empty name.
    RunCases(*this,
             {
                 {"Declare x Integer\nDeclare X Float", AtLine(ZnMsg::VarRedeclared.arg("X"), 2)},
                 {"x := 1\nDeclare x Integer", AtLine(ZnMsg::VarUndeclared.arg("x"), 1)},
                 {"Declare x Integer\ny := x", AtLine(ZnMsg::VarUndeclared.arg("y"), 2)},
                 {"IF True Then Declare x Integer Endif x := 1", "ok "},
                 {"[A99.A0101] := \"a\"", AtLine(ZnMsg::SetMissing.arg("A99"), 1)},
                 {"[姓名] := \"a\"", AtLine(ZnMsg::SetMissing.arg(""), 1)},
                 {"\n[A01.不存在] := \"a\"", AtLine(ZnMsg::ItemMissing.arg("不存在"), 2)},
                 {"Declare x Integer x := Foo(1)", AtLine(ZnMsg::FunctionMissing.arg("Foo"), 1)},
                 {"Declare x Integer x := Round(1, 2)", AtLine(ZnMsg::ArgCountWrong.arg("Round", "1"), 1)},
                 {"Exec(With(\"a\", \"b\", \"c\"))", AtLine(ZnMsg::ArgCountWrong.arg("With", "4"), 1)},
                 {"Exec(with(\"a\", \"b\", \"c\", \"d\", \"e\"))", AtLine(ZnMsg::ArgCountWrong.arg("With", "6"), 1)},
                 {"Exec(With(\"a\", \"b\"))", AtLine(ZnMsg::ArgCountWrong.arg("With", "4"), 1)},
                 {"Exec(With(\"a\", 1, \"c\", 2, \"e\", True))", "ok "},
                 {"[学历信息.学历] := [a04.a0405]", "ok [A04.A0405]"},
                 {"[A01.姓名] := [A04.学历] + [A01.A0101]", "ok [A01.A0101],[A04.A0405]"},
             });
}

TEST_P(ZnAnalyzeTest, SearchConditionRules)
{
    RunCases(*this,
             {
                 {"查询条件 := [A01.A0107] = \"1\"", "ok [A01.A0107]"},
                 {"IF True Then\n查询条件 := True Endif", AtLine(ZnMsg::SearchInCondition, 2)},
                 {"Case When True Then 查询条件 := True EndCase", AtLine(ZnMsg::SearchInCondition, 1)},
                 {"查询条件 := True\n查询条件 := False", AtLine(ZnMsg::SearchTwice, 2)},
                 {"[A01.A0101] := \"a\"\n查询条件 := True", AtLine(ZnMsg::SearchWithItemAssign, 1)},
                 {"查询条件 := 1", AtLine(ZnMsg::TypeMismatch, 1)},
             });
}

TEST_P(ZnAnalyzeTest, TypesOfExpressions)
{
    // One text serves many cases, because their scripts are written on a single line.
    const QString mismatch = AtLine(ZnMsg::TypeMismatch, 1);
    // An Integer fits where a Float is wanted but not the other way round, which also holds for
    // Case: 1 fits a Float selector, 1.5 does not fit an Integer one. A date plus or minus a
    // number stays a date. Get has the type of its first argument and SelectEx that of its second,
    // so SelectEx on 学历 and 毕业时间 goes into a Date. Null may be assigned to a String but not to a
    // Boolean.
    RunCases(*this,
             {
                 {"Declare i Integer Declare f Float f := i", "ok "},
                 {"Declare i Integer Declare f Float i := f", mismatch},
                 {"Declare f Float f := [A04.学制]", "ok [A04.A0420]"},
                 {"Declare i Integer i := [A01.月工资]", mismatch},
                 {"Declare s String s := \"a\" + \"b\"", "ok "},
                 {"Declare s String s := \"a\" - \"b\"", mismatch},
                 {"Declare d Date d := #2002-10-01# + 1", "ok "},
                 {"Declare d Date d := [A01.出生日期] - 1.5", "ok [A01.A0111]"},
                 {"Declare b Boolean b := 1 = \"a\"", mismatch},
                 {"Declare b Boolean b := True = True", mismatch},
                 {"Declare b Boolean b := \"a\" Like \"%a\"", "ok "},
                 {"Declare b Boolean b := 1 Like 1", mismatch},
                 {"Declare b Boolean b := Not 1 < 2 And (2 > 1 OR False)", "ok "},
                 {"Declare b Boolean b := Not 1", mismatch},
                 {"Declare b Boolean b := 1 And True", mismatch},
                 {"Declare s String Declare b Boolean b := s IS Null", "ok "},
                 {"Declare b Boolean b := [A01.月工资] IS Not Null", "ok [A01.A0131]"},
                 {"Declare b Boolean b := b IS Null", AtLine(ZnMsg::IsNeedsNull, 1)},
                 {"Declare b Boolean b := 1 IS 1", AtLine(ZnMsg::IsNeedsNull, 1)},
                 {"Declare s String s := Null", "ok "},
                 {"Declare b Boolean b := Null", mismatch},
                 {"Declare s String s := Not Null", mismatch},
                 {"IF 1 Then Endif", AtLine(ZnMsg::OperatorInvalid, 1)},
                 {"Declare i Integer IF i Then i := 1 Endif", mismatch},
                 {"Declare b Boolean Case b When True Then b := True EndCase", mismatch},
                 {"Declare f Float Case f When 1 Then f := 1 EndCase", "ok "},
                 {"Declare i Integer Case i When 1.5 Then i := 1 EndCase", mismatch},
                 {"Declare i Integer Case When i Then i := 1 EndCase", mismatch},
                 {"Declare i Integer Case When i > 0 Then i := 1 Else i := 2 EndCase", "ok "},
                 {"Exec(1)", mismatch},
                 {"Declare s String s := Get([A04.学历], 1, 1)", "ok [A04.A0405]"},
                 {"Declare i Integer i := Get([A04.学历], 1, 1)", mismatch},
                 {"Declare i Integer i := Get(\"A04\", 1, 1)", mismatch},
                 {"Declare d Date d := SelectEx([A04.学历], [A04.毕业时间], True, \"\")", "ok [A04.A0405],[A04.A0415]"},
                 {"Declare f Float f := Round(1)", "ok "},
                 {"Declare s String s := Trim(1)", mismatch},
                 {"Declare s String s := IIFStr(1 > 0, \"a\", Null)", mismatch},
             });
}

TEST_P(ZnAnalyzeTest, FunctionsByCaptionDialectAndExtras)
{
    ASSERT_EQ(Check(QStringLiteral("Declare s String s := 数字转字符(1.5)")), "ok ");
    // The Declare statement is the first node, so Next is the assignment and Children[1] its right
    // side. The caption written in the script has been replaced there by the function's name.
    EXPECT_EQ(Last->Next->Children[1]->Text, "FloatToStr");
    ASSERT_EQ(Check(QStringLiteral("Declare s String s := 立即连接字符串(\"a\", \"b\")")), "ok ");
    EXPECT_EQ(Last->Next->Children[1]->Text, "RuntimeConcat");
    ASSERT_EQ(Check(QStringLiteral("Declare i Integer i := round(1.5)")), "ok ");
    EXPECT_EQ(Last->Next->Children[1]->Text, "Round");

    const QString concat = QStringLiteral("Declare s String s := RuntimeConcat(\"a\", \"b\")");
    EXPECT_EQ(Check(concat, zdkSqlServer), "ok ");
    // The function exists for SQL Server only, so under Oracle it is reported as unknown.
    EXPECT_EQ(Check(concat, zdkOracle), AtLine(ZnMsg::FunctionMissing.arg("RuntimeConcat"), 1));
    EXPECT_EQ(Check(QStringLiteral("Declare i Integer i := Round(1.5)"), zdkOracle), "ok ");
    // A database kind that is neither of the two knows no functions, not even Round.
    EXPECT_EQ(Check(QStringLiteral("Declare i Integer i := Round(1.5)"), 7),
              AtLine(ZnMsg::FunctionMissing.arg("Round"), 1));
    // Asking for Oracle took nothing away from SQL Server.
    EXPECT_EQ(Check(concat, zdkSqlServer), "ok ");

    TKoFields builtIns;
    GetReportVarBuiltIns(builtIns);
    TZnFunctionList vars;
    // Report variables are no part of the language's own table. They are turned into functions in
    // a list of their own, which Check passes on as extras.
    AddVarFunctions(vars, builtIns);
    const QString byName = QStringLiteral("Declare d Date d := VarNumStartDate()");
    const QString byCaption = QStringLiteral("Declare s String s := 参数报表当前单位()");
    EXPECT_EQ(Check(byName), AtLine(ZnMsg::FunctionMissing.arg("VarNumStartDate"), 1));
    EXPECT_EQ(Check(byName, zdkSqlServer, &vars), "ok ");
    EXPECT_EQ(Check(byCaption, zdkSqlServer, &vars), "ok ");
    EXPECT_EQ(Last->Next->Children[1]->Text, "VarRpCurrDW");
    // The extra list adds to the language's functions and does not replace them.
    EXPECT_EQ(Check(concat, zdkSqlServer, &vars), "ok ");
}

TEST_P(ZnAnalyzeTest, PIDKeyMode)
{
    // In this mode items are written and listed without a set. The assigned item is listed too,
    // not only the one that is read.
    EXPECT_EQ(Check(QStringLiteral("[姓名] := [A0405]"), zdkSqlServer, nullptr, true), "ok [A0101],[A0405]");
    EXPECT_EQ(Check(QStringLiteral("[无此项] := \"a\""), zdkSqlServer, nullptr, true),
              AtLine(ZnMsg::ItemMissing.arg("无此项"), 1));
    EXPECT_EQ(Check(QStringLiteral("Declare s String s := Get([A0405], 1, 1)"), zdkSqlServer, nullptr, true),
              AtLine(ZnMsg::FunctionNotWithPIDKey.arg("Get"), 1));
}

TEST_P(ZnAnalyzeTest, ValueTypeOfEachTypeLetter)
{
    const std::vector<std::pair<const char *, TZnTokenType>> items = {{"A0101", ttString},  {"A0107", ttString},
                                                                      {"A0111", ttDate},    {"A0131", ttFloat},
                                                                      {"A0420", ttInteger}, {"A0199", ttString}};
    for (const auto &[id, type] : items) {
        SCOPED_TRACE(id);
        const TKoField *field = Fields.FieldByID(QLatin1String(id));
        // Has to be an ASSERT, as the field is dereferenced next.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(ZnFieldValueType(*field), type);
    }
}

KORP_DB_TEST_ENGINES(ZnAnalyzeTest);

TEST(ZnFunctionList, TheTableOfTheLanguage)
{
    const TZnFunctionList &table = ZnScriptFunctions();
    // This count and the nine functions Oracle lacks are fixed on purpose: adding a function to
    // the table means changing them here.
    EXPECT_EQ(table.Count(), 116);
    int oracleLacks = 0;
    for (int i = 0; i < table.Count(); ++i) {
        oracleLacks += table.Items(i)->OracleLacks;
        if (i > 0) {
            // Strictly ascending order also shows that no two names are equal when case is
            // ignored.
            EXPECT_LT(CompareTextAscii(table.Items(i - 1)->Name, table.Items(i)->Name), 0);
        }
    }
    EXPECT_EQ(oracleLacks, 9);
    const TZnFunctionItem *get = table.FindFunction(QStringLiteral("取记录"));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->Name, "Get");
    EXPECT_EQ(get->ParamTypes, (std::vector<TZnTokenType>{ttField, ttInteger, ttInteger}));
    // The index of the argument whose type the result takes: the first for Get, the second for
    // SelectEx.
    EXPECT_EQ(get->ResultArg, 0);
    EXPECT_FALSE(get->AllowedWithPIDKey);
    EXPECT_EQ(table.FindFunction(QStringLiteral("SELECTEX"))->ResultArg, 1);
    EXPECT_EQ(table.FindFunction(QStringLiteral("DateAdd"))->ResultType, ttDate);
    EXPECT_EQ(table.FindFunction(QStringLiteral("LOG"))->Caption, "");
    // LOG has an empty caption, so an empty name must not be matched against captions.
    EXPECT_EQ(table.FindFunction(QString()), nullptr);

    TZnFunctionList list;
    TZnFunctionItem *item = list.AddFunctionEx(QStringLiteral("Foo"), 1, ttInteger);
    item->Caption = QStringLiteral("甲");
    item->ResultArg = 0;
    // Adding a name that differs only in case changes the existing item: name, parameters and
    // result type are new, while Caption and ResultArg stay.
    TZnFunctionItem *again = list.AddFunction(QStringLiteral("FOO"), 2);
    EXPECT_EQ(again, item);
    EXPECT_EQ(again->Name, "FOO");
    EXPECT_EQ(again->Caption, QStringLiteral("甲"));
    EXPECT_EQ(again->ResultArg, 0);
    EXPECT_EQ(again->ResultType, tttString);
    EXPECT_EQ(again->ParamTypes.size(), 2u);
    try {
        list.AddFunction(QStringLiteral("参数x"), 0);
        FAIL();
    } catch (const TZnException &e) {
        // The name is refused when it is added, where there is no script line to give, hence the
        // -1.
        EXPECT_EQ(e.Message(), AtLine(ZnMsg::FunctionNameInvalid.arg(QStringLiteral("参数x")), -1));
    }
}

} // namespace
