/*
 * Compiles short scripts to SQL and compares the statements as literal text, so spacing, letter
 * case and order are all part of the check; no database is involved. The fixture fills a small
 * catalogue, and Generate takes a script through parsing, analysis, type checking and generation.
 * Tests then look at the whole list, at a slice from Body, or at the error text from
 * GenerateError. A few tests write the same steps out by hand because they need the generator
 * itself, for its events or statement records. SQL Server forms come first, then Oracle, then
 * SQLite and PostgreSQL.
 */
#include "ScriptTestSupport.h"
#include "ZnSQLGen_Lib.h"

#include <gtest/gtest.h>

namespace {

// The catalogue of the worked examples: A01 the person set, A04 a person
// sub-set (Salary with two decimals, Kind, Grade), B01 and B05 unit sets, R a
// custom table.
class ZnSQLGenTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kind decides which key the SQL uses: A01 and A04 are joined on PersonID, B01 and B05
        // on UnitID through the person's B0001, and R on CustomPersonID. The first element spells
        // out std::pair so that the list's type can be deduced; the bare braces after it follow
        // that type.
        for (const auto &[id, kind] : {std::pair{"A01", "1"}, {"A04", "1"}, {"B01", "2"}, {"B05", "2"}, {"R", "-1"}}) {
            TKoTable *set = Tables.Add();
            set->SetID = QLatin1String(id);
            set->SetName = QLatin1String(id);
            set->DBType = QLatin1String(kind);
        }
        // Type and decimals choose the default that replaces a missing value in an expression: N
        // with two decimals reads as 0.0, N with none as 0, C and S as an empty string. D is read
        // without a default.
        struct Item
        {
            const char *set, *id, *type;
            int decimals;
        };
        for (const Item &i : {Item{"A01", "Sex", "C", 0},
                              {"A01", "Name", "S", 0},
                              {"A01", "Birth", "D", 0},
                              {"A01", "Pay", "N", 2},
                              {"A01", "B0001", "C", 0},
                              {"A04", "Salary", "N", 2},
                              {"A04", "Kind", "S", 0},
                              {"A04", "Grade", "N", 0},
                              {"B01", "Staff", "N", 0},
                              {"B05", "Budget", "N", 2},
                              {"R", "V", "N", 2},
                              {"R", "W", "S", 0}}) {
            TKoField *field = Fields.Add();
            field->OwnerTable = QLatin1String(i.set);
            field->FieldID = QLatin1String(i.id);
            field->FieldName = QLatin1String(i.id);
            field->FieldType = QLatin1String(i.type);
            field->FieldDecimal = i.decimals;
        }
    }

    // The statements of a script on computer PC1 for user u.
    QStringList Generate(const QString &script, TZnDialect dialect = TZnDialect::SqlServer, bool pidKey = false)
    {
        TZnParseTree tree;
        // The analyzer gets the tree by pointer while it is still empty and sees what Parse fills
        // in later. It has a setting of its own just for Oracle; SQLite and PostgreSQL scripts are
        // analyzed as SQL Server ones.
        TZnAnalyze analyze(&tree, dialect == TZnDialect::Oracle ? zdkOracle : zdkSqlServer);
        analyze.Fields = &Fields;
        analyze.Tables = &Tables;
        analyze.UsePIDKey = pidKey;
        tree.Parse(script);
        analyze.Analyze();
        analyze.CheckTypes();
        // The generator keeps its own catalogue pointers and key setting, so these must repeat
        // what the analyzer was given. With pidKey set on one side alone, the two would disagree
        // about how items and persons are read.
        TZnSQLGen gen(dialect);
        gen.Fields = &Fields;
        gen.Tables = &Tables;
        gen.UsePIDKey = pidKey;
        // Computer and user name form the prefix TC_PC1_u of the work tables, which the expected
        // texts spell out.
        gen.ComputerName = QStringLiteral("PC1");
        gen.SetUserName(QStringLiteral("u"));
        gen.Generate(tree.Root(), analyze.GetDeclareList());
        return gen.StatementTexts();
    }

    // The statements between the prologue (of a script with the given
    // number of prologue statements) and the final drop.
    QStringList Body(const QString &script, int prologue, TZnDialect dialect = TZnDialect::SqlServer)
    {
        QStringList all = Generate(script, dialect);
        // Drops the prologue in front and one statement at the end. The prologue is five
        // statements long when a variable needs a starting value and four otherwise. With 12
        // statements and a prologue of 5, this returns the six at indexes 5 to 10.
        return all.mid(prologue, all.size() - prologue - 1);
    }

    // The error a script raises while its statements are written.
    QString GenerateError(const QString &script, TZnDialect dialect = TZnDialect::SqlServer)
    {
        try {
            Generate(script, dialect);
        } catch (const TZnException &e) {
            return e.Message();
        }
        // An empty result means that the script went through without an error. Parsing and
        // analysis run inside the same try block, so their errors come back in the same way.
        return QString();
    }

    TKoFields Fields;
    TKoTables Tables;
};

// Follows one statistic from start to end. Sum gets a column of its own in the declare table; the
// value passes through the calc table into PRE_n, and the column is dropped before the next
// assignment. The write to R then needs no calc table, because its value is already a column of
// the declare table.
TEST_F(ZnSQLGenTexts, SumIntoAVariableThenIntoACustomTable)
{
    // The statistic's subquery names the declare table again as T2 and does not refer to the row
    // being updated, so each row receives the same total over the persons in scope. Sum over no
    // rows is NULL, so a second UPDATE turns NULL back into 0.0.
    const QStringList expected = {
        "EXEC sp_CheckDropTable '[TC_PC1_u_G]'",
        "CREATE TABLE [TC_PC1_u_G] (PersonID VARCHAR(10) PRIMARY KEY,PRE_n FLOAT)",
        "INSERT INTO [TC_PC1_u_G] (PersonID) SELECT PersonID FROM A01",
        "UPDATE [TC_PC1_u_G] SET PRE_n=0.0",
        "EXEC sp_CheckDropTable '[#TC_PC1_u_R]'",
        "ALTER TABLE [TC_PC1_u_G] ADD Spc_Sum_1 FLOAT",
        "UPDATE [TC_PC1_u_G] SET Spc_Sum_1=0.0",
        "UPDATE [TC_PC1_u_G] SET Spc_Sum_1=(SELECT Sum(ISNULL(A04.Salary,0.0)) FROM A04,[TC_PC1_u_G] T2 WHERE "
        "A04.PersonID=T2.PersonID AND A04.PersonID IN (SELECT PersonID FROM [TC_PC1_u_G]) AND (ISNULL(A04.Kind,'') = "
        "'1'))",
        "UPDATE [TC_PC1_u_G] SET Spc_Sum_1=0.0 WHERE Spc_Sum_1 IS NULL",
        "SELECT A01.PersonID, (Spc_Sum_1) AS CalcValue INTO [#TC_PC1_u_R]  FROM [TC_PC1_u_G] LEFT JOIN A01 ON "
        "[TC_PC1_u_G].PersonID=A01.PersonID",
        "Update [TC_PC1_u_G] Set [PRE_n]=CalcValue From [#TC_PC1_u_R] Where "
        "[#TC_PC1_u_R].PersonID=[TC_PC1_u_G].PersonID",
        "Drop Table [#TC_PC1_u_R]",
        "ALTER TABLE [TC_PC1_u_G] DROP COLUMN Spc_Sum_1",
        "UPDATE R SET R.V=PRE_n From [TC_PC1_u_G],R Where [TC_PC1_u_G].PersonID=R.CustomPersonID",
        "DROP TABLE [TC_PC1_u_G]",
    };
    EXPECT_EQ(Generate("Declare n Float\n n := Sum([A04.Salary], [A04.Kind] = \"1\")\n [R.V] := n"), expected);
}

// Each branch creates the calc table, updates the target and drops the table again, so the next
// branch can use the same name. The Else branch repeats the condition inside Not. As ISNULL turns
// a missing Sex into '', a person without one falls into Else; a bare comparison with NULL would
// be true in neither branch.
TEST_F(ZnSQLGenTexts, IfElseWritesTheLatestSubSetRecord)
{
    // A person can have several A04 records, and the MAX over DispOrder limits the write to the
    // last of them.
    const QString update = "UPDATE A04 SET A04.Grade=CalcValue  FROM [#TC_PC1_u_R],A04 WHERE "
                           "A04.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 AS b WHERE A04.PersonID=b.PersonID) AND "
                           "[#TC_PC1_u_R].PersonID=A04.PersonID";
    // %1 takes the assigned value and %2 the condition. B0001 is selected along with the key
    // because unit sets are joined through it.
    const QString calc = "Select A01.PersonID,A01.B0001,(%1) AS CalcValue INTO [#TC_PC1_u_R]  FROM [TC_PC1_u_G] LEFT "
                         "JOIN A01 ON [TC_PC1_u_G].PersonID=A01.PersonID WHERE %2";
    const QStringList expected = {
        "EXEC sp_CheckDropTable '[TC_PC1_u_G]'",
        "CREATE TABLE [TC_PC1_u_G] (PersonID VARCHAR(10) PRIMARY KEY)",
        "INSERT INTO [TC_PC1_u_G] (PersonID) SELECT PersonID FROM A01",
        "EXEC sp_CheckDropTable '[#TC_PC1_u_R]'",
        calc.arg("1", "ISNULL(A01.Sex,'') = '1'"),
        update,
        "Drop Table [#TC_PC1_u_R]",
        calc.arg("2", " Not (ISNULL(A01.Sex,'') = '1')"),
        update,
        "Drop Table [#TC_PC1_u_R]",
        "DROP TABLE [TC_PC1_u_G]",
    };
    EXPECT_EQ(Generate("IF [A01.Sex] = \"1\" Then [A04.Grade] := 1 Else [A04.Grade] := 2 EndIf"), expected);
}

