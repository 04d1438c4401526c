/*
 * Moves one sub-table's template between the database and the designer's model. A load reads the
 * main row, then the person items and the conditions under the same key, all into a copy that
 * replaces the caller's model at the very end. A save reads what must survive from the old row,
 * deletes and reinserts the rows of three tables inside one transaction, and updates the model
 * only after the commit. Insert columns and bound values are matched by position alone, so a new
 * field has to be added at the same place in both lists and in the reading code.
 */
#include "RpTempletDesignStore.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "TempletDesignInfo.h"

#include <QSqlRecord>
#include <stdexcept>

namespace {

// Only a NULL takes the fallback. A stored 0 stays 0, and text that is no number also becomes 0
// through toInt, not the fallback.
int32_t IntOr(const QVariant &value, int32_t fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// The exception ends the whole load. Because cells belongs to the working copy of
// LoadTempletDesign, a bad list found halfway leaves the caller's model as it was.
void ReadCells(TRpDesignCells &cells, const QSqlQuery &query, const char *column)
{
    const QString text = FieldText(query.value(QLatin1String(column)));
    if (!cells.SetText(text))
        throw std::runtime_error(
            QStringLiteral("子表的单元格列表 %1 已损坏：%2").arg(QLatin1String(column), text).toStdString());
}

// Expects the query to stand on a row already. Columns are fetched by name because the statement
// selects * from a view, so their order does not matter here, but a renamed view column does.
void ReadZBRow(const QSqlQuery &query, TempletDesignInfo &info, TRpTempletSheet &sheet)
{
    const auto text = [&query](const char *column) { return FieldText(query.value(QLatin1String(column))); };
    const auto number = [&query](const char *column, int32_t fallback) {
        return IntOr(query.value(QLatin1String(column)), fallback);
    };
    info.ClassName = text("sClassName");
    info.TBName = text("sTBName");
    info.Name = text("sName");
    info.IsPublic = query.value(QStringLiteral("sIsPublic")).toBool();
    info.IsStandard = query.value(QStringLiteral("sIsStandardTable")).toBool();
    info.FixedRows = number("sFixedRows", 0);
    info.FixedCols = number("sFixedCols", 0);
    info.DataRows = number("sDataRows", 0);
    info.DataCols = number("sDataCols", 0);
    ReadCells(info.DataCells, query, "sDataRange");
    ReadCells(info.TotalCells, query, "sTotalRange");
    ReadCells(info.PersonCells, query, "sPersonRange");
    ReadCells(info.ReadOnlyCells, query, "sReadOnlyRange");
    // A missing start position becomes -1 and not 0 like the sizes above. The grid's numbering is
    // painted only for positions above 0, so such a template simply shows no numbering.
    info.RowIDStartRow = number("sRowIDStartRow", -1);
    info.RowIDStartCol = number("sRowIDStartCol", -1);
    info.ColIDStartRow = number("sColIDStartRow", -1);
    info.ColIDStartCol = number("sColIDStartCol", -1);
    info.RowCheck = text("sRowCheck");
    info.ColCheck = text("sColCheck");
    info.CellCheck = text("sCellCheck");
    info.CellCalc = text("sCellCalc");
    info.GroupExpr = text("sGroupExpr");
    info.NoteText = text("sNoteInfo");
    info.GeneralCondition = text("sGeneralCondition");
    info.Reserve2 = text("sReserve2");
    // ScriptVars lives in sReserve3 and the grid line switch in sReserve. InsertZB writes the same
    // pairing, and both sides must change together or saved templates read back wrongly.
    info.ScriptVars = text("sReserve3");
    sheet.PrintSetup = text("sPrintSetup");
    sheet.Templet = query.value(QStringLiteral("sTemplet")).toByteArray();
    sheet.ShowGridLines = text("sReserve").isEmpty();
}

// Appends to the list, so the model has to be reset beforehand, as LoadTempletDesign does. Values
// are taken by column number: the SELECT list and the indexes 0 to 5 belong together. Sorting by
// sItemOrder restores the list order that InsertPersonItems stored.
void ReadPersonItems(TDMConn &conn, const QString &where, TempletDesignInfo &info)
{
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT sItemID, sItemName, sItemType, sItemLen, sItemDecimal, sSelected FROM Rp_BiuldItems "
                       "WHERE ")
        + where + QStringLiteral(" ORDER BY sItemOrder"));
    while (query.next()) {
        TRpDesignPersonItem item;
        item.ItemID = FieldText(query.value(0));
        item.ItemName = FieldText(query.value(1));
        item.ItemType = FieldText(query.value(2));
        item.ItemLen = query.value(3).toInt();
        item.ItemDecimal = query.value(4).toInt();
        item.Selected = FieldText(query.value(5));
        // A NULL length has already become 0 through toInt, so NULL, 0 and negative lengths are
        // treated alike. An item of type "n" with length 0 gets 10, one with length 6 keeps 6, and
        // items of other types keep even a 0.
        if (item.ItemLen <= 0 && item.ItemType.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            item.ItemLen = 10;
        info.PersonItems.append(item);
    }
}

// One row carries both the condition and its fetch rule. The rule is set only when it has text, so
// InsertConditions finds no rule for the other positions and writes an empty string for them,
// which reads back as no rule again.
void ReadConditions(TDMConn &conn, const QString &where, TempletDesignInfo &info)
{
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("SELECT sRow, sCol, sCondition, sFetchSetup FROM Rp_Condition WHERE ") + where);
    while (query.next()) {
        const int32_t row = query.value(0).toInt();
        const int32_t col = query.value(1).toInt();
        info.Conditions.Set(row, col, FieldText(query.value(2)));
        const QString fetchSetup = FieldText(query.value(3));
        if (!fetchSetup.isEmpty())
            info.FetchWays.Set(row, col, fetchSetup);
    }
}

