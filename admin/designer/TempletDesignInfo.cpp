/*
 * Keeps the positions of a template's cells and rules in step with its layout. Each layout edit
 * runs one change over all six position lists through EditLists, then adjusts the sizes and marks
 * the model dirty. The lists do the arithmetic with the small helpers below, which leave the -1 of
 * a whole row or column alone. Cell lists also convert to and from their stored text. Which cells
 * count as data or total cells comes from the sizes in a standard template and from the lists in
 * an advanced one.
 */
#include "TempletDesignInfo.h"

#include "PublicVar_Lib.h"

#include <QStringList>
#include <algorithm>

namespace {

// One coordinate after a whole line was inserted at `at`: -1 stays.
int32_t Inserted(int32_t value, int32_t at)
{
    // The line at the insert position moves too: inserting at 5 turns 5 into 6 and leaves 4.
    return value >= at ? value + 1 : value;
}

// One coordinate after the whole line `at` was deleted (entries on it are
// removed beforehand).
int32_t Deleted(int32_t value, int32_t at)
{
    return value > at ? value - 1 : value;
}

// The data lines left after deleting lines `first`..`last`: a template keeps
// at least one.
int32_t LinesLeft(int32_t lines, int32_t first, int32_t last)
{
    const int32_t count = last - first + 1;
    // Deleting 3..5 out of 10 lines leaves 7; deleting 10 out of 10 gives 1 instead of 0.
    return count < lines ? lines - count : 1;
}

int32_t Shifted(int32_t value, int32_t by)
{
    return value > 0 ? value + by : value;
}

template <typename List, typename Pred>
void RemoveWhere(List &items, Pred pred)
{
    items.erase(std::remove_if(items.begin(), items.end(), pred), items.end());
}

} // namespace

// TRpDesignList

template <typename Entry>
void TRpDesignList<Entry>::Shift(int32_t dr, int32_t dc)
{
    for (Entry &entry : FItems) {
        entry.Row = Shifted(entry.Row, dr);
        entry.Col = Shifted(entry.Col, dc);
    }
}

template <typename Entry>
void TRpDesignList<Entry>::InsertRow(int32_t row)
{
    for (Entry &entry : FItems)
        entry.Row = Inserted(entry.Row, row);
}

template <typename Entry>
void TRpDesignList<Entry>::InsertCol(int32_t col)
{
    for (Entry &entry : FItems)
        entry.Col = Inserted(entry.Col, col);
}

template <typename Entry>
void TRpDesignList<Entry>::DeleteRow(int32_t row)
{
    // Entries on the row must go first: Deleted leaves a value equal to `row` unchanged, so they
    // would mix with those moving up from row + 1.
    RemoveWhere(FItems, [row](const Entry &entry) { return entry.Row == row; });
    for (Entry &entry : FItems)
        entry.Row = Deleted(entry.Row, row);
}

template <typename Entry>
void TRpDesignList<Entry>::DeleteCol(int32_t col)
{
    RemoveWhere(FItems, [col](const Entry &entry) { return entry.Col == col; });
    for (Entry &entry : FItems)
        entry.Col = Deleted(entry.Col, col);
}

template <typename Entry>
void TRpDesignList<Entry>::RemoveBeyond(int32_t rowCount, int32_t colCount)
{
    // A -1 is never above a count, so a whole-column rule is dropped only for its column and a
    // whole-row rule only for its row.
    RemoveWhere(FItems, [=](const Entry &entry) { return entry.Row > rowCount || entry.Col > colCount; });
}

// The member bodies are in this file, so other files link against these two instantiations; a list
// of another entry type needs its own line here.
template class TRpDesignList<TRpDesignCell>;
template class TRpDesignList<TRpDesignRule>;

// TRpDesignCells

bool TRpDesignCells::Contains(int32_t row, int32_t col) const
{
    return FItems.contains(TRpDesignCell{row, col});
}