// Columns are ordered by name, not by declaration: s, i, b, d become PRE_b, PRE_d, PRE_i, PRE_s. A
// Date starts as NULL and is left out of the starting UPDATE, so a script that declares just a
// date has no such statement. With the PID key, the key column is an Int and the calc table is not
// dropped beforehand.
TEST_F(ZnSQLGenTexts, Prologues)
{
    // Exec("x") is used as the body because it writes its text and nothing else.
    struct Case
    {
        const char *script;
        bool pidKey;
        QStringList prologue;
    } cases[] = {
        {"Exec(\"x\")",
         false,
         {"EXEC sp_CheckDropTable '[TC_PC1_u_G]'", "CREATE TABLE [TC_PC1_u_G] (PersonID VARCHAR(10) PRIMARY KEY)",
          "INSERT INTO [TC_PC1_u_G] (PersonID) SELECT PersonID FROM A01", "EXEC sp_CheckDropTable '[#TC_PC1_u_R]'"}},
        {"Declare d Date Exec(\"x\")",
         false,
         {"EXEC sp_CheckDropTable '[TC_PC1_u_G]'",
          "CREATE TABLE [TC_PC1_u_G] (PersonID VARCHAR(10) PRIMARY KEY,PRE_d DateTime)",
          "INSERT INTO [TC_PC1_u_G] (PersonID) SELECT PersonID FROM A01", "EXEC sp_CheckDropTable '[#TC_PC1_u_R]'"}},
        {"Declare s String Declare i Integer Declare b Boolean Declare d Date Exec(\"x\")",
         false,
         {"EXEC sp_CheckDropTable '[TC_PC1_u_G]'",
          "CREATE TABLE [TC_PC1_u_G] (PersonID VARCHAR(10) PRIMARY KEY,PRE_b BIT,PRE_d DateTime,PRE_i INT,PRE_s "
          "VARCHAR(200))",
          "INSERT INTO [TC_PC1_u_G] (PersonID) SELECT PersonID FROM A01",
          "UPDATE [TC_PC1_u_G] SET PRE_b=0,PRE_i=0,PRE_s=''", "EXEC sp_CheckDropTable '[#TC_PC1_u_R]'"}},
        {"Declare i Integer Exec(\"x\")",
         true,
         {"EXEC sp_CheckDropTable '[TC_PC1_u_G]'", "CREATE TABLE [TC_PC1_u_G] (PID Int PRIMARY KEY,PRE_i INT)",
          "INSERT INTO [TC_PC1_u_G] (PID) SELECT PID FROM A01", "UPDATE [TC_PC1_u_G] SET PRE_i=0"}},
    };
    for (const Case &c : cases) {
        const QStringList all = Generate(QString::fromUtf8(c.script), TZnDialect::SqlServer, c.pidKey);
        EXPECT_EQ(all.mid(0, c.prologue.size()), c.prologue) << c.script;
        // Checking the remainder as well makes an additional prologue statement fail, which the
        // prefix comparison alone would let through.
        EXPECT_EQ(all.mid(c.prologue.size()), QStringList({"x", "DROP TABLE [TC_PC1_u_G]"})) << c.script;
    }
}

// The condition of an assignment's WHERE clause: what encloses it.
TEST_F(ZnSQLGenTexts, PathConditions)
{
    const QString where = QStringLiteral(" WHERE ");
    struct Case
    {
        const char *script;
        const char *condition;
    } cases[] = {
        {"Declare i Integer IF i = 1 Then IF i = 2 Then [A04.Grade] := 1 EndIf EndIf", "(PRE_i = 1) And (PRE_i = 2)"},
        {"Declare i Integer IF i = 1 Then IF i = 2 Then i := 0 Else [A04.Grade] := 1 EndIf EndIf",
         "(PRE_i = 1) And ( Not (PRE_i = 2))"},
        {"Declare i Integer IF i = 1 Then i := 0 Else IF i = 2 Then [A04.Grade] := 1 EndIf EndIf",
         "( Not (PRE_i = 1)) And (PRE_i = 2)"},
        {"Declare i Integer Case i When 1 Then i := 0 When 2 Then [A04.Grade] := 1 EndCase", "PRE_i=2"},
        {"Declare i Integer Case i When 1 Then i := 0 When 2 Then i := 0 Else [A04.Grade] := 1 EndCase",
         " Not ((PRE_i=1) OR (PRE_i=2) ) "},
        {"Declare i Integer Case When i > 1 Then [A04.Grade] := 1 EndCase", "PRE_i > 1"},
        {"Declare i Integer Case When i > 1 Then i := 0 Else [A04.Grade] := 1 EndCase", " Not ((PRE_i > 1) ) "},
    };
    for (const Case &c : cases) {
        const QStringList all = Generate(QString::fromUtf8(c.script));
        // The value 1 together with B0001 marks the calc table of the A04 assignment; the branches
        // that set i to 0 do not match. If nothing matches, value(0) is an empty string, so the
        // check below fails without reading past the list.
        const QString calc = all.filter("A01.B0001,(1) AS CalcValue").value(0);
        // Including the word WHERE in the comparison proves that the condition is complete, with
        // nothing in front of it.
        EXPECT_TRUE(calc.endsWith(where + QString::fromUtf8(c.condition))) << c.script << "\n" << calc.toStdString();
    }
}

// How item markers become columns in the statements' texts.
TEST_F(ZnSQLGenTexts, FieldTranslation)
{
    struct Case
    {
        const char *expression;
        const char *text;
    } cases[] = {
        {"[A01.Name] = \"x\"", "ISNULL(A01.Name,'') = 'x'"},
        {"[A01.Name] Is Null", "A01.Name IS  NULL "},
        {"[A01.Name] Is Not Null", "A01.Name IS  NOT NULL "},
        {"[A01.Pay] > 1", "ISNULL(A01.Pay,0.0) > 1"},
        {"[A04.Grade] > 1", "ISNULL(A04.Grade,0) > 1"},
        {"[A01.Birth] > #2002-10-01#", "A01.Birth > '2002-10-01'"},
        {"[A01.Name] = \"[A01.Name]\"", "ISNULL(A01.Name,'') = '[A01.Name]'"},
        {"[A01.Name] = \"it's\" And [A01.Sex] = \"1\"", "ISNULL(A01.Name,'') = 'it''s' AND ISNULL(A01.Sex,'') = '1'"},
    };
    for (const Case &c : cases) {
        // Assigning to a Boolean turns the condition into CASE WHEN ... THEN 1 ELSE 0 END, which
        // gives the test fixed texts to cut at.
        const QStringList all = Generate("Declare b Boolean b := " + QString::fromUtf8(c.expression));
        // The first section keeps what stands before THEN 1 and the second what follows CASE WHEN,
        // which leaves the translated condition alone.
        EXPECT_EQ(all.filter("CalcValue INTO").value(0).section(" THEN 1", 0, 0).section("(CASE WHEN ", 1),
                  QString::fromUtf8(c.text))
            << c.expression;
    }
}

// Each variable assignment takes three statements: fill the calc table, copy CalcValue into the
// column, drop the table. 查询条件 has no column; it keeps the persons whose value is 1 in
// SearchResult_Tbl, dropping any earlier table of that name first. A bare b is written as PRE_b =
// 1, because SQL Server does not accept a BIT column as a condition.
TEST_F(ZnSQLGenTexts, VariablesAndSearchResult)
{
    const QStringList body = Body("Declare s String Declare b Boolean s := \"\" b := b 查询条件 := b", 5);
    const QStringList expected = {
        "SELECT A01.PersonID, (cast('' as varchar(1))) AS CalcValue INTO [#TC_PC1_u_R]  FROM [TC_PC1_u_G] LEFT JOIN "
        "A01 ON [TC_PC1_u_G].PersonID=A01.PersonID",
        "Update [TC_PC1_u_G] Set [PRE_s]=CalcValue From [#TC_PC1_u_R] Where "
        "[#TC_PC1_u_R].PersonID=[TC_PC1_u_G].PersonID",
        "Drop Table [#TC_PC1_u_R]",
        "SELECT A01.PersonID, (CASE WHEN PRE_b = 1 THEN 1 ELSE 0 END) AS CalcValue INTO [#TC_PC1_u_R]  FROM "
        "[TC_PC1_u_G] LEFT JOIN A01 ON [TC_PC1_u_G].PersonID=A01.PersonID",
        "Update [TC_PC1_u_G] Set [PRE_b]=CalcValue From [#TC_PC1_u_R] Where "
        "[#TC_PC1_u_R].PersonID=[TC_PC1_u_G].PersonID",
        "Drop Table [#TC_PC1_u_R]",
        "SELECT A01.PersonID, (CASE WHEN PRE_b = 1 THEN 1 ELSE 0 END) AS CalcValue INTO [#TC_PC1_u_R]  FROM "
        "[TC_PC1_u_G] LEFT JOIN A01 ON [TC_PC1_u_G].PersonID=A01.PersonID",
        "EXEC sp_CheckDropTable 'SearchResult_Tbl'",
        "Select PersonID Into SearchResult_Tbl From [#TC_PC1_u_R] Where CalcValue = 1",
        "Drop Table [#TC_PC1_u_R]",
    };
    EXPECT_EQ(body, expected);
}

