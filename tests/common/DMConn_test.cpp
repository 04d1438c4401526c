/*
 * Checks the database module on each engine the suite is run for: statements, parameters, kept
 * statements, transactions, failed connects and error texts. Execution helpers report failure by
 * returning false and leave the reason in LastErrorText, while queries and the start of a
 * transaction throw EDatabaseError. Most tests work on the fixture's connection; a second TDMConn
 * is created where a change from elsewhere or a failing connect is needed. The login globals
 * decide where a new TDMConn connects, so tests of failure change them first.
 */
#include "DBErrorText.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>

namespace {

class DMConnTest : public KorpDbTest
{
protected:
    // The primary key gives the tests a simple way to make a statement fail: a repeated id.
    void MakeKeyedTable() { ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE t (id int PRIMARY KEY, name varchar(20))")); }
};

TEST_P(DMConnTest, ConnectsToTheDatabaseOfTheLoginGlobals)
{
    EXPECT_TRUE(Conn().Connected());
    EXPECT_EQ(Conn().Dialect().IsPostgreSQL(), IsPostgreSQL());
    EXPECT_TRUE(ConnectErrors().isEmpty());
}

TEST_P(DMConnTest, StatementHelpersReturnFalseOnErrorsAndCountRows)
{
    MakeKeyedTable();
    EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
    EXPECT_FALSE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'b')")); // primary key
    EXPECT_FALSE(Conn().ExecSQL("no such statement"));
    EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (2, 'b')"));
    // Starts at -1, so a count that was not written would show.
    int rows = -1;
    EXPECT_TRUE(Conn().ExecSQLRows("UPDATE t SET name='c'", rows));
    // Two rows: the refused duplicate left nothing behind.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(Conn().ExecSQLRows("UPDATE nothing SET x=1", rows));
    // A failed statement sets the count to 0 and does not leave the 2 from before.
    EXPECT_EQ(rows, 0);
}

TEST_P(DMConnTest, ParametersCarryTextAndBytesUnchanged)
{
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE p (id int, txt " + Conn().Dialect().MemoType() + ", bin "
                               + Conn().Dialect().ImageType() + ")"));
    // About 15,000 characters with quotes, semicolons and a comment mark, to show that a value is
    // passed as data and not pasted into the statement.
    const QString text = QString("它's \"quoted\"; DROP TABLE p; --").repeated(500);
    QByteArray bytes(70000, '\0');
    // Since 7 is odd, the product cut to a byte runs through all 256 values before it repeats,
    // zero bytes included.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    EXPECT_TRUE(Conn().ExecSQLParam("INSERT INTO p (id, txt) VALUES (1, :txt)", text));
    int rows = -1;
    EXPECT_TRUE(Conn().ExecSQLParamRows("UPDATE p SET bin=:bin WHERE id=1", bytes, rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Conn().QueryStr("SELECT txt FROM p"), text);
    // The text also has to compare equal as a parameter, not just come back the same.
    EXPECT_EQ(Conn().QueryIntParam("SELECT count(*) FROM p WHERE txt=:t", text), 1);
    QSqlQuery query = Conn().OpenQuery("SELECT bin FROM p");
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toByteArray(), bytes);
    EXPECT_TRUE(Conn().ExecSQLParam2("UPDATE p SET txt=:a WHERE id=:b", "x", 1));
    EXPECT_EQ(Conn().QueryStr("SELECT txt FROM p"), "x");
}

TEST_P(DMConnTest, PlaceholdersAreReadAsTheDriverReadsThem)
{
    // Marks inside quotes and casts are text; '?' and ':name' take the values in order.
    QSqlQuery query = Conn().OpenQuery("SELECT '?:a' || CAST(? AS varchar(9)) || ':b''?' || CAST(:two AS varchar(9)), "
                                       "CAST('7' AS int) + CAST(:n AS int)",
                                       {"x", "y", 5});
    ASSERT_TRUE(query.next());
    // The first column joins ?:a, the value x, :b'? and the value y; the doubled quote stands for
    // one. In the second, 7 + 5 = 12.
    EXPECT_EQ(query.value(0).toString(), "?:ax:b'?y");
    EXPECT_EQ(query.value(1).toInt(), 12);
    // The :: cast is PostgreSQL's own; its colons must not be taken for the start of a name. 2 + 1
    // = 3.
    if (IsPostgreSQL()) {
        EXPECT_EQ(Conn().QueryIntParam("SELECT ?::int + '1'::int", 2), 3);
    }
    // Too few or too many values fail the statement.
    EXPECT_FALSE(Conn().ExecSQLValues("SELECT CAST(? AS int) + CAST(? AS int)", {1}));
    EXPECT_FALSE(Conn().ExecSQLValues("SELECT CAST(? AS int)", {1, 2}));
    EXPECT_TRUE(Conn().ExecSQLValues("SELECT CAST(? AS int)", {1}));
}

