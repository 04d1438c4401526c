/*
 * Carries out keyboard, clipboard and undo actions on the grid of the open report. Copy, Cut,
 * Clear and Paste first pass through ClampSelection and stop when it leaves no cell. The changing
 * ones then take an undo snapshot, alter only cells that IsWritable accepts and set the shared
 * Modified flag. Paste gets its cells from RpClipboardCells, which splits the text with ReadCell.
 * Undo and Redo share Step.
 */
#include "RpEntryEditCommands.h"

#include "RpEntryInput.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"

#include <algorithm>

namespace {

bool IsCellEnd(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// The cell starting at `at`, moving `at` to the character after it. A quoted
// cell counts only when its closing quote ends the cell; otherwise the quote
// is an ordinary character.
QString ReadCell(const QString &text, qsizetype &at)
{
    // A doubled quote inside a quoted cell stands for one, so "a""b" in the text gives a"b. When
    // the closing quote is missing or followed by another character, `at` has not moved yet, and
    // the plain reading below starts again from the opening quote.
    if (at < text.size() && text[at] == u'"') {
        QString quoted;
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            if (text[i] != u'"') {
                quoted += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                quoted += u'"';
                ++i;
            } else {
                if (i + 1 == text.size() || IsCellEnd(text[i + 1])) {
                    at = i + 1;
                    return quoted;
                }
                break;
            }
        }
    }
    const qsizetype start = at;
    while (at < text.size() && !IsCellEnd(text[at]))
        ++at;
    return text.mid(start, at - start);
}

} // namespace

std::vector<QStringList> RpClipboardCells(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    qsizetype at = 0;
    while (at < text.size()) {
        row << ReadCell(text, at);
        if (at < text.size() && text[at] == u'\t') {
            // A TAB as the last character still opens a cell, so "a" and a TAB give two cells, the
            // second empty. The loop would end before reading it, hence it is added here.
            if (++at == text.size())
                row << QString();
            else
                continue;
        } else if (at < text.size()) {
            // CR LF counts as one row end; taken singly, it would add an empty row after each
            // line. A blank line in the middle does become a row, with one empty cell.
            at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
        }
        rows.push_back(row);
        row.clear();
    }
    return rows;
}

bool TRpEntryEditCommands::IsWritable(int row, int col) const
{
    return FInfo.IsFigureCell(row, col) && !FInfo.TempletInfo.ReadOnlyRange.Find(row, col);
}

bool TRpEntryEditCommands::AcceptsKey(QChar ch) const
{
    const TF1Book &grid = *FInfo.Grid;
    if (!IsWritable(grid.Row(), grid.Col()))
        return false;
    // Full-width figures come from a Chinese input method; the end of the
    // edit makes them plain.
    return QStringLiteral("-0123456789.=\r\b\t").contains(ch) || PlainFigureText(QString(ch)) != QString(ch);
}

std::optional<TF1Range> TRpEntryEditCommands::ClampSelection()
{
    TF1Book &grid = *FInfo.Grid;
    const TveTempletInfo &info = FInfo.TempletInfo;
    const bool standard = info.IsStandardTable;
    const TF1Range selection = grid.GetSelection(0);
    // With FixedRows 2 and FixedCols 1, a selection of rows 1 to 5 and columns 1 to 3 becomes rows
    // 3 to 5 and columns 2 to 3. A free-form table has no titles to leave out and starts at 1.
    const TF1Range clamped{std::max(selection.Row1, standard ? info.FixedRows + 1 : 1),
                           std::max(selection.Col1, standard ? info.FixedCols + 1 : 1),
                           std::min(selection.Row2, grid.MaxRow()), std::min(selection.Col2, grid.MaxCol())};
    // A selection wholly in the titles holds nothing to act on.
    if (clamped.Row1 > clamped.Row2 || clamped.Col1 > clamped.Col2)
        return std::nullopt;
    // The grid's own selection has to follow, because EditCopy is given no range.
    if (clamped != selection)
        grid.SetSelection(clamped);
    return clamped;
}

