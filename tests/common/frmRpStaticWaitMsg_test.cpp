/*
 * Checks the frameless wait note, a single shared window with one line of text. Showing it again
 * replaces the text on the same note, and closing destroys it and clears the shared pointer.
 * Closing with no note open is allowed.
 */
#include "WidgetHelpers.h"
#include "frmRpStaticWaitMsg.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

int WaitNotes()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmRpStaticWaitMsg *>(w))
            ++count;
    return count;
}

TEST(StaticWaitMsg, ASecondShowOnlyChangesTheText)
{
    ShowStaticWaitMsg();
    ASSERT_NE(StaticWaitMsg(), nullptr);
    // Called without an argument, the note shows its default text.
    EXPECT_EQ(StaticWaitMsg()->lblInfo->text(), QStringLiteral("系统处理中，请稍候 ..."));
    ShowStaticWaitMsg(QStringLiteral("正在删除单位，请稍候 ..."));
    EXPECT_EQ(WaitNotes(), 1);
    TfrmRpStaticWaitMsg *note = StaticWaitMsg();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->lblInfo->text(), QStringLiteral("正在删除单位，请稍候 ..."));
    EXPECT_TRUE(note->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(note->size(), QSize(336, 67));
    // The note has a fixed size, so a label wanting more width than it has would be cut off.
    EXPECT_LE(note->lblInfo->sizeHint().width(), note->lblInfo->width()) << "the text fits the note";
    SaveGrab(note, QStringLiteral("static-wait-msg"));

    CloseStaticWaitMsg();
    EXPECT_EQ(StaticWaitMsg(), nullptr);
    // Counted without processing events, so the note must be gone as soon as Close returns.
    EXPECT_EQ(WaitNotes(), 0);
}

TEST(StaticWaitMsg, CloseWithoutANoteDoesNothing)
{
    CloseStaticWaitMsg();
    CloseStaticWaitMsg();
    EXPECT_EQ(WaitNotes(), 0);
}

} // namespace