// Kept statements (on SQLite through its C interface) store each kind of value
// as a statement run once through Qt does, NULLs included.
TEST_P(DMConnTest, KeptStatementsStoreEveryKindOfValueAsOneOffStatementsDo)
{
    const SqlDialect &dialect = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE v (way int, n int, big bigint, x float, b " + dialect.BitType() + ", d "
                               + dialect.DateTimeType() + ", s varchar(20), bin " + dialect.ImageType() + ")"));
    const QString insert = QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The first row has a value for each column, among them a number beyond 32 bits and bytes that
    // start with zero. The second has the matching NULLs, some with a type and some as null dates,
    // strings and byte arrays.
    const QVariantList cases[] = {
        {7, qlonglong(1) << 40, 2.5, true, QDate(2024, 3, 1), QStringLiteral("文字"), QByteArray("\0\1", 2)},
        {QVariant(), QVariant(QMetaType(QMetaType::LongLong)), QVariant(QMetaType(QMetaType::Double)), QVariant(),
         QDate(), QString(), QByteArray()},
    };
    for (const QVariantList &values : cases) {
        ASSERT_TRUE(Conn().ExecSQL("DELETE FROM v"));
        // Row 1 goes through a kept statement and row 2 through a one-off query. The select orders
        // by way, so the kept row is read first.
        ASSERT_TRUE(Conn().ExecSQLValues(insert, QVariantList{1} + values));
        Conn().OpenQuery(insert, QVariantList{2} + values);
        QSqlQuery query = Conn().OpenQuery("SELECT n, big, x, b, d, s, bin FROM v ORDER BY way");
        ASSERT_TRUE(query.next());
        QVariantList kept;
        for (int column = 0; column < values.size(); ++column)
            kept << query.value(column);
        ASSERT_TRUE(query.next());
        for (int column = 0; column < values.size(); ++column) {
            EXPECT_EQ(kept.at(column), query.value(column)) << column;
            // The loop variable is a reference into the array, so its address tells which case is
            // running: no column may be NULL in the first, and each must be in the second.
            EXPECT_EQ(kept.at(column).isNull(), &values == &cases[1]) << column;
        }
    }
}

// The fields a kept statement hands out read as a one-off query reads them.
TEST_P(DMConnTest, KeptStatementFieldsReadAsQueriesDo)
{
    const SqlDialect &dialect = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE f (way int, b " + dialect.BitType() + ", s varchar(20), m "
                               + dialect.MemoType() + ", bin " + dialect.ImageType() + ")"));
    // The length is given because the array starts with a zero byte, where a C string would end.
    const QByteArray bytes("\0\1\xff", 3);
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO f VALUES (1, ?, ?, ?, ?)",
                                     {true, QStringLiteral("文字"), QStringLiteral("多行\n说明"), bytes}));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO f (way) VALUES (2)"));
    // The result is a reference to a statement the connection keeps, so the test reads it row by
    // row and does not own it.
    TDMStatement &kept = Conn().OpenPrepared("SELECT b, s, m, bin FROM f WHERE way >= ? ORDER BY way", {1});
    ASSERT_TRUE(kept.Next());
    EXPECT_TRUE(kept.Bool(0));
    EXPECT_EQ(kept.Text(1), "文字");
    EXPECT_EQ(kept.Text(2), "多行\n说明");
    EXPECT_EQ(kept.Bytes(3), bytes);
    ASSERT_TRUE(kept.Next()); // all NULL
    EXPECT_FALSE(kept.Bool(0));
    EXPECT_TRUE(kept.Text(1).isEmpty());
    EXPECT_TRUE(kept.Bytes(3).isEmpty());
    EXPECT_FALSE(kept.Next());
}