void TRpDesignCells::Add(int32_t row, int32_t col)
{
    if (!Contains(row, col))
        FItems.append({row, col});
}

void TRpDesignCells::Delete(int32_t row, int32_t col)
{
    // Takes out every copy, as SetText may have stored a cell twice; Toggle therefore switches
    // such a cell off in one step.
    FItems.removeAll(TRpDesignCell{row, col});
}

void TRpDesignCells::Toggle(int32_t row, int32_t col)
{
    if (Contains(row, col))
        Delete(row, col);
    else
        FItems.append({row, col});
}

QString TRpDesignCells::GetText() const
{
    // Written in list order without sorting: cells (3, 4) and (1, 2), added in that order, give
    // "3:4,1:2".
    QStringList entries;
    entries.reserve(FItems.size());
    for (const TRpDesignCell &cell : FItems)
        entries << QString::number(cell.Row) + u':' + QString::number(cell.Col);
    return entries.join(u',');
}

bool TRpDesignCells::SetText(const QString &text)
{
    // The old cells go before parsing, so a text that fails does not bring them back.
    FItems.clear();
    if (text.isEmpty())
        return true;
    for (const QString &entry : text.split(u',')) {
        const QString trimmed = entry.trimmed();
        // A trailing comma is accepted this way: "3:4," yields the one cell (3, 4).
        if (trimmed.isEmpty())
            break;
        const qsizetype colon = trimmed.indexOf(u':');
        bool rowOk = false, colOk = false;
        // Without a colon neither toInt runs, both flags stay false and the entry is refused
        // below.
        const int32_t row = colon < 0 ? 0 : trimmed.left(colon).trimmed().toInt(&rowOk);
        const int32_t col = colon < 0 ? 0 : trimmed.mid(colon + 1).trimmed().toInt(&colOk);
        if (!rowOk || !colOk)
            return false;
        FItems.append({row, col});
    }
    return true;
}

// TRpDesignRules

const TRpDesignRule *TRpDesignRules::Find(int32_t row, int32_t col) const
{
    // The result points into the list, so it must not be kept across a change to the list.
    for (const TRpDesignRule &rule : FItems)
        if (rule.Row == row && rule.Col == col)
            return &rule;
    return nullptr;
}

void TRpDesignRules::Set(int32_t row, int32_t col, const QString &text)
{
    for (TRpDesignRule &rule : FItems)
        if (rule.Row == row && rule.Col == col) {
            rule.Text = text;
            return;
        }
    FItems.append({row, col, text});
}

void TRpDesignRules::Delete(int32_t row, int32_t col)
{
    RemoveWhere(FItems, [=](const TRpDesignRule &rule) { return rule.Row == row && rule.Col == col; });
}

// TempletDesignInfo

TempletDesignInfo::TempletDesignInfo(bool isStandard)
    : ClassID(LoginGlobals().CurClassID), TBID(LoginGlobals().CurTBID), IsStandard(isStandard)
{
    // IsStandard is already set by the initializer list, and Reset needs it to choose the sizes.
    Reset();
}

void TempletDesignInfo::Reset()
{
    // Both kinds start with the same extent of 12 rows by 10 columns: 2 + 10 by 2 + 8 for
    // standard, all of it data for advanced.
    FixedRows = IsStandard ? 2 : 0;
    FixedCols = IsStandard ? 2 : 0;
    DataRows = IsStandard ? 10 : 12;
    DataCols = IsStandard ? 8 : 10;
    const int32_t numberingStart = IsStandard ? 2 : -1;
    RowIDStartRow = RowIDStartCol = ColIDStartRow = ColIDStartCol = numberingStart;
    EditLists([](auto &list) { list.Clear(); });
    GeneralCondition.clear();
    NoteText.clear();
    PersonItems.clear();
    Dirty = false;
    ZBID = -1;
    RowCheck.clear();
    ColCheck.clear();
    CellCheck.clear();
    CellCalc.clear();
    GroupExpr.clear();
    Name = QStringLiteral("未命名表");
}