// The two markers leave room for the sFlag column and its placeholder, which not every database
// has. The question marks must stay equal in number to the columns before them.
const QString kInsertZB = QStringLiteral(
    "INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sOwnerUser, sDispOrder, sName, sIsPublic, sIsStandardTable, "
    "sFixedRows, sFixedCols, sDataRows, sDataCols, sNoteInfo, sPrintSetup, sTotalRange, sDataRange, sPersonRange, "
    "sReadOnlyRange, sRowIDStartRow, sRowIDStartCol, sColIDStartRow, sColIDStartCol, sGeneralCondition, sRowCheck, "
    "sColCheck, sCellCheck, sCellCalc, sGroupExpr, sReserve2, sReserve, sReserve3, sTemplet%1) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)");

// The ids, name and public mark come from the target, not from the model, so a template can be
// stored under another number while info still describes the old place. A null flag pointer means
// the table has no sFlag column; a pointer to a NULL value means the column exists and is to be
// stored as NULL.
bool InsertZB(TDMConn &conn, const TempletDesignInfo &info, const TRpTempletSheet &sheet,
              const TRpTempletTarget &target, const QString &ownerUser, int32_t dispOrder, const QVariant *flag)
{
    // A standard template's data area is its data rectangle: no cell lists.
    const QString dataRange = info.IsStandard ? QString() : info.DataCells.GetText();
    const QString totalRange = info.IsStandard ? QString() : info.TotalCells.GetText();
    // Same order as the column list of kInsertZB, where sTotalRange comes before sDataRange.
    // Swapping two entries of like type would raise no error but would store each in the other's
    // column.
    QVariantList values{target.ClassID,
                        target.TBID,
                        target.ZBID,
                        ownerUser,
                        dispOrder,
                        target.Name,
                        target.IsPublic,
                        info.IsStandard,
                        info.FixedRows,
                        info.FixedCols,
                        info.DataRows,
                        info.DataCols,
                        info.NoteText,
                        sheet.PrintSetup,
                        totalRange,
                        dataRange,
                        info.PersonCells.GetText(),
                        info.ReadOnlyCells.GetText(),
                        info.RowIDStartRow,
                        info.RowIDStartCol,
                        info.ColIDStartRow,
                        info.ColIDStartCol,
                        info.GeneralCondition,
                        info.RowCheck,
                        info.ColCheck,
                        info.CellCheck,
                        info.CellCalc,
                        info.GroupExpr,
                        info.Reserve2,
                        sheet.ShowGridLines ? QString() : QStringLiteral("0"),
                        info.ScriptVars,
                        sheet.Templet};
    // Both markers have to be filled in either case. With empty texts the statement ends at
    // sTemplet; with a flag, one column, one placeholder and one value are added at the end
    // together.
    QString sql = kInsertZB.arg(QString(), QString());
    if (flag) {
        sql = kInsertZB.arg(QStringLiteral(", sFlag"), QStringLiteral(", ?"));
        values << *flag;
    }
    return conn.ExecSQLValues(sql, values);
}

