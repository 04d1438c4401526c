/*
 * Reads and maintains the template tables: proposes new ids, checks ids and names for duplicates,
 * stores the display order of classes, TBs and ZBs, and replaces the list of unit information
 * items. The order functions share OrderTableOf, which supplies table, id column and row condition
 * for a level, so one SELECT and one UPDATE serve all three. StoreOrder and SaveTBInfoItems each
 * work inside one transaction and reach Commit only after their statements have succeeded.
 */
#include "RpTempletCatalog.h"

#include "DMConnUnt.h"
#include "FunStr_Lib.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The first column of the first row as an integer, 0 for none or NULL.
int32_t FirstInt(TDMConn &conn, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = conn.OpenQuery(sql, values);
    return query.next() ? query.value(0).toInt() : 0;
}

// The sql argument continues the statement after FROM: a table name followed by its WHERE clause.
bool Any(TDMConn &conn, const QString &sql, const QVariantList &values)
{
    return FirstInt(conn, QStringLiteral("SELECT COUNT(*) FROM ") + sql, values) > 0;
}

// Where the rows of a level live and how one row is addressed.
struct OrderTable
{
    QString Table;
    QString IdColumn;
    QString Where;  // the level's rows, without the id
};

OrderTable OrderTableOf(TRpOrderLevel level, int32_t classId, int32_t tbId)
{
    switch (level) {
    case TRpOrderLevel::Class:
        // The condition 1=1 admits all rows and lets StoreOrder append its AND for the id just as
        // on the other levels.
        return {QStringLiteral("Rp_TBClass"), QStringLiteral("sClassID"), QStringLiteral("1=1")};
    case TRpOrderLevel::TB:
        return {QStringLiteral("Rp_TB"), QStringLiteral("sTBID"), GetClassWhere(classId)};
    case TRpOrderLevel::ZB:
        break;
    }
    return {QStringLiteral("Rp_ZB"), QStringLiteral("sZBID"), GetTBWhere(classId, tbId)};
}

} // namespace

// MAX over an empty table is NULL, which reads as 0, so the first id is 1. Gaps are not refilled:
// 1, 2 and 5 give 6. Nothing is reserved, so two callers asking before either inserts get the same
// number.
int32_t ProposeClassID(TDMConn &conn)
{
    return FirstInt(conn, QStringLiteral("SELECT MAX(sClassID) FROM Rp_TBClass")) + 1;
}

// Numbering runs within a class, so the same sTBID can occur in several classes.
int32_t ProposeTBID(TDMConn &conn, int32_t classId)
{
    return FirstInt(conn, QStringLiteral("SELECT MAX(sTBID) FROM Rp_TB WHERE sClassID=?"), {classId}) + 1;
}

bool ClassIDExists(TDMConn &conn, int32_t classId)
{
    return Any(conn, QStringLiteral("Rp_TBClass WHERE sClassID=?"), {classId});
}

// exceptId leaves out the row being edited, so that keeping its own name is not reported as a
// duplicate.
bool ClassNameExists(TDMConn &conn, const QString &name, int32_t exceptId)
{
    return Any(conn, QStringLiteral("Rp_TBClass WHERE LOWER(sName)=LOWER(?) AND sClassID<>?"), {name, exceptId});
}

bool TBIDExists(TDMConn &conn, int32_t classId, int32_t tbId)
{
    return Any(conn, QStringLiteral("Rp_TB WHERE sClassID=? AND sTBID=?"), {classId, tbId});
}

bool TBNameExists(TDMConn &conn, int32_t classId, const QString &name, int32_t exceptId)
{
    return Any(conn, QStringLiteral("Rp_TB WHERE sClassID=? AND LOWER(sName)=LOWER(?) AND sTBID<>?"),
               {classId, name, exceptId});
}

QVector<TRpOrderEntry> ReadOrderEntries(TDMConn &conn, TRpOrderLevel level, int32_t classId, int32_t tbId)
{
    const OrderTable table = OrderTableOf(level, classId, tbId);
    // Rows with the same sDispOrder fall back to id order, which keeps the list stable between
    // reads.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT %1, sName FROM %2 WHERE %3 ORDER BY sDispOrder, %1")
                                         .arg(table.IdColumn, table.Table, table.Where));
    QVector<TRpOrderEntry> entries;
    while (query.next())
        entries.append({query.value(0).toInt(), query.value(1).toString()});
    return entries;
}

// The position in ids becomes the stored order, counted from 1: ids 7, 3, 5 store 1 for 7, 2 for 3
// and 3 for 5. A row of the level that is not listed keeps its old number, so callers should pass
// the whole level.
bool StoreOrder(TDMConn &conn, TRpOrderLevel level, int32_t classId, int32_t tbId, const QVector<int32_t> &ids)
{
    const OrderTable table = OrderTableOf(level, classId, tbId);
    const QString update =
        QStringLiteral("UPDATE %1 SET sDispOrder=? WHERE %2 AND %3=?").arg(table.Table, table.Where, table.IdColumn);
    TDMConnTrans trans(conn);
    for (int n = 0; n < ids.size(); ++n) {
        if (!conn.ExecSQLParam2(update, n + 1, ids[n]))
            return false;
    }
    return trans.Commit();
}

QVector<TRpTBInfoItem> ReadTBInfoItems(TDMConn &conn)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT sItemID, sItemName FROM Rp_TBInfoItems ORDER BY sItemOrder"));
    QVector<TRpTBInfoItem> items;
    while (query.next())
        items.append({query.value(0).toString(), query.value(1).toString()});
    return items;
}

// Ids are compared as text, which finds the highest number only while they have equal width:
// "000010" sorts after "000009", but "10" sorts before "9". An empty list counts on from "000000".
QString NextTBInfoItemID(const QVector<TRpTBInfoItem> &items)
{
    QString highest = QStringLiteral("000000");
    if (!items.isEmpty()) {
        highest = std::max_element(items.begin(), items.end(), [](const TRpTBInfoItem &a, const TRpTBInfoItem &b) {
                      return a.ItemID < b.ItemID;
                  })->ItemID;
    }
    return TveFunctionStr::IncrementCode(highest, 1);
}

// The list is deleted and written anew, with sItemOrder taken from the position in items, starting
// at 1.
bool SaveTBInfoItems(TDMConn &conn, const QVector<TRpTBInfoItem> &items)
{
    TDMConnTrans trans(conn);
    if (!conn.ExecSQL(QStringLiteral("DELETE FROM Rp_TBInfoItems WHERE 1=1")))
        return false;
    QVariantList ids;
    for (int n = 0; n < items.size(); ++n) {
        if (!conn.ExecSQLParam3(QStringLiteral("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)"),
                                items[n].ItemID, items[n].ItemName, n + 1))
            return false;
        ids << items[n].ItemID;
    }
    // Values of items no longer in the list go as well. Three remaining items give NOT IN (?,?,?);
    // with none the clause is left out, since an empty list is not standard SQL, and all values
    // are deleted.
    QString dropValues = QStringLiteral("DELETE FROM Rp_TBInfo WHERE 1=1");
    if (!ids.isEmpty()) {
        QStringList marks(ids.size(), QStringLiteral("?"));
        dropValues += QStringLiteral(" AND sItemID NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    return conn.ExecSQLValues(dropValues, ids) && trans.Commit();
}
