/*
 * Drives the catalogue dialogs for adding an item, changing the order and editing cover items, by
 * setting their fields and pressing their buttons. Results are read from the parameter struct a
 * dialog was given, from its result code and from the database afterwards. Message and input boxes
 * opened along the way block the click that caused them, so a ModalWatcher is set up before such a
 * click to answer them.
 */
#include "AdminCatalogTest.h"
#include "KoMessageBox.h"
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpChangeOrderUnt.h"
#include "frmRpItemAddUnt.h"
#include "frmRpTBInfoItemsUnt.h"
#include "veEdit.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class RpCatalogDialogs : public AdminCatalogTest
{};

TEST_P(RpCatalogDialogs, TheAddDialogProposesAnIdAndKeepsARefusedEntryOpen)
{
    // The dialog writes to this struct through a reference, so it must outlive the dialog; the new
    // id and name are read from it after OK.
    TRpItemAddPar par{QStringLiteral("新建套表"), 1, 1};
    TfrmRpItemAdd dialog(Conn(), par);
    ShowActive(&dialog);
    SaveGrab(&dialog, "RpItemAdd");
    EXPECT_EQ(dialog.windowTitle(), "新建套表");
    EXPECT_EQ(dialog.edtID->text(), "3");

    dialog.edtName->setText("年报");
    {
        ModalWatcher watcher;
        dialog.btOK->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"套表 年报 已经存在"});
    }
    EXPECT_TRUE(dialog.isVisible());

    // The blanks around the name are trimmed before it is stored, as the last check shows.
    dialog.edtName->setText(" 半年报 ");
    dialog.edtName->setFocus();
    QTest::keyClick(dialog.edtName, Qt::Key_Return); // Enter in the name is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(par.NewID, 3);
    EXPECT_EQ(par.Name, "半年报");
}

TEST_P(RpCatalogDialogs, TheOrderDialogWritesOnlyAMove)
{
    TRpChangeOrderPar par{1, 1, TRpCatalogLevel::ZB};
    {
        TfrmRpChangeOrder dialog(Conn(), par);
        ShowActive(&dialog);
        SaveGrab(&dialog, "RpChangeOrder");
        ASSERT_EQ(dialog.lbItem->count(), 2);
        EXPECT_EQ(dialog.lbItem->item(0)->text(), "1> [1]人数表");
        // Changes the stored order behind the open dialog. If OK wrote without a move, the 7s
        // would be overwritten; the count of 3 takes in the rows of other table sets too.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sDispOrder=7 WHERE 1=1"));
        dialog.btOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(par.Changed);
        EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_ZB WHERE sDispOrder=7"), 3); // nothing written
    }
    // The stored orders are still 7 throughout, so the 1 and 2 found at the end must come from the
    // positions in the list.
    TfrmRpChangeOrder dialog(Conn(), par);
    dialog.btUp->click(); // the first entry stays first
    EXPECT_FALSE(par.Changed);
    dialog.btDown->click();
    EXPECT_TRUE(par.Changed);
    // The number before ">" is the position and is made anew after a move, while the id in
    // brackets stays with its entry. The selection follows the moved entry to row 1.
    EXPECT_EQ(dialog.lbItem->item(0)->text(), "1> [2]工资表");
    EXPECT_EQ(dialog.lbItem->currentRow(), 1);
    dialog.btOK->click();
    EXPECT_EQ(Conn().QueryInt("SELECT sDispOrder FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=2"), 1);
    EXPECT_EQ(Conn().QueryInt("SELECT sDispOrder FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=1"), 2);
}

// Types name into the input box when it opens and presses OK.
ModalWatcher::Answer TypeName(const QString &name)
{
    // The name is captured by value, since the watcher calls this after TypeName has returned. The
    // input box is tested for first because the second branch would accept a dialog without typing
    // anything.
    return [name](QWidget *modal) {
        if (auto *box = qobject_cast<TfrmInputBoxDialog *>(modal)) {
            box->edtValue->setText(name);
            box->Button1->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->accept(); // a message box: OK or Yes
        }
    };
}

TEST_P(RpCatalogDialogs, CoverItemsAreEditedInTheListAndSavedAsAWhole)
{
    InsertRows("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)",
               {{"000001", "填报单位", 1}, {"000009", "负责人", 2}});
    TfrmRpTBInfoItems dialog(Conn());
    ShowActive(&dialog);
    ASSERT_EQ(dialog.lvItem->topLevelItemCount(), 2);
    {
        ModalWatcher watcher(TypeName("电话"));
        dialog.btAdd->click();
    }
    ASSERT_EQ(dialog.lvItem->topLevelItemCount(), 3);
    // The new id follows the highest one, 000009, and goes on into letters. The gap from 000002 to
    // 000008 is not filled.
    EXPECT_EQ(dialog.lvItem->topLevelItem(2)->text(1), "00000A");
    {
        // One click opens two windows here, the input box and then the message about the
        // duplicate; the same answer function deals with both.
        ModalWatcher watcher(TypeName("填报单位"));
        dialog.btAdd->click();
        EXPECT_TRUE(watcher.MessageTexts().contains("该指标已经存在"));
    }
    EXPECT_EQ(dialog.lvItem->topLevelItemCount(), 3);
    dialog.btUp->click(); // 电话 moves above 负责人
    dialog.lvItem->setCurrentItem(dialog.lvItem->topLevelItem(0));
    {
        ModalWatcher watcher(TypeName("填报单位名称"));
        dialog.btModify->click();
    }
    SaveGrab(&dialog, "RpTBInfoItems");
    dialog.btSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Read back from the database, not from the list. 00000A now comes before 000009, so the saved
    // order counts and not the id.
    const QVector<TRpTBInfoItem> items = ReadTBInfoItems(Conn());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].ItemName, "填报单位名称");
    EXPECT_EQ(items[1].ItemName, "电话");
    EXPECT_EQ(items[2].ItemID, "000009");
}

TEST_P(RpCatalogDialogs, SavingAnUnchangedListClosesAsCancelled)
{
    TfrmRpTBInfoItems dialog(Conn());
    dialog.btSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

KORP_DB_TEST_ENGINES(RpCatalogDialogs);

} // namespace
