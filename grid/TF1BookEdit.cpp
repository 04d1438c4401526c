// TF1Book: the in-cell edit and the keyboard.
#include "TF1Book.h"

#include "TF1Keys.h"

void TF1Book::StartEdit(bool clear, bool inCellFocus, bool arrowsExitEditMode)
{
    if (!FEdit.Open)
        OpenEdit(clear ? QString() : Entry(Row(), Col()), inCellFocus, arrowsExitEditMode);
}

void TF1Book::OpenEdit(const QString &text, bool inCellFocus, bool arrowsExit)
{
    bool cancel = false;
    Q_EMIT StartEditing(cancel);
    if (cancel)
        return;
    FEdit = {true, Row(), Col(), text, arrowsExit, inCellFocus};
    Q_EMIT EditStateChanged();
}

void TF1Book::EndEdit()
{
    if (!FEdit.Open)
        return;
    QString text = FEdit.Text;
    bool cancel = false;
    Q_EMIT EndEditing(text, cancel);
    if (cancel || !FEdit.Open) // refused, or the handler closed the edit itself
        return;
    FEdit.Open = false;
    // The handler may just have changed the cell's format ("@" keeps "0012"
    // text): the entry is stored under the format as it is now.
    SetEntry(FEdit.Row, FEdit.Col, text);
    Q_EMIT EditStateChanged();
}

void TF1Book::CancelEdit()
{
    if (!FEdit.Open)
        return;
    FEdit.Open = false;
    Q_EMIT EditStateChanged();
}

QChar TF1Book::FilterChar(QChar ch)
{
    Q_EMIT KeyPress(ch);
    return ch;
}

void TF1Book::TypeChar(QChar ch)
{
    ch = FilterChar(ch);
    if (ch.isNull())
        return;
    if (FEdit.Open)
        FEdit.Text += ch;
    else if (AllowInCellEditing()) // typing starts an edit the arrows may leave
        OpenEdit(QString(ch), true, true);
}

bool TF1Book::PressKey(int key, int shift)
{
    Q_EMIT KeyDown(key, shift);
    if (key == 0) // the host took it
        return true;
    const bool shifted = shift & F1ShiftShift;
    // Leaving a cell commits its edit; a refused commit keeps the cell.
    auto commitThenMove = [&](int rows, int cols) {
        if (FEdit.Open)
            EndEdit();
        if (!FEdit.Open && (rows || cols))
            MoveActiveCell(rows, cols, false);
        return true;
    };
    switch (key) {
    case F1KeyEnter: return commitThenMove(EnterMovesDown() ? (shifted ? -1 : 1) : 0, 0);
    case F1KeyTab: return AllowTabs() && commitThenMove(0, shifted ? -1 : 1);
    case F1KeyEscape:
        if (!FEdit.Open)
            return false;
        CancelEdit();
        return true;
    case F1KeyLeft:
    case F1KeyRight:
    case F1KeyUp:
    case F1KeyDown: {
        // Inside an edit the arrows move the caret unless the edit was
        // started to let them leave the cell.
        if (FEdit.Open && !FEdit.ArrowsExit)
            return false;
        if (!AllowArrows())
            return FEdit.Open;
        const int rows = key == F1KeyUp ? -1 : key == F1KeyDown ? 1 : 0;
        const int cols = key == F1KeyLeft ? -1 : key == F1KeyRight ? 1 : 0;
        if (FEdit.Open)
            return commitThenMove(rows, cols);
        MoveActiveCell(rows, cols, shifted && AllowSelections());
        return true;
    }
    case F1KeyDelete:
        if (FEdit.Open || !AllowDelete())
            return false;
        EditClear(F1ClearValues);
        return true;
    case F1KeyF2:
        if (FEdit.Open || !AllowInCellEditing())
            return false;
        StartEdit(false, true, false);
        return true;
    default: return false;
    }
}

namespace {
// One step from `from` in direction `step` over hidden lines, staying within 1..last.
int StepOver(int from, int step, int last, bool (TF1Book::*hidden)(int) const, const TF1Book &book)
{
    int to = from;
    // From beyond the extent, a step back lands on its last line.
    for (int next = step < 0 ? std::min(from + step, last) : from + step; next >= 1 && next <= last; next += step)
        if (!(book.*hidden)(next)) {
            to = next;
            break;
        }
    return to;
}
} // namespace

void TF1Book::MoveActiveCell(int rows, int cols, bool extend)
{
    const TF1Book &self = *this;
    if (!extend) {
        // Out of a merged area from its far side.
        const TF1Range area = MergedAreaAt(Row(), Col());
        const int fromRow = rows > 0 ? area.Row2 : rows < 0 ? area.Row1 : Row();
        const int fromCol = cols > 0 ? area.Col2 : cols < 0 ? area.Col1 : Col();
        const int row = rows ? StepOver(fromRow, rows > 0 ? 1 : -1, MaxRow(), &TF1Book::RowHidden, self) : Row();
        const int col = cols ? StepOver(fromCol, cols > 0 ? 1 : -1, MaxCol(), &TF1Book::ColHidden, self) : Col();
        if (row != fromRow || col != fromCol)
            SetActiveCell(row, col);
        return;
    }
    // The first block keeps the active cell as its anchor; its far corner moves.
    const TF1Range block = GetSelection(0);
    const int farRow = block.Row1 == Row() ? block.Row2 : block.Row1;
    const int farCol = block.Col1 == Col() ? block.Col2 : block.Col1;
    const int row = rows ? StepOver(farRow, rows > 0 ? 1 : -1, MaxRow(), &TF1Book::RowHidden, self) : farRow;
    const int col = cols ? StepOver(farCol, cols > 0 ? 1 : -1, MaxCol(), &TF1Book::ColHidden, self) : farCol;
    SetSelection(Row(), Col(), row, col);
}
