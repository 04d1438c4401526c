#pragma once
// 汇总向导: the figures (data kind 2) of chosen sub-tables and units totalled
// into one target unit and period (unit mode), or each unit's months into
// the unit's whole range (date mode); checked afterwards on request and
// opened in the report editor. The choices are kept as named schemes and
// run in batches.
#include "RpSumWizInfo.h"
#include "RpUserRights.h"
#include "frmRpWizardBaseUnt.h"

#include <QVector>

class QCheckBox;
struct TRpScheme;
struct TRpSelDateParam;

class TfrmRpSumWiz : public TfrmRpWizardBase
{
    Q_OBJECT
public:
    // section: KoRpSumSetup, or KoRpSumDateSetup for date mode.
    TfrmRpSumWiz(TDMConn &conn, TDMRp &rp, bool isUnitMode, const QString &section, QWidget *parent = nullptr);

    TRpSumWizInfo &SumInfo() { return static_cast<TRpSumWizInfo &>(Info()); }
    const TRpSumWizInfo &SumInfo() const { return static_cast<const TRpSumWizInfo &>(Info()); }
    bool IsUnitMode() const { return FIsUnitMode; }
    // The last unit-mode run succeeded.
    bool IsSuccess() const { return FIsSuccess; }
    void RefreshSteps() override;

    QLabel *lblnum = nullptr;
    QPushButton *btSelTargeDW = nullptr;
    QLabel *lblDW2 = nullptr;
    QCheckBox *cboAutoCalc = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btnLoad = nullptr;

protected:
    void Run() override;
    bool ClosesAfterRun() const override { return false; }
    QString MissingChoice() const override;
    QString SettingsSection() const override { return FSection; }
    void TableSetChanged() override;
    void LoadMoreSettings(const QString &section) override;
    void SaveMoreSettings(const QString &section) const override;

private:
    // Raises ETotalError, ERpRightsError or EDatabaseError.
    void RunUnitMode(bool askCheck);
    void RunDateMode();
    // The figures of the units for the target period against their checks.
    void CheckUnits(const TRpCheckItems &dws);
    void ShowResultData();
    // The login user may read (Browse) or write (Modify) every chosen
    // sub-table of every unit; raises ERpRightsError.
    void RequireRight(const TRpCheckItems &dws, TRpRight right) const;
    bool Ask(const QString &question);

    void btSelTargeDWClick();
    void btSaveClick();
    void btnLoadClick();
    // The schemes one after another over the period; stops at the first that fails.
    void RunBatch(const QVector<TRpScheme> &schemes);
    // Empty when the scheme ran, else the message.
    QString RunScheme(const TRpScheme &scheme, const TRpSelDateParam &dates);

    bool FIsUnitMode;
    bool FIsSuccess = false;
    QString FSection;
    bool FAutoCalcTableInside = true;
};

// The wizard in unit mode, shown modally; errors are shown in the wizard.
void RunRpSumWiz(TDMConn &conn, TDMRp &rp, QWidget *parent);
// In monthly mode the wizard in date mode, in yearly mode in unit mode.
void RunRpSumDateWiz(TDMConn &conn, TDMRp &rp, QWidget *parent);
