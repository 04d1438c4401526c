#pragma once

#include <QPoint>
#include <QString>

// The grid of an open report as Enter sees it.
struct TRpEntryArea
{
    int FixedRows = 0;
    int FixedCols = 0;
    int MaxRow = 0;
    int MaxCol = 0;
    bool Standard = true;
};

// The edit text with full-width digits, points ("．", "。") and minus signs
// made plain; an empty text stays empty.
QString PlainFigureText(const QString &text);

// The cell (x: column, y: row) Enter moves to from (row, col): along the row
// (horizontal) or down the column, wrapping to the first data column (row)
// of the next row (column); the last cell stays.
QPoint NextEntryCell(const TRpEntryArea &area, bool horizontal, int row, int col);
