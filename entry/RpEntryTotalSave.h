#pragma once

#include "RpSelZBDW.h"

#include <cstdint>

class TDMRp;
class TveTempletInfo;

// Copies the stored figures, notes and person rows of the report's unit and
// period into the aggregation unit (data kind 2) of the same name in its
// table set, replacing what that unit held for the period; the unit is
// created, last in order, when there is none. All in one transaction: on
// failure nothing has changed and EDatabaseError carries the driver's text.
// Returns the aggregation unit's id.
int32_t SaveAsTotalData(TDMRp &rp, const TRpSelZBDW &report, const TveTempletInfo &info);
