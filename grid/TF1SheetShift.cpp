#include "TF1SheetShift.h"

namespace {

// One shift along rows or columns: lines first .. first + n - 1 are inserted
// (or deleted) within the band lo .. hi of the other direction.
struct Shift
{
    bool RowsAxis = true;
    bool Inserting = true;
    int First = 1;
    int N = 1;
    int Lo = 1;
    int Hi = F1MaxCols;
    bool Whole = true; // the band spans the whole sheet

    int Limit() const { return RowsAxis ? F1MaxRows : F1MaxCols; }
    int AcrossLimit() const { return RowsAxis ? F1MaxCols : F1MaxRows; }
    int Along(int row, int col) const { return RowsAxis ? row : col; }
    int Across(int row, int col) const { return RowsAxis ? col : row; }
    quint32 Key(int along, int across) const
    {
        return RowsAxis ? TF1Sheet::Key(along, across) : TF1Sheet::Key(across, along);
    }
    int Last() const { return First + N - 1; }
    bool InBand(int across) const { return across >= Lo && across <= Hi; }
    // Where a line goes; 0 when it is deleted or pushed off the sheet.
    int MapLine(int along) const
    {
        if (along < First)
            return along;
        if (Inserting)
            return along + N <= Limit() ? along + N : 0;
        return along <= Last() ? 0 : along - N;
    }
};

Shift Describe(const TF1Range &given, TF1ShiftKind kind, bool inserting)
{
    const TF1Range range = given.Normalized();
    TF1Sheet::CheckRange(range);
    if (kind < F1ShiftHorizontal || kind > F1ShiftCols)
        throw EF1Error(QStringLiteral("无效的移动方式：%1").arg(int(kind)));
    const bool wholeRows = kind == F1ShiftRows || (kind == F1ShiftVertical && range.IsWholeRows());
    const bool wholeCols = kind == F1ShiftCols || (kind == F1ShiftHorizontal && range.IsWholeCols());
    Shift s;
    s.Inserting = inserting;
    s.RowsAxis = wholeRows || kind == F1ShiftVertical;
    s.Whole = s.RowsAxis ? wholeRows : wholeCols;
    s.First = s.RowsAxis ? range.Row1 : range.Col1;
    s.N = s.RowsAxis ? range.Rows() : range.Cols();
    s.Lo = s.Whole ? 1 : (s.RowsAxis ? range.Col1 : range.Row1);
    s.Hi = s.Whole ? s.AcrossLimit() : (s.RowsAxis ? range.Col2 : range.Row2);
    return s;
}

// The merged areas after the shift; raises when one would be cut.
std::vector<TF1Range> ShiftMerges(const TF1Sheet &sheet, const Shift &s)
{
    std::vector<TF1Range> result;
    for (const TF1Range &m : sheet.Merges()) {
        const int x1 = s.Across(m.Row1, m.Col1), x2 = s.Across(m.Row2, m.Col2);
        int a1 = s.Along(m.Row1, m.Col1), a2 = s.Along(m.Row2, m.Col2);
        if (x2 < s.Lo || x1 > s.Hi || a2 < s.First) {
            result.push_back(m);
            continue;
        }
        if (x1 < s.Lo || x2 > s.Hi)
            RaiseMergeSplit();
        if (s.Inserting) {
            if (a1 >= s.First)
                a1 += s.N;
            a2 += s.N;
            if (a2 > s.Limit())
                throw EF1Error(QStringLiteral("插入后合并的单元格将超出工作表范围"));
        } else if (a1 > s.Last()) {
            a1 -= s.N;
            a2 -= s.N;
        } else if (a1 >= s.First && a2 <= s.Last()) {
            continue; // deleted with its cells
        } else {
            RaiseMergeSplit();
        }
        result.push_back(s.RowsAxis ? TF1Range{a1, x1, a2, x2} : TF1Range{x1, a1, x2, a2});
    }
    return result;
}

void CheckNothingPushedOff(const TF1Sheet &sheet, const Shift &s)
{
    if (!s.Inserting)
        return;
    for (const auto &[key, cell] : sheet.Cells()) {
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        if (cell.HasValue() && s.InBand(s.Across(row, col)) && s.Along(row, col) > s.Limit() - s.N)
            throw EF1Error(QStringLiteral("插入后有数据将超出工作表范围"));
    }
}

// Maps records keyed by cell: those in the band move with their line.
template <typename T>
TF1KeyMap<T> MoveWithLines(const TF1KeyMap<T> &from, const Shift &s, int acrossLo, int acrossHi)
{
    TF1KeyMap<T> to;
    for (const auto &[key, value] : from) {
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        const int across = s.Across(row, col);
        if (across < acrossLo || across > acrossHi) {
            to[key] = value;
            continue;
        }
        if (const int along = s.MapLine(s.Along(row, col)))
            to[s.Key(along, across)] = value;
    }
    return to;
}

// Maps the edges that run across the shift (between two lines). The line at
// the seam keeps its edge; an insertion repeats it on the far side, a
// deletion takes the far side's edge when the seam had none.
TF1EdgeMap MoveCrossEdges(const TF1EdgeMap &from, const Shift &s)
{
    TF1EdgeMap to;
    std::map<int, TF1Edge> seam, farSide;
    for (const auto &[key, edge] : from) {
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        const int across = s.Across(row, col), along = s.Along(row, col);
        if (!s.InBand(across) || along < s.First) {
            to[key] = edge;
            continue;
        }
        if (along == s.First)
            seam[across] = edge;
        if (s.Inserting) {
            if (along == s.First)
                to[key] = edge;
            if (along + s.N <= s.Limit() + 1)
                to[s.Key(along + s.N, across)] = edge;
        } else if (along == s.Last() + 1) {
            farSide[across] = edge;
        } else if (along > s.Last() + 1) {
            to[s.Key(along - s.N, across)] = edge;
        }
    }
    if (!s.Inserting) {
        for (const auto &[across, edge] : seam)
            to[s.Key(s.First, across)] = edge;
        for (const auto &[across, edge] : farSide)
            to.try_emplace(s.Key(s.First, across), edge);
    }
    return to;
}

void MoveLines(std::map<int, TF1LineInfo> &lines, std::set<int> &breaks, const Shift &s)
{
    std::map<int, TF1LineInfo> movedLines;
    for (const auto &[index, info] : lines)
        if (const int to = s.MapLine(index))
            movedLines[to] = info;
    lines = std::move(movedLines);
    std::set<int> movedBreaks;
    for (int index : breaks)
        if (const int to = s.MapLine(index))
            movedBreaks.insert(to);
    breaks = std::move(movedBreaks);
}

void Apply(TF1Sheet &sheet, const Shift &s)
{
    std::vector<TF1Range> merges = ShiftMerges(sheet, s);
    CheckNothingPushedOff(sheet, s);
    // Nothing raises from here on.
    sheet.Cells() = MoveWithLines(sheet.Cells(), s, s.Lo, s.Hi);
    auto &crossEdges = s.RowsAxis ? sheet.TopEdges() : sheet.LeftEdges();
    auto &alongEdges = s.RowsAxis ? sheet.LeftEdges() : sheet.TopEdges();
    crossEdges = MoveCrossEdges(crossEdges, s);
    // Edges along the shift move with their line; at a partial band's sides
    // they belong to the cells that stay.
    alongEdges =
        s.Whole ? MoveWithLines(alongEdges, s, 1, s.AcrossLimit() + 1) : MoveWithLines(alongEdges, s, s.Lo + 1, s.Hi);
    sheet.SetMerges(std::move(merges));
    if (s.Whole) {
        if (s.RowsAxis)
            MoveLines(sheet.Rows(), sheet.RowBreaks, s);
        else
            MoveLines(sheet.Cols(), sheet.ColBreaks, s);
    }
}

} // namespace

void TF1SheetShift::Insert(TF1Sheet &sheet, const TF1Range &range, TF1ShiftKind shift)
{
    Apply(sheet, Describe(range, shift, true));
}

void TF1SheetShift::Delete(TF1Sheet &sheet, const TF1Range &range, TF1ShiftKind shift)
{
    Apply(sheet, Describe(range, shift, false));
}
