/*
 * Keeps the item rows of a table set in Rp_TBItems: reads them for lists and dialogs, checks typed
 * input and writes additions, changes, deletions and order. The input checks work on the typed
 * fields alone; their caller supplies what they need from the database, such as the longest code
 * item id. The writes touch the rows, and UpdateTBItem also renames a column of the
 * unit-information table. Adding and dropping columns is left to SyncDWInfoTable, so a write that
 * alters items belongs inside ChangeTBItems, which runs it and the sync in one transaction.
 */
#include "RpTBItems.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoStrUtils.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// CheckTBItemInput demands this start, case-sensitively, and ProposeTBItemID begins its numbering
// with it.
const QString Prefix = QStringLiteral("RP");

// The items of one table set; the values follow.
const QString OfTB = QStringLiteral("sClassID=? AND sTBID=?");

// InsertTBItem and UpdateTBItem name their columns in this order and append their own keys after
// these values, so a change here must be made in both statements. NotEmpty is turned round on the
// way, since the column stores whether empty is allowed.
QVariantList TBItemValues(const TRpTempletItemInfo &item)
{
    return {item.ItemType,      item.ItemName,     item.ItemLen,         item.CodeID,
            item.ItemInputMask, item.ItemInputLen, item.NotEmpty ? 0 : 1};
}

// The condition is appended to OfTB, so it starts with AND and its values follow the class and
// table set ids.
bool AnyItem(TDMConn &conn, const QString &condition, const QVariantList &values)
{
    QSqlQuery count =
        conn.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM Rp_TBItems WHERE ") + OfTB + condition, values);
    return count.next() && count.value(0).toInt() > 0;
}

// Whether another row has the value in the column; none is left out when except is empty.
bool AnyOther(TDMConn &conn, int32_t classId, int32_t tbId, const char *column, const QString &value,
              const QString &except)
{
    // A column name cannot be bound as a value, so it goes into the text; the callers pass
    // literals.
    const QString condition = QStringLiteral(" AND %1=?").arg(QLatin1String(column));
    // A changed item must not collide with itself: value RP001 with except RP001 gives two
    // conditions that exclude each other, so nothing is found, while value RP002 still finds
    // another item's row.
    if (except.isEmpty())
        return AnyItem(conn, condition, {classId, tbId, value});
    return AnyItem(conn, condition + QStringLiteral(" AND %1<>?").arg(QLatin1String(column)),
                   {classId, tbId, value, except});
}

} // namespace

// Only the first letter counts, in either case. A missing type shows as blank, not as unknown.
QString TBItemTypeName(const QString &type)
{
    if (type.isEmpty())
        return QString();
    switch (type.at(0).toUpper().unicode()) {
    case 'C': return QStringLiteral("代码型");
    case 'D': return QStringLiteral("日期型");
    case 'M': return QStringLiteral("备注型");
    case 'N': return QStringLiteral("数值型");
    case 'S': return QStringLiteral("字符型");
    default: return QStringLiteral("未知类型");
    }
}

// Gaps are not filled: RP001 and RP003 give RP004.
QString ProposeTBItemID(TDMConn &conn, int32_t classId, int32_t tbId)
{
    // The highest id is found here: the engines' text orders differ.
    QSqlQuery ids = conn.OpenQuery(QStringLiteral("SELECT ItemID FROM Rp_TBItems WHERE ") + OfTB, {classId, tbId});
    QString highest;
    while (ids.next())
        highest = std::max(highest, ids.value(0).toString());
    return highest.isEmpty() ? Prefix + QStringLiteral("001") : TKoStrUtils::IncCode(highest, 1);
}

// Fills only id, name and type besides the keys. The other fields keep their defaults, so an entry
// must not be handed to UpdateTBItem, which would store length 0 and an empty code set; ReadTBItem
// gives the whole row.
QVector<TRpTempletItemInfo> ReadTBItems(TDMConn &conn, int32_t classId, int32_t tbId)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT ItemID, ItemName, ItemType FROM Rp_TBItems WHERE ") + OfTB
                                         + QStringLiteral(" ORDER BY ItemOrder"),
                                     {classId, tbId});
    QVector<TRpTempletItemInfo> items;
    while (query.next()) {
        TRpTempletItemInfo item;
        item.ClassID = classId;
        item.TBID = tbId;
        item.ItemID = query.value(0).toString();
        item.ItemName = query.value(1).toString();
        item.ItemType = query.value(2).toString().toUpper();
        items.append(item);
    }
    return items;
}

// The three ids are set even when there is no such row, so only found tells whether the rest was
// read.
TRpTempletItemInfo ReadTBItem(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id, bool &found)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT ItemName, ItemType, ItemLen, CodeID, ItemInputMask, "
                                                    "ItemInputLen, ItemAllowEmpty FROM Rp_TBItems WHERE ")
                                         + OfTB + QStringLiteral(" AND ItemID=?"),
                                     {classId, tbId, id});
    TRpTempletItemInfo item;
    item.ClassID = classId;
    item.TBID = tbId;
    item.ItemID = id;
    found = query.next();
    if (found) {
        item.ItemName = query.value(0).toString();
        item.ItemType = query.value(1).toString().toUpper();
        item.ItemLen = query.value(2).toInt();
        item.CodeID = query.value(3).toString();
        item.ItemInputMask = query.value(4).toString();
        item.ItemInputLen = query.value(5).toInt();
        item.NotEmpty = !query.value(6).isNull() && query.value(6).toInt() == 0; // no value: may stay empty
    }
    return item;
}

