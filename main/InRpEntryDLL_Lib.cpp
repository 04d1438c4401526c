#include "InRpEntryDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString Library = QStringLiteral("RpEntry");
}

void CallShowRpEntryMgr(const TRpEntryParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(Library, "ShowRpEntryMgr", param, pair);
}

void CallShowRpExportIt(const TRpExportItParam &param)
{
    CallRpRecordExport(Library, "ShowRpExportIt", param);
}
