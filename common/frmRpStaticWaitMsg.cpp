/*
 * Keeps at most one wait note on screen for work that blocks the event loop. Showing creates the
 * note on demand or only changes its text, closing deletes it, and both consult the same guarded
 * pointer.
 */
#include "frmRpStaticWaitMsg.h"

#include "FontSubstitution.h"
#include "KoSearchAnimation.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

// QPointer turns null when the widget is destroyed, so a second close does nothing and a later
// show builds a new note.
QPointer<TfrmRpStaticWaitMsg> WaitMsg;

} // namespace

TfrmRpStaticWaitMsg::TfrmRpStaticWaitMsg(QWidget *parent) : TFormDlg(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetClientSize(336, 67);

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(rect());

    Animate = new TKoSearchAnimation(panel);
    Animate->setFixedSize(35, 38);

    lblInfo = new QLabel(QStringLiteral("系统处理中，请稍候 ..."), panel);
    lblInfo->setFont(SubstitutedPixelFont(QStringLiteral("隶书"), 24));
    lblInfo->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(Animate);
    row->addWidget(lblInfo, 1);
}

void ShowStaticWaitMsg(const QString &text)
{
    if (!WaitMsg) {
        // The note must go before the application does.
        static bool closeAtExit = false;
        // The routine is registered once, although the note may be created and freed many times in
        // a run.
        if (!closeAtExit)
            qAddPostRoutine(CloseStaticWaitMsg);
        closeAtExit = true;
        WaitMsg = new TfrmRpStaticWaitMsg;
    }
    WaitMsg->lblInfo->setText(text);
    WaitMsg->show();
    // Handles the pending show and paint events at once; other queued events run here too.
    QCoreApplication::processEvents();
}

void CloseStaticWaitMsg()
{
    if (!WaitMsg)
        return;
    delete WaitMsg.data();
    QCoreApplication::processEvents();
}

TfrmRpStaticWaitMsg *StaticWaitMsg()
{
    return WaitMsg.data();
}
