#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

// A database error raised by the query helpers and loaders; the text is the
// driver's.
class EDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TveBatSQLServer;
class TStatementWatchdog;
class TSqliteStatement;
struct pg_result;

// Every statement the connection runs (debug) and every failed one (warning):
// QT_LOGGING_RULES="korp.sql.debug=true" traces them.
Q_DECLARE_LOGGING_CATEGORY(lcKorpSql)

// A field's value as text; NULL gives an empty text on every driver.
inline QString FieldText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A statement the connection keeps for its text, with its rows: read them to
// their end (or Finish()) before the connection runs another statement. On
// SQLite it runs on the C interface (TSqliteStatement), on PostgreSQL through
// Qt, its fields read from the server's rows.
class TDMStatement
{
public:
    ~TDMStatement();
    TDMStatement(const TDMStatement &) = delete;
    TDMStatement &operator=(const TDMStatement &) = delete;

    // The next row (the first after the run); false at the end.
    bool Next();
    void Finish();
    // The current row's fields; a NULL figure is NaN, a NULL text or bytes
    // empty.
    int Int(int column) const;
    double Figure(int column) const;
    bool Bool(int column) const;
    QString Text(int column) const;
    QByteArray Bytes(int column) const;

private:
    friend class TDMConn;
    explicit TDMStatement(QSqlQuery query, std::unique_ptr<TSqliteStatement> direct = {});
    int RowsAffected() const;
    QSqlError Error() const;

    QSqlQuery FQuery;
    std::unique_ptr<TSqliteStatement> FDirect;
    // The rows of the last run on PostgreSQL: Qt makes a variant of each
    // field it hands out, several times the work of reading the text.
    const pg_result *FServerRows = nullptr;
};

// A database named by explicit values instead of the login globals: the
// libraries that are handed their connection by the caller open it so.
struct TDMConnTarget
{
    SqlDialect::Engine Engine = SqlDialect::Engine::SQLite;
    QString DataBase;  // the SQLite file, or the server's host ("host" or "host:port")
    QString DBCatalog; // the server database
    QString DBUser;
    QString DBPassWord;    // never logged or shown
    bool ReadOnly = false; // SQLite: the file is opened read-only
    // A failed first connect is the caller's to show (LastErrorText): no box of ours.
    bool CallerTellsFailure = false;
};

// The one database connection of a deliverable, made from the login globals:
// the SQLite file DataBase, or the PostgreSQL database DBCatalog on the host
// DataBase when DBCatalog is set. Statement helpers return false on a
// database error (logged, never raised); query helpers raise EDatabaseError.
// Every statement of the system runs through here, BEGIN and COMMIT
// included: statements with values are prepared once per text and kept; a
// text of more than one statement is refused before it reaches the driver. A
// server connection that is lost (a restart, or no answer within the
// statement time-out) fails the statement that met it, with an error text
// saying so, and is reopened at the next access.
class TDMConn : public QObject
{
    Q_OBJECT
public:
    // Connects at once. A failed connect is reported through the connect-error
    // notifier and leaves the module unconnected (see Connected()).
    explicit TDMConn(QObject *parent = nullptr);
    // The same on the database the target names.
    explicit TDMConn(const TDMConnTarget &target, QObject *parent = nullptr);
    ~TDMConn() override;

    // Open; a lost server connection is reopened first.
    bool Connected();
    // Closes the connection while the database file is replaced or copied
    // (outside a transaction only); the next access opens it again.
    void Close();
    QSqlDatabase &ADOConn() { return FConn; }
    const SqlDialect &Dialect() const { return FDialect; }
    TveBatSQLServer *BatExec() const { return FBatExec.get(); }

