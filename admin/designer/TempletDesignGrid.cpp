/*
 * Carries the template model over to the designer's grid. The model's counts give the extent and
 * the data rectangle, while the grid supplies the merged areas and takes the formatting and the
 * active cell. Laying out a fresh grid reads the counts first and resets the model last.
 */
#include "TempletDesignGrid.h"

#include "TF1Book.h"
#include "TempletDesignInfo.h"

#include <algorithm>
#include <optional>
#include <utility>

void SetupNewGrid(TF1Book &book, TempletDesignInfo &info)
{
    const int rows = info.RowCount();
    const int cols = info.ColCount();
    book.SetMaxRow(rows);
    book.SetMaxCol(cols);
    book.ClearRange(1, 1, rows, cols, F1ClearValues);
    // The general height and width come before those of row 1 and column 2, which would otherwise
    // be overwritten.
    book.SetRowHeight(-1, -1, 400, true);
    book.SetColWidth(-1, 3000);
    book.SetColWidth(2, 900);
    book.SetRowHeight(1, 900);
    book.SetSelection(1, 1, rows, cols);
    book.SetAlignment(F1HAlignCenter, true, F1VAlignCenter);
    // With fewer than three rows, the range from row 3 to the last row would run backwards.
    if (rows >= 3) {
        book.SetSelection(3, 1, rows, 1);
        book.SetAlignment(F1HAlignLeft, true, F1VAlignCenter);
    }
    book.SetActiveCell(1, 1);
    info.Reset();
}

void SetDesignerGridSwitches(TF1Book &book)
{
    book.SetAllowFormulas(false);
    book.SetAllowDelete(false);
    book.SetAllowEditHeaders(false);
    book.SetAllowDesigner(false);
    book.SetAllowCellTextDlg(false);
}

bool FindMergedDataCell(TF1Book &book, const TempletDesignInfo &info)
{
    if (!info.IsStandard)
        return false;
    const TF1Range data{info.FixedRows + 1, info.FixedCols + 1, info.RowCount(), info.ColCount()};
    // The first data cell a merged area covers, rows outer.
    std::optional<std::pair<int, int>> first;
    for (const TF1Range &merge : std::as_const(book).ActiveSheet().Merges()) {
        if (!merge.Intersects(data))
            continue;
        // The overlap starts at the larger of both starts: a merge from (2, 4) over data from (3,
        // 3) gives (3, 4).
        const std::pair<int, int> cell{std::max(merge.Row1, data.Row1), std::max(merge.Col1, data.Col1)};
        if (!first || cell < *first)
            first = cell;
    }
    if (!first)
        return false;
    book.SetActiveCell(first->first, first->second);
    return true;
}
