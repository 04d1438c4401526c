/*
 * Drives the template manager window through its tree, actions and dialogs, and checks the outcome
 * on screen and in the Rp_TBClass, Rp_TB and Rp_ZB tables. The fixture opens a window on a
 * catalogue of two systems; tests move in it with Locate and a TSelection of system, table-set and
 * sub-table numbers. An action that opens a modal dialog does not return until the dialog is
 * answered, so the ModalWatcher with the answer has to exist before the trigger. The watcher also
 * collects message texts. RefuseWrites makes the database reject changes to a table for the tests
 * of failed writes.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpTBItemsPage.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpChangeOrderUnt.h"
#include "frmRpItemAddUnt.h"
#include "frmRpStaticWaitMsg.h"
#include "frmRpTempletMangerUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using TSelection = TfrmRpTempletManger::TSelection;

class RpTempletManger : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        // After a failed or skipped base set-up there is no sound connection to open a window on.
        // The pointer then stays null, and resetting it in TearDown does no harm.
        if (HasFatalFailure() || IsSkipped())
            return;
        window = std::make_unique<TfrmRpTempletManger>(Conn());
        window->show();
    }
    void TearDown() override
    {
        // The window works on the fixture's connection, so it has to go before the base class
        // tears down.
        window.reset();
        AdminCatalogTest::TearDown();
    }

    std::string SelectedText() const
    {
        QTreeWidgetItem *node = window->famTree->veTree->currentItem();
        return node ? node->text(0).toStdString() : std::string();
    }

    std::unique_ptr<TfrmRpTempletManger> window;
};

// Fills the new system or table-set dialog with a name and presses OK.
ModalWatcher::Answer NameIt(const QString &name)
{
    // The name is copied into the lambda because the answer runs later, when the dialog is up.
    // Another dialog is rejected, so that an unexpected message cannot keep the test waiting.
    return [name](QWidget *modal) {
        if (auto *dialog = qobject_cast<TfrmRpItemAdd *>(modal)) {
            dialog->edtName->setText(name);
            dialog->btOK->click();
        } else if (auto *box = qobject_cast<QDialog *>(modal)) {
            box->reject();
        }
    };
}

// Presses 是 in a question; a message is closed.
void PressYes(QWidget *modal)
{
    // Only the start of the caption is compared, so whatever follows 是, such as a shortcut letter,
    // does not matter. A box without such a button is accepted, which closes a plain message.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().startsWith("是"))
                return button->click();
        }
        box->accept();
    }
}

TEST_P(RpTempletManger, TheActionsFollowTheSelectedLevel)
{
    const struct
    {
        TSelection at;
        bool modify, addZB, others; // others: delete, new table set, rename
    } cases[] = {
        {{}, false, false, false},
        {{1}, false, false, true},
        {{1, 1}, false, true, true},
        {{1, 1, 2}, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at.ClassID * 100 + c.at.TBID * 10 + c.at.ZBID);
        // Clears the selection first, so the empty case really has none and the others do not
        // inherit the node of the case before.
        window->famTree->veTree->setCurrentItem(nullptr);
        window->Locate(c.at);
        EXPECT_EQ(window->actEditModify->isEnabled(), c.modify);
        EXPECT_EQ(window->actEditAddZB->isEnabled(), c.addZB);
        for (QAction *action : {window->actEditDelete, window->actEditAddTB, window->actEditReName})
            EXPECT_EQ(action->isEnabled(), c.others) << action->text().toStdString();
        EXPECT_EQ(window->PCMain->isVisible(), !c.at.IsEmpty());
        for (QAction *action : {window->actEditAddClass, window->actRefresh, window->actExport, window->actInport})
            EXPECT_TRUE(action->isEnabled());
    }
}

TEST_P(RpTempletManger, EachLevelHasItsPage)
{
    window->Locate({1}); // the node the tree selected on opening: its page is shown
    EXPECT_TRUE(window->PCMain->isVisible());
    EXPECT_EQ(window->PCMain->currentWidget(), window->tsTB);
    ASSERT_EQ(window->lvTB->count(), 2);
    EXPECT_EQ(window->lvTB->item(0)->text(), "月报");
    SaveGrab(window.get(), "RpTempletMangerTB");
    // Emits the list's signal directly in place of a mouse double-click; the second table set must
    // then become the tree's selection.
    window->lvTB->itemDoubleClicked(window->lvTB->item(1));
    EXPECT_EQ(SelectedText(), "年报");
    EXPECT_EQ(window->PCMain->currentWidget(), static_cast<QWidget *>(window->tsTBInfo));
    SaveGrab(window.get(), "RpTempletMangerTBInfo");

    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sNoteInfo='  注：单位为人 ', sFixedRows=2, sDataRows=5, sFixedCols=1, "
                               "sDataCols=3 WHERE sZBID=1"));
    // The stored sizes give 2 + 5 = 7 rows and 1 + 3 = 4 columns, and the note is shown without
    // its outer spaces.
    window->Locate({1, 1, 1});
    EXPECT_EQ(window->PCMain->currentWidget(), window->tsZBTemplet);
    TF1Book *book = window->F1Book->Book();
    EXPECT_EQ(book->MaxRow(), 7);
    EXPECT_EQ(book->MaxCol(), 4);
    EXPECT_TRUE(book->ShowGridLines());
    EXPECT_FALSE(book->AllowInCellEditing());
    EXPECT_EQ(window->mm->toPlainText(), "注：单位为人");
    window->SetZoom(60);
    SaveGrab(window.get(), "RpTempletManger");

    window->Locate({1, 1, 2}); // sReserve "0": no grid lines, no note
    EXPECT_FALSE(book->ShowGridLines());
    EXPECT_TRUE(window->mm->isHidden());
    // The book pointer taken for the previous sub-table still serves this one, and the zoom set
    // there carries over.
    EXPECT_EQ(book->ViewScale(), 60);
}

TEST_P(RpTempletManger, ANewSystemAndTableSetAreStoredLastAndSelected)
{
    {
        ModalWatcher watcher(NameIt("人事统计"));
        window->actEditAddClass->trigger();
    }
    // Two systems exist already, so the new one gets number 3 and order 3. Its first table set
    // gets number 1, because table sets are numbered within their system.
    EXPECT_EQ(Conn().QueryInt("SELECT sDispOrder FROM Rp_TBClass WHERE sClassID=3"), 3);
    EXPECT_EQ(SelectedText(), "人事统计");
    {
        ModalWatcher watcher(NameIt("周报"));
        window->actEditAddTB->trigger();
    }
    EXPECT_EQ(Conn().QueryStr("SELECT sName FROM Rp_TB WHERE sClassID=3 AND sTBID=1"), "周报");
    EXPECT_EQ(SelectedText(), "周报");
    EXPECT_EQ(window->Selected().ClassID, 3);
}

TEST_P(RpTempletManger, ARefusedWriteIsToldAndTheTreeShowsTheDatabase)
{
    RefuseWrites("Rp_TBClass");
    {
        ModalWatcher watcher(NameIt("人事统计"));
        window->actEditAddClass->trigger();
        EXPECT_TRUE(watcher.MessageTexts().join("").contains("系统 人事统计 没有建立"));
    }
    EXPECT_EQ(window->famTree->veTree->topLevelItemCount(), 2);

    window->Locate({2});
    window->actEditReName->trigger();
    {
        ModalWatcher watcher;
        // Changing the item's text has the effect of a finished in-place edit. Putting the old
        // name back is a text change as well, and the single message shows that it is not taken
        // for another rename.
        window->famTree->veTree->currentItem()->setText(0, "人事");
        EXPECT_EQ(watcher.MessageTexts().size(), 1);
    }
    EXPECT_EQ(SelectedText(), "人员统计");
    EXPECT_EQ(Conn().QueryStr("SELECT sName FROM Rp_TBClass WHERE sClassID=2"), "人员统计");
}

TEST_P(RpTempletManger, RenamingStoresTheNameAndRefusesOneInUse)
{
    const struct
    {
        TSelection at;
        const char *name, *refusal, *stored;
    } cases[] = {
        {{2}, "工资统计", "工资统计 已经存在", "人员统计"},
        {{1, 2}, "月报", "套表 月报 已经存在", "年报"},
        {{1, 1, 2}, "人数表", "子表 人数表 已经存在", "工资表"},
        {{1, 2}, "  ", "套表名称不能为空", "年报"},
        {{2}, "人事统计", "", "人事统计"},
        {{2, 1}, "月报", "", "月报"}, // another system's name
        {{1, 1, 2}, "工资 表", "", "工资 表"},
    };
    // The cases share one database and run in order, so later ones see the names stored by earlier
    // ones. Names are unique among siblings only: 月报 is refused for {1, 2} but accepted for {2,
    // 1}. An empty refusal means that no message may appear.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->Locate(c.at);
        window->actEditReName->trigger();
        ModalWatcher watcher;
        window->famTree->veTree->currentItem()->setText(0, c.name);
        EXPECT_EQ(watcher.MessageTexts().join("").toStdString(), std::string(c.refusal));
        EXPECT_EQ(SelectedText(), std::string(c.stored));
        // Levels that are not set are negative, so the deepest level with a number of zero or more
        // picks the table.
        const QString table = c.at.ZBID >= 0 ? "Rp_ZB" : c.at.TBID >= 0 ? "Rp_TB" : "Rp_TBClass";
        const QString where = c.at.ZBID >= 0
            ? QString("sZBID=%1 AND sTBID=%2 AND sClassID=%3").arg(c.at.ZBID).arg(c.at.TBID).arg(c.at.ClassID)
            : c.at.TBID >= 0 ? QString("sTBID=%1 AND sClassID=%2").arg(c.at.TBID).arg(c.at.ClassID)
                             : QString("sClassID=%1").arg(c.at.ClassID);
        EXPECT_EQ(Conn().QueryStr("SELECT sName FROM " + table + " WHERE " + where).toStdString(),
                  std::string(c.stored));
    }
}

TEST_P(RpTempletManger, DeletingRunsTheCascadeAndTheLastSystemTakesThePages)
{
    window->Locate({1, 1, 2});
    {
        ModalWatcher watcher(PressYes);
        window->actEditDelete->trigger();
    }
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_ZB WHERE sClassID=1 AND sTBID=1"), 1);
    // The parent takes over the selection, so the next delete concerns the table set 月报; answered
    // with no, it leaves the three table sets in place.
    EXPECT_EQ(SelectedText(), "月报");
    {
        ModalWatcher watcher; // No
        window->actEditDelete->trigger();
    }
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TB"), 3);

    // Deleting both systems has to take their table sets and sub-tables along, down to empty
    // tables and an empty tree.
    for (int classId : {1, 2}) {
        window->Locate({classId});
        ModalWatcher watcher(PressYes);
        window->actEditDelete->trigger();
    }
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TB"), 0);
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_ZB"), 0);
    EXPECT_EQ(window->famTree->veTree->topLevelItemCount(), 0);
    EXPECT_FALSE(window->PCMain->isVisible());
    EXPECT_EQ(StaticWaitMsg(), nullptr); // the wait note of the cascade is gone
}

TEST_P(RpTempletManger, SortingReloadsOnlyAfterAChange)
{
    window->Locate({1, 2});
    ModalWatcher watcher([](QWidget *modal) {
        if (auto *order = qobject_cast<TfrmRpChangeOrder *>(modal)) {
            // 年报 is the second table set of its system. Moved up it becomes the first, and the
            // reloaded tree must still have it selected.
            order->lbItem->setCurrentRow(1);
            order->btUp->click();
            order->btOK->click();
        }
    });
    window->actEditSort->trigger();
    EXPECT_EQ(window->famTree->veTree->currentItem()->parent()->child(0)->text(0), "年报");
    EXPECT_EQ(SelectedText(), "年报");
}

TEST_P(RpTempletManger, TheTableSetOptionIsStored)
{
    window->Locate({1, 2});
    for (bool on : {true, false}) {
        ModalWatcher watcher([on](QWidget *modal) {
            SaveGrab(modal, "RpSetupDWInfoCheck");
            modal->findChild<QCheckBox *>("cbAutoCheck")->setChecked(on);
            qobject_cast<QDialog *>(modal)->accept();
        });
        window->ActSetupDWInfoCheck->trigger();
        // Switched off, the option goes back to NULL: the count of table sets with NULL rises from
        // 2 to 3 again.
        EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TB WHERE sDescript LIKE '1'"), on ? 1 : 0);
        EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TB WHERE sDescript IS NULL"), on ? 2 : 3);
    }
}

// Each catalogue write of the manager and its dialogs, refused by the
// database: the refusal is told and the stored rows and the tree stay.
TEST_P(RpTempletManger, ARefusedCatalogueChangeIsToldAndChangesNothing)
{
    const struct
    {
        const char *name, *table;
        TSelection at;
        // A pointer to member, because the table names an action without a window; the loop below
        // applies it to the fixture's window.
        QAction *TfrmRpTempletManger::*action;
        ModalWatcher::Answer answer;
        const char *message, *rows, *selected;
    } cases[] = {
        {"order",
         "Rp_TB",
         {1, 2},
         &TfrmRpTempletManger::actEditSort,
         [tries = std::make_shared<int>(0)](QWidget *modal) {
             // The dialog stays open after the refusal: closed the second time.
             auto *order = qobject_cast<TfrmRpChangeOrder *>(modal);
             // The counter is held by a shared pointer, so copies of this answer count together.
             // It rises only for the order dialog: the first visit moves an entry and presses OK,
             // while the refusal message and the second visit to the dialog take the other branch
             // and are closed.
             if (order && (*tries)++ == 0) {
                 order->lbItem->setCurrentRow(1);
                 order->btUp->click();
                 // From the dialog's own loop, so that the refusal it shows is answered in turn.
                 QTimer::singleShot(0, order->btOK, &QPushButton::click);
             } else {
                 qobject_cast<QDialog *>(modal)->reject();
             }
         },
         "顺序没有保存：数据库拒绝了修改，原来的顺序未变。",
         "SELECT sName FROM Rp_TB ORDER BY sClassID, sDispOrder",
         "年报"},
        {"option",
         "Rp_TB",
         {1, 2},
         &TfrmRpTempletManger::ActSetupDWInfoCheck,
         [](QWidget *modal) {
             // The refusal message reaches this answer too. It has no such check box, so it is
             // only accepted.
             if (auto *check = modal->findChild<QCheckBox *>("cbAutoCheck"))
                 check->setChecked(true);
             qobject_cast<QDialog *>(modal)->accept();
         },
         "套表设置选项没有保存：数据库拒绝了修改，请检查数据库后重试。",
         "SELECT COUNT(*) FROM Rp_TB WHERE sDescript LIKE '1'",
         "年报"},
        {"delete",
         "Rp_ZB",
         {1, 1, 2},
         &TfrmRpTempletManger::actEditDelete,
         PressYes,
         "工资表 没有全部删除：数据库拒绝了修改，请检查数据库后重试。",
         "SELECT sName FROM Rp_ZB ORDER BY sClassID, sTBID, sZBID",
         "工资表"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the writes are refused, so the comparison at the end holds for whatever rows
        // the catalogue has.
        const QStringList before = Rows(c.rows);
        RefuseWrites(c.table);
        window->Locate(c.at);
        {
            ModalWatcher watcher(c.answer);
            (window.get()->*c.action)->trigger();
            EXPECT_TRUE(watcher.MessageTexts().contains(c.message)) << watcher.MessageTexts().join('\n').toStdString();
        }
        EXPECT_EQ(Rows(c.rows), before);
        EXPECT_EQ(SelectedText(), c.selected);
    }
}

TEST_P(RpTempletManger, AnOlderDatabaseGetsTheDecimalsOfPersonItemsOnce)
{
    window.reset();
    InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemDecimal) VALUES (?, ?, ?, ?, ?)",
               {{1, 1, 1, "A0101", 3}});
    // Dropping the column imitates the older table and loses the stored 3. The first new manager
    // adds the column again with 0; the second finds it in place and must leave the 2 alone.
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropColumn("Rp_BiuldItems", "sItemDecimal")));
    TfrmRpTempletManger upgraded(Conn());
    EXPECT_EQ(Rows("SELECT sItemID, sItemDecimal FROM Rp_BiuldItems"), QStringList{"A0101 0"});
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_BiuldItems SET sItemDecimal=2"));
    TfrmRpTempletManger again(Conn());
    EXPECT_EQ(Rows("SELECT sItemID, sItemDecimal FROM Rp_BiuldItems"), QStringList{"A0101 2"});
}

// Receiving a template disk ends with the tree read again, the selection kept.
TEST_P(RpTempletManger, ReceivingRefreshesTheTreeAndKeepsTheSelection)
{
    window->Locate({2, 1}); // the system's table sets are read now
    window->Locate({1, 1, 2});
    // Written past the window, so the tree, which has already read system 2, does not know this
    // table set. The received file is empty, so the new node cannot come from it.
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)", {{2, 2, 2, "年报"}});
    const QString disk = TestFolder() + "/模板.QZP";
    QFile file(disk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList titles;
    {
        ModalWatcher watcher(ChooseFile(disk, &titles));
        window->actInport->trigger();
    }
    EXPECT_EQ(titles, QStringList{"接收表样"});
    EXPECT_EQ(SelectedText(), "工资表");
    window->Locate({2, 2}); // known only to a tree read again
    EXPECT_EQ(SelectedText(), "年报");
    EXPECT_EQ(window->Selected().ClassID, 2);
}

TEST_P(RpTempletManger, TheWindowOpensOnTheCurrentTableSet)
{
    // Closes the fixture's window, since ShowRpTempletManger opens one of its own on the table set
    // named in the login globals.
    window.reset();
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 2;
    std::string opened;
    bool allOffered = false;
    // The window is gone once the call below returns, so the answer copies what it sees into
    // locals and then rejects the window. The modify action is enabled here although a table set
    // is selected, a level where Locate leaves it disabled.
    ModalWatcher watcher([&](QWidget *modal) {
        if (auto *manager = qobject_cast<TfrmRpTempletManger *>(modal)) {
            opened = manager->famTree->veTree->currentItem()->text(0).toStdString();
            allOffered = manager->actEditModify->isEnabled() && manager->actEditAddZB->isEnabled();
            manager->reject();
        }
    });
    ShowRpTempletManger(Conn(), nullptr);
    EXPECT_EQ(opened, "年报");
    EXPECT_TRUE(allOffered);
}

KORP_DB_TEST_ENGINES(RpTempletManger);

} // namespace
