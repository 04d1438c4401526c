#include "DMConnUnt.h"

#include "DBErrorText.h"
#include "KoMessageBox.h"
#include "PersonnelFunctions.h"
#include "PublicVar_Lib.h"
#include "SqliteStatement.h"
#include "ZnEngineFunctions.h"

#include <QApplication>
#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QtDebug>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <utility>

Q_LOGGING_CATEGORY(lcKorpSql, "korp.sql", QtWarningMsg)

// The PostgreSQL driver hands out its libpq connection under this type.
Q_DECLARE_OPAQUE_POINTER(PGconn *)
Q_DECLARE_METATYPE(PGconn *)

// Ends a statement the server does not answer: when the time is up the
// connection's socket is shut down, so the driver call blocked on it returns
// with an error. A server that is alive cancels a slow statement itself
// (statement_timeout) before this fires.
class TStatementWatchdog
{
public:
    explicit TStatementWatchdog(std::chrono::milliseconds timeout) : FTimeout(timeout) {}
    ~TStatementWatchdog()
    {
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_one();
        if (FThread.joinable())
            FThread.join();
    }

    void Arm(int socket)
    {
        {
            const std::lock_guard lock(FMutex);
            if (!FThread.joinable())
                FThread = std::thread([this] { Watch(); });
            FSocket = socket;
            FDeadline = std::chrono::steady_clock::now() + FTimeout;
            FFired = false;
        }
        FWake.notify_one();
    }

    // True when the statement ran out of time.
    bool Disarm()
    {
        const std::lock_guard lock(FMutex);
        FSocket = -1;
        return FFired;
    }

private:
    void Watch()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            if (FSocket < 0) {
                FWake.wait(lock);
            } else if (FWake.wait_until(lock, FDeadline) == std::cv_status::timeout && FSocket >= 0
                       && std::chrono::steady_clock::now() >= FDeadline) {
                ::shutdown(FSocket, SHUT_RDWR);
                FFired = true;
                FSocket = -1;
            }
        }
    }

    const std::chrono::milliseconds FTimeout;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::thread FThread;
    std::chrono::steady_clock::time_point FDeadline;
    int FSocket = -1;
    bool FFired = false;
    bool FStop = false;
};

namespace {

const QString kSavepoint = QStringLiteral("korp_stmt");
// The start of a statement's error text when the server connection went
// (DescribeDBError tells it by this start).
const QString kConnectionLost = QStringLiteral("与数据库服务器的连接已断开");
// The server gets this long past its own statement time-out to answer.
constexpr std::chrono::seconds kWatchdogGrace{2};
// Prepared statements kept per connection; texts with formatted ids vary.
constexpr int kMaxPrepared = 256;

// The hourglass while a statement runs, where there is a GUI to show it.
class BusyCursor
{
public:
    BusyCursor() : FActive(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FActive)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (FActive)
            QApplication::restoreOverrideCursor();
    }

private:
    bool FActive;
};

bool GuiOnScreen()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Empty: the default (a box for a failed first connect, a warning otherwise).
TDMConn::ConnectErrorNotifier &InstalledNotifier()
{
    static TDMConn::ConnectErrorNotifier notifier;
    return notifier;
}

// A connection trouble met by a statement is that statement's error, which
// its caller shows in its own box: a box of ours would be a second one.
void Notify(const QString &message, bool callerTells)
{
    if (InstalledNotifier())
        InstalledNotifier()(message);
    else if (!callerTells && GuiOnScreen())
        ShowAppMessageBox(message, NoticeCaption, MB_OK | MB_ICONERROR);
    else
        qCWarning(lcKorpSql).noquote() << message;
}

QString NewConnectionName()
{
    // Qt's connection names are the process's, but each library counts with
    // its own copy of this counter: its address keeps a library's names from
    // replacing (and closing) the caller's connection.
    static QAtomicInt counter;
    return QStringLiteral("KoRpConn_%1_%2")
        .arg(reinterpret_cast<quintptr>(&counter), 0, 16)
        .arg(counter.fetchAndAddRelaxed(1));
}

