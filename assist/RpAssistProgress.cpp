/*
 * Collects position, steps and hint between refreshes and sends them to the progress window at
 * most once per RefreshMs, except that Close sends what is left at once.
 */
#include "RpAssistProgress.h"

#include "frmProgressWaitUnt.h"

void TRpRunProgress::Show(const QString &hint, const QString &caption, int max)
{
    FPos.reset();
    FDelta = 0;
    FHint.reset();
    FLastRefresh.start();
    ShowProgressWait(hint, caption, 0, max);
}

void TRpRunProgress::Step(int delta)
{
    FDelta += delta;
    Refresh(false);
}

void TRpRunProgress::SetPos(int pos)
{
    FPos = pos;
    // An absolute position supersedes the steps counted before it.
    FDelta = 0;
    Refresh(false);
}

void TRpRunProgress::SetHint(const QString &hint)
{
    FHint = hint;
    Refresh(false);
}

void TRpRunProgress::Close()
{
    Refresh(true);
    CloseProgressWait();
}

void TRpRunProgress::Refresh(bool now)
{
    if (!now && FLastRefresh.isValid() && FLastRefresh.elapsed() < RefreshMs)
        return;
    FLastRefresh.start();
    if (FHint)
        SetProgressWaitHint(*FHint);
    // Position goes before steps: SetPos(30) then Step(2) ends at 32.
    if (FPos)
        SetProgressWaitPos(*FPos);
    if (FDelta != 0)
        StepProgressWait(FDelta);
    FHint.reset();
    FPos.reset();
    FDelta = 0;
}
