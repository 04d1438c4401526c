#pragma once

#include "RpParams.h"

// Launchers of the analysis library and of the row and column analysis library.
void CallShowRpStudyMgr(const TRpStudyParam &param, TRpSelectionPair &pair);
void CallRpShowStandardRowAnalyzeDialog(const TRpCrossParam &param);
void CallRpShowStandardColAnalyzeDialog(const TRpCrossParam &param);
