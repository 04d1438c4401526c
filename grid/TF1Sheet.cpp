/*
 * Keeps a sheet sparsely: cell records, row and column infos, and edge lines sit in keyed maps,
 * and a cell without a record takes its format from its row, else its column, else format 0. Edits
 * normalize and check a range, then change line infos, records, edges and merged areas separately,
 * while reads put these layers back together. An edge belongs to the cell below it or to its
 * right, so neighbours share one entry. Merged areas stay sorted by first row beside FMergeReach,
 * a bound on their height that makes row lookups short. Steps that change row or column formats
 * must first give records to cells whose look would otherwise be lost.
 */
#include "TF1Sheet.h"

#include <QHash>
#include <algorithm>

void TF1Sheet::CheckCell(int row, int col)
{
    if (row < 1 || row > F1MaxRows || col < 1 || col > F1MaxCols)
        throw EF1Error(QStringLiteral("单元格位置超出范围：%1行，%2列").arg(row).arg(col));
}

// Checking two corners covers the whole rectangle only when the range is normalized, so callers
// normalize first.
void TF1Sheet::CheckRange(const TF1Range &range)
{
    CheckCell(range.Row1, range.Col1);
    CheckCell(range.Row2, range.Col2);
}

void TF1Sheet::SetMaxRow(int value)
{
    if (value < 1 || value > F1MaxRows)
        throw EF1Error(QStringLiteral("最大行数超出范围：%1").arg(value));
    FMaxRow = value;
}

void TF1Sheet::SetMaxCol(int value)
{
    if (value < 1 || value > F1MaxCols)
        throw EF1Error(QStringLiteral("最大列数超出范围：%1").arg(value));
    FMaxCol = value;
}

// Returns null for a cell without a record, which may still show a row's or column's format; XfAt
// answers that case.
const TF1Cell *TF1Sheet::CellAt(int row, int col) const
{
    const auto it = FCells.find(Key(row, col));
    return it == FCells.end() ? nullptr : &it->second;
}

// Creates the record on demand, so a caller that ends up storing nothing should call Tidy
// afterwards.
TF1Cell &TF1Sheet::CellRef(int row, int col)
{
    CheckCell(row, col);
    const auto [it, inserted] = FCells.try_emplace(Key(row, col));
    // A new record starts with the format the cell already showed, so creating it changes nothing
    // visible. Left at 0 it would hide a row or column format.
    if (inserted)
        it->second.Xf = InheritedXf(row, col);
    return it->second;
}

// Drops a record that says no more than its absence would: no value, and the same format as
// inherited. The record may be gone afterwards, so a reference from CellRef must not be used past
// this call.
void TF1Sheet::Tidy(int row, int col)
{
    const auto it = FCells.find(Key(row, col));
    if (it != FCells.end() && !it->second.HasValue() && it->second.Xf == InheritedXf(row, col))
        FCells.erase(it);
}

// A negative Xf means the line has no format of its own and the search goes on. With row 5 at -1
// and column 2 at 7, cell (5, 2) inherits 7; were row 5 at 3, it would inherit 3.
int TF1Sheet::InheritedXf(int row, int col) const
{
    const auto r = FRows.find(row);
    if (r != FRows.end() && r->second.Xf >= 0)
        return r->second.Xf;
    const auto c = FCols.find(col);
    if (c != FCols.end() && c->second.Xf >= 0)
        return c->second.Xf;
    return 0;
}

// Answers like InheritedXf but remembers its place, for walks that go left to right along each
// row. It holds references and an iterator into the sheet's maps, so row and column infos must not
// change while it is in use.
TF1Sheet::TInheritedXfs::TInheritedXfs(const TF1Sheet &sheet)
    : FRows(sheet.FRows), FCols(sheet.FCols), FCol(FCols.end())
{}

int TF1Sheet::TInheritedXfs::At(int row, int col)
{
    // A new row or a step back to the left restarts the column search; otherwise the iterator just
    // moves forward. Calls in any order are therefore correct, but only ordered ones are cheap.
    if (row != FRow || col < FLastCol) {
        FRow = row;
        const auto r = FRows.find(row);
        FRowXf = r != FRows.end() ? r->second.Xf : -1;
        FCol = FCols.lower_bound(col);
    }
    FLastCol = col;
    if (FRowXf >= 0)
        return FRowXf;
    // Stops at the first column info at or right of col; the test for equality below tells a real
    // hit from a later column.
    while (FCol != FCols.end() && FCol->first < col)
        ++FCol;
    return FCol != FCols.end() && FCol->first == col && FCol->second.Xf >= 0 ? FCol->second.Xf : 0;
}

