#pragma once

#include <QString>

class QFont;

namespace RpCross {

// The stay-on-top wait note of this library, on the system's one wait note
// (common/frmRpStaticWaitMsg): at most one exists; a second call reuses it.
// The size is kept at least 100 by 20 and at most the screen's.
void ShowStaticMessage(const QString &text = QStringLiteral("系统处理中， 请稍候 ..."), int width = 362,
                       int height = 73, const QFont *font = nullptr);
// Repaints the whole note, or its text alone; nothing when none is shown.
void RefreshStaticMessage(bool label, bool whole);
void HideStaticMessage();

} // namespace RpCross
