/*
 * Provides the common frame of the report wizards: a grid of steps for table set, sub-tables,
 * units, period and start, with room for a derived wizard's own. The choices live in one
 * TRpWizardInfo; the click handlers change it and then call the virtual RefreshSteps, which
 * rewrites labels and states from it. Saved settings are loaded when the window is first shown and
 * written back when it closes. The start button goes through MissingChoice and BuildPeriods to the
 * derived class's Run.
 */
#include "frmRpWizardBaseUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpWaitCursor.h"
#include "frmRpSelDateUnt.h"
#include "frmRpSelectTBUnt.h"
#include "frmRpSelectZBDWUnt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The period's row lies in its own panel: both grids share these.
constexpr int StepLabelWidth = 90;
constexpr int StepSpacing = 12;

// The names of the items in a drop-down list, the first one shown; hidden when there are none.
void FillChoices(QComboBox *list, const TRpCheckItems &items)
{
    // Each refresh fills the list anew, so it is emptied first; an entry the user had picked falls
    // back to the first.
    list->clear();
    for (const TRpCheckItem &item : items)
        list->addItem(item.Name);
    list->setVisible(!items.empty());
    list->setCurrentIndex(items.empty() ? -1 : 0);
}

} // namespace

QPushButton *MakeStepButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them unless this is
    // switched off.
    button->setAutoDefault(false);
    return button;
}

