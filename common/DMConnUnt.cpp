#include "DMConnUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"

#include <QApplication>
#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QtDebug>

namespace {

const char *const kSavepoint = "SAVEPOINT korp_stmt";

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

void DefaultConnectErrorNotifier(const QString &message)
{
    if (GuiOnScreen())
        ShowAppMessageBox(message, NoticeCaption, MB_OK | MB_ICONERROR);
    else
        qWarning().noquote() << message;
}

TDMConn::ConnectErrorNotifier &Notifier()
{
    static TDMConn::ConnectErrorNotifier notifier = DefaultConnectErrorNotifier;
    return notifier;
}

QString NewConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("KoRpConn_%1").arg(counter.fetchAndAddRelaxed(1));
}

void LogFailure(const QString &sql, const QSqlError &error)
{
    qWarning().noquote() << "SQL failed:" << sql << "--" << error.text();
}

} // namespace

TDMConn::TDMConn(QObject *parent)
    : QObject(parent), FConnectionName(NewConnectionName()), FDialect(SqlDialect::Engine::SQLite),
      FBatExec(std::make_unique<TveBatSQLServer>(this))
{
    Connect();
    DS = QSqlQuery(FConn);
    AdsTemp = QSqlQuery(FConn);
}

TDMConn::~TDMConn()
{
    FBatExec.reset();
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
    Notifier() = notifier ? std::move(notifier) : ConnectErrorNotifier(DefaultConnectErrorNotifier);
}

void TDMConn::Connect()
{
    const TLoginGlobals &login = LoginGlobals();
    const bool server = !login.DBCatalog.isEmpty();
    FDialect = SqlDialect(server ? SqlDialect::Engine::PostgreSQL : SqlDialect::Engine::SQLite);
    FConn = QSqlDatabase::addDatabase(FDialect.DriverName(), FConnectionName);

    QString failure;
    if (server) {
        // DataBase names the host, optionally with ":port".
        QString host = login.DataBase;
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const int port = colon > 0 ? host.mid(colon + 1).toInt(&portOk) : 0;
        if (portOk) {
            FConn.setPort(port);
            host.truncate(colon);
        }
        FConn.setHostName(host);
        FConn.setDatabaseName(login.DBCatalog);
        FConn.setUserName(login.DBUser);
        // An empty password leaves it to libpq (its password file).
        if (!login.DBPassWord.isEmpty())
            FConn.setPassword(login.DBPassWord);
        FConn.setConnectOptions(QStringLiteral("connect_timeout=8"));
    } else {
        // The embedded database is never created by connecting to it.
        if (!QFileInfo(login.DataBase).isFile())
            failure = QStringLiteral("数据库文件不存在：") + login.DataBase;
        FConn.setDatabaseName(login.DataBase);
        FConn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    }

    if (failure.isEmpty() && !FConn.open())
        failure = FConn.lastError().text();
    if (failure.isEmpty()) {
        // Fails on a file that is not an SQLite database.
        QSqlQuery probe(FConn);
        const QStringList setup = server ? QStringList{QStringLiteral("SET statement_timeout = 300000"),
                                                       QStringLiteral("SET client_min_messages = warning")}
                                         : QStringList{QStringLiteral("SELECT count(*) FROM sqlite_master")};
        for (const QString &sql : setup) {
            if (failure.isEmpty() && !probe.exec(sql))
                failure = probe.lastError().text();
        }
    }
    if (!failure.isEmpty()) {
        FConn.close();
        Notifier()(QStringLiteral("连接数据库失败：") + failure);
    }
}

bool TDMConn::Connected() const
{
    return FConn.isOpen();
}

bool TDMConn::Execute(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

bool TDMConn::Run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!Connected()) {
        qWarning().noquote() << "SQL not run, no database connection:" << sql;
        return false;
    }
    BusyCursor cursor;
    // Inside a PostgreSQL transaction one failure would abort the rest.
    const bool guarded = FTransDepth > 0 && FDialect.IsPostgreSQL();
    QSqlQuery control(FConn);
    if (guarded)
        control.exec(QLatin1String(kSavepoint));
    const bool ok = Execute(query, sql, values);
    if (guarded)
        control.exec(ok ? QStringLiteral("RELEASE SAVEPOINT korp_stmt") : QStringLiteral("ROLLBACK TO SAVEPOINT korp_stmt"));
    if (!ok)
        LogFailure(sql, query.lastError());
    return ok;
}

bool TDMConn::ExecSQLValues(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    QSqlQuery query(FConn);
    const bool ok = Run(query, sql, values);
    if (ok && rowsAffected)
        *rowsAffected = qMax(0, query.numRowsAffected());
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
    if (!Connected())
        throw EDatabaseError("数据库未连接");
    QSqlQuery query(FConn);
    query.setForwardOnly(true);
    const bool ok = Execute(query, sql, values);
    if (!ok)
        throw EDatabaseError(query.lastError().text().toStdString());
    return query;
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

QStringList TDMConn::TableNames() const
{
    return FConn.tables(QSql::Tables) + FConn.tables(QSql::Views);
}

bool TDMConn::TableExists(const QString &name) const
{
    return SqlDialect::ContainsName(TableNames(), name);
}

bool TDMConn::BeginTrans()
{
    if (!Connected())
        return false;
    if (FTransDepth == 0) {
        if (!FConn.transaction()) {
            LogFailure(QStringLiteral("BEGIN"), FConn.lastError());
            return false;
        }
        FTransFailed = false;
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
        FConn.rollback();
        return false;
    }
    if (!FConn.commit()) {
        LogFailure(QStringLiteral("COMMIT"), FConn.lastError());
        FConn.rollback();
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
        FConn.rollback();
}

int TDMConn::PersonnelCount(const QString &sql)
{
    const uint8_t kind = LoginGlobals().DBType;
    return kind == 0 || kind == 1 ? QueryInt(sql) : -1;
}

bool TDMConn::IsCreatePmAdjust()
{
    return PersonnelCount(QStringLiteral(
               "Select Count(*) From SetTable Where Selected='1' And SetID IN ('A55','A58')")) == 2;
}

bool TDMConn::IsCreatePmExport()
{
    return PersonnelCount(QStringLiteral("Select Count(*) From SetTable Where Selected='1' And SetID = 'A59'")) > 0;
}

bool TDMConn::isCreatePersonClass()
{
    return PersonnelCount(QStringLiteral(
               "select count(*) from Setitems,SetTable where SetItems.SetID=SetTable.SetID and "
               "SetTable.selected='1' and SetItems.Selected='1' and SetTable.DBType='1'")) > 0;
}

bool TDMConn::isCreateUnitClass()
{
    return PersonnelCount(QStringLiteral(
               "select count(*) from Setitems,SetTable where SetItems.SetID=SetTable.SetID and "
               "SetTable.selected='1' and SetItems.Selected='1' and SetTable.DBType='2'")) > 0;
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
