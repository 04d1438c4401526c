#include "InRpAdminDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString Library = QStringLiteral("RpAdmin");
}

void CallShowRpDWMgr(const TRpDWMgrParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(Library, "ShowRpDWMgr", param, pair);
}

void CallShowRpAdminMgr(const TRpAdminMgrParam &param)
{
    CallRpRecordExport(Library, "ShowRpAdminMgr", param);
}

void CallShowRpTempletPrivSetup(const TRpPublicParam &param)
{
    CallRpRecordExport(Library, "ShowRpTempletPrivSetup", param);
}

void CallShowRpDWPrivSetup(const TRpPublicParam &param)
{
    CallRpRecordExport(Library, "ShowRpDWPrivSetup", param);
}
