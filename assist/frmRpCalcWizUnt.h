#pragma once
// 计算向导: the cell calculations of the chosen sub-tables run over the
// chosen units and periods and stored; errors go to CalcErr.txt.
#include "frmRpWizardBaseUnt.h"

#include <QDate>

class TfrmRpCalcWiz : public TfrmRpWizardBase
{
    Q_OBJECT
public:
    TfrmRpCalcWiz(TDMConn &conn, TDMRp &rp, QWidget *parent = nullptr);

protected:
    void Run() override;
};

// The wizard shown modally for the data kind; in yearly mode its period is
// the caller's. Errors are shown in the wizard.
void RunRpCalcWiz(TDMConn &conn, TDMRp &rp, int32_t dataKind, const QDate &startDate, const QDate &endDate,
                  QWidget *parent);
