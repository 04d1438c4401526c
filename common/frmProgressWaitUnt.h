#pragma once

#include "frmBaseUnt.h"

class QProgressBar;
class TveLabel3D;

// The window long operations show while they run. At most one exists; the
// free routines below create, drive and free it.
class TfrmProgressWait : public TFormDlg
{
    Q_OBJECT

public:
    explicit TfrmProgressWait(QWidget *parent = nullptr);

    TveLabel3D *lblHint;
    QProgressBar *ProgressBar;
    QWidget *Animate1;
};

// Creates the window when there is none, sets range, hint and caption, and
// shows it without blocking.
void ShowProgressWait(const QString &Hint, const QString &Caption, int Min, int Max);
// The routines below do nothing when there is no window.
void SetProgressWaitPos(int Value);
int GetProgressWaitPos(); // 0 when there is no window
void StepProgressWait(int Delta);
void FinishProgressWait();
void SetProgressWaitHint(const QString &Hint);
void CloseProgressWait();
// The owner for message boxes during long work: the progress window, or none
// (the application) when there is no window.
QWidget *GetProgressWaitHandle();