int32_t TempletDesignInfo::RowCount() const
{
    return std::min(FixedRows + DataRows, kDesignMaxRows);
}

int32_t TempletDesignInfo::ColCount() const
{
    return std::min(FixedCols + DataCols, kDesignMaxCols);
}

bool TempletDesignInfo::InDataRect(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
{
    // The start is checked only against the titles and the end only against the far edge, so the
    // corners must come in order, row1 <= row2 and col1 <= col2.
    return FixedRows < row1 && row2 <= FixedRows + DataRows && FixedCols < col1 && col2 <= FixedCols + DataCols;
}

bool TempletDesignInfo::IsDataCell(int32_t row, int32_t col) const
{
    // With 2 title rows and 10 data rows, rows 3 to 12 qualify.
    if (IsStandard)
        return FixedRows < row && row <= RowCount() && FixedCols < col && col <= ColCount();
    return DataCells.Contains(row, col);
}

bool TempletDesignInfo::IsTotalCell(int32_t row, int32_t col) const
{
    // In a standard template every data cell is a total cell, and the TotalCells list is not
    // consulted.
    if (IsStandard)
        return IsDataCell(row, col);
    return TotalCells.Contains(row, col);
}

bool TempletDesignInfo::InSheet(int32_t row, int32_t col) const
{
    return 1 <= row && row <= RowCount() && 1 <= col && col <= ColCount();
}

// The one place that names the six lists. A new list with positions has to be added here, or
// inserts, deletes, resizing and Reset will pass it by. `edit` must be generic, since cell lists
// and rule lists are different types.
template <typename Edit>
void TempletDesignInfo::EditLists(Edit edit)
{
    edit(DataCells);
    edit(TotalCells);
    edit(ReadOnlyCells);
    edit(PersonCells);
    edit(Conditions);
    edit(FetchWays);
}

void TempletDesignInfo::InsertRow(int32_t row)
{
    EditLists([row](auto &list) { list.InsertRow(row); });
    ++DataRows;
    Dirty = true;
}

void TempletDesignInfo::InsertCol(int32_t col)
{
    EditLists([col](auto &list) { list.InsertCol(col); });
    ++DataCols;
    Dirty = true;
}

void TempletDesignInfo::DeleteRows(int32_t first, int32_t last)
{
    // Runs from the last row up so the remaining numbers stay valid: deleting row 4 first would
    // move row 5 to 4, and the next step would hit the old row 6.
    for (int32_t row = last; row >= first; --row)
        EditLists([row](auto &list) { list.DeleteRow(row); });
    DataRows = LinesLeft(DataRows, first, last);
    Dirty = true;
}

void TempletDesignInfo::DeleteCols(int32_t first, int32_t last)
{
    for (int32_t col = last; col >= first; --col)
        EditLists([col](auto &list) { list.DeleteCol(col); });
    DataCols = LinesLeft(DataCols, first, last);
    Dirty = true;
}

void TempletDesignInfo::SetSizes(int32_t fixedRows, int32_t fixedCols, int32_t dataRows, int32_t dataCols)
{
    // The differences need the old title sizes, so they are taken before the fields change.
    // Shifting comes before trimming because the limits are in new coordinates: going from 2 + 10
    // to 3 + 8 rows, row 10 becomes 11 and stays, while row 12 becomes 13 and is dropped.
    const int32_t dr = fixedRows - FixedRows;
    const int32_t dc = fixedCols - FixedCols;
    EditLists([=](auto &list) {
        list.Shift(dr, dc);
        list.RemoveBeyond(fixedRows + dataRows, fixedCols + dataCols);
    });
    FixedRows = fixedRows;
    FixedCols = fixedCols;
    DataRows = dataRows;
    DataCols = dataCols;
    Dirty = true;
}