int TF1Sheet::XfAt(int row, int col) const
{
    const TF1Cell *cell = CellAt(row, col);
    return cell ? cell->Xf : InheritedXf(row, col);
}

// Goes through a record even when the cell had none, then Tidy removes it if xf is what the cell
// inherits. In a row with format 3, setting 3 on an empty cell leaves no record behind.
void TF1Sheet::SetXf(int row, int col, int xf)
{
    CellRef(row, col).Xf = xf;
    Tidy(row, col);
}

void TF1Sheet::ApplyFormat(const TF1Range &given, const TF1CellFormat &format)
{
    const TF1Range range = given.Normalized();
    CheckRange(range);
    // Attributes need the unclipped range, since clipping would hide that whole rows or columns
    // were given and their line infos would not be set. Borders get the clipped one.
    ApplyAttributes(range, format);
    ApplyBorders(ClipBand(range), format);
    if (format.Defined(TF1CellFormat::AttrMergeCells)) {
        // A defined but false MergeCells stops here, having split each area that meets the range.
        Unmerge(range);
        if (format.MergeCells())
            Merge(range);
    }
}

// Changes the inherited or own format of each cell in the range, keeping attributes that the given
// format leaves undefined. Whole columns or rows go into line infos plus existing records; any
// other range gets a record per cell.
void TF1Sheet::ApplyAttributes(const TF1Range &range, const TF1CellFormat &format)
{
    TF1CellFormat attributes = format;
    // Merging and borders live in the sheet's own lists and edge maps, so they are taken out
    // before formats are interned. If nothing else is defined, no record is made at all.
    attributes.Undefine(TF1CellFormat::AttrMergeCells);
    for (int side = F1BorderInsideHorizontal; side <= F1BorderRight; ++side)
        attributes.UndefineBorder(side);
    if (attributes.IsEmpty())
        return;
    // Old format -> new format; neighbouring cells mostly share one, so the
    // last answer is asked first.
    QHash<int, int> applied;
    int lastFrom = -1, lastTo = 0;
    auto apply = [&](int xf) {
        // A line without its own format is changed starting from format 0. This also keeps -1 free
        // as the initial lastFrom, which no lookup can match.
        if (xf < 0)
            xf = 0;
        if (xf == lastFrom)
            return lastTo;
        auto found = applied.constFind(xf);
        if (found == applied.constEnd())
            found = applied.insert(xf, FXfs.Intern(attributes.ApplyTo(FXfs.At(xf))));
        lastFrom = xf;
        lastTo = found.value();
        return lastTo;
    };
    if (range.IsWholeCols()) {
        // A row's format wins over a column's: cells where a formatted row
        // crosses get a record first (and the same for columns below).
        for (const auto &[row, info] : FRows)
            if (info.Xf >= 0)
                for (int col = range.Col1; col <= range.Col2; ++col)
                    CellRef(row, col);
        for (int col = range.Col1; col <= range.Col2; ++col)
            EditCol(col, [&](TF1LineInfo &info) { info.Xf = apply(info.Xf); });
    } else if (range.IsWholeRows()) {
        // These records must be made before the rows get their new format. Afterwards InheritedXf
        // would return the row's format, and what the cell had from its column would be lost.
        for (const auto &[col, info] : FCols)
            if (info.Xf >= 0)
                for (int row = range.Row1; row <= range.Row2; ++row)
                    CellRef(row, col);
        for (int row = range.Row1; row <= range.Row2; ++row)
            EditRow(row, [&](TF1LineInfo &info) { info.Xf = apply(info.Xf); });
    } else {
        ForEachMadeCell(range, [&](TF1Cell &cell) { cell.Xf = apply(cell.Xf); });
        // The cells have been changed already; going on to the walk below would apply the format
        // to them a second time.
        return;
    }
    // Records override their line, so changing the line infos alone would leave these cells with
    // the old look.
    ForEachCell(range, [&](int, int, TF1Cell &cell) { cell.Xf = apply(cell.Xf); });
}

