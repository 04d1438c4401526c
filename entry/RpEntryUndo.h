#pragma once

#include "F1Types.h"

#include <QString>
#include <QStringList>
#include <vector>

class TF1Book;

// One recorded change of the grid: the texts a rectangle of cells had before
// it, the rectangle's top-left cell and the action's name ("录入", "剪切",
// "粘贴", "列复制", "行复制", "计算").
struct TMemLink
{
    int Col = 0;
    int Row = 0;
    // The texts row by row, kept as cells so that a text holding a TAB or a
    // line break stays one cell.
    std::vector<QStringList> Cells;
    QString Name;

    int Rows() const { return int(Cells.size()); }
    int Cols() const { return Cells.empty() ? 0 : int(Cells.front().size()); }
    TF1Range Range() const { return {Row, Col, Row + Rows() - 1, Col + Cols() - 1}; }
};

// The undo and redo lists of the editor's grid. Undo writes the recorded
// texts back as texts; redo writes the texts undo replaced as if typed.
class TveUndoRedo
{
public:
    void SetGrid(TF1Book *grid) { FGrid = grid; }

    // Records a change; the redo list and the entries undone are dropped.
    const TMemLink &AddEntry(TMemLink entry);
    // Records the current texts of the cells of range.
    const TMemLink &Snapshot(const TF1Range &range, const QString &name);

    bool CanUndo() const { return FPosition >= 0; }
    bool CanRedo() const { return !FRedoList.empty(); }
    // Each step restores one entry and selects its rectangle; a step that is
    // not possible does nothing.
    void Undo(int count = 1);
    void Redo(int count = 1);

    void ClearUndo();
    void Clear();

    // The entry the next undo restores; -1 when there is none.
    int Position() const { return FPosition; }
    const std::vector<TMemLink> &UndoList() const { return FUndoList; }
    const std::vector<TMemLink> &RedoList() const { return FRedoList; }

private:
    std::vector<QStringList> Texts(const TF1Range &range) const;
    void Select(const TMemLink &entry) const;

    TF1Book *FGrid = nullptr;
    std::vector<TMemLink> FUndoList;
    std::vector<TMemLink> FRedoList;
    int FPosition = -1;
};
