#pragma once

#include "frmRpSelDateUnt.h"

namespace RpCross {

// The window's period in whole months: the system's month dialog, its
// single-date box offered or not, checked by CheckRCSelDateInput.
using TRpRCSelDateParam = TRpSelDateParam;

// True, and the parameter holding the chosen months, on 确定.
bool ShowRCSelDateDialog(TRpRCSelDateParam &param);

} // namespace RpCross