// Calls fn on each cell of the range, first creating missing ones with their inherited format.
// Column formats are read once up front and row infos are followed in step, so no cell needs its
// own InheritedXf lookup.
template <typename Fn>
void TF1Sheet::ForEachMadeCell(const TF1Range &range, Fn fn)
{
    // What a missing cell inherits: its row's format, else its column's.
    std::vector<int> colXf(size_t(range.Col2 - range.Col1 + 1));
    for (int col = range.Col1; col <= range.Col2; ++col) {
        const auto line = FCols.find(col);
        colXf[size_t(col - range.Col1)] = line != FCols.end() && line->second.Xf >= 0 ? line->second.Xf : 0;
    }
    // A row's cells have consecutive keys, which lets one run of this length starting at Row1's
    // first column cover them.
    const auto count = quint32(range.Col2 - range.Col1 + 1);
    auto line = FRows.lower_bound(range.Row1); // in step with the rows
    for (int row = range.Row1; row <= range.Row2; ++row) {
        while (line != FRows.end() && line->first < row)
            ++line;
        const int rowXf = line != FRows.end() && line->first == row ? line->second.Xf : -1;
        FCells.EnsureRun(
            Key(row, range.Col1), count,
            [&](quint32 key) {
                TF1Cell cell;
                cell.Xf = rowXf >= 0 ? rowXf : colXf[size_t(KeyCol(key) - range.Col1)];
                return cell;
            },
            fn);
    }
}

// Cuts whole rows or columns at the sheet's current FMaxCol or FMaxRow, so borders do not store an
// edge for each possible cell. With FMaxCol 10, whole rows 3 to 4 become columns 1 to 10; the
// first column is kept even if it lies past the maximum.
TF1Range TF1Sheet::ClipBand(const TF1Range &range) const
{
    TF1Range clipped = range;
    if (range.IsWholeRows())
        clipped.Col2 = std::max(range.Col1, FMaxCol);
    if (range.IsWholeCols())
        clipped.Row2 = std::max(range.Row1, FMaxRow);
    return clipped;
}

namespace {

// The edges one side of a format stands for, as (top-edge?, row, col).
struct EdgeRef
{
    bool Top;
    int Row;
    int Col;
};

// The same as runs along a row: fn(top-edge?, row, first col, last col), a
// run never empty.
template <typename Fn>
void ForEachSideRun(const TF1Range &r, int side, Fn fn)
{
    const auto run = [&](bool top, int row, int col1, int col2) {
        // A range one column wide has no inside verticals: its run would start at Col1 + 1, past
        // Col2. The length passed on as quint32 would then be wrong.
        if (col1 <= col2)
            fn(top, row, col1, col2);
    };
    switch (side) {
    case F1BorderTop: run(true, r.Row1, r.Col1, r.Col2); break;
    case F1BorderBottom: run(true, r.Row2 + 1, r.Col1, r.Col2); break;
    case F1BorderLeft:
        for (int row = r.Row1; row <= r.Row2; ++row)
            run(false, row, r.Col1, r.Col1);
        break;
    case F1BorderRight:
        for (int row = r.Row1; row <= r.Row2; ++row)
            run(false, row, r.Col2 + 1, r.Col2 + 1);
        break;
    case F1BorderInsideHorizontal:
        for (int row = r.Row1 + 1; row <= r.Row2; ++row)
            run(true, row, r.Col1, r.Col2);
        break;
    case F1BorderInsideVertical:
        for (int row = r.Row1; row <= r.Row2; ++row)
            run(false, row, r.Col1 + 1, r.Col2);
        break;
    }
}

template <typename Fn>
void ForEachSideEdge(const TF1Range &r, int side, Fn fn)
{
    ForEachSideRun(r, side, [&](bool top, int row, int col1, int col2) {
        for (int c = col1; c <= col2; ++c)
            fn(EdgeRef{top, row, c});
    });
}

} // namespace

