/*
 * Moves the editor's dates to month starts and passes a month range through the date dialog, whose
 * result the caller reads from chosen.
 */
#include "RpEntryPeriod.h"

#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "frmRpSelDateUnt.h"

void NormalizeEntryPeriod(QDate &startDate, QDate &endDate)
{
    startDate = GetMonthFirstDay(startDate);
    endDate = GetMonthFirstDay(endDate);
    TLoginGlobals &globals = LoginGlobals();
    // In monthly mode the shared report date stays as it is.
    if (!globals.IsMonthType)
        globals.ReportDate = GetYearFirstDay(startDate);
}

bool ChooseEntryMonths(const QDate &startDate, const QDate &endDate, TRpSelDateParam &chosen)
{
    chosen.StartDate = startDate;
    chosen.EndDate = endDate;
    chosen.AsOneDate = false;
    return ShowRpSelDateDlg(chosen);
}
