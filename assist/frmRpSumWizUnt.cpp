/*
 * Totals report figures over chosen sub-tables, units and periods, either into one target unit or,
 * unit by unit, into that unit's own range. The choices sit in one TRpSumWizInfo owned by the base
 * wizard: pickers, saved settings and loaded schemes write it, RefreshSteps shows it and
 * MissingChoice vets it before a run. A run builds the periods, requires the rights, lets TveTotal
 * sum and may then check the result. A batch loads one scheme after another into that same info
 * and takes the unit-mode path without the questions.
 */
#include "frmRpSumWizUnt.h"

#include "IniFile.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpAssistProgress.h"
#include "RpCheck_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "RpLibraryCall.h"
#include "RpSchemeStore.h"
#include "RpTotal_Lib.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpSelDateUnt.h"
#include "frmRpSelectOneDWUnt.h"
#include "frmRpSumDataSetupUnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Both modes write their outcome to this one section, apart from the wizard's own settings.
const QString ReturnSection = QStringLiteral("RpSumReturn");

// The IDs as decimal text, the form AggregatePeriods takes them in; the item order is kept.
QStringList IdTexts(const TRpCheckItems &items)
{
    QStringList ids;
    for (const TRpCheckItem &item : items)
        ids << QString::number(item.ID);
    return ids;
}

// One end of each period as ISO text, such as 2024-03-01. It is called twice over the same
// periods, so entry n of the starts and entry n of the ends belong together.
QStringList DateTexts(const TRpCheckPeriods &periods, bool starts)
{
    QStringList dates;
    for (const TRpCheckPeriod &period : periods)
        dates << (starts ? period.StartDate : period.EndDate).toString(Qt::ISODate);
    return dates;
}

// The name of a row, empty when there is none.
QString NameOf(TDMConn &conn, const QString &sql)
{
    QSqlQuery query = conn.OpenQuery(sql);
    return query.next() ? FieldText(query.value(0)) : QString();
}

} // namespace

