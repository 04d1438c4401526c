/*
 * Copies a rectangle of a sheet into a free-standing block and writes it back elsewhere. Extract
 * rebases cells, edges and merged areas to (1, 1) and renumbers formats into the block's own list,
 * so the block no longer depends on the sheet it came from. PasteInto adds the new offset and
 * interns those formats in the receiving sheet's table. Move chains the two, with the source
 * cleared in between.
 */
#include "TF1SheetBlock.h"

#include <QHash>

namespace {

// Copies the records of from inside area into to, keyed relative to area's
// first cell (which becomes (1, 1)) or back by the offset given.
template <typename T>
void CopyShifted(const TF1KeyMap<T> &from, const TF1Range &area, int rowOffset, int colOffset, TF1KeyMap<T> &to)
{
    TF1Sheet::ForEachIn(from, area, [&](int row, int col, const T &value) {
        to[TF1Sheet::Key(row + rowOffset, col + colOffset)] = value;
    });
}

} // namespace

TF1SheetBlock TF1SheetBlock::Extract(const TF1Sheet &sheet, const TF1Range &given)
{
    const TF1Range range = given.Normalized();
    TF1Sheet::CheckRange(range);
    if (sheet.CutsMerge(range))
        RaiseMergeSplit();
    TF1SheetBlock block;
    block.FRows = range.Rows();
    block.FCols = range.Cols();
    const int rowOffset = 1 - range.Row1, colOffset = 1 - range.Col1;
    QHash<int, int> xfs; // sheet format -> block format
    // Rows past the used ones and the extent carry nothing but column formats.
    const int lastRow = std::min(range.Row2, std::max(sheet.LastUsedRow(), sheet.MaxRow()));
    for (int row = range.Row1; row <= lastRow; ++row)
        for (int col = range.Col1; col <= range.Col2; ++col) {
            const TF1Cell *cell = sheet.CellAt(row, col);
            const int xf = sheet.XfAt(row, col);
            // A cell without a record still gets one in the block when its row or column gives it
            // a format, since the block carries no row or column records.
            if (!cell && xf == 0)
                continue;
            TF1Cell copy = cell ? *cell : TF1Cell();
            auto found = xfs.constFind(xf);
            if (found == xfs.constEnd()) {
                // The index is the list's size before the push, so formats are numbered as first
                // met: sheet formats 7, 0, 7 become 0, 1, 0.
                found = xfs.insert(xf, int(block.FXfs.size()));
                block.FXfs.push_back(sheet.Xfs().At(xf));
            }
            copy.Xf = found.value();
            block.FCells[TF1Sheet::Key(row + rowOffset, col + colOffset)] = copy;
        }
    // One extra row takes in the bottom outline, which is stored as the top edge of the row below:
    // rows 2..4 read top edges 2..5, kept as 1..4.
    CopyShifted(sheet.TopEdges(), {range.Row1, range.Col1, range.Row2 + 1, range.Col2}, rowOffset, colOffset,
                block.FTopEdges);
    CopyShifted(sheet.LeftEdges(), {range.Row1, range.Col1, range.Row2, range.Col2 + 1}, rowOffset, colOffset,
                block.FLeftEdges);
    for (const TF1Range &m : sheet.Merges())
        if (range.Contains(m))
            block.FMerges.push_back({m.Row1 + rowOffset, m.Col1 + colOffset, m.Row2 + rowOffset, m.Col2 + colOffset});
    return block;
}

void TF1SheetBlock::PasteInto(TF1Sheet &sheet, int row, int col, TF1PasteKind kind) const
{
    // A default-made block has no rows and would give an inverted target.
    if (FRows == 0)
        return;
    const TF1Range target{row, col, row + FRows - 1, col + FCols - 1};
    TF1Sheet::CheckRange(target);
    const bool values = kind == F1ClearAll || kind == F1ClearValues;
    const bool formats = kind == F1ClearAll || kind == F1ClearFormats;
    if (formats && sheet.CutsMerge(target))
        RaiseMergeSplit();
    // Comes after the checks, so a refused paste leaves the target as it was.
    sheet.ClearRange(target, kind);
    const int rowOffset = row - 1, colOffset = col - 1;
    std::vector<int> xfs;
    if (formats)
        for (const TF1Xf &xf : FXfs)
            xfs.push_back(sheet.Xfs().Intern(xf));
    for (const auto &[key, cell] : FCells) {
        const int r = TF1Sheet::KeyRow(key) + rowOffset, c = TF1Sheet::KeyCol(key) + colOffset;
        TF1Cell &to = sheet.CellRef(r, c);
        if (values) {
            // The copied record's Xf counts in the block's list and means nothing in the sheet, so
            // the sheet's own index is put back.
            const int xf = to.Xf;
            to = cell;
            to.Xf = xf;
        }
        if (formats)
            to.Xf = xfs[size_t(cell.Xf)];
        // CellRef may have made a record that gained nothing, as when only values are pasted from
        // a cell that has just a format.
        sheet.Tidy(r, c);
    }
    if (!formats)
        return;
    // One past the limits, because a block reaching the sheet's end holds its closing edges there.
    const TF1Range all{1, 1, F1MaxRows + 1, F1MaxCols + 1};
    CopyShifted(FTopEdges, all, rowOffset, colOffset, sheet.TopEdges());
    CopyShifted(FLeftEdges, all, rowOffset, colOffset, sheet.LeftEdges());
    for (const TF1Range &m : FMerges)
        sheet.Merge({m.Row1 + rowOffset, m.Col1 + colOffset, m.Row2 + rowOffset, m.Col2 + colOffset});
}

void TF1SheetBlock::Move(TF1Sheet &sheet, const TF1Range &given, int rowOffset, int colOffset)
{
    const TF1Range range = given.Normalized();
    const TF1Range target{range.Row1 + rowOffset, range.Col1 + colOffset, range.Row2 + rowOffset,
                          range.Col2 + colOffset};
    TF1Sheet::CheckRange(range);
    TF1Sheet::CheckRange(target);
    const TF1SheetBlock block = Extract(sheet, range);
    // Merged areas that stay behind must not be cut by the target.
    for (const TF1Range &m : sheet.Merges())
        if (!range.Contains(m) && m.Intersects(target) && !target.Contains(m))
            RaiseMergeSplit();
    if (rowOffset == 0 && colOffset == 0)
        return;
    // Must come after Extract and before the paste: when rows 1..3 move down by one, clearing
    // later would wipe the pasted rows 2 and 3.
    sheet.ClearRange(range, F1ClearAll);
    block.PasteInto(sheet, target.Row1, target.Col1, F1ClearAll);
}
