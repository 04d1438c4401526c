#include "veF1BookPagination.h"

#include "TF1Book.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <algorithm>

std::vector<int> CountBandEnds(int fixedRows, int maxRow, int rowsPerPage, const std::set<int> &breaks)
{
    // Before the first break the anchor is the last row of the previous band
    // and a band closes on its own last row; after a break the anchor is the
    // first row of the current band and a band closes on the row before.
    std::vector<int> ends;
    bool pending = false, afterBreak = false;
    int anchor = fixedRows;
    for (int row = fixedRows + 1; row <= maxRow; ++row) {
        if (breaks.count(row)) {
            ends.push_back(row - 1);
            anchor = row;
            afterBreak = true;
            pending = row == maxRow;
            continue;
        }
        pending = true;
        if (row - anchor + fixedRows == rowsPerPage) {
            ends.push_back(afterBreak ? row - 1 : row);
            anchor = row;
            pending = afterBreak;
        }
    }
    if (pending)
        ends.push_back(maxRow);
    else if (ends.empty())
        ends.push_back(0);
    return ends;
}

namespace {

// The sheet's breaks from a line on, as the grid answers them one by one.
std::set<int> CollectBreaks(int from, int (TF1Book::*next)(int) const, const TF1Book &book)
{
    std::set<int> breaks;
    for (int at = (book.*next)(from); at > 0; at = (book.*next)(at + 1))
        breaks.insert(at);
    return breaks;
}

// Bands as (start, end) pairs: the first starts after the fixed lines, each
// later one after the previous end.
std::vector<std::pair<int, int>> Bands(int fixed, const std::vector<int> &ends)
{
    std::vector<std::pair<int, int>> bands;
    int start = fixed + 1;
    for (int end : ends) {
        bands.emplace_back(start, end);
        start = end + 1;
    }
    return bands;
}

} // namespace

void TveF1BookReport::Paginate()
{
    if (!F1Book)
        return;
    const TF1Book &book = *F1Book;
    if (AutoPageBreak) {
        PageBreaks.ColPageBreaks = CollectBreaks(FFixedCol + 1, &TF1Book::NextColPageBreak, book);
        PageBreaks.RowPageBreaks = CollectBreaks(FFixedRow + 1, &TF1Book::NextRowPageBreak, book);
    }
    if (FFixedRow >= FMaxRow)
        FFixedRow = 0;
    if (FFixedCol > FMaxCol)
        FFixedCol = 0;

    const TReportInfo &info = GetReportInfo();
    const int printableWidth = info.PaperWidthTenths() - Margin.Left - Margin.Right;
    const int printableHeight = info.PaperHeightTenths() - Margin.EffectiveTop() - Margin.EffectiveBottom();
    const int fixedWidth = ColsSize(1, FFixedCol);
    const int fixedHeight = RowsSize(1, FFixedRow);

    const auto colEnds = SizeBandEnds(
        FFixedCol + 1, FMaxCol, fixedWidth, printableWidth, [this](int col) { return ColSize(col); },
        [this](int col) { return PageBreaks.ColPageBreaks.count(col) > 0; });
    const auto rowEnds = AutoCalcRowCount()
        ? SizeBandEnds(
            FFixedRow + 1, FMaxRow, fixedHeight, printableHeight, [this](int row) { return RowSize(row); },
            [this](int row) { return PageBreaks.RowPageBreaks.count(row) > 0; })
        : CountBandEnds(FFixedRow, FMaxRow, RowCountPerPage(), PageBreaks.RowPageBreaks);

    const auto colBands = Bands(FFixedCol, colEnds);
    const auto rowBands = Bands(FFixedRow, rowEnds);
    FPages.Clear();
    if (RowAfterCol()) {
        for (const auto &[rowStart, rowEnd] : rowBands)
            for (const auto &[colStart, colEnd] : colBands)
                FPages.Add(rowStart, rowEnd, colEnd, colStart);
    } else {
        for (const auto &[colStart, colEnd] : colBands)
            for (const auto &[rowStart, rowEnd] : rowBands)
                FPages.Add(rowStart, rowEnd, colEnd, colStart);
    }
    Macro.SetValue(QStringLiteral("[总页数]"), QString::number(FPages.Count()));
}
