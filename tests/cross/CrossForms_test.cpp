// This library's base windows and its wait note.

#include "KoFormUnt.h"
#include "WidgetHelpers.h"
#include "frmRpStaticWaitMsg.h"
#include "frmStaticMessageWaitUnt.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace RpCross;

// Closing on Esc is off in a new form, so the first round also shows that Esc alone leaves the
// window open.
TEST(CrossForms, EscClosesTheWindowOnlyWhenAskedTo)
{
    for (const bool closeOnEsc : {false, true}) {
        TKoForm form;
        EXPECT_FALSE(form.CloseFormWhenESC());
        form.SetCloseFormWhenESC(closeOnEsc);
        ShowActive(&form);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.isVisible(), !closeOnEsc) << closeOnEsc;
    }
}

TEST(CrossForms, TheWaitNoteIsOneKeptWithinItsSizes)
{
    // A size below 100 by 20 is raised to it, one in between is kept, and one beyond the screen is
    // cut to the screen. {0, 0} stands for the screen size, which is known once the note exists.
    const struct
    {
        int width, height;
        QSize shown;
    } cases[] = {{50, 10, {100, 20}}, {360, 60, {360, 60}}, {100000, 100000, {0, 0}}};
    for (const auto &c : cases) {
        ShowStaticMessage(QStringLiteral("正在处理单位信息，请稍候..."), c.width, c.height);
        TfrmRpStaticWaitMsg *note = StaticWaitMsg();
        ASSERT_NE(note, nullptr);
        const QSize screen = note->screen()->geometry().size();
        const QSize expected = c.shown.isNull() ? screen : c.shown;
        EXPECT_EQ(note->size(), expected) << c.width;
        EXPECT_EQ(note->lblInfo->text(), QStringLiteral("正在处理单位信息，请稍候..."));
        EXPECT_TRUE(note->isVisible());
    }
    // A second call changes text and size of the same note. After hiding there is none, and both
    // later calls must cope with that.
    TfrmRpStaticWaitMsg *first = StaticWaitMsg();
    ShowStaticMessage();
    EXPECT_EQ(StaticWaitMsg(), first); // reused
    EXPECT_EQ(first->lblInfo->text(), QStringLiteral("系统处理中， 请稍候 ..."));
    EXPECT_EQ(first->size(), QSize(362, 73));
    RefreshStaticMessage(true, false);
    HideStaticMessage();
    EXPECT_EQ(StaticWaitMsg(), nullptr);
    HideStaticMessage(); // none: nothing
    RefreshStaticMessage(true, true);
}
