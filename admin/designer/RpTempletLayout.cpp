/*
 * Paints the designer's grid from the model and carries out the range, mark and size commands. A
 * repaint works in layers: extent, removal of old fills, data and total areas, numbering, marks,
 * headings, where later layers write over or add to earlier ones. The range and mark commands
 * change the model alone and show up at the next repaint, while a size change also moves titles in
 * the grid. A standard template has one data rectangle behind its fixed rows and columns; any
 * other keeps lists of single cells. Rows and columns count from 1.
 */
#include "RpTempletLayout.h"

#include "TF1Book.h"
#include "TempletDesignInfo.h"

#include <functional>

namespace {

const QString kPersonMark = QStringLiteral("备注");
const QString kReadOnlyMark = QStringLiteral("只读");
const QString kRowIDLabel = QStringLiteral("甲");
// The line breaks set the two characters one below the other, to suit a narrow numbering column.
const QString kColIDLabel = QStringLiteral("编\r\n\r\n号");
const QString kConditionMark = QStringLiteral("√");

// Both pattern colours are the same, so the cell shows one even colour.
TF1CellFormat SolidFill(quint32 color)
{
    TF1CellFormat format;
    format.SetPatternStyle(1);
    format.SetPatternFG(color);
    format.SetPatternBG(color);
    return format;
}

// The rectangle starts just behind the titles. With 2 fixed rows, 1 fixed column and a sheet of 5
// rows and 4 columns it covers rows 3 to 5 and columns 2 to 4.
TF1Range DataRect(const TempletDesignInfo &info)
{
    return {info.FixedRows + 1, info.FixedCols + 1, info.RowCount(), info.ColCount()};
}

// Without data rows or columns the start lies behind the end, such as rows 3 to 2 for 2 fixed rows
// in a sheet of 2, and nothing may be painted.
bool HasDataRect(const TempletDesignInfo &info)
{
    const TF1Range rect = DataRect(info);
    return rect.Row1 <= rect.Row2 && rect.Col1 <= rect.Col2;
}

// Values are cleared but formats are not. Alignment enters the format only for a new layout, so an
// ordinary repaint does not ask for it again over what the user has set.
void PaintDataArea(TF1Book &book, const TempletDesignInfo &info, bool newLayout)
{
    if (!HasDataRect(info))
        return;
    const TF1Range rect = DataRect(info);
    book.ClearRange(rect.Row1, rect.Col1, rect.Row2, rect.Col2, F1ClearValues);
    TF1CellFormat format = SolidFill(kDataAreaColor);
    if (newLayout) {
        format.SetAlignHorizontal(F1HAlignRight);
        format.SetAlignVertical(F1VAlignCenter);
    }
    for (int side :
         {F1BorderLeft, F1BorderRight, F1BorderTop, F1BorderBottom, F1BorderInsideHorizontal, F1BorderInsideVertical}) {
        format.SetBorderStyle(side, F1LineThin);
        format.SetBorderColor(side, kDataBorderColor);
    }
    book.SetCellFormat(rect, format);
}

// Fills each listed cell that lies in the sheet, clearing its entry when asked;
// an entry outside the sheet leaves the list.
void PaintCells(TF1Book &book, const TempletDesignInfo &info, TRpDesignCells &cells, quint32 color, bool clearEntry)
{
    const TF1CellFormat fill = SolidFill(color);
    // The loop runs over its own copy of the list, since entries outside the sheet are deleted
    // from cells on the way.
    const QVector<TRpDesignCell> items = cells.Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!info.InSheet(it->Row, it->Col)) {
            cells.Delete(it->Row, it->Col);
            continue;
        }
        book.SetCellFormat(TF1Range::Cell(it->Row, it->Col), fill);
        if (clearEntry)
            book.SetEntry(it->Row, it->Col, QString());
    }
}

// The start cell itself is not written; counting begins next to it. With a start at row 3, column
// 2 in a sheet of 5 columns, columns 3 to 5 get 1 to 3 and the label goes to column 1, but only if
// that cell is empty, so a title typed there stays.
void PaintNumbering(TF1Book &book, const TempletDesignInfo &info)
{
    const int row = info.RowIDStartRow, col = info.RowIDStartCol;
    if (row > 0 && col > 0 && info.InSheet(row, col)) {
        if (col > 1 && book.Text(row, col - 1).isEmpty())
            book.SetText(row, col - 1, kRowIDLabel);
        for (int c = col + 1; c <= info.ColCount(); ++c)
            book.SetText(row, c, QString::number(c - col));
    }
    // The same downwards: a start at row 2 in a sheet of 5 rows gives rows 3 to 5 the numbers 1 to
    // 3, with the label in row 1 if it is empty.
    const int row2 = info.ColIDStartRow, col2 = info.ColIDStartCol;
    if (row2 > 0 && col2 > 0 && info.InSheet(row2, col2)) {
        if (row2 > 1 && book.Text(row2 - 1, col2).isEmpty())
            book.SetText(row2 - 1, col2, kColIDLabel);
        for (int r = row2 + 1; r <= info.RowCount(); ++r)
            book.SetText(r, col2, QString::number(r - row2));
    }
}

