#pragma once

#include "frmBaseUnt.h"

class QPushButton;
class TDMConn;
class TRpStudyZBPanes;

// "删除表样": the ticked analysis templates of a table set deleted with all
// their conditions.
class TfrmRpStudyDelZB : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmRpStudyDelZB(TDMConn &conn, QWidget *parent = nullptr);

    TRpStudyZBPanes *Panes;
    QPushButton *btDelete;
    QPushButton *btClose;

private:
    void DeleteChecked();
    TDMConn &FConn;
};
