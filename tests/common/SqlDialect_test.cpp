/*
 * Checks the SQL fragments that hide the differences between SQLite and PostgreSQL. Tests with a
 * connection build a statement from the dialect's pieces, run it on each engine and expect one
 * shared result. The others need no database: they test the statement splitter, the date text and
 * the shortening of long names as plain string functions. Within a database test the steps build
 * on each other, so setup is asserted while the checks after it merely expect.
 */
#include "KorpDbTest.h"
#include "SqlDialect.h"

namespace {

class SqlDialectTest : public KorpDbTest
{};

// The forms mean the same on both engines.
TEST_P(SqlDialectTest, FormsGiveTheSameValuesOnBothEngines)
{
    const SqlDialect &d = Conn().Dialect();
    const QString date = SqlDialect::DateLiteral(QDate(2024, 3, 9));
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE d (day " + d.DateTimeType() + ", txt varchar(10), num float, flag "
                               + d.BitType() + ")"));
    // The single row gives each expression below exactly one result. The null in txt is what
    // IfNull has to replace.
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO d VALUES (" + date + ", NULL, 2.345, " + d.BoolLiteral(true) + ")"));
    // 2.675 and 1.005 have no exact binary form and are stored slightly low, so rounding the
    // stored value would give 2.67 and -1.00; the expected 2.68 and -1.01 follow the written
    // decimals. 0.125 and 2.5 are exact halves, which rounding to even would turn into 0.12 and 2.
    // AsText lets a number or a date be compared with an empty string, which PostgreSQL would
    // otherwise refuse. In the last case a plain descending order would put null first on
    // PostgreSQL.
    const struct
    {
        QString expr, expected;
    } cases[] = {
        {d.Year("day"), "2024"},
        {d.Month("day"), "3"},
        {d.Day("day"), "9"},
        {d.IfNull("txt", "'none'"), "none"},
        {d.Length(d.Concat({"'ab'", "'c'"})), "3"},
        {d.Round("num", 2), "2.35"},
        // Halves round away from zero at the decimal a figure is written with.
        {d.Round("CAST(2.675 AS float)", 2), "2.68"},
        {d.Round("CAST(-1.005 AS float)", 2), "-1.01"},
        {d.Round("CAST(0.125 AS float)", 2), "0.13"},
        {d.Round("CAST(2.5 AS float)", 0), "3"},
        {d.Round("CAST(-2.5 AS float)", 0), "-3"},
        {d.Round("CAST(123456789.123456 AS float)", 4), "123456789.1235"},
        {"CASE WHEN day = " + date + " THEN 1 ELSE 0 END", "1"},
        {"CASE WHEN flag = " + d.BoolLiteral(true) + " THEN 1 ELSE 0 END", "1"},
        {d.Year(d.CurrentDate()), QString::number(QDate::currentDate().year())},
        {d.Month(d.DateValue(QDate(2024, 11, 30))), "11"},
        {"CASE WHEN " + d.AsText("num") + " = '' OR " + d.AsText("day") + " = '' THEN 1 ELSE 0 END", "0"},
        {"(SELECT txt FROM (SELECT NULL AS txt UNION ALL SELECT 'a') t ORDER BY " + d.DescNullsLast("txt")
             + " LIMIT 1)",
         "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Conn().QueryStr("SELECT " + c.expr + " FROM d"), c.expected) << c.expr.toStdString();
    EXPECT_EQ(Conn().QueryInt(d.Limit("SELECT 5 FROM d", 1)), 5);
}

TEST_P(SqlDialectTest, ColumnsAreAddedAndDroppedOneAtATime)
{
    const SqlDialect &d = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE a (x int)"));
    EXPECT_TRUE(Conn().ExecSQL(d.AddColumn("a", "y float")));
    // The names are given in the other case, and the column added as y must still be found.
    EXPECT_TRUE(Conn().ExecSQL(d.DropColumn("A", "Y")));
    EXPECT_TRUE(Conn().ExecSQL(d.DropTableIfExists("a")));
    // The table is already gone, and dropping it again must succeed all the same.
    EXPECT_TRUE(Conn().ExecSQL(d.DropTableIfExists("a")));
    EXPECT_FALSE(Conn().TableExists("a"));
}

// A table is found by its one name, whatever its case, as are views and
// the connection's temporary tables; a name nothing has, or cannot be a
// name, is not.
TEST_P(SqlDialectTest, TablesAreFoundByName)
{
    const SqlDialect &d = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_Found (x int)"));
    ASSERT_TRUE(Conn().ExecSQL("CREATE VIEW Rp_FoundView AS SELECT x FROM Rp_Found"));
    ASSERT_TRUE(Conn().ExecSQL(d.CreateTempTable("Rp_Private", "x int")));
    const struct
    {
        const char *name;
        bool found;
    } cases[] = {{"Rp_Found", true},   {"RP_FOUND", true}, {"rp_foundview", true},
                 {"Rp_Private", true}, {"Rp_Foun", false}, {"Rp_Found2", false},
                 {"", false},          {"a b", false},     {"x'; --", false}};
    // On PostgreSQL one failed statement spoils the whole transaction. Running the lookups inside
    // one makes the final commit show that even an impossible name was answered without a database
    // error.
    TDMConnTrans trans(Conn());
    for (const auto &c : cases)
        EXPECT_EQ(Conn().TableExists(c.name), c.found) << c.name;
    EXPECT_TRUE(trans.Commit()) << "no look failed the transaction";
}

// Dropping the private table leaves a lasting one of the same name alone.
TEST_P(SqlDialectTest, TempTablesArePrivateAndDroppedAlone)
{
    const SqlDialect &d = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE t (x int)"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1)"));
    // At this point only the lasting table exists, so the drop has to succeed without touching it.
    // The value read at the end shows that its row survived.
    EXPECT_TRUE(Conn().ExecSQL(d.DropTempTableIfExists("t")));
    ASSERT_TRUE(Conn().ExecSQL(d.CreateTempTable("t", "x int")));
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM t"), 0); // the private table hides the lasting one
    EXPECT_TRUE(Conn().ExecSQL(d.DropTempTableIfExists("t")));
    EXPECT_TRUE(Conn().ExecSQL(d.DropTempTableIfExists("t")));
    EXPECT_EQ(Conn().QueryInt("SELECT x FROM t"), 1);
}