// A direct update's condition is bracketed: an OR in it cannot reach rows of
// persons out of scope.
TEST_F(ZnSQLGenTexts, DirectUpdateBracketsItsCondition)
{
    const QStringList all = Generate("IF [A01.Sex] = \"1\" OR [A01.Name] = \"x\" Then [A01.Pay] := 1 EndIf");
    // AND binds tighter than OR, so without the brackets the Name test would stand alone and lose
    // the join on PersonID. Index 4 is the first statement after the prologue: an A01 item is
    // updated directly, without a calc table.
    EXPECT_EQ(all.value(4),
              "UPDATE A01 SET A01.Pay=1 From [TC_PC1_u_G],A01 Where [TC_PC1_u_G].PersonID=A01.PersonID "
              "AND (ISNULL(A01.Sex,'') = '1' OR ISNULL(A01.Name,'') = 'x')");
}

// Both targets are reached by matching the calc table's B0001 with UnitID. B05 is narrowed to the
// unit's last record, while B01 is updated without that filter.
TEST_F(ZnSQLGenTexts, UnitSetTargetsGoThroughThePersonsUnit)
{
    const QStringList body = Body("[B05.Budget] := 1.5 [B01.Staff] := 2", 4);
    // Each assignment writes a calc table, an update and a drop, so the two updates stand at
    // indexes 1 and 4.
    EXPECT_EQ(body.value(1),
              "UPDATE B05 SET B05.Budget=CalcValue  FROM [#TC_PC1_u_R],B05 WHERE "
              "B05.DispOrder=(SELECT MAX(b.DispOrder) FROM B05 AS b WHERE B05.UnitID=b.UnitID) AND "
              "[#TC_PC1_u_R].B0001=B05.UnitID");
    EXPECT_EQ(body.value(4),
              "UPDATE B01 SET B01.Staff=CalcValue  FROM [#TC_PC1_u_R],B01 WHERE "
              "[#TC_PC1_u_R].B0001=B01.UnitID");
}

TEST_F(ZnSQLGenTexts, NamePrefixKeepsLettersDigitsAndChinese)
{
    TZnSQLGen gen;
    gen.ComputerName = QStringLiteral("PC-1");
    gen.SetUserName(QStringLiteral("张 三.x"));
    EXPECT_EQ(gen.DeclareTableName(), "[TC_PC1_张三x_G]");
    EXPECT_EQ(gen.CalcTableName(), "[#TC_PC1_张三x_R]");
}

// In an ordinary expression a string is quoted and its inner quotes are doubled. Exec needs the
// plain text, so the + is carried out while generating and 'a' keeps its single quotes.
TEST_F(ZnSQLGenTexts, ExecJoinsItsTextsUnquoted)
{
    EXPECT_EQ(Body("Exec(\"UPDATE A01 SET \" + \"Name='a'\")", 4), QStringList{"UPDATE A01 SET Name='a'"});
}

// Special columns live until the next top-level assignment drops them all.
TEST_F(ZnSQLGenTexts, SpecialColumnsAreDroppedAtTheNextTopLevelAssignment)
{
    // The assignment inside the IF is not at top level, so its Sum and Max columns still exist
    // when the last assignment is written. Avg therefore gets number 3, and one statement drops
    // the three columns together.
    const QStringList all = Generate("Declare n Float IF n > 0 Then n := Sum([A04.Salary], True) + Max([A04.Salary], "
                                     "True) EndIf n := Avg([A04.Salary], True)");
    EXPECT_EQ(
        all.filter("ADD Spc_"),
        QStringList({"ALTER TABLE [TC_PC1_u_G] ADD Spc_Sum_1 FLOAT", "ALTER TABLE [TC_PC1_u_G] ADD Spc_Max_2 FLOAT",
                     "ALTER TABLE [TC_PC1_u_G] ADD Spc_Avg_3 FLOAT"}));
    EXPECT_EQ(all.filter("DROP COLUMN"),
              QStringList{"ALTER TABLE [TC_PC1_u_G] DROP COLUMN Spc_Sum_1,Spc_Max_2,Spc_Avg_3"});
}

// Both handlers receive the finished statement by reference and may replace it. The unconditional
// assignment of a constant gives "0" with no sets for the calc select, then "1", A04 and Grade for
// the target update; seen fixes that order too.
TEST_F(ZnSQLGenTexts, EventsRewriteTheItemStatements)
{
    TZnParseTree tree;
    TZnAnalyze analyze(&tree, zdkSqlServer);
    analyze.Fields = &Fields;
    analyze.Tables = &Tables;
    tree.Parse("[A04.Grade] := 1");
    analyze.Analyze();
    analyze.CheckTypes();
    TZnSQLGen gen;
    gen.Fields = &Fields;
    gen.Tables = &Tables;
    QStringList seen;
    gen.OnBeforeCalcSelect = [&](bool hasCondition, const QStringList &sets, QString &sql) {
        seen << QString::number(hasCondition) + sets.join(u',');
        sql = QStringLiteral("calc");
    };
    gen.OnAfterTargetUpdate = [&](bool flag, const QString &set, const QString &item, QString &sql) {
        seen << QString::number(flag) + set + item;
        sql = QStringLiteral("target");
    };
    gen.Generate(tree.Root(), analyze.GetDeclareList());
    EXPECT_EQ(seen, QStringList({"0", "1A04Grade"}));
    // Indexes 4 and 5 follow the four prologue statements and hold the replaced texts, so what a
    // handler assigns is what ends up in the list.
    EXPECT_EQ(gen.StatementTexts().mid(4, 2), QStringList({"calc", "target"}));
}

// The result holds item IDs without their sets, sorted, with Name listed once although the script
// uses it twice. The generator has no catalogue here and Generate is not called, so the items come
// from the analyzed tree alone.
TEST_F(ZnSQLGenTexts, CollectItemsSortedOnce)
{
    TZnParseTree tree;
    TZnAnalyze analyze(&tree, zdkSqlServer);
    analyze.Fields = &Fields;
    analyze.Tables = &Tables;
    tree.Parse("IF [A04.Salary] > 1 Then [A01.Name] := [A01.Name] + [A04.Kind] EndIf");
    analyze.Analyze();
    TZnSQLGen gen;
    EXPECT_EQ(gen.CollectItems(tree.Root()), QStringList({"Kind", "Name", "Salary"}));
}

} // namespace

