#pragma once
// Key codes and shift states as the grid's events carry them: the Windows
// virtual-key numbers and shift bits the hosts test (13 Enter, 46 Delete ...).

#include <Qt>

enum TF1Key : int {
    F1KeyBack = 8,
    F1KeyTab = 9,
    F1KeyEnter = 13,
    F1KeyEscape = 27,
    F1KeyPageUp = 33,
    F1KeyPageDown = 34,
    F1KeyEnd = 35,
    F1KeyHome = 36,
    F1KeyLeft = 37,
    F1KeyUp = 38,
    F1KeyRight = 39,
    F1KeyDown = 40,
    F1KeyInsert = 45,
    F1KeyDelete = 46,
    F1KeyF2 = 113,
};

// Shift states, combined as bits.
enum TF1Shift : int {
    F1ShiftNone = 0,
    F1ShiftShift = 1,
    F1ShiftAlt = 2,
    F1ShiftCtrl = 4,
};

namespace TF1Keys {
// The Windows key code of a Qt key; 0 for keys without one.
int KeyCode(int qtKey);
int ShiftState(Qt::KeyboardModifiers modifiers);
} // namespace TF1Keys
