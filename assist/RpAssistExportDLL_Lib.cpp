// The exports of the wizards library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the data modules
// live for the call, a selection pair is written back on every return where
// the export has one, and nothing escapes. The library's windows take the
// caller's window as parent, so loading and unloading it restore nothing.
#include "PublicVar_Lib.h"
#include "RpAssistLists.h"
#include "RpCheck_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"

#include <QDebug>

namespace {

// Yearly mode reports on 1 January of the year of the first period.
void SetReportYear(const TRpCheckPeriods &periods)
{
    TLoginGlobals &globals = LoginGlobals();
    if (!globals.IsMonthType)
        globals.ReportDate = GetYearFirstDay(periods.front().StartDate);
}

// One check run on its own engine; false also when anything inside raised.
template <class Check>
bool DoCheck(const char *exportName, TRpExportModules &modules, Check &&check)
{
    try {
        TveRpCheck engine(modules.Conn, modules.Rp);
        return check(engine);
    } catch (const std::exception &error) {
        qWarning().noquote() << exportName << "failed:" << error.what();
        return false;
    }
}

} // namespace

// Whether the table sets' reports of the units and periods pass their check
// formulas; with ErrorFile the failures are written to CheckErr.txt and shown.
// A list that does not read (an id that is no integer, a date that is none,
// parallel lists of unequal length, no period) gives false.
KORP_EXPORT bool FuncRpCheckTBs(const TRpCheckTBsParam *param)
{
    return RunRpExport("FuncRpCheckTBs", param, nullptr, TRpExportAccess::AnyUser,
                       [](const TRpCheckTBsParam &record, TRpExportModules &modules) {
                           const auto tbs = ReadCheckItems(record.TBIDs, record.TBNames);
                           const auto dws = ReadCheckItems(record.DWIDs, record.DWNames);
                           const auto periods = ReadCheckPeriods(record.StartDates, record.EndDates);
                           if (!tbs || !dws || !periods) {
                               qWarning("FuncRpCheckTBs: the lists of the record do not read");
                               return false;
                           }
                           SetReportYear(*periods);
                           return DoCheck("FuncRpCheckTBs", modules, [&](TveRpCheck &engine) {
                               return engine.CheckTBs(LoginGlobals().CurClassID, record.DWFlag, record.ClassName, *tbs,
                                                      *dws, *periods, record.ErrorFile, record.ShowProgress);
                           });
                       });
}

// The same over sub-tables of one table set; the progress window always shows.
KORP_EXPORT bool FuncRpCheckZBs(const TRpCheckZBsParam *param)
{
    return RunRpExport("FuncRpCheckZBs", param, nullptr, TRpExportAccess::AnyUser,
                       [](const TRpCheckZBsParam &record, TRpExportModules &modules) {
                           const auto zbs = ReadCheckItems(record.ZBIDs, record.ZBNames);
                           const auto dws = ReadCheckItems(record.DWIDs, record.DWNames);
                           const auto periods = ReadCheckPeriods(record.StartDates, record.EndDates);
                           if (!zbs || !dws || !periods) {
                               qWarning("FuncRpCheckZBs: the lists of the record do not read");
                               return false;
                           }
                           SetReportYear(*periods);
                           return DoCheck("FuncRpCheckZBs", modules, [&](TveRpCheck &engine) {
                               return engine.CheckZBs(LoginGlobals().CurClassID, record.TBID, record.DWFlag,
                                                      record.ClassName, record.TBName, *zbs, *dws, *periods,
                                                      record.ErrorFile);
                           });
                       });
}