// Used both when marks are toggled and when they are painted, so a mark accepted by a command is
// not dropped by the repaint that follows unless the areas have changed.
bool CanCarryMark(const TempletDesignInfo &info, int row, int col)
{
    return info.IsStandard ? info.InDataRect(row, col, row, col)
                           : info.IsDataCell(row, col) || info.IsTotalCell(row, col);
}

// Keeps the marks of cells that can carry one, writing the mark's text; drops the others.
void PaintMarks(TF1Book &book, TempletDesignInfo &info, TRpDesignCells &cells,
                const std::function<QString(const QString &)> &text)
{
    // A copy again, because marks that have lost their cell are deleted from cells during the
    // loop.
    const QVector<TRpDesignCell> items = cells.Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (CanCarryMark(info, it->Row, it->Col))
            book.SetText(it->Row, it->Col, text(book.Text(it->Row, it->Col)));
        else
            cells.Delete(it->Row, it->Col);
    }
}

// A standard template leaves the headings of its titles blank and counts from the data area: with
// 2 fixed rows, row 3 is headed "1". Other templates count from the sheet's first row and column.
void PaintHeadings(TF1Book &book, const TempletDesignInfo &info)
{
    const int rows = info.RowCount(), cols = info.ColCount();
    const int fixedRows = info.IsStandard ? info.FixedRows : 0;
    const int fixedCols = info.IsStandard ? info.FixedCols : 0;
    for (int r = 1; r <= rows; ++r)
        book.SetRowHeadingText(r, r > fixedRows ? QString::number(r - fixedRows) : QString());
    for (int c = 1; c <= cols; ++c)
        book.SetColHeadingText(c, c > fixedCols ? QString::number(c - fixedCols) : QString());
    if (!info.IsStandard)
        return;
    // The mark is appended to the heading, which works only because the loops above have just
    // rewritten it; otherwise each repaint would add one more. A condition with a row marks that
    // row, whatever its column; the column counts only when the row is 0 or less. Row 3 with 2
    // fixed rows becomes "1√".
    for (const TRpDesignRule &condition : info.Conditions.Items()) {
        if (condition.Row > 0 && condition.Row <= rows)
            book.SetRowHeadingText(condition.Row, book.RowHeadingText(condition.Row) + kConditionMark);
        else if (condition.Row <= 0 && condition.Col > 0 && condition.Col <= cols)
            book.SetColHeadingText(condition.Col, book.ColHeadingText(condition.Col) + kConditionMark);
    }
}

template <typename Visit>
void ForEachCell(const TF1Range &rect, Visit visit)
{
    for (int r = rect.Row1; r <= rect.Row2; ++r)
        for (int c = rect.Col1; c <= rect.Col2; ++c)
            visit(r, c);
}

// A standard template's range commands work inside the data area only.
bool RaiseToDataArea(const TempletDesignInfo &info, TF1Range &rect)
{
    if (!info.IsStandard)
        return true;
    // Only the start is moved; the end is left for InDataRect to judge. With 2 fixed rows, a
    // selection of rows 1 to 4 becomes 3 to 4, while rows 1 to 2 become 3 to 2 and are refused.
    // The callers pass their own copy, so the selection they were given stays as it was.
    rect.Row1 = std::max(rect.Row1, info.FixedRows + 1);
    rect.Col1 = std::max(rect.Col1, info.FixedCols + 1);
    return rect.Row1 <= rect.Row2 && rect.Col1 <= rect.Col2
        && info.InDataRect(rect.Row1, rect.Col1, rect.Row2, rect.Col2);
}

void ToggleMarks(TempletDesignInfo &info, TRpDesignCells &cells, const TF1Range &rect)
{
    ForEachCell(rect, [&](int r, int c) {
        if (CanCarryMark(info, r, c))
            cells.Toggle(r, c);
    });
}

} // namespace

