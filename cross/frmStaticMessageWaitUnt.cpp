/*
 * Shows, repaints and closes the one shared wait note, which is fetched afresh through
 * StaticWaitMsg, so no pointer to a closed note is kept here.
 */
#include "frmStaticMessageWaitUnt.h"

#include "frmRpStaticWaitMsg.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace RpCross {

void ShowStaticMessage(const QString &text, int width, int height, const QFont *font)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize most = screen ? screen->geometry().size() : QSize(width, height);
    // The inner max stops the upper bound from falling below the lower one. On a 1920-wide screen
    // 50 becomes 100 and 5000 becomes 1920; without a screen only the minimum applies.
    width = std::min(std::max(width, 100), std::max(most.width(), 100));
    height = std::min(std::max(height, 20), std::max(most.height(), 20));
    ShowStaticWaitMsg(text);
    TfrmRpStaticWaitMsg *note = StaticWaitMsg();
    if (font)
        note->lblInfo->setFont(*font);
    note->SetClientSize(width, height);
    // The panel holding the text and the animation fills the note.
    note->lblInfo->parentWidget()->setGeometry(note->rect());
    RefreshStaticMessage(true, true);
}

void RefreshStaticMessage(bool label, bool whole)
{
    TfrmRpStaticWaitMsg *note = StaticWaitMsg();
    if (!note)
        return;
    if (whole)
        note->repaint();
    else if (label)
        note->lblInfo->repaint();
    // Pending events are handled here, so slots may run before the caller's next statement.
    QCoreApplication::processEvents();
}

void HideStaticMessage()
{
    CloseStaticWaitMsg();
}

} // namespace RpCross
