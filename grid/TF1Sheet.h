#pragma once

#include "F1Types.h"
#include "TF1CellFormat.h"
#include "TF1KeyMap.h"
#include "TF1Xf.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The value of a cell. A formula (only ever read from a file) keeps its text
// and its last result; the type is then that of the result.
struct TF1Cell
{
    TF1CellType Type = F1TypeEmpty;
    int Xf = 0;        // index in the sheet's format table (beside Type: no padding)
    double Number = 0; // a number; 1 or 0 for a logical
    QString Text;      // a text; the error text of an error
    QString Formula;   // without the "="; empty when not a formula

    bool HasValue() const { return Type != F1TypeEmpty; }
    bool IsFormula() const { return !Formula.isEmpty(); }
    void ClearValue()
    {
        Type = F1TypeEmpty;
        Number = 0;
        Text.clear();
        Formula.clear();
    }
    bool SameValue(const TF1Cell &other) const
    {
        return Type == other.Type && (Type != F1TypeNumber && Type != F1TypeLogical ? true : Number == other.Number)
            && Text == other.Text && Formula == other.Formula;
    }
};

// One border line between two cells (or on the sheet's outer side).
struct TF1Edge
{
    int Style = F1LineNone;
    quint32 Color = 0;
    bool operator==(const TF1Edge &) const = default;
};

using TF1CellMap = TF1KeyMap<TF1Cell>;
using TF1EdgeMap = TF1KeyMap<TF1Edge>;

// What a row or column carries besides its cells. Size -1 is the sheet's
// default; Xf -1 means no format of its own for the row or column.
struct TF1LineInfo
{
    int Size = -1;
    bool Hidden = false;
    bool DefaultFlag = false;       // the "default height" flag of a row range; kept, no effect
    std::optional<QString> Heading; // unset: the usual number or letters
    int Xf = -1;

    bool IsPlain() const { return Size < 0 && !Hidden && !DefaultFlag && !Heading && Xf < 0; }
    bool operator==(const TF1LineInfo &) const = default;
};

// The printing set-up stored with a sheet. Margins are inches.
struct TF1PageSetup
{
    bool CenterHoriz = false;
    bool CenterVert = false;
    bool Landscape = false;
    int PaperSize = 9; // Excel paper codes: 9 A4, 8 A3, 11 A5, 12 B4, 13 B5, 39 US fanfold
    double LeftMargin = 0.75;
    double RightMargin = 0.75;
    double TopMargin = 1;
    double BottomMargin = 1;
    double HeaderMargin = 0.5;
    double FooterMargin = 0.5;
    bool PrintGridLines = false;
    bool PrintHeadings = false;
    bool PrintBlackWhite = false;
    bool PrintDraft = false;
    bool PrintLeftToRight = false; // page order: across, then down

    bool operator==(const TF1PageSetup &) const = default;
};

// The view of a sheet, stored with it: what the sheet shows, where it is
// scrolled to, and what is selected.
struct TF1SheetView
{
    bool ShowGridLines = true;
    bool ShowZeroValues = true;
    bool ShowRowHeading = true;
    bool ShowColHeading = true;
    int HdrWidth = 500;  // twips
    int HdrHeight = 255; // twips
    int FixedRow = 1;
    int FixedCol = 1;
    int FixedRows = 0;
    int FixedCols = 0;
    int TopRow = 1;
    int LeftCol = 1;
    int ViewScale = 100;
    int Row = 1; // active cell
    int Col = 1;
    std::vector<TF1Range> Selection{TF1Range()};

    bool operator==(const TF1SheetView &) const = default;
};

// One sheet of a workbook: cells, formats, shared border edges, merged areas,
// row and column properties, page breaks, view. Coordinates count from 1 and
// may reach beyond MaxRow/MaxCol (kept in memory, not shown or stored).
class TF1Sheet
{
public:
    static constexpr int DefaultRowHeightTwips = 270;
    static constexpr int DefaultColWidthUnits = 2340;

