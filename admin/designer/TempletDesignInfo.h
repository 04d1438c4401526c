#pragma once

#include <QString>
#include <QVector>
#include <cstdint>

// The designer's model of one sub-table's template: sizes, marked cells,
// numbering starts, note, person items, formula texts, and the conditions and
// fetch rules carried from the database and back. Coordinates are sheet rows
// and columns counted from 1, title rows and columns included; -1 in a rule's
// row (column) means the whole column (row).

// The sheet limits of the grid.
constexpr int32_t kDesignMaxRows = 65536;
constexpr int32_t kDesignMaxCols = 256;

struct TRpDesignCell
{
    int32_t Row = -1;
    int32_t Col = -1;
    bool operator==(const TRpDesignCell &) const = default;
};

// A condition or fetch rule in its stored text form, at its position.
struct TRpDesignRule
{
    int32_t Row = -1;
    int32_t Col = -1;
    QString Text;
};

// Entries at sheet positions (cells or rules), kept with their rows and
// columns through the layout edits. A coordinate of -1 (a rule of a whole
// row or column) never moves.
template <typename Entry>
class TRpDesignList
{
public:
    int Count() const { return FItems.size(); }
    const Entry &GetItem(int index) const { return FItems.at(index); }
    const QVector<Entry> &Items() const { return FItems; }
    void Clear() { FItems.clear(); }

    // Every row above 0 moves by dr, every column above 0 by dc.
    void Shift(int32_t dr, int32_t dc);
    // A whole row (column) inserted before `row` (`col`).
    void InsertRow(int32_t row);
    void InsertCol(int32_t col);
    // A whole row (column) deleted: its entries go, those after it move back.
    void DeleteRow(int32_t row);
    void DeleteCol(int32_t col);
    // Removes the entries below rowCount or right of colCount.
    void RemoveBeyond(int32_t rowCount, int32_t colCount);

protected:
    QVector<Entry> FItems;
};

// A list of cells with a role (data, total, read-only, person note); stored
// as "row:col" entries joined by ",".
class TRpDesignCells : public TRpDesignList<TRpDesignCell>
{
public:
    bool Contains(int32_t row, int32_t col) const;
    // Appends the cell unless it is listed already.
    void Add(int32_t row, int32_t col);
    void Delete(int32_t row, int32_t col);
    // Removes the cell when listed, else adds it.
    void Toggle(int32_t row, int32_t col);

    // Empty when the list is empty.
    QString GetText() const;
    // Reads the entries in order (duplicates kept, as stored) up to the first
    // empty one; false, with the entries read before it kept, when an entry is
    // not two integers around ":".
    bool SetText(const QString &text);
};

// The conditions (or the fetch rules) of a template, one per position.
class TRpDesignRules : public TRpDesignList<TRpDesignRule>
{
public:
    // The rule at exactly this position (-1 included), or null.
    const TRpDesignRule *Find(int32_t row, int32_t col) const;
    // Replaces the text of the rule at the position, or appends one.
    void Set(int32_t row, int32_t col, const QString &text);
    void Delete(int32_t row, int32_t col);
};

// One person item of the sub-table (Rp_BiuldItems).
struct TRpDesignPersonItem
{
    QString ItemID;
    QString ItemName;
    QString ItemType;
    int32_t ItemLen = 0;
    int32_t ItemDecimal = 0;
    QString Selected;
    bool operator==(const TRpDesignPersonItem &) const = default;
};

// The designer's own clipboard beside the grid's: the condition and the fetch
// rule copied last, in their text forms. Empty texts are a condition without
// lines and the no-rule value. It outlives loading another sub-table.
struct TRpDesignClipBoard
{
    QString Condition;
    QString FetchWay;
};

class TempletDesignInfo
{
public:
    // ClassID and TBID from the login globals' current system and table set.
    explicit TempletDesignInfo(bool isStandard = true);

    bool Dirty = false;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1; // -1: not stored yet
    QString ClassName;
    QString TBName;
    QString Name;
    bool IsPublic = false;
    int32_t FixedRows = 0;
    int32_t FixedCols = 0;
    int32_t DataRows = 0;
    int32_t DataCols = 0;
    QString GeneralCondition; // the whole-table condition's text form
    TRpDesignCells DataCells;
    TRpDesignCells TotalCells;
    TRpDesignCells ReadOnlyCells;
    TRpDesignCells PersonCells;
    TRpDesignRules Conditions;
    TRpDesignRules FetchWays;
    QString NoteText;
    QVector<TRpDesignPersonItem> PersonItems;
    int32_t RowIDStartRow = -1; // 甲栏
    int32_t RowIDStartCol = -1;
    int32_t ColIDStartRow = -1; // 编号栏
    int32_t ColIDStartCol = -1;
    bool IsStandard = true;
    TRpDesignClipBoard ClipBoard; // kept by Reset
    QString RowCheck;
    QString ColCheck;
    QString CellCheck;
    QString CellCalc;
    QString GroupExpr;
    QString Reserve2;
    QString ScriptVars; // the script variables' text form

    // The sizes and numbering starts of a fresh template of the current kind;
    // empties the lists, the note and the formulas (not Reserve2, nor the
    // script variables), ZBID -1, Name "未命名表", Dirty cleared.
    void Reset();

    // FixedRows + DataRows capped at 65536; FixedCols + DataCols capped at 256.
    int32_t RowCount() const;
    int32_t ColCount() const;
    // The block lies inside the data rectangle.
    bool InDataRect(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    bool IsDataCell(int32_t row, int32_t col) const;
    bool IsTotalCell(int32_t row, int32_t col) const;
    bool InSheet(int32_t row, int32_t col) const;

    // Model side of the layout edits, each marking the template changed:
    // every list moves (data, total, read-only and person cells, conditions,
    // fetch rules), so no rule ends up on another row or column than its
    // figures.
    // A whole row inserted at `row` (before the old row `row`); DataRows + 1.
    void InsertRow(int32_t row);
    void InsertCol(int32_t col);
    // Whole rows first..last deleted: their entries go, those below move up;
    // DataRows falls by their number, to 1 at least.
    void DeleteRows(int32_t first, int32_t last);
    void DeleteCols(int32_t first, int32_t last);
    // New title and data sizes: every coordinate moves by the change of the
    // title rows (columns), the grid's data follows; what lies beyond the new
    // size goes. (The grid blocks are the caller's.)
    void SetSizes(int32_t fixedRows, int32_t fixedCols, int32_t dataRows, int32_t dataCols);

private:
    template <typename Edit>
    void EditLists(Edit edit);
};
