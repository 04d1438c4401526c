/*
 * Carries out the report window's commands that reach beyond the grid: wizards and dialogs,
 * fetching again, totals, sending and help. The free functions turn the open report's ids, names
 * and dates into the records those calls take, and the methods add the owner window and make the
 * call. Commands that read or replace stored figures first call FQuerySave and stop when it gives
 * false. Those that change stored figures then load the report again, so that the grid shows what
 * the database holds.
 */
#include "RpEntryCommands.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoClasses.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryPeriod.h"
#include "RpEntrySiblingCalls.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "RpScriptVar_Lib.h"
#include "RpTotal_Lib.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"
#include "SqlDialect.h"
#include "TF1Book.h"
#include "frmRpFetchReLookUnt.h"
#include "frmRpSelDateUnt.h"
#include "frmRpSumFCUnt.h"
#include "veFetchData_Lib.h"
#include "veFunCalc.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

using namespace RpEntryCalls;

// The call takes lists of reports and units, so the open one is passed as lists of one.
// AppWindowHandle is left for the caller to set.
TRpCheckZBsParam MakeCheckZBsParam(const TRpSelZBDW &info)
{
    TRpCheckZBsParam param;
    FillPublicParam(param);
    param.DWFlag = info.Flag;
    param.TBID = info.TBID;
    param.ZBIDs = QString::number(info.ZBID);
    param.DWIDs = QString::number(info.DWID);
    param.StartDates = SqlDialect::DateText(info.StartDate);
    param.EndDates = SqlDialect::DateText(info.EndDate);
    param.ClassName = info.ClassName;
    param.TBName = info.TBName;
    param.ZBNames = DelimitedText({info.ZBName});
    param.DWNames = DelimitedText({info.DWName});
    param.ErrorFile = true;
    param.Reserved = true;
    return param;
}

TRpSendDataParam MakeSendDataParam(const TRpSelZBDW &info, bool monthly, const QDate &reportDate)
{
    TRpSendDataParam param;
    FillPublicParam(param);
    // In monthly mode both dates move to the first of their month, so the 15th becomes the 1st.
    // Otherwise the report's own dates are ignored and reportDate serves as both start and end.
    param.StartDate = monthly ? GetMonthFirstDay(info.StartDate) : reportDate;
    param.EndDate = monthly ? GetMonthFirstDay(info.EndDate) : reportDate;
    param.DWFlag = info.Flag;
    return param;
}

// Gives nothing for a cell in the fixed rows or columns or past the table's end. ReLookFetchedCell
// relies on this as its bounds test and ignores the record itself.
std::optional<TRpSumFCPar> TotalCellAt(const TRpEntryMgrInfo &info, int row, int col)
{
    const TveTempletInfo &templet = info.TempletInfo;
    const bool standard = templet.IsStandardTable;
    const int firstRow = standard ? templet.FixedRows + 1 : 1;
    const int firstCol = standard ? templet.FixedCols + 1 : 1;
    if (row < firstRow || col < firstCol || row > templet.GetRowCount() || col > templet.GetColCount())
        return std::nullopt;
    TRpSumFCPar par;
    par.ClassID = info.ClassID;
    par.TBID = info.TBID;
    par.ZBID = info.ZBID;
    par.DWID = info.DWID;
    // Sheet positions become positions within the data area, counted from 1. With 2 fixed rows and
    // 1 fixed column, the cell at row 5, column 3 becomes row 3, column 2; in a table that is not
    // standard the numbers stay the same.
    par.Row = row - firstRow + 1;
    par.Col = col - firstCol + 1;
    par.StartDate = info.StartDate;
    par.EndDate = info.EndDate;
    par.IsStandardTable = standard;
    return par;
}

void MakeRefetchInfo(const TRpSelZBDW &info, const QString &fetchSetup, const QString &conditionText,
                     TFetchDataInfo &request)
{
    // The stored setup is loaded first because the lines below replace parts of it: its report
    // list gives way to the open report alone.
    request.LoadFromParams(fetchSetup);
    request.ConditionText = conditionText;
    request.ZBs.Clear();
    request.ZBs.AddZB(info.ClassID, info.TBID, info.ZBID)->ZBName = info.ZBName;
    // A setup saved for several units is cut down to the open one, unless high mode and sum mode
    // are both on, when the whole list is kept. The unit is found by name and its id taken from
    // the same place: with names A, B, C and B open, index 1 picks the second id. The two lists
    // must therefore run in parallel. A name that is not found leaves both lists whole.
    if (!(request.IsHighMode && request.IsSumMode) && request.DWIDs.size() > 1) {
        const qsizetype open = request.DWNames.indexOf(info.DWName);
        if (open >= 0) {
            request.DWIDs = QStringList{request.DWIDs.value(open)};
            request.DWNames = QStringList{request.DWNames.value(open)};
        }
    }
}