    // Cell and edge keys order row by row, then column by column.
    static quint32 Key(int row, int col) { return (quint32(row) << F1KeyColBits) | quint32(col); }
    static int KeyRow(quint32 key) { return int(key >> F1KeyColBits); }
    static int KeyCol(quint32 key) { return int(key & ((1u << F1KeyColBits) - 1)); }
    // Raises EF1Error for a cell outside the sheet limits.
    static void CheckCell(int row, int col);
    static void CheckRange(const TF1Range &range);

    QString Name;
    TF1SheetView View;
    TF1PageSetup PageSetup;

    int MaxRow() const { return FMaxRow; }
    int MaxCol() const { return FMaxCol; }
    void SetMaxRow(int value);
    void SetMaxCol(int value);

    // Cells
    const TF1Cell *CellAt(int row, int col) const;
    // The cell record, made when missing with the format its row or column gives.
    TF1Cell &CellRef(int row, int col);
    // Drops a record that holds nothing its row or column would not give.
    void Tidy(int row, int col);
    TF1CellMap &Cells() { return FCells; }
    const TF1CellMap &Cells() const { return FCells; }
    // Calls fn(row, col, cell) for each record in range, row by row.
    template <typename Fn>
    void ForEachCell(const TF1Range &range, Fn fn)
    {
        ForEachIn(FCells, range, fn);
    }
    template <typename Fn>
    void ForEachCell(const TF1Range &range, Fn fn) const
    {
        ForEachIn(FCells, range, fn);
    }
    // The same over any map keyed by Key(row, col).
    template <typename Map, typename Fn>
    static void ForEachIn(Map &map, const TF1Range &range, Fn fn);

    // Formats
    TF1XfTable &Xfs() { return FXfs; }
    const TF1XfTable &Xfs() const { return FXfs; }
    int XfAt(int row, int col) const;
    // The format a cell without a record has: its row's, else its column's.
    int InheritedXf(int row, int col) const;
    const TF1Xf &FormatAt(int row, int col) const { return FXfs.At(XfAt(row, col)); }
    // Applies the defined attributes; borders follow the range's outline and
    // inside lines, merging merges the whole range.
    void ApplyFormat(const TF1Range &range, const TF1CellFormat &format);
    // What all cells of the range share (a merged area counts by its first
    // cell); borders as the range's outline and inside lines.
    TF1CellFormat ReadFormat(const TF1Range &range) const;
    void SetXf(int row, int col, int xf);

    // Edges: Top(r, c) is the line above cell (r, c), Left(r, c) the line
    // left of it; the line below (r, c) is Top(r + 1, c).
    TF1Edge TopEdge(int row, int col) const;
    TF1Edge LeftEdge(int row, int col) const;
    void SetTopEdge(int row, int col, const TF1Edge &edge);
    void SetLeftEdge(int row, int col, const TF1Edge &edge);
    TF1EdgeMap &TopEdges() { return FTopEdges; }
    TF1EdgeMap &LeftEdges() { return FLeftEdges; }
    const TF1EdgeMap &TopEdges() const { return FTopEdges; }
    const TF1EdgeMap &LeftEdges() const { return FLeftEdges; }

    // Merged areas, kept sorted.
    const std::vector<TF1Range> &Merges() const { return FMerges; }
    // Replaces every merged area (they must not overlap).
    void SetMerges(std::vector<TF1Range> merges);
    // True when two of the areas share a cell; n log n, for areas read from files.
    static bool AnyOverlap(const std::vector<TF1Range> &areas);
    // The merged area holding the cell, or the cell itself.
    TF1Range MergedAreaAt(int row, int col) const;
    bool IsMergedCell(int row, int col) const;
    void Merge(const TF1Range &range);
    void Unmerge(const TF1Range &range); // every area the range touches
    // The range grown until it cuts no merged area.
    TF1Range GrowToMerges(const TF1Range &range) const;
    // True when a merged area lies partly inside and partly outside range.
    bool CutsMerge(const TF1Range &range) const;