// Three cases per side: a line style writes edges, the none style erases them, and a colour alone
// recolours lines already there. The maps thus never keep an edge without a line, which the
// readers take as the meaning of a missing entry.
void TF1Sheet::ApplyBorders(const TF1Range &range, const TF1CellFormat &format)
{
    for (int side = F1BorderInsideHorizontal; side <= F1BorderRight; ++side) {
        const bool style = format.BorderStyleDefined(side);
        const bool color = format.BorderColorDefined(side);
        if (!style && !color)
            continue;
        if (style && format.BorderStyle(side) != F1LineNone) {
            // Every edge shows a line: each run along a row is made whole at once.
            ForEachSideRun(range, side, [&](bool top, int row, int col1, int col2) {
                (top ? FTopEdges : FLeftEdges)
                    .EnsureRun(
                        Key(row, col1), quint32(col2 - col1 + 1), [](quint32) { return TF1Edge(); },
                        [&](TF1Edge &edge) {
                            edge.Style = format.BorderStyle(side);
                            // Without a given colour an existing line keeps its own, and a new one
                            // has the default of TF1Edge.
                            if (color)
                                edge.Color = format.BorderColor(side);
                        });
            });
            continue;
        }
        if (style) {
            // No line on any edge: each run along a row goes at once.
            ForEachSideRun(range, side, [&](bool top, int row, int col1, int col2) {
                (top ? FTopEdges : FLeftEdges).EraseRun(Key(row, col1), quint32(col2 - col1 + 1));
            });
            continue;
        }
        // Each edge looked up once: its colour changed in place.
        ForEachSideEdge(range, side, [&](const EdgeRef &ref) {
            TF1EdgeMap &edges = ref.Top ? FTopEdges : FLeftEdges;
            const quint32 key = Key(ref.Row, ref.Col);
            // An edge not yet stored is inserted with default values, and the style check below
            // takes it out again, so a colour alone never creates a line.
            const auto it = edges.try_emplace(key).first;
            it->second.Color = format.BorderColor(side);
            if (it->second.Style == F1LineNone)
                edges.erase(it);
        });
    }
}

// Keys sort by row first, so the last cell record holds the highest row. Rows with only an info
// count too; edges and merged areas do not. An empty sheet gives 0.
int TF1Sheet::LastUsedRow() const
{
    int last = FCells.empty() ? 0 : KeyRow(FCells.rbegin()->first);
    if (!FRows.empty())
        last = std::max(last, FRows.rbegin()->first);
    return last;
}

// Collects what the whole range has in common: an attribute or border that differs between its
// cells stays undefined in the result. Applying that result again would therefore leave the
// differing ones alone.
TF1CellFormat TF1Sheet::ReadFormat(const TF1Range &given) const
{
    const TF1Range range = given.Normalized();
    // With row 40 the last used and whole columns given, rows 1 to 41 are read, row 41 standing
    // for the rest. The inner max keeps at least Row1 when the range starts below all used rows.
    CheckRange(range);
    // Rows past the last used one all look alike: one of them stands for all.
    const int lastRow = std::min(range.Row2, std::max(range.Row1, LastUsedRow() + 1));
    std::optional<TF1CellFormat> format;
    int lastXf = -1;
    for (int row = range.Row1; row <= lastRow; ++row)
        for (int col = range.Col1; col <= range.Col2; ++col) {
            if (IsMergedCell(row, col)) {
                const TF1Range area = MergedAreaAt(row, col);
                // Cells covered by a merged area are skipped; its top left cell alone speaks for
                // it.
                if (area.Row1 != row || area.Col1 != col)
                    continue;
            }
            const int xf = XfAt(row, col);
            // Intersecting with the same format twice changes nothing, so a stretch of equal cells
            // costs one comparison each.
            if (xf == lastXf)
                continue;
            lastXf = xf;
            if (format)
                format->IntersectWith(FXfs.At(xf));
            else
                format = TF1CellFormat::FromXf(FXfs.At(xf));
        }
    // Stays empty when no cell was read, as for a range inside a merged area that misses its top
    // left cell.
    TF1CellFormat result = format.value_or(TF1CellFormat());

    const TF1Range edges = ClipBand(range);
    for (int side = F1BorderInsideHorizontal; side <= F1BorderRight; ++side) {
        std::optional<TF1Edge> common;
        bool sameStyle = true, sameColor = true;
        ForEachSideEdge(edges, side, [&](const EdgeRef &ref) {
            // Lines inside a merged area are not shown, so they do not count.
            if (side < 0) {
                const TF1Range area = MergedAreaAt(ref.Row, ref.Col);
                // The edge lies between the cell at ref and the one above or left of it. If both
                // are in one area, the line is inside it.
                if (area.Contains(ref.Top ? ref.Row - 1 : ref.Row, ref.Top ? ref.Col : ref.Col - 1))
                    return;
            }
            const TF1Edge edge = ref.Top ? TopEdge(ref.Row, ref.Col) : LeftEdge(ref.Row, ref.Col);
            if (!common)
                common = edge;
            sameStyle = sameStyle && edge.Style == common->Style;
            sameColor = sameColor && edge.Color == common->Color;
        });
        // A range of one row has no inside horizontals, for example, so that side is left
        // undefined rather than reported as having no line.
        if (!common)
            continue;
        // Missing edges compare as TF1Edge defaults, so a side that is only partly lined gets no
        // common style.
        if (sameStyle)
            result.SetBorderStyle(side, common->Style);
        if (sameColor)
            result.SetBorderColor(side, common->Color);
    }
    const auto [near, nearEnd] = MergesNear(range.Row1, range.Row2);
    result.SetMergeCells(std::any_of(near, nearEnd, [&](const TF1Range &m) { return range.Contains(m); }));
    return result;
}

