#include "InRpStudyDll_lib.h"

#include "RpLibraryCall.h"

namespace {

// The library opens its own connection: to the server when the record names a
// server database, else to the embedded file.
void CallCrossExport(const char *exportName, const TRpCrossParam &param)
{
    TRpCrossParam copy = param;
    const bool server = !param.DBCatalog.isEmpty();
    CallRpLibraryExport<void(const TRpCrossParam *, bool)>(QStringLiteral("RpCross"), exportName, &copy, server);
}

} // namespace

void CallShowRpStudyMgr(const TRpStudyParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(QStringLiteral("RpStudy"), "ShowRpStudyMgr", param, pair);
}

void CallRpShowStandardRowAnalyzeDialog(const TRpCrossParam &param)
{
    CallCrossExport("RpShowStandardRowAnalyzeDialog", param);
}

void CallRpShowStandardColAnalyzeDialog(const TRpCrossParam &param)
{
    CallCrossExport("RpShowStandardColAnalyzeDialog", param);
}