QVector<TRpCodeSet> ReadCodeSets(TDMConn &conn)
{
    QVector<TRpCodeSet> sets;
    // A query on a missing table would raise, so the table is looked for first; the two fixed
    // entries are offered either way.
    if (conn.TableExists(QStringLiteral("CodeTable"))) {
        QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT CodeID, CodeName FROM CodeTable ORDER BY CodeID"));
        while (query.next())
            sets.append(
                {query.value(0).toString(), query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString()});
    }
    sets.append({QStringLiteral("N"), QStringLiteral("N 单位")});
    sets.append({QStringLiteral("M"), QStringLiteral("M 部门")});
    return sets;
}

// MAX over no rows still returns one row, holding NULL, which toInt turns into 0.
int CodeItemMaxLen(TDMConn &conn, const QString &codeId)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT MAX(%1) FROM CodeItems WHERE CodeID=?")
                                         .arg(conn.Dialect().Length(QStringLiteral("CodeItemID"))),
                                     {codeId});
    return query.next() ? query.value(0).toInt() : 0;
}

// N and M are recognised in either case and need no query. For another set, a longest id of 4
// characters proposes 6, and a set without items proposes 2.
int ProposedCodeItemLen(TDMConn &conn, const QString &codeId)
{
    const QString id = codeId.toUpper();
    if (id == QLatin1String("N") || id == QLatin1String("M"))
        return 30;
    return CodeItemMaxLen(conn, codeId) + 2;
}

TRpItemKind ItemKindOf(const QString &typeText)
{
    if (typeText.contains(QStringLiteral("代码")))
        return TRpItemKind::Code;
    if (typeText.contains(QStringLiteral("字符")))
        return TRpItemKind::Text;
    if (typeText.contains(QStringLiteral("数字")))
        return TRpItemKind::Number;
    return TRpItemKind::Other;
}

QString CheckItemTypeInput(const TRpItemTypeInput &input)
{
    if (input.ItemName.isEmpty())
        return QStringLiteral("指标名称不能为空");
    if (input.TypeText.isEmpty())
        return QStringLiteral("指标类型不能为空");
    const TRpItemKind kind = ItemKindOf(input.TypeText);
    if (kind == TRpItemKind::Code && (input.LenText.isEmpty() || input.CodeSetText.isEmpty()))
        return QStringLiteral("代码型指标必须录入，指标长度　和　代码类");
    if (kind == TRpItemKind::Text && input.LenText.isEmpty())
        return QStringLiteral("字符型指标必须录入指标长度");
    if (kind == TRpItemKind::Number && input.LenText.isEmpty())
        return QStringLiteral("数字型指标必须录入指标长度");
    // A code type gets here only with some code set text; this refuses text that was entered
    // without a set being chosen.
    if (kind == TRpItemKind::Code && !input.CodeSetChosen)
        return QStringLiteral("代码型指标必须指定代码类");
    return QString();
}

// The id is checked first, then the shared checks, then the lengths. RP-01 has the right size and
// start but is refused as a column name.
QString CheckTBItemInput(const TRpTempletItemInput &input)
{
    if (input.ItemID.size() != 5)
        return QStringLiteral("指标代号必须为5位");
    if (!input.ItemID.startsWith(Prefix))
        return QStringLiteral("指标必须以字符\"Rp\" 打头");
    if (!IsDWInfoColumnName(input.ItemID))
        return QStringLiteral("指标代号只能由字母和数字组成");
    if (const QString refusal = CheckItemTypeInput(input); !refusal.isEmpty())
        return refusal;
    const TRpItemKind kind = ItemKindOf(input.TypeText);
    // The remaining kinds take no length, so neither it nor the least input length is looked at.
    if (kind == TRpItemKind::Other)
        return QString();
    bool isNumber = false;
    const int length = input.LenText.toInt(&isNumber);
    // The shared checks have already refused an empty length, so this catches text such as 12a; -3
    // parses and falls to the next check.
    if (!isNumber)
        return QStringLiteral("指标长度 必须为(0...9)的数字");
    if (length <= 0)
        return QStringLiteral("指标长度 必须大于 零");
    // The least input length matters only for an item that must be filled. It may equal the
    // length: with length 10, 10 passes and 11 is refused.
    if (input.NotEmptyChecked) {
        if (input.InputLenText.isEmpty())
            return QStringLiteral("输入最小长度不能为空");
        if (input.InputLenText.toInt() > length)
            return QStringLiteral("指标长度必须大于等于输入最小长度");
    }
    // With a longest code item id of 4, length 3 is refused and 4 accepted; a set without items
    // gives 0 and refuses no length.
    if (kind == TRpItemKind::Code && length < input.CodeItemMaxLen)
        return QStringLiteral("长度太小，不够存放该代码类型的数据");
    return QString();
}