void LogFailure(const QString &sql, const QString &error)
{
    qCWarning(lcKorpSql).noquote() << "statement failed:" << sql << "--" << error;
}

// A character of a placeholder's name, as Qt reads them: [A-Za-z0-9_].
bool IsNameChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// CREATE, ALTER or DROP: a statement after which known table shapes are stale.
bool ChangesSchema(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(6);
    for (const char *verb : {"CREATE", "ALTER", "DROP"})
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

// The rows of a statement the PostgreSQL driver ran, by the name it gives their type.
const PGresult *ServerRows(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "PGresult*") == 0 ? *static_cast<PGresult *const *>(handle.constData()) : nullptr;
}

// A field of the server's rows, read as the driver reads it (in any locale).
template <typename Number>
Number ServerField(const PGresult *rows, int row, int column)
{
    const char *text = PQgetvalue(rows, row, column);
    Number number{};
    std::from_chars(text, text + PQgetlength(rows, row, column), number);
    return number;
}

PGconn *ServerHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.metaType() == QMetaType::fromType<PGconn *>() ? handle.value<PGconn *>() : nullptr;
}

} // namespace

TDMStatement::TDMStatement(QSqlQuery query, std::unique_ptr<TSqliteStatement> direct)
    : FQuery(std::move(query)), FDirect(std::move(direct))
{}

TDMStatement::~TDMStatement() = default;

bool TDMStatement::Next()
{
    return FDirect ? FDirect->Next() : FQuery.next();
}

void TDMStatement::Finish()
{
    FServerRows = nullptr;
    if (FDirect)
        FDirect->Finish();
    else
        FQuery.finish();
}

int TDMStatement::Int(int column) const
{
    if (FDirect)
        return FDirect->Int(column);
    if (FServerRows)
        return ServerField<int>(FServerRows, FQuery.at(), column);
    return FQuery.value(column).toInt();
}

double TDMStatement::Figure(int column) const
{
    if (FDirect)
        return FDirect->Figure(column);
    if (FServerRows)
        return PQgetisnull(FServerRows, FQuery.at(), column) ? NAN
                                                             : ServerField<double>(FServerRows, FQuery.at(), column);
    const QVariant value = FQuery.value(column);
    return value.isNull() ? NAN : value.toDouble();
}

bool TDMStatement::Bool(int column) const
{
    return FDirect ? FDirect->Int(column) != 0 : FQuery.value(column).toBool();
}

QString TDMStatement::Text(int column) const
{
    return FDirect ? FDirect->Text(column) : FieldText(FQuery.value(column));
}

QByteArray TDMStatement::Bytes(int column) const
{
    return FDirect ? FDirect->Bytes(column) : FQuery.value(column).toByteArray();
}

int TDMStatement::RowsAffected() const
{
    return FDirect ? FDirect->RowsAffected() : qMax(0, FQuery.numRowsAffected());
}

QSqlError TDMStatement::Error() const
{
    return FDirect ? FDirect->Error() : FQuery.lastError();
}

TDMConn::TDMConn(QObject *parent)
    : QObject(parent), FConnectionName(NewConnectionName()), FDialect(SqlDialect::Engine::SQLite),
      FBatExec(std::make_unique<TveBatSQLServer>(this))
{
    Connect(false);
    DS = QSqlQuery(FConn);
    AdsTemp = QSqlQuery(FConn);
}

TDMConn::TDMConn(const TDMConnTarget &target, QObject *parent)
    : QObject(parent), FConnectionName(NewConnectionName()), FTarget(target), FDialect(target.Engine),
      FBatExec(std::make_unique<TveBatSQLServer>(this))
{
    Connect(target.CallerTellsFailure);
    DS = QSqlQuery(FConn);
    AdsTemp = QSqlQuery(FConn);
}

