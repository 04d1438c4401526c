#pragma once

#include "frmBaseUnt.h"

class QRadioButton;
class QWidget;
class TDMConn;
class TveEdit2;

// Switches the installation between yearly and monthly reports and sets the
// report year (offered when Jq_Config allows the switch).
class TfrmRpSysSetup : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpSysSetup(TDMConn &conn, QWidget *parent = nullptr);

    QRadioButton *rbYear;
    QRadioButton *rbMonth;
    QWidget *pnlYear;
    TveEdit2 *edtYear;

    // OK: checks the year, sets the session's mode and report date and stores the mode.
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDMConn &FConn;
};

// True when closed with OK.
bool ShowRpSysSetup(TDMConn &conn, QWidget *parent = nullptr);
