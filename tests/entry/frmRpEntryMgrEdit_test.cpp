#include "KoMessageBox.h"
#include "ModalWatcher.h"
#include "RpEntryFixture.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <tuple>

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
    // Figures typed into the window's cells, each ended with Enter.
    static void Type(TfrmRpEntryMgr &window, std::initializer_list<std::tuple<int, int, const char *>> figures)
    {
        ShowActive(&window);
        window.GridWidget()->setFocus();
        for (const auto &[row, col, typed] : figures) {
            window.GridWidget()->Book()->SetActiveCell(row, col);
            Keys(QString::fromUtf8(typed));
            Key(Qt::Key_Return);
        }
    }
    // Ctrl+S in the window, a question about figures stored elsewhere
    // answered with the button whose caption starts with answer: the
    // messages shown.
    static QStringList Save(TfrmRpEntryMgr &window, const QString &answer = QString())
    {
        ShowActive(&window);
        ModalWatcher watcher([&answer](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box) << modal->metaObject()->className();
            for (QAbstractButton *button : box->buttons())
                if (!box->text().startsWith(QStringLiteral("下列数据")) || button->text().startsWith(answer))
                    return button->click();
        });
        QTest::keyClick(window.GridWidget(), Qt::Key_S, Qt::ControlModifier);
        return watcher.MessageTexts();
    }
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

// Two operators on the same unit's report, each in an editor on a
// connection of its own: a save writes what its operator changed, and a
// figure the other saved since it was read is not written over unasked:
// 取消 saves nothing, 是 writes over it, 否 reads the report again.
TEST_P(frmRpEntryMgrEditTest, AFigureSavedByAnotherOperatorIsNotWrittenOverUnasked)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    TDMConn theirConn;
    TDMRp theirRp(&theirConn);
    TfrmRpEntryMgr mine(Rp()), theirs(theirRp);
    mine.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan); // makes the data table
    StoreRow(1, {1.234567, 2, 3});
    mine.EntryInfo().ReloadData();
    theirs.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);

    Type(theirs, {{3, 3, "20"}, {3, 4, "30"}});
    EXPECT_EQ(Save(theirs), QStringList{"保存完毕"});
    Type(mine, {{3, 3, "40"}, {4, 3, "50"}});
    const QStringList cancelled = Save(mine, QStringLiteral("取消"));
    ASSERT_EQ(cancelled.size(), 1) << cancelled.join(" | ").toStdString();
    EXPECT_TRUE(cancelled[0].contains(QStringLiteral("1行,2列：读入时 2，现在 20，本窗口 40")))
        << cancelled[0].toStdString();
    EXPECT_FALSE(cancelled[0].contains(QStringLiteral("2行,2列"))) << cancelled[0].toStdString();
    EXPECT_EQ(Stored(1, 2).toDouble(), 20);
    EXPECT_EQ(Stored(2, 2).toDouble(), 0);
    EXPECT_TRUE(mine.EntryInfo().Modified);

    const QStringList overwritten = Save(mine, QStringLiteral("是"));
    ASSERT_EQ(overwritten.size(), 2) << overwritten.join(" | ").toStdString();
    EXPECT_EQ(overwritten[1], "保存完毕");
    const struct
    {
        int row, col;
        double value;
    } stored[] = {{1, 1, 1.234567}, {1, 2, 40}, {1, 3, 30}, {2, 2, 50}};
    for (const auto &s : stored)
        EXPECT_EQ(Stored(s.row, s.col).toDouble(), s.value) << s.row << s.col;

    Type(theirs, {{3, 3, "60"}});
    const QStringList reloaded = Save(theirs, QStringLiteral("否"));
    ASSERT_EQ(reloaded.size(), 1) << reloaded.join(" | ").toStdString();
    EXPECT_TRUE(reloaded[0].contains(QStringLiteral("1行,2列：读入时 20，现在 40，本窗口 60")))
        << reloaded[0].toStdString();
    EXPECT_EQ(theirs.GridWidget()->Book()->Text(3, 3), "40");
    EXPECT_EQ(theirs.GridWidget()->Book()->Text(4, 3), "50");
    EXPECT_FALSE(theirs.EntryInfo().Modified);
    EXPECT_EQ(Stored(1, 2).toDouble(), 40);
}

// A free-form report, and a figure written straight into the database
// between the load and the save: the same question.
TEST_P(frmRpEntryMgrEditTest, AFreeFormFigureStoredMeanwhileIsNotWrittenOverUnasked)
{
    if (IsSkipped())
        return;
    AddZB(7, false);
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 7, 9, Jan, Jan);
    Type(window, {{3, 2, "4"}, {3, 3, "5"}});
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sFlag, sRow, sCol, sData) VALUES (1, 2, 7, 9, ?, ?, 1, 3, 3, 8)",
                                     {Jan, Jan}));
    const QStringList cancelled = Save(window, QStringLiteral("取消"));
    ASSERT_EQ(cancelled.size(), 1) << cancelled.join(" | ").toStdString();
    EXPECT_TRUE(cancelled[0].contains(QStringLiteral("3行,3列：读入时 0，现在 8，本窗口 5")))
        << cancelled[0].toStdString();
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_SJ_DataSpecial WHERE sCol=2"), 0);
    EXPECT_EQ(Save(window, QStringLiteral("是")).value(1), "保存完毕");
    EXPECT_EQ(Conn().QueryInt("SELECT sData FROM Rp_SJ_DataSpecial WHERE sRow=3 AND sCol=3"), 5);
    EXPECT_EQ(Conn().QueryInt("SELECT sData FROM Rp_SJ_DataSpecial WHERE sRow=3 AND sCol=2"), 4);
}

KORP_DB_TEST_ENGINES(frmRpEntryMgrEditTest);

} // namespace
