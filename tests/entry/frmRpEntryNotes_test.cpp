/*
 * Checks the note under a report: a text with bracketed places for numbers and words that the
 * operator fills in. The tests type into the memo or its dialog, follow the text into
 * EntryInfo().Notes and the Modified flag, and after a save read the numbers and words from their
 * two tables. Sub-table 5 has a note and sub-table 6 has none, which the panel test uses. The last
 * test saves the report as total data and looks at the outcome of refusing, accepting and failing.
 * Open() comes first in each test, since the other helpers work on the window it creates.
 */
#include "KoMessageBox.h"
#include "RpEntryFixture.h"
#include "RpEntryNoteMemo.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpEntryNoteInfoUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>

namespace {

class frmRpEntryNotesTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
        AddZB(6, true);
        // The circled digits stand for number places and ㈠ for a text place; the editor shows them
        // as 『』 and 【】. Sub-table 6 is left without a note on purpose.
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sNoteInfo=? WHERE sZBID=5",
                                         {QStringLiteral("本月新增职工①人，其中女②人。备注：㈠")}));
    }
    // The editor on sub-table 5 of unit 9, shown.
    TfrmRpEntryMgr &Open()
    {
        // The fixture owns the window. A second call would replace it and end the references
        // handed out before.
        Window = std::make_unique<TfrmRpEntryMgr>(Rp());
        TRpEntryMgrInfo &info = Window->EntryInfo();
        info.ZBName = QStringLiteral("收入情况表");
        info.DWName = QStringLiteral("第一分厂");
        info.OpenReport(1, 2, 5, 9, Jan, Jan);
        ShowActive(Window.get());
        return *Window;
    }
    TRpNoteMemo *Memo() { return Child<TRpNoteMemo>(*Window, "mmNote"); }
    // Types text into the memo at position at, as an input method commits it.
    static void TypeAt(QPlainTextEdit *memo, int at, const QString &text)
    {
        // textCursor() returns a copy, so the moved cursor has to be set back. The text then
        // arrives in one piece and not key by key.
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(at);
        memo->setTextCursor(cursor);
        memo->insertPlainText(text);
    }
    // The position just behind the first such mark. In the note of this fixture 『 has index 6, so
    // the result is 7; for a mark that is absent indexOf gives -1 and the result is 0.
    static int After(QPlainTextEdit *memo, const QString &mark) { return int(memo->toPlainText().indexOf(mark)) + 1; }
    template <typename T>
    static T *Child(QWidget &window, const char *name)
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }
    // Answers the message boxes that come one after another with these
    // buttons, keeping their texts.
    static void AnswerInTurn(QStringList &shown, QStringList buttons)
    {
        // The lambda owns its copy of the list and takes one caption from it, so the list must not
        // be empty. The handler for the next box is registered before the click, because the click
        // can lead straight to that box.
        OnNextModal([&shown, buttons](QWidget *box) mutable {
            auto *message = static_cast<QMessageBox *>(box);
            shown << message->text();
            const QString button = buttons.takeFirst();
            if (!buttons.isEmpty())
                AnswerInTurn(shown, buttons);
            for (QAbstractButton *candidate : message->buttons())
                if (candidate->text() == button)
                    candidate->click();
        });
    }
    QStringList Rows(const QString &sql)
    {
        // Joins the first two columns of each row with a space, as in "1 12", so the statement has
        // to select two.
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery(sql);
        while (query.next())
            rows << query.value(0).toString() + u' ' + query.value(1).toString();
        return rows;
    }

    std::unique_ptr<TfrmRpEntryMgr> Window;
};