bool TBItemIDExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id, const QString &exceptId)
{
    return AnyOther(conn, classId, tbId, "ItemID", id, exceptId);
}

bool TBItemNameExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name, const QString &exceptName)
{
    return AnyOther(conn, classId, tbId, "ItemName", name, exceptName);
}

bool InsertTBItem(TDMConn &conn, const TRpTempletItemInfo &item)
{
    if (!AreDWInfoColumnNames({item.ItemID}))
        return false;
    QSqlQuery highest = conn.OpenQuery(QStringLiteral("SELECT MAX(ItemOrder) FROM Rp_TBItems WHERE ") + OfTB,
                                       {item.ClassID, item.TBID});
    // A table set without items yields NULL, read as 0, so the first item gets order 1. Orders 1,
    // 2 and 5 give 6: numbers freed by deletions in between stay unused.
    const int order = (highest.next() ? highest.value(0).toInt() : 0) + 1;
    return conn.ExecSQLValues(
        QStringLiteral("INSERT INTO Rp_TBItems (ItemType, ItemName, ItemLen, CodeID, ItemInputMask, "
                       "ItemInputLen, ItemAllowEmpty, sClassID, sTBID, ItemID, ItemOrder) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        TBItemValues(item) + QVariantList{item.ClassID, item.TBID, item.ItemID, order});
}

// The column is not created, dropped or retyped here; that follows in the sync when called through
// ChangeTBItems.
bool UpdateTBItem(TDMConn &conn, const QString &oldId, const TRpTempletItemInfo &item)
{
    if (!AreDWInfoColumnNames({item.ItemID}))
        return false;
    TDMConnTrans trans(conn);
    // Exactly one row must match, so an item that is no longer stored under oldId counts as a
    // failure.
    int rows = 0;
    if (!conn.ExecSQLValues(QStringLiteral("UPDATE Rp_TBItems SET ItemType=?, ItemName=?, ItemLen=?, CodeID=?, "
                                           "ItemInputMask=?, ItemInputLen=?, ItemAllowEmpty=?, ItemID=? WHERE ")
                                + OfTB + QStringLiteral(" AND ItemID=?"),
                            TBItemValues(item) + QVariantList{item.ItemID, item.ClassID, item.TBID, oldId}, &rows)
        || rows != 1)
        return false;
    // The rename has to come before the sync. Otherwise, after RP001 becomes RP009, the sync would
    // find a column without an item and an item without a column, drop the one with its values and
    // add the other empty. Ids that differ only in case mean the same column and need no rename.
    // The query with 1=2 fetches no rows, just the column names.
    const QString table = GetDWInfoTableName(item.ClassID, item.TBID);
    // An old id that names no column (stored by hand) has no column to carry over.
    if (item.ItemID.compare(oldId, Qt::CaseInsensitive) != 0 && IsDWInfoColumnName(oldId) && conn.TableExists(table)
        && conn.OpenQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=2"))
                .record()
                .indexOf(oldId)
            >= 0
        && !conn.ExecSQL(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, oldId, item.ItemID)))
        return false;
    return trans.Commit();
}

// Removes the row only; the item's column goes with the next sync, which asks first if values
// would be lost.
bool DeleteTBItem(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id)
{
    int rows = 0;
    return conn.ExecSQLValues(QStringLiteral("DELETE FROM Rp_TBItems WHERE ") + OfTB + QStringLiteral(" AND ItemID=?"),
                              {classId, tbId, id}, &rows)
        && rows == 1;
}

// Items not listed keep their old numbers and could then share one with a listed item, so ids
// should hold the whole table set.
bool StoreTBItemOrder(TDMConn &conn, int32_t classId, int32_t tbId, const QStringList &ids)
{
    TDMConnTrans trans(conn);
    for (int n = 0; n < ids.size(); ++n) {
        if (!conn.ExecSQLValues(QStringLiteral("UPDATE Rp_TBItems SET ItemOrder=? WHERE ") + OfTB
                                    + QStringLiteral(" AND ItemID=?"),
                                {n + 1, classId, tbId, ids[n]}))
            return false;
    }
    return trans.Commit();
}

// The change runs first because the sync reads the items from Rp_TBItems: a newly inserted RP004
// is seen there and gets its column. Each return before Commit gives up both parts, and a database
// error raised on the way is reported as Failed instead of reaching the caller.
TRpDWInfoSync::Outcome ChangeTBItems(TDMConn &conn, int32_t classId, int32_t tbId, const std::function<bool()> &change,
                                     const TRpDWInfoConfirm &confirm)
{
    try {
        TDMConnTrans trans(conn);
        if (!change())
            return TRpDWInfoSync::Failed;
        const TRpDWInfoSync::Outcome outcome = SyncDWInfoTable(conn, classId, tbId, confirm).Result;
        if (outcome != TRpDWInfoSync::Done)
            return outcome;
        return trans.Commit() ? TRpDWInfoSync::Done : TRpDWInfoSync::Failed;
    } catch (const EDatabaseError &) {
        return TRpDWInfoSync::Failed;
    }
}
