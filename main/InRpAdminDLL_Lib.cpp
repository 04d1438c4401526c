/*
 * Forwards each call to the RpAdmin export named like the function without its Call prefix;
 * ShowRpDWMgr alone also passes a selection pair.
 */
#include "InRpAdminDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString AdminLibrary = QStringLiteral("RpAdmin");
}

void CallShowRpDWMgr(const TRpDWMgrParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(AdminLibrary, "ShowRpDWMgr", param, pair);
}

void CallShowRpAdminMgr(const TRpAdminMgrParam &param)
{
    CallRpRecordExport(AdminLibrary, "ShowRpAdminMgr", param);
}

void CallShowRpTempletPrivSetup(const TRpPublicParam &param)
{
    CallRpRecordExport(AdminLibrary, "ShowRpTempletPrivSetup", param);
}

// Takes the same record type as ShowRpTempletPrivSetup, so the compiler cannot catch swapped
// export names.
void CallShowRpDWPrivSetup(const TRpPublicParam &param)
{
    CallRpRecordExport(AdminLibrary, "ShowRpDWPrivSetup", param);
}
