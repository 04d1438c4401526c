/*
 * Keeps the grid's history as rectangles of texts and moves through it with one index. FPosition
 * marks the next entry to undo: undoing leaves that entry in FUndoList and steps the index down,
 * while the texts it replaces go to the end of FRedoList, from where redo takes the latest first.
 */
#include "RpEntryUndo.h"

#include "TF1Book.h"

const TMemLink &TveUndoRedo::AddEntry(TMemLink entry)
{
    FRedoList.clear();
    // Entries past the position have been undone and are cut off: with four entries and FPosition
    // 1, two stay and the new one gets index 2.
    FUndoList.resize(size_t(FPosition + 1));
    FUndoList.push_back(std::move(entry));
    FPosition = int(FUndoList.size()) - 1;
    return FUndoList.back();
}

std::vector<QStringList> TveUndoRedo::Texts(const TF1Range &range) const
{
    std::vector<QStringList> rows;
    for (int row = range.Row1; row <= range.Row2; ++row) {
        QStringList cells;
        for (int col = range.Col1; col <= range.Col2; ++col)
            cells << FGrid->Text(row, col);
        rows.push_back(cells);
    }
    return rows;
}

const TMemLink &TveUndoRedo::Snapshot(const TF1Range &range, const QString &name)
{
    return AddEntry({range.Col1, range.Row1, Texts(range), name});
}

void TveUndoRedo::Select(const TMemLink &entry) const
{
    if (entry.Rows() > 0 && entry.Cols() > 0)
        FGrid->SetSelection(entry.Range());
}

void TveUndoRedo::Undo(int count)
{
    for (; count > 0 && CanUndo(); --count) {
        const TMemLink &entry = FUndoList[size_t(FPosition)];
        // The current texts must be read before the loops below overwrite them, as redo has no
        // other source for them.
        FRedoList.push_back({entry.Col, entry.Row, Texts(entry.Range()), entry.Name});
        --FPosition;
        for (int i = 0; i < entry.Rows(); ++i)
            for (int j = 0; j < entry.Cols(); ++j)
                FGrid->SetText(entry.Row + i, entry.Col + j, entry.Cells[size_t(i)][j]);
        Select(entry);
    }
}

void TveUndoRedo::Redo(int count)
{
    for (; count > 0 && CanRedo(); --count) {
        ++FPosition;
        const TMemLink entry = std::move(FRedoList.back());
        FRedoList.pop_back();
        for (int i = 0; i < entry.Rows(); ++i)
            for (int j = 0; j < entry.Cols(); ++j)
                FGrid->SetEntry(entry.Row + i, entry.Col + j, entry.Cells[size_t(i)][j]);
        Select(entry);
    }
}

void TveUndoRedo::ClearUndo()
{
    FUndoList.clear();
    FPosition = -1;
}

void TveUndoRedo::Clear()
{
    ClearUndo();
    FRedoList.clear();
}
