/*
 * Stores the computed figures of one sub-table, together with a record of the request that
 * produced them. ReportUnit gives the id that Write then files everything under. Write picks one
 * of two layouts, a row of C columns per data row for a standard table or one record per cell
 * otherwise, and adds the fetch record in the same transaction. Both layouts try an UPDATE first
 * and INSERT only when no row was changed, so repeating a fetch for the same unit and period
 * replaces its figures.
 */
#include "veFetchWriter_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FetchDataInfo_Lib.h"
#include "KoClasses.h"
#include "RpKey_Lib.h"
#include "veStringVar.h"
#include "veTempletInfo.h"

namespace {

// A figure at full precision; a cell nothing was computed for is 0.
QVariant Figure(const std::vector<QStringList> &results, int r, int k)
{
    // r and k count from 0, while the callers' loops count from 1. A missing row, a short row and
    // a text that is no number all end as 0.0, so NULL is never stored.
    const QString text = r < static_cast<int>(results.size()) && k < results[r].size() ? results[r][k] : QString();
    return text.isEmpty() ? 0.0 : text.toDouble();
}

} // namespace

TveFetchWriter::TveFetchWriter(TDMConn &conn, const TveTempletInfo &templet, const TFetchDataInfo &info)
    : FConn(conn), FTemplet(templet), FInfo(info)
{}

// Looks the unit up by name within the class and table and creates it when absent, so fetching
// again under the same name reuses the id.
int32_t TveFetchWriter::ReportUnit(const QString &name)
{
    const QString where = GetTBFlagWhere(FTemplet.ClassID, FTemplet.TBID, 1);
    QSqlQuery found =
        FConn.OpenQuery(QStringLiteral("Select sDWID from Rp_DW where ") + where + " and sName=?", {name});
    if (found.next())
        return found.value(0).toInt();
    // The lookup is closed before further statements run on the same connection.
    found.finish();
    // New units go to the end: when the highest id is 7 the new one is 8, and the display order is
    // advanced separately in the same way.
    const int32_t id = FConn.QueryInt(QStringLiteral("Select Max(sDWID) from Rp_DW where ") + where) + 1;
    const int32_t order = FConn.QueryInt(QStringLiteral("Select Max(sDispOrder) from Rp_DW where ") + where) + 1;
    FConn.ExecSQLValuesOrRaise(
        QStringLiteral("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) values (?,?,?,?,?,1)"),
        {FTemplet.ClassID, FTemplet.TBID, id, name, order});
    return id;
}

void TveFetchWriter::Write(int32_t dwId, const std::vector<QStringList> &results)
{
    TDMConnTrans transaction(FConn);
    if (FTemplet.IsStandardTable)
        WriteStandard(dwId, results);
    else
        WriteFreeForm(dwId, results);
    WriteFetchRecord(dwId);
    // A commit that fails is raised with the driver's text, so the caller cannot take the figures
    // for stored.
    if (!transaction.Commit())
        throw EDatabaseError(FConn.LastErrorText().toStdString());
}

void TveFetchWriter::WriteStandard(int32_t dwId, const std::vector<QStringList> &results)
{
    const QString table = GetZBDataTableName(FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID);
    for (int r = 1; r <= FTemplet.DataRows; ++r) {
        QStringList columns;
        QVariantList values;
        // The total range is kept in grid positions, the data table in data positions. With
        // FixedRows 2 and FixedCols 1, r=3 and k=2 test grid cell (5,3), read results[2][1] and
        // write column C2 of row 3.
        for (int k = 1; k <= FTemplet.DataCols; ++k)
            if (FTemplet.TotalRange.Find(r + FTemplet.FixedRows, k + FTemplet.FixedCols)) {
                columns << QStringLiteral("C%1").arg(k);
                values << Figure(results, r - 1, k - 1);
            }
        // A row without total cells gets no statement at all, as the column list would be empty.
        if (columns.isEmpty())
            continue;
        int changed = 0;
        // Only columns in the total range are set, so the others in an existing row keep their
        // values. The join leaves the last "=?" to the format text: C1 and C3 give "C1=?,C3=?".
        FConn.ExecSQLValuesOrRaise(QStringLiteral("Update %1 Set %2=? where %3")
                                       .arg(table, columns.join(QStringLiteral("=?,")),
                                            GetDWDateRowFlagWhere(dwId, r, 1, FInfo.DataStartDate, FInfo.DataEndDate)),
                                   values, &changed);
        if (changed > 0)
            continue;
        // The keys must keep the order of the INSERT's first columns; sFlag is the literal 1 there
        // and is not bound.
        const QVariantList keys{dwId, FInfo.DataStartDate, FInfo.DataEndDate, r};
        FConn.ExecSQLValuesOrRaise(
            QStringLiteral("Insert Into %1 (sDWID,sStartDate,sEndDate,sRow,sFlag,%2) values "
                           "(?,?,?,?,1,%3)")
                .arg(table, columns.join(u','), QStringLiteral("?,").repeated(columns.size()).chopped(1)),
            keys + values);
    }
}

