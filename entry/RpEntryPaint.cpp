/*
 * Formats the editor's grid by the role of its cells. A standard table is handled in blocks, title
 * rows, title columns and data area, while a free-form one is handled by its listed figure cells.
 * The calls overwrite each other's fills, so their order matters: on a free-form table
 * PaintHeadings whitens the figure cells, so PaintRanges has to follow it, and ResetFills removes
 * the range colours from those cells again.
 */
#include "RpEntryPaint.h"

#include "RpColorCfgUnt.h"
#include "TF1Book.h"
#include "TF1Sheet.h"
#include "veTempletInfo.h"

#include <QPoint>
#include <optional>

namespace {

const quint32 kWhite = F1Rgb(255, 255, 255);
const quint32 kBorderGrey = F1Rgb(128, 128, 128);
const quint32 kTitleGrey = F1Rgb(230, 230, 230);
constexpr int kSolid = 1; // the solid fill pattern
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
    for (int side :
         {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal}) {
        format.SetBorderStyle(side, F1LineThin);
        format.SetBorderColor(side, kBorderGrey);
    }
}

bool InGrid(const TF1Book &grid, int row, int col)
{
    return row > 0 && col > 0 && row <= grid.MaxRow() && col <= grid.MaxCol();
}

TF1Range DataArea(const TveTempletInfo &info)
{
    // Grid rows and columns count from 1, so with 2 fixed rows and 1 fixed column the area starts
    // at row 3, column 2. HasDataArea is asked first, as there may be no data rows or columns to
    // cover.
    return {info.FixedRows + 1, info.FixedCols + 1, info.GetRowCount(), info.GetColCount()};
}

bool HasDataArea(const TveTempletInfo &info)
{
    return info.DataRows > 0 && info.DataCols > 0;
}

void ApplyToFigureCells(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells,
                        const TF1CellFormat &format)
{
    // figureCells is not read for a standard table, where the whole data area takes the format.
    if (info.IsStandardTable) {
        if (HasDataArea(info))
            grid.SetCellFormat(DataArea(info), format);
        return;
    }
    // In these points x is the column and y the row, while the grid takes the row first.
    for (const QPoint &cell : figureCells)
        grid.SetCellFormat(TF1Range::Cell(cell.y(), cell.x()), format);
}

bool IsGeneralFormat(const QString &numberFormat)
{
    return numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// What a figure cell lacks: the text format, an alignment, both or nothing.
enum FigureMark { kMarkText = 1, kMarkRight = 2 };

int FigureMarks(const TF1Book &grid, int row, int col)
{
    // A merged cell shows its area's format; others are read from their own.
    const TF1Sheet &sheet = grid.ActiveSheet();
    bool general = false, unaligned = false;
    if (sheet.IsMergedCell(row, col)) {
        const TF1CellFormat area = grid.CellFormatAt(row, col);
        general = IsGeneralFormat(area.NumberFormat());
        unaligned = area.AlignHorizontal() <= F1HAlignGeneral;
    } else {
        const TF1Xf &xf = sheet.FormatAt(row, col);
        general = IsGeneralFormat(xf.NumberFormat);
        unaligned = xf.HAlign <= F1HAlignGeneral;
    }
    return (general ? kMarkText : 0) | (unaligned ? kMarkRight : 0);
}

} // namespace

void MarkFigureCells(TF1Book &grid, const QVector<QPoint> &figureCells)
{
    // Neighbours along a row lacking the same are marked as one range.
    std::optional<TF1Range> run;
    // The marks shared by the whole run; 0 means its cells lack nothing and flush skips it.
    int runMarks = 0;
    auto flush = [&] {
        if (!run || runMarks == 0)
            return;
        TF1CellFormat format;
        if (runMarks & kMarkText)
            format.SetNumberFormat(QStringLiteral("@"));
        if (runMarks & kMarkRight)
            format.SetAlignHorizontal(F1HAlignRight);
        grid.SetCellFormat(*run, format);
    };
    // Cells in row 5, columns 2, 3 and 4, with marks 3, 3 and 1 become two ranges: columns 2 to 3
    // with both settings, then column 4 with the text format alone. Cells in another order give
    // shorter ranges but the same marks.
    for (const QPoint &cell : figureCells) {
        const int row = cell.y(), col = cell.x(), marks = FigureMarks(grid, row, col);
        if (run && run->Row1 == row && run->Col2 + 1 == col && marks == runMarks) {
            run->Col2 = col;
            continue;
        }
        flush();
        run = TF1Range::Cell(row, col);
        runMarks = marks;
    }
    // The last run has no following cell to flush it.
    flush();
}

void FrameDataCells(TF1Book &grid, const TveTempletInfo &info, const QVector<QPoint> &figureCells)
{
    TF1CellFormat format;
    // Pattern 0 is no fill; a free-form table gets this alone, without borders.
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
    // Read-only cells go first: one that is also in the person range is painted again below, in a
    // colour that shows both facts, and that later fill has to win.
    for (int i = 0; i < info.ReadOnlyRange.Count(); ++i) {
        const TveGridCell *cell = info.ReadOnlyRange.GetItem(i);
        // A range may name cells beyond the grid; those are skipped.
        if (InGrid(grid, cell->Row, cell->Col))
            paint(cell->Row, cell->Col, colors.cReadOnlyRangeColor);
    }
    for (int i = 0; i < info.PersonRange.Count(); ++i) {
        const TveGridCell *cell = info.PersonRange.GetItem(i);
        if (!InGrid(grid, cell->Row, cell->Col))
            continue;
        const bool readOnly = info.ReadOnlyRange.Find(cell->Row, cell->Col);
        // The set has to be built with RpCellKey too: row 3, column 2 gives 3 in the upper 32 bits
        // and 2 in the lower.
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
    // With the option off the titles get pattern 0 in white, which also replaces a title pattern
    // set earlier.
    const TF1CellFormat title =
        RangeColors().gIsDrawFixedColor ? Fill(kTitlePattern, kTitleGrey, kWhite) : Fill(0, kWhite, kWhite);
    const int rows = info.GetRowCount(), cols = info.GetColCount();
    if (info.IsStandardTable) {
        // The title rows whole, then the title columns below them: each cell
        // is filled once, and each row grows once.
        if (info.FixedRows > 0 && cols > 0)
            grid.SetCellFormat(TF1Range{1, 1, info.FixedRows, cols}, title);
        if (rows > info.FixedRows && info.FixedCols > 0)
            grid.SetCellFormat(TF1Range{info.FixedRows + 1, 1, rows, info.FixedCols}, title);
    } else if (!figureCells.isEmpty() && rows > 0 && cols > 0) {
        // The whole sheet first, then the figure cells back to white; the other order would leave
        // them in the title pattern.
        grid.SetCellFormat(TF1Range{1, 1, rows, cols}, title);
        ResetFills(grid, info, figureCells);
    }
    // Puts the selection and the active cell at the top left, wherever they were before.
    grid.SetSelection(1, 1, 1, 1);
    grid.SetActiveCell(1, 1);
}
