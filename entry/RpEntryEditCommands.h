#pragma once

#include "F1Types.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TRpEntryMgrInfo;

// Clipboard text as rows of cells: TAB between cells, CR LF, LF or CR after
// a row; a cell in double quotes (as spreadsheets copy a text holding a TAB,
// a line break or a quote, quotes doubled) keeps them inside. A last empty
// line is no row.
std::vector<QStringList> RpClipboardCells(const QString &text);

// The editing actions of the editor's grid on the open report: the keys a
// cell takes, the clipboard, clearing, undo and redo. Each change is recorded
// for undo and marks the report modified. Only figure cells outside the
// read-only range change, as with typing.
class TRpEntryEditCommands
{
public:
    explicit TRpEntryEditCommands(TRpEntryMgrInfo &info) : FInfo(info) {}

    // Whether a typed character may go into the active cell: in a figure cell
    // outside the read-only range the figure characters (also full-width),
    // Enter, backspace and TAB; nothing else, and nothing in a title cell.
    bool AcceptsKey(QChar ch) const;

    // Keeps the selection inside the data area (a standard table's title rows
    // and columns, and anything beyond the grid's last row and column, left
    // out) and gives it; nothing when no cell of it is left.
    std::optional<TF1Range> ClampSelection();
    void Copy();
    // Copies the selection, then clears it.
    void Cut();
    void Clear();
    // Pastes the clipboard's text from the selection's top-left cell on,
    // cut off at the grid's last row and column.
    void Paste();
    // After Enter: the next cell along the row or down the column.
    void MoveAfterEnter();
    // One step; false when there was none.
    bool Undo();
    bool Redo();

    bool IsWritable(int row, int col) const;

private:
    void ClearWritable(const TF1Range &range);
    bool Step(bool redo);

    TRpEntryMgrInfo &FInfo;
};