TEST_P(frmRpEntryNotesTest, TheMemoTakesOnlyWhatTheBracketsMayHold)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr &window = Open();
    TRpEntryMgrInfo &info = window.EntryInfo();
    TRpNoteMemo *memo = Memo();
    ASSERT_TRUE(memo);
    EXPECT_TRUE(Child<QWidget>(window, "pnlNote")->isVisible());
    // The button that brings the panel back shows only while a note exists and its panel is
    // closed.
    EXPECT_FALSE(Child<QPushButton>(window, "sbShowNoteMemo")->isVisible());
    EXPECT_EQ(memo->toPlainText(), "本月新增职工『』人，其中女『』人。备注：【】");

    QString shown;
    AnswerNextMessage(shown, QStringLiteral("确定"));
    // A letter in a number place is refused as a whole: the text stays, the cursor returns to
    // where it was typed, and the report does not count as changed.
    TypeAt(memo, After(memo, "『"), QStringLiteral("x"));
    EXPECT_EQ(shown, "在 『』 内只能录入数字!");
    EXPECT_EQ(memo->toPlainText(), "本月新增职工『』人，其中女『』人。备注：【】");
    EXPECT_EQ(memo->textCursor().position(), After(memo, "『"));
    EXPECT_FALSE(info.Modified);

    AnswerNextMessage(shown, QStringLiteral("确定"));
    // Position 2 lies between 月 and 新, in the fixed wording, where nothing may be typed.
    TypeAt(memo, 2, QStringLiteral("的"));
    EXPECT_EQ(shown, "必须在 『』 或者 【】 内输入!");
    EXPECT_EQ(memo->textCursor().position(), 2);

    TypeAt(memo, After(memo, "『"), QStringLiteral("12"));
    TypeAt(memo, After(memo, "【"), QStringLiteral("已核对"));
    // The search starts behind the first 『, so it finds the second number place whatever was typed
    // in the first.
    const int second = int(memo->toPlainText().indexOf(u'『', After(memo, "『"))) + 1;
    // A lone minus is accepted as the start of a number. The save below turns it into 0.
    TypeAt(memo, second, QStringLiteral("-"));
    EXPECT_TRUE(info.Modified);
    EXPECT_EQ(info.Notes.NoteText, "本月新增职工『12』人，其中女『-』人。备注：【已核对】");
    SaveGrab(&window, QStringLiteral("entry-notes"));

    ASSERT_TRUE(window.SaveData());
    // Numbers and texts are counted separately, each from 1 in the order of the note, so the text
    // place has index 1 in its own table.
    EXPECT_EQ(Rows("SELECT sIndex, sData FROM Rp_SJ_NoteFloat ORDER BY sIndex"), QStringList({"1 12", "2 0"}));
    EXPECT_EQ(Rows("SELECT sIndex, sData FROM Rp_SJ_NoteText"), QStringList{"1 已核对"});
}

TEST_P(frmRpEntryNotesTest, CancelInTheNoteDialogCancels)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr &window = Open();
    const QString before = Memo()->toPlainText();

    // The dialog's memo has the same object name as the panel's, so it is looked up inside the
    // modal window. The 8 typed there must be lost with reject().
    OnNextModal([](QWidget *modal) {
        auto *dialogMemo = modal->findChild<QPlainTextEdit *>(QStringLiteral("mmNote"));
        TypeAt(dialogMemo, After(dialogMemo, "『"), QStringLiteral("8"));
        SaveGrab(modal, QStringLiteral("entry-note-dialog"));
        static_cast<QDialog *>(modal)->reject();
    });
    Child<QPushButton>(window, "sbEditNote")->click();
    EXPECT_EQ(window.EntryInfo().Notes.NoteText, before);
    EXPECT_EQ(Memo()->toPlainText(), before);
    EXPECT_FALSE(window.EntryInfo().Modified);

    // A number and a text in one visit of the dialog both come back on 确定.
    OnNextModal([](QWidget *modal) {
        auto *dialogMemo = modal->findChild<QPlainTextEdit *>(QStringLiteral("mmNote"));
        TypeAt(dialogMemo, After(dialogMemo, "『"), QStringLiteral("8"));
        TypeAt(dialogMemo, After(dialogMemo, "【"), QStringLiteral("无"));
        static_cast<QDialog *>(modal)->accept();
    });
    Child<QPushButton>(window, "sbEditNote")->click();
    EXPECT_EQ(window.EntryInfo().Notes.NoteText, "本月新增职工『8』人，其中女『』人。备注：【无】");
    // The accepted text has to reach both the report data and the panel's memo, or a later save
    // would differ from what is shown.
    EXPECT_EQ(Memo()->toPlainText(), window.EntryInfo().Notes.NoteText);
    EXPECT_TRUE(window.EntryInfo().Modified);
}

