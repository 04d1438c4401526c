// This library's connection module on both engines: the engine the caller's
// flag names, the embedded file read-only and never created, the password
// never in a message, and the scalar wrappers that never raise.

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"

#include <QFileInfo>
#include <QStringList>

using namespace RpCross;

namespace {

// The warnings and debug lines logged while it lives.
class LogCapture
{
public:
    // A Qt message handler is a plain function without an object, so the lines live in a static
    // list. Clearing it keeps lines of an earlier capture out of this one.
    LogCapture() : FPrevious(qInstallMessageHandler(&LogCapture::Handle)) { Lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(FPrevious); }
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    // The text is not passed on to the previous handler, so expected failures do not show in the
    // test output.
    static void Handle(QtMsgType, const QMessageLogContext &, const QString &text) { Lines() << text; }
    QtMessageHandler FPrevious;
};

// Creates a table with the single row (7, 2.5) through the fixture's connection, for the module
// under test to read over its own. Two classes are called TDMConn, and with the using directive
// above the bare name would be ambiguous, so the code writes ::TDMConn or RpCross::TDMConn.
class CrossConnectionTest : public KorpDbTest
{
protected:
    void SetUp() override
    {
        KorpDbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        ::TDMConn::SetConnectErrorNotifier([](const QString &) {});
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_SJ_1_2_3 (sDWID int, C1 float)"));
        ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_SJ_1_2_3 (sDWID, C1) VALUES (7, 2.5)"));
    }
    // Connects as the main program's record names the test database.
    bool ConnectAsRecorded(RpCross::TDMConn &module, QString &error)
    {
        // The server needs catalog and user besides the database and password, the embedded file
        // just its path and password.
        const TLoginGlobals &login = LoginGlobals();
        return IsPostgreSQL()
            ? module.ConnectSQLServer(login.DataBase, login.DBCatalog, login.DBUser, login.DBPassWord, error)
            : module.ConnectAccess(login.DataBase, login.DBPassWord, error);
    }
};

TEST(CrossEngine, BothFlagsDecodeByTheirLowByte)
{
    // Bits above the low byte are ignored: 256 is 0x100 with low byte 0, so the file, and 257 is
    // 0x101 with low byte 1, so the server. -256 is 0xFFFFFF00 and gives the file again. Any other
    // low byte, such as 255, means the server.
    const struct
    {
        int32_t flag;
        TRpCrossEngine engine;
    } cases[] = {
        {0, TRpCrossEngine::EmbeddedFile}, {1, TRpCrossEngine::Server},
        {true, TRpCrossEngine::Server},    {false, TRpCrossEngine::EmbeddedFile},
        {255, TRpCrossEngine::Server},     {256, TRpCrossEngine::EmbeddedFile},
        {257, TRpCrossEngine::Server},     {-256, TRpCrossEngine::EmbeddedFile},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrossEngineFromFlag(c.flag), c.engine) << c.flag;
}

TEST_P(CrossConnectionTest, ConnectsToTheRecordedDatabaseAndReadsIt)
{
    RpCross::TDMConn module;
    QString error = QStringLiteral("old");
    ASSERT_TRUE(ConnectAsRecorded(module, error)) << error.toStdString();
    EXPECT_EQ(module.Conn().Dialect().IsPostgreSQL(), IsPostgreSQL());
    EXPECT_EQ(module.QueryIntValue("SELECT count(*) FROM Rp_SJ_1_2_3"), 1);
    QString text;
    // The value 2 is bound to the question mark. 2.5 is greater, so the row's sDWID 7 comes back
    // as text.
    module.QueryStrValues("SELECT sDWID FROM Rp_SJ_1_2_3 WHERE C1>?", {2}, text);
    EXPECT_EQ(text, "7");
}

TEST_P(CrossConnectionTest, TheEmbeddedFileIsOpenedReadOnlyAndNeverCreated)
{
    if (IsPostgreSQL())
        GTEST_SKIP() << "the embedded file alone";
    RpCross::TDMConn module;
    QString error;
    ASSERT_TRUE(module.ConnectAccess(LoginGlobals().DataBase, QString(), error));
    LogCapture log;
    EXPECT_FALSE(module.Conn().ExecSQL("INSERT INTO Rp_SJ_1_2_3 (sDWID, C1) VALUES (8, 1)"));
    // Counted through the fixture's connection, which sees the file itself: the refused insert
    // left the one row alone.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_SJ_1_2_3"), 1);

    const QString missing = TestFolder() + "/Data/无此库.mdb";
    RpCross::TDMConn absent;
    EXPECT_FALSE(absent.ConnectAccess(missing, QString(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("数据库文件不存在"))) << error.toStdString();
    // Checked after the failed connect, since opening a missing SQLite file for writing would
    // create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(absent.Connected());
    // SELECT 1 would give 1 on an open connection, so 0 shows that the query did not run.
    EXPECT_EQ(absent.QueryIntValue("SELECT 1"), 0);
}

TEST_P(CrossConnectionTest, AFailedServerConnectTellsWhyWithoutThePassword)
{
    if (!IsPostgreSQL())
        GTEST_SKIP() << "the server alone";
    // A quote and a semicolon can end or split a value in a connection string, so a password with
    // both shows whether the message keeps out such pieces.
    const QString password = QStringLiteral("秘\"密;pw");
    const TLoginGlobals &login = LoginGlobals();
    // Has to live before the connect, so that the lines logged during it are caught.
    LogCapture log;
    RpCross::TDMConn module;
    QString error;
    EXPECT_FALSE(
        module.ConnectSQLServer(login.DataBase, "korp_no_such_database", "korp_no_such_user", password, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(password));
    // Looks for the first character alone, so a password that was cut or escaped in the log is
    // found too.
    for (const QString &line : LogCapture::Lines())
        EXPECT_FALSE(line.contains(QStringLiteral("秘"))) << line.toStdString();
}

TEST_P(CrossConnectionTest, TheScalarWrappersGiveZeroOrEmptyAndLogTheFailure)
{
    RpCross::TDMConn module;
    QString error;
    ASSERT_TRUE(ConnectAsRecorded(module, error)) << error.toStdString();
    LogCapture log;
    EXPECT_EQ(module.QueryIntValues("SELECT C1 FROM NoSuchTable WHERE sDWID=?", {7}), 0);
    // Preset so that a failing query has to empty the text and cannot just leave it as it was.
    QString text = QStringLiteral("kept");
    module.QueryStrValue("SELECT nothing_here FROM Rp_SJ_1_2_3", text);
    EXPECT_EQ(text, QString());
    // Each failing statement holds a name of its own, so the two filters prove that both failures
    // were logged and not just one.
    EXPECT_TRUE(LogCapture::Lines().filter("NoSuchTable").size() >= 1) << LogCapture::Lines().join('\n').toStdString();
    EXPECT_TRUE(LogCapture::Lines().filter("nothing_here").size() >= 1);
    // The module goes on after the failures.
    EXPECT_EQ(module.QueryIntValue("SELECT count(*) FROM Rp_SJ_1_2_3"), 1);
}

} // namespace

KORP_DB_TEST_ENGINES(CrossConnectionTest);

namespace {

// Reopening the unnamed namespace in the same file gives the same namespace, so this test belongs
// to the fixture above.
TEST_P(CrossConnectionTest, TableExistsThroughTheProbeOfTheEngine)
{
    RpCross::TDMConn module;
    QString error;
    ASSERT_TRUE(ConnectAsRecorded(module, error)) << error.toStdString();
    // Case, outer blanks and a dbo. prefix do not matter, also with a blank after the dot. A blank
    // name or a bare prefix is no table, a leading # makes it another table, and the quoted text
    // must be taken as a name and not as SQL.
    const struct
    {
        const char *name;
        bool exists;
    } cases[] = {
        {"Rp_SJ_1_2_3", true},
        {"rp_sj_1_2_3", true},
        {"  RP_SJ_1_2_3  ", true},
        {"dbo.Rp_SJ_1_2_3", true},
        {"dbo. rp_sj_1_2_3 ", true},
        {"", false},
        {"   ", false},
        {"dbo.", false},
        {"#Rp_SJ_1_2_3", false},
        {"Rp_SJ_1_2_4", false},
        {"Rp_SJ_1_2_3' OR '1'='1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(module.TableExists(QString::fromUtf8(c.name)), c.exists) << c.name;
    // A # at the front outlives the dropped owner part: #t.Rp_SJ becomes #Rp_SJ, while owner.#tmp
    // keeps the # it has after the dot.
    EXPECT_EQ(ProbedTableName(" #t.Rp_SJ "), "#Rp_SJ");
    EXPECT_EQ(ProbedTableName("owner.#tmp"), "#tmp");

    RpCross::TDMConn unconnected; // a probe that cannot run: missing
    EXPECT_FALSE(unconnected.TableExists("Rp_SJ_1_2_3"));
}

} // namespace