TDMConnTarget TDMConn::Target() const
{
    if (FTarget)
        return *FTarget;
    const TLoginGlobals &login = LoginGlobals();
    const bool server = !login.DBCatalog.isEmpty();
    return {server ? SqlDialect::Engine::PostgreSQL : SqlDialect::Engine::SQLite,
            login.DataBase,
            login.DBCatalog,
            login.DBUser,
            login.DBPassWord,
            false};
}

TDMConn::~TDMConn()
{
    FBatExec.reset();
    FPrepared.clear();
    DS = QSqlQuery();
    AdsTemp = QSqlQuery();
    if (FConn.isOpen()) {
        if (FTransDepth > 0)
            FConn.rollback();
        FConn.close();
    }
    FConn = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
}

void TDMConn::SetConnectErrorNotifier(ConnectErrorNotifier notifier)
{
    InstalledNotifier() = std::move(notifier);
}

bool TDMConn::Connect(bool callerTells)
{
    const TLoginGlobals &login = LoginGlobals();
    const TDMConnTarget target = Target();
    const bool server = target.Engine == SqlDialect::Engine::PostgreSQL;
    FDialect = SqlDialect(target.Engine);
    if (!FConn.isValid())
        FConn = QSqlDatabase::addDatabase(FDialect.DriverName(), FConnectionName);

    QString failure;
    if (server) {
        // DataBase names the host, optionally with ":port".
        QString host = target.DataBase;
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const int port = colon > 0 ? host.mid(colon + 1).toInt(&portOk) : 0;
        if (portOk) {
            FConn.setPort(port);
            host.truncate(colon);
        }
        FConn.setHostName(host);
        FConn.setDatabaseName(target.DBCatalog);
        FConn.setUserName(target.DBUser);
        // An empty password leaves it to libpq (its password file).
        if (!target.DBPassWord.isEmpty())
            FConn.setPassword(target.DBPassWord);
        FConn.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(login.ConnectTimeout));
        FWatchdog = std::make_unique<TStatementWatchdog>(std::chrono::seconds(login.StatementTimeout) + kWatchdogGrace);
    } else {
        // The embedded database is never created by connecting to it.
        if (!QFileInfo(target.DataBase).isFile())
            failure = QStringLiteral("数据库文件不存在：") + target.DataBase;
        FConn.setDatabaseName(target.DataBase);
        FConn.setConnectOptions(target.ReadOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000;QSQLITE_OPEN_READONLY")
                                                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    }

    if (failure.isEmpty() && !FConn.open())
        failure = FConn.lastError().text();
    if (failure.isEmpty()) {
        // Fails on a file that is not an SQLite database.
        QSqlQuery probe(FConn);
        const QStringList setup = server
            ? QStringList{QStringLiteral("SET statement_timeout = %1").arg(qint64(login.StatementTimeout) * 1000),
                          QStringLiteral("SET client_min_messages = warning")}
            : QStringList{QStringLiteral("SELECT count(*) FROM sqlite_master")};
        for (const QString &sql : setup) {
            if (failure.isEmpty() && !probe.exec(sql))
                failure = probe.lastError().text();
        }
    }
    // The personnel product's functions and the SQL Server functions the
    // script compiler's texts call live in the server's schema; on SQLite
    // they belong to each connection, and this is where every connection of
    // the program gets them.
    if (failure.isEmpty() && !server
        && !(RegisterSqlitePersonnelFunctions(FConn) && RegisterZnSqliteFunctions(TSqliteStatement::Handle(FConn))))
        failure = QStringLiteral("SQL 函数注册失败");
    if (!failure.isEmpty()) {
        FConn.close();
        FLastError = failure;
        Notify(DatabaseErrorMessage(QStringLiteral("连接数据库失败"), failure), callerTells);
        return false;
    }
    FLost = false;
    FColumnCounts.clear();
    return true;
}