TF1Edge TF1Sheet::TopEdge(int row, int col) const
{
    const auto it = FTopEdges.find(Key(row, col));
    return it == FTopEdges.end() ? TF1Edge() : it->second;
}

TF1Edge TF1Sheet::LeftEdge(int row, int col) const
{
    const auto it = FLeftEdges.find(Key(row, col));
    return it == FLeftEdges.end() ? TF1Edge() : it->second;
}

namespace {

// Setting an edge to no line removes its entry, keeping the rule that stored edges have a line.
void StoreEdge(TF1EdgeMap &edges, quint32 key, const TF1Edge &edge)
{
    if (edge.Style == F1LineNone)
        edges.erase(key);
    else
        edges[key] = edge;
}

} // namespace

void TF1Sheet::SetTopEdge(int row, int col, const TF1Edge &edge)
{
    // One row past the last is allowed because it holds the bottom edge of the last row;
    // SetLeftEdge allows one extra column for the same reason.
    if (row < 1 || row > F1MaxRows + 1 || col < 1 || col > F1MaxCols)
        throw EF1Error(QStringLiteral("边线位置超出范围"));
    StoreEdge(FTopEdges, Key(row, col), edge);
}

void TF1Sheet::SetLeftEdge(int row, int col, const TF1Edge &edge)
{
    if (row < 1 || row > F1MaxRows || col < 1 || col > F1MaxCols + 1)
        throw EF1Error(QStringLiteral("边线位置超出范围"));
    StoreEdge(FLeftEdges, Key(row, col), edge);
}

// Returns a superset: areas that may touch the rows, which callers must still test. With a reach
// of 2 and rows 10 to 12, it takes areas starting in rows 8 to 12, since one starting in row 7
// ends by row 9. The iterators hold until FMerges changes.
std::pair<TF1Sheet::TMergeIt, TF1Sheet::TMergeIt> TF1Sheet::MergesNear(int row1, int row2) const
{
    // Kept sorted by first row: a sheet with a merged title per line looks
    // at a few areas, not all of them.
    const auto first = std::partition_point(FMerges.begin(), FMerges.end(),
                                            [&](const TF1Range &m) { return m.Row1 < row1 - FMergeReach; });
    const auto last = std::partition_point(first, FMerges.cend(), [&](const TF1Range &m) { return m.Row1 <= row2; });
    return {first, last};
}

TF1Range TF1Sheet::MergedAreaAt(int row, int col) const
{
    const auto [near, nearEnd] = MergesNear(row, row);
    const auto found = std::find_if(near, nearEnd, [&](const TF1Range &m) { return m.Contains(row, col); });
    return found == nearEnd ? TF1Range::Cell(row, col) : *found;
}

bool TF1Sheet::IsMergedCell(int row, int col) const
{
    const auto [near, nearEnd] = MergesNear(row, row);
    return std::any_of(near, nearEnd, [&](const TF1Range &m) { return m.Contains(row, col); });
}

