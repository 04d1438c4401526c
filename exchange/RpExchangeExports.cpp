/*
 * Runs each export along one path: a wrapper names the export and supplies a routine,
 * RunExchangeExport calls that routine inside the shared export frame with a TDMRpExchange alive,
 * and the routine starts a window from the table RpExchangeWindows() returns. That table is one
 * object for the process, so a routine replaced in it changes what later calls open. The report
 * date in LoginGlobals() is the other shared state; a wrapper that sets it does so before its
 * window opens.
 */
#include "RpExchangeExports.h"

#include "DMRpExchangeUnt.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "frmRpExchangeDataUnt.h"
#include "frmSeeDiskUnt.h"

namespace {

// The window routines take no date argument, so the year reaches them through LoginGlobals();
// callers therefore run this before Show.
void SetReportYear(const QDate &startDate)
{
    if (startDate.isValid())
        LoginGlobals().ReportDate = GetYearFirstDay(startDate);
}

// One export: the frame with the library's data module between the
// connection and the report module, then the window, when this library holds it.
template <class Record, class Open>
void RunExchangeExport(const char *exportName, const Record *param, Open &&open)
{
    // The lambda holds open by reference, so it has to run before this call returns.
    RunRpExport(exportName, param, nullptr, TRpExportAccess::AnyUser,
                [&open](const Record &record, TRpExportModules &modules) {
                    // Lives just as long as the window routine runs: a routine must not keep the
                    // reference after it returns.
                    TDMRpExchange exchange(modules.Conn, modules.Rp);
                    open(record, RpExchangeWindows(), exchange);
                });
}

// Calling an empty std::function throws std::bad_function_call; the test turns a window that is
// not set into a call that does nothing.
template <class Routine, class... Args>
void Show(const Routine &routine, Args &&...args)
{
    if (routine)
        routine(std::forward<Args>(args)...);
}

// The three send exports that open the send wizard in a fixed format.
template <class Record>
void SendInFormat(const char *exportName, const Record *param, int32_t format)
{
    RunExchangeExport(exportName, param,
                      [format](const Record &record, TRpExchangeWindows &windows, TDMRpExchange &exchange) {
                          SetReportYear(record.StartDate);
                          // DWFlag is fixed at 2 and no unit is preselected, while
                          // ExchangeShowSendDataDlgEx takes both from its caller.
                          Show(windows.SendWizard, exchange, TSendDataParam{2, format, QString()});
                      });
}

} // namespace

// Two of the six routines are set; the other four stay empty and Show passes over them.
TRpExchangeWindows DefaultExchangeWindows()
{
    TRpExchangeWindows windows;
    windows.SendWizard = RunSendWizard;
    windows.DiskViewer = ShowDiskViewer;
    return windows;
}

TRpExchangeWindows &RpExchangeWindows()
{
    // Built on the first call and handed out by reference, so an assignment to a member reaches
    // the exports that run afterwards.
    static TRpExchangeWindows windows = DefaultExchangeWindows();
    return windows;
}

void ExchangeShowSendDataDlg(const TRpSendDataParam *param)
{
    ExchangeShowSendDataDlgEx(param, QString());
}

void ExchangeShowSendDataDlgEx(const TRpSendDataParam *param, const QString &extra)
{
    RunExchangeExport("ShowSendDataDlgEx", param,
                      [&extra](const TRpSendDataParam &record, TRpExchangeWindows &windows, TDMRpExchange &exchange) {
                          // A monthly send does not read the report date.
                          if (record.IsYearType)
                              SetReportYear(record.StartDate);
                          Show(windows.SendWizard, exchange, TSendDataParam{record.DWFlag, 0, extra});
                      });
}

void ExchangeShowReciveDataDlg(const TRpReciveDataParam *param)
{
    RunExchangeExport("ShowReciveDataDlg", param,
                      [](const TRpReciveDataParam &record, TRpExchangeWindows &windows, TDMRpExchange &) {
                          SetReportYear(record.StartDate);
                          Show(windows.ReceiveWizard, record.FileName);
                      });
}

void ExchangeShowSendRangeDlg(const TRpExchangeRangeParam *param)
{
    RunExchangeExport("ShowSendRangeDlg", param,
                      [](const TRpExchangeRangeParam &record, TRpExchangeWindows &windows, TDMRpExchange &) {
                          // IsSend true gives mode 0, false gives mode 1. The report date is left
                          // alone here.
                          Show(windows.TemplateDialog, record.FileName, record.IsSend ? 0 : 1);
                      });
}

void ExchangeShowLookDiskDlg(const TRpLookDiskParam *param)
{
    ExchangeShowLookDiskEx2Dlg(param, true, false);
}

void ExchangeShowLookDiskExDlg(const TRpLookDiskParam *param, bool packed)
{
    ExchangeShowLookDiskEx2Dlg(param, packed, false);
}

// The three disk exports meet here: the plain one arrives with packed true and useGivenDatabase
// false, the Ex one with its own packed and false.
void ExchangeShowLookDiskEx2Dlg(const TRpLookDiskParam *param, bool packed, bool useGivenDatabase)
{
    RunExchangeExport("ShowLookDiskDlg", param,
                      [packed, useGivenDatabase](const TRpLookDiskParam &record, TRpExchangeWindows &windows,
                                                 TDMRpExchange &exchange) {
                          Show(windows.DiskViewer, exchange, record.FileName, packed, useGivenDatabase);
                      });
}

void ExchangeShowReceiveYMReportDlg(const TRpKorpInportParam *param)
{
    RunExchangeExport("ShowReceiveYMReportDlg", param,
                      [](const TRpKorpInportParam &record, TRpExchangeWindows &windows, TDMRpExchange &) {
                          SetReportYear(record.StartDate);
                          Show(windows.ReceiveYMWizard);
                      });
}

void ExchangeShowRWinWyk40Dlg(const TRpWyk4Param *param)
{
    RunExchangeExport("ShowRWinWyk40Dlg", param,
                      [](const TRpWyk4Param &record, TRpExchangeWindows &windows, TDMRpExchange &) {
                          SetReportYear(record.StartDate);
                          Show(windows.ReceiveWyk40Wizard);
                      });
}

void ExchangeShowSWinWyk40Dlg(const TRpWyk4Param *param)
{
    SendInFormat("ShowSWinWyk40Dlg", param, 3);
}

void ExchangeShowSendKoRp30Dlg(const TRpKorpExportParam *param)
{
    // The record is read here before the frame has seen it, hence the null test of its own. A null
    // param yields format 2 and still goes on to the frame as null; a record with IsYearType set
    // yields 1.
    SendInFormat("ShowSendKoRp30Dlg", param, param && param->IsYearType ? 1 : 2);
}