bool TDMConn::Connected()
{
    return FConn.isOpen() || (FLost && EnsureConnected(QString()));
}

void TDMConn::Close()
{
    if (FTransDepth > 0 || !FConn.isOpen())
        return;
    FPrepared.clear();
    DS = QSqlQuery();
    AdsTemp = QSqlQuery();
    FConn.close();
    DS = QSqlQuery(FConn);
    AdsTemp = QSqlQuery(FConn);
    FLost = true;
    FReopenQuietly = true;
}

bool TDMConn::EnsureConnected(const QString &sql)
{
    if (FConn.isOpen())
        return true;
    // Inside a transaction the lost work cannot be redone: it fails whole.
    if (FLost && FTransDepth == 0) {
        FPrepared.clear(); // prepared on the lost connection
        const bool quietly = std::exchange(FReopenQuietly, false);
        if (Connect(true)) {
            if (!quietly)
                qCWarning(lcKorpSql) << "reconnected to the database server";
            return true;
        }
    } else {
        FLastError = FLost ? kConnectionLost : QStringLiteral("数据库未连接");
    }
    if (!sql.isEmpty())
        qCWarning(lcKorpSql).noquote() << "statement not run, no database connection:" << sql;
    return false;
}

bool TDMConn::ForwardOnly() const
{
    // PostgreSQL streams a forward-only result row by row, and the savepoint
    // released after it would discard the rows not read yet.
    return !FDialect.IsPostgreSQL();
}

TDMStatement &TDMConn::Prepared(const QString &sql)
{
    auto found = FPrepared.find(sql);
    if (found != FPrepared.end())
        return *found->second;
    if (FPrepared.size() >= kMaxPrepared)
        FPrepared.clear();
    QSqlQuery query(FConn);
    query.setForwardOnly(ForwardOnly());
    sqlite3 *direct = TSqliteStatement::Handle(FConn);
    auto statement = std::unique_ptr<TDMStatement>(new TDMStatement(
        std::move(query),
        direct ? std::make_unique<TSqliteStatement>(direct, NumberedPlaceholders(sql, false)) : nullptr));
    return *FPrepared.emplace(sql, std::move(statement)).first->second;
}

void TDMConn::ForgetPrepared()
{
    FPrepared.clear();
}

const QString &TDMConn::Placeholder(int index)
{
    while (FPlaceholders.size() <= index)
        FPlaceholders << QStringLiteral(":p%1").arg(FPlaceholders.size());
    return FPlaceholders.at(index);
}

QString TDMConn::NumberedPlaceholders(const QString &sql, bool named)
{
    QString numbered;
    numbered.reserve(sql.size() * 2);
    QChar quote;
    int count = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        bool placeholder = false;
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'?') {
            placeholder = true;
        } else if (ch == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < sql.size() && IsNameChar(sql.at(i + 1))) {
            while (i + 1 < sql.size() && IsNameChar(sql.at(i + 1)))
                ++i;
            placeholder = true;
        }
        if (!placeholder)
            numbered += ch;
        else if (named)
            numbered += Placeholder(count++);
        else
            numbered += u'?';
    }
    return numbered;
}

bool TDMConn::Execute(TDMStatement &statement, const QString &sql, const QVariantList &values)
{
    if (statement.FDirect)
        return statement.FDirect->Exec(values);
    QSqlQuery &query = statement.FQuery;
    statement.FServerRows = nullptr;
    if (values.isEmpty())
        return query.exec(sql);
    // A kept statement is bound again (one that failed is not kept).
    if (query.lastQuery().isEmpty() && !query.prepare(NumberedPlaceholders(sql, true)))
        return false;
    // A placeholder left without a value would keep the one bound before.
    if (query.boundValues().size() != values.size())
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(Placeholder(i), values.at(i));
    if (!query.exec())
        return false;
    if (FDialect.IsPostgreSQL())
        statement.FServerRows = ServerRows(query);
    return true;
}

