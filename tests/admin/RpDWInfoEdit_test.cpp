/*
 * Tests the form that edits one unit's information, from its value checks and layout arithmetic to
 * saving a row. The first tests call plain functions without a database. The others open the form
 * on a table set with five item types, fill its controls by index, and compare the stored row
 * after OK, Cancel or a refused value. Code items go through the drop-down tree, where the tests
 * follow a pick from the tree to the edit and on to the bare code in the table.
 */
#include "AdminCatalogTest.h"
#include "KoPopupTree.h"
#include "KoStdCtrls.h"
#include "ModalWatcher.h"
#include "RpDWInfoTable.h"
#include "WidgetHelpers.h"
#include "frmRpDWInfoEditUnt.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// An inputLen of 0 means that no minimum length is asked for.
TRpTBField Item(const char *name, const char *type, bool allowEmpty, int inputLen = 0)
{
    TRpTBField item;
    item.ItemName = QString::fromUtf8(name);
    item.ItemType = QString::fromLatin1(type);
    item.ItemAllowEmpty = allowEmpty;
    item.ItemInputLen = inputLen;
    return item;
}

// Blanks alone count as empty. The minimum length applies to numbers as well as text: "7" fails a
// minimum of 2. An item that may be empty skips the length test even when it has a value, and a
// memo item passes empty although it is marked as required.
TEST(DWInfoChecks, RequiredAndMinimumLength)
{
    struct Case
    {
        TRpTBField item;
        const char *value, *message;
    };
    for (const Case &c :
         {Case{Item("名称", "S", false), "   ", "名称不能为空"},
          Case{Item("代码", "S", false, 6), "123", "代码必须录够6位"}, Case{Item("代码", "S", false, 6), "123456", ""},
          Case{Item("备用", "S", true, 6), "1", ""}, // may be empty: never tested
          Case{Item("人数", "N", false, 2), "7", "人数必须录够2位"}, Case{Item("日期", "D", false), "", "日期不能为空"},
          Case{Item("地区", "C", false), "", "地区不能为空"}, Case{Item("说明", "M", false), "", ""}}) {
        EXPECT_EQ(CheckDWInfoValue(c.item, QString::fromUtf8(c.value)), QString::fromUtf8(c.message)) << c.value;
    }
}

// Up to ten items the given height stays; from the eleventh on, each adds 30, so 12 items give 300
// + 2 * 30 = 360. Thirty items would need 900 and are held at 580.
TEST(DWInfoLayout, HeightGrowsWithTheItemsUpTo580)
{
    EXPECT_EQ(DWInfoFormHeight(10, 300), 300);
    EXPECT_EQ(DWInfoFormHeight(11, 300), 330);
    EXPECT_EQ(DWInfoFormHeight(12, 300), 360);
    EXPECT_EQ(DWInfoFormHeight(30, 300), 580);
}

// Below the edit, y is 20 + 20 = 40. From y 300 the picker would end at 500, past the form's 400,
// so it goes above at 300 - 180 = 120. At x 474 the same offset of 60 would end at 794, past 680,
// so it moves left to 216 and ends at 476, near the edit's left side.
TEST(DWInfoLayout, PickerGoesBelowOrAboveAndLeft)
{
    const QSize edit(170, 20), picker(260, 180), form(680, 400);
    EXPECT_EQ(DWInfoPickerPos({152, 20}, edit, picker, form), QPoint(212, 40));
    EXPECT_EQ(DWInfoPickerPos({152, 300}, edit, picker, form), QPoint(212, 120)); // above
    EXPECT_EQ(DWInfoPickerPos({474, 20}, edit, picker, form), QPoint(216, 40));   // to the left
}

