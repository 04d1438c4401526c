#pragma once

#include "RpSelZBDW.h"
#include "frmBaseUnt.h"

#include <QDate>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;
class TDMConn;
class TfamRpClassTree;
class TfamRpList;

// 打开报表: the systems and table sets, the sub-tables the user may see and
// the units of the data kind, and in monthly mode the period.
class TfrmRpSelZBDW : public TFormDlg
{
    Q_OBJECT

public:
    TfrmRpSelZBDW(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpClassTree *famRpTree;
    TfamRpList *famRpZB;
    TfamRpList *famRpDW;
    QWidget *pnlDate;
    QLabel *lblDate;

    void Load(const TRpSelZBDW &choice);
    // The message of an incomplete choice; empty when complete.
    QString ChoiceProblem() const;
    void Store(TRpSelZBDW &choice) const;

private:
    void TreeChanged();
    void ShowPeriod();
    void ChooseDates();
    void Confirm(bool withMessages);

    TDMConn &FConn;
    QDate FStartDate;
    QDate FEndDate;
};

// True, and the choice written back, when the operator pressed OK.
bool ShowRpSelZBDWDialog(TDMConn &conn, TRpSelZBDW &choice);

// The period as the dialog and the editor show it: "2003-1", or
// "2003-1<==>2003-3" for a range of months.
QString RpPeriodText(const QDate &startDate, const QDate &endDate);