TfrmRpSumWiz::TfrmRpSumWiz(TDMConn &conn, TDMRp &rp, bool isUnitMode, const QString &section, QWidget *parent)
    : TfrmRpWizardBase(conn, rp, QStringLiteral("汇总向导"), QStringLiteral("开始汇总"), section, parent,
                       std::make_unique<TRpSumWizInfo>()),
      FIsUnitMode(isUnitMode), FSection(section)
{
    setObjectName(QStringLiteral("frmRpSumWiz"));
    // SelectItems hands this to the picker, so that the unit holding the totals is not offered as
    // a source.
    HideTotalUnit = true;
    // Date mode needs a range of several months, so a single date is offered in unit mode only.
    OfferOneDate = isUnitMode;

    lblnum = new QLabel(this);
    lblnum->setObjectName(QStringLiteral("lblnum"));
    btSelTargeDW = new QPushButton(QStringLiteral("设置"), this);
    btSelTargeDW->setObjectName(QStringLiteral("btSelTargeDW"));
    btSelTargeDW->setAutoDefault(false);
    lblDW2 = new QLabel(this);
    lblDW2->setObjectName(QStringLiteral("lblDW2"));
    // The base leaves row 4 free, between the period in row 3 and the start button in row 5.
    StepsGrid()->addWidget(lblnum, 4, 0);
    StepsGrid()->addWidget(btSelTargeDW, 4, 1);
    StepsGrid()->addWidget(lblDW2, 4, 2);

    cboAutoCalc = new QCheckBox(QStringLiteral("汇总后自动计算"), this);
    cboAutoCalc->setObjectName(QStringLiteral("cboAutoCalc"));
    StartRow()->addWidget(cboAutoCalc, 0, 0, Qt::AlignRight);

    btSave = new QPushButton(QStringLiteral("保存方案"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btSave->setAutoDefault(false);
    btnLoad = new QPushButton(QStringLiteral("读取方案"), this);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnLoad->setAutoDefault(false);
    // The close button is the last item, so count() - 1 inserts just before it. With three items
    // the save button goes to index 2, then with four the load button to index 3: save, load,
    // close.
    Foot()->insertWidget(Foot()->count() - 1, btSave);
    Foot()->insertWidget(Foot()->count() - 1, btnLoad);

    // The switches apply whatever table set the section was saved for.
    const IniFile ini(TvePublicVar::GetConfigFile());
    cboAutoCalc->setChecked(ini.ReadBool(section, QStringLiteral("cboAutoCalc"), true));
    // A hidden box still counts, because the runs read its checked state.
    cboAutoCalc->setVisible(ini.ReadBool(section, QStringLiteral("cboAutoCalcVisible"), true));
    FAutoCalcTableInside = ini.ReadBool(section, QStringLiteral("cboAutoCalcTableInside"), true);

    connect(btSelTargeDW, &QPushButton::clicked, this, &TfrmRpSumWiz::btSelTargeDWClick);
    // The scheme handlers use the database and may raise; an exception must not travel through
    // Qt's event loop.
    connect(btSave, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { btSaveClick(); }); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { RunShowingErrors(this, [this] { btnLoadClick(); }); });
    // The refresh in the base constructor ran the base version, since virtual calls made there do
    // not reach a derived class. The target row needs this one.
    RefreshSteps();
}

// The base part goes first because the step texts, the start button's state and the window size it
// sets are replaced below.
void TfrmRpSumWiz::RefreshSteps()
{
    TfrmRpWizardBase::RefreshSteps();
    TRpSumWizInfo &info = SumInfo();
    const bool yearly = !info.Monthly;
    lblDW2->setText(info.TargeDWName.isEmpty() ? QStringLiteral("未选择目标单位") : info.TargeDWName);
    btSelTargeDW->setEnabled(info.HasTB());
    // Date mode writes each total back into its own unit, so it has neither a target to pick nor
    // schemes.
    for (QWidget *targetRow : std::initializer_list<QWidget *>{lblnum, btSelTargeDW, lblDW2, btSave, btnLoad})
        targetRow->setVisible(FIsUnitMode);
    // Stricter than the base, which enables the start button as soon as a table set is chosen.
    const bool ready = !info.ClsName.isEmpty() && !info.ZBs.empty() && !info.DWs.empty()
        && (!FIsUnitMode || !info.TargeDWName.isEmpty());
    btSave->setEnabled(ready);
    btStart->setEnabled(ready);
    // Only monthly unit mode has all six steps: table set, sub-tables, units, dates, target,
    // start. Yearly unit mode drops the dates and monthly date mode the target, so both count
    // five.
    if (FIsUnitMode && !yearly) {
        lblSteps->setText(QStringLiteral("完成该操作需要 六步"));
        lblnum->setText(QStringLiteral("5.目标单位"));
        lblNumber->setText(QStringLiteral("6.开始汇总"));
        SetClientSize(520, 450);
    } else {
        lblSteps->setText(QStringLiteral("完成该操作需要 五步"));
        lblnum->setText(QStringLiteral("4.目标单位"));
        lblNumber->setText(QStringLiteral("5. 开始汇总"));
        SetClientSize(520, yearly ? 390 : 400);
    }
}

// Vets a run from the start button as well as each scheme of a batch. The base's checks come
// first, so the user hears of the earliest open step.
QString TfrmRpSumWiz::MissingChoice() const
{
    QString missing = TfrmRpWizardBase::MissingChoice();
    const TRpSumWizInfo &info = SumInfo();
    if (!missing.isEmpty())
        return missing;
    if (FIsUnitMode && info.TargeDWName.isEmpty())
        return QStringLiteral("未选择目标单位");
    // Summed into itself, a re-run would add the target's old total again.
    if (FIsUnitMode && info.TargetAmongSources())
        return QStringLiteral("目标单位 ") + info.TargeDWName + QStringLiteral(" 也在被汇总的单位中，请重新选择");
    // Date mode adds several months into one range: 2024-01-01 to 2024-01-01 is refused,
    // 2024-01-01 to 2024-03-01 passes.
    if (!FIsUnitMode && info.StartDate >= info.EndDate)
        return QStringLiteral("请选多个月份的日期");
    return QString();
}

// The target was picked from the units of the old table set, so it is dropped with them and unit
// mode asks for a new one.
void TfrmRpSumWiz::TableSetChanged()
{
    SumInfo().TargeDWID = -1;
    SumInfo().TargeDWName.clear();
}

// Runs after the base settings were loaded, so the info already names the table set. The saved
// target counts only if it is among the units granted to the user; otherwise it stays -1 with an
// empty name, which MissingChoice reports in unit mode.
void TfrmRpSumWiz::LoadMoreSettings(const QString &section)
{
    TRpSumWizInfo &info = SumInfo();
    const int32_t target =
        IniFile(TvePublicVar::GetConfigFile()).ReadInteger(section, QStringLiteral("TargetDWID"), -1);
    info.TargeDWID = -1;
    info.TargeDWName.clear();
    // Only the ID is saved, so the name is taken from this list too.
    for (const TRpCatalogEntry &unit :
         ReadGrantedRpDWs(FConn, LoginGlobals().CurrentUser, info.ClsID, info.TBID, info.Flag))
        if (unit.ID == target) {
            info.TargeDWID = unit.ID;
            info.TargeDWName = unit.Name;
        }
}

// Called from done while the dialog closes. A failed write is only logged, so that closing goes
// on.
void TfrmRpSumWiz::SaveMoreSettings(const QString &section) const
{
    const TRpSumWizInfo &info = SumInfo();
    try {
        IniFile ini(TvePublicVar::GetConfigFile());
        ini.WriteInteger(section, QStringLiteral("TargetDWID"), info.TargeDWID);
        ini.WriteBool(section, QStringLiteral("cboAutoCalc"), cboAutoCalc->isChecked());
        // isHidden tells the box's own setting; isVisible would also depend on whether the window
        // is shown.
        ini.WriteBool(section, QStringLiteral("cboAutoCalcVisible"), !cboAutoCalc->isHidden());
        ini.WriteBool(ReturnSection, QStringLiteral("IsSuccess"), FIsSuccess);
        // Without success the result keys are not touched and may hold an earlier run's values, so
        // a reader must look at IsSuccess first.
        if (FIsSuccess) {
            ini.WriteInteger(ReturnSection, QStringLiteral("ClsID"), info.Result.ClsID);
            ini.WriteInteger(ReturnSection, QStringLiteral("TBID"), info.Result.TBID);
            ini.WriteInteger(ReturnSection, QStringLiteral("ZBID"), info.Result.ZBID);
            ini.WriteInteger(ReturnSection, QStringLiteral("DWID"), info.Result.DWID);
            ini.WriteDate(ReturnSection, QStringLiteral("StartDate"), info.Result.StartDate);
            ini.WriteDate(ReturnSection, QStringLiteral("EndDate"), info.Result.EndDate);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "total settings not saved:" << error.what();
    }
}

bool TfrmRpSumWiz::Ask(const QString &question)
{
    return ShowMessageBox(this, question, NoticeCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Catches only ETotalError, to put its own words before the message. Other exceptions pass on to
// the RunShowingErrors around this call in btStartClick.
void TfrmRpSumWiz::Run()
{
    try {
        // Date mode fills many units and sets no Result, so it ends without the offer to view the
        // data.
        if (!FIsUnitMode)
            return RunDateMode();
        RunUnitMode(true);
    } catch (const ETotalError &error) {
        ShowError(this, QStringLiteral("汇总失败：") + error.Message);
        return;
    }
    if (Ask(QStringLiteral("数据汇总完毕！需要查看数据吗？")))
        ShowResultData();
}

// Checks each pair of sub-table and unit, so 3 sub-tables and 4 units make 12 checks. Both runs
// call it before summing, so a refusal leaves the figures untouched.
void TfrmRpSumWiz::RequireRight(const TRpCheckItems &dws, TRpRight right) const
{
    const TRpSumWizInfo &info = SumInfo();
    for (const TRpCheckItem &zb : info.ZBs)
        for (const TRpCheckItem &dw : dws)
            RequireRpReportRight(FConn, LoginGlobals().CurrentUser, {info.ClsID, info.TBID, zb.ID, dw.ID, info.Flag},
                                 right);
}

void TfrmRpSumWiz::RunUnitMode(bool askCheck)
{
    // Cleared first, so that an exception at any later step leaves the run marked as failed.
    FIsSuccess = false;
    TRpSumWizInfo &info = SumInfo();
    // btStartClick has built the periods already, but a batch comes through RunScheme, which sets
    // the dates after loading and relies on this call.
    info.BuildPeriods();
    // A scheme may name units the user may not see: their figures stay unread.
    RequireRight(info.DWs, TRpRight::Browse);
    // The target is written to, so reading rights are not enough for it.
    RequireRight({{info.TargeDWID, info.TargeDWName}}, TRpRight::Modify);
    {
        // The block destroys the progress closer before the question below appears, and on an
        // exception as well.
        TveTotal total(FConn, FRp);
        total.CalcAfter = cboAutoCalc->isChecked();
        total.InTableOnly = FAutoCalcTableInside;
        total.Monthly = info.Monthly;
        TRpRunProgress progress;
        progress.Show(QStringLiteral("正在汇总数据，请稍候 ... "), QStringLiteral("汇总数据"),
                      static_cast<int>(info.ZBs.size()) * 20);
        TRpRunProgressCloser closer(&progress);
        total.OnProgress = [&progress](int position, int) { progress.SetPos(position); };
        // One call takes all sources and periods together, because they add up to a single target
        // unit and period.
        total.AggregatePeriods(info.ClsID, info.TBID, IdTexts(info.ZBs), IdTexts(info.DWs),
                               DateTexts(info.Periods, true), DateTexts(info.Periods, false), info.TargeStartDate,
                               info.TargeEndDate, info.TargeDWID);
    }
    // Reached only when nothing was raised. A check that finds errors afterwards does not take it
    // back.
    FIsSuccess = true;
    // front() needs at least one sub-table, which MissingChoice has ensured on both ways here. Of
    // several sub-tables, this first one is what ShowResultData opens.
    info.Result = {info.ClsID, info.TBID, info.ZBs.front().ID, info.TargeDWID, info.TargeStartDate, info.TargeEndDate};
    if (askCheck && Ask(QStringLiteral("汇总完毕，是否进行校验")))
        CheckUnits({{info.TargeDWID, info.TargeDWName}});
}

void TfrmRpSumWiz::RunDateMode()
{
    TRpSumWizInfo &info = SumInfo();
    // Overrides a single-date choice that may have come with the settings; it must happen before
    // the periods are built.
    info.IsOneDate = false;
    info.BuildPeriods();
    // Each unit is source and target at once, so the right to modify is needed for all of them.
    RequireRight(info.DWs, TRpRight::Modify);
    {
        TveTotal total(FConn, FRp);
        total.CalcAfter = cboAutoCalc->isChecked();
        total.Monthly = info.Monthly;
        TRpRunProgress progress;
        // Ten steps per pair: 2 sub-tables and 3 units give a range of 60, and the sixth finished
        // pair sets the position to exactly 60.
        progress.Show(QStringLiteral("正在汇总数据，请稍候 ... "), QStringLiteral("汇总数据"),
                      static_cast<int>(info.ZBs.size() * info.DWs.size()) * 10);
        TRpRunProgressCloser closer(&progress);
        int done = 0;
        // Each pair is summed on its own with the unit as its own target. Passing several units in
        // one call, as unit mode does, would merge them into one total.
        for (const TRpCheckItem &zb : info.ZBs)
            for (const TRpCheckItem &dw : info.DWs) {
                total.AggregatePeriods(info.ClsID, info.TBID, {QString::number(zb.ID)}, {QString::number(dw.ID)},
                                       DateTexts(info.Periods, true), DateTexts(info.Periods, false),
                                       info.TargeStartDate, info.TargeEndDate, dw.ID);
                progress.SetPos(10 * ++done);
            }
    }
    if (Ask(QStringLiteral("汇总完毕，是否进行校验")))
        CheckUnits(info.DWs);
}

// Checks the totals just written, not their sources: the only period passed is the target period.
void TfrmRpSumWiz::CheckUnits(const TRpCheckItems &dws)
{
    TRpSumWizInfo &info = SumInfo();
    TveRpCheck check(FConn, FRp);
    check.Monthly = info.Monthly;
    if (check.CheckZBs(info.ClsID, info.TBID, info.Flag, info.ClsName, info.TBName, info.ZBs, dws,
                       {{info.TargeStartDate, info.TargeEndDate}}, true))
        ShowNotice(this, QStringLiteral("校验通过 ！"));
}

void TfrmRpSumWiz::ShowResultData()
{
    const TRpSumReturnParam &result = SumInfo().Result;
    TRpEntryParamEx param;
    FillPublicParam(param);
    param.CurClassID = result.ClsID;
    param.CurTBID = result.TBID;
    // Must agree with sFlag=2 in the unit query below, which looks up the name for the same unit
    // kind.
    param.DWFlag = 2;
    const bool monthly = SumInfo().Monthly;
    // The editor gets the first day of the month or year: 2024-03-31 becomes 2024-03-01 in monthly
    // mode and 2024-01-01 in yearly mode.
    param.StartDate = monthly ? GetMonthFirstDay(result.StartDate) : GetYearFirstDay(result.StartDate);
    param.EndDate = monthly ? GetMonthFirstDay(result.EndDate) : GetYearFirstDay(result.EndDate);
    param.ZBID = result.ZBID;
    param.DWID = result.DWID;
    // Result carries IDs only, so the names are read here; a row that is gone gives an empty name.
    param.ClassName = NameOf(FConn, QStringLiteral("Select sName from Rp_TBClass where sClassID=%1").arg(result.ClsID));
    param.TBName =
        NameOf(FConn, QStringLiteral("Select sName from Rp_TB where ") + GetTBWhere(result.ClsID, result.TBID));
    param.ZBName = NameOf(FConn,
                          QStringLiteral("Select sName from Rp_ZB where ") + GetTBWhere(result.ClsID, result.TBID)
                              + QStringLiteral(" and sZBID=%1").arg(result.ZBID));
    param.DWName = NameOf(FConn,
                          QStringLiteral("Select sName from Rp_DW where ") + GetTBWhere(result.ClsID, result.TBID)
                              + QStringLiteral(" and sFlag=2 and sDWID=%1").arg(result.DWID));
    // The export hands a selection back, which has no use here.
    TRpSelectionPair discarded;
    CallRpSelectionExport(QStringLiteral("RpEntry"), "ShowRpEntryMgrEx", param, discarded);
}

void TfrmRpSumWiz::btSelTargeDWClick()
{
    RunShowingErrors(this, [this] {
        TRpSumWizInfo &info = SumInfo();
        // The picker works on a copy, so cancelling or an error leaves the old target in place.
        TRpSelectOneDWPar par{info.ClsID, info.TBID, info.Flag, info.DWs, info.TargeDWID};
        if (ShowRpSelectOneDW(FConn, par, this)) {
            info.TargeDWID = par.DWID;
            info.TargeDWName = par.DWName;
        }
    });
    RefreshSteps();
}

// Nothing is written until the name is entered, all names are free of the mark that ends an entry,
// and replacing an existing scheme is confirmed.
void TfrmRpSumWiz::btSaveClick()
{
    TRpSumWizInfo &info = SumInfo();
    QString name = QStringLiteral("未命名方案");
    if (!ShowInputBoxDialog(QStringLiteral("输入汇总方案名称："), NoticeCaption, QString(), false, name))
        return;
    // "~>" would end an entry of the scheme text early.
    if (SchemeValueBreaksText(name))
        return ShowNotice(this, QStringLiteral("方案名称中不能含有 ~>"));
    if (const QString breaking = info.NameBreakingText(); !breaking.isEmpty())
        return ShowNotice(this, QStringLiteral("名称 ") + breaking + QStringLiteral(" 中含有 ~>，不能保存为方案"));
    if (TRpSchemeStore(FConn, TRpSchemeTable::Total, LoginGlobals().CurrentUser).NameExists(name)
        && !Ask(QStringLiteral("该方案已经存在，要替换吗？")))
        return;
    // The dates may have changed since the periods were last built.
    info.BuildPeriods();
    // Failure comes back as false here, so the reason is fetched from the connection.
    if (!info.SaveScheme(FConn, name))
        ShowError(this, QStringLiteral("方案 ") + name + QStringLiteral(" 没有保存：") + FConn.LastErrorText());
}

void TfrmRpSumWiz::btnLoadClick()
{
    TRpSumDataSetupPar par;
    // Confirming with no scheme selected counts as cancelling.
    if (!ShowRpSumDataSetup(FConn, par, this) || par.Schemes.isEmpty())
        return;
    if (par.IsBatch)
        return RunBatch(par.Schemes);
    // A single scheme is only loaded into the steps; the user still has to start it.
    if (!SumInfo().LoadScheme(FConn, par.Schemes.front().ID))
        ShowNotice(this, QStringLiteral("方案 ") + par.Schemes.front().Name + QStringLiteral(" 读取失败"));
    // Also after a failed load, so that the labels match whatever the info now holds.
    RefreshSteps();
}

// Asks for the period once and uses it for all schemes, starting from the dates now in the wizard.
void TfrmRpSumWiz::RunBatch(const QVector<TRpScheme> &schemes)
{
    TRpSelDateParam dates;
    dates.StartDate = SumInfo().StartDate;
    dates.EndDate = SumInfo().EndDate;
    dates.AsOneDate = SumInfo().IsOneDate;
    dates.ShowAsOneDate = true;
    // Yearly totals are of the report year; a cancelled period runs nothing.
    if (SumInfo().Monthly && !ShowRpSelDateDlg(dates))
        return;
    QString failure;
    {
        // No click may reach the window between two schemes.
        setEnabled(false);
        // Enables the window again on every way out of the block, so the notice below opens over a
        // usable window.
        const auto enable = qScopeGuard([this] { setEnabled(true); });
        // The first failure ends the batch; schemes that ran before it are not undone.
        for (const TRpScheme &scheme : schemes)
            if (failure = RunScheme(scheme, dates); !failure.isEmpty())
                break;
    }
    if (!failure.isEmpty())
        ShowNotice(this, failure);
}

// Turns failures into text instead of letting them out, so RunBatch can stop and show the message.
// The wizard keeps the choices of the last scheme loaded.
QString TfrmRpSumWiz::RunScheme(const TRpScheme &scheme, const TRpSelDateParam &dates)
{
    const QString failed = QStringLiteral("执行汇总方案 ") + scheme.Name + QStringLiteral(" 失败");
    TRpSumWizInfo &info = SumInfo();
    try {
        if (!info.LoadScheme(FConn, scheme.ID))
            return failed;
        // The batch period replaces the dates loaded with the scheme; in yearly mode the loaded
        // ones stand.
        if (info.Monthly) {
            info.StartDate = dates.StartDate;
            info.EndDate = dates.EndDate;
            info.IsOneDate = dates.AsOneDate;
        }
        RefreshSteps();
        // The run blocks the event loop, so the refreshed steps are painted now.
        QApplication::processEvents();
        // A stored scheme has not passed the start button, so it could lack a choice or name its
        // target among the sources.
        if (const QString missing = MissingChoice(); !missing.isEmpty())
            return failed + QStringLiteral("：") + missing;
        // No question about checking, so the batch does not wait for the user between schemes.
        RunUnitMode(false);
        return QString();
    } catch (const ETotalError &error) {
        return failed + QStringLiteral("：") + error.Message;
    } catch (const std::exception &error) {
        return failed + QStringLiteral("：") + QString::fromUtf8(error.what());
    }
}

namespace {

// The constructor already reads names from the database, so the wait cursor covers it but not the
// dialog itself.
void ExecSumWiz(TDMConn &conn, TDMRp &rp, bool isUnitMode, const QString &section, QWidget *parent)
{
    std::unique_ptr<TfrmRpSumWiz> wizard;
    {
        TRpWaitCursor wait;
        wizard = std::make_unique<TfrmRpSumWiz>(conn, rp, isUnitMode, section, parent);
    }
    wizard->exec();
}

} // namespace

void RunRpSumWiz(TDMConn &conn, TDMRp &rp, QWidget *parent)
{
    ExecSumWiz(conn, rp, true, QStringLiteral("KoRpSumSetup"), parent);
}

// Yearly mode has no months to add up, so it opens the unit-mode wizard under the same section as
// RunRpSumWiz, and the two share their saved choices.
void RunRpSumDateWiz(TDMConn &conn, TDMRp &rp, QWidget *parent)
{
    const bool monthly = LoginGlobals().IsMonthType;
    ExecSumWiz(conn, rp, !monthly, monthly ? QStringLiteral("KoRpSumDateSetup") : QStringLiteral("KoRpSumSetup"),
               parent);
}