TEST_P(frmRpEntryNotesTest, ThePanelClosesOpensAndStaysAwayWithoutANote)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr &window = Open();
    auto *panel = Child<QWidget>(window, "pnlNote");
    auto *reopen = Child<QPushButton>(window, "sbShowNoteMemo");
    QAction *viewNote = Child<QAction>(window, "actViewNote");
    // Panel, reopen button and menu check mark move together: closing by the button also clears
    // the check mark.
    Child<QPushButton>(window, "sbHideMemo")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(reopen->isVisible());
    EXPECT_FALSE(viewNote->isChecked());
    reopen->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(reopen->isVisible());
    viewNote->trigger();
    EXPECT_FALSE(panel->isVisible());

    // Without a note neither the panel nor its reopen button appears.
    window.EntryInfo().OpenReport(1, 2, 6, 9, Jan, Jan);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(reopen->isVisible());
    viewNote->trigger();
    EXPECT_FALSE(panel->isVisible()) << "附注 does nothing without a note";
}

TEST_P(frmRpEntryNotesTest, SavingAsTotalDataReportsOnlyWhatWasCommitted)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr &window = Open();
    QAction *saveAsTotal = Child<QAction>(window, "actFileSaveAs");
    ASSERT_TRUE(saveAsTotal);
    // SetEntry writes to the grid without an edit, so the changed mark is set by hand.
    window.GridWidget()->Book()->SetEntry(3, 2, QStringLiteral("5"));
    window.EntryInfo().Modified = true;

    QStringList shown;
    // The report itself is saved before the question is asked. Answering No therefore still clears
    // Modified, but no unit with flag 2 may appear.
    AnswerInTurn(shown, {QStringLiteral("否(&N)")});
    saveAsTotal->trigger();
    EXPECT_EQ(shown, QStringList{"该操作将覆盖原来的统计数据，且不可恢复，要继续吗？"});
    EXPECT_FALSE(window.EntryInfo().Modified) << "the report was saved first";
    EXPECT_TRUE(Rows("SELECT sDWID, sName FROM Rp_DW WHERE sFlag=2").isEmpty());

    shown.clear();
    AnswerInTurn(shown, {QStringLiteral("是(&Y)"), QStringLiteral("确定")});
    saveAsTotal->trigger();
    EXPECT_EQ(shown.value(1), "保存完毕！");
    // The total data gets a unit of its own: unit 9 is entered under flag 2 with id 1, the first
    // in that list, and its figures are stored under that id.
    EXPECT_EQ(Rows("SELECT sDWID, sName FROM Rp_DW WHERE sFlag=2"), QStringList{"1 第一分厂"});
    EXPECT_EQ(Rows("SELECT sRow, C1 FROM " + Table + " WHERE sDWID=1 AND sFlag=2"), QStringList{"1 5"});

    // Removes a table that the command needs, so it fails after the question was answered and must
    // report that instead of success.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_SJ_NoteText"));
    shown.clear();
    AnswerInTurn(shown, {QStringLiteral("是(&Y)"), QStringLiteral("确定")});
    saveAsTotal->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("没有另存为汇总数据")) << shown[1].toStdString();
    // Database engines differ in the case of the names they report, so the table name is compared
    // without case.
    EXPECT_TRUE(shown[1].contains("rp_sj_notetext", Qt::CaseInsensitive)) << "the driver's text is shown";
}

KORP_DB_TEST_ENGINES(frmRpEntryNotesTest);

} // namespace
