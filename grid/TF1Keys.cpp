/*
 * Translates Qt keys and modifiers into the numbers the grid's events carry. The two functions are
 * independent and keep no state; a key press needs both, since KeyCode says nothing about
 * modifiers.
 */
#include "TF1Keys.h"

namespace TF1Keys {

int KeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // digits and letters share their codes
    // Both ranges run without gaps, so F2 gives 112 + 1 = 113, the value of F1KeyF2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return F1KeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the shift itself shows in ShiftState.
    case Qt::Key_Backtab: return F1KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return F1KeyEnter;
    case Qt::Key_Escape: return F1KeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return F1KeyPageUp;
    case Qt::Key_PageDown: return F1KeyPageDown;
    case Qt::Key_End: return F1KeyEnd;
    case Qt::Key_Home: return F1KeyHome;
    case Qt::Key_Left: return F1KeyLeft;
    case Qt::Key_Up: return F1KeyUp;
    case Qt::Key_Right: return F1KeyRight;
    case Qt::Key_Down: return F1KeyDown;
    case Qt::Key_Insert: return F1KeyInsert;
    case Qt::Key_Delete: return F1KeyDelete;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

int ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Each modifier has its own bit: Ctrl+Shift gives 4 | 1 = 5.
    return (modifiers & Qt::ShiftModifier ? F1ShiftShift : 0) | (modifiers & Qt::AltModifier ? F1ShiftAlt : 0)
        | (modifiers & Qt::ControlModifier ? F1ShiftCtrl : 0);
}

} // namespace TF1Keys
