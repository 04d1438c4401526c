#pragma once

#include "RpClearData.h"
#include "frmBaseUnt.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TDMConn;
class TfamRpClassTree;

// The administrator's 清除数据: tick systems, table sets or sub-tables, pick
// the period, and their figures of that period go.
class TfrmRpClearData : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpClearData(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpClassTree *famClass;
    QLabel *lblYear;
    QPushButton *btDate;
    QLabel *lblDesc;
    QPushButton *btOK;

    const TRpClearPeriod &Period() const { return FPeriod; }
    void SetPeriod(const TRpClearPeriod &period);
    // The ticked sub-tables, each once: a ticked system or table set stands
    // for all of its sub-tables; raises EDatabaseError when Rp_ZB cannot be read.
    QList<TRpZBKey> TickedZBs();

private:
    void btDateClick();
    void btOKClick();
    void PropagateTick(QTreeWidgetItem *node);
    void ShowPeriod();

    TDMConn &FConn;
    TRpClearPeriod FPeriod;
    bool FPropagating = false;
};

// Shows the dialog modally.
void ShowRpClearData(TDMConn &conn, QWidget *parent);
