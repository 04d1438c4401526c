// The exports of the report editor library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the data modules
// live for the call, a selection pair is written back on every return and
// nothing escapes. The frame also starts every call from fresh login
// globals, so nothing of one call leaks into the next.
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryPeriod.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpPrintZBDWUnt.h"
#include "frmRpSelZBDWMulUnt.h"

#include <QDebug>

namespace {

// The editor shown until it closes; in monthly mode its period is then
// remembered for the data kind.
void RunEditor(TfrmRpEntryMgr &window)
{
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
    const TRpEntryMgrInfo &info = window.EntryInfo();
    if (LoginGlobals().IsMonthType)
        SavePeriodToIni(info.Flag, info.StartDate, info.EndDate);
}

} // namespace

// The editor after the open-report dialog (录改 of the main window). In
// monthly mode the period is the one remembered for the data kind.
KORP_EXPORT void ShowRpEntryMgr(const TRpEntryParam *param, TRpSelectionPair *pair)
{
    RunRpExport("ShowRpEntryMgr", param, pair, TRpExportAccess::AnyUser,
                [](const TRpEntryParam &record, TRpExportModules &modules) {
                    QDate start = record.StartDate, end = record.EndDate;
                    NormalizeEntryPeriod(start, end);
                    const TLoginGlobals &globals = LoginGlobals();
                    if (globals.IsMonthType) {
                        LoadPeriodFromIni(record.DWFlag, start, end);
                        NormalizeEntryPeriod(start, end);
                    }
                    TfrmRpEntryMgr window(modules.Rp, RpAppWindow());
                    TRpEntryMgrInfo &info = window.EntryInfo();
                    info.Flag = record.DWFlag;
                    info.StartDate = start;
                    info.EndDate = end;
                    info.ClassID = globals.CurClassID;
                    info.TBID = globals.CurTBID;
                    if (window.SelectAndOpen())
                        RunEditor(window);
                });
}

// The editor on a given sub-table, unit and period of the caller's table set;
// when that report cannot be opened, the open-report dialog starts at it.
KORP_EXPORT void ShowRpEntryMgrEx(const TRpEntryParamEx *param, TRpSelectionPair *pair)
{
    RunRpExport("ShowRpEntryMgrEx", param, pair, TRpExportAccess::AnyUser,
                [](const TRpEntryParamEx &record, TRpExportModules &modules) {
                    QDate start = record.StartDate, end = record.EndDate;
                    NormalizeEntryPeriod(start, end);
                    TfrmRpEntryMgr window(modules.Rp, RpAppWindow());
                    TRpEntryMgrInfo &info = window.EntryInfo();
                    info.Flag = record.DWFlag;
                    info.ClassName = record.ClassName;
                    info.TBName = record.TBName;
                    info.ZBName = record.ZBName;
                    info.DWName = record.DWName;
                    const TLoginGlobals &globals = LoginGlobals();
                    bool opened = true;
                    try {
                        info.OpenReport(globals.CurClassID, globals.CurTBID, record.ZBID, record.DWID, start, end);
                    } catch (const std::exception &error) {
                        qWarning().noquote() << "report not opened, the open-report dialog instead:" << error.what();
                        info.DWID = record.DWID;
                        info.StartDate = start;
                        info.EndDate = end;
                        opened = window.SelectAndOpen();
                    }
                    if (opened)
                        RunEditor(window);
                });
}

// The total version: the editor on a given report of a node of the unit
// tree below rootLevelId, read-only as asked unless the settings allow
// total data to be edited; 打开 then chooses within that tree.
KORP_EXPORT void ShowRpEntryMgrExForTotalVer(const TRpEntryParamEx *param, int32_t RootLevelID, int32_t CurLevelID,
                                             bool ReadOnly)
{
    RunRpExport("ShowRpEntryMgrExForTotalVer", param, nullptr, TRpExportAccess::AnyUser,
                [=](const TRpEntryParamEx &record, TRpExportModules &modules) {
                    QDate start = record.StartDate, end = record.EndDate;
                    NormalizeEntryPeriod(start, end);
                    TfrmRpEntryMgr window(modules.Rp, RpAppWindow());
                    window.SetTotalNode(RootLevelID, CurLevelID, ReadOnly);
                    TRpEntryMgrInfo &info = window.EntryInfo();
                    info.Flag = record.DWFlag;
                    info.ClassName = record.ClassName;
                    info.TBName = record.TBName;
                    info.ZBName = record.ZBName;
                    info.DWName = record.DWName;
                    const TLoginGlobals &globals = LoginGlobals();
                    info.OpenReport(globals.CurClassID, globals.CurTBID, record.ZBID, record.DWID, start, end);
                    window.RefreshHeader();
                    RunEditor(window);
                });
}

// One sub-table, several units and a period chosen for another library, in
// and out as the name=value text; on Cancel the text stays as it was.
KORP_EXPORT bool ShowRpSelZBDWMulDialog(const TRpPublicParam *param, QString *params)
{
    return RunRpExport("ShowRpSelZBDWMulDialog", param, nullptr, TRpExportAccess::AnyUser,
                       [params](const TRpPublicParam &, TRpExportModules &modules) {
                           if (!params)
                               return false;
                           TRpSelZBDWMul sel;
                           sel.LoadFromParamText(*params);
                           if (!ShowRpSelZBDWMulForm(modules.Conn, sel))
                               return false;
                           *params = sel.SaveToParamText();
                           return true;
                       });
}

// 批量输出 on the caller's table set, the period taken to the first days of
// its months; the sub-table and unit (-1 for none) as the caller has them.
KORP_EXPORT void ShowRpExportItEx(const TRpExportItParam *param, int32_t ZBID, int32_t DWID)
{
    RunRpExport("ShowRpExportItEx", param, nullptr, TRpExportAccess::AnyUser,
                [ZBID, DWID](const TRpExportItParam &record, TRpExportModules &modules) {
                    const TLoginGlobals &globals = LoginGlobals();
                    ShowRpPrintZBDWDialog(modules.Rp, RpAppWindow(),
                                          {record.DWFlag, GetMonthFirstDay(record.StartDate),
                                           GetMonthFirstDay(record.EndDate), globals.CurClassID, globals.CurTBID, ZBID,
                                           DWID});
                });
}

// The main window's 打印...: 批量输出 with no sub-table and no unit preset.
KORP_EXPORT void ShowRpExportIt(const TRpExportItParam *param)
{
    ShowRpExportItEx(param, -1, -1);
}
