/*
 * Forwards to RpEntry: the manager call carries a selection pair besides its record, the export
 * call a record alone.
 */
#include "InRpEntryDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString EntryLibrary = QStringLiteral("RpEntry");
}

void CallShowRpEntryMgr(const TRpEntryParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(EntryLibrary, "ShowRpEntryMgr", param, pair);
}

void CallShowRpExportIt(const TRpExportItParam &param)
{
    CallRpRecordExport(EntryLibrary, "ShowRpExportIt", param);
}