// Here grid positions are stored unchanged, without subtracting fixed rows or columns: cell (4,2)
// takes results[3][1] and is stored as sRow 4, sCol 2.
void TveFetchWriter::WriteFreeForm(int32_t dwId, const std::vector<QStringList> &results)
{
    for (int r = 1; r <= FTemplet.GetRowCount(); ++r)
        for (int k = 1; k <= FTemplet.GetColCount(); ++k) {
            if (!FTemplet.TotalRange.Find(r, k))
                continue;
            const QVariant figure = Figure(results, r - 1, k - 1);
            int changed = 0;
            FConn.ExecSQLValuesOrRaise(QStringLiteral("Update Rp_SJ_DataSpecial Set sData=? where ")
                                           + GetZBDWFlagDateWhere(FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID, dwId,
                                                                  1, FInfo.DataStartDate, FInfo.DataEndDate)
                                           + " and " + GetRowColWhere(r, k),
                                       {figure}, &changed);
            if (changed > 0)
                continue;
            FConn.ExecSQLValuesOrRaise(
                QStringLiteral("Insert Into Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, "
                               "sRow, sCol, sFlag, sData) values (?,?,?,?,?,?,?,?,1,?)"),
                {FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID, dwId, FInfo.DataStartDate, FInfo.DataEndDate, r, k,
                 figure});
        }
}

void TveFetchWriter::WriteFetchRecord(int32_t dwId)
{
    // Deleting first leaves one record per sub-table, unit and period, describing the latest
    // fetch.
    FConn.ExecSQLValuesOrRaise(QStringLiteral("Delete from Rp_FetchFC where ")
                                   + GetZBDWDateWhere(FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID, dwId,
                                                      FInfo.DataStartDate, FInfo.DataEndDate),
                               {});
    TveStringVar period;
    // Two pairs of dates are in play. The record is keyed by DataStartDate and DataEndDate, while
    // this text holds StartDate and EndDate under those same names.
    period.SetDate(QStringLiteral("DataStartDate"), FInfo.StartDate);
    period.SetDate(QStringLiteral("DataEndDate"), FInfo.EndDate);
    TveStringVar units;
    units.SetValue(QStringLiteral("DWIDs"), DelimitedText(FInfo.DWIDs));
    units.SetBool(QStringLiteral("IsIncChild"), FInfo.IsIncChild);
    // The thirteen values follow the column list by position, and ConditionText is bound twice,
    // for sCondition and for sFetchConditionStr.
    FConn.ExecSQLValuesOrRaise(
        QStringLiteral("Insert Into Rp_FetchFC (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sDBIDs,"
                       "sIncludeCondition,sCondition,sRQ,sDW,sFetchSetup,sFetchConditionStr) Values "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID, dwId, FInfo.DataStartDate, FInfo.DataEndDate,
         DelimitedText(FInfo.PClassDB.IDs), FInfo.IncludeCondition, FInfo.ConditionText, period.Text, units.Text,
         FInfo.SaveToParams(), FInfo.ConditionText});
}
