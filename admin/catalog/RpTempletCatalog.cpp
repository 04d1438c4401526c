/*
 * Holds the SQL behind the administration windows; the functions keep no state of their own and
 * work through the TDMConn they are given. The id proposals and existence checks reduce to one
 * integer fetched by FirstInt. Renaming and ordering take their table, id column and row filter
 * from OrderTableOf, so one statement text fits systems, table sets and sub-tables. Changes made
 * of several statements run under a TDMConnTrans and count only once its Commit succeeds.
 */
#include "RpTempletCatalog.h"

#include "DMConnUnt.h"
#include "FunStr_Lib.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The first column of the first row as an integer, 0 for none or NULL.
int32_t FirstInt(TDMConn &conn, const QString &sql, const QVariantList &values = {})
{
    // MAX over no rows still yields one row, holding NULL, and NULL converts to 0. Callers that
    // add 1 therefore start at 1.
    QSqlQuery query = conn.OpenQuery(sql, values);
    return query.next() ? query.value(0).toInt() : 0;
}

// The sql argument is the text after FROM, a table with its WHERE clause, and values holds one
// entry per question mark in order.
bool Any(TDMConn &conn, const QString &sql, const QVariantList &values)
{
    return FirstInt(conn, QStringLiteral("SELECT COUNT(*) FROM ") + sql, values) > 0;
}

// Where the rows of a level live and how one row is addressed.
struct OrderTable
{
    QString Table;
    QString IdColumn;
    QString Where; // the level's rows, without the id
};

// Where already carries the ids of the levels above, so callers bind only the new value and the
// row's own id. Systems have no level above them; their 1=1 lets callers append a further AND
// condition without a special case.
OrderTable OrderTableOf(TRpCatalogLevel level, int32_t classId, int32_t tbId)
{
    switch (level) {
    case TRpCatalogLevel::Class:
        return {QStringLiteral("Rp_TBClass"), QStringLiteral("sClassID"), QStringLiteral("1=1")};
    case TRpCatalogLevel::TB: return {QStringLiteral("Rp_TB"), QStringLiteral("sTBID"), GetClassWhere(classId)};
    case TRpCatalogLevel::ZB: break;
    }
    return {QStringLiteral("Rp_ZB"), QStringLiteral("sZBID"), GetTBWhere(classId, tbId)};
}

} // namespace

bool UpgradeBiuldItems(TDMConn &conn)
{
    const QString table = QStringLiteral("Rp_BiuldItems");
    // WHERE 1=2 fetches no rows, yet the result still describes the columns, so indexOf tells
    // whether the column exists (-1 when it does not).
    if (conn.OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(table))
            .record()
            .indexOf(QStringLiteral("sItemDecimal"))
        >= 0)
        return true;
    TDMConnTrans trans(conn);
    // The chain stops at the first refused statement, so Commit is reached only when the column
    // has been added and the existing rows hold 0.
    return conn.ExecSQL(conn.Dialect().AddColumn(table, QStringLiteral("sItemDecimal int")))
        && conn.ExecSQL(QStringLiteral("UPDATE %1 SET sItemDecimal=0").arg(table)) && trans.Commit();
}

int32_t ProposeClassID(TDMConn &conn)
{
    // Gaps are not filled: ids 1, 2 and 7 propose 8. The number is not reserved, so it has to be
    // checked again before the insert.
    return FirstInt(conn, QStringLiteral("SELECT MAX(sClassID) FROM Rp_TBClass")) + 1;
}

int32_t ProposeTBID(TDMConn &conn, int32_t classId)
{
    // Table sets are numbered within their system, so the same sTBID can occur under several
    // classId values.
    return FirstInt(conn, QStringLiteral("SELECT MAX(sTBID) FROM Rp_TB WHERE sClassID=?"), {classId}) + 1;
}

bool ClassIDExists(TDMConn &conn, int32_t classId)
{
    return Any(conn, QStringLiteral("Rp_TBClass WHERE sClassID=?"), {classId});
}

