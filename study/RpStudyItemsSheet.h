#pragma once

#include "RpStudyScriptParse_lib.h"

#include <QString>
#include <cstdint>
#include <optional>

class TDMConn;
class TF1Book;
struct TF1Range;

// The ordinary sub-table shown in the indicator window, its sheet on the grid,
// and how its cells become indicator entries: a standard sub-table's cells
// count from its first data row and column, another's are sheet coordinates.
class TAnalyseItemMgr
{
public:
    TAnalyseItemMgr(TDMConn &conn, TF1Book &grid) : FConn(conn), FGrid(grid) {}

    // The first ordinary sub-table of the table set; 0 when there is none.
    static int32_t FirstOrdinaryZB(TDMConn &conn, int32_t classId, int32_t tbId);

    // Reads the sub-table's description and puts its sheet on the grid, with
    // its headings and frozen titles. False, the grid as it was, when the
    // sub-table or its sheet cannot be read. Raises EDatabaseError.
    bool Open(int32_t classId, int32_t tbId, int32_t zbId);
    // The previous (up) or next ordinary sub-table in display order; 0 at
    // either end.
    int32_t NeighbourZB(bool up) const;

    // The selection lies below the title rows and right of the title columns.
    bool CheckDataCells(const TF1Range &range) const;
    // The entry of a sheet cell of the data area.
    TStudyIndicatorBody EntryOf(int row, int col) const;
    // The sheet cell of an entry of the shown sub-table.
    std::optional<std::pair<int, int>> SheetCellOf(const TStudyIndicatorBody &entry) const;
    // The name of an entry from the sheet's title cells: column part, "-",
    // row part.
    QString GetCellName(const TStudyIndicatorBody &entry) const;

    int32_t ClassID = -1, TBID = -1, ZBID = -1;
    QString Name;
    bool IsStandardTable = false;
    int DataRows = 0, DataCols = 0, TitleRows = 0, TitleCols = 0;

private:
    void SetHeadings();
    void FreezeTitles();

    TDMConn &FConn;
    TF1Book &FGrid;
};
