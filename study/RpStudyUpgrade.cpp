/*
 * Moves the '3' marks from sFlag to sReserve2 when the old column exists, and otherwise succeeds
 * without opening a transaction.
 */
#include "RpStudyUpgrade.h"

#include "DMConnUnt.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

namespace {

bool HasFlagColumn(TDMConn &conn)
{
    // 1=2 matches no row, so only the column names are fetched.
    const QSqlRecord fields = conn.OpenQuery(QStringLiteral("SELECT * FROM Rp_ZB WHERE 1=2")).record();
    for (int i = 0; i < fields.count(); ++i) {
        if (fields.fieldName(i).compare(QLatin1String("sFlag"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool UpgradeStudyTemplateMarks(TDMConn &conn)
{
    if (!HasFlagColumn(conn))
        return true;
    if (!conn.BeginTrans())
        return false;
    // Copying comes before clearing, which wipes the value the copy selects by.
    if (conn.ExecSQL(QStringLiteral("UPDATE Rp_ZB SET sReserve2 = '3' WHERE sFlag = '3'"))
        && conn.ExecSQL(QStringLiteral("UPDATE Rp_ZB SET sFlag = NULL WHERE sFlag = '3'")) && conn.CommitTrans())
        return true;
    conn.RollbackTrans();
    qWarning().noquote() << "the analysis template marks of sFlag were not copied:" << conn.LastErrorText();
    return false;
}