bool ClassNameExists(TDMConn &conn, const QString &name, int32_t exceptId)
{
    // Ids start at 1 in the proposals, so the default exceptId of -1 excludes none of those rows
    // and the name is compared with the whole list.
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

bool ZBNameExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name, int32_t exceptId)
{
    return Any(conn, QStringLiteral("Rp_ZB WHERE sClassID=? AND sTBID=? AND LOWER(sName)=LOWER(?) AND sZBID<>?"),
               {classId, tbId, name, exceptId});
}

bool InsertClass(TDMConn &conn, int32_t classId, const QString &name)
{
    // The new row goes after the highest order in use, not after the row count: orders 1, 2 and 5
    // give 6.
    const int32_t order = FirstInt(conn, QStringLiteral("SELECT MAX(sDispOrder) FROM Rp_TBClass")) + 1;
    return conn.ExecSQLParam3(QStringLiteral("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)"),
                              classId, order, name);
}

bool InsertTB(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name)
{
    const int32_t order =
        FirstInt(conn, QStringLiteral("SELECT MAX(sDispOrder) FROM Rp_TB WHERE sClassID=?"), {classId}) + 1;
    return conn.ExecSQLValues(
        QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)"),
        {classId, tbId, order, name});
}

bool RenameCatalogEntry(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, int32_t zbId,
                        const QString &name)
{
    const OrderTable table = OrderTableOf(level, classId, tbId);
    // The id of the renamed row itself; the ids above it are already part of table.Where.
    const int32_t id = level == TRpCatalogLevel::Class ? classId : level == TRpCatalogLevel::TB ? tbId : zbId;
    int rows = 0;
    // An UPDATE that matches no row still runs without error, so the row count is tested too:
    // renaming an entry that is no longer there returns false.
    return conn.ExecSQLValues(
               QStringLiteral("UPDATE %1 SET sName=? WHERE %2 AND %3=?").arg(table.Table, table.Where, table.IdColumn),
               {name, id}, &rows)
        && rows == 1;
}

QString CheckCatalogName(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, int32_t zbId,
                         const QString &name)
{
    switch (level) {
    case TRpCatalogLevel::Class:
        if (name.trimmed().isEmpty())
            return QStringLiteral("系统名称不能为空");
        // The entry's own id is passed as the exception, so a change of case only, such as "abc"
        // to "ABC", does not collide with itself.
        return ClassNameExists(conn, name, classId) ? name + QStringLiteral(" 已经存在") : QString();
    case TRpCatalogLevel::TB:
        if (name.trimmed().isEmpty())
            return QStringLiteral("套表名称不能为空");
        return TBNameExists(conn, classId, name, tbId) ? QStringLiteral("套表 %1 已经存在").arg(name) : QString();
    case TRpCatalogLevel::ZB: break;
    }
    if (name.trimmed().isEmpty())
        return QStringLiteral("子表名称不能为空");
    return ZBNameExists(conn, classId, tbId, name, zbId) ? QStringLiteral("子表 %1 已经存在").arg(name) : QString();
}

QVector<TRpOrderEntry> ReadOrderEntries(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId)
{
    const OrderTable table = OrderTableOf(level, classId, tbId);
    // The id breaks ties between equal display orders, which keeps the list stable: ids 5, 3 and 4
    // with orders 1, 1 and 2 are read as 3, 5, 4.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT %1, sName FROM %2 WHERE %3 ORDER BY sDispOrder, %1")
                                         .arg(table.IdColumn, table.Table, table.Where));
    QVector<TRpOrderEntry> entries;
    while (query.next())
        entries.append({query.value(0).toInt(), query.value(1).toString()});
    return entries;
}

bool StoreOrder(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, const QVector<int32_t> &ids)
{
    const OrderTable table = OrderTableOf(level, classId, tbId);
    const QString update =
        QStringLiteral("UPDATE %1 SET sDispOrder=? WHERE %2 AND %3=?").arg(table.Table, table.Where, table.IdColumn);
    TDMConnTrans trans(conn);
    // For ids 7, 3, 5 the rows get orders 1, 2, 3 respectively. A refused update returns before
    // Commit, so no partial numbering is kept.
    for (int n = 0; n < ids.size(); ++n) {
        if (!conn.ExecSQLParam2(update, n + 1, ids[n]))
            return false;
    }
    return trans.Commit();
}