// A derived wizard passes its own info type and casts Info() back to it; null gives the plain
// TRpWizardInfo. The derived part does not exist yet while this runs, so no override can be
// reached from here.
TfrmRpWizardBase::TfrmRpWizardBase(TDMConn &conn, TDMRp &rp, const QString &caption, const QString &startText,
                                   const QString &settingsPrefix, QWidget *parent, std::unique_ptr<TRpWizardInfo> info)
    : TFormDlg(parent), FConn(conn), FRp(rp), FInfo(info ? std::move(info) : std::make_unique<TRpWizardInfo>()),
      FSettingsPrefix(settingsPrefix)
{
    setWindowTitle(caption);
    lblHeader = new QLabel(QStringLiteral("根据已定义好的条件，统计人员数据"), this);
    lblSteps = new QLabel(this);
    lblSteps->setObjectName(QStringLiteral("lblSteps"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    auto *steps = FSteps = new QGridLayout;
    // The text column takes the spare width, so the labels and buttons keep theirs.
    steps->setColumnStretch(2, 1);
    auto addStep = [&](int row, const QString &label, QPushButton *button, QWidget *text) {
        steps->addWidget(new QLabel(label, this), row, 0);
        steps->addWidget(button, row, 1);
        steps->addWidget(text, row, 2);
    };
    lblTBClass = new QLabel(this);
    lblTBClass->setObjectName(QStringLiteral("lblTBClass"));
    SpeedButton2 = MakeStepButton(this, "SpeedButton2");
    addStep(0, QStringLiteral("1.选套表"), SpeedButton2, lblTBClass);

    // The count and the drop-down list share one grid cell, which takes a single widget for both.
    auto *zbText = new QWidget(this);
    lblZB = new QLabel(zbText);
    lblZB->setObjectName(QStringLiteral("lblZB"));
    cboTables = new QComboBox(zbText);
    cboTables->setObjectName(QStringLiteral("cboTables"));
    auto *zbRow = new QHBoxLayout(zbText);
    zbRow->setContentsMargins(0, 0, 0, 0);
    zbRow->addWidget(lblZB);
    zbRow->addWidget(cboTables, 1);
    btSelTable = MakeStepButton(this, "btSelTable");
    addStep(1, QStringLiteral("2.选表"), btSelTable, zbText);

    auto *dwText = new QWidget(this);
    lblDw = new QLabel(dwText);
    lblDw->setObjectName(QStringLiteral("lblDw"));
    cboDW = new QComboBox(dwText);
    cboDW->setObjectName(QStringLiteral("cboDW"));
    auto *dwRow = new QHBoxLayout(dwText);
    dwRow->setContentsMargins(0, 0, 0, 0);
    dwRow->addWidget(lblDw);
    dwRow->addWidget(cboDW, 1);
    btSelDW = MakeStepButton(this, "btSelDW");
    addStep(2, QStringLiteral("3.单位"), btSelDW, dwText);

    // A panel of its own lets RefreshSteps hide the whole period row at once in yearly mode. It
    // spans all three columns of the step grid.
    pnlMonth = new QWidget(this);
    pnlMonth->setObjectName(QStringLiteral("pnlMonth"));
    lblDataDate = new QLabel(pnlMonth);
    lblDataDate->setObjectName(QStringLiteral("lblDataDate"));
    lblDataDate->setWordWrap(true);
    btSelDate = MakeStepButton(pnlMonth, "btSelDate");
    auto *month = new QGridLayout(pnlMonth);
    month->setContentsMargins(0, 0, 0, 0);
    month->setColumnStretch(2, 1);
    month->setColumnMinimumWidth(0, StepLabelWidth);
    month->setHorizontalSpacing(StepSpacing);
    month->addWidget(new QLabel(QStringLiteral("4.日期"), pnlMonth), 0, 0);
    month->addWidget(btSelDate, 0, 1);
    month->addWidget(lblDataDate, 0, 2);
    steps->addWidget(pnlMonth, 3, 0, 1, 3);

    lblNumber = new QLabel(this);
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    btStart = new QPushButton(QStringLiteral("开始"), this);
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setAutoDefault(false);
    FStartRow = new QGridLayout;
    FStartRow->setContentsMargins(0, 0, 0, 0);
    // Row 4 stays empty for a step of the derived wizard, such as the target unit of the totals.
    steps->addWidget(lblNumber, 5, 0);
    steps->addWidget(btStart, 5, 1);
    steps->addLayout(FStartRow, 5, 2);
    // Kept apart from the label's text, because each refresh puts the step number before it and
    // must not start from a text already numbered.
    lblNumber->setProperty("startText", startText);
    // The columns line up: labels, buttons, texts.
    steps->setColumnMinimumWidth(0, StepLabelWidth);
    steps->setHorizontalSpacing(StepSpacing);
    steps->setVerticalSpacing(14);

    auto *product = new QLabel(QStringLiteral("弘嘉报表"), this);
    product->setEnabled(false);
    btClose = new QPushButton(QStringLiteral("关闭"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(false);
    auto *foot = FFoot = new QHBoxLayout;
    foot->addWidget(product);
    foot->addStretch(1);
    foot->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(lblSteps);
    layout->addSpacing(8);
    layout->addLayout(steps);
    layout->addStretch(1);
    layout->addLayout(foot);

    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmRpWizardBase::SpeedButton2Click);
    connect(btSelTable, &QPushButton::clicked, this, &TfrmRpWizardBase::btSelTableClick);
    connect(btSelDW, &QPushButton::clicked, this, &TfrmRpWizardBase::btSelDWClick);
    connect(btSelDate, &QPushButton::clicked, this, &TfrmRpWizardBase::btSelDateClick);
    connect(btStart, &QPushButton::clicked, this, &TfrmRpWizardBase::btStartClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    // A failed read is shown, and the dialog is still built.
    RunShowingErrors(this, [this] { FInfo->ReadNames(FConn); });
    RefreshSteps();
}

void TfrmRpWizardBase::RefreshSteps()
{
    lblTBClass->setText(FInfo->HasTB() ? FInfo->ClsName + QStringLiteral(" , ") + FInfo->TBName
                                       : QStringLiteral("未选择套表"));
    // The later steps pick from or work on the table set, so they wait for it. Missing sub-tables
    // or units do not disable the start button here; MissingChoice reports them.
    for (QPushButton *button : {btSelTable, btSelDW, btSelDate, btStart})
        button->setEnabled(FInfo->HasTB());
    lblZB->setText(FInfo->ZBs.empty() ? QStringLiteral("未选择子表")
                                      : QStringLiteral("选择了 %1 个子表").arg(FInfo->ZBs.size()));
    FillChoices(cboTables, FInfo->ZBs);
    lblDw->setText(FInfo->DWs.empty() ? QStringLiteral("未选择单位")
                                      : QStringLiteral("选择了 %1 个单位").arg(FInfo->DWs.size()));
    FillChoices(cboDW, FInfo->DWs);
    const QString startText = lblNumber->property("startText").toString();
    // Without months the period step falls away: the start moves from 5 to 4 and the window gets
    // 60 lower.
    pnlMonth->setVisible(FInfo->Monthly);
    if (FInfo->Monthly) {
        lblDataDate->setText(FInfo->PeriodText());
        lblNumber->setText(QStringLiteral("5.") + startText);
        lblSteps->setText(QStringLiteral("完成该操作需要 五步"));
        SetClientSize(513, 365);
    } else {
        lblNumber->setText(QStringLiteral("4. ") + startText);
        lblSteps->setText(QStringLiteral("完成该操作需要 四步"));
        SetClientSize(513, 305);
    }
}

// The settings are loaded here and not in the constructor, because SettingsSection and
// LoadMoreSettings are virtual and the caller's values must be in the info first.
void TfrmRpWizardBase::showEvent(QShowEvent *event)
{
    if (!FSettingsLoaded) {
        // Set before the loading, so that neither an error nor a later show event starts it again.
        FSettingsLoaded = true;
        const QString section = SettingsSection();
        RunShowingErrors(this, [&] {
            // The derived settings build on the table set, so they are read only when the base
            // settings were loaded.
            if (FInfo->LoadSettings(FConn, section))
                LoadMoreSettings(section);
        });
        RefreshSteps();
    }
    TFormDlg::showEvent(event);
}

// accept and reject both end in QDialog's done, so the choices are saved on closing without a run
// too.
void TfrmRpWizardBase::done(int result)
{
    const QString section = SettingsSection();
    FInfo->SaveSettings(section);
    SaveMoreSettings(section);
    TFormDlg::done(result);
}

void TfrmRpWizardBase::SpeedButton2Click()
{
    RunShowingErrors(this, [this] {
        TRpSelectTBPar par{FInfo->ClsID, FInfo->TBID, FInfo->ClsName, FInfo->TBName};
        if (!ShowRpSelectTB(FConn, par, this))
            return;
        // Compared before the new IDs are taken over. The chosen items belong to the old table set
        // and go with it; picking the same set again keeps them.
        if (par.ClassID != FInfo->ClsID || par.TBID != FInfo->TBID) {
            FInfo->ZBs.clear();
            FInfo->DWs.clear();
            TableSetChanged();
        }
        FInfo->ClsID = par.ClassID;
        FInfo->TBID = par.TBID;
        FInfo->ClsName = par.ClassName;
        FInfo->TBName = par.TBName;
        // The caller gets the table set back as its current one.
        LoginGlobals().CurClassID = par.ClassID;
        LoginGlobals().CurTBID = par.TBID;
    });
    // Stands outside the guarded part, so the steps are brought up to date after an error too.
    RefreshSteps();
}

// Serves both the sub-table and the unit step; isZB decides the texts, the preset items and the
// list written back.
void TfrmRpWizardBase::SelectItems(bool isZB)
{
    RunShowingErrors(this, [&] {
        TRpSelectZBDWPar par;
        const QString what = isZB ? QStringLiteral("子表") : QStringLiteral("单位");
        par.Caption = QStringLiteral("选择") + what;
        par.Hint = QStringLiteral("请选择 ") + FInfo->ClsName + QStringLiteral("，") + FInfo->TBName
            + QStringLiteral(" 下的") + what;
        par.ClassID = FInfo->ClsID;
        par.TBID = FInfo->TBID;
        par.Flag = FInfo->Flag;
        par.IsZB = isZB;
        par.HideTotalUnit = HideTotalUnit;
        // The field carries the present choice in and the checked items out. The info is changed
        // only on confirmation.
        par.Items = isZB ? FInfo->ZBs : FInfo->DWs;
        if (ShowRpSelectZBDW(FConn, par, this))
            (isZB ? FInfo->ZBs : FInfo->DWs) = par.Items;
    });
    RefreshSteps();
}

void TfrmRpWizardBase::btSelTableClick()
{
    SelectItems(true);
}

void TfrmRpWizardBase::btSelDWClick()
{
    SelectItems(false);
}

void TfrmRpWizardBase::btSelDateClick()
{
    TRpSelDateParam param;
    param.StartDate = FInfo->StartDate;
    param.EndDate = FInfo->EndDate;
    param.AsOneDate = FInfo->IsOneDate;
    param.ShowAsOneDate = OfferOneDate;
    if (ShowRpSelDateDlg(param)) {
        FInfo->StartDate = param.StartDate;
        FInfo->EndDate = param.EndDate;
        // A wizard that does not offer the single date gets false, whatever the dialog returns.
        FInfo->IsOneDate = OfferOneDate && param.AsOneDate;
    }
    RefreshSteps();
}

// Names the first open step in step order; an empty text means ready. An override calls this first
// and adds its own conditions.
QString TfrmRpWizardBase::MissingChoice() const
{
    if (!FInfo->HasTB())
        return QStringLiteral("未选择套表");
    if (FInfo->ZBs.empty())
        return QStringLiteral("未选择子表");
    if (FInfo->DWs.empty())
        return QStringLiteral("未选择单位");
    return QString();
}

void TfrmRpWizardBase::btStartClick()
{
    if (const QString missing = MissingChoice(); !missing.isEmpty())
        return ShowNotice(this, missing);
    // Run works on the periods, so they are built from the dates as they stand at the click.
    FInfo->BuildPeriods();
    // A run that fails leaves the wizard open.
    if (RunShowingErrors(this, [this] { Run(); }) && ClosesAfterRun())
        accept();
}

// Takes a maker and not a finished wizard, so that the construction falls under the wait cursor
// too.
void ExecRpWizard(const std::function<std::unique_ptr<TfrmRpWizardBase>()> &make, int32_t dataKind,
                  const QDate &startDate, const QDate &endDate)
{
    std::unique_ptr<TfrmRpWizardBase> wizard;
    {
        TRpWaitCursor wait;
        wizard = make();
        // The caller's values go in before exec, and the settings loaded at first show come after
        // them.
        wizard->Info().ApplyCaller(dataKind, startDate, endDate);
        // The constructor's refresh came before the caller's values; now that the object is
        // complete, this call also reaches an override.
        wizard->RefreshSteps();
    }
    wizard->exec();
}
