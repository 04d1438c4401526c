#pragma once
// 校核向导: the stored figures of the chosen sub-tables, units and periods
// checked against their check formulas (failures in CheckErr.txt), and, when
// asked, the sub-tables without figures listed (EmptyDataInfo.txt).
#include "frmRpWizardBaseUnt.h"

#include <QDate>

class QCheckBox;

class TfrmRpCheckWiz : public TfrmRpWizardBase
{
    Q_OBJECT
public:
    TfrmRpCheckWiz(TDMConn &conn, TDMRp &rp, QWidget *parent = nullptr);

    QCheckBox *cbxEmpty; // 列出无数据单位

protected:
    void Run() override;
    void LoadMoreSettings(const QString &section) override;
    void SaveMoreSettings(const QString &section) const override;
};

// The wizard shown modally for the data kind; in yearly mode its period is
// the caller's. Errors are shown in the wizard.
void RunRpCheckWiz(TDMConn &conn, TDMRp &rp, int32_t dataKind, const QDate &startDate, const QDate &endDate,
                   QWidget *parent);