namespace {

bool MergeOrder(const TF1Range &a, const TF1Range &b)
{
    return std::tie(a.Row1, a.Col1, a.Row2, a.Col2) < std::tie(b.Row1, b.Col1, b.Row2, b.Col2);
}

} // namespace

void TF1Sheet::Merge(const TF1Range &given)
{
    const TF1Range range = given.Normalized();
    CheckRange(range);
    // Removing each area that meets the new one keeps the list free of overlaps, so MergedAreaAt
    // has at most one match. A single cell therefore just ends up unmerged.
    Unmerge(range);
    if (range.IsSingleCell())
        return;
    // Inserting at the sorted place, and raising the reach with it, keeps both searches in
    // MergesNear valid.
    FMerges.insert(std::upper_bound(FMerges.begin(), FMerges.end(), range, MergeOrder), range);
    FMergeReach = std::max(FMergeReach, range.Row2 - range.Row1);
}

// Replaces the list without normalizing or testing for overlaps, so the areas must come in
// normalized and apart; AnyOverlap can tell the latter. Sorting and recomputing the reach are what
// MergesNear depends on.
void TF1Sheet::SetMerges(std::vector<TF1Range> merges)
{
    std::sort(merges.begin(), merges.end(), MergeOrder);
    FMerges = std::move(merges);
    FMergeReach = 0;
    for (const TF1Range &m : FMerges)
        FMergeReach = std::max(FMergeReach, m.Row2 - m.Row1);
}

bool TF1Sheet::AnyOverlap(const std::vector<TF1Range> &areas)
{
    // A sweep down the rows: areas enter at their first row and leave after
    // their last. The areas present at once must lie apart in columns, so they
    // are kept by first column, and a newcomer can only meet the nearest one
    // that starts at or left of its last column.
    struct Event
    {
        int Row;
        bool Enters; // leaving sorts first: an area ending above a row frees it
        size_t Area;
        bool operator<(const Event &other) const
        {
            return std::tie(Row, Enters, Area) < std::tie(other.Row, other.Enters, other.Area);
        }
    };
    std::vector<Event> events;
    events.reserve(areas.size() * 2);
    for (size_t i = 0; i < areas.size(); ++i) {
        events.push_back({areas[i].Row1, true, i});
        // Leaving is dated one row after the last. An area over rows 1 to 2 leaves at row 3,
        // before another starting in row 3 enters, so areas that merely touch do not count as
        // overlapping.
        events.push_back({areas[i].Row2 + 1, false, i});
    }
    std::sort(events.begin(), events.end());
    std::map<int, int> present; // first column -> last column
    for (const Event &e : events) {
        const TF1Range &area = areas[e.Area];
        if (!e.Enters) {
            present.erase(area.Col1);
            continue;
        }
        auto next = present.upper_bound(area.Col2);
        // Areas present are disjoint, so any further left end sooner still. With columns 1 to 2
        // and 5 to 6 present, a newcomer over 3 to 5 meets the one starting at 5, whose end 6 is
        // not below 3.
        if (next != present.begin() && std::prev(next)->second >= area.Col1)
            return true;
        present.emplace(area.Col1, area.Col2);
    }
    return false;
}

void TF1Sheet::Unmerge(const TF1Range &given)
{
    const TF1Range range = given.Normalized();
    const auto [near, nearEnd] = MergesNear(range.Row1, range.Row2);
    const auto first = FMerges.begin() + (near - FMerges.cbegin()),
               last = FMerges.begin() + (nearEnd - FMerges.cbegin());
    // Removal works within the nearby stretch and keeps the order of the rest. The reach is not
    // lowered here: too large a value only widens searches, too small a one would miss areas.
    FMerges.erase(std::remove_if(first, last, [&](const TF1Range &m) { return m.Intersects(range); }), last);
    if (FMerges.empty())
        FMergeReach = 0;
}