// Table set 1.1 with a text, a number, a date, a code and a memo item.
class RpDWInfoEdit : public AdminCatalogTest
{
protected:
    void FillDatabase() override
    {
        // The base fills the catalogue first; the items added here belong to its table set 1.1.
        AdminCatalogTest::FillDatabase();
        // The last two values in a row are ItemAllowEmpty and ItemOrder, so 名称 is the one required
        // item. The order gives the control index: RP001 is control 0 and the memo RP005 is
        // control 4. RP004 takes its codes from set N.
        InsertRows("Insert Into Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemInputMask, "
                   "ItemInputLen, CodeID, ItemAllowEmpty, ItemOrder) Values (1,1,?,?,?,?,?,?,?,?,?)",
                   {{"RP001", "名称", "S", 20, "", 0, "", 0, 1},
                    {"RP002", "人数", "N", 8, "", 0, "", 1, 2},
                    {"RP003", "成立日期", "D", 0, "", 0, "", 1, 3},
                    {"RP004", "所属单位", "C", 20, "", 0, "N", 1, 4},
                    {"RP005", "说明", "M", 0, "", 0, "", 1, 5}});
        InsertRows("Insert Into Organization (CodeID, CodeItemID, CodeItemName, Parent, Child) Values (?,?,?,?,?)",
                   {{"N", "01", "总部", "01", "1"}, {"N", "0101", "分部", "01", "0"}});
    }

    std::unique_ptr<TfrmRpDWInfoEdit> Open()
    {
        // The four numbers are class 1, table set 1, unit 3 and flag 2; the last two become sDWID
        // and sFlag of the saved row.
        auto form = std::make_unique<TfrmRpDWInfoEdit>(Conn(), TRpDWInfoEditPars{{1, 1, 3, 2}, "甲单位", false});
        ShowActive(form.get());
        return form;
    }
    // Gives null when the control is not a TKoEdit. The memo item at index 4 is a push button and
    // is cast separately.
    TKoEdit *Edit(TfrmRpDWInfoEdit &form, int index) { return qobject_cast<TKoEdit *>(form.ItemControl(index)); }
};

TEST_P(RpDWInfoEdit, OKWritesTheRowAndCancelWritesNothing)
{
    if (IsSkipped())
        return;
    {
        auto form = Open();
        Edit(*form, 0)->setText("甲");
        Edit(*form, 1)->setText("12");
        Edit(*form, 2)->setText("2004-05-06");
        // The memo window is known by the plain text edit inside it. Accepting it ends the click
        // on the memo button, which waits for the window to close.
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *memo = qobject_cast<QDialog *>(modal); memo && memo->findChild<QPlainTextEdit *>()) {
                memo->findChild<QPlainTextEdit *>()->setPlainText("备注文字");
                memo->accept();
            }
        });
        qobject_cast<QPushButton *>(form->ItemControl(4))->click();
        form->btCancel->click();
    }
    // The memo was accepted in its own window, but its text is held by the form until OK, so
    // Cancel drops it with the rest.
    EXPECT_EQ(Rows("Select count(*) from Rp_DWInfo_1_1"), QStringList{"0"}); // the memo too

    auto form = Open();
    Edit(*form, 0)->setText("甲");
    Edit(*form, 2)->setText("2004-05-06");
    form->OKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The number and the code left empty are stored as null, not as 0 or an empty text; a row with
    // such values would not be found by this condition.
    EXPECT_EQ(Rows("Select sDWID, sFlag, RP001 from Rp_DWInfo_1_1 where RP002 is null and RP004 is null"),
              QStringList{"3 2 甲"});
    // Fetched as a date value, so the check does not hang on how an engine writes dates as text.
    QSqlQuery date = Conn().OpenQuery("Select RP003 from Rp_DWInfo_1_1");
    ASSERT_TRUE(date.next());
    EXPECT_EQ(date.value(0).toDate(), QDate(2004, 5, 6));
}

TEST_P(RpDWInfoEdit, ARefusedValueIsToldAndNothingIsWritten)
{
    if (IsSkipped())
        return;
    auto form = Open();
    ModalWatcher watcher;
    form->OKClick(); // 名称 is required
    // The whole list is compared, so the refusal must be told exactly once and nothing else may be
    // shown.
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"名称不能为空"});
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(Rows("Select count(*) from Rp_DWInfo_1_1"), QStringList{"0"});
}

