#pragma once

#include "frmBaseUnt.h"

class QLabel;

// The borderless note that stays on top while a long operation runs without a
// measurable progress. At most one exists; the free routines below show and
// free it.
class TfrmRpStaticWaitMsg : public TFormDlg
{
    Q_OBJECT

public:
    explicit TfrmRpStaticWaitMsg(QWidget *parent = nullptr);

    QLabel *lblInfo;
    QWidget *Animate;
};

// Shows the note with text (creating it on the first call; later calls only
// change the text) and lets it paint before the caller goes on working.
void ShowStaticWaitMsg(const QString &text = QStringLiteral("系统处理中，请稍候 ..."));
// Frees the note; does nothing when none is shown.
void CloseStaticWaitMsg();
// The note on screen, or null.
TfrmRpStaticWaitMsg *StaticWaitMsg();