// Reads kept together hold one transaction on SQLite only, give it up
// however they end, and inside a transaction leave it in charge.
TEST_P(DMConnTest, ReadsTogetherHoldTheFileOnlyWhileTheyRun)
{
    MakeKeyedTable();
    const bool sqlite = !Conn().Dialect().IsPostgreSQL();
    {
        TDMReadTogether reads(Conn());
        // Only SQLite opens a transaction for the reads.
        EXPECT_EQ(Conn().InTransaction(), sqlite);
        EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 0);
    }
    EXPECT_FALSE(Conn().InTransaction());
    // The failing query leaves the block by an exception, so the guard has to end its transaction
    // while the stack unwinds.
    EXPECT_THROW(
        {
            TDMReadTogether reads(Conn());
            Conn().OpenQuery("SELECT nothing FROM t");
        },
        EDatabaseError);
    EXPECT_FALSE(Conn().InTransaction());
    {
        TDMConnTrans trans(Conn());
        EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
        {
            TDMReadTogether reads(Conn());
            EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 1);
        }
        // The inner guard must not end a transaction it did not begin.
        EXPECT_TRUE(Conn().InTransaction());
    } // rolled back
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 0);
    // Another connection writes at once: no lock was left behind.
    TDMConn other;
    // On SQLite a read transaction still open here could keep the second connection from writing.
    EXPECT_TRUE(other.ExecSQL("INSERT INTO t VALUES (2, 'b')"));
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 1);
}

TEST_P(DMConnTest, ColumnCountsFollowTheTablesChanges)
{
    // -1 stands for a table that does not exist, which keeps it apart from a count.
    EXPECT_EQ(Conn().ColumnCount("s"), -1);
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE s (a int)"));
    EXPECT_EQ(Conn().ColumnCount("S"), 1);
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().AddColumn("s", "b int")));
    EXPECT_EQ(Conn().ColumnCount("s"), 2);
    {
        TDMConnTrans trans(Conn());
        ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().AddColumn("s", "c int")));
        EXPECT_EQ(Conn().ColumnCount("s"), 3);
    } // rolled back, with its column
    // The rollback takes the column away again, so a count remembered inside the transaction may
    // not outlive it.
    EXPECT_EQ(Conn().ColumnCount("s"), 2);
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE s"));
    EXPECT_EQ(Conn().ColumnCount("s"), -1);
    // A change made elsewhere shows after a statement on the table fails.
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE s (a int)"));
    // Asked here so that the connection has a count to remember before the other one changes the
    // table.
    EXPECT_EQ(Conn().ColumnCount("s"), 1);
    {
        TDMConn other;
        ASSERT_TRUE(other.ExecSQL(other.Dialect().AddColumn("s", "b int")));
    }
    // Column c does not exist even after the other connection has added b, so the statement fails
    // and the next count is read afresh: 2.
    EXPECT_FALSE(Conn().ExecSQL("INSERT INTO s (a, b, c) VALUES (1, 2, 3)"));
    EXPECT_EQ(Conn().ColumnCount("s"), 2);
}

// A kept statement is prepared again once its table is made anew with other
// column types: a server would hold it to the types it first saw.
TEST_P(DMConnTest, KeptStatementsFollowATableMadeAnew)
{
    const QString update = QStringLiteral("UPDATE s SET a=? WHERE k=?");
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE s (k int, a varchar(10))"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO s (k) VALUES (1)"));
    // This first run prepares the statement while column a is still text.
    ASSERT_TRUE(Conn().ExecSQLValues(update, {QStringLiteral("x"), 1}));
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE s"));
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE s (k int, a float)"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO s (k) VALUES (1)"));
    // The text is the same as before, but the value is now a number for a float column; with the
    // old parameter type a server could refuse it.
    EXPECT_TRUE(Conn().ExecSQLValues(update, {12.5, 1}));
    EXPECT_EQ(Conn().QueryStr("SELECT a FROM s"), "12.5");
}

