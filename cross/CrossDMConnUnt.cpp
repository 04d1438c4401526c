/*
 * Opens one connection, to a server or to an embedded file, and answers scalar queries and table
 * probes over it. Both connect methods fill a target and hand the new connection to Open, which
 * builds the dataset and command objects on it. A connect must succeed before Conn, AdsReserve or
 * AdcExec is used, since these raise without one, whereas the query methods log a failure and
 * return 0 or empty text.
 */
#include "CrossDMConnUnt.h"

#include "DMConnUnt.h"
#include "KoAdoDB.h"

namespace RpCross {

TRpCrossEngine CrossEngineFromFlag(int32_t flag)
{
    return (flag & 0xff) != 0 ? TRpCrossEngine::Server : TRpCrossEngine::EmbeddedFile;
}

QString ProbedTableName(const QString &name)
{
    QString table = name.trimmed();
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // A "#" in front of the owner is put back once: "#dbo.T1" and "#dbo.#T1" both give "#T1",
        // while "dbo.T1" gives "T1".
        const bool temporary = table.startsWith(QLatin1Char('#'));
        table = table.mid(dot + 1).trimmed();
        if (temporary && !table.startsWith(QLatin1Char('#')))
            table.prepend(QLatin1Char('#'));
    }
    return table;
}

TDMConn::TDMConn() = default;
TDMConn::~TDMConn() = default;

bool TDMConn::Open(std::unique_ptr<::TDMConn> conn, QString &errText)
{
    // The dataset and command were built on the old connection, so they go before it. The old
    // connection is given up even when the new one turns out not to be connected.
    FExec.reset();
    FReserve.reset();
    FConn.reset();
    if (!conn->Connected()) {
        errText = conn->LastErrorText();
        return false;
    }
    FConn = std::move(conn);
    FReserve = std::make_unique<TKoAdoDataSet>(*FConn);
    FExec = std::make_unique<TKoAdoCommand>(*FConn);
    return true;
}

bool TDMConn::ConnectSQLServer(const QString &server, const QString &database, const QString &user,
                               const QString &password, QString &errText)
{
    TDMConnTarget target;
    target.Engine = SqlDialect::Engine::PostgreSQL;
    target.DataBase = server;
    target.DBCatalog = database;
    target.DBUser = user;
    target.DBPassWord = password;
    // The flag is copied into the target here, so SetCallerTellsFailure has to be called before
    // connecting.
    target.CallerTellsFailure = FCallerTellsFailure;
    return Open(std::make_unique<::TDMConn>(target), errText);
}

bool TDMConn::ConnectAccess(const QString &path, const QString &, QString &errText)
{
    errText.clear();
    TDMConnTarget target;
    target.Engine = SqlDialect::Engine::SQLite;
    target.DataBase = path;
    target.ReadOnly = true;
    target.CallerTellsFailure = FCallerTellsFailure;
    return Open(std::make_unique<::TDMConn>(target), errText);
}

::TDMConn &TDMConn::Conn() const
{
    if (!FConn)
        throw EDatabaseError("数据库未连接");
    return *FConn;
}

bool TDMConn::Connected() const
{
    return FConn != nullptr;
}

TKoAdoDataSet &TDMConn::AdsReserve() const
{
    // Called for its check alone: it raises before a null pointer could be dereferenced.
    Conn();
    return *FReserve;
}

TKoAdoCommand &TDMConn::AdcExec() const
{
    Conn();
    return *FExec;
}

bool TDMConn::TableExists(const QString &name)
{
    const QString table = ProbedTableName(name);
    // Having no connection is answered here, without the warning a failed query would log.
    if (table.isEmpty() || !FConn)
        return false;
    return QueryIntValues(FConn->Dialect().TableExistsQuery(), {table}) > 0;
}

int TDMConn::QueryIntValues(const QString &sql, const QVariantList &params)
{
    try {
        // AdsReserve is called inside the try, so a missing connection also ends as 0, which the
        // caller cannot tell from a stored 0.
        return AdsReserve().GetValueIntParams(sql, params);
    } catch (const std::exception &error) {
        qCWarning(lcKorpSql).noquote() << "query failed, 0 taken:" << sql << "--" << error.what();
        return 0;
    }
}

void TDMConn::QueryStrValues(const QString &sql, const QVariantList &params, QString &result)
{
    try {
        AdsReserve().GetValueStrParams(sql, params, result);
    } catch (const std::exception &error) {
        qCWarning(lcKorpSql).noquote() << "query failed, empty text taken:" << sql << "--" << error.what();
        // Removes whatever the caller's string held before, so old text is not taken for an
        // answer.
        result.clear();
    }
}

} // namespace RpCross
