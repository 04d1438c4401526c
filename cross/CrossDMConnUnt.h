#pragma once

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>

class TDMConn;
class TKoAdoCommand;
class TKoAdoDataSet;

namespace RpCross {

// The engine a caller names by its flag.
enum class TRpCrossEngine { EmbeddedFile, Server };

// The callers' flags, a Boolean or an Int32, read alike: the low byte, when
// not 0, names the server (so 256 is the embedded file).
TRpCrossEngine CrossEngineFromFlag(int32_t flag);

// A table name as the probe looks it up: trimmed, an owner prefix ("dbo.")
// dropped, a leading "#" kept.
QString ProbedTableName(const QString &name);

// This library's connection module, one per export call: it connects from
// explicit values (never from a connection string: the password is handed to
// the driver alone) and answers scalar queries and table tests through the
// base library's connection and its one statement path.
class TDMConn
{
public:
    TDMConn();
    ~TDMConn();
    TDMConn(const TDMConn &) = delete;
    TDMConn &operator=(const TDMConn &) = delete;

    // The PostgreSQL database on the server ("host" or "host:port"). False
    // with the driver's text when it fails.
    bool ConnectSQLServer(const QString &server, const QString &database, const QString &user, const QString &password,
                          QString &errText);
    // The embedded database file, opened read-only and never created; it has
    // no password. False with the reason when it fails.
    bool ConnectAccess(const QString &path, const QString &password, QString &errText);
    // Whether a failed connect is shown by the caller alone (else the base
    // library's connection shows it).
    void SetCallerTellsFailure(bool value) { FCallerTellsFailure = value; }
    // The connection of the last successful connect; raises EDatabaseError
    // when there is none.
    ::TDMConn &Conn() const;
    bool Connected() const;

    // Whether a table or view of that name exists (names compared without
    // case); false for an empty name and when the probe fails.
    bool TableExists(const QString &name);

    // Scalar queries that never raise: a failure gives 0 or an empty text,
    // and is logged.
    int QueryIntValues(const QString &sql, const QVariantList &params);
    int QueryIntValue(const QString &sql) { return QueryIntValues(sql, {}); }
    void QueryStrValues(const QString &sql, const QVariantList &params, QString &result);
    void QueryStrValue(const QString &sql, QString &result) { QueryStrValues(sql, {}, result); }

    TKoAdoDataSet &AdsReserve() const;
    TKoAdoCommand &AdcExec() const;

private:
    bool Open(std::unique_ptr<::TDMConn> conn, QString &errText);

    bool FCallerTellsFailure = false;
    std::unique_ptr<::TDMConn> FConn;
    std::unique_ptr<TKoAdoDataSet> FReserve;
    std::unique_ptr<TKoAdoCommand> FExec;
};

} // namespace RpCross
