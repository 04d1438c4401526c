#pragma once

#include "frmBaseUnt.h"

class QAction;
class TDMConn;
class TDMRp;

// The analysis library's main window 报表分析: its commands create, change,
// delete and run analysis templates. On showing it brings the templates of an
// older database up to date (RpStudyUpgrade).
class TfrmRpStudyMain : public TFormBase
{
    Q_OBJECT
public:
    TfrmRpStudyMain(TDMConn &conn, TDMRp &rp, QWidget *parent = nullptr);

    QAction *actRpNew, *actRpModi, *actRpDelete, *actRpAnalyse, *actHelp, *actAbout, *actQuit;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateActions();
    void CreateLayout();
    void ModifyTemplate();

    TDMConn &FConn;
    TDMRp &FRp;
};