namespace {

// The declare table's name for the computer and user set in Generate; if either changes there,
// this must change too.
const QString G = QStringLiteral("[TC_PC1_u_G]");

// The procedure writes into a helper table named after the column, whose values are then copied to
// Spc_Get_1. The helper is dropped before use, in case one was left behind, and again afterwards.
// Persons without a history row end at 0.0. The script's last two arguments reach the procedure in
// reverse order: 2, 1 becomes 1,2.
TEST_F(ZnSQLGenTexts, GetReadsHistoryIntoASpecialColumn)
{
    const QStringList expected = {
        "ALTER TABLE [TC_PC1_u_G] ADD Spc_Get_1 FLOAT",
        "UPDATE [TC_PC1_u_G] SET Spc_Get_1=0.0",
        "EXEC sp_CheckDropTable '[TC_PC1_u__Spc_Get_1]'",
        "EXEC sp_GetItemHistory 'A04','Salary',1,2,'A01.PersonID IN (Select PersonID From "
        "[TC_PC1_u_G])','[TC_PC1_u__Spc_Get_1]','',0,0",
        "UPDATE [TC_PC1_u_G] SET Spc_Get_1 = Salary FROM [TC_PC1_u_G] t1,[TC_PC1_u__Spc_Get_1] t2 Where "
        "t1.PersonID=t2.PersonID",
        "EXEC sp_CheckDropTable '[TC_PC1_u__Spc_Get_1]'",
        "UPDATE [TC_PC1_u_G] SET Spc_Get_1=0.0 WHERE Spc_Get_1 IS NULL",
    };
    EXPECT_EQ(Body("Declare x Float x := Get([A04.Salary], 2, 1)", 5).mid(0, 7), expected);
}

// The enclosing condition goes into the person query that is passed as text, so the procedure
// handles just the persons whose PRE_b is 1. No calc table is needed, and the body is this single
// statement.
TEST_F(ZnSQLGenTexts, BatAddRecordInsideIfSelectsThePersonsOfTheCondition)
{
    EXPECT_EQ(Body("Declare b Boolean IF b Then Exec(BatAddRecord(\"A04\")) EndIf", 5),
              QStringList{"EXEC sp_KoBatProcessRecord 'A04','SELECT PersonID FROM [TC_PC1_u_G] WHERE PRE_b = 1',1"});
}

// The statement that fills a statistic's column, by the kind of its set.
TEST_F(ZnSQLGenTexts, StatisticsBySetKind)
{
    // Unit sets hold no persons, so their rows are limited to the units of the persons in the
    // declare table.
    const QString scope = QStringLiteral("(SELECT B0001 FROM A01 WHERE PersonID IN (SELECT PersonID FROM %1))").arg(G);
    // A statistic whose name ends in Curr adds a filter for the highest DispOrder of each person
    // or unit. Count becomes COUNT(*), while CountCurr counts the item with its default. A
    // condition of True is written as 1=1, which keeps the AND valid.
    struct Case
    {
        const char *call;
        QString fill;
    } cases[] = {
        {"Sum([A01.Pay], True)",
         "(SELECT Sum(ISNULL(A01.Pay,0.0)) FROM A01," + G
             + " T2 WHERE A01.PersonID=T2.PersonID AND A01.PersonID IN "
               "(SELECT PersonID FROM "
             + G + ") AND (1=1))"},
        {"Count([B01.Staff], [B01.Staff] > 1)",
         "(SELECT COUNT(*) FROM B01 WHERE B01.UnitID IN " + scope + " AND (ISNULL(B01.Staff,0) > 1))"},
        {"SumCurr([A04.Salary], True)",
         "(SELECT Sum(ISNULL(A04.Salary,0.0)) FROM A04," + G
             + " T2 WHERE A04.PersonID=T2.PersonID AND A04.PersonID IN "
               "(SELECT PersonID FROM "
             + G
             + ") AND DispOrder = (SELECT MAX(DispOrder) FROM A04 t2 WHERE "
               "A04.PersonID=t2.PersonID) AND (1=1))"},
        {"MaxCurr([B05.Budget], True)",
         "(SELECT Max(ISNULL(B05.Budget,0.0)) FROM B05 WHERE B05.UnitID IN " + scope
             + " AND DispOrder = (SELECT "
               "MAX(DispOrder) FROM B05 t2 WHERE B05.UnitID=t2.UnitID) AND (1=1))"},
        {"CountCurr([A04.Kind], True)",
         "(SELECT Count(ISNULL(A04.Kind,'')) FROM A04," + G
             + " T2 WHERE A04.PersonID=T2.PersonID AND A04.PersonID IN "
               "(SELECT PersonID FROM "
             + G
             + ") AND DispOrder = (SELECT MAX(DispOrder) FROM A04 t2 WHERE "
               "A04.PersonID=t2.PersonID) AND (1=1))"},
        // A custom set is read by its person key.
        {"Avg([R.V], True)",
         "(SELECT Avg(ISNULL(R.V,0.0)) FROM R," + G
             + " T2 WHERE R.CustomPersonID=T2.PersonID AND R.CustomPersonID IN "
               "(SELECT PersonID FROM "
             + G + ") AND (1=1))"},
    };
    for (const Case &c : cases) {
        const QStringList all = Generate("Declare x Float x := " + QString::fromUtf8(c.call));
        // Index 7 comes after five prologue statements, the ADD and the starting UPDATE. Cutting
        // at the first = removes the part with the column name, which differs from case to case,
        // and keeps the later = signs.
        EXPECT_EQ(all.value(7).section("=", 1), c.fill) << c.call;
    }
}

// Where marks persons in a BIT column: 1 for those the selection returns, 0 for the rest. The
// selection must yield person keys whatever the set: A04 gives them directly, a unit set goes from
// UnitID back through B0001 in A01, and R gives CustomPersonID. A condition that names no item
// selects from A01.
TEST_F(ZnSQLGenTexts, WhereBySetKind)
{
    struct Case
    {
        const char *condition;
        const char *selection;
    } cases[] = {
        {"[A04.Kind] = \"1\"", "Select PersonID From A04 Where ISNULL(A04.Kind,'') = '1'"},
        {"True", "Select PersonID From A01 Where 1=1"},
        {"[B05.Budget] > 1",
         "Select PersonID From A01 Where B0001 IN (Select UnitID From B05 Where "
         "ISNULL(B05.Budget,0.0) > 1)"},
        {"[R.W] = \"x\"", "Select CustomPersonID From R Where ISNULL(R.W,'') = 'x'"},
    };
    for (const Case &c : cases) {
        const QStringList body = Body("Declare b Boolean b := Where(" + QString::fromUtf8(c.condition) + ")", 5);
        const QStringList expected = {
            "ALTER TABLE " + G + " ADD Spc_Where_1 BIT",
            "UPDATE " + G + " SET Spc_Where_1=0",
            "EXEC sp_CheckDropTable '[TC_PC1_u__Spc_Where_1]'",
            "Update " + G + " Set Spc_Where_1= CASE When PersonID in (" + QString::fromUtf8(c.selection)
                + ") Then 1 Else 0 End",
            "EXEC sp_CheckDropTable '[TC_PC1_u__Spc_Where_1]'",
            "UPDATE " + G + " SET Spc_Where_1=0 WHERE Spc_Where_1 IS NULL",
        };
        EXPECT_EQ(body.mid(0, 6), expected) << c.condition;
        // The column holds a number, so an expression uses it as the condition Spc_Where_1=1
        // before it is stored as 1 or 0 again.
        EXPECT_TRUE(body.value(6).contains("(CASE WHEN (Spc_Where_1=1) THEN 1 ELSE 0 END)")) << c.condition;
    }
}

TEST_F(ZnSQLGenTexts, HistoryArguments)
{
    // The helper table's name holds the function's name, which each case fills in.
    const QString h = QStringLiteral("'[TC_PC1_u__Spc_%1_1]'");
    // The history functions of the Ex procedure filter on the item's own set, here A04, while Get
    // filters on A01.PersonID.
    const QString persons = "'A04.PersonID IN (Select PersonID From " + G + ")'";
    // The mode in the Ex calls comes from the function or its last text: "Median" is written as
    // First, and GetEx gives FirstN for 1 and LastN for 2 with the count 3 behind it. Get with 0,
    // 3 is written as 1,1. A condition travels inside a quoted text, so its quotes are doubled:
    // '1' becomes ''1''.
    struct Case
    {
        const char *call;
        QString procedure;
    } cases[] = {
        {"Get([A04.Salary], 0, 3)",
         "EXEC sp_GetItemHistory 'A04','Salary',1,1,'A01.PersonID IN (Select PersonID From " + G + ")'," + h.arg("Get")
             + ",'',0,0"},
        {"Select([A04.Salary], True, \"Median\")",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','First',0," + persons + "," + h.arg("Select") + ",'1=1','" + G
             + "','',0"},
        {"Select([A04.Salary], [A04.Kind] = \"1\", \"Max\")",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','Max',0," + persons + "," + h.arg("Select")
             + ",'ISNULL(A04.Kind,'''') = ''1''','" + G + "','',0"},
        {"SelectEx([A04.Salary], [A04.Grade], True, \"Sum\")",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','Sum',0," + persons + "," + h.arg("SelectEx") + ",'1=1','" + G
             + "','ISNULL(A04.Grade,0)',0"},
        {"SelectCount([A04.Salary], True)",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','Count',0," + persons + "," + h.arg("SelectCount") + ",'1=1','" + G
             + "','',0"},
        {"GetEx([A04.Salary], 3, 1, True)",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','FirstN',3," + persons + "," + h.arg("GetEx") + ",'1=1','" + G
             + "','',0"},
        {"GetEx([A04.Salary], 3, 2, True)",
         "EXEC sp_SelectItemHistoryEx 'A04','Salary','LastN',3," + persons + "," + h.arg("GetEx") + ",'1=1','" + G
             + "','',0"},
    };
    // Index 3 is the procedure call, after the ADD, the starting UPDATE and the drop of the helper
    // table.
    for (const Case &c : cases)
        EXPECT_EQ(Body("Declare x Float x := " + QString::fromUtf8(c.call), 5).value(3), c.procedure) << c.call;
}

// BatAddRecord, BatCopyRecord and EnsureTableData call one procedure and differ just in its last
// number: 1, 2 and 3. CurrentPerson gives a select without brackets, so the script writes them
// around it. GetCurrUserName gives the name already quoted.
TEST_F(ZnSQLGenTexts, StatementsInsideExec)
{
    // With takes the target set, the source set and then pairs of target item and value. It
    // updates the target's last record per person. When both sets are the same, the set appears
    // once in FROM, as in the A04 case with two pairs.
    struct Case
    {
        const char *script;
        // The condition decides how persons are selected. One on items, as in the ChangePersonDB
        // case, needs the declare table joined with A01; one on a variable, such as PRE_n > 1,
        // needs just the declare table. Conditions appended to an existing WHERE are bracketed.
        QString statement;
    } cases[] = {
        {"Exec(DeleteTableCurrData(\"A04\"))",
         "Delete From A04 Where A04.PersonID IN (SELECT PersonID FROM " + G
             + ") AND Disporder=(Select Max(Disporder) From A04 t2 Where A04.PersonID=t2.PersonID)"},
        {"Exec(DeleteTableData(\"B05\", [B05.Budget] > 1))",
         "Delete From B05 Where B05.UnitID IN (Select B0001 From A01 Where PersonID IN (SELECT PersonID FROM " + G
             + ")) AND (ISNULL(B05.Budget,0.0) > 1)"},
        {"IF [A01.Sex] = \"1\" Then Exec(ChangePersonDB(\"2\")) EndIf",
         // A condition on items reads them through the person's sets.
         "Update A01 Set PClassID='2' Where PersonID IN (SELECT " + G + ".PersonID FROM " + G + " LEFT JOIN A01 ON " + G
             + ".PersonID=A01.PersonID WHERE ISNULL(A01.Sex,'') = '1')"},
        {"Exec(EnsureTableData(\"A04\"))", "EXEC sp_KoBatProcessRecord 'A04','SELECT PersonID FROM " + G + "',3"},
        {"Exec(BatCopyRecord(\"A04\"))", "EXEC sp_KoBatProcessRecord 'A04','SELECT PersonID FROM " + G + "',2"},
        {"Exec(\"DELETE FROM X WHERE PersonID IN (\" + CurrentPerson() + \")\")",
         "DELETE FROM X WHERE PersonID IN (SELECT PersonID FROM " + G + ")"},
        {"Exec(\"UPDATE \" + DataTableName() + \" SET V=1\")", "UPDATE R SET V=1"},
        {"Exec(\"SELECT \" + GetCurrUserName())", "SELECT 'u'"},
        {"Exec(With(\"A04\", \"A01\", [A04.Kind], [A01.Name]))",
         "Update A04 Set A04.Kind=ISNULL(A01.Name,'') From " + G + ",A04,A01 Where " + G + ".PersonID=A04.PersonID AND "
             + G
             + ".PersonID=A01.PersonID AND A04.DispOrder=(Select Max(Disporder) From A04 b Where "
               "A04.PersonID=b.PersonID)"},
        {"Declare n Float IF n > 1 Then Exec(With(\"A04\", \"A04\", [A04.Kind], \"a\", [A04.Grade], n)) EndIf",
         "Update A04 Set A04.Kind='a',A04.Grade=PRE_n From " + G + ",A04 Where " + G
             + ".PersonID=A04.PersonID AND "
               "A04.DispOrder=(Select Max(Disporder) From A04 b Where A04.PersonID=b.PersonID) AND (PRE_n > 1)"},
    };
    for (const Case &c : cases) {
        const QStringList all = Generate(QString::fromUtf8(c.script));
        // The Exec statement is the last but one, because the script always ends with the drop of
        // the declare table.
        EXPECT_EQ(all.value(all.size() - 2), c.statement) << c.script;
    }
}

TEST_F(ZnSQLGenTexts, StatementFunctionErrors)
{
    // A statement can read just the sets in its FROM: Sum over A04 cannot test an item of A01, and
    // With from A04 to A04 cannot take a value from A01. Arguments that must be literals are
    // counted from 1, so i in Get([A04.Salary], i, 1) is number 2. The message shows a variable by
    // its column name, PRE_i.
    struct Case
    {
        const char *script;
        QString message;
    } cases[] = {
        {"Declare s String\ns := BatAddRecord(\"A04\")",
         AtLine(ZnMsg::ExecOnlySyntax.arg("BatAddRecord", "BatAddRecord"), 2, "BatAddRecord")},
        {"Declare s String\ns := CurrentPerson()", AtLine(ZnMsg::ExecOnly.arg("CurrentPerson"), 2, "CurrentPerson")},
        {"Declare s String s := DataTableName()", AtLine(ZnMsg::ExecOnly.arg("DataTableName"), 1, "DataTableName")},
        {"Exec(DeleteTableData(\"A01\", True))",
         AtLine(ZnMsg::ArgNotSupported.arg("DeleteTableData", "A01", "A01是主集"), 1, "DeleteTableData")},
        {"Exec(DeleteTableCurrData(\"X9\"))", AtLine(ZnMsg::SetMissing.arg("X9"), 1, "DeleteTableCurrData")},
        {"Exec(With(\"X9\", \"A01\", [A04.Kind], \"a\"))", AtLine(" With 函数 目标表无法找到", 1, "'X9'")},
        {"Exec(With(\"A04\", \"X9\", [A04.Kind], \"a\"))", AtLine(" With 函数 源表无法找到", 1, "'X9'")},
        {"Exec(With(\"A04\", \"A01\", [A01.Name], \"a\"))",
         AtLine(" With 函数 结果字段A01.Name不是目标表A04的指标", 1)},
        {"Exec(With(\"A04\", \"A04\", [A04.Kind], \"a\", [A04.Kind], \"b\"))",
         AtLine(" With 函数 结果字段重复", 1, "A04.Kind")},
        // What the statement could not read is refused, not left to fail.
        {"Exec(With(\"B05\", \"A01\", [B05.Budget], 1))", AtLine(ZnMsg::SetNotReadable.arg("With", "B05"), 1, "With")},
        {"Exec(With(\"A04\", \"A04\", [A04.Kind], [A01.Name]))",
         AtLine(ZnMsg::SetNotReadable.arg("With", "A01"), 1, "With")},
        {"Declare x Float\n\nx := Sum([A04.Salary], [A01.Sex] = \"1\")",
         AtLine(ZnMsg::SetNotReadable.arg("Sum", "A01"), 3, "Sum")},
        {"Declare b Boolean b := Where([A04.Kind] = \"1\" And [A01.Sex] = \"1\")",
         AtLine(ZnMsg::SetNotReadable.arg("Where", "A01"), 1, "Where")},
        {"Declare x Float Declare i Integer\nx := Get([A04.Salary], i, 1)",
         AtLine(ZnMsg::ArgNotLiteral.arg("Get").arg(2), 2, "PRE_i")},
        {"Declare d Date Declare u String\nd := DateAdd(u, 1, [A01.Birth])",
         AtLine(ZnMsg::ArgNotLiteral.arg("DateAdd").arg(1), 2, "PRE_u")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GenerateError(QString::fromUtf8(c.script)), c.message) << c.script;
}

// The number counts within one top-level statement, giving Get_1 and Get_2, and starts again with
// the next. Spc_Get_1 can be added a second time because the first statement's columns are dropped
// in between.
TEST_F(ZnSQLGenTexts, SpecialColumnsNumberedPerTopLevelStatement)
{
    const QStringList all =
        Generate("Declare x Float x := Get([A04.Salary], 1, 1) + Get([A04.Salary], 1, 2) x := Get([A04.Salary], 1, 1)");
    EXPECT_EQ(all.filter(" ADD "),
              QStringList({"ALTER TABLE " + G + " ADD Spc_Get_1 FLOAT", "ALTER TABLE " + G + " ADD Spc_Get_2 FLOAT",
                           "ALTER TABLE " + G + " ADD Spc_Get_1 FLOAT"}));
}

// With the PID key, items are written without a set, as [Pay], and are read from SimpleTable. The
// variable is updated directly from the join on PID, without a calc table. The counter is shared
// by different functions, so Count gets number 2 after Sum.
TEST_F(ZnSQLGenTexts, PIDKeyStatistics)
{
    const QStringList all =
        Generate("Declare x Float x := Sum([Pay], True) + Count([Pay], True)", TZnDialect::SqlServer, true);
    EXPECT_EQ(all.filter("=(SELECT"),
              QStringList({"UPDATE " + G + " SET Spc_Sum_1=(SELECT Sum(IsNull(Pay,0.0)) FROM SimpleTable T1," + G
                               + " T2 WHERE T1.PID=T2.PID AND T1.PID IN (SELECT PID FROM " + G + ") AND (1=1))",
                           "UPDATE " + G + " SET Spc_Count_2=(SELECT COUNT(*) FROM SimpleTable T1," + G
                               + " T2 WHERE T1.PID=T2.PID AND T1.PID IN (SELECT PID FROM " + G + ") AND (1=1))"}));
    EXPECT_EQ(all.filter("Set [PRE_x]"),
              QStringList{"Update " + G + " Set [PRE_x]=Spc_Sum_1 + Spc_Count_2 FROM SimpleTable," + G + " WHERE " + G
                          + ".PID=SimpleTable.PID"});
}

// The report variables' own functions are written by the caller's event;
// without it the call keeps its name.
TEST_F(ZnSQLGenTexts, RuntimeFunctionEvent)
{
    // The analyzer and the generator hold this list by pointer, so it is declared before both and
    // outlives them. The analyzer needs it to accept VarNumEndDate, and the generator needs it to
    // write the call.
    TZnFunctionList extra;
    TKoFields values;
    GetReportVarBuiltIns(values);
    AddVarFunctions(extra, values);
    TZnParseTree tree;
    TZnAnalyze analyze(&tree, zdkSqlServer, &extra);
    analyze.Fields = &Fields;
    analyze.Tables = &Tables;
    tree.Parse("Declare d Date d := VarNumEndDate()");
    analyze.Analyze();
    analyze.CheckTypes();
    TZnSQLGen gen;
    gen.Fields = &Fields;
    gen.Tables = &Tables;
    gen.ExtraFunctions = &extra;
    gen.Generate(tree.Root(), analyze.GetDeclareList());
    // Without a handler the call is reduced to its name, with no argument brackets.
    EXPECT_TRUE(gen.StatementTexts().filter("(VarNumEndDate) AS CalcValue").size() == 1);
    // The second run uses the same tree, analyzer and generator, so parsing, analysis and type
    // checking are repeated before Generate.
    tree.Parse("Declare d Date d := VarNumEndDate()");
    analyze.Analyze();
    analyze.CheckTypes();
    // The handler's text goes into the SQL as it is, so the handler has to supply the quotes
    // around the value.
    gen.OnRuntimeFunction = [](const TZnFunctionItem &item, const QStringList &, QString &text) {
        text = u'\'' + item.Name + QStringLiteral("-2024-12-31'");
    };
    gen.Generate(tree.Root(), analyze.GetDeclareList());
    EXPECT_EQ(gen.StatementTexts().filter("('VarNumEndDate-2024-12-31') AS CalcValue").size(), 1);
}

} // namespace

// The Oracle generator: the worked examples in Oracle form.
namespace {

// The same script as the SQL Server example. Names lose their square brackets and #, items are
// written in quoted upper case, NVL replaces ISNULL, and procedures are called in braces. The calc
// table comes from CREATE TABLE AS and is an ordinary table, so it is dropped at the start as
// well.
TEST_F(ZnSQLGenTexts, OracleSumIntoAVariableThenIntoACustomTable)
{
    // An Oracle UPDATE has no FROM, so values come from a subquery tied to the row. For a row
    // without a match that subquery gives NULL, which would overwrite the old value; the WHERE
    // clause at the end keeps such rows out.
    const QStringList expected = {
        "{Call sp_CheckDropTable('TC_PC1_u_G') }",
        "CREATE TABLE TC_PC1_u_G (PersonID VARCHAR2(10) PRIMARY KEY,PRE_n FLOAT)",
        "INSERT INTO TC_PC1_u_G (PersonID) SELECT PersonID FROM A01",
        "UPDATE TC_PC1_u_G SET PRE_n=0.0",
        "{ CALL sp_CheckDropTable('TC_PC1_u_R') }",
        "ALTER TABLE TC_PC1_u_G ADD Spc_Sum_1 FLOAT",
        "UPDATE TC_PC1_u_G SET Spc_Sum_1=0.0",
        "UPDATE TC_PC1_u_G SET Spc_Sum_1=(SELECT Sum(NVL(\"A04\".\"SALARY\", 0.0)) FROM A04,TC_PC1_u_G T2 WHERE "
        "A04.PersonID=T2.PersonID AND A04.PersonID IN (SELECT PersonID FROM TC_PC1_u_G) AND (NVL(\"A04\".\"KIND\", '') "
        "= '1'))",
        "UPDATE TC_PC1_u_G SET Spc_Sum_1=0.0 WHERE Spc_Sum_1 IS NULL",
        "CREATE TABLE TC_PC1_u_R AS SELECT A01.PersonID, (Spc_Sum_1) AS CalcValue   FROM TC_PC1_u_G LEFT JOIN A01 ON "
        "TC_PC1_u_G.PersonID=A01.PersonID",
        // Only the persons with a row in the calc table change.
        "Update TC_PC1_u_G Set PRE_n=( SELECT CalcValue From TC_PC1_u_R Where "
        "TC_PC1_u_R.PersonID=TC_PC1_u_G.PersonID) WHERE PersonID IN (SELECT PersonID FROM TC_PC1_u_R)",
        "Drop Table TC_PC1_u_R",
        "ALTER TABLE TC_PC1_u_G DROP COLUMN Spc_Sum_1",
        "UPDATE R SET \"R\".\"V\"= (SELECT PRE_n From TC_PC1_u_G Where TC_PC1_u_G.PersonID=R.CustomPersonID)  WHERE "
        "CustomPersonID IN (SELECT TC_PC1_u_G.PersonID  FROM TC_PC1_u_G LEFT JOIN A01 ON "
        "TC_PC1_u_G.PersonID=A01.PersonID) ",
        "DROP TABLE TC_PC1_u_G",
    };
    EXPECT_EQ(Generate("Declare n Float\n n := Sum([A04.Salary], [A04.Kind] = \"1\")\n [R.V] := n", TZnDialect::Oracle),
              expected);
}

TEST_F(ZnSQLGenTexts, OracleIfElseWritesTheLatestSubSetRecord)
{
    // The subquery reads the row being updated: the target is not named
    // again inside it, and only the rows the SQL Server join reaches change.
    const QString latest = "WHERE A04.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 b WHERE A04.PersonID=b.PersonID) "
                           "AND TC_PC1_u_R.PersonID=A04.PersonID";
    const QString update = "UPDATE A04 SET \"A04\".\"GRADE\"= (SELECT Distinct(CalcValue)  FROM TC_PC1_u_R " + latest
        + ") WHERE EXISTS (SELECT 1 FROM TC_PC1_u_R " + latest + ")";
    // %1 takes the value and %2 the condition. Both branches reuse the target update unchanged, as
    // it reads just CalcValue.
    const QString calc = "CREATE TABLE TC_PC1_u_R AS Select A01.PersonID,A01.B0001,(%1) AS CalcValue  FROM TC_PC1_u_G "
                         "LEFT JOIN A01 ON TC_PC1_u_G.PersonID=A01.PersonID WHERE %2";
    const QStringList expected = {
        "{Call sp_CheckDropTable('TC_PC1_u_G') }",
        "CREATE TABLE TC_PC1_u_G (PersonID VARCHAR2(10) PRIMARY KEY)",
        "INSERT INTO TC_PC1_u_G (PersonID) SELECT PersonID FROM A01",
        "{ CALL sp_CheckDropTable('TC_PC1_u_R') }",
        calc.arg("1", "NVL(\"A01\".\"SEX\", '') = '1'"),
        update,
        "Drop Table TC_PC1_u_R",
        calc.arg("2", " Not (NVL(\"A01\".\"SEX\", '') = '1')"),
        update,
        "Drop Table TC_PC1_u_R",
        "DROP TABLE TC_PC1_u_G",
    };
    EXPECT_EQ(Generate("IF [A01.Sex] = \"1\" Then [A04.Grade] := 1 Else [A04.Grade] := 2 EndIf", TZnDialect::Oracle),
              expected);
}

// One script covers a history call, two statistics and three Exec forms, so the column numbers run
// on as Get_1, Sum_2 and Max_3.
TEST_F(ZnSQLGenTexts, OracleStatementFunctions)
{
    const QStringList all = Generate("Declare x Float Declare b Boolean x := Get([A04.Salary], 2, 1) + "
                                     "Sum([A01.Pay], True) + Max([A01.Pay], True) "
                                     "IF b Then Exec(BatAddRecord(\"A04\")) "
                                     "Exec(With(\"A04\", \"A01\", [A04.Kind], [A01.Name])) "
                                     "Exec(\"x\" + DataTableName()) EndIf",
                                     TZnDialect::Oracle);
    const QStringList expected = {
        "{CALL sp_CheckDropTable('TC_PC1_u__Spc_Get_1') }",
        "{ CALL sp_GetItemHistory('A04','Salary',1,2,'A01.PersonID IN (Select PersonID From "
        "TC_PC1_u_G)','TC_PC1_u__Spc_Get_1','',0,0) }",
        "UPDATE TC_PC1_u_G t1 SET Spc_Get_1 = ( SELECT Salary FROM TC_PC1_u__Spc_Get_1 t2 Where "
        "t1.PersonID=t2.PersonID) ",
        "{CALL sp_CheckDropTable('TC_PC1_u__Spc_Get_1') }",
    };
    // Index 7 follows five prologue statements, the ADD and the starting UPDATE; the four
    // statements cover the helper table from its first drop to its last.
    EXPECT_EQ(all.mid(7, 4), expected);
    // One ALTER per special column.
    EXPECT_EQ(
        all.filter("DROP COLUMN"),
        QStringList({"ALTER TABLE TC_PC1_u_G DROP COLUMN Spc_Get_1", "ALTER TABLE TC_PC1_u_G DROP COLUMN Spc_Sum_2",
                     "ALTER TABLE TC_PC1_u_G DROP COLUMN Spc_Max_3"}));
    // Shared by the value subquery and the EXISTS of the With update, so that both select the same
    // rows. The IF's condition is added in brackets, whereas the person query for BatAddRecord
    // carries it bare.
    const QString latest = " Where TC_PC1_u_G.PersonID=A04.PersonID AND TC_PC1_u_G.PersonID=A01.PersonID AND "
                           "A04.DispOrder=(Select Max(Disporder) From A04 b Where A04.PersonID=b.PersonID) AND "
                           "(PRE_b = 1)";
    // The three Exec statements stand directly before the final drop of the declare table.
    EXPECT_EQ(all.mid(all.size() - 4, 3),
              QStringList({"{CALL sp_KoBatProcessRecord('A04','SELECT PersonID FROM TC_PC1_u_G WHERE PRE_b = 1',1) }",
                           "Update A04 Set (A04.Kind)  = (SELECT NVL(\"A01\".\"NAME\", '') From TC_PC1_u_G,A01" + latest
                               + " ) WHERE EXISTS (SELECT 1 From TC_PC1_u_G,A01" + latest + ")",
                           // Oracle names the simple table, not the custom one.
                           "xSimpleTable"}));
}

TEST_F(ZnSQLGenTexts, OracleExpressionsAndCalls)
{
    // The operator follows the operand type: + between strings becomes ||, while n + 1 stays as it
    // is. An empty string assigned to an item is written as NULL, which is what Oracle takes an
    // empty string for.
    const QStringList all = Generate("Declare s String Declare n Integer s := s + \"a\" n := n + 1 "
                                     "[A04.Kind] := \"\"",
                                     TZnDialect::Oracle);
    // The copy into a variable also contains CalcValue, so the second filter keeps just the
    // statements that create the calc table.
    EXPECT_EQ(all.filter("CalcValue ").filter("CREATE TABLE TC_PC1_u_R"),
              QStringList({"CREATE TABLE TC_PC1_u_R AS SELECT A01.PersonID, (PRE_s || 'a') AS CalcValue   FROM "
                           "TC_PC1_u_G LEFT JOIN A01 ON TC_PC1_u_G.PersonID=A01.PersonID",
                           "CREATE TABLE TC_PC1_u_R AS SELECT A01.PersonID, (PRE_n + 1) AS CalcValue   FROM TC_PC1_u_G "
                           "LEFT JOIN A01 ON TC_PC1_u_G.PersonID=A01.PersonID",
                           "CREATE TABLE TC_PC1_u_R AS Select A01.PersonID,A01.B0001,(NULL) AS CalcValue  FROM "
                           "TC_PC1_u_G LEFT JOIN A01 ON TC_PC1_u_G.PersonID=A01.PersonID"}));
    const QStringList search = Generate("Declare n Integer 查询条件 := n > 1", TZnDialect::Oracle);
    // The last four statements are the drop and creation of SearchResult_Tbl, then the drops of
    // the calc and declare tables; the first two are compared.
    EXPECT_EQ(search.mid(search.size() - 4, 2),
              QStringList({"{ CALL sp_CheckDropTable('SearchResult_Tbl') }",
                           "CREATE TABLE SearchResult_Tbl AS Select PersonID From TC_PC1_u_R Where CalcValue = 1"}));
    // A date computed by a function is passed through its text form.
    EXPECT_EQ(Generate("[A01.Pay] := DateDiff(\"日\", GetDate(), [A01.Birth])", TZnDialect::Oracle).value(4),
              "UPDATE A01 SET \"A01\".\"PAY\"= (SELECT  NVL( TRUNC(\"A01\".\"BIRTH\" - To_Date( SYSDATE , "
              "'YYYY-MM-DD')),0)  From TC_PC1_u_G Where TC_PC1_u_G.PersonID=A01.PersonID)  WHERE PersonID IN (SELECT "
              "TC_PC1_u_G.PersonID  FROM TC_PC1_u_G LEFT JOIN A01 ON TC_PC1_u_G.PersonID=A01.PersonID) ");
}

TEST_F(ZnSQLGenTexts, OracleLacksNineFunctions)
{
    // Each call has valid arguments for its function, so the refusal comes from the dialect and
    // not from the arguments.
    for (const char *call : {"RuntimeConcat(\"a\", \"b\")", "RuntimeToQuoteText(\"a\")", "RuntimeFromQuoteText(\"a\")",
                             "RuntimeSubStr(\"a\", 1, 1)", "RuntimeConcat3(\"a\", \"b\", \"c\")"}) {
        // The name in the expected message is taken from the call itself, up to its first bracket.
        const QString name = QString::fromLatin1(call).section(u'(', 0, 0);
        EXPECT_EQ(GenerateError("Declare s String s := " + QString::fromLatin1(call), TZnDialect::Oracle),
                  AtLine(ZnMsg::FunctionMissing.arg(name), 1))
            << call;
    }
}

} // namespace

// Our engines: the work tables are the connection's own, the updated table
// is never named again in FROM, and the procedures are runner operations.
namespace {

// PostgreSQL drops its work tables through pg_temp, so a permanent table with the same name is
// left alone. A Boolean is a SMALLINT holding 0 or 1. SET names the column without its table,
// because PostgreSQL does not accept a qualified name there.
TEST_F(ZnSQLGenTexts, EngineForms)
{
    const QStringList all = Generate("Declare b Boolean IF [A01.Sex] = \"1\" Then [A04.Grade] := 1 [A01.Pay] := 2 "
                                     "b := True Exec(BatAddRecord(\"A04\")) EndIf [R.V] := Get([A04.Salary], 1, 1)",
                                     TZnDialect::PostgreSQL);
    // The list shows which writes need the calc table: A04.Grade does, to reach the last record,
    // while A01.Pay, b and R.V are updated directly. The condition is repeated in each statement
    // of the IF, and inside the procedure's text its quotes are doubled.
    const QStringList expected = {
        "DROP TABLE IF EXISTS pg_temp.TC_PC1_u_G",
        "CREATE TEMP TABLE TC_PC1_u_G (PersonID VARCHAR(10) PRIMARY KEY,PRE_b SMALLINT)",
        "INSERT INTO TC_PC1_u_G (PersonID) SELECT PersonID FROM A01",
        "UPDATE TC_PC1_u_G SET PRE_b=0",
        "DROP TABLE IF EXISTS pg_temp.TC_PC1_u_R",
        "CREATE TEMP TABLE TC_PC1_u_R AS Select A01.PersonID,A01.B0001,(1) AS CalcValue  FROM TC_PC1_u_G LEFT JOIN A01 "
        "ON TC_PC1_u_G.PersonID=A01.PersonID WHERE COALESCE(A01.Sex,'') = '1'",
        "UPDATE A04 SET Grade=CalcValue  FROM TC_PC1_u_R WHERE A04.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 AS b "
        "WHERE A04.PersonID=b.PersonID) AND TC_PC1_u_R.PersonID=A04.PersonID",
        "Drop Table TC_PC1_u_R",
        "UPDATE A01 SET Pay=2 FROM TC_PC1_u_G Where TC_PC1_u_G.PersonID=A01.PersonID AND (COALESCE(A01.Sex,'') = '1')",
        // A variable that reads only A01 is updated in place.
        "UPDATE TC_PC1_u_G SET PRE_b=(CASE WHEN 1=1 THEN 1 ELSE 0 END) FROM A01 WHERE TC_PC1_u_G.PersonID=A01.PersonID "
        "AND (COALESCE(A01.Sex,'') = '1')",
        "EXEC sp_KoBatProcessRecord 'A04','SELECT TC_PC1_u_G.PersonID FROM TC_PC1_u_G LEFT JOIN A01 ON "
        "TC_PC1_u_G.PersonID=A01.PersonID WHERE COALESCE(A01.Sex,'''') = ''1''',1",
        "ALTER TABLE TC_PC1_u_G ADD Spc_Get_1 DOUBLE PRECISION",
        "UPDATE TC_PC1_u_G SET Spc_Get_1=0.0",
        "DROP TABLE IF EXISTS pg_temp.TC_PC1_u__Spc_Get_1",
        "EXEC sp_GetItemHistory 'A04','Salary',1,1,'A01.PersonID IN (Select PersonID From "
        "TC_PC1_u_G)','TC_PC1_u__Spc_Get_1','',0,0",
        "UPDATE TC_PC1_u_G SET Spc_Get_1 = t2.Salary FROM TC_PC1_u__Spc_Get_1 t2 WHERE TC_PC1_u_G.PersonID=t2.PersonID",
        "DROP TABLE IF EXISTS pg_temp.TC_PC1_u__Spc_Get_1",
        "UPDATE TC_PC1_u_G SET Spc_Get_1=0.0 WHERE Spc_Get_1 IS NULL",
        "UPDATE R SET V=Spc_Get_1 FROM TC_PC1_u_G Where TC_PC1_u_G.PersonID=R.CustomPersonID",
        "ALTER TABLE TC_PC1_u_G DROP COLUMN Spc_Get_1",
        "DROP TABLE TC_PC1_u_G",
    };
    EXPECT_EQ(all, expected);
}

// Our engines write several items of a set in one pass when no value or
// condition reads the set in between; other dialects keep one statement each.
// SQLite keeps the declare table by its key alone.
TEST_F(ZnSQLGenTexts, EngineDeclareTables)
{
    // Each dialect appears with both keys. WITHOUT ROWID exists in SQLite alone and requires a
    // primary key, which both key forms declare; PostgreSQL would reject the clause.
    const struct
    {
        TZnDialect dialect;
        bool pidKey;
        const char *create;
    } cases[] = {
        {TZnDialect::SQLite, false,
         "CREATE TEMP TABLE TC_PC1_u_G (PersonID VARCHAR(10) PRIMARY KEY,PRE_i INTEGER) "
         "WITHOUT ROWID"},
        {TZnDialect::SQLite, true, "CREATE TEMP TABLE TC_PC1_u_G (PID Int PRIMARY KEY,PRE_i INTEGER) WITHOUT ROWID"},
        {TZnDialect::PostgreSQL, false,
         "CREATE TEMP TABLE TC_PC1_u_G (PersonID VARCHAR(10) PRIMARY KEY,PRE_i INTEGER)"},
        {TZnDialect::PostgreSQL, true, "CREATE TEMP TABLE TC_PC1_u_G (PID Int PRIMARY KEY,PRE_i INTEGER)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Generate("Declare i Integer Exec(\"x\")", c.dialect, c.pidKey).value(1), QLatin1String(c.create))
            << c.create;
}

// An UPDATE computes all its values from the row as it was before. Writing V and a W computed from
// V in one pass would therefore store the old V, so a value that reads the set starts a new pass.
// So does a second write to the same item, or a different condition.
TEST_F(ZnSQLGenTexts, EngineItemWritesShareAPass)
{
    // The part shared by the expected updates; a condition is added behind it with AND.
    const QString tail = " FROM TC_PC1_u_G Where TC_PC1_u_G.PersonID=R.CustomPersonID";
    const struct
    {
        const char *script;
        QStringList writes;
    } cases[] = {
        {"[R.V] := n [R.W] := \"a\"", {"UPDATE R SET V=PRE_n,W='a'" + tail}},
        // A value reading the set sees the item written before it.
        {"[R.V] := n [R.W] := FloatToStr([R.V])",
         {"UPDATE R SET V=PRE_n" + tail, "UPDATE R SET W= ZnFloatToStr(COALESCE(R.V,0.0)) " + tail}},
        // The same item twice keeps its order.
        {"[R.V] := n [R.V] := 2 [R.W] := \"a\"", {"UPDATE R SET V=PRE_n" + tail, "UPDATE R SET V=2,W='a'" + tail}},
        // A different condition is a different pass.
        {"[R.V] := n IF n > 1 Then [R.W] := \"a\" EndIf",
         {"UPDATE R SET V=PRE_n" + tail, "UPDATE R SET W='a'" + tail + " AND (PRE_n > 1)"}},
    };
    for (const auto &c : cases) {
        const QString script = QStringLiteral("Declare n Float ") + QLatin1String(c.script);
        for (const TZnDialect dialect : {TZnDialect::SQLite, TZnDialect::PostgreSQL})
            EXPECT_EQ(Body(script, 5, dialect), c.writes) << c.script;
        // SQL Server keeps one statement per assignment, so the number of := in the script is the
        // number of statements expected.
        EXPECT_EQ(Body(script, 5).size(), QString::fromLatin1(c.script).count(QLatin1String(":="))) << c.script;
    }
}

// Our engines set a variable in the branches of an IF or Case in one pass
// when no branch reads it and each person has one row to read.
TEST_F(ZnSQLGenTexts, EngineBranchesOfOneVariableShareAPass)
{
    // Hides the constant of the same name, because these dialects write the table without square
    // brackets.
    const QString G = "TC_PC1_u_G";
    const QString sex = "COALESCE(A01.Sex,'') = '1'";
    const QString notSex = " Not (COALESCE(A01.Sex,'') = '1')";
    const QString inPlace = "UPDATE " + G + " SET PRE_n=";
    const QString onA01 = " FROM A01 WHERE " + G + ".PersonID=A01.PersonID";
    // A person sub-set's latest record is read in place too, joined to A01.
    const QString onLatestA04 = " FROM A01  LEFT JOIN (SELECT a.PersonID,Kind,Salary FROM A04 AS a WHERE "
                                "((a.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 AS b  WHERE "
                                "a.PersonID=b.PersonID)))) AS A04 on A01.PersonID=A04.PersonID  WHERE "
        + G + ".PersonID=A01.PersonID";
    // The CASE lists the branches last to first: where two conditions hold for a person, the later
    // branch wins, as it would with separate updates. For Sex, Not (...) giving 3 comes before =
    // '1' giving 2. The WHERE joins the conditions with OR, so a person who meets none keeps the
    // old value; without it the CASE, having no ELSE, would store NULL.
    const struct
    {
        const char *script;
        QStringList engine;
    } cases[] = {
        {"IF [A01.Sex] = \"1\" Then n := 2 Else n := 3 EndIf",
         {inPlace + "(CASE WHEN (" + notSex + ") THEN (3) WHEN (" + sex + ") THEN (2) END)" + onA01 + " AND ((" + sex
          + ") OR (" + notSex + "))"}},
        {"Case [A04.Kind] When \"a\" Then n := 1 When \"b\" Then n := [A04.Salary] EndCase",
         {inPlace
          + "(CASE WHEN (COALESCE(A04.Kind,'')='b') THEN (COALESCE(A04.Salary,0.0)) WHEN "
            "(COALESCE(A04.Kind,'')='a') THEN (1) END)"
          + onLatestA04 + " AND ((COALESCE(A04.Kind,'')='a') OR (COALESCE(A04.Kind,'')='b'))"}},
        // A branch reading the variable sees the one before it.
        {"IF [A01.Sex] = \"1\" Then n := 2 Else n := n + 1 EndIf",
         {inPlace + "(2)" + onA01 + " AND (" + sex + ")", inPlace + "(PRE_n + 1)" + onA01 + " AND (" + notSex + ")"}},
        // A unit set may give a person several rows: one pass per branch.
        {"IF [B05.Budget] > 1 Then n := 2 Else n := 3 EndIf", QStringList(6)},
        // A write without a condition is not a branch.
        {"n := [A01.Pay] IF [A01.Sex] = \"1\" Then n := 2 EndIf",
         {inPlace + "(COALESCE(A01.Pay,0.0))" + onA01, inPlace + "(2)" + onA01 + " AND (" + sex + ")"}},
    };
    for (const auto &c : cases) {
        const QString script = QStringLiteral("Declare n Float ") + QLatin1String(c.script);
        for (const TZnDialect dialect : {TZnDialect::SQLite, TZnDialect::PostgreSQL}) {
            const QStringList body = Body(script, 5, dialect);
            // Six empty strings mean that just the number of statements is checked: two branches
            // with a calc table, a copy and a drop each.
            if (c.engine.first().isEmpty())
                EXPECT_EQ(body.size(), c.engine.size()) << c.script;
            else
                EXPECT_EQ(body, c.engine) << c.script;
        }
    }
}

// Runs the steps by hand because Generate returns just texts, while this test needs the statement
// records. As in Generate, the analyzer is set to SQL Server although the output is for SQLite.
TEST_F(ZnSQLGenTexts, EngineOperations)
{
    TZnParseTree tree;
    TZnAnalyze analyze(&tree, zdkSqlServer);
    analyze.Fields = &Fields;
    analyze.Tables = &Tables;
    tree.Parse("Declare x Float x := Select([A04.Salary], [A04.Kind] = \"1\", \"Max\") + Get([B05.Budget], 2, 2) "
               "Exec(EnsureTableData(\"A04\"))");
    analyze.Analyze();
    analyze.CheckTypes();
    TZnSQLGen gen(TZnDialect::SQLite);
    gen.Fields = &Fields;
    gen.Tables = &Tables;
    gen.ComputerName = QStringLiteral("PC1");
    gen.SetUserName(QStringLiteral("u"));
    gen.Generate(tree.Root(), analyze.GetDeclareList());
    std::vector<std::pair<TZnStatementKind, QStringList>> operations;
    // Plain statements are run as SQL text; the others carry a kind and separate arguments, and
    // are collected here in their order.
    for (const TZnStatement &s : gen.Statements())
        if (s.Kind != TZnStatementKind::Plain)
            operations.emplace_back(s.Kind, s.Args);
    // The condition is a separate argument and not part of a quoted text, so '1' keeps its single
    // quotes. The last argument of the history operations tells whether the helper table is keyed
    // by person or unit: A04 gives person, B05 gives unit. The person query and the 3 are what
    // EnsureTableData passes in the other dialects.
    const decltype(operations) expected = {
        {TZnStatementKind::SelectItemHistory,
         {"A04", "Salary", "Max", "0", "TC_PC1_u__Spc_Select_1", "COALESCE(A04.Kind,'') = '1'", "", "TC_PC1_u_G",
          "person"}},
        {TZnStatementKind::GetItemHistory, {"B05", "Budget", "2", "2", "TC_PC1_u__Spc_Get_2", "TC_PC1_u_G", "unit"}},
        {TZnStatementKind::BatProcessRecord, {"A04", "SELECT PersonID FROM TC_PC1_u_G", "3"}},
    };
    EXPECT_EQ(operations, expected);
}

// PostgreSQL keeps 63 bytes of a name: long user names are cut and hashed,
// so the declare table and the calc table never become one name.
TEST_F(ZnSQLGenTexts, EngineNamesFit)
{
    TZnSQLGen gen(TZnDialect::PostgreSQL);
    gen.ComputerName = QStringLiteral("WORKSTATION-0042");
    // The prefix TC_WORKSTATION0042_ takes 19 characters, so with 60 more the full name would need
    // at least 79.
    gen.SetUserName(QString(60, u'u'));
    // The length is measured in UTF-8 bytes, since the limit counts bytes and a Chinese character
    // takes three.
    EXPECT_LE(gen.DeclareTableName().toUtf8().size(), 63);
    EXPECT_LE(gen.CalcTableName().toUtf8().size(), 63);
    EXPECT_NE(gen.DeclareTableName(), gen.CalcTableName());
    // The start of the name stays readable; the shortening affects the later part.
    EXPECT_TRUE(gen.DeclareTableName().startsWith("TC_WORKSTATION0042_uuu"));
}

// "A01" in the target's FROM text is replaced as a whole name only.
TEST_F(ZnSQLGenTexts, OnlyTheNameA01BecomesTheCalcTable)
{
    // The set's ID contains A01 inside a longer name, which a plain text replacement would turn
    // into a broken table name. Its kind is keyed by CustomPersonID, like R.
    TKoTable *set = Tables.Add();
    set->SetID = QStringLiteral("Tmp_ZA01_RpFD");
    set->DBType = QStringLiteral("-");
    TKoField *field = Fields.Add();
    field->OwnerTable = set->SetID;
    field->FieldID = QStringLiteral("Total");
    field->FieldName = field->FieldID;
    field->FieldType = QStringLiteral("N");
    // The value comes from A04, so a calc table is needed: four prologue statements, the calc
    // select, then the update at index 5.
    EXPECT_EQ(Generate("[Tmp_ZA01_RpFD.Total] := [A04.Grade]").value(5),
              "UPDATE Tmp_ZA01_RpFD SET Tmp_ZA01_RpFD.Total=CalcValue  FROM [#TC_PC1_u_R],Tmp_ZA01_RpFD WHERE "
              "[#TC_PC1_u_R].PersonID=Tmp_ZA01_RpFD.CustomPersonID");
}

} // namespace
