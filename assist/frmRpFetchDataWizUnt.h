#pragma once
// 取数: a fetch request built step by step (sub-tables, person libraries and
// condition, organisation units, the report period), run by the fetch engine
// into report data of kind 1, and kept as a scheme; and the same run from a
// parameter text without a window.
#include "FetchDataInfo_Lib.h"
#include "RpParams.h"
#include "frmBaseUnt.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TDMConn;
class TDMRp;

// The first part of the request missing for a run ("未指定统计表",
// "未指定人员库", "未指定单位"); empty when it is ready.
QString FetchMissingChoice(const TFetchDataInfo &info);

// What a fetch produced: the first sub-table, the unit (the total unit in
// advanced total mode; its id among the units of kind 1 by name, 0 when
// there is none) and the report period. Raises EDatabaseError.
TFetchDataWizPar FetchResult(TDMConn &conn, const TFetchDataInfo &info);

class TfrmRpFetchDataWiz : public TFormDlg
{
    Q_OBJECT
public:
    TfrmRpFetchDataWiz(TDMConn &conn, TDMRp &rp, QWidget *parent = nullptr);

    TFetchDataInfo &Info() { return FInfo; }
    // Filled when the user asked to see the data after a run.
    const TFetchDataWizPar &Result() const { return FResult; }
    void RefreshSteps();

    QLabel *lblSteps;
    QPushButton *SpeedButton1;
    QLabel *lblZB;
    QComboBox *cboTables;
    QPushButton *SpeedButton2;
    QLabel *lblPersonClass;
    QComboBox *cboPersonClass;
    QLabel *lblDate;
    QPushButton *SpeedButton3;
    QLabel *lblDw;
    QComboBox *cboDW;
    QWidget *pnlMonth;
    QPushButton *Button1;
    QLabel *lblDataDate;
    QLabel *lblNumber;
    QPushButton *Button4; // 开始
    QPushButton *btSave;
    QPushButton *Button2; // 读取方案
    QPushButton *Button3; // 关闭

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Button1Click();
    void Button4Click();
    void btSaveClick();
    void Button2Click();
    QString UnitsText() const;

    TDMConn &FConn;
    TDMRp &FRp;
    TFetchDataInfo FInfo;
    TFetchDataWizPar FResult;
};

// The wizard shown modally; out's Success only when the user asked to see
// what was fetched.
void RunRpFetchDataWiz(TDMConn &conn, TDMRp &rp, TFetchDataWizPar &out, QWidget *parent);
// The request run without a window; a missing part is told in a message box.
// True with out filled when the fetch wrote its data. Raises EDatabaseError.
bool RunFetchData(TDMConn &conn, TDMRp &rp, const TFetchDataInfo &info, TFetchDataWizPar &out);
