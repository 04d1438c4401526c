/*
 * Checks what a connection does when its PostgreSQL server restarts or falls silent. Each test
 * runs against a throw-away cluster it can restart, pause and resume, while the notifier collects
 * the messages a user would see. The pattern is the same throughout: the access that meets the
 * loss fails and reports it once, and a later access outside a transaction reconnects.
 */
#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "PgScratchCluster.h"
#include "PublicVar_Lib.h"

#include <gtest/gtest.h>

namespace {

// A connection to a server of the test's own, which the test restarts or
// pauses under it.
class DMConnServerTest : public ::testing::Test
{
protected:
    // The globals are set before a test creates its TDMConn, which connects by them. The short
    // time-outs keep the tests of a silent server brief.
    void SetUp() override
    {
        if (!FCluster.Start())
            GTEST_SKIP() << "no throw-away PostgreSQL cluster: " << FCluster.Error().toStdString();
        TDMConn::SetConnectErrorNotifier([this](const QString &message) { FMessages << message; });
        ResetLoginGlobals();
        TLoginGlobals &login = LoginGlobals();
        login.DataBase = FCluster.SocketFolder();
        login.DBCatalog = QStringLiteral("postgres");
        login.DBUser = FCluster.User();
        login.DBPassWord.clear();
        login.ConnectTimeout = 2; // libpq's least
        login.StatementTimeout = 1;
    }
    void TearDown() override
    {
        // The notifier holds a pointer to this fixture and has to be taken back before the fixture
        // is destroyed.
        TDMConn::SetConnectErrorNotifier(nullptr);
        ResetLoginGlobals();
    }

    PgScratchCluster FCluster;
    QStringList FMessages;
};

TEST_F(DMConnServerTest, AfterARestartTheFailedStatementSaysSoOnceAndTheNextAccessReconnects)
{
    TDMConn conn;
    ASSERT_TRUE(conn.Connected());
    ASSERT_TRUE(conn.ExecSQL("CREATE TABLE t (id int)"));
    ASSERT_TRUE(conn.ExecSQLValues("INSERT INTO t VALUES (?)", {1}));
    ASSERT_TRUE(FCluster.Restart()) << FCluster.Error().toStdString();

    EXPECT_FALSE(conn.ExecSQLValues("INSERT INTO t VALUES (?)", {2}));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].contains("连接已断开")) << FMessages[0].toStdString();

    EXPECT_TRUE(conn.ExecSQLValues("INSERT INTO t VALUES (?)", {3})); // prepared again on the new connection
    // 1 + 3 = 4: the insert that met the loss is not repeated behind the caller's back.
    EXPECT_EQ(conn.QueryInt("SELECT sum(id) FROM t"), 4);
    EXPECT_EQ(FMessages.size(), 1);
}

// A save begins a transaction: when that is the first access after a
// restart, BEGIN meets the loss, says so once, and the next save reconnects.
TEST_F(DMConnServerTest, ASaveThatFirstMeetsARestartSaysSoOnceAndTheNextSaveReconnects)
{
    TDMConn conn;
    ASSERT_TRUE(conn.ExecSQL("CREATE TABLE t (id int)"));
    ASSERT_TRUE(FCluster.Restart()) << FCluster.Error().toStdString();

    // The transaction begins in the constructor of trans, so a lost connection throws there,
    // before the insert is tried.
    const auto save = [&conn](int id) {
        TDMConnTrans trans(conn);
        return conn.ExecSQLValues("INSERT INTO t VALUES (?)", {id}) && trans.Commit();
    };
    EXPECT_THROW(save(1), EDatabaseError);
    EXPECT_TRUE(conn.LastErrorText().startsWith("与数据库服务器的连接已断开")) << conn.LastErrorText().toStdString();
    EXPECT_TRUE(DescribeDBError(conn.LastErrorText()).Sentence.contains("重新连接"));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].contains("连接已断开")) << FMessages[0].toStdString();

    EXPECT_TRUE(save(2));
    // The sum is 2, so nothing of the first save reached the table.
    EXPECT_EQ(conn.QueryInt("SELECT sum(id) FROM t"), 2);
    EXPECT_EQ(FMessages.size(), 1);
}

TEST_F(DMConnServerTest, AServerThatStopsAnsweringEndsTheWaitWithAMessage)
{
    TDMConn conn;
    // The connection has to stand before the pause, so that the statement and not the connect runs
    // into the silence.
    ASSERT_TRUE(conn.Connected());
    FCluster.Pause();

    EXPECT_THROW(conn.QueryInt("SELECT 1"), EDatabaseError);
    EXPECT_TRUE(conn.LastErrorText().contains("没有响应")) << conn.LastErrorText().toStdString();
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].contains("连接已断开")) << FMessages[0].toStdString();

    // Reconnecting to the silent server ends at the connect time-out.
    EXPECT_FALSE(conn.ExecSQL("SELECT 1"));
    ASSERT_EQ(FMessages.size(), 2);
    EXPECT_TRUE(FMessages[1].startsWith("连接数据库失败")) << FMessages[1].toStdString();

    FCluster.Resume();
    EXPECT_EQ(conn.QueryInt("SELECT 2"), 2);
}

// Reconnecting halfway would commit the later inserts without the first one. The connection
// therefore stays down until the transaction ends, and Commit reports failure.
TEST_F(DMConnServerTest, ALostConnectionFailsTheTransactionWhole)
{
    TDMConn conn;
    ASSERT_TRUE(conn.ExecSQL("CREATE TABLE t (id int)"));
    {
        TDMConnTrans trans(conn);
        ASSERT_TRUE(conn.ExecSQL("INSERT INTO t VALUES (1)"));
        ASSERT_TRUE(FCluster.Restart()) << FCluster.Error().toStdString();
        EXPECT_FALSE(conn.ExecSQL("INSERT INTO t VALUES (2)"));
        EXPECT_FALSE(conn.ExecSQL("INSERT INTO t VALUES (3)")); // no reconnect inside the transaction
        EXPECT_FALSE(trans.Commit());
    }
    // This read comes after the transaction and reconnects; the count of 0 shows that the first
    // insert was lost with the old connection.
    EXPECT_EQ(conn.QueryInt("SELECT count(*) FROM t"), 0);
}

} // namespace