TEST_P(DMConnTest, QueryHelpersGiveZeroOrEmptyForNoValueAndRaiseOnErrors)
{
    MakeKeyedTable();
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 0);
    // An aggregate over no rows gives one row holding NULL, which differs from no row at all; both
    // cases read as zero or empty.
    EXPECT_EQ(Conn().QueryInt("SELECT max(id) FROM t"), 0);  // NULL
    EXPECT_EQ(Conn().QueryStr("SELECT name FROM t"), "");    // no row
    EXPECT_EQ(Conn().QueryStr("SELECT max(id) FROM t"), ""); // NULL
    ASSERT_TRUE(
        Conn().ExecSQL("CREATE TABLE f (n int, x float, d " + Conn().Dialect().DateTimeType() + ", s varchar(5))"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO f (n) VALUES (1)"));
    for (const char *column : {"x", "d", "s"})
        EXPECT_EQ(Conn().QueryStr(QStringLiteral("SELECT %1 FROM f").arg(column)), "") << column; // NULL
    EXPECT_EQ(Conn().QueryStrParam("SELECT x FROM f WHERE n=:n", 1), "");
    // Values read as text: a figure with every digit, a day without a time.
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO f (n, x, d) VALUES (2, ?, ?)", {0.1 + 0.2, QDate(2024, 3, 1)}));
    EXPECT_EQ(Conn().QueryStr("SELECT x FROM f WHERE n=2"), "0.30000000000000004");
    EXPECT_EQ(Conn().QueryStr("SELECT d FROM f WHERE n=2"), "2024-03-01");
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM f WHERE d='2024-03-01'"), 1);
    EXPECT_THROW(Conn().QueryInt("SELECT nothing FROM nowhere"), EDatabaseError);
    // A text that is no number raises an error, so it cannot be mistaken for the 0 that stands for
    // no value.
    EXPECT_THROW(Conn().QueryInt("SELECT 'abc'"), EDatabaseError);
    EXPECT_THROW(Conn().QueryStr("SELECT * FROM nowhere"), EDatabaseError);
}

TEST_P(DMConnTest, TableExistsIgnoresCase)
{
    MakeKeyedTable();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_SJ_3_1_12 (x int)"));
    EXPECT_TRUE(Conn().TableExists("rp_sj_3_1_12"));
    EXPECT_TRUE(Conn().TableExists("RP_SJ_3_1_12"));
    EXPECT_TRUE(Conn().TableExists("T"));
    // This name is the beginning of an existing one, so the comparison has to cover the whole
    // name.
    EXPECT_FALSE(Conn().TableExists("Rp_SJ_3_1_1"));
}

TEST_P(DMConnTest, TransactionsCommitOrRollBackAndGoOnAfterAFailedStatement)
{
    MakeKeyedTable();
    {
        TDMConnTrans trans(Conn());
        EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
        // On PostgreSQL a failed statement aborts the whole transaction unless a savepoint is set
        // before it; the insert after this one depends on that.
        EXPECT_FALSE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
        EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (2, 'b')"));
        EXPECT_TRUE(trans.Commit());
    }
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 2);
    {
        // Leaving the block without Commit rolls back, so both rows are there again.
        TDMConnTrans trans(Conn());
        EXPECT_TRUE(Conn().ExecSQL("DELETE FROM t"));
    } // no commit
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 2);
    EXPECT_FALSE(Conn().InTransaction());
}

// A transaction left open (and on PostgreSQL aborted) behind the module's
// back: its BEGIN fails, and the work must not go on outside a transaction.
TEST_P(DMConnTest, ATransactionThatCannotBeginRaises)
{
    MakeKeyedTable();
    // Goes to the driver directly, so the module does not know that a transaction is open and
    // tries to begin its own.
    ASSERT_TRUE(Conn().ADOConn().transaction());
    QSqlQuery(Conn().ADOConn()).exec("SELECT * FROM no_such_table");
    EXPECT_THROW(TDMConnTrans trans(Conn()), EDatabaseError);
    EXPECT_FALSE(Conn().InTransaction());
    EXPECT_FALSE(Conn().LastErrorText().isEmpty());
    // The transaction was begun by hand and has to be ended by hand, as the module does not count
    // it as its own.
    Conn().ADOConn().rollback();
}

// A statement whose savepoint cannot be set would, when it fails, be undone
// together with the statements before it: it fails the whole transaction.
TEST_P(DMConnTest, AStatementWithoutItsSavepointFailsTheTransaction)
{
    if (!IsPostgreSQL())
        GTEST_SKIP() << "statement savepoints are the server's";
    MakeKeyedTable();
    {
        TDMConnTrans trans(Conn());
        EXPECT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
        // Run past the module, so no savepoint protects the transaction. The next statement then
        // cannot set one, and even the first insert is lost.
        QSqlQuery(Conn().ADOConn()).exec("SELECT * FROM no_such_table"); // aborts the transaction
        EXPECT_FALSE(Conn().ExecSQL("INSERT INTO t VALUES (2, 'b')"));
        EXPECT_FALSE(trans.Commit());
    }
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 0);
    EXPECT_FALSE(Conn().InTransaction());
}