TRpZBPreview ReadZBPreview(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId)
{
    // The value(n) calls below rely on the order of this column list; a column added in the middle
    // shifts the ones after it.
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT sFixedRows, sFixedCols, sDataRows, sDataCols, sTemplet, sNoteInfo, sReserve, "
                       "sIsStandardTable FROM Rp_ZB WHERE ")
        + GetZBWhere(classId, tbId, zbId));
    TRpZBPreview preview;
    // Without a row the defaults are returned, Found being false, so the caller can tell a missing
    // sub-table from one with an empty template.
    if (!query.next())
        return preview;
    preview.Found = true;
    preview.FixedRows = query.value(0).toInt();
    preview.FixedCols = query.value(1).toInt();
    preview.DataRows = query.value(2).toInt();
    preview.DataCols = query.value(3).toInt();
    preview.Templet = query.value(4).toByteArray();
    preview.NoteInfo = query.value(5).toString();
    preview.Reserve = query.value(6).toString();
    preview.IsStandard = query.value(7).toBool();
    return preview;
}

bool ReadTBAutoCheck(TDMConn &conn, int32_t classId, int32_t tbId)
{
    // LIKE without wildcards matches just the text 1. A NULL sDescript does not match and so reads
    // as off.
    return Any(conn, QStringLiteral("Rp_TB WHERE sClassID=? AND sTBID=? AND sDescript LIKE '1'"), {classId, tbId});
}

bool StoreTBAutoCheck(TDMConn &conn, int32_t classId, int32_t tbId, bool on)
{
    // Off is stored as NULL: a QVariant built from a QMetaType alone is null but keeps its text
    // type for the binding.
    return conn.ExecSQLValues(
        QStringLiteral("UPDATE Rp_TB SET sDescript=? WHERE sClassID=? AND sTBID=?"),
        {on ? QVariant(QStringLiteral("1")) : QVariant(QMetaType(QMetaType::QString)), classId, tbId});
}

QVector<TRpTBInfoItem> ReadTBInfoItems(TDMConn &conn)
{
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("SELECT sItemID, sItemName FROM Rp_TBInfoItems ORDER BY sItemOrder"));
    QVector<TRpTBInfoItem> items;
    while (query.next())
        items.append({query.value(0).toString(), query.value(1).toString()});
    return items;
}

QString NextTBInfoItemID(const QVector<TRpTBInfoItem> &items)
{
    QString highest = QStringLiteral("000000");
    // The guard is needed because max_element of an empty list returns end(), which must not be
    // dereferenced.
    if (!items.isEmpty()) {
        // Text order agrees with number order only while the ids have equal length: "000009" sorts
        // before "000010", but "9" would sort after "10".
        highest = std::max_element(items.begin(), items.end(), [](const TRpTBInfoItem &a, const TRpTBInfoItem &b) {
                      return a.ItemID < b.ItemID;
                  })->ItemID;
    }
    return TveFunctionStr::IncrementCode(highest, 1);
}

bool SaveTBInfoItems(TDMConn &conn, const QVector<TRpTBInfoItem> &items)
{
    TDMConnTrans trans(conn);
    // The list is rewritten from scratch, so removed, renamed and moved items need no separate
    // handling. The transaction keeps the old rows if a later insert is refused.
    if (!conn.ExecSQL(QStringLiteral("DELETE FROM Rp_TBInfoItems WHERE 1=1")))
        return false;
    QVariantList ids;
    for (int n = 0; n < items.size(); ++n) {
        if (!conn.ExecSQLParam3(
                QStringLiteral("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)"),
                items[n].ItemID, items[n].ItemName, n + 1))
            return false;
        ids << items[n].ItemID;
    }
    // An empty list leaves this statement without a filter, so all table sets' values go. With two
    // items it ends in NOT IN (?,?), and ids supplies the values in the same order as the marks.
    QString dropValues = QStringLiteral("DELETE FROM Rp_TBInfo WHERE 1=1");
    if (!ids.isEmpty()) {
        QStringList marks(ids.size(), QStringLiteral("?"));
        dropValues += QStringLiteral(" AND sItemID NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    return conn.ExecSQLValues(dropValues, ids) && trans.Commit();
}
