/*
 * Keeps one modeless progress window for the whole program behind free functions. ShowProgressWait
 * creates or reuses it, the other routines move the bar or change the hint, and CloseProgressWait
 * frees it. Each visible change ends in Refresh, which runs the event loop once so that the window
 * repaints during the caller's work.
 */
#include "frmProgressWaitUnt.h"

#include "FontSubstitution.h"
#include "KoSearchAnimation.h"
#include "veLabel3D.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>

namespace {

// Becomes null by itself when the window is deleted, which is how the routines know that there is
// none.
QPointer<TfrmProgressWait> ProgressWait;

// Repaints and keeps the program answering while the caller works on.
void Refresh()
{
    // Handlers run inside this call and may even close the window, so the routines call Refresh
    // last and don't touch the window afterwards.
    QCoreApplication::processEvents();
}

// QProgressBar ignores a value outside its range, so without this the bar would stand still: 120
// in a range of 0 to 100 becomes 100.
int ClampToBar(const QProgressBar *Bar, int Value)
{
    return qBound(Bar->minimum(), Value, Bar->maximum());
}

} // namespace

TfrmProgressWait::TfrmProgressWait(QWidget *parent) : TFormDlg(parent)
{
    // setWindowFlags replaces all earlier flags, so the fixed-size hint of TFormDlg is repeated.
    // The customised title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("提示"));
    SetClientSize(415, 69);

    lblHint = new TveLabel3D(this);
    lblHint->setGeometry(8, 13, 198, 12);
    lblHint->SetCaptionStyle(xcsNone);
    lblHint->SetHotColor(QColor(128, 128, 0));
    lblHint->SetNormalColor(Qt::black);
    lblHint->setFont(SubstitutedPixelFont(QStringLiteral("宋体"), 12));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setGeometry(8, 38, 401, 25);
    ProgressBar->setTextVisible(false);
    QPalette bar = ProgressBar->palette();
    bar.setColor(QPalette::Highlight, QColor(0, 0, 128));
    ProgressBar->setPalette(bar);

    Animate1 = new TKoSearchAnimation(this);
    Animate1->setGeometry(380, 0, 35, 38);
}

void ShowProgressWait(const QString &Hint, const QString &Caption, int Min, int Max)
{
    if (!ProgressWait) {
        // The window must go before the application does.
        static bool closeAtExit = false;
        // Registered once, however many windows are created and closed.
        if (!closeAtExit)
            qAddPostRoutine(CloseProgressWait);
        closeAtExit = true;
        ProgressWait = new TfrmProgressWait;
    }
    ProgressWait->ProgressBar->setRange(Min, Max);
    // Rewinds a reused window. In a range of 5 to 20 the bar starts at 5.
    ProgressWait->ProgressBar->setValue(ClampToBar(ProgressWait->ProgressBar, 0));
    ProgressWait->lblHint->setText(Hint);
    ProgressWait->setWindowTitle(Caption);
    ProgressWait->show();
    Refresh();
}

void SetProgressWaitPos(int Value)
{
    if (!ProgressWait)
        return;
    // The bar keeps a value outside its range at the nearest end.
    ProgressWait->ProgressBar->setValue(ClampToBar(ProgressWait->ProgressBar, Value));
    Refresh();
}

int GetProgressWaitPos()
{
    return ProgressWait ? ProgressWait->ProgressBar->value() : 0;
}

void StepProgressWait(int Delta)
{
    if (ProgressWait)
        SetProgressWaitPos(ProgressWait->ProgressBar->value() + Delta);
}

void FinishProgressWait()
{
    if (ProgressWait)
        SetProgressWaitPos(ProgressWait->ProgressBar->maximum());
}

void SetProgressWaitHint(const QString &Hint)
{
    if (!ProgressWait)
        return;
    ProgressWait->lblHint->setText(Hint);
    Refresh();
}

void CloseProgressWait()
{
    // Deleting null does nothing, so this may run again at exit after an earlier close.
    delete ProgressWait.data();
}

QWidget *GetProgressWaitHandle()
{
    return ProgressWait.data();
}