// A text of two statements never reaches the driver (PostgreSQL's would run
// both); a final ";" and semicolons inside quotes are one statement.
TEST_P(DMConnTest, ATextOfSeveralStatementsIsRefused)
{
    MakeKeyedTable();
    // Accepted texts: a semicolon inside a literal, at the end, in a comment and in a quoted name.
    for (const char *sql :
         {"SELECT 'a;b'", "SELECT 1;", "SELECT 1 /* ; */", "SELECT \"x;\" FROM (SELECT 1 AS \"x;\") q"})
        EXPECT_TRUE(Conn().ExecSQL(sql)) << sql << ": " << Conn().LastErrorText().toStdString();
    // Each engine has quoting of its own that can hide a single quote. Read without knowing it,
    // that quote would seem to open a literal that swallows the DROP.
    const QString engineQuoted =
        IsPostgreSQL() ? "SELECT $$'$$; DROP TABLE t; --'" : "SELECT 1 AS [';]; DROP TABLE t; --']";
    // In the third text the backslash is an ordinary character, so the literal ends at the next
    // quote and the DROP is a second statement. A reader that took it for an escape would see one
    // long literal.
    for (const QString &sql : {QString("SELECT 1; DROP TABLE t"), QString("SELECT ';'; DROP TABLE t"),
                               QString("SELECT '\\'; DROP TABLE t; --'"), engineQuoted}) {
        EXPECT_FALSE(Conn().ExecSQL(sql)) << sql.toStdString();
        EXPECT_TRUE(Conn().LastErrorText().contains("多条语句")) << Conn().LastErrorText().toStdString();
        EXPECT_THROW(Conn().QueryInt(sql), EDatabaseError);
        EXPECT_THROW(Conn().OpenPrepared(sql, {}), EDatabaseError);
    }
    // None of the refused texts got as far as dropping the table.
    EXPECT_TRUE(Conn().TableExists("t"));
}

// Both sets are selected, but only A55 has a selected item. Of the four switches two are on and
// two off; with DBType 4 the two that were on go off, although the rows have not changed.
TEST_P(DMConnTest, PersonnelSwitchesAskOnlyForTheServerKinds)
{
    ASSERT_TRUE(CreateSchema());
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO SetTable (SetID, Selected, DBType) VALUES ('A55','1','1')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO SetTable (SetID, Selected, DBType) VALUES ('A58','1','1')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO SetItems (SetID, Selected) VALUES ('A55','1')"));
    LoginGlobals().DBType = 0;
    EXPECT_TRUE(Conn().IsCreatePmAdjust());
    EXPECT_FALSE(Conn().IsCreatePmExport());
    EXPECT_TRUE(Conn().isCreatePersonClass());
    EXPECT_FALSE(Conn().isCreateUnitClass());
    LoginGlobals().DBType = 4;
    EXPECT_FALSE(Conn().IsCreatePmAdjust());
    EXPECT_FALSE(Conn().isCreatePersonClass());
}

KORP_DB_TEST_ENGINES(DMConnTest);

// A failed connect is reported once, leaves the module unconnected, and
// nothing run on it reports success.
TEST_P(DMConnTest, AFailedConnectIsReportedAndLeavesTheModuleUnconnected)
{
    // The failure is set up by engine: a catalog that does not exist on the server, or a database
    // file that is not there.
    if (IsPostgreSQL()) {
        LoginGlobals().DBCatalog = "korp_no_such_database";
    } else {
        LoginGlobals().DataBase = TestFolder() + "/Data/missing.mdb";
    }
    TDMConn conn;
    EXPECT_FALSE(conn.Connected());
    ASSERT_EQ(ConnectErrors().size(), 1);
    EXPECT_TRUE(ConnectErrors().first().startsWith("连接数据库失败："));
    // ExecSQL returns false and QueryInt throws, just as for a failed statement on a working
    // connection.
    EXPECT_FALSE(conn.ExecSQL("SELECT 1"));
    EXPECT_THROW(conn.QueryInt("SELECT 1"), EDatabaseError);
    // SQLite by default creates a missing file when it opens one, which would turn a mistyped path
    // into an empty database.
    EXPECT_FALSE(QFile::exists(TestFolder() + "/Data/missing.mdb")); // never created
}

TEST_P(DMConnTest, AFileThatIsNoDatabaseDoesNotConnect)
{
    if (IsPostgreSQL())
        GTEST_SKIP() << "a file database only";
    QFile file(LoginGlobals().DataBase);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Overwrites the test's database with 4096 bytes that lack SQLite's header; the file is there
    // and opens, but is no database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    TDMConn conn;
    EXPECT_FALSE(conn.Connected());
    ASSERT_EQ(ConnectErrors().size(), 1);
    // The message carries both a sentence for the user and the driver's own words.
    EXPECT_TRUE(ConnectErrors()[0].contains("数据库文件已损坏")) << ConnectErrors()[0].toStdString();
    EXPECT_TRUE(ConnectErrors()[0].contains("file is not a database")) << ConnectErrors()[0].toStdString();
}