void TRpEntryEditCommands::Copy()
{
    if (ClampSelection())
        FInfo.Grid->EditCopy();
}

void TRpEntryEditCommands::Cut()
{
    const std::optional<TF1Range> selection = ClampSelection();
    if (!selection)
        return;
    // The snapshot must come before the cells change, and the copy before they are cleared.
    FInfo.UndoRedo.Snapshot(*selection, QStringLiteral("剪切"));
    FInfo.Grid->EditCopy();
    ClearWritable(*selection);
}

void TRpEntryEditCommands::Clear()
{
    const std::optional<TF1Range> selection = ClampSelection();
    if (!selection)
        return;
    FInfo.UndoRedo.Snapshot(*selection, QStringLiteral("剪切"));
    ClearWritable(*selection);
}

void TRpEntryEditCommands::ClearWritable(const TF1Range &range)
{
    // Goes cell by cell since a range may mix writable cells with titles or read-only ones. The
    // caller has already taken the snapshot.
    for (int row = range.Row1; row <= range.Row2; ++row)
        for (int col = range.Col1; col <= range.Col2; ++col)
            if (IsWritable(row, col))
                FInfo.Grid->ClearRange(row, col, row, col, F1ClearValues);
    FInfo.Modified = true;
}

void TRpEntryEditCommands::Paste()
{
    const std::optional<TF1Range> selection = ClampSelection();
    if (!selection)
        return;
    TF1Book &grid = *FInfo.Grid;
    const std::vector<QStringList> rows = RpClipboardCells(grid.Clipboard().Text());
    if (rows.empty())
        return;
    qsizetype cols = 0;
    for (const QStringList &cells : rows)
        cols = std::max(cols, cells.size());
    // What lies beyond the grid's last row or column is left out.
    const TF1Range target{selection->Row1, selection->Col1,
                          std::min(selection->Row1 + int(rows.size()) - 1, grid.MaxRow()),
                          std::min(selection->Col1 + int(cols) - 1, grid.MaxCol())};
    FInfo.UndoRedo.Snapshot(target, QStringLiteral("粘贴"));
    for (int row = target.Row1; row <= target.Row2; ++row) {
        const QStringList &cells = rows[size_t(row - target.Row1)];
        // Rows may differ in length, and cells past the end of a shorter one keep their contents.
        // A cell that is not writable still uses up its clipboard cell, so the following columns
        // stay aligned.
        for (int col = target.Col1; col <= target.Col2 && col - target.Col1 < cells.size(); ++col)
            if (IsWritable(row, col))
                grid.SetEntry(row, col, cells[col - target.Col1]);
    }
    grid.SetSelection(target);
    FInfo.Modified = true;
}

void TRpEntryEditCommands::MoveAfterEnter()
{
    TF1Book &grid = *FInfo.Grid;
    const TveTempletInfo &info = FInfo.TempletInfo;
    const TRpEntryArea area{info.FixedRows, info.FixedCols, grid.MaxRow(), grid.MaxCol(), info.IsStandardTable};
    const QPoint next = NextEntryCell(area, FInfo.HorizontalInput, grid.Row(), grid.Col());
    grid.SetActiveCell(next.y(), next.x());
}

bool TRpEntryEditCommands::Undo()
{
    return Step(false);
}

bool TRpEntryEditCommands::Redo()
{
    return Step(true);
}

bool TRpEntryEditCommands::Step(bool redo)
{
    TveUndoRedo &steps = FInfo.UndoRedo;
    if (!(redo ? steps.CanRedo() : steps.CanUndo()))
        return false;
    // Comes after the check, so that an edit in progress is left alone when there is no step to
    // take.
    FInfo.Grid->CancelEdit();
    if (redo)
        steps.Redo();
    else
        steps.Undo();
    FInfo.Modified = true;
    return true;
}
