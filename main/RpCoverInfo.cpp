/*
 * Reads the cover items and their values, and stores single values. The item id links the two
 * reads: the list gives order and names, the hash gives the values of one table set.
 */
#include "RpCoverInfo.h"

#include "DMConnUnt.h"

QList<TRpCoverItem> ReadCoverItems(TDMConn &conn)
{
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("SELECT sItemID, sItemName FROM Rp_TBInfoItems ORDER BY sItemOrder"));
    QList<TRpCoverItem> items;
    while (query.next())
        items.append({FieldText(query.value(0)), FieldText(query.value(1))});
    return items;
}

QHash<QString, QString> ReadCoverValues(TDMConn &conn, int classId, int tbId)
{
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT sItemID, sValue FROM Rp_TBInfo WHERE sClassID=? AND sTBID=?"), {classId, tbId});
    QHash<QString, QString> values;
    // An item without a row gets no key, and a repeated item id keeps the value read last.
    while (query.next())
        values.insert(FieldText(query.value(0)), FieldText(query.value(1)));
    return values;
}

bool StoreCoverValue(TDMConn &conn, int classId, int tbId, const QString &itemId, const QString &value)
{
    TDMConnTrans transaction(conn);
    int updated = 0;
    if (!conn.ExecSQLValues(QStringLiteral("UPDATE Rp_TBInfo SET sValue=? WHERE sClassID=? AND sTBID=? AND sItemID=?"),
                            {value, classId, tbId, itemId}, &updated))
        return false;
    // The update's row count decides: zero means no row exists for this item yet, so one is
    // inserted within the same transaction.
    if (updated == 0
        && !conn.ExecSQLValues(
            QStringLiteral("INSERT INTO Rp_TBInfo (sClassID, sTBID, sItemID, sValue) VALUES (?, ?, ?, ?)"),
            {classId, tbId, itemId, value}))
        return false;
    return transaction.Commit();
}
