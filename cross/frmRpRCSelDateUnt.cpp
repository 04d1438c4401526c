/*
 * Hands the period parameter straight to ShowRpSelDateDlg and returns its answer.
 */
#include "frmRpRCSelDateUnt.h"

namespace RpCross {

bool ShowRCSelDateDialog(TRpRCSelDateParam &param)
{
    return ShowRpSelDateDlg(param);
}

} // namespace RpCross
