/*
 * Drives the typed edit and the captioned panel inside shown Qt windows, through key presses,
 * focus changes, clicks and sent events. KoEditWindow puts two edits in one dialog, so a test can
 * fill the first and then move focus to the second. The typing cases check the text straight after
 * the keys, while the leaving cases check what remains once focus is gone. The panel tests read
 * back visibility and caption state after a click or a mouse event.
 */
#include "KoStdCtrls.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a typed edit and a second control to move on to.
struct KoEditWindow
{
    // Declared before the edits, which need a constructed parent. As parent it also deletes them,
    // so the raw pointers need no cleanup.
    QDialog window;
    TKoEdit *edit = new TKoEdit(&window);
    TKoEdit *next = new TKoEdit(&window);

    // With the default null mask the format rules stay in force; a real mask takes their place.
    explicit KoEditWindow(TEditDataFormat format, const QString &mask = QString())
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->SetEditMask(mask);
        edit->SetKoDataFormat(format);
        ShowActive(&window);
        // Asked for after the window is shown, since a Qt widget gets keyboard focus only in an
        // active window.
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    // Types key by key, letting posted characters arrive in between.
    void Type(const QString &keys)
    {
        for (QChar key : keys) {
            QTest::keyClicks(edit, QString(key));
            QCoreApplication::processEvents();
        }
    }
    QString Leave()
    {
        next->setFocus();
        QCoreApplication::processEvents();
        return edit->text();
    }
};

struct Typing
{
    TEditDataFormat format;
    const char *start;
    int caret; // -1: at the end
    const char *keys;
    const char *expected;
};

class KoEditTyping : public ::testing::TestWithParam<Typing>
{};

TEST_P(KoEditTyping, TypesTheFormat)
{
    const Typing &c = GetParam();
    KoEditWindow w(c.format);
    w.edit->setText(QString::fromUtf8(c.start));
    // Placed after the text is set, because -1 stands for the length of that text: 8 for
    // "2003-02-".
    w.edit->setCursorPosition(c.caret < 0 ? int(w.edit->text().size()) : c.caret);
    w.Type(QString::fromUtf8(c.keys));
    EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.expected)) << c.start << " + " << c.keys;
}

// A 7 cannot begin a two-digit month, so "20047" gives "2004-07". Inside existing text a digit
// overwrites: at caret 4 the dash steps to 5 and the 1 replaces the 0, giving month 15. Day 39
// ends as the last day of February, 28 or 29. Number formats drop letters and a second point.
INSTANTIATE_TEST_SUITE_P(
    Keys, KoEditTyping,
    ::testing::Values(Typing{edfDate, "", -1, "20047", "2004-07"},
                      Typing{edfDate, "2004-05-06", 4, "-", "2004-05-06"},  // a dash moves over the dash
                      Typing{edfDate, "2004-05-06", 4, "-1", "2004-15-06"}, // ... and the digit lands after it
                      Typing{edfDate, "2003-02-", -1, "39", "2003-02-28"},
                      Typing{edfDate, "2004-02-", -1, "39", "2004-02-29"},
                      Typing{edfDateYYYYMM, "", -1, "200405", "2004-05"},
                      Typing{edfDateYYYYMM, "2004-05", -1, "1", "2004-05"}, // stops at 7, no dash after the month
                      Typing{edfInteger, "", -1, "-1a2.", "-12"}, Typing{edfNumber, "", -1, "-1.5.2", "-1.52"}));

TEST(KoEdit, LeavingCompletesOrClears)
{
    struct Case
    {
        TEditDataFormat format;
        // A null left stands for today's date, which cannot be written as a literal.
        const char *typed, *left;
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const Case &c : {Case{edfDate, "2004-1", "2004-10-01"}, Case{edfDate, "2004-05-2", "2004-05-20"},
                          Case{edfDate, "2004-0", "2004-01-01"}, Case{edfDate, "1", "1901-01-01"},
                          Case{edfDate, "abc", nullptr}, Case{edfDateYYYYMM, "2004-1", "2004-10"},
                          Case{edfInteger, "12a", ""}, Case{edfNumber, "1.2.3", ""}, Case{edfNumber, "-1.5", "-1.5"}}) {
        KoEditWindow w(c.format);
        // Set by code rather than typed, so that text the key rules would drop, such as the "a" of
        // "12a", is still there when focus leaves. A half-typed month or day is filled with a 0 on
        // the right, so "2004-1" becomes October; "2004-0" would give month 00 and becomes 01.
        w.edit->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(w.Leave(), c.left ? QString::fromUtf8(c.left) : today) << c.typed;
    }
    // Called with a fixed date, so the result does not hang on the clock.
    EXPECT_EQ(CompleteKoEditDate("3999-01-01", false, QDate(2024, 1, 1)), "2999-01-01");
}

TEST(KoEdit, MaskReplacesTheFormatRules)
{
    KoEditWindow w(edfDate, QStringLiteral("000-00;1;_"));
    w.Type(QStringLiteral("12"));
    EXPECT_FALSE(w.edit->IsMaskComplete());
    w.Type(QStringLiteral("345"));
    EXPECT_EQ(w.Leave(), "123-45"); // no date completion under a mask
    EXPECT_TRUE(w.edit->IsMaskComplete());
}

TEST(KoEdit, OldMasksBecomeQtMasks)
{
    struct Case
    {
        const char *mask, *qt;
    };
    // The two notations use 0 and 9 the opposite way round: a required digit is 0 in the old mask
    // and 9 in Qt's. An escaped character is kept, a leading "!" is dropped, "<>" becomes Qt's
    // "!", and a missing blank character becomes "_".
    for (const Case &c :
         {Case{"", ""}, Case{"000-00;1;_", "999-99;_"}, Case{"!99/99/0000;1; ", "00/00/9999; "},
          Case{">LL<ll", ">AA<aa;_"}, Case{"\\A0", "\\A9;_"}, Case{"<>cC", "!xX;_"}, Case{"(999)", "(000);_"}}) {
        EXPECT_EQ(KoMaskToInputMask(QString::fromUtf8(c.mask)), QString::fromUtf8(c.qt)) << c.mask;
    }
}

TEST(KoFormPanel, CloseQueryCanKeepThePanel)
{
    QWidget window;
    window.resize(300, 200);
    auto *panel = new TKoFormPanel(&window);
    panel->setGeometry(10, 10, 200, 120);
    panel->SetShowCaption(true);
    panel->SetShowCloseButton(true);
    panel->SetCaption(QStringLiteral("代码"));
    bool allow = false;
    // Captures allow by reference, so the later change to true reaches the handler without setting
    // it again.
    panel->OnCloseQuery = [&](bool &canClose) { canClose = allow; };
    ShowActive(&window);
    auto *close = panel->findChild<QToolButton *>();
    ASSERT_TRUE(close && close->isVisible());
    EXPECT_GT(panel->Body()->y(), panel->CaptionHeight() - 1); // children start below the caption
    close->click();
    EXPECT_TRUE(panel->isVisible());
    allow = true;
    close->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST(KoFormPanel, AutoCaptionShowsOnlyWhileTheMouseIsOver)
{
    QWidget window;
    window.resize(300, 200);
    auto *panel = new TKoFormPanel(&window);
    panel->setGeometry(10, 10, 200, 120);
    panel->AutoShowCaption = true;
    ShowActive(&window);
    // Sent straight to the panel, so the test does not depend on where the real mouse is;
    // sendEvent returns after the event is handled.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(panel->ShowCaption());
    EXPECT_TRUE(panel->CanSizeable());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(panel->ShowCaption());
}

} // namespace
