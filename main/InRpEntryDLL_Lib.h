#pragma once

#include "RpParams.h"

// Launchers of the report editor library.
void CallShowRpEntryMgr(const TRpEntryParam &param, TRpSelectionPair &pair);
void CallShowRpExportIt(const TRpExportItParam &param);
