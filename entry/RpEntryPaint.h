#pragma once
// The fills and borders of the editor's grid: which cells take figures, which
// are read-only or carry person notes, and which are titles.
#include <QSet>
#include <QVector>

class QPoint;
class TF1Book;
class TveTempletInfo;

// The grey thin borders round and inside the data area of a standard table,
// or no fill on the figure cells of a free-form one (a fresh template).
void FrameDataCells(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells);
// Figure cells that were given a figure keep it as the text shown: a cell
// formatted "General" would show a number its own way, so it is made a text
// cell; text leans left where numbers lean right, so a cell without an
// alignment of its own is put right.
void MarkFigureCells(TF1Book &grid, const QVector<QPoint> &figureCells);
// White fills on the figure cells: the check marks and range colours go.
void ResetFills(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells);
// The range colours: read-only cells, and person-range cells by whether
// persons are stored for them (cellsWithPersons, in grid coordinates).
void PaintRanges(TF1Book &grid, const TveTempletInfo &info, const QSet<quint64> &cellsWithPersons);
// The title rows and columns (standard) or everything but the figure cells
// (free-form) in the title pattern of the display options.
void PaintHeadings(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells);

// The key of a grid cell in the cell sets above.
inline quint64 RpCellKey(int row, int col)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}