    bool ExecSQL(const QString &sql);
    bool ExecSQLRows(const QString &sql, int &rowsAffected);
    // The statement's first placeholder (":name") gets the value: a text, or
    // bytes (a QByteArray) for binary columns.
    bool ExecSQLParam(const QString &sql, const QVariant &value);
    bool ExecSQLParamRows(const QString &sql, const QVariant &value, int &rowsAffected);
    bool ExecSQLParam2(const QString &sql, const QVariant &value1, const QVariant &value2);
    bool ExecSQLParam3(const QString &sql, const QVariant &value1, const QVariant &value2, const QVariant &value3);
    // Placeholders bound in order; the general form of the helpers above.
    bool ExecSQLValues(const QString &sql, const QVariantList &values, int *rowsAffected = nullptr);
    // The same for work that is undone whole on a failure: raises EDatabaseError
    // with the driver's text.
    void ExecSQLValuesOrRaise(const QString &sql, const QVariantList &values, int *rowsAffected = nullptr);

    int QueryInt(const QString &sql);
    int QueryIntParam(const QString &sql, const QVariant &value);
    QString QueryStr(const QString &sql);
    QString QueryStrParam(const QString &sql, const QVariant &value);

    // Opens a select on a query of this connection; raises on failure.
    QSqlQuery OpenQuery(const QString &sql, const QVariantList &values = {});
    // The same through the statement prepared once for this text; it stays
    // the connection's.
    TDMStatement &OpenPrepared(const QString &sql, const QVariantList &values);
    // Drops the prepared statements: after a table's columns change, those
    // prepared for its old shape would fail.
    void ForgetPrepared();

    // The driver's text of the last failed statement.
    QString LastErrorText() const { return FLastError; }

    // The connection's table and view names (system tables excluded).
    QStringList TableNames();
    bool TableExists(const QString &name);
    // The number of columns of a table, -1 when there is none; raises when
    // the table cannot be read. Asked once and remembered until a statement
    // of this connection changes the schema (CREATE, ALTER, DROP), fails (the
    // table may have changed elsewhere) or is rolled back.
    int ColumnCount(const QString &table);
    // The columns of each index of a table (its primary key too), in key
    // order; none when there is no such table. Raises when they cannot be read.
    QList<QStringList> IndexColumns(const QString &table);

    // Transactions nest: only the outermost commits or rolls back. Inside
    // one, a failing statement or query on PostgreSQL is undone alone (a
    // savepoint), so the work can go on after it as on SQLite; a savepoint
    // that cannot be set fails its statement and the whole transaction.
    bool BeginTrans();
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return FTransDepth > 0; }

    // Scratch queries of the callers, on this connection.
    QSqlQuery DS;
    QSqlQuery AdsTemp;

    // The personnel product's switches; false at once for kinds other than 0 and 1.
    bool IsCreatePmAdjust();
    bool IsCreatePmExport();
    bool isCreatePersonClass();
    bool isCreateUnitClass();

    // Where a failed connect and a lost connection are reported. The default
    // shows a message box for the first connect when a GUI is on screen and
    // logs the rest: a statement that meets the trouble fails with it as its
    // error text, which its caller shows. Tests install their own.
    using ConnectErrorNotifier = std::function<void(const QString &message)>;
    static void SetConnectErrorNotifier(ConnectErrorNotifier notifier);