QString RpEntryHelpFile(int32_t classId, int32_t tbId, int32_t zbId)
{
    const QString own = QStringLiteral("RpHelp/%1-%2-%3").arg(classId).arg(tbId).arg(zbId);
    const QString general = QStringLiteral("填报说明");
    // The order is the priority: a file for this very report, such as RpHelp/3-12-5.doc, wins over
    // the general ones, and within each group the first that exists is taken. The result is empty
    // when none does.
    const QString candidates[] = {own + ".doc",     own + ".htm",     own + ".html",    general + ".chm",
                                  general + ".doc", general + ".htm", general + ".html"};
    for (const QString &candidate : candidates) {
        const QString file = ProgramPath(candidate);
        if (QFileInfo::exists(file))
            return file;
    }
    return QString();
}

// FInfo and FRp are kept as references, so both must outlive this object.
TRpEntryCommands::TRpEntryCommands(TRpEntryMgrInfo &info, TDMRp &rp, QWidget *owner, std::function<bool()> querySave)
    : FInfo(info), FRp(rp), FOwner(owner), FQuerySave(std::move(querySave))
{}

bool TRpEntryCommands::CanFetch() const
{
    return FInfo.Flag != 2;
}

bool TRpEntryCommands::CanTotal() const
{
    // CanFetch refuses flag 2 and this requires it, so a report can be fetched again or totalled,
    // but not both.
    return FInfo.Flag == 2 && LoginGlobals().IsMonthType;
}

// Fills the fields that the check and calculation wizards' records have in common, so Record must
// have members with these names. The report and unit ids are not among them; the wizards get the
// class, table, flag and period.
template <class Record>
Record TRpEntryCommands::PeriodRecord() const
{
    Record param;
    FillPublicParam(param);
    param.AppWindowHandle = FOwner;
    param.CurClassID = FInfo.ClassID;
    param.CurTBID = FInfo.TBID;
    param.DWFlag = FInfo.Flag;
    param.StartDate = FInfo.StartDate;
    param.EndDate = FInfo.EndDate;
    return param;
}

void TRpEntryCommands::OutCheck()
{
    // The wizard reads the stored figures: after a failed save they are not
    // the ones on the grid, so it does not run.
    if (!FQuerySave())
        return;
    TRpSelectionPair pair;
    CallShowRpCheckWiz(PeriodRecord<TRpCheckParam>(), pair);
}

void TRpEntryCommands::OutCalc()
{
    if (!FQuerySave())
        return;
    TRpSelectionPair pair;
    // Without the wizard nothing was calculated: the figures on the grid,
    // saved or not, stay.
    if (!CallShowRpCalcWiz(PeriodRecord<TRpCalcParam>(), pair))
        return;
    // Pending events, such as repaints due after the wizard has closed, are handled before the
    // reload keeps the window busy.
    QCoreApplication::processEvents();
    // The calculated figures show.
    RunShowingErrors(FOwner, [this] { FInfo.ReloadData(); });
}