    // Rows and columns. Sizes: row heights in twips, column widths in
    // 1/256 of a character.
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultRowHeight(int twips);
    void SetDefaultColWidth(int units);
    const TF1LineInfo &RowInfo(int row) const;
    const TF1LineInfo &ColInfo(int col) const;
    // Edits a row's or column's record; a record left plain is dropped.
    template <typename Fn>
    void EditRow(int row, Fn fn)
    {
        EditLine(FRows, row, fn);
    }
    template <typename Fn>
    void EditCol(int col, Fn fn)
    {
        EditLine(FCols, col, fn);
    }
    std::map<int, TF1LineInfo> &Rows() { return FRows; }
    std::map<int, TF1LineInfo> &Cols() { return FCols; }
    const std::map<int, TF1LineInfo> &Rows() const { return FRows; }
    const std::map<int, TF1LineInfo> &Cols() const { return FCols; }
    int RowHeight(int row) const;
    int ColWidth(int col) const;

    // Page breaks: a break at r means a page starts at row r.
    std::set<int> RowBreaks;
    std::set<int> ColBreaks;

    void ClearRange(const TF1Range &range, TF1ClearKind kind);
    // The last row that holds a cell record, a row format or a row property.
    int LastUsedRow() const;

private:
    template <typename Fn>
    static void EditLine(std::map<int, TF1LineInfo> &lines, int index, Fn fn)
    {
        TF1LineInfo &info = lines[index];
        fn(info);
        if (info.IsPlain())
            lines.erase(index);
    }
    void ApplyAttributes(const TF1Range &range, const TF1CellFormat &format);
    // Gives every cell of range a record, row by row, and runs fn on each.
    template <typename Fn>
    void ForEachMadeCell(const TF1Range &range, Fn fn);
    // InheritedXf for the cells of a walk along rows (columns ascending
    // within a row): a row's format is looked up once, its columns' formats
    // in step with the walk.
    class TInheritedXfs
    {
    public:
        explicit TInheritedXfs(const TF1Sheet &sheet);
        int At(int row, int col);

    private:
        const std::map<int, TF1LineInfo> &FRows, &FCols;
        int FRow = 0, FLastCol = 0, FRowXf = -1;
        std::map<int, TF1LineInfo>::const_iterator FCol;
    };
    void ApplyBorders(const TF1Range &range, const TF1CellFormat &format);
    // Whole-row and whole-column ranges reach only to the extent for borders.
    TF1Range ClipBand(const TF1Range &range) const;
    // The merged areas that can touch rows row1..row2: those starting there
    // or at most the tallest area's height above.
    using TMergeIt = std::vector<TF1Range>::const_iterator;
    std::pair<TMergeIt, TMergeIt> MergesNear(int row1, int row2) const;

    int FMaxRow = 100;
    int FMaxCol = 26;
    int FDefaultRowHeight = DefaultRowHeightTwips;
    int FDefaultColWidth = DefaultColWidthUnits;
    TF1XfTable FXfs;
    TF1CellMap FCells;
    TF1EdgeMap FTopEdges;
    TF1EdgeMap FLeftEdges;
    std::vector<TF1Range> FMerges;
    int FMergeReach = 0; // no merged area spans more rows below its first
    std::map<int, TF1LineInfo> FRows;
    std::map<int, TF1LineInfo> FCols;
};

// Records in range, row by row: the keys between the corners, filtered by column.
template <typename Map, typename Fn>
void TF1Sheet::ForEachIn(Map &map, const TF1Range &range, Fn fn)
{
    for (auto it = map.lower_bound(Key(range.Row1, range.Col1)), end = map.upper_bound(Key(range.Row2, range.Col2));
         it != end; ++it) {
        const int col = KeyCol(it->first);
        if (col >= range.Col1 && col <= range.Col2)
            fn(KeyRow(it->first), col, it->second);
    }
}
