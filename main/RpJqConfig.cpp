/*
 * Reads and changes the settings and passwords held in Jq_Config. The updates carry no WHERE and
 * so reach every row, while ReadSysConfig takes only the first. Checking and storing a password
 * both go through PassWordColumn, which keeps them on the same column for a given user.
 */
#include "RpJqConfig.h"

#include "DMConnUnt.h"
#include "RpPassWordHash.h"
#include "RpUserKind.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Yes/no columns: 0/1 (or -1 from older files) in SQLite, boolean in PostgreSQL.
bool YesNo(const QVariant &value)
{
    // The text test catches "true" held as a string, which toInt would turn into 0; the number
    // test accepts -1 as well as 1.
    return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value.toInt() != 0;
}

} // namespace

TRpSysConfig ReadSysConfig(TDMConn &conn)
{
    TRpSysConfig config;
    // The values are read by position, so the column order here must match the indexes below.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select IsYearType, AllSysType, BackPicture from Jq_Config"));
    if (!query.next())
        return config;
    config.Found = true;
    config.IsYearType = YesNo(query.value(0));
    config.AllSysType = YesNo(query.value(1));
    config.HasBackPicture = !query.isNull(2);
    config.BackPicture = query.value(2).toString();
    return config;
}

QString PassWordColumn(const QString &user)
{
    return IsRpAdministrator(user) ? QStringLiteral("AdminPass") : QStringLiteral("OperationPass");
}

bool StoredPassWordFits(TDMConn &conn, const QString &user, const QString &typed)
{
    // Every row must fit: a row added beside the table's one would otherwise
    // let in a password of its own.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("select %1 from Jq_Config").arg(PassWordColumn(user)));
    bool found = false;
    while (query.next()) {
        const QString stored = FieldText(query.value(0));
        // An empty entry fits only an empty stored password and never reaches the hash comparison.
        if (typed.isEmpty() ? !stored.isEmpty() : !PassWordMatches(stored, typed))
            return false;
        found = true;
    }
    // With no rows nothing was compared, so the answer is false even for an empty entry.
    return found;
}

bool StorePassWord(TDMConn &conn, const QString &user, const QString &newPassWord)
{
    const QString column = PassWordColumn(user);
    // An empty text, not a null: no password.
    if (newPassWord.isEmpty())
        return conn.ExecSQL(QStringLiteral("Update Jq_Config Set %1=''").arg(column));
    // Only the hash is stored, in the form PassWordMatches later compares with the typed text.
    return conn.ExecSQLParam(QStringLiteral("Update Jq_Config Set %1=:NewPassWord").arg(column),
                             HashPassWord(newPassWord));
}

bool StoreYearType(TDMConn &conn, bool isYearType)
{
    return conn.ExecSQL(
        QStringLiteral("Update Jq_Config Set IsYearType = %1").arg(conn.Dialect().BoolLiteral(isYearType)));
}

bool StoreBackPicture(TDMConn &conn, const QString &path)
{
    // A null path clears the column, and ReadSysConfig then reports no picture; an empty but
    // non-null path goes through the bound update instead.
    if (path.isNull())
        return conn.ExecSQL(QStringLiteral("Update Jq_Config Set BackPicture = Null"));
    return conn.ExecSQLParam(QStringLiteral("Update Jq_Config Set BackPicture=:BackPicture"), path);
}