void TRpEntryCommands::InternalCheck()
{
    if (!FQuerySave())
        return;
    TRpCheckZBsParam param = MakeCheckZBsParam(FInfo);
    param.AppWindowHandle = FOwner;
    // A failing check has written and opened its log itself.
    if (CallFuncRpCheckZBs(param))
        ShowMessageBox(FOwner, QStringLiteral("校验通过"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

// Gives true only once the new figures have been fetched and loaded. The save question comes first
// because the reload replaces what is on the grid. Errors raised by the queries or the reload are
// not caught here and pass to the caller.
bool TRpEntryCommands::FetchData()
{
    if (!CanFetch() || !FQuerySave())
        return false;
    TDMConn &conn = *FRp.Conn();
    const QString where =
        GetZBDWDateWhere(FInfo.ClassID, FInfo.TBID, FInfo.ZBID, FInfo.DWID, FInfo.StartDate, FInfo.EndDate);
    QSqlQuery record =
        conn.OpenQuery(QStringLiteral("SELECT sFetchSetup, sFetchConditionStr FROM Rp_FetchFC WHERE ") + where);
    // Without a stored fetch setup for this report, unit and period there is nothing to repeat, so
    // the figures stay as they are.
    if (!record.next()) {
        ShowMessageBox(FOwner, QStringLiteral("手工录入的数据，无法刷新"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    TFetchDataInfo request;
    MakeRefetchInfo(FInfo, FieldText(record.value(0)), FieldText(record.value(1)), request);
    // Both texts have been read, so the query is released before the connection is used for the
    // steps below.
    record.finish();
    {
        TRpScriptVarHelper vars(conn);
        // The variables are set from the narrowed request, so MakeRefetchInfo has to come first.
        // value(0) gives an empty text when the request names no unit.
        vars.SetContext(QStringLiteral("__1__"), &FInfo.TempletInfo.ScriptVars, request.StartDate, request.EndDate,
                        request.DWIDs.value(0), request.PClassDB.IDs);
        if (!FInfo.TempletInfo.CheckItemsBuilt(vars.GetItemNames()))
            return false;
    }
    TveFetchData fetch(conn, FRp);
    // A failed fetch returns before ReloadData, so the grid keeps its figures and the collected
    // error lines are shown.
    if (!fetch.Execute(request)) {
        ShowMessageBox(FOwner, QStringLiteral("重新取数失败，数据没有改动。\n") + fetch.ErrorText().join(u'\n'),
                       NoticeCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    FInfo.ReloadData();
    return true;
}

void ReLookFetchedCell(QWidget *owner, TRpEntryMgrInfo &info, TDMRp &rp, int row, int col)
{
    TveTempletInfo &templet = info.TempletInfo;
    if (!TotalCellAt(info, row, col))
        return;
    // Find takes the sheet's row and column, not the data area positions TotalCellAt works out.
    if (!templet.TotalRange.Find(row, col)) {
        ShowMessageBox(owner, QStringLiteral("不是统计区，无法反查"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    TDMConn &conn = *rp.Conn();
    const QString where = GetZBDWDateWhere(info.ClassID, info.TBID, info.ZBID, info.DWID, info.StartDate, info.EndDate);
    QSqlQuery record =
        conn.OpenQuery(QStringLiteral("SELECT sFetchSetup, sFetchConditionStr FROM Rp_FetchFC WHERE ") + where);
    if (!record.next()) {
        ShowMessageBox(owner, QStringLiteral("手工录入的数据，无法反查"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    TFetchDataInfo request;
    // The request is built just as FetchData builds it, so the lookup uses the conditions of a new
    // fetch, narrowed to the open unit in the same way.
    MakeRefetchInfo(info, FieldText(record.value(0)), FieldText(record.value(1)), request);
    record.finish();
    {
        TRpScriptVarHelper vars(conn);
        vars.SetContext(QStringLiteral("__1__"), &templet.ScriptVars, request.StartDate, request.EndDate,
                        request.DWIDs.value(0), request.PClassDB.IDs);
        if (!templet.CheckItemsBuilt(vars.GetItemNames()))
            return;
    }
    bool found = true;
    const bool ran = RunShowingErrors(owner, QStringLiteral("反查失败"), [&] {
        TveFetchData fetch(conn, rp);
        fetch.ReLookCell(request, row, col, [&](const TFetchCellRows &rows) {
            found = !ShowFetchReLook(owner, conn, rows,
                                     QString::number(row) + QStringLiteral(" 行,") + QString::number(col)
                                         + QStringLiteral(" 列"));
        });
    });
    // A lookup that raised an error has already shown it, so this notice is kept for one that ran
    // to its end.
    if (ran && !found)
        ShowMessageBox(owner, QStringLiteral("没有找到相关数据"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

void TRpEntryCommands::Total()
{
    // The condition is tested again here, so a call from elsewhere cannot total a report that does
    // not qualify. Saving comes before the months are chosen, and cancelling that choice changes
    // no figures.
    if (!CanTotal() || !FQuerySave())
        return;
    TRpSelDateParam period;
    if (!ChooseEntryMonths(FInfo.StartDate, FInfo.EndDate, period))
        return;
    QCoreApplication::processEvents();
    AggregateMonths(period.MonthList, period.StartDate, period.EndDate);
}

// Gives true only when both the totalling and the reload succeed. The right is checked inside the
// guarded call, so a refusal is shown like any other error and nothing is written.
bool TRpEntryCommands::AggregateMonths(const QStringList &months, const QDate &startDate, const QDate &endDate)
{
    const bool aggregated = RunShowingErrors(FOwner, [&] {
        // The total is written over the open unit's figures.
        RequireRpReportRight(*FRp.Conn(), LoginGlobals().CurrentUser,
                             {FInfo.ClassID, FInfo.TBID, FInfo.ZBID, FInfo.DWID, FInfo.Flag}, TRpRight::Modify);
        // The hourglass goes before a failure is shown.
        TRpWaitCursor wait;
        TveTotal total(*FRp.Conn(), FRp);
        total.Monthly = true;
        // Each month serves as its own start and end.
        total.AggregatePeriods(FInfo.ClassID, FInfo.TBID, {QString::number(FInfo.ZBID)}, {QString::number(FInfo.DWID)},
                               months, months, startDate, endDate, FInfo.DWID);
    });
    if (!aggregated)
        return false;
    // The report is loaded for the period just totalled, which may differ from the one that was
    // open. After a failed total this is not reached and the grid stays as it was.
    return RunShowingErrors(FOwner, [&] { FInfo.LoadData(FInfo.DWID, startDate, endDate); });
}

void TRpEntryCommands::MakeDisk()
{
    const TLoginGlobals &globals = LoginGlobals();
    TRpSendDataParam param = MakeSendDataParam(FInfo, globals.IsMonthType, globals.ReportDate);
    param.AppWindowHandle = FOwner;
    CallShowSendDataDlg(param);
}

void TRpEntryCommands::ViewDisk()
{
    QFileDialog dialog(FOwner, QStringLiteral("接收数据"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setNameFilter(QStringLiteral("报表数据文件(*.QZP)"));
    dialog.setDefaultSuffix(QStringLiteral("QZP"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling ends the command here, so first() below has a file to take.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TRpLookDiskParam param;
    FillPublicParam(param);
    param.AppWindowHandle = FOwner;
    param.FileName = dialog.selectedFiles().first();
    CallShowLookDiskDlg(param);
}

void TRpEntryCommands::EditDWInfo()
{
    TRpPublicParam param;
    FillPublicParam(param);
    param.AppWindowHandle = FOwner;
    CallShowRpDWInfoEdit(param, FInfo.DWID, FInfo.Flag, FInfo.DWName);
}

void TRpEntryCommands::UqSend()
{
    if (!FQuerySave())
        return;
    const TLoginGlobals &globals = LoginGlobals();
    TUqInputParams input;
    input.AppWindowHandle = FOwner;
    input.DataBase = globals.DataBase;
    input.DBCatalog = globals.DBCatalog;
    input.DBUser = globals.DBUser;
    input.DBPassWord = globals.DBPassWord; // what the library logs in with; never logged here
    const QString sheet = TvePublicVar::GetTempPath() + QStringLiteral("Uq_SendData.~Tmp");
    TUqOutputParams output;
    // The values are read by position, so their order must not change: the user name, two empty
    // places, the three report ids, the letter T, and the sheet's path last.
    const QString values[8] = {globals.DBUser,
                               QString(),
                               QString(),
                               QString::number(FInfo.ClassID),
                               QString::number(FInfo.TBID),
                               QString::number(FInfo.ZBID),
                               QStringLiteral("T"),
                               sheet};
    std::copy(std::begin(values), std::end(values), std::begin(output.Values));
    // A sheet left by an earlier run is removed before the new one is written.
    TveFunctionCalc::ForceDeleteFile(sheet);
    // The sheet is only for the library: it goes whatever the call did.
    struct SheetFile
    {
        const QString &Name;
        ~SheetFile() { TveFunctionCalc::ForceDeleteFile(Name); }
    } remove{sheet};
    // The guard above is already in place, so the sheet is deleted even when Write or the call
    // raises an error. The guard refers to the path, which is declared earlier and so outlives it.
    FInfo.Grid->Write(sheet, F1FileBook);
    CallOutputData(input, output);
}

void TRpEntryCommands::ShowHelp()
{
    const QString file = RpEntryHelpFile(FInfo.ClassID, FInfo.TBID, FInfo.ZBID);
    if (file.isEmpty())
        ShowRpHelp();
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TRpEntryCommands::ShowCalculator()
{
    // The programs are tried in this order. One that is installed but does not start passes the
    // turn to the next, and the notice appears only when none could be started.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    ShowMessageBox(FOwner, QStringLiteral("没有找到计算器程序。"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}
