/*
 * Gives each database test a fresh, empty database on the engine it is run for, and points the
 * login globals at it. For PostgreSQL one private database is created on first use, its schema is
 * emptied before each test, and it is dropped when the test program ends; for SQLite each test
 * gets a new file in its own temporary folder. The fixtures build on each other: KorpDbTest sets
 * up the login, the two derived ones add the schema and the rows. Connections are made on first
 * use, after the login globals are filled.
 */
#include "KorpDbTest.h"

#include "PublicVar_Lib.h"
#include "RpSchema_Lib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Turns "host=a port=5" into a table of names and values. The text is split at blanks, so a value
// cannot contain one, but it may contain "=", as only the first one counts. Pieces without a name
// are dropped, and the last of two equal names wins.
QHash<QString, QString> ParseConnInfo(const QString &conninfo)
{
    QHash<QString, QString> values;
    for (const QString &pair : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return values;
}

// The server of KORP_TEST_PG and this program's private database on it.
class PgServer : public ::testing::Environment
{
public:
    // Created on the first call, which comes from the SetUp of a PostgreSQL test; a run with
    // SQLite tests alone never gets here.
    static PgServer &Instance()
    {
        static PgServer *server = [] {
            auto *created = new PgServer;
            ::testing::AddGlobalTestEnvironment(created); // gtest owns it
            return created;
        }();
        return *server;
    }

    bool Available() const { return !FConnInfo.isEmpty(); }

    // The private database, created on first use; fails the test on error.
    QString Database()
    {
        // Process id and a random part keep test programs running side by side on one server
        // apart. The statement runs in the configured database, as the new one does not exist yet.
        // The name is kept only on success, so after a failure the next call tries again.
        if (FDatabase.isEmpty()) {
            const QString name = QStringLiteral("korp_test_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            if (Run(FInfo.value(QStringLiteral("dbname"), QStringLiteral("postgres")),
                    {QStringLiteral("CREATE DATABASE ") + name}))
                FDatabase = name;
        }
        return FDatabase;
    }

    // Every test starts from an empty schema.
    bool ResetSchema()
    {
        // Dropping the schema with CASCADE removes every table in it, so no test needs to know
        // what the one before it created.
        return Run(Database(), {QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public")});
    }

    QString Host() const
    {
        const QString host = FInfo.value(QStringLiteral("host"), QStringLiteral("localhost"));
        const QString port = FInfo.value(QStringLiteral("port"));
        return port.isEmpty() ? host : host + QLatin1Char(':') + port;
    }
    QString User() const { return FInfo.value(QStringLiteral("user")); }
    QString Password() const { return FInfo.value(QStringLiteral("password")); }

    void TearDown() override
    {
        // The drop also runs from the configured database, since a database cannot be dropped by a
        // session connected to it. FORCE ends sessions that are still open there and would block
        // the drop.
        if (!FDatabase.isEmpty())
            Run(FInfo.value(QStringLiteral("dbname"), QStringLiteral("postgres")),
                {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FDatabase)});
        FDatabase.clear();
    }

private:
    PgServer() : FConnInfo(qEnvironmentVariable("KORP_TEST_PG")), FInfo(ParseConnInfo(FConnInfo)) {}

    // Runs the statements in order on a short-lived connection and stops at the first that fails.
    // A failure is recorded in the current test and also returned, so callers can refuse to go on.
    bool Run(const QString &database, const QStringList &statements)
    {
        const QString connection = QStringLiteral("KorpTestAdmin");
        bool ok = true;
        {
            // The block ends the life of the connection object and the query before
            // removeDatabase, which needs both gone to release the connection name for the next
            // call.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(FInfo.value(QStringLiteral("host")));
            if (FInfo.contains(QStringLiteral("port")))
                db.setPort(FInfo.value(QStringLiteral("port")).toInt());
            db.setUserName(User());
            db.setPassword(Password());
            db.setDatabaseName(database);
            if (!db.open()) {
                ADD_FAILURE() << "PostgreSQL test server: " << db.lastError().text().toStdString();
                ok = false;
            }
            QSqlQuery query(db);
            // Keeps notices out of the test output, such as the list of objects a CASCADE drops.
            if (ok)
                query.exec(QStringLiteral("SET client_min_messages = warning"));
            for (const QString &sql : statements) {
                if (ok && !query.exec(sql)) {
                    ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
                    ok = false;
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    // Must stay declared before FInfo: members are initialised in this order, and FInfo is parsed
    // from this one.
    QString FConnInfo;
    QHash<QString, QString> FInfo;
    QString FDatabase;
};

} // namespace

// The text becomes part of the test name, where gtest accepts only letters, digits and
// underscores.
std::string KorpTestEngineName(const ::testing::TestParamInfo<KorpTestEngine> &info)
{
    return info.param == KorpTestEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

void KorpDbTest::SetUp()
{
    ASSERT_TRUE(FFolder.isValid());
    // A null value means the variable was not set at all; TearDown needs that to tell it from an
    // empty one.
    FOldHome = qgetenv("KORP_HOME");
    qputenv("KORP_HOME", FFolder.path().toUtf8());
    // The notifier holds this fixture, so TearDown has to take it away before the object is gone.
    TDMConn::SetConnectErrorNotifier([this](const QString &message) { FConnectErrors << message; });
    ResetLoginGlobals();
    TLoginGlobals &login = LoginGlobals();

    if (IsPostgreSQL()) {
        PgServer &server = PgServer::Instance();
        // The skip returns from this function only. Derived SetUps must ask IsSkipped themselves,
        // or they would go on without a database.
        if (!server.Available())
            GTEST_SKIP() << "KORP_TEST_PG is not set: PostgreSQL tests skipped";
        ASSERT_TRUE(server.ResetSchema());
        login.DataBase = server.Host();
        login.DBCatalog = server.Database();
        login.DBUser = server.User();
        login.DBPassWord = server.Password();
    } else {
        // An empty file is an empty SQLite database.
        ASSERT_TRUE(QDir(FFolder.path()).mkpath(QStringLiteral("Data")));
        QFile file(FFolder.filePath(QStringLiteral("Data/KoRp2003.mdb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        login.DataBase = file.fileName();
        login.DBCatalog.clear();
    }
}

void KorpDbTest::TearDown()
{
    // Released in this order because TDMRp holds a pointer to the connection.
    FRp.reset();
    FConn.reset();
    TDMConn::SetConnectErrorNotifier(nullptr);
    if (FOldHome.isNull())
        qunsetenv("KORP_HOME");
    else
        qputenv("KORP_HOME", FOldHome);
}

// Not built before the first call, so a test can still change the login globals ahead of it.
TDMConn &KorpDbTest::Conn()
{
    if (!FConn)
        FConn = std::make_unique<TDMConn>();
    return *FConn;
}

TDMRp &KorpDbTest::Rp()
{
    if (!FRp)
        FRp = std::make_unique<TDMRp>(&Conn());
    return *FRp;
}

bool KorpDbTest::CreateSchema()
{
    return CreateRpSchema(Conn());
}

void KorpSchemaTest::SetUp()
{
    KorpDbTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so its outcome is checked here
    // before anything uses the connection.
    if (IsSkipped() || HasFatalFailure())
        return;
    LogIn();
    ASSERT_TRUE(CreateSchema());
    FillDatabase();
}

// Runs one statement per row, with the row's values bound to the placeholders in order. Single
// characters and byte arrays are turned into text from UTF-8; other values are bound as they are.
void KorpSchemaTest::InsertRows(const char *sql, std::initializer_list<QVariantList> rows)
{
    for (const QVariantList &row : rows) {
        QVariantList values;
        for (const QVariant &value : row)
            values.append(value.typeId() == QMetaType::Char || value.typeId() == QMetaType::QByteArray
                              ? QVariant(QString::fromUtf8(value.toByteArray()))
                              : value);
        // A refused row ends this call with a fatal failure, but the calling FillDatabase goes on
        // with its next statement.
        ASSERT_TRUE(Conn().ExecSQLValues(QString::fromUtf8(sql), values)) << sql;
    }
}

bool KorpSchemaTest::LoadPersonnel()
{
    QFile file(QStringLiteral(":/fixtures/personnel.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the personnel fixture is not built in";
        return false;
    }
    QString error;
    const bool ok = LoadPersonnelData(Conn(), QString::fromUtf8(file.readAll()), &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

// Goes the same way as KorpSchemaTest, with the personnel data loaded between the schema and
// FillDatabase, so that a test's own rows can build on that data.
void KorpPersonnelTest::SetUp()
{
    KorpDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    LogIn();
    ASSERT_TRUE(CreateSchema());
    ASSERT_TRUE(LoadPersonnel());
    FillDatabase();
}
