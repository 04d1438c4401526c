#pragma once
// The window the check and calculation wizards share: one row a step (table
// set, sub-tables, units, in monthly mode the period, then the run), the
// choices of the last use per data kind, and the run started by 开始.
#include "RpWizardInfo.h"
#include "frmBaseUnt.h"

#include <functional>
#include <memory>

class QCheckBox;
class QDate;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TDMConn;
class TDMRp;

// A step's button (设置 unless told): named for the tests, never a dialog's default.
QPushButton *MakeStepButton(QWidget *parent, const char *name, const QString &text = QStringLiteral("设置"));

class TfrmRpWizardBase : public TFormDlg
{
    Q_OBJECT
public:
    // caption "校核向导", the last step's text "开始校核", the settings'
    // section prefix "KoRpCheckSetup".
    // info: the state of a wizard that holds more (by default a plain one).
    TfrmRpWizardBase(TDMConn &conn, TDMRp &rp, const QString &caption, const QString &startText,
                     const QString &settingsPrefix, QWidget *parent = nullptr,
                     std::unique_ptr<TRpWizardInfo> info = nullptr);

    TRpWizardInfo &Info() { return *FInfo; }
    const TRpWizardInfo &Info() const { return *FInfo; }
    // The labels, lists and buttons as the state says.
    virtual void RefreshSteps();

    QLabel *lblHeader;
    QLabel *lblSteps;
    QLabel *lblTBClass;
    QPushButton *SpeedButton2;
    QLabel *lblZB;
    QComboBox *cboTables;
    QPushButton *btSelTable;
    QLabel *lblDw;
    QComboBox *cboDW;
    QPushButton *btSelDW;
    QWidget *pnlMonth;
    QLabel *lblDataDate;
    QPushButton *btSelDate;
    QLabel *lblNumber;
    QPushButton *btStart;
    QPushButton *btClose;

protected:
    // The run over the chosen reports; Info().Periods are built. The wizard
    // closes after it unless it raised (the error is shown) or the wizard
    // stays open after a run.
    virtual void Run() = 0;
    virtual bool ClosesAfterRun() const { return true; }
    // The message of the first choice missing for a run, empty when none is.
    virtual QString MissingChoice() const;
    // The settings' section: by default the prefix and the data kind.
    virtual QString SettingsSection() const { return FInfo->Section(FSettingsPrefix); }
    // Another table set was chosen: the choices of the old one are cleared.
    virtual void TableSetChanged() {}
    // The section's keys beyond the shared ones; loaded only when the
    // section is of the wizard's table set.
    virtual void LoadMoreSettings(const QString &) {}
    virtual void SaveMoreSettings(const QString &) const {}
    // Where a wizard puts a control of its own beside 开始.
    QGridLayout *StartRow() const { return FStartRow; }
    // The steps' grid: row 4, between the period and the run, is free for a
    // step of a wizard's own; and the foot, where 关闭 is last.
    QGridLayout *StepsGrid() const { return FSteps; }
    QHBoxLayout *Foot() const { return FFoot; }
    // The units' picker leaves out the total unit; the period dialog offers
    // "作为一个日期".
    bool HideTotalUnit = false;
    bool OfferOneDate = true;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    TDMConn &FConn;
    TDMRp &FRp;

private:
    void SpeedButton2Click();
    void btSelTableClick();
    void btSelDWClick();
    void btSelDateClick();
    void btStartClick();
    void SelectItems(bool isZB);

    std::unique_ptr<TRpWizardInfo> FInfo;
    QString FSettingsPrefix;
    QGridLayout *FSteps;
    QGridLayout *FStartRow;
    QHBoxLayout *FFoot;
    bool FSettingsLoaded = false;
};

// Builds a wizard by make under a wait cursor, gives it the caller's data kind
// and period, and runs it.
void ExecRpWizard(const std::function<std::unique_ptr<TfrmRpWizardBase>()> &make, int32_t dataKind,
                  const QDate &startDate, const QDate &endDate);
