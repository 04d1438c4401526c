/*
 * Ties the progress window to the life of one object, opened by its first Show and closed by its
 * destructor, and copies a caller's data kind and period into a wizard's data.
 */
#include "RpWizardRun.h"

#include "RpWizardInfo.h"
#include "frmProgressWaitUnt.h"

TRpWizardProgress::~TRpWizardProgress()
{
    if (FShown)
        CloseProgressWait();
}

void TRpWizardProgress::Show(const QString &hint, int position, int maximum)
{
    // Only the first call uses maximum; later ones change just hint and position.
    if (!FShown) {
        FShown = true;
        ShowProgressWait(hint, FCaption, 0, maximum);
    } else if (!hint.isEmpty()) {
        SetProgressWaitHint(hint);
    }
    SetProgressWaitPos(position);
}

void ApplyCallerPeriod(TRpWizardInfo &info, int32_t dataKind, const QDate &startDate, const QDate &endDate)
{
    info.Flag = dataKind;
    if (!info.Monthly) {
        info.StartDate = startDate;
        info.EndDate = endDate;
    }
}
