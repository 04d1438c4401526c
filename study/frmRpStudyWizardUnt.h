#pragma once

#include "RpStudyAnalyseData.h"
#include "frmBaseUnt.h"
#include "frmRpStudyOrderbyItemsUnt.h"
#include "frmRpStudyOrderbyOrgUnt.h"

class QLabel;
class QPushButton;
class TDMConn;

// The test of 开始: the first reason the request cannot run (no template, no
// third values, a third kind the template's rows or columns already use,
// third values of another table set); empty when it can.
QString CheckRunInput(const TTempletAnalyseParam &param);

// 分析: the template, then the values of its third dimension, then the
// result window.
class TfrmRpStudyWizard : public TFormDlg
{
    Q_OBJECT

public:
    TfrmRpStudyWizard(TDMConn &conn, QWidget *parent = nullptr, TStudyClock clock = {});

    const TTempletAnalyseParam &Param() const { return FParam; }

    // The three steps.
    void ChooseTemplate();
    void ChooseThird();
    void Start();

    QPushButton *btnTemplate, *btnThird, *btnStart, *btnClose;
    QLabel *lblTemplate, *lblThird;

private:
    void CreateLayout();

    TDMConn &FConn;
    TStudyClock FClock;
    TTempletAnalyseParam FParam;
    // The kind of the last third choice, and the choices of each kind (the
    // dialog opens with them when the kind is chosen again).
    QString FLastKind;
    TRpStudyDWParam FUnits;
    TRpStudyItemsParam FItems;
};

void ShowRpStudyWizard(TDMConn &conn, QWidget *parent, TStudyClock clock = {});