TEST_P(RpDWInfoEdit, CodesShowTheirNameAndStoreTheCode)
{
    if (IsSkipped())
        return;
    // The table has to exist before a row can be put into it. This overload reads the items from
    // the table set, and the empty confirm function is enough because a new table has no values to
    // lose.
    ASSERT_EQ(SyncDWInfoTable(Conn(), 1, 1, {}).Result, TRpDWInfoSync::Done);
    InsertRows("Insert Into Rp_DWInfo_1_1 (sDWID, sFlag, RP001, RP004) Values (3,2,?,?)", {{"甲", "0101"}});
    {
        auto form = Open();
        EXPECT_EQ(Edit(*form, 3)->text(), "0101 分部");
        // The picker opens on the code, in tree mode; picking 01 sets the edit.
        QTest::mouseClick(Edit(*form, 3), Qt::LeftButton);
        ASSERT_TRUE(form->PopupTree->isVisible());
        QTreeWidgetItem *current = form->PopupTree->Tree->currentItem();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->text(0), "0101 分部");
        form->PopupTree->PickNode(form->PopupTree->Tree->topLevelItem(0));
        EXPECT_EQ(Edit(*form, 3)->text(), "01 总部");
        SaveGrab(form.get(), QStringLiteral("DWInfoEdit"));
        form->OKClick();
    }
    // The edit shows "01 总部", but only the code before the blank reaches the table.
    EXPECT_EQ(Rows("Select RP004 from Rp_DWInfo_1_1"), QStringList{"01"});
    // A code no longer in the table shows bare.
    ASSERT_TRUE(Conn().ExecSQL("Update Rp_DWInfo_1_1 set RP004='99'"));
    auto form = Open();
    EXPECT_EQ(Edit(*form, 3)->text(), "99");
}

// The user picks in the drop-down tree, the tree holding the focus: the code
// goes to the edit the tree was opened for, and no other field changes.
TEST_P(RpDWInfoEdit, APickInTheTreeGoesToTheEditItWasOpenedFor)
{
    if (IsSkipped())
        return;
    const auto clickNode = [](QTreeWidget *tree, QTreeWidgetItem *node) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    };
    const struct
    {
        const char *how;
        std::function<void(QTreeWidget *, QTreeWidgetItem *)> pick;
    } ways[] = {
        {"double-click",
         [](QTreeWidget *tree, QTreeWidgetItem *node) {
             QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
         }},
        {"Enter", [](QTreeWidget *tree, QTreeWidgetItem *) { QTest::keyClick(tree, Qt::Key_Return); }},
    };
    // The second pass opens on the row saved by the first. One row is expected again afterwards,
    // so OK must update an existing row and not add another.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        auto form = Open();
        Edit(*form, 0)->setText("甲");
        Edit(*form, 1)->setText("12");
        QTest::mouseClick(Edit(*form, 3), Qt::LeftButton);
        QTreeWidget *tree = form->PopupTree->Tree;
        ASSERT_TRUE(tree->isVisible());
        QTreeWidgetItem *head = tree->topLevelItem(0);
        ASSERT_TRUE(head);
        clickNode(tree, head);
        // The point of the test: the edit no longer has the focus when the pick is made, so the
        // form must remember which edit opened the tree and can't ask for the focused one.
        ASSERT_TRUE(tree->hasFocus());
        way.pick(tree, head);
        EXPECT_FALSE(form->PopupTree->isVisible());
        EXPECT_EQ(Edit(*form, 3)->text(), "01 总部");
        EXPECT_TRUE(Edit(*form, 3)->hasFocus());
        EXPECT_EQ(Edit(*form, 0)->text(), "甲");
        EXPECT_EQ(Edit(*form, 1)->text(), "12");
        form->OKClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(Rows("Select RP001, RP004 from Rp_DWInfo_1_1"), QStringList{"甲 01"});
    }
}

// Table set 1.2 has no items, so the editor returns false at once. The last member of the
// parameters decides whether the user is told: false stays silent, true gives one message.
TEST_P(RpDWInfoEdit, NoItemsShowsNoForm)
{
    if (IsSkipped())
        return;
    ModalWatcher watcher;
    EXPECT_FALSE(ShowRpDWInfoEditor(Conn(), {{1, 2, 1, 2}, "乙", false}, nullptr));
    EXPECT_TRUE(watcher.MessageTexts().isEmpty());
    EXPECT_FALSE(ShowRpDWInfoEditor(Conn(), {{1, 2, 1, 2}, "乙", true}, nullptr));
    // The watcher has covered both calls, so the single entry also confirms that the first one
    // stayed silent.
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"无单位信息指标"});
}

KORP_DB_TEST_ENGINES(RpDWInfoEdit);

} // namespace