// Stops at the first refused row and leaves the undoing of earlier ones to the caller's
// transaction. The position in the list becomes sItemOrder, counted from 1: the item at index 0 is
// stored as 1, the next as 2.
bool InsertPersonItems(TDMConn &conn, const TempletDesignInfo &info, const TRpTempletTarget &target)
{
    const QString sql = QStringLiteral(
        "INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, sItemOrder, "
        "sSelected, sDispWidth, sItemDecimal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int n = 0; n < info.PersonItems.size(); ++n) {
        const TRpDesignPersonItem &item = info.PersonItems[n];
        if (!conn.ExecSQLValues(sql,
                                {target.ClassID, target.TBID, target.ZBID, item.ItemID, item.ItemName, item.ItemType,
                                 item.ItemLen, n + 1, item.Selected, 0, item.ItemDecimal}))
            return false;
    }
    return true;
}

// The conditions lead and the fetch rules are looked up by position. A fetch rule at a cell that
// has no condition is therefore not stored.
bool InsertConditions(TDMConn &conn, const TempletDesignInfo &info, const TRpTempletTarget &target)
{
    const QString sql =
        QStringLiteral("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const TRpDesignRule &condition : info.Conditions.Items()) {
        const TRpDesignRule *way = info.FetchWays.Find(condition.Row, condition.Col);
        if (!conn.ExecSQLValues(sql,
                                {target.ClassID, target.TBID, target.ZBID, condition.Row, condition.Col, condition.Text,
                                 way ? way->Text : QString()}))
            return false;
    }
    return true;
}

// The save's statements, inside the caller's transaction; false at the first refused one.
bool WriteTemplet(TDMConn &conn, const TempletDesignInfo &info, const TRpTempletSheet &sheet,
                  const TRpTempletTarget &target, const QString &ownerUser)
{
    // The impossible condition returns no rows but still describes the columns, which shows
    // cheaply whether sFlag exists before any statement names it.
    const bool hasFlag =
        conn.OpenQuery(QStringLiteral("SELECT * FROM Rp_ZB WHERE 1=2")).record().contains(QStringLiteral("sFlag"));
    const QString where = GetZBWhere(target.ClassID, target.TBID, target.ZBID);
    int32_t dispOrder = 0;
    QVariant flag; // NULL for a new sub-table
    // The old row's order and flag must be read before the deletes below, which remove the only
    // stored copy of them.
    if (conn.QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_ZB WHERE ") + where) <= 0) {
        // A new sub-table goes behind the highest order in its table set: with a maximum of 7 it
        // gets 8.
        dispOrder = conn.QueryInt(QStringLiteral("SELECT MAX(sDispOrder) FROM Rp_ZB WHERE ")
                                  + GetTBWhere(target.ClassID, target.TBID))
            + 1;
    } else {
        dispOrder = conn.QueryInt(QStringLiteral("SELECT sDispOrder FROM Rp_ZB WHERE ") + where);
        if (hasFlag) {
            QSqlQuery old = conn.OpenQuery(QStringLiteral("SELECT sFlag FROM Rp_ZB WHERE ") + where);
            if (old.next())
                flag = old.value(0);
        }
    }
    // The chain stops at the first refused statement, and its result decides whether the caller
    // commits. Deleting before each insert also removes the stored items and conditions that the
    // model no longer holds.
    return conn.ExecSQL(QStringLiteral("DELETE FROM Rp_ZB WHERE ") + where)
        && InsertZB(conn, info, sheet, target, ownerUser, dispOrder, hasFlag ? &flag : nullptr)
        && conn.ExecSQL(QStringLiteral("DELETE FROM Rp_BiuldItems WHERE ") + where)
        && InsertPersonItems(conn, info, target)
        && conn.ExecSQL(QStringLiteral("DELETE FROM Rp_Condition WHERE ") + where)
        && InsertConditions(conn, info, target);
}

} // namespace

