/*
 * Drives the unit manager window through its own actions and compares the list it shows with the
 * rows in the database. The fixture seeds three units, Open puts the window on table set 1.1, and
 * the tests then select rows and trigger actions. Dialogs run their own modal loop inside the
 * triggering call, so a ModalWatcher must exist before the action is triggered; it answers from
 * within that loop. The RpDWDialogs tests at the end use the batch and description dialogs by
 * themselves, without a database.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpDWDialogsUnt.h"
#include "frmRpDWMangerUnt.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Answers the input box with a text, a question with Yes, and collects the
// message texts; other dialogs are cancelled.
ModalWatcher::Answer Answer(const QString &text)
{
    // The text is captured by value because the returned function outlives this call. QMessageBox
    // is itself a QDialog, so the general QDialog branch has to stay last; placed earlier it would
    // cancel the messages that should be answered.
    return [text](QWidget *modal) {
        if (auto *box = qobject_cast<TfrmInputBoxDialog *>(modal)) {
            box->edtValue->setText(text);
            box->Button1->click();
        } else if (auto *message = qobject_cast<QMessageBox *>(modal)) {
            // 是 in a question, the one button of a notice.
            for (QAbstractButton *button : message->buttons()) {
                if (button->text().startsWith("是") || message->buttons().size() == 1) {
                    button->click();
                    // One click answers the box. Without the break the loop could go on to press a
                    // second button of a box that is already closing.
                    break;
                }
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    };
}

// Table set 1.1 with the units 甲 (1), 乙 (2), 丙 (3) of kind 2.
class RpDWManger : public AdminCatalogTest
{
protected:
    void FillDatabase() override
    {
        AdminCatalogTest::FillDatabase();
        // Each inner list fills sDWID, sName and sDispOrder; class 1, table set 1 and kind 2 are
        // fixed in the statement. Ids and display orders start out equal, so a test that moves or
        // renumbers a unit can tell the two apart afterwards.
        InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,1,?,?,?,2)",
                   {{1, "甲", 1}, {2, "乙", 2}, {3, "丙", 3}});
    }
    // Locate runs before the window is shown, so it appears with table set 1.1 already chosen.
    // Passing false opens it for an operator, who may not delete.
    void Open(bool administrator = true)
    {
        window = std::make_unique<TfrmRpDWManger>(Conn(), 2, administrator);
        window->Locate(1, 1);
        ShowActive(window.get());
    }
    // Gives each row as "id name", with the id from column 1 and the name from column 0, in the
    // order shown. One comparison therefore checks ids, names and order together.
    QStringList Listed() const
    {
        QStringList rows;
        for (int i = 0; i < window->lvDW->topLevelItemCount(); ++i)
            rows << window->lvDW->topLevelItem(i)->text(1) + ' ' + window->lvDW->topLevelItem(i)->text(0);
        return rows;
    }
    // Clears the old selection first, so exactly one row is selected even after a test has marked
    // several.
    void Select(int index)
    {
        window->lvDW->clearSelection();
        window->lvDW->setCurrentItem(window->lvDW->topLevelItem(index));
    }
    // Null until Open has run; Listed and Select use it without a check.
    std::unique_ptr<TfrmRpDWManger> window;
};

TEST_P(RpDWManger, ListsTheTableSetsUnitsInOrder)
{
    if (IsSkipped())
        return;
    Open();
    EXPECT_EQ(Listed(), (QStringList{"1 甲", "2 乙", "3 丙"}));
    EXPECT_TRUE(window->actDWAdd->isEnabled());
    SaveGrab(window.get(), QStringLiteral("DWManger"));
    // A system node: no units, no unit actions but the name export.
    window->famTree->veTree->setCurrentItem(window->famTree->veTree->topLevelItem(0));
    EXPECT_TRUE(Listed().isEmpty());
    for (QAction *action : {window->actDWAdd, window->actDWModify, window->actChangeID, window->actToExcel})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(window->ActExport->isEnabled());
}

TEST_P(RpDWManger, EveryToolButtonHasAPicture)
{
    if (IsSkipped())
        return;
    Open();
    // Comparing with an empty list rather than testing for emptiness makes a failure print the
    // buttons that lack a picture.
    EXPECT_EQ(ToolButtonsWithoutPicture(window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))), QStringList());
}

TEST_P(RpDWManger, AddRenameAndRefuseNamesInUse)
{
    if (IsSkipped())
        return;
    Open();
    {
        // The blanks around the typed name must not reach the list: the new row reads "4 丁", with
        // 4 following the highest id, 3.
        ModalWatcher watcher(Answer(" 丁 "));
        window->actDWAdd->trigger();
    }
    EXPECT_EQ(Listed().last(), "4 丁");
    {
        ModalWatcher watcher(Answer("甲"));
        window->actDWAdd->trigger();
        EXPECT_TRUE(watcher.MessageTexts().contains("该单位已经存在"));
    }
    Select(1);
    {
        ModalWatcher watcher(Answer("乙二"));
        window->actDWModify->trigger();
    }
    EXPECT_EQ(Listed(), (QStringList{"1 甲", "2 乙二", "3 丙", "4 丁"}));
    // The list alone could show the new name without it being stored, so the row is read back as
    // well.
    EXPECT_EQ(Rows("Select sName from Rp_DW where sDWID=2"), QStringList{"乙二"});
}

TEST_P(RpDWManger, ChangeIdChecksAndMoves)
{
    if (IsSkipped())
        return;
    Open();
    Select(0);
    // 0 breaks the lower limit and 3 belongs to 丙. Both refusals must leave 甲 selected with id 1,
    // since the change to 9 below starts from there.
    for (const auto &[typed, message] : {std::pair{"0", "单位编号必须大于 0"}, std::pair{"3", "该单位编号已经存在"}}) {
        ModalWatcher watcher(Answer(typed));
        window->actChangeID->trigger();
        EXPECT_TRUE(watcher.MessageTexts().contains(message)) << typed;
    }
    {
        ModalWatcher watcher(Answer("9"));
        window->actChangeID->trigger();
    }
    // The list follows the display order and not the id: 甲 still has order 1, so it stays first as
    // number 9.
    EXPECT_EQ(Listed(), (QStringList{"9 甲", "2 乙", "3 丙"}));
}

TEST_P(RpDWManger, MoveAndDelete)
{
    if (IsSkipped())
        return;
    Open();
    Select(0);
    window->actMoveUp->trigger(); // the first cannot go up
    EXPECT_EQ(Listed().first(), "1 甲");
    window->actMoveDown->trigger();
    EXPECT_EQ(Listed(), (QStringList{"2 乙", "1 甲", "3 丙"}));
    // The selection moves along with the unit, so the action can be repeated on it. The delete
    // below depends on this: adding 乙 to the selection gives two units, and only 丙 remains.
    EXPECT_EQ(window->lvDW->selectedItems().value(0)->text(0), "甲");

    window->lvDW->topLevelItem(0)->setSelected(true); // 乙 and 甲
    {
        ModalWatcher watcher(Answer(QString()));
        window->actDWDelete->trigger();
        EXPECT_TRUE(watcher.MessageTexts().contains("此操作不可恢复, 要继续吗？"));
    }
    EXPECT_EQ(Listed(), QStringList{"3 丙"});
    EXPECT_EQ(Rows("Select sDWID from Rp_DW"), QStringList{"3"});
}

TEST_P(RpDWManger, OperatorsCannotDelete)
{
    if (IsSkipped())
        return;
    Open(false);
    Select(0);
    EXPECT_FALSE(window->actDWDelete->isVisible());
    EXPECT_FALSE(window->actDWDelete->isEnabled());
    ModalWatcher watcher(Answer(QString()));
    // The action is disabled, so the method is called directly to show that it checks the right
    // itself. It must stop before the question, which is why no dialog may have been seen.
    window->DeleteUnits();
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_EQ(Rows("Select count(*) from Rp_DW"), QStringList{"3"});
}

TEST_P(RpDWManger, BatchAndPublicNamesAreAddedOnce)
{
    if (IsSkipped())
        return;
    // Table set 1.2 offers one new name, 戊, and one that equals 甲 once its leading blank is
    // ignored.
    InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,2,?,?,?,2)",
               {{1, "戊", 1}, {2, " 甲", 2}});
    Open();
    // 丁 and 己 get the ids 4 and 5; the empty name, the blank one and the existing 甲 are passed
    // over without using up an id.
    window->AddNames({"丁", "", "  ", "甲", "己"});
    EXPECT_EQ(Listed(), (QStringList{"1 甲", "2 乙", "3 丙", "4 丁", "5 己"}));

    // Counts how often the watcher meets the dialog. The first OK has nothing checked and leads to
    // the message 未选择单位, after which the dialog is met again and everything is checked. The
    // counter is captured by reference and so is declared before the watcher.
    int shown = 0;
    ModalWatcher watcher([&shown](QWidget *modal) {
        if (auto *dialog = qobject_cast<TfrmRpDWPublic *>(modal)) {
            EXPECT_EQ(dialog->lbItem->count(), 1); // 戊; " 甲" is 甲
            if (shown++ > 0) {                     // first OK with nothing checked
                dialog->CheckAll(true);
                SaveGrab(dialog, QStringLiteral("DWPublic"));
            }
            // Pressed from the dialog's own loop: its message is answered then.
            QMetaObject::invokeMethod(dialog->btOK, &QPushButton::click, Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->accept();
        }
    });
    window->actDWPublicAdd->trigger();
    EXPECT_TRUE(watcher.MessageTexts().contains("未选择单位"));
    // 丁 and 己 took 4 and 5 above, so 戊 becomes 6.
    EXPECT_EQ(Listed().last(), "6 戊");
}

TEST_P(RpDWManger, DescriptionIsStoredOnOKOnly)
{
    if (IsSkipped())
        return;
    Open();
    Select(0);
    // Cancel comes before OK because both passes type the same text: after a stored 说明, a cancel
    // that wrongly stored it would go unnoticed.
    for (bool ok : {false, true}) {
        ModalWatcher watcher([ok](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmRpDWDescript *>(modal)) {
                SaveGrab(dialog, QStringLiteral("DWDescript"));
                dialog->mm->setPlainText("说明");
                ok ? dialog->btOK->click() : dialog->btCancel->click();
            }
        });
        window->ActDescript->trigger();
        EXPECT_EQ(Rows("Select sDescript from Rp_DW where sDWID=1"), QStringList{ok ? "说明" : ""});
    }
    EXPECT_EQ(window->lvDW->topLevelItem(0)->text(2), "说明");
}

TEST_P(RpDWManger, NamesExportToAText)
{
    if (IsSkipped())
        return;
    Open();
    const QString file = TestFolder() + "/units.txt";
    // The path is passed in directly, so no file dialog appears. The file is read back without
    // text translation, which checks the exact bytes: UTF-8, one name a line, and a line feed
    // after the last name too.
    window->ExportNames(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), "甲\n乙\n丙\n");
    ModalWatcher watcher;
    window->ExportNames(TestFolder() + "/no/such/folder/units.txt");
    // Must be an ASSERT, since first() on an empty list is undefined.
    ASSERT_EQ(watcher.MessageTexts().size(), 1);
    EXPECT_TRUE(watcher.MessageTexts().first().startsWith("导出失败"));
}

// The list export asks before it overwrites the file it writes: the name the
// user typed with ".xlsx" added, which the file dialog never saw.
TEST_P(RpDWManger, TheListExportAsksBeforeOverwritingTheWorkbook)
{
    if (IsSkipped())
        return;
    Open();
    const QString file = TestFolder() + "/units.xlsx";
    {
        // The inner block closes the file, so "old" is on disk before the export looks at it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString question;
    const ModalWatcher::Answer chooseFile = ChooseFile(TestFolder() + "/units");
    ModalWatcher watcher([&](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal)) {
            chooseFile(modal);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            question = box->text();
            // "否" to the question; any other box is closed so that the test fails instead of waiting.
            const QList<QAbstractButton *> buttons = box->buttons();
            // Both iterators have to come from the same list. buttons() returns a new list on each
            // call, which is why it is kept in a variable first.
            const auto no = std::find_if(buttons.begin(), buttons.end(),
                                         [](QAbstractButton *button) { return button->text().startsWith("否"); });
            (no != buttons.end() ? *no : buttons.first())->click();
        }
    });
    window->actToExcel->trigger();
    EXPECT_EQ(question, file + "文件已经存在是否覆盖？");
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Unchanged content shows that 否 stopped the export before anything was written.
    EXPECT_EQ(kept.readAll(), "old");
}

KORP_DB_TEST_ENGINES(RpDWManger);

// The unit dialogs alone.
TEST(RpDWDialogs, BatchImportReplacesTheLines)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("names.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Windows line ends with an empty line between the names. The import turns them into plain
    // line breaks, keeps the empty line, adds no extra one for the final line end, and replaces 旧
    // instead of appending to it.
    out.write("甲\r\n\r\n乙\r\n");
    // Closing flushes the buffered text; until then ImportFile could find an empty file.
    out.close();
    TfrmRpDWBatAdd dialog;
    dialog.mm->setPlainText("旧");
    QString error;
    ASSERT_TRUE(dialog.ImportFile(file, error));
    EXPECT_EQ(dialog.mm->toPlainText(), "甲\n\n乙");
    EXPECT_FALSE(dialog.ImportFile(folder.filePath("none.txt"), error));
    EXPECT_FALSE(error.isEmpty());
    dialog.show();
    SaveGrab(&dialog, QStringLiteral("DWBatAdd"));
}

TEST(RpDWDialogs, CancelledDescriptionKeepsTheText)
{
    QString text = "原来";
    // Has to be set before ShowRpDWDescript, which returns only after its dialog has closed. The
    // text is passed by reference and may change on acceptance alone.
    OnNextModal([](QWidget *modal) {
        static_cast<TfrmRpDWDescript *>(modal)->mm->setPlainText("新");
        static_cast<QDialog *>(modal)->reject();
    });
    EXPECT_FALSE(ShowRpDWDescript(nullptr, text));
    EXPECT_EQ(text, "原来");
}

} // namespace