bool TDMConn::Run(TDMStatement &statement, const QString &sql, const QVariantList &values)
{
    FLastError.clear();
    // The PostgreSQL driver runs every statement of a text: a text built
    // from a stored expression could carry a second one.
    if (!FDialect.HoldsOneStatement(sql)) {
        FLastError = QStringLiteral("一次只能执行一条 SQL 语句，这段文字含有多条语句");
        LogFailure(sql, FLastError);
        return false;
    }
    if (!EnsureConnected(sql))
        return false;
    BusyCursor cursor;
    qCDebug(lcKorpSql).noquote() << sql;
    PGconn *server = FWatchdog ? ServerHandle(FConn) : nullptr;
    if (server)
        FWatchdog->Arm(PQsocket(server));
    // Inside a PostgreSQL transaction one failure would abort the rest.
    // The savepoint of the statement before is released in the same round
    // trip; the last one goes with the transaction.
    const bool guarded = FTransDepth > 0 && FDialect.IsPostgreSQL();
    QSqlError error;
    bool ok = false;
    if (guarded
        && !Savepoint(FSavepointHeld ? QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1").arg(kSavepoint)
                                     : QStringLiteral("SAVEPOINT ") + kSavepoint,
                      error)) {
        // Without its savepoint a failure could not be undone alone.
        FTransFailed = true;
    } else {
        FSavepointHeld = guarded || FSavepointHeld;
        ok = Execute(statement, sql, values);
        if (!ok) {
            error = statement.Error();
            QSqlError undoError;
            if (guarded && !Savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint, undoError))
                FTransFailed = true;
        }
    }
    const bool timedOut = server && FWatchdog->Disarm();
    // A failure may come from a table changed elsewhere.
    if (!ok || (values.isEmpty() && ChangesSchema(sql)))
        FColumnCounts.clear();
    if (ok)
        return true;
    FLastError = timedOut ? QStringLiteral("数据库服务器 %1 秒内没有响应").arg(LoginGlobals().StatementTimeout)
        : !FConn.isOpen() ? kConnectionLost
                          : error.text();
    LogFailure(sql, FLastError);
    if (server)
        CheckConnectionLost(error, timedOut);
    return false;
}

bool TDMConn::Savepoint(const QString &sql, QSqlError &error)
{
    QSqlQuery mark(FConn);
    if (mark.exec(sql))
        return true;
    error = mark.lastError();
    return false;
}

void TDMConn::CheckConnectionLost(const QSqlError &error, bool timedOut)
{
    // SQLSTATE class 08 is a connection exception, 57P01-57P03 a server going down.
    const QString state = error.nativeErrorCode();
    const bool lost = timedOut || PQstatus(ServerHandle(FConn)) == CONNECTION_BAD
        || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0"));
    if (!lost)
        return;
    // The prepared statements go at the reconnect: a caller may hold one now.
    FConn.close();
    FLost = true;
    if (FTransDepth > 0)
        FTransFailed = true;
    const QString driverText = FLastError.isEmpty() ? error.text() : FLastError;
    if (!timedOut)
        FLastError = kConnectionLost + QStringLiteral("：") + driverText;
    Notify(DatabaseErrorMessage(kConnectionLost + QStringLiteral("，下次访问数据库时将重新连接"), driverText), true);
}

void TDMConn::ExecSQLValuesOrRaise(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (!ExecSQLValues(sql, values, rowsAffected))
        throw EDatabaseError(FLastError.toStdString());
}

bool TDMConn::ExecSQLValues(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    // Connected first: a reconnect drops the prepared statements.
    if (!EnsureConnected(sql))
        return false;
    // A query object only for a text run once: a kept one needs none.
    const std::unique_ptr<TDMStatement> adhoc(values.isEmpty() ? new TDMStatement(QSqlQuery(FConn)) : nullptr);
    TDMStatement &statement = adhoc ? *adhoc : Prepared(sql);
    const bool ok = Run(statement, sql, values);
    if (ok && rowsAffected)
        *rowsAffected = statement.RowsAffected();
    statement.Finish();
    if (!ok)
        FPrepared.erase(sql); // prepared again next time, e.g. once its table exists
    else if (values.isEmpty() && ChangesSchema(sql))
        FPrepared.clear(); // a server keeps the column types a statement was prepared with
    return ok;
}