private:
    // Opens the connection; a failure is reported through the notifier, and
    // is the error text when callerTells (a caller's statement met it).
    bool Connect(bool callerTells);
    // Reopens a lost server connection; false when it stays closed.
    bool EnsureConnected(const QString &sql);
    // The one statement path: prepared (cached by text) when there are values.
    bool Run(TDMStatement &statement, const QString &sql, const QVariantList &values);
    bool Execute(TDMStatement &statement, const QString &sql, const QVariantList &values);
    TDMStatement &Prepared(const QString &sql);
    bool ForwardOnly() const;
    // Qt names a value bound by position anew each time (QString::arg per
    // value): statements are prepared with these names, made once, instead.
    const QString &Placeholder(int index);
    // The statement with its placeholders ('?' and ':name' outside quotes,
    // as Qt reads them) in order: renamed to Placeholder(0), (1), ... for Qt,
    // or all '?' for SQLite's C interface, which looks each name up by a
    // linear search as it compiles the text.
    QString NumberedPlaceholders(const QString &sql, bool named);
    // Sets, releases or returns to the statement savepoint.
    bool Savepoint(const QString &sql, QSqlError &error);
    // BEGIN, COMMIT, ROLLBACK: through Run, as every statement.
    bool RunControl(const QString &sql);
    void RollbackOutermost();
    // After a failure on the server: when the connection is gone, it is
    // closed (and reopened at the next access) and the loss reported.
    void CheckConnectionLost(const QSqlError &error, bool timedOut);
    QString FirstField(const QString &sql, const QVariantList &values);
    int PersonnelCount(const QString &sql);

    // The login globals' database, or the explicit target.
    TDMConnTarget Target() const;

    QString FConnectionName;
    std::optional<TDMConnTarget> FTarget;
    QSqlDatabase FConn;
    SqlDialect FDialect;
    std::unique_ptr<TveBatSQLServer> FBatExec;
    std::unique_ptr<TStatementWatchdog> FWatchdog;
    std::unordered_map<QString, std::unique_ptr<TDMStatement>> FPrepared;
    QStringList FPlaceholders;
    QHash<QString, int> FColumnCounts; // by lower-case table name; -1: no such table
    QString FLastError;
    int FTransDepth = 0;
    bool FTransFailed = false;
    bool FSavepointHeld = false; // a statement's savepoint, kept until the next statement or the end
    bool FLost = false;          // the server connection was lost; reopened at the next access
    bool FReopenQuietly = false; // closed on purpose (Close), not lost
};

// A holder of statements run as a batch; bound to a connection. Nothing in
// the system queues statements into it.
class TveBatSQLServer
{
public:
    explicit TveBatSQLServer(TDMConn *connection) : FConnection(connection) {}

    TDMConn *AdoConnection() const { return FConnection; }
    void SetAdoConnection(TDMConn *connection) { FConnection = connection; }
    bool AutoExecute = false;
    int AutoSQLNumber() const { return FAutoSQLNumber; }
    // 1..999; raises "SQL 个数必须大于0 小于1000" otherwise.
    void SetAutoSQLNumber(int number);
    QStringList SQLs;
    QString Separator = QStringLiteral(";");

private:
    TDMConn *FConnection;
    int FAutoSQLNumber = 100;
};

// A transaction held for a scope: committed by Commit(), rolled back if the
// scope ends without it. Raises EDatabaseError when it cannot begin: the
// work is never done outside it.
class TDMConnTrans
{
public:
    explicit TDMConnTrans(TDMConn &conn) : FConn(conn)
    {
        if (!conn.BeginTrans())
            throw EDatabaseError(conn.LastErrorText().toStdString());
    }
    ~TDMConnTrans()
    {
        if (FActive)
            FConn.RollbackTrans();
    }
    bool Commit()
    {
        const bool ok = FActive && FConn.CommitTrans();
        FActive = false;
        return ok;
    }
    TDMConnTrans(const TDMConnTrans &) = delete;
    TDMConnTrans &operator=(const TDMConnTrans &) = delete;

private:
    TDMConn &FConn;
    bool FActive = true;
};

// Reads that belong together. On SQLite they run in one transaction: they
// see one state of the file and lock it once, not once a statement (each
// lock is several system calls). On a server, or inside a transaction,
// nothing changes: a server has no file lock, and its transactions cost a
// savepoint a statement. Only reads go inside: a write would have to raise
// the lock midway, which SQLite refuses at once while another connection
// writes.
class TDMReadTogether
{
public:
    explicit TDMReadTogether(TDMConn &conn)
        : FConn(conn), FActive(!conn.Dialect().IsPostgreSQL() && !conn.InTransaction() && conn.BeginTrans())
    {}
    ~TDMReadTogether()
    {
        if (FActive)
            FConn.CommitTrans();
    }
    TDMReadTogether(const TDMReadTogether &) = delete;
    TDMReadTogether &operator=(const TDMReadTogether &) = delete;

private:
    TDMConn &FConn;
    bool FActive;
};

namespace TveFunSQLScript {
// Drops a table only when it exists, on the connection's engine.
QString DropTableIfExistsSQL(const SqlDialect &dialect, const QString &table);
} // namespace TveFunSQLScript
