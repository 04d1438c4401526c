/*
 * Declares one launcher per export; records come in by const reference, the selection pair by
 * writable reference.
 */
#pragma once

#include "RpParams.h"

// Launchers of the administration library.
void CallShowRpDWMgr(const TRpDWMgrParam &param, TRpSelectionPair &pair);
void CallShowRpAdminMgr(const TRpAdminMgrParam &param);
void CallShowRpTempletPrivSetup(const TRpPublicParam &param);
void CallShowRpDWPrivSetup(const TRpPublicParam &param);
