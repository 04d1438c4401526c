#pragma once

#include "RpSelZBDW.h"
#include "frmBaseUnt.h"

#include <QDate>
#include <QString>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QWidget;
class TDMConn;
class TfamRpClassTree;
class TfamRpList;
class TfamRpListDW;
class TfamRpListZB;

// 打开报表: the systems and table sets, the sub-tables the user may see and
// the units of the data kind, and in monthly mode the period.
class TfrmRpSelZBDW : public TFormDlg
{
    Q_OBJECT

public:
    TfrmRpSelZBDW(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpClassTree *famRpTree;
    TfamRpListZB *famRpZB;
    TfamRpListDW *famRpDW;
    QWidget *pnlDate;
    QLabel *lblDate;

    void Load(const TRpSelZBDW &choice);
    // The message of an incomplete choice; empty when complete.
    QString ChoiceProblem() const;
    void Store(TRpSelZBDW &choice) const;

protected:
    // Enter anywhere opens a complete choice, without naming what is missing.
    void keyPressEvent(QKeyEvent *event) override;
    // A click on the period or its panel chooses the period, as 日期 does.
    bool eventFilter(QObject *watched, QEvent *event) override;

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
