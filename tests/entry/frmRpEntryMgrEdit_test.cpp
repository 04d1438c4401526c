#include "KoMessageBox.h"
#include "RpEntryFixture.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace {

class frmRpEntryMgrEditTest : public RpEntryFixture
{
protected:
    // Keys go where the operator's would: the grid, or its open editor.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Keys(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
};

// Typing, the clipboard, Delete, undo and redo through the window's keys,
// then 保存: the rows hold what the grid shows, and an untouched figure keeps
// its full precision.
TEST_P(frmRpEntryMgrEditTest, EditingKeysThenSave)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    TF1MemoryClipboard clipboard;
    book.SetClipboard(&clipboard);
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan); // makes the data table
    StoreRow(1, {1.234567, 2, 3});
    StoreRow(3, {7, 8, 9});
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();

    book.SetActiveCell(3, 3);
    Keys(QStringLiteral("45"));
    Key(Qt::Key_Return);
    EXPECT_EQ(book.Text(3, 3), "45");
    EXPECT_EQ(book.Row() * 10 + book.Col(), 34); // Enter went along the row
    Keys(QStringLiteral("ab"));                  // letters: swallowed
    book.SetActiveCell(4, 2);
    Keys(QStringLiteral("9")); // read-only: swallowed
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Text(3, 4), "3");
    EXPECT_EQ(book.Text(4, 2), "—");
    Q_EMIT book.DblClick(4, 2); // read-only: no edit
    EXPECT_FALSE(book.Editing());
    Q_EMIT book.DblClick(3, 4);
    EXPECT_TRUE(book.Editing());
    Key(Qt::Key_Escape);

    // A refused figure: one message (its box taking the focus ends no edit
    // again), and the cell keeps its text.
    QString shown;
    int boxes = 0;
    OnNextModal([&](QWidget *box) {
        ++boxes;
        shown = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->buttons().front()->click();
    });
    book.SetActiveCell(3, 4);
    Keys(QStringLiteral("1-2"));
    Key(Qt::Key_Return);
    EXPECT_EQ(shown, "输入错误，只运行录入数字");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(book.Text(3, 4), "3");
    ShowActive(&window); // back from the message box
    window.GridWidget()->setFocus();

    book.SetSelection(5, 2, 5, 4);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard.Text(), "7\t8\t9\r\n");
    book.SetActiveCell(4, 2);
    Key(Qt::Key_V, Qt::ControlModifier); // the read-only cell keeps its text
    EXPECT_EQ(book.Text(4, 2), "—");
    EXPECT_EQ(book.Text(4, 3), "8");
    book.SetActiveCell(3, 4);
    Key(Qt::Key_Delete);
    EXPECT_EQ(book.Text(3, 4), "");
    Key(Qt::Key_Z, Qt::ControlModifier); // the Delete
    EXPECT_EQ(book.Text(3, 4), "3");
    Key(Qt::Key_Z, Qt::ControlModifier); // the paste
    EXPECT_EQ(book.Text(4, 3), "");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier); // the paste again
    EXPECT_EQ(book.Text(4, 4), "9");
    SaveGrab(&window, QStringLiteral("entry-editor-editing"));

    OnNextModal([&shown](QWidget *box) {
        shown = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->buttons().front()->click();
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shown, "保存完毕");
    EXPECT_FALSE(window.EntryInfo().Modified);

    const struct
    {
        int row, col;
        double value;
    } stored[] = {{1, 1, 1.234567}, {1, 2, 45}, {1, 3, 3}, {2, 1, 0}, {2, 2, 8},
                  {2, 3, 9},        {3, 1, 0},  {3, 2, 0}, {3, 3, 0}};
    for (const auto &s : stored)
        EXPECT_EQ(Stored(s.row, s.col).toDouble(), s.value) << s.row << s.col;
}

// Title cells take no input: typing over one, F2 and a double click leave
// the title as it was and the report unmodified.
TEST_P(frmRpEntryMgrEditTest, TitleCellsTakeNoInput)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    window.GridWidget()->setFocus();
    const struct
    {
        int row, col;
        const char *title;
    } titles[] = {{1, 1, "收入情况表"}, {3, 1, "工资"}, {2, 3, ""}};
    for (const auto &t : titles) {
        book.SetActiveCell(t.row, t.col);
        Keys(QStringLiteral("12"));
        EXPECT_FALSE(book.Editing()) << t.row << t.col;
        Key(Qt::Key_F2);
        EXPECT_FALSE(book.Editing()) << t.row << t.col;
        Q_EMIT book.DblClick(t.row, t.col);
        EXPECT_FALSE(book.Editing()) << t.row << t.col;
        EXPECT_EQ(book.Text(t.row, t.col), QString::fromUtf8(t.title)) << t.row << t.col;
    }
    EXPECT_FALSE(window.EntryInfo().Modified);
    // A figure cell still takes its figure.
    book.SetActiveCell(3, 2);
    Keys(QStringLiteral("12"));
    Key(Qt::Key_Return);
    EXPECT_EQ(book.Text(3, 2), "12");
    window.EntryInfo().Modified = false;
}

KORP_DB_TEST_ENGINES(frmRpEntryMgrEditTest);

} // namespace
