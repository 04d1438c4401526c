/*
 * Checks that the progress routines share one window between them and cope when there is none.
 * Show creates or reuses the window, the position routines act on it, and Close destroys it. The
 * second test counts on the first having closed its window, as both use the same global state.
 */
#include "WidgetHelpers.h"
#include "frmProgressWaitUnt.h"
#include "veLabel3D.h"

#include <QApplication>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

int ProgressWindows()
{
    // Hidden windows are top-level widgets too, so a window that was merely hidden would still be
    // counted.
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmProgressWait *>(w))
            ++count;
    return count;
}

TEST(ProgressWait, OneSharedWindowClosedOnce)
{
    ShowProgressWait(QStringLiteral("正在装入报表..."), QStringLiteral("提示"), 0, 10);
    // The second call takes over the open window: caption, hint and maximum all change, the
    // maximum from 10 to 20.
    ShowProgressWait(QStringLiteral("正在计算..."), QStringLiteral("计算"), 0, 20);
    EXPECT_EQ(ProgressWindows(), 1);
    auto *window = qobject_cast<TfrmProgressWait *>(GetProgressWaitHandle());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("计算"));
    EXPECT_EQ(window->lblHint->text(), QStringLiteral("正在计算..."));
    EXPECT_EQ(window->ProgressBar->maximum(), 20);

    SetProgressWaitPos(5);
    StepProgressWait(3);
    EXPECT_EQ(GetProgressWaitPos(), 8);
    SaveGrab(window, QStringLiteral("progress-wait"));
    // 8 + 100 would be 108, and the position is held at the maximum of 20.
    StepProgressWait(100);
    EXPECT_EQ(GetProgressWaitPos(), 20) << "a step past the maximum stops at it";
    SetProgressWaitPos(-5);
    EXPECT_EQ(GetProgressWaitPos(), 0);
    FinishProgressWait();
    EXPECT_EQ(GetProgressWaitPos(), 20);

    CloseProgressWait();
    // No events are processed after Close, so the window must already be destroyed here, not just
    // queued for deletion.
    EXPECT_EQ(ProgressWindows(), 0);
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
}

TEST(ProgressWait, RoutinesWithoutAWindowDoNothing)
{
    CloseProgressWait();
    SetProgressWaitPos(3);
    StepProgressWait(1);
    FinishProgressWait();
    SetProgressWaitHint(QStringLiteral("x"));
    EXPECT_EQ(GetProgressWaitPos(), 0);
    EXPECT_EQ(ProgressWindows(), 0);
}

} // namespace