void RefreshTempletLayout(TF1Book &book, TempletDesignInfo &info, bool newLayout)
{
    if (info.IsStandard) {
        info.DataCells.Clear();
        info.TotalCells.Clear();
    }
    const int rows = info.RowCount(), cols = info.ColCount();
    // The grid keeps at least one row and one column even when the model has none.
    book.SetMaxRow(std::max(1, rows));
    book.SetMaxCol(std::max(1, cols));
    // Old fills go first, so that cells which have left an area since the last repaint lose their
    // colour.
    if (rows > 0 && cols > 0) {
        TF1CellFormat noFill;
        noFill.SetPatternStyle(0);
        book.SetCellFormat({1, 1, rows, cols}, noFill);
    }
    // Besides colouring, this empties the cells, which the read-only mark relies on: it is
    // appended to the cell's text and would otherwise grow with each repaint.
    if (info.IsStandard)
        PaintDataArea(book, info, newLayout);
    else
        PaintCells(book, info, info.DataCells, kDataAreaColor, true);
    // Painted after the data cells, so a cell in both lists ends up in the total colour.
    PaintCells(book, info, info.TotalCells, kTotalAreaColor, true);
    PaintNumbering(book, info);
    PaintMarks(book, info, info.PersonCells, [](const QString &) { return kPersonMark; });
    // Runs after the person marks, so a cell with both shows "备注+只读" and one that is only
    // read-only shows "只读".
    PaintMarks(book, info, info.ReadOnlyCells, [](const QString &text) {
        return text.isEmpty() ? kReadOnlyMark : text + QLatin1Char('+') + kReadOnlyMark;
    });
    PaintHeadings(book, info);
}

// A selection wholly beyond the model comes back with its start behind its end, for example rows 8
// to 5 in a sheet of 5 rows. The cell loops then visit nothing.
TF1Range DesignSelRect(const TF1Book &book, const TempletDesignInfo &info)
{
    TF1Range rect = book.GetSelection(0);
    rect.Row2 = std::min(rect.Row2, info.RowCount());
    rect.Col2 = std::min(rect.Col2, info.ColCount());
    rect.Row1 = std::max(rect.Row1, 1);
    rect.Col1 = std::max(rect.Col1, 1);
    return rect;
}

// A cell is either data or total, so marking it as one takes it out of the other list. In a
// standard template the whole rectangle is data already, and leaving the total cells is all that
// is needed.
bool MarkDataRange(TempletDesignInfo &info, TF1Range rect)
{
    if (!RaiseToDataArea(info, rect))
        return false;
    ForEachCell(rect, [&](int r, int c) {
        if (!info.IsStandard)
            info.DataCells.Add(r, c);
        info.TotalCells.Delete(r, c);
    });
    return true;
}

bool MarkTotalRange(TempletDesignInfo &info, TF1Range rect)
{
    if (!RaiseToDataArea(info, rect))
        return false;
    ForEachCell(rect, [&](int r, int c) {
        info.TotalCells.Add(r, c);
        if (!info.IsStandard)
            info.DataCells.Delete(r, c);
    });
    return true;
}

// In an advanced template, cells in neither list are passed over and keep any condition they hold.
// The membership test must come before the deletions, which would change its answer.
bool DeleteRanges(TempletDesignInfo &info, TF1Range rect)
{
    if (!RaiseToDataArea(info, rect))
        return false;
    ForEachCell(rect, [&](int r, int c) {
        if (info.IsStandard) {
            info.TotalCells.Delete(r, c);
            return;
        }
        if (!info.IsDataCell(r, c) && !info.IsTotalCell(r, c))
            return;
        info.TotalCells.Delete(r, c);
        info.Conditions.Delete(r, c);
        info.FetchWays.Delete(r, c);
        for (TRpDesignCells *cells : {&info.DataCells, &info.PersonCells, &info.ReadOnlyCells})
            cells->Delete(r, c);
    });
    return true;
}

void ToggleReadOnlyCells(TempletDesignInfo &info, const TF1Range &rect)
{
    ToggleMarks(info, info.ReadOnlyCells, rect);
}

void TogglePersonCells(TempletDesignInfo &info, const TF1Range &rect)
{
    ToggleMarks(info, info.PersonCells, rect);
}

// The differences and the ranges to move use the old sizes, so the grid has to be moved before
// SetSizes. Going from 2 to 3 fixed rows gives dr = 1: the row titles from row 3 down move one row
// lower.
void ChangeTempletSizes(TF1Book &book, TempletDesignInfo &info, int fixedRows, int fixedCols, int dataRows,
                        int dataCols)
{
    const int dr = fixedRows - info.FixedRows, dc = fixedCols - info.FixedCols;
    // The row titles follow the data rows, the column titles the data columns. A
    // refused first move leaves the grid as it was; a refused second one leaves the columns.
    try {
        if (dr != 0)
            book.MoveRange(info.FixedRows + 1, 1, book.MaxRow(), info.FixedCols, dr, 0);
        try {
            if (dc != 0)
                book.MoveRange(1, info.FixedCols + 1, info.FixedRows, book.MaxCol(), 0, dc);
        } catch (const EF1Error &) {}
    } catch (const EF1Error &) {}
    // Reached even when the grid refused a move, so the model takes the new sizes in every such
    // case.
    info.SetSizes(fixedRows, fixedCols, dataRows, dataCols);
}