// Repeats until nothing changes, since growing over one area may bring the range into another.
// Rows 1 to 2 may grow to 4 through one area and then to 5 through one starting in row 4, which
// the first lookup did not cover.
TF1Range TF1Sheet::GrowToMerges(const TF1Range &given) const
{
    TF1Range range = given.Normalized();
    bool grown = true;
    while (grown) {
        grown = false;
        const auto [near, nearEnd] = MergesNear(range.Row1, range.Row2);
        for (auto m = near; m != nearEnd; ++m)
            if (m->Intersects(range) && !range.Contains(*m)) {
                range = {std::min(range.Row1, m->Row1), std::min(range.Col1, m->Col1), std::max(range.Row2, m->Row2),
                         std::max(range.Col2, m->Col2)};
                grown = true;
            }
    }
    return range;
}

// True when an area lies partly inside and partly outside the range. The range is used as given,
// so it must be normalized.
bool TF1Sheet::CutsMerge(const TF1Range &range) const
{
    const auto [near, nearEnd] = MergesNear(range.Row1, range.Row2);
    return std::any_of(near, nearEnd, [&](const TF1Range &m) { return m.Intersects(range) && !range.Contains(m); });
}

void TF1Sheet::SetDefaultRowHeight(int twips)
{
    if (twips < 0 || twips > F1MaxRowHeight)
        throw EF1Error(QStringLiteral("行高超出范围：%1").arg(twips));
    FDefaultRowHeight = twips;
}

void TF1Sheet::SetDefaultColWidth(int units)
{
    if (units < 0 || units > F1MaxColWidth)
        throw EF1Error(QStringLiteral("列宽超出范围：%1").arg(units));
    FDefaultColWidth = units;
}

// Lines without an entry share one static default, so the returned reference is valid either way.
// Reading never adds an entry.
const TF1LineInfo &TF1Sheet::RowInfo(int row) const
{
    static const TF1LineInfo plain;
    const auto it = FRows.find(row);
    return it == FRows.end() ? plain : it->second;
}

const TF1LineInfo &TF1Sheet::ColInfo(int col) const
{
    static const TF1LineInfo plain;
    const auto it = FCols.find(col);
    return it == FCols.end() ? plain : it->second;
}

int TF1Sheet::RowHeight(int row) const
{
    const int size = RowInfo(row).Size;
    // A negative size means none was set and the default applies; 0 is a real height and is kept.
    return size >= 0 ? size : FDefaultRowHeight;
}

int TF1Sheet::ColWidth(int col) const
{
    const int size = ColInfo(col).Size;
    return size >= 0 ? size : FDefaultColWidth;
}

void TF1Sheet::ClearRange(const TF1Range &given, TF1ClearKind kind)
{
    const TF1Range range = given.Normalized();
    CheckRange(range);
    const bool values = kind == F1ClearAll || kind == F1ClearValues;
    const bool formats = kind == F1ClearAll || kind == F1ClearFormats;
    // Line formats go before the cell walk, because the test for needless records compares with
    // what cells inherit afterwards.
    if (formats) {
        if (range.IsWholeRows())
            for (int row = range.Row1; row <= range.Row2; ++row)
                EditRow(row, [](TF1LineInfo &info) { info.Xf = -1; });
        if (range.IsWholeCols())
            for (int col = range.Col1; col <= range.Col2; ++col)
                EditCol(col, [](TF1LineInfo &info) { info.Xf = -1; });
        const TF1Range edges = ClipBand(range);
        for (int side = F1BorderInsideHorizontal; side <= F1BorderRight; ++side)
            ForEachSideEdge(edges, side, [&](const EdgeRef &ref) {
                (ref.Top ? FTopEdges : FLeftEdges).erase(Key(ref.Row, ref.Col));
            });
        Unmerge(range);
    }
    // Records left holding nothing of their own go once the walk is over.
    std::vector<quint32> empty;
    // Made only now, after the edits to row and column infos, as it keeps an iterator into the
    // columns.
    TInheritedXfs inherited(*this);
    ForEachCell(range, [&](int row, int col, TF1Cell &cell) {
        if (values)
            cell.ClearValue();
        if (formats)
            cell.Xf = 0;
        // A cleared cell in a column with format 3 now has 0 and keeps its record; dropping it
        // would bring the column's format back.
        if (!cell.HasValue() && cell.Xf == inherited.At(row, col))
            empty.push_back(Key(row, col));
    });
    for (const quint32 key : empty)
        FCells.erase(key);
}