TEST_P(DMConnTest, ScratchTablesOfLongSessionNamesStayApart)
{
    // Two users whose session names share far more than 63 bytes.
    QStringList tables;
    for (const char *last : {"A", "B"}) {
        // Each repeat takes 9 bytes in UTF-8, so the names agree for 72 bytes and differ only in
        // the last letter. PostgreSQL cuts identifiers at 63 bytes, which would make both tables
        // one.
        LoginGlobals().CurrentUser = QString("统计员").repeated(8) + last;
        tables << TvePublicVar::GetSessionTableName("Tmp_", "RpPsn");
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + tables.last() + " (id int)"));
    }
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO " + tables[0] + " VALUES (1)"));
    // The row went into the first table, so finding none here shows that the second is a separate
    // table.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM " + tables[1]), 0);
}

TEST_P(DMConnTest, DriverErrorsAreToldAsSentencesWithTheDriversTextAsDetail)
{
    MakeKeyedTable();
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO t VALUES (1, 'a')"));
    // Statements with values are kept ones.
    const struct
    {
        const char *sql;
        QVariantList values;
        const char *sentence;
    } cases[] = {
        {"SELECT * FROM Jq_Config", {}, "数据库中没有数据表 jq_config"},
        {"SELECT sTotal FROM t", {}, "数据表中没有列 sTotal"},
        {"INSERT INTO t VALUES (1, 'b')", {}, "数据重复"},
        {"SELEC 1", {}, "数据库操作失败"},
        {"UPDATE Jq_Config SET x=?", {1}, "数据库中没有数据表 jq_config"},
        {"INSERT INTO t VALUES (?, ?)", {1, "b"}, "数据重复"},
    };
    for (const auto &known : cases) {
        EXPECT_FALSE(Conn().ExecSQLValues(known.sql, known.values));
        const TDBErrorText text = DescribeDBError(Conn().LastErrorText());
        // Case is ignored because PostgreSQL folds unquoted names to lower case in its messages,
        // while another engine may repeat them as written.
        EXPECT_TRUE(text.Sentence.startsWith(known.sentence, Qt::CaseInsensitive))
            << known.sql << ": " << text.Sentence.toStdString();
        EXPECT_FALSE(text.Detail.isEmpty());
        // The detail has to be a piece of the original error text, not something reworded.
        EXPECT_TRUE(Conn().LastErrorText().contains(text.Detail)) << known.sql;
    }
    // SQLite runs one statement per text, kept or not.
    if (!IsPostgreSQL()) {
        // The first half of the text would be valid alone. The count of 1 shows that it was not
        // run either and that the table is still there.
        EXPECT_FALSE(Conn().ExecSQLValues("INSERT INTO t VALUES (?, 'c'); DROP TABLE t", {2}));
        EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM t"), 1);
    }
}

// Qt's message handler is a plain function and cannot capture, so it reaches the test's list
// through this pointer. It is null outside the test, and messages are then dropped.
QStringList *gLogged = nullptr;

void CollectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (gLogged)
        *gLogged << message;
}

TEST_P(DMConnTest, ThePasswordIsNeverLogged)
{
    // Made from the clock, so that finding it in a line can hardly be chance.
    const QString password = "Pw-" + QString::number(QDateTime::currentMSecsSinceEpoch());
    LoginGlobals().DBPassWord = password;
    QStringList logged;
    gLogged = &logged;
    // Installed before the connection is made; the block below also closes both connections while
    // messages are still collected.
    const QtMessageHandler previous = qInstallMessageHandler(CollectMessage);
    {
        TDMConn conn;
        conn.ExecSQL("SELECT broken(");
        // The second connection is meant to fail, since a failed connect is where connection
        // settings might turn up in a message.
        LoginGlobals().DBCatalog = IsPostgreSQL() ? "korp_no_such_database" : QString();
        LoginGlobals().DataBase += IsPostgreSQL() ? "" : ".missing";
        TDMConn failing;
    }
    // The former handler comes back before the pointer is cleared and the list goes out of scope.
    qInstallMessageHandler(previous);
    gLogged = nullptr;
    // With nothing logged, the loop below would pass without having looked at any message from the
    // handler.
    EXPECT_FALSE(logged.isEmpty());
    for (const QString &line : logged + ConnectErrors())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
}

} // namespace
