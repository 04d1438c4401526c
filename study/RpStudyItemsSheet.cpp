/*
 * Loads one sub-table's description and stored sheet from Rp_ZB into the grid, then translates
 * between grid cells and indicator entries. Open must succeed first: the identifiers, sizes and
 * standard flag it sets are what the neighbour query, the range check and the translations read. A
 * standard sub-table's entries are offset by its title rows and columns and another's are not, so
 * the translations branch on that flag. The two lookup queries return an identifier that can be
 * passed to Open and leave the grid alone.
 */
#include "RpStudyItemsSheet.h"

#include "DMConnUnt.h"
#include "RpStudyFunction_lib.h"
#include "TF1Book.h"

#include <QSqlQuery>
#include <QtDebug>

int32_t TAnalyseItemMgr::FirstOrdinaryZB(TDMConn &conn, int32_t classId, int32_t tbId)
{
    QSqlQuery query = conn.OpenQuery(
        conn.Dialect().Limit(QStringLiteral("SELECT sZBID FROM Rp_ZB WHERE sClassID=? AND sTBID=? AND %1 "
                                            "ORDER BY sDispOrder")
                                 .arg(StudyOrdinaryZBCondition()),
                             1),
        {classId, tbId});
    return query.next() ? query.value(0).toInt() : 0;
}

bool TAnalyseItemMgr::Open(int32_t classId, int32_t tbId, int32_t zbId)
{
    QSqlQuery query =
        FConn.OpenQuery(QStringLiteral("SELECT sName, sDataRows, sDataCols, sFixedRows, sFixedCols, sIsStandardTable, "
                                       "sTemplet FROM Rp_ZB WHERE sClassID=? AND sTBID=? AND sZBID=?"),
                        {classId, tbId, zbId});
    if (!query.next())
        return false;
    try {
        // The sheet is read before the members are assigned, so a failure here leaves the previous
        // sub-table's identifiers and sizes in force.
        FGrid.ReadFromBytes(query.value(6).toByteArray());
    } catch (const std::exception &error) {
        qWarning().noquote() << "the sheet of sub-table" << zbId << "was not read:" << error.what();
        return false;
    }
    ClassID = classId;
    TBID = tbId;
    ZBID = zbId;
    Name = FieldText(query.value(0));
    DataRows = query.value(1).toInt();
    DataCols = query.value(2).toInt();
    TitleRows = query.value(3).toInt();
    TitleCols = query.value(4).toInt();
    IsStandardTable = query.value(5).toBool();
    // Titles and data count together: 3 title rows and 10 data rows make row 13 the last.
    FGrid.SetMaxRow(DataRows + TitleRows);
    FGrid.SetMaxCol(DataCols + TitleCols);
    SetHeadings();
    if (IsStandardTable)
        FreezeTitles();
    return true;
}

int32_t TAnalyseItemMgr::NeighbourZB(bool up) const
{
    // Going up needs descending order, so that the one-row limit picks the nearest lower
    // sDispOrder and not the first of the whole list.
    const QString select =
        QStringLiteral("SELECT sZBID FROM Rp_ZB WHERE sClassID=? AND sTBID=? AND %1 AND sDispOrder %2 "
                       "(SELECT sDispOrder FROM Rp_ZB WHERE sClassID=? AND sTBID=? AND sZBID=?) ORDER BY sDispOrder%3")
            .arg(StudyOrdinaryZBCondition(), up ? QStringLiteral("<") : QStringLiteral(">"),
                 up ? QStringLiteral(" DESC") : QString());
    QSqlQuery query = FConn.OpenQuery(FConn.Dialect().Limit(select, 1), {ClassID, TBID, ClassID, TBID, ZBID});
    return query.next() ? query.value(0).toInt() : 0;
}

void TAnalyseItemMgr::SetHeadings()
{
    if (IsStandardTable) {
        for (int row = 1; row <= TitleRows; ++row)
            FGrid.SetRowHeadingText(row, QString());
        for (int col = 1; col <= TitleCols; ++col)
            FGrid.SetColHeadingText(col, QString());
        return;
    }
    // These numbers match the sheet coordinates that entries of a non-standard sub-table carry.
    for (int col = 1; col <= DataCols + TitleCols; ++col)
        FGrid.SetColHeadingText(col, QString::number(col));
}

void TAnalyseItemMgr::FreezeTitles()
{
    FGrid.SetFixedRow(1);
    FGrid.SetFixedRows(TitleRows);
    FGrid.SetFixedCol(1);
    FGrid.SetFixedCols(TitleCols);
}

bool TAnalyseItemMgr::CheckDataCells(const TF1Range &range) const
{
    // With 3 title rows and 10 data rows, sheet rows 4 to 13 pass.
    return range.Row1 > TitleRows && range.Row2 > TitleRows && range.Col1 > TitleCols && range.Col2 > TitleCols
        && range.Row2 <= TitleRows + DataRows && range.Col2 <= TitleCols + DataCols;
}

TStudyIndicatorBody TAnalyseItemMgr::EntryOf(int row, int col) const
{
    TStudyIndicatorBody entry;
    entry.IsStandardTable = IsStandardTable;
    entry.ZBID = ZBID;
    // With 3 title rows, sheet row 5 of a standard sub-table becomes entry row 2; SheetCellOf adds
    // the 3 back.
    entry.Row = IsStandardTable ? row - TitleRows : row;
    entry.Col = IsStandardTable ? col - TitleCols : col;
    return entry;
}

std::optional<std::pair<int, int>> TAnalyseItemMgr::SheetCellOf(const TStudyIndicatorBody &entry) const
{
    if (entry.ZBID != ZBID)
        return std::nullopt;
    return IsStandardTable ? std::pair{entry.Row + TitleRows, entry.Col + TitleCols} : std::pair{entry.Row, entry.Col};
}

QString TAnalyseItemMgr::GetCellName(const TStudyIndicatorBody &entry) const
{
    // The text in column 1 of the entry's row comes first here, then the text in row 1 of its
    // column.
    if (!entry.IsStandardTable)
        return FGrid.Text(entry.Row, 1) + QLatin1Char('-') + FGrid.Text(1, entry.Col);
    // Searched from the second-to-last title row (column) outwards.
    const int sheetRow = entry.Row + TitleRows, sheetCol = entry.Col + TitleCols;
    QString colPart, rowPart;
    // With 3 title rows, row 2 is tried and then row 1, until a text is found; with a single title
    // row the loop does not run and the part stays empty.
    for (int row = TitleRows - 1; row >= 1 && colPart.isEmpty(); --row)
        colPart = FGrid.Text(row, sheetCol);
    for (int col = TitleCols - 1; col >= 1 && rowPart.isEmpty(); --col)
        rowPart = FGrid.Text(sheetRow, col);
    return colPart + QLatin1Char('-') + rowPart;
}
