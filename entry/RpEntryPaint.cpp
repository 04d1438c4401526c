#include "RpEntryPaint.h"

#include "RpColorCfgUnt.h"
#include "TF1Book.h"
#include "veTempletInfo.h"

#include <QPoint>

namespace {

const quint32 kWhite = F1Rgb(255, 255, 255);
const quint32 kBorderGrey = F1Rgb(128, 128, 128);
const quint32 kTitleGrey = F1Rgb(230, 230, 230);
constexpr int kThin = 1;
constexpr int kSolid = 1;
constexpr int kTitlePattern = 15;

quint32 F1Color(const QColor &color)
{
    return F1Rgb(color.red(), color.green(), color.blue());
}

TF1CellFormat Fill(int pattern, quint32 foreground, quint32 background)
{
    TF1CellFormat format;
    format.SetPatternStyle(pattern);
    format.SetPatternFG(foreground);
    format.SetPatternBG(background);
    return format;
}

void AddGreyBorders(TF1CellFormat &format)
{
    for (int side : {0, 1, 2, 3, -1, -2}) {
        format.SetBorderStyle(side, kThin);
        format.SetBorderColor(side, kBorderGrey);
    }
}

bool InGrid(const TF1Book &grid, int row, int col)
{
    return row > 0 && col > 0 && row <= grid.MaxRow() && col <= grid.MaxCol();
}

TF1Range DataArea(const TveTempletInfo &info)
{
    return {info.FixedRows + 1, info.FixedCols + 1, info.GetRowCount(), info.GetColCount()};
}

bool HasDataArea(const TveTempletInfo &info)
{
    return info.DataRows > 0 && info.DataCols > 0;
}

void ApplyToFigureCells(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells,
                        const TF1CellFormat &format)
{
    if (info.IsStandardTable) {
        if (HasDataArea(info))
            grid.SetCellFormat(DataArea(info), format);
        return;
    }
    for (const QPoint &cell : figureCells)
        grid.SetCellFormat(TF1Range::Cell(cell.y(), cell.x()), format);
}

} // namespace

void FrameDataCells(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells)
{
    TF1CellFormat format;
    format.SetPatternStyle(0);
    if (info.IsStandardTable)
        AddGreyBorders(format);
    ApplyToFigureCells(grid, info, figureCells, format);
}

void ResetFills(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells)
{
    ApplyToFigureCells(grid, info, figureCells, Fill(0, kWhite, kWhite));
}

void PaintRanges(TF1Book &grid, const TveTempletInfo &info, const QSet<quint64> &cellsWithPersons)
{
    if (info.ReadOnlyRange.Count() == 0 && info.PersonRange.Count() == 0)
        return;
    const TRpRangeColors &colors = RangeColors();
    auto paint = [&grid, &info](int row, int col, const QColor &color) {
        TF1CellFormat format = Fill(kSolid, F1Color(color), F1Color(color));
        if (info.IsStandardTable)
            AddGreyBorders(format);
        grid.SetCellFormat(TF1Range::Cell(row, col), format);
    };
    for (int i = 0; i < info.ReadOnlyRange.Count(); ++i) {
        const TveGridCell *cell = info.ReadOnlyRange.GetItem(i);
        if (InGrid(grid, cell->Row, cell->Col))
            paint(cell->Row, cell->Col, colors.cReadOnlyRangeColor);
    }
    for (int i = 0; i < info.PersonRange.Count(); ++i) {
        const TveGridCell *cell = info.PersonRange.GetItem(i);
        if (!InGrid(grid, cell->Row, cell->Col))
            continue;
        const bool readOnly = info.ReadOnlyRange.Find(cell->Row, cell->Col);
        const bool withPersons = cellsWithPersons.contains(RpCellKey(cell->Row, cell->Col));
        if (readOnly)
            paint(cell->Row, cell->Col,
                  withPersons ? colors.cFixHavePersonReadOnlyColor : colors.cFixNoPersonReadOnlyColor);
        else
            paint(cell->Row, cell->Col, withPersons ? colors.cHavePersonRangeColor : colors.cNoPersonRangeColor);
    }
}

void PaintHeadings(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells)
{
    const TF1CellFormat title =
        RangeColors().gIsDrawFixedColor ? Fill(kTitlePattern, kTitleGrey, kWhite) : Fill(0, kWhite, kWhite);
    const int rows = info.GetRowCount(), cols = info.GetColCount();
    if (info.IsStandardTable) {
        const bool titleCols = rows > 0 && info.FixedCols > 0;
        if (titleCols)
            grid.SetCellFormat(TF1Range{1, 1, rows, info.FixedCols}, title);
        // The title rows right of the title columns: each cell is filled once.
        const int firstCol = titleCols ? info.FixedCols + 1 : 1;
        if (cols >= firstCol && info.FixedRows > 0)
            grid.SetCellFormat(TF1Range{1, firstCol, info.FixedRows, cols}, title);
    } else if (!figureCells.isEmpty() && rows > 0 && cols > 0) {
        grid.SetCellFormat(TF1Range{1, 1, rows, cols}, title);
        ResetFills(grid, info, figureCells);
    }
    grid.SetSelection(1, 1, 1, 1);
    grid.SetActiveCell(1, 1);
}
