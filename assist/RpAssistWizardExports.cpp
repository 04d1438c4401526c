// The exports that show the check, calculation, total and fetch wizards, and
// the fetch without a window. Each runs in the
// export frame (common/RpExportFrame.h): the wizard's windows take the
// caller's window as parent, the current system and table set (which the
// wizard's first step may change) go back into the caller's pair, and an
// error is shown instead of leaving the library.
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "frmRpCalcWizUnt.h"
#include "frmRpCheckWizUnt.h"
#include "frmRpFetchDataWizUnt.h"
#include "frmRpSumWizUnt.h"

#include <QScopeGuard>

namespace {

// In yearly mode the report year is the caller's start date's.
void ApplyReportYear(const TRpPeriodParam &record)
{
    if (record.IsYearType)
        LoginGlobals().ReportDate = GetYearFirstDay(record.StartDate);
}

using TRunWizard = void (*)(TDMConn &, TDMRp &, int32_t, const QDate &, const QDate &, QWidget *);

// The wizard run at the caller's data kind and period.
template <class Param>
void ShowWizard(const char *exportName, const Param *param, TRpSelectionPair *pair, TRunWizard run)
{
    RunRpExport(exportName, param, pair, TRpExportAccess::AnyUser,
                [run](const Param &record, TRpExportModules &modules) {
                    ApplyReportYear(record);
                    run(modules.Conn, modules.Rp, record.DWFlag, record.StartDate, record.EndDate, RpAppWindow());
                });
}

} // namespace

KORP_EXPORT void ShowRpCheckWiz(const TRpCheckParam *param, TRpSelectionPair *pair)
{
    ShowWizard("ShowRpCheckWiz", param, pair, RunRpCheckWiz);
}

KORP_EXPORT void ShowRpCalcWiz(const TRpCalcParam *param, TRpSelectionPair *pair)
{
    ShowWizard("ShowRpCalcWiz", param, pair, RunRpCalcWiz);
}

namespace {

using TRunSumWizard = void (*)(TDMConn &, TDMRp &, QWidget *);

// The total wizard of the caller's table set; its dates are not read but for
// the report year.
void ShowSumWizard(const char *exportName, const TRpSumParam *param, TRpSelectionPair *pair, TRunSumWizard run)
{
    RunRpExport(exportName, param, pair, TRpExportAccess::AnyUser,
                [run](const TRpSumParam &record, TRpExportModules &modules) {
                    ApplyReportYear(record);
                    run(modules.Conn, modules.Rp, RpAppWindow());
                });
}

} // namespace

KORP_EXPORT void ShowRpSumWiz(const TRpSumParam *param, TRpSelectionPair *pair)
{
    ShowSumWizard("ShowRpSumWiz", param, pair, RunRpSumWiz);
}

KORP_EXPORT void ShowRpSumDateWiz(const TRpSumParam *param, TRpSelectionPair *pair)
{
    ShowSumWizard("ShowRpSumDateWiz", param, pair, RunRpSumDateWiz);
}

// The fetch wizard; the fetch result is written however the call ends.
KORP_EXPORT void ShowRpFetchDataWiz(const TRpFetchDataParam *param, TRpFetchDataResult *result)
{
    if (result)
        result->Fetch = TFetchDataWizPar();
    RunRpExport("ShowRpFetchDataWiz", param, result ? &result->Selection : nullptr, TRpExportAccess::AnyUser,
                [result](const TRpFetchDataParam &record, TRpExportModules &modules) {
                    ApplyReportYear(record);
                    TFetchDataWizPar fetch;
                    const auto write = qScopeGuard([&] {
                        if (result)
                            result->Fetch = fetch;
                    });
                    RunRpFetchDataWiz(modules.Conn, modules.Rp, fetch, RpAppWindow());
                });
}

// The fetch of a parameter text (the text a fetch scheme keeps) without a
// window; true when it wrote its data.
KORP_EXPORT bool FuncRpFetchDataByPars(const TRpFetchDataParam *param, const QString *pars, TRpFetchDataResult *result)
{
    if (result)
        result->Fetch = TFetchDataWizPar();
    return RunRpExport("FuncRpFetchDataByPars", param, result ? &result->Selection : nullptr, TRpExportAccess::AnyUser,
                       [pars, result](const TRpFetchDataParam &record, TRpExportModules &modules) {
                           ApplyReportYear(record);
                           TFetchDataWizPar fetch;
                           const auto write = qScopeGuard([&] {
                               if (result)
                                   result->Fetch = fetch;
                           });
                           TFetchDataInfo info;
                           info.LoadFromParams(pars ? *pars : QString());
                           return RunFetchData(modules.Conn, modules.Rp, info, fetch);
                       });
}
