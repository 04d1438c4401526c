#pragma once

#include "RpStudyTemplates.h"
#include "frmBaseUnt.h"

class QPushButton;
class TDMConn;
class TRpStudyZBPanes;

// The chooser of a stored analysis template (修改, the designer's 打开).
class TfrmRpAnalyeModiSelectZB : public TFormDlgEsc
{
    Q_OBJECT

public:
    TfrmRpAnalyeModiSelectZB(TDMConn &conn, const QString &caption, QWidget *parent = nullptr);

    // Selects the table set of the choice (else the first one).
    void LoadChoice(const TRpStudyZBChoice &choice);
    // The template chosen; false (told when a table set is selected) without one.
    bool TakeChoice(TRpStudyZBChoice &choice);

    TRpStudyZBPanes *Panes;
    QPushButton *btOK;

private:
    void Choose();
    TRpStudyZBChoice FChoice;
};
