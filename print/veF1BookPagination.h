#pragma once
// The pages of a grid report: each page's sheet rectangle, and the sheet's
// own page breaks collected for one pagination.

#include <cstddef>
#include <set>
#include <vector>

// 1-based, inclusive; EndRow < StartRow (EndCol < StartCol) is a page with
// no body rows (columns).
struct TveF1BookReportPage
{
    int StartRow = 0;
    int StartCol = 0;
    int EndRow = 0;
    int EndCol = 0;
    bool operator==(const TveF1BookReportPage &) const = default;
};

class TveF1BookReportPages
{
public:
    void Add(int startRow, int endRow, int endCol, int startCol)
    {
        FPages.push_back({startRow, startCol, endRow, endCol});
    }
    void Clear() { FPages.clear(); }
    int Count() const { return int(FPages.size()); }
    // 0-based; nullptr outside the list.
    const TveF1BookReportPage *GetPage(int index) const
    {
        return index >= 0 && index < Count() ? &FPages[std::size_t(index)] : nullptr;
    }

private:
    std::vector<TveF1BookReportPage> FPages;
};

// Row and column numbers at which the sheet starts a new page.
struct TGridPageBreaks
{
    std::set<int> RowPageBreaks;
    std::set<int> ColPageBreaks;
    void Clear()
    {
        RowPageBreaks.clear();
        ColPageBreaks.clear();
    }
};

// Ends of bands cut by size: lines first .. last, each of size(i), must fit
// limit together with fixedSize; a break starts a new band.
template <typename SizeOf, typename IsBreak>
std::vector<int> SizeBandEnds(int first, int last, int fixedSize, int limit, SizeOf size, IsBreak isBreak)
{
    std::vector<int> ends;
    int acc = fixedSize;
    for (int i = first; i <= last; ++i) {
        if (isBreak(i)) {
            ends.push_back(i - 1);
            acc = fixedSize + size(i);
            continue;
        }
        acc += size(i);
        if (acc > limit) {
            ends.push_back(i - 1);
            acc = fixedSize + size(i);
        }
    }
    if (acc != fixedSize)
        ends.push_back(last);
    if (ends.empty())
        ends.push_back(first - 1);
    return ends;
}

// Ends of row bands cut by count: each page holds rowsPerPage rows, the
// fixedRows repeated ones included; a break starts a new band.
std::vector<int> CountBandEnds(int fixedRows, int maxRow, int rowsPerPage, const std::set<int> &breaks);
