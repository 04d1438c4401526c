#pragma once

#include "RpExchangeExports.h"
#include "RpExchangeHelpers.h"
#include "frmBaseUnt.h"

#include <QDate>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TDMRpExchange;
class TveWizard2;

// The wizard that makes an own package (生成数据报盘向导): a system and its
// table sets, then units and the period, then the target file; Finish checks
// the target and sends behind a progress panel. The other disk formats are
// not made here yet.
class TfrmRpExchangeData : public TFormDlg
{
    Q_OBJECT
public:
    TfrmRpExchangeData(TDMRpExchange &exchange, const TSendDataParam &param, QWidget *parent = nullptr);

    QLabel *Label6;
    QTabWidget *PageControl;
    QComboBox *cbTBClass;
    QListWidget *clbTB;
    QPushButton *btnTBAllSel, *btnTBAllCancel;
    QListWidget *clbDW;
    QPushButton *btnDWAllSel, *btnDWAllCancel;
    QPushButton *btnSendDate;
    QLabel *lbSendDate;
    QLabel *Label2;
    QLabel *lbDir;
    QPushButton *btnDir;
    QWidget *pInMake;
    QLabel *lbInMake;
    QProgressBar *ProgressBar;
    TveWizard2 *veWizard;

private:
    void LoadSystems();
    void LoadTableSets();
    void NextClick(bool &allowChange);
    bool LeaveTableSets();
    bool LeaveUnits();
    void SendDateClick();
    void DirClick();
    void FinishClick();
    // The checked items of a check list as ids with names.
    static QList<TRpIdName> Checked(const QListWidget *list);
    static void CheckAll(QListWidget *list, bool checked);
    void SetBusy(bool busy);
    void Tell(const QString &text);

    TDMRpExchange &FExchange;
    TSendDataParam FParam;
    QDate FStartDate;
    QDate FEndDate;
};

// Shows the send wizard modally over the caller's window (the own package);
// the other formats open nothing yet.
void RunSendWizard(TDMRpExchange &exchange, const TSendDataParam &param);