KORP_DB_TEST_ENGINES(SqlDialectTest);

} // namespace

namespace {

// Where each engine's tokenizer ends a statement.
TEST(SqlDialectStatements, ASecondStatementIsToldFromSemicolonsInsideQuotesAndComments)
{
    // One closing semicolon may be followed by blanks and comments, but a second semicolon already
    // counts as another statement. A backslash does not escape a quote in a plain string, so '\'
    // is complete and the DROP after it stands outside. In E'\'' PostgreSQL reads an escaped quote
    // and ends the string before the semicolon, whereas SQLite reads a doubled quote and carries
    // the string on to the last quote. In a$b$ the dollar signs belong to the name and open no
    // quote. Semicolons inside a body are allowed only after CREATE TRIGGER, and only for SQLite.
    const struct
    {
        const char *sql;
        bool oneOnSQLite, oneOnPostgreSQL;
    } cases[] = {
        {"SELECT 1", true, true},
        {"SELECT 1;", true, true},
        {"SELECT 1 ; -- done\n /* and */ ", true, true},
        {"SELECT 'a;b', \"c;d\"", true, true},
        {"SELECT 'it''s;'", true, true},
        {"SELECT 1 -- ;\n", true, true},
        {"SELECT 1 /* ; */", true, true},
        {"SELECT 1; DROP TABLE t", false, false},
        {"SELECT 1;;", false, false},
        {"SELECT 'x';DROP TABLE t", false, false},
        {"SELECT 1 -- x\n; DROP TABLE t", false, false},
        {"SELECT '\\'; DROP TABLE t; --'", false, false},
        // Quotes one engine has and the other has not.
        {"SELECT `a;b`, [c;d]", true, false},
        {"SELECT 1 AS [';]; DROP TABLE t; --']", false, true},
        {"SELECT $$a;b$$, $q$;$q$", false, true},
        {"SELECT $$'$$; DROP TABLE t; --'", true, false},
        {"SELECT E'\\''; DROP TABLE t; --'", true, false},
        {"SELECT a$b$; DROP TABLE t", false, false},
        // An SQLite trigger's body ends at END.
        {"CREATE TRIGGER t1 BEFORE INSERT ON t BEGIN SELECT 1; SELECT 2; END;", true, false},
        {"create temp trigger t1 before delete on t begin delete from u; end /* x */ ;", true, false},
        {"CREATE TRIGGER t1 BEFORE INSERT ON t BEGIN SELECT 1; END; DROP TABLE t", false, false},
        {"CREATE TABLE x (a int); SELECT 1; END; DROP TABLE t", false, false},
        // PostgreSQL's block comments nest.
        {"SELECT 1 /* /* */ ; */", false, true},
        {"SELECT 1 /* /* */ ' */ ; DROP TABLE t; --'", true, false},
    };
    // The splitter only reads text, so both dialects are built without a connection and get the
    // same statements.
    const SqlDialect sqlite(SqlDialect::Engine::SQLite);
    const SqlDialect postgres(SqlDialect::Engine::PostgreSQL);
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(sqlite.HoldsOneStatement(sql), c.oneOnSQLite) << c.sql;
        EXPECT_EQ(postgres.HoldsOneStatement(sql), c.oneOnPostgreSQL) << c.sql;
    }
}

