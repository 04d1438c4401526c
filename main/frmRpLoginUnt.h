#pragma once

#include "frmBaseUnt.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class TDMConn;
class TveEdit2;

// The first part of the main window's caption.
QString GetSystemTitle();

// The report date of the last session, KoZncfg.ini [KoRp] RpCurrYear
// (default 2006-01-01); invalid when the stored text is no date.
QDate GetStoredReportYear();

// The session before the stored values are read: yearly, this year, nothing selected.
void ResetRpSession();
// The selection remembered at the last exit (KoZncfg.ini [KoRp] Class, TB).
void LoadRememberedSelection();

// The login dialog's year entries: "2011 年" up to the current year.
QStringList LoginYearEntries(int currentYear);
// The entry preselected for a report date: its own, else the sixth (-1 when
// there are fewer than six).
int LoginYearIndex(const QStringList &entries, const QDate &reportDate);

// The login: which kind of user, that kind's password and, in yearly mode,
// the report year. Sets the session's user, mode, report date and the
// remembered selection.
class TfrmRpLogin : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpLogin(TDMConn &conn, QWidget *parent = nullptr);

    QComboBox *cboUser;
    TveEdit2 *edtPass;
    QComboBox *cboYear;
    QPushButton *btOK;

    // The password test of OK; shows the failure itself.
    bool CheckLoginPassword();

private:
    void PrepareSession();
    void btOKClick();

    TDMConn &FConn;
    QLabel *FYearLabel;
};

// True when the dialog closed with OK.
bool ShowLoginDialog(TDMConn &conn);