bool TDMConn::ExecSQL(const QString &sql)
{
    return ExecSQLValues(sql, {});
}

bool TDMConn::ExecSQLRows(const QString &sql, int &rowsAffected)
{
    return ExecSQLValues(sql, {}, &rowsAffected);
}

bool TDMConn::ExecSQLParam(const QString &sql, const QVariant &value)
{
    return ExecSQLValues(sql, {value});
}

bool TDMConn::ExecSQLParamRows(const QString &sql, const QVariant &value, int &rowsAffected)
{
    return ExecSQLValues(sql, {value}, &rowsAffected);
}

bool TDMConn::ExecSQLParam2(const QString &sql, const QVariant &value1, const QVariant &value2)
{
    return ExecSQLValues(sql, {value1, value2});
}

bool TDMConn::ExecSQLParam3(const QString &sql, const QVariant &value1, const QVariant &value2, const QVariant &value3)
{
    return ExecSQLValues(sql, {value1, value2, value3});
}

QSqlQuery TDMConn::OpenQuery(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(FConn);
    query.setForwardOnly(ForwardOnly());
    TDMStatement statement{std::move(query)};
    if (!Run(statement, sql, values))
        throw EDatabaseError(FLastError.toStdString());
    return std::move(statement.FQuery);
}

TDMStatement &TDMConn::OpenPrepared(const QString &sql, const QVariantList &values)
{
    if (!EnsureConnected(sql))
        throw EDatabaseError(FLastError.toStdString());
    TDMStatement &statement = Prepared(sql);
    if (!Run(statement, sql, values)) {
        FPrepared.erase(sql);
        throw EDatabaseError(FLastError.toStdString());
    }
    return statement;
}

QString TDMConn::FirstField(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = OpenQuery(sql, values);
    return query.next() ? FieldText(query.value(0)) : QString();
}

int TDMConn::QueryInt(const QString &sql)
{
    return QueryIntParam(sql, QVariant());
}

int TDMConn::QueryIntParam(const QString &sql, const QVariant &value)
{
    const QString text = FirstField(sql, value.isValid() ? QVariantList{value} : QVariantList{}).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int result = text.toInt(&ok);
    if (!ok)
        throw EDatabaseError(("不是有效的整数：" + text).toStdString());
    return result;
}

QString TDMConn::QueryStr(const QString &sql)
{
    return FirstField(sql, {});
}

QString TDMConn::QueryStrParam(const QString &sql, const QVariant &value)
{
    return FirstField(sql, {value});
}

QStringList TDMConn::TableNames()
{
    // A closed or lost connection is opened again first: it lists nothing.
    EnsureConnected(QString());
    return FConn.tables(QSql::Tables) + FConn.tables(QSql::Views);
}

bool TDMConn::TableExists(const QString &name)
{
    // Asked of the one name: a database holds a table per sub-table and unit
    // kind, too many to list at every look. A lost connection sees none.
    try {
        TDMStatement &look = OpenPrepared(FDialect.TableExistsQuery(), {name});
        const bool found = look.Next() && look.Int(0) > 0;
        look.Finish();
        return found;
    } catch (const EDatabaseError &) {
        return false;
    }
}

int TDMConn::ColumnCount(const QString &table)
{
    const QString key = table.toLower();
    auto known = FColumnCounts.constFind(key);
    if (known == FColumnCounts.cend()) {
        const int count = QueryIntParam(FDialect.ColumnCountQuery(), table);
        known = FColumnCounts.insert(key, count > 0 ? count : -1);
    }
    return known.value();
}

