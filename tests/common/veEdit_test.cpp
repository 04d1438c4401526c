/*
 * Drives TveEdit2 with simulated keys and focus changes and checks the text, cursor, modified flag
 * and frame that result. EditWindow puts two edits in a shown, active dialog; tests type into the
 * first and may leave it with Enter or by focusing the second. What a key produces can be complete
 * only after posted events have run, so the typing helper runs the event loop after each key. The
 * last test lines up the frame styles in one window and saves a picture of it.
 */
#include "WidgetHelpers.h"
#include "veEdit.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a data-format edit and a second control to move on to.
struct EditWindow
{
    // Declared before the edits because their initialisers take its address as parent. As the
    // parent it also deletes them, so the raw pointers need no cleanup.
    QDialog window;
    TveEdit2 *edit = new TveEdit2(&window);
    TveEdit2 *next = new TveEdit2(&window);

    explicit EditWindow(TDataFormat Format)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->SetDataFormat(Format);
        // The window has to be active before setFocus can give the edit the keyboard focus.
        // Running the events afterwards settles this before a test types.
        ShowActive(&window);
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    // Types key by key, letting posted characters arrive in between as they
    // do when a person types.
    void Type(const QString &Keys)
    {
        for (QChar key : Keys) {
            QTest::keyClicks(edit, QString(key));
            QCoreApplication::processEvents();
        }
    }
};

TEST(TveEdit2, PostedZeroAndDigitArriveLater)
{
    EditWindow w(xdfDate);
    w.Type(QStringLiteral("2004"));
    // No month starts with 7, so a zero is put in front. keyClick alone does not deliver posted
    // events: the text is still 2004- right after it and becomes 2004-07 once they run.
    QTest::keyClick(w.edit, Qt::Key_7);
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-07"));
    // There is no day 39: the 3 stays as the tens digit and the text ends in 31, the last day of
    // July.
    w.Type(QStringLiteral("39"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-07-31"));
    EXPECT_TRUE(w.edit->isModified());
}

TEST(TveEdit2, DateOverwritesAndBackspaceOnlyMoves)
{
    EditWindow w(xdfDate);
    w.Type(QStringLiteral("20040506"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-05-06"));
    // From the end at position 10 the cursor steps to 9, 8, 7 and 6, passing the dash like a digit
    // and deleting nothing.
    w.Type(QStringLiteral("\b\b\b\b"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-05-06"));
    EXPECT_EQ(w.edit->cursorPosition(), 6);
    // Position 6 is the second month digit, so the 9 replaces the 5 and 05 becomes 09.
    w.Type(QStringLiteral("9"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-09-06"));
    // Without a selection Delete leaves the date whole; with everything selected it empties the
    // edit.
    QTest::keyClick(w.edit, Qt::Key_Delete);
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-09-06"));
    w.edit->selectAll();
    QTest::keyClick(w.edit, Qt::Key_Delete);
    EXPECT_EQ(w.edit->text(), QString());
}

TEST(TveEdit2, EnterMovesOnInEveryFormat)
{
    for (TDataFormat format : {xdfNormal, xdfInteger, xdfNumber, xdfDate}) {
        EditWindow w(format);
        bool accepted = false;
        QObject::connect(&w.window, &QDialog::accepted, [&] { accepted = true; });
        auto *ok = new QPushButton(QStringLiteral("确定"), &w.window);
        ok->setDefault(true);
        w.Type(QStringLiteral("2004"));
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.next->hasFocus()) << format;
        EXPECT_FALSE(accepted) << "Enter moving on must not press the default button";
        // A date gets its dash, then is completed as the focus leaves.
        EXPECT_EQ(w.edit->text(), format == xdfDate ? QStringLiteral("2004-01-01") : QStringLiteral("2004"));
    }
}

TEST(TveEdit2, EnterStaysWhenEnterAsTabIsOff)
{
    EditWindow w(xdfNormal);
    w.edit->EnterAsTab = false;
    QTest::keyClick(w.edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.edit->hasFocus());
}

TEST(TveEdit2, LeavingCompletesTheDate)
{
    EditWindow w(xdfDate);
    w.Type(QStringLiteral("20041"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-1"));
    // No events are run after this, so the date is completed and the frames change within the
    // focus change itself. Month 1 becomes 11 and the missing day becomes 01.
    w.next->setFocus();
    EXPECT_EQ(w.edit->text(), QStringLiteral("2004-11-01"));
    EXPECT_EQ(w.edit->CurrentFrameStyle(), fsGroove);
    EXPECT_EQ(w.next->CurrentFrameStyle(), fsButtonDown);
}

TEST(TveEdit2, LeavingClearsABadInteger)
{
    EditWindow w(xdfInteger);
    // The letter and the minus after the digits are both dropped, which leaves -12.
    w.Type(QStringLiteral("-1a2-"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("-12"));
    // A lone minus is no integer, so leaving the edit empties it, and that counts as a
    // modification.
    w.edit->setText(QStringLiteral("-"));
    w.next->setFocus();
    EXPECT_EQ(w.edit->text(), QString());
    EXPECT_TRUE(w.edit->isModified());
}

TEST(TveEdit2, FormHandlerSeesKeysFirst)
{
    EditWindow w(xdfNormal);
    // The handler gets the key by reference, so setting it to KeyNull swallows the character
    // before it reaches the text.
    w.edit->OnKeyPress = [](QChar &key) {
        if (key == u'x')
            key = KeyNull;
    };
    w.Type(QStringLiteral("axb"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("ab"));
}

TEST(TveEdit2, DefaultDateIsTodayUnmodified)
{
    TveEdit2 edit;
    edit.SetDataFormat(xdfDate);
    // Ten is the length of yyyy-MM-dd.
    EXPECT_EQ(edit.maxLength(), 10);
    edit.SetUseDefaultDate(true);
    EXPECT_EQ(edit.text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_FALSE(edit.isModified());
}

} // namespace

namespace {

TEST(TveEdit2, LooksRight)
{
    QDialog window;
    window.setStyleSheet(QString());
    auto *layout = new QVBoxLayout(&window);
    const std::pair<TFrameStyle, const char *> styles[] = {{fsGroove, "凹槽 fsGroove"},     {fsFlat, "平面 fsFlat"},
                                                           {fsLowered, "凹陷 fsLowered"},   {fsRaised, "凸起 fsRaised"},
                                                           {fsButtonUp, "按钮 fsButtonUp"}, {fsBump, "凸棱 fsBump"}};
    for (const auto &[style, text] : styles) {
        auto *edit = new TveEdit2(&window);
        edit->FrameStyleLostFocus = style;
        edit->setMinimumWidth(200);
        edit->setText(QString::fromUtf8(text));
        layout->addWidget(edit);
    }
    // Created after the other edits, so the loop over the children focuses it last. It keeps the
    // focus, which the typing and the fsButtonDown check below rely on.
    auto *date = new TveEdit2(&window);
    date->SetDataFormat(xdfDate);
    layout->addWidget(date);
    ShowActive(&window);
    // Focus passes through every edit, which then shows its lost-focus frame.
    for (QObject *child : window.children())
        if (auto *edit = qobject_cast<TveEdit2 *>(child))
            edit->setFocus();
    for (QChar key : QStringLiteral("20041")) {
        QTest::keyClicks(date, QString(key));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(date->CurrentFrameStyle(), fsButtonDown);
    SaveGrab(&window, QStringLiteral("edits"));
}

} // namespace