TEST(SqlDialectDates, DateTextIsTheDayWithFourDigitYearsAndNothingForNoDate)
{
    EXPECT_EQ(SqlDialect::DateText(QDate(2024, 3, 9)), "2024-03-09");
    EXPECT_EQ(SqlDialect::DateText(QDate(1999, 12, 31)), "1999-12-31");
    EXPECT_EQ(SqlDialect::DateText(QDate(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(SqlDialect::DateText(QDate(9999, 10, 20)), "9999-10-20");
    EXPECT_EQ(SqlDialect::DateText(QDate()), QString());
    // A year before 1 does not fit the four-digit form, so Qt's own formatting sets the expected
    // text.
    EXPECT_EQ(SqlDialect::DateText(QDate(-44, 3, 15)), QDate(-44, 3, 15).toString("yyyy-MM-dd"));
}

TEST(SqlDialectNames, LongNamesAreCutAndEndedWithAHash)
{
    EXPECT_EQ(SqlDialect::FitIdentifier("Rp_tmp_ZHANG_PC01"), "Rp_tmp_ZHANG_PC01");
    // The limit counts UTF-8 bytes, not characters: 张 takes three, so this name of 37 characters
    // has 2 + 90 + 5 = 97 bytes and must be cut.
    const QString chinese = "T_" + QString("张").repeated(30) + "_PC01";
    const QString fitted = SqlDialect::FitIdentifier(chinese);
    EXPECT_LE(fitted.toUtf8().size(), 63);
    EXPECT_TRUE(fitted.startsWith("T_张张"));
    EXPECT_EQ(fitted, SqlDialect::FitIdentifier(chinese));
    // The two names differ only in their last character, beyond the cut, so the hash has to cover
    // the whole name to keep them apart.
    EXPECT_NE(fitted, SqlDialect::FitIdentifier(chinese + "2"));
    // 63 bytes is the longest name PostgreSQL keeps, so it stays unchanged, and one byte more
    // brings the cut.
    EXPECT_EQ(SqlDialect::FitIdentifier(QString("a").repeated(63)), QString("a").repeated(63));
    EXPECT_EQ(SqlDialect::FitIdentifier(QString("a").repeated(64)).size(), 63);
}

class SqlDialectTableTest : public KorpDbTest
{};

TEST_P(SqlDialectTableTest, AFittedLongNameIsAUsableTable)
{
    // 7 + 40*3 = 127 bytes before fitting. PostgreSQL would silently shorten such a name itself,
    // and a lookup by the full name would then miss the table. The fitted name is used unquoted
    // below, so its cut and its hash must still form a plain identifier.
    const QString name = SqlDialect::FitIdentifier("Rp_tmp_" + QString("张").repeated(40));
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + name + " (x int)"));
    EXPECT_TRUE(Conn().TableExists(name));
    EXPECT_TRUE(Conn().ExecSQL("INSERT INTO " + name + " VALUES (1)"));
    EXPECT_EQ(Conn().QueryInt("SELECT x FROM " + name), 1);
}

KORP_DB_TEST_ENGINES(SqlDialectTableTest);

} // namespace