QList<QStringList> TDMConn::IndexColumns(const QString &table)
{
    QList<QStringList> indexes;
    QString current;
    TDMStatement &columns = OpenPrepared(FDialect.IndexColumnsQuery(), {table});
    while (columns.Next()) {
        if (indexes.isEmpty() || columns.Text(0) != current) {
            current = columns.Text(0);
            indexes.append(QStringList());
        }
        indexes.last() << columns.Text(1);
    }
    columns.Finish();
    return indexes;
}

bool TDMConn::BeginTrans()
{
    if (FTransDepth == 0) {
        if (!RunControl(QStringLiteral("BEGIN")))
            return false;
        FTransFailed = false;
        FSavepointHeld = false;
    }
    ++FTransDepth;
    return true;
}

bool TDMConn::CommitTrans()
{
    if (FTransDepth == 0)
        return false;
    if (--FTransDepth > 0)
        return !FTransFailed;
    if (FTransFailed) {
        RollbackOutermost();
        return false;
    }
    if (!RunControl(QStringLiteral("COMMIT"))) {
        RollbackOutermost();
        return false;
    }
    return true;
}

void TDMConn::RollbackTrans()
{
    if (FTransDepth == 0)
        return;
    // An inner rollback dooms the whole transaction.
    FTransFailed = true;
    if (--FTransDepth == 0)
        RollbackOutermost();
}

void TDMConn::RollbackOutermost()
{
    // A lost connection took its transaction with it; reconnecting here
    // would only roll back nothing.
    if (FConn.isOpen()) {
        const QString failure = FLastError; // the error that ended the work is the one to tell
        RunControl(QStringLiteral("ROLLBACK"));
        if (!failure.isEmpty())
            FLastError = failure;
    }
    FColumnCounts.clear(); // a table changed inside the transaction is back as it was
}

bool TDMConn::RunControl(const QString &sql)
{
    // Connected first: a reconnect drops the statements made on the old connection.
    if (!EnsureConnected(sql))
        return false;
    // Kept: every transaction runs them, and SQLite would compile them anew
    // each time (a server runs a text without values as it is).
    TDMStatement &statement = Prepared(sql);
    const bool ok = Run(statement, sql, {});
    statement.Finish();
    if (!ok)
        FPrepared.erase(sql);
    return ok;
}

int TDMConn::PersonnelCount(const QString &sql)
{
    const uint8_t kind = LoginGlobals().DBType;
    return kind == 0 || kind == 1 ? QueryInt(sql) : -1;
}

bool TDMConn::IsCreatePmAdjust()
{
    return PersonnelCount(QStringLiteral("Select Count(*) From SetTable Where Selected='1' And SetID IN ('A55','A58')"))
        == 2;
}

bool TDMConn::IsCreatePmExport()
{
    return PersonnelCount(QStringLiteral("Select Count(*) From SetTable Where Selected='1' And SetID = 'A59'")) > 0;
}

bool TDMConn::isCreatePersonClass()
{
    return PersonnelCount(
               QStringLiteral("select count(*) from Setitems,SetTable where SetItems.SetID=SetTable.SetID and "
                              "SetTable.selected='1' and SetItems.Selected='1' and SetTable.DBType='1'"))
        > 0;
}

bool TDMConn::isCreateUnitClass()
{
    return PersonnelCount(
               QStringLiteral("select count(*) from Setitems,SetTable where SetItems.SetID=SetTable.SetID and "
                              "SetTable.selected='1' and SetItems.Selected='1' and SetTable.DBType='2'"))
        > 0;
}

void TveBatSQLServer::SetAutoSQLNumber(int number)
{
    if (number < 1 || number > 999)
        throw std::runtime_error("SQL 个数必须大于0 小于1000");
    FAutoSQLNumber = number;
}

QString TveFunSQLScript::DropTableIfExistsSQL(const SqlDialect &dialect, const QString &table)
{
    return dialect.DropTableIfExists(table);
}