bool LoadTempletDesign(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, TempletDesignInfo &info,
                       TRpTempletSheet &sheet)
{
    const QString where = GetZBWhere(classId, tbId, zbId);
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT * FROM View_Rp_ZB WHERE ") + where);
    if (!query.next())
        return false;
    // Starting from a copy and then resetting it keeps whatever Reset leaves alone, while the
    // caller's object stays untouched during the reads.
    TempletDesignInfo loaded = info;
    TRpTempletSheet loadedSheet;
    loaded.Reset();
    loaded.ClassID = classId;
    loaded.TBID = tbId;
    loaded.ZBID = zbId;
    ReadZBRow(query, loaded, loadedSheet);
    // All columns have been taken by now. Finishing the query releases its result before further
    // statements run on the same connection, which some drivers need.
    query.finish();
    ReadPersonItems(conn, where, loaded);
    ReadConditions(conn, where, loaded);
    // Setting the values may have marked the copy as changed, so the mark is cleared last. The two
    // moves follow once no read can fail any more.
    loaded.Dirty = false;
    info = std::move(loaded);
    sheet = std::move(loadedSheet);
    return true;
}

// Failures arrive in two ways: a raised EDatabaseError brings its own text, while a statement or
// commit that returns false leaves its text on the connection. The error pointer may be null in
// each case.
bool SaveTempletDesign(TDMConn &conn, TempletDesignInfo &info, const TRpTempletSheet &sheet,
                       const TRpTempletTarget &target, const QString &ownerUser, QString *error)
{
    // A sub-table is numbered from 1 and belongs to a stored table set.
    if (target.ClassID <= 0 || target.TBID <= 0 || target.ZBID <= 0) {
        if (error)
            *error = QStringLiteral("表号只能为正整数");
        return false;
    }
    bool saved = false;
    try {
        TDMConnTrans trans(conn);
        // The commit is tried only when every statement succeeded, and a refused commit counts as
        // a failed save.
        saved = WriteTemplet(conn, info, sheet, target, ownerUser) && trans.Commit();
    } catch (const EDatabaseError &failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    if (!saved) {
        if (error)
            *error = conn.LastErrorText();
        return false;
    }
    // Only now does the stored row exist under these ids, so a failed save leaves the model
    // pointing at its previous place and still dirty.
    info.ClassID = target.ClassID;
    info.TBID = target.TBID;
    info.ZBID = target.ZBID;
    info.Name = target.Name;
    info.IsPublic = target.IsPublic;
    info.Dirty = false;
    return true;
}

// The table set is looked up with both ids, the system only with its own. The names are assigned
// one after the other, so className is already set if the second query raises.
void ReadTempletNames(TDMConn &conn, int32_t classId, int32_t tbId, QString &className, QString &tbName)
{
    className = conn.QueryStr(QStringLiteral("SELECT sName FROM Rp_TBClass WHERE ") + GetClassWhere(classId));
    tbName = conn.QueryStr(QStringLiteral("SELECT sName FROM Rp_TB WHERE ") + GetTBWhere(classId, tbId));
}
