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
class QLabel;
class QPushButton;
class QWidget;
class TDMConn;
class TDMRp;

class TfrmRpWizardBase : public TFormDlg
{
    Q_OBJECT
public:
    // caption "校核向导", the last step's text "开始校核", the settings'
    // section prefix "KoRpCheckSetup".
    TfrmRpWizardBase(TDMConn &conn, TDMRp &rp, const QString &caption, const QString &startText,
                     const QString &settingsPrefix, QWidget *parent = nullptr);

    TRpWizardInfo &Info() { return FInfo; }
    // The labels, lists and buttons as the state says.
    void RefreshSteps();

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
    // closes after it unless it raised (the error is shown).
    virtual void Run() = 0;
    // The section's keys beyond the shared ones; loaded only when the
    // section is of the wizard's table set.
    virtual void LoadMoreSettings(const QString &) {}
    virtual void SaveMoreSettings(const QString &) const {}
    // Where a wizard puts a control of its own beside 开始.
    QGridLayout *StartRow() const { return FStartRow; }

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

    TRpWizardInfo FInfo;
    QString FSettingsPrefix;
    QGridLayout *FStartRow;
    bool FSettingsLoaded = false;
};

// Builds a wizard by make under a wait cursor, gives it the caller's data kind
// and period, and runs it.
void ExecRpWizard(const std::function<std::unique_ptr<TfrmRpWizardBase>()> &make, int32_t dataKind,
                  const QDate &startDate, const QDate &endDate);
