// The exports of the row and column analysis library. Each works on a copy of
// the caller's record, opens this library's own connection on the engine the
// flag names and lets nothing escape.

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "RpAnalyExport.h"
#include "RpCrossMisc.h"
#include "RpExportFrame.h"
#include "RpLibraryCall.h"
#include "RpParams.h"

using namespace RpCross;

namespace {

// Fills the shared context, connects, and hands over to the selection and its window. A null
// record returns without a message. Exceptions must stop here, because the callers are exported
// functions and the host may not be able to unwind a C++ exception.
void RunStandardExport(const char *exportName, const TRpCrossParam *param, int32_t engineFlag, bool isRow)
{
    try {
        if (!param)
            return;
        // The caller's record is not read again after this line.
        const TRpCrossParam copy = *param;
        SetRpAppWindow(copy.AppWindowHandle);
        TRpMisc &misc = RpMisc();
        // The context outlives the call, so it is emptied first; otherwise a field not assigned
        // below would keep the value of an earlier call.
        misc.ConnParam = {};
        misc.ConnParam.DataBase = copy.DataBase;
        misc.ConnParam.DBPassWord = copy.DBPassWord;
        misc.ConnParam.DBCatalog = copy.DBCatalog;
        misc.ConnParam.DBUser = copy.DBUser;
        misc.ConnParam.CurrentUser = copy.CurrentUser;
        misc.Engine = CrossEngineFromFlag(engineFlag);
        misc.IsYearType = copy.IsYearType;
        // Each call starts with no remembered choice, as a fresh load does.
        CurrentSelection() = {};

        // The qualifier is needed: there is a global TDMConn as well, and the using-directive
        // above would make the plain name ambiguous.
        RpCross::TDMConn conn;
        QString error;
        const bool connected = misc.Engine == TRpCrossEngine::Server
            ? conn.ConnectSQLServer(copy.DataBase, copy.DBCatalog, copy.DBUser, copy.DBPassWord, error)
            : conn.ConnectAccess(copy.DataBase, copy.DBPassWord, error);
        // A failed connect has been shown by the connection.
        if (connected)
            ShowRowColAnalyze(conn, isRow, nullptr, copy.StartDate, copy.EndDate);
    } catch (const std::exception &error) {
        ReportRpLibraryError(QString(), exportName, QString::fromUtf8(error.what()));
    } catch (...) {
        // What is thrown here is not a std::exception and has no text to read, so the report
        // carries the export's name alone.
        ReportRpLibraryError(QString(), exportName, QString());
    }
}

// The window to show comes as a member pointer, so the three query exports share one null check,
// one connection step and one exception barrier. The analysis object is local, so its connection
// ends with the call.
void RunQueryExport(const char *exportName, const TSQLSRParam *param, int32_t engineFlag,
                    void (TRpAnalyExport::*show)())
{
    try {
        if (!param)
            return;
        TRpAnalyExport analysis(*param, engineFlag);
        if (analysis.Connect())
            (analysis.*show)();
    } catch (const std::exception &error) {
        ReportRpLibraryError(QString(), exportName, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportRpLibraryError(QString(), exportName, QString());
    }
}

} // namespace

KORP_EXPORT void RpShowStandardRowAnalyzeDialog(const TRpCrossParam *param, bool server)
{
    // The bool converts to the integer flag: true arrives as 1, false as 0.
    RunStandardExport("RpShowStandardRowAnalyzeDialog", param, server, true);
}

KORP_EXPORT void RpShowStandardColAnalyzeDialog(const TRpCrossParam *param, bool server)
{
    RunStandardExport("RpShowStandardColAnalyzeDialog", param, server, false);
}

KORP_EXPORT void RpShowNormalAnalyzeForm(const TSQLSRParam *param, int32_t engineFlag)
{
    RunQueryExport("RpShowNormalAnalyzeForm", param, engineFlag, &TRpAnalyExport::ShowNormalAnalyze);
}

KORP_EXPORT void RpShowRowAnalyzeForm(const TSQLSRParam *param, int32_t engineFlag)
{
    RunQueryExport("RpShowRowAnalyzeForm", param, engineFlag, &TRpAnalyExport::ShowRowAnalyze);
}

KORP_EXPORT void RpShowColAnalyzeForm(const TSQLSRParam *param, int32_t engineFlag)
{
    RunQueryExport("RpShowColAnalyzeForm", param, engineFlag, &TRpAnalyExport::ShowColAnalyze);
}
