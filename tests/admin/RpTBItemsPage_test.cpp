/*
 * Drives the items page through its actions and compares the messages, the grid and the rows in
 * Rp_TBItems afterwards. The fixture opens one page on class 1 and table set 1. An action blocks
 * while its dialogs are open, so a ModalWatcher holding the answers must exist before the action
 * is triggered; FillItem builds such an answer for the item dialog and the messages that follow
 * it. Rows inserted by SQL go past the page and need another Load before the grid shows them.
 */
#include "AdminCatalogTest.h"
#include "KoInspectorGrid.h"
#include "ModalWatcher.h"
#include "RpDWInfoValues.h"
#include "RpTBItemsPage.h"
#include "WidgetHelpers.h"
#include "frmRpTempletNewItemUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Presses the button whose text starts with press; a message without one is closed.
void Press(QMessageBox *box, const QString &press)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text().startsWith(press))
            return button->click();
    }
    box->accept();
}

// Fills the item dialog and presses OK; answers 否 to the next-item question.
// A refusal is closed with the dialog behind it. OK is pressed from the
// dialog's own loop, so that the windows it opens are answered in turn.
ModalWatcher::Answer FillItem(const QString &id, const QString &name, const QString &type, const QString &length,
                              QStringList *proposed = nullptr)
{
    // One answer handles the dialog and whatever messages it leads to, telling them apart by type.
    // The texts are captured by copy and outlive the call to FillItem, but proposed is only a
    // copied pointer, so its list must live as long as the watcher.
    return [=](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // This question follows a successful add. Any button that goes on would bring up a new
            // dialog and the action would not return.
            if (box->text().startsWith("添加下一个"))
                return Press(box, "否");
            box->accept();
            // The item dialog becomes the active modal window only after the message has closed,
            // so looking it up waits for the next turn of the event loop.
            QTimer::singleShot(0, [] {
                if (auto *dialog = qobject_cast<TfrmRpTempletNewItem *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            return;
        }
        auto *dialog = qobject_cast<TfrmRpTempletNewItem *>(modal);
        if (!dialog)
            return;
        // The id is read before the line below can overwrite it, so it is the one the dialog
        // proposed.
        if (proposed) {
            *proposed << dialog->edtItemID->text();
            SaveGrab(dialog, "RpTempletNewItem");
        }
        // An empty id keeps the proposal and so tests it through to the database.
        if (!id.isEmpty())
            dialog->edtItemID->setText(id);
        dialog->edtItemName->setText(name);
        dialog->cboType->setCurrentText(type);
        dialog->edtItemLen->setText(length);
        // The button is also the receiver of the timer, so a pending click is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, dialog->btOk, &QPushButton::click);
    };
}

class RpTBItemsPage : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that method. Without this
        // test the page would be built on a connection that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        page = std::make_unique<TRpTBItemsPage>(Conn());
        page->resize(420, 260);
        page->show();
        page->Load(1, 1);
    }
    void TearDown() override
    {
        // The page was built on Conn(), so it goes before the base class takes the database down.
        page.reset();
        AdminCatalogTest::TearDown();
    }

    QStringList GridRows() const
    {
        QStringList rows;
        // Row 0 holds the headings, so the items start at row 1. Cells takes the column first.
        for (int row = 1; row < page->TBItems->RowCount(); ++row)
            rows << page->TBItems->Cells(0, row) + " " + page->TBItems->Cells(1, row) + " "
                    + page->TBItems->Cells(2, row);
        return rows;
    }
    QStringList Stored()
    {
        // Each row comes back as one text with blanks between the columns, for example "RP001 电话 S
        // 20 1" for id, name, type letter, length and order.
        return Rows("SELECT ItemID, ItemName, ItemType, ItemLen, ItemOrder FROM Rp_TBItems "
                    "WHERE sClassID=1 AND sTBID=1 ORDER BY ItemOrder");
    }

    std::unique_ptr<TRpTBItemsPage> page;
};

TEST_P(RpTBItemsPage, ItemsAreAddedChangedMovedAndDeleted)
{
    QStringList proposed;
    {
        // Each watcher has a block of its own, so it is gone before the next one starts answering.
        ModalWatcher watcher(FillItem("", "电话", "字符型", "20", &proposed));
        page->actAddItem->trigger();
    }
    {
        // Two values are changed on the way to the database: the id is stored in capitals, and the
        // length 8 of a date becomes 0.
        ModalWatcher watcher(FillItem("rp002", "成立日期", "日期型", "8"));
        page->actAddItem->trigger();
    }
    EXPECT_EQ(proposed, QStringList{"RP001"});
    EXPECT_EQ(GridRows(), (QStringList{"RP001 电话 字符型", "RP002 成立日期 日期型"}));
    EXPECT_EQ(Stored(), (QStringList{"RP001 电话 S 20 1", "RP002 成立日期 D 0 2"}));

    {
        // The dialog may change the id itself. The item keeps its order number 1, so a new id does
        // not move it to the end.
        ModalWatcher watcher(FillItem("RP005", "联系电话", "字符型", "30"));
        page->TBItems->SelectRow(1);
        page->actModifyItem->trigger();
    }
    EXPECT_EQ(Stored(), (QStringList{"RP005 联系电话 S 30 1", "RP002 成立日期 D 0 2"}));
    EXPECT_EQ(GridRows()[0], "RP005 联系电话 字符型");

    page->actDown->trigger();
    // The selection moves with the item: RP005 is now in row 2 and still current, which makes it
    // the item the delete below removes.
    EXPECT_EQ(page->TBItems->CurrentRow(), 2);
    EXPECT_EQ(Stored(), (QStringList{"RP002 成立日期 D 0 1", "RP005 联系电话 S 30 2"}));

    {
        ModalWatcher watcher([](QWidget *modal) { Press(qobject_cast<QMessageBox *>(modal), "是"); });
        page->actDeleteItem->trigger();
    }
    EXPECT_EQ(Stored(), QStringList{"RP002 成立日期 D 0 1"});
    EXPECT_EQ(GridRows(), QStringList{"RP002 成立日期 日期型"});
    SaveGrab(page.get(), "RpTBItemsPage");
}

// Each move in turn: the first row cannot go up nor the last down (nothing is
// written then); a move numbers every item 1..n, closing the gaps a delete left.
TEST_P(RpTBItemsPage, AMoveNumbersTheItemsOneToN)
{
    // The order numbers 1, 5 and 9 have gaps, so a renumbering shows: a move that writes gives 1,
    // 2 and 3, while one that is not possible leaves 5 and 9 in place.
    InsertRows(
        "INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {{1, 1, "RP001", "电话", "S", 20, 1}, {1, 1, "RP002", "人数", "N", 8, 5}, {1, 1, "RP003", "传真", "S", 20, 9}});
    page->Load(1, 1);
    // The moves build on each other, each starting from the stored text of the one before. After
    // the two that cannot happen, row 2 goes up (RP002, RP001, RP003), row 1 goes down again
    // (RP001, RP002, RP003), and row 2 goes down (RP001, RP003, RP002).
    const struct
    {
        int row;
        bool up;
        int current;
        const char *stored;
    } moves[] = {
        {1, true, 1, "RP001 1,RP002 5,RP003 9"},  {3, false, 3, "RP001 1,RP002 5,RP003 9"},
        {2, true, 1, "RP002 1,RP001 2,RP003 3"},  {1, false, 2, "RP001 1,RP002 2,RP003 3"},
        {2, false, 3, "RP001 1,RP003 2,RP002 3"},
    };
    for (const auto &m : moves) {
        page->TBItems->SelectRow(m.row);
        (m.up ? page->actUp : page->actDown)->trigger();
        EXPECT_EQ(page->TBItems->CurrentRow(), m.current) << m.stored;
        EXPECT_EQ(Rows("SELECT ItemID, ItemOrder FROM Rp_TBItems ORDER BY ItemOrder").join(',').toStdString(),
                  m.stored);
    }
}

TEST_P(RpTBItemsPage, TheDialogRefusesWithTheFirstFailingCheck)
{
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, "RP001", "电话", "S", 20, 1}, {1, 1, "RP002", "人数", "N", 8, 2}});
    page->Load(1, 1);
    const struct
    {
        // A pointer to the member names the action without needing a page, and is applied to the
        // fixture's page inside the loop.
        QAction *TRpTBItemsPage::*action;
        const char *id, *name, *length, *message;
    } cases[] = {
        {&TRpTBItemsPage::actAddItem, "XX001", "人数", "8", "指标必须以字符\"Rp\" 打头"},
        {&TRpTBItemsPage::actAddItem, "RP001", "人数", "8", "指标代号已经存在"},
        {&TRpTBItemsPage::actAddItem, "RP003", "电话", "8", "指标名称已经存在"},
        {&TRpTBItemsPage::actAddItem, "RP003", "人口", "0", "指标长度 必须大于 零"},
        // Adding tests the id first, changing the name first.
        {&TRpTBItemsPage::actAddItem, "RP002", "电话", "8", "指标代号已经存在"},
        {&TRpTBItemsPage::actModifyItem, "RP001", "电话", "8", "指标名称已经存在"},
        {&TRpTBItemsPage::actModifyItem, "RP001", "人口", "8", "指标代号已经存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Row 2 is RP002 人数, the item the change cases work on. RP001 and 电话 belong to row 1 and
        // therefore clash. In the change case with both, the name is the one reported.
        page->TBItems->SelectRow(2);
        ModalWatcher watcher(FillItem(c.id, c.name, "数字型", c.length));
        (page.get()->*c.action)->trigger();
        // Comparing the whole list also proves that checking stops at the first failure and that
        // no question follows it.
        EXPECT_EQ(watcher.MessageTexts(), QStringList{c.message});
    }
    EXPECT_EQ(Stored(), (QStringList{"RP001 电话 S 20 1", "RP002 人数 N 8 2"}));
}

// Ids that would end or change the statements naming their column, typed in
// the item dialog to add an item or to change one: each is refused with one
// message, nothing is stored and the units' information saves as before.
TEST_P(RpTBItemsPage, AnIdOfOtherThanLettersAndDigitsIsRefused)
{
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, "RP001", "电话", "S", 20, 1}});
    page->Load(1, 1);
    // The ids are five characters long and start with RP in either case, so they pass the length
    // and prefix checks and reach the check of the characters.
    for (const char *id : {"RP'X'", "rp--x", "RP)--", "RP,XY", "RP X1", "RP\"X\"", "RP甲乙丙"}) {
        for (QAction *action : {page->actAddItem, page->actModifyItem}) {
            SCOPED_TRACE(std::string(id) + " " + action->text().toStdString());
            page->TBItems->SelectRow(1);
            ModalWatcher watcher(FillItem(id, "人数", "数字型", "8"));
            action->trigger();
            EXPECT_EQ(watcher.MessageTexts(), QStringList{"指标代号只能由字母和数字组成"});
        }
    }
    EXPECT_EQ(Stored(), QStringList{"RP001 电话 S 20 1"});
    // The item was inserted by SQL, so its column comes into being with this sync, and saving a
    // value depends on it. No callback is given because there are no values yet whose loss would
    // need asking about.
    ASSERT_EQ(SyncDWInfoTable(Conn(), 1, 1, {}).Result, TRpDWInfoSync::Done);
    TRpTBFields fields;
    fields.LoadFromDB(1, 1, Conn());
    // The values follow the order of the loaded fields: one item, one value.
    EXPECT_TRUE(SaveDWInfoValues(Conn(), {1, 1, 3, 2}, fields, {"1234567"}));
    EXPECT_EQ(Rows("SELECT RP001 FROM Rp_DWInfo_1_1"), QStringList{"1234567"});
}

TEST_P(RpTBItemsPage, TheItemDialogShowsTheFieldsOfTheChosenType)
{
    InsertRows("INSERT INTO CodeItems (CodeID, CodeItemID, CodeItemName) VALUES (?, ?, ?)", {{"N", "0101", "某局"}});
    // A code item over set M with length 30, a minimum input length of 4 and ItemAllowEmpty 0. The
    // change dialog further down has to show these values.
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, CodeID, ItemInputMask, "
               "ItemInputLen, ItemAllowEmpty, ItemOrder) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, "RP001", "主管部门", "C", 30, "M", "", 4, 0, 1}});
    TRpTempletNewItemPars pars;
    pars.Item.ClassID = 1;
    pars.Item.TBID = 1;
    pars.Caption = "添加指标";
    {
        TfrmRpTempletNewItem dialog(Conn(), pars);
        ShowActive(&dialog);
        // RP001 is stored, so the proposal is RP002. No type is chosen yet, and the length panel
        // stays hidden.
        EXPECT_EQ(dialog.edtItemID->text(), "RP002");
        EXPECT_FALSE(dialog.pnlLeng->isVisible());
        dialog.edtItemName->setFocus();
        // The key goes from the name to the type, which checks the tab order. Focus needs an
        // active window, hence ShowActive above.
        QTest::keyClick(dialog.edtItemName, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.cboType);
        const struct
        {
            const char *type;
            bool length, codeSet;
        } types[] = {{"字符型", true, false},
                     {"数字型", true, false},
                     {"日期型", false, false},
                     {"备注型", false, false},
                     {"代码型", true, true}};
        // isVisible is true only while the dialog itself is on screen, so these checks depend on
        // it being shown.
        for (const auto &t : types) {
            dialog.cboType->setCurrentText(t.type);
            EXPECT_EQ(dialog.pnlLeng->isVisible(), t.length) << t.type;
            EXPECT_EQ(dialog.pnlCodeType->isVisible(), t.codeSet) << t.type;
        }
        // No CodeTable is created for this test, so the choice consists of the two sets N and M
        // alone.
        ASSERT_EQ(dialog.cboCodeSet->count(), 2);
        dialog.cboCodeSet->setCurrentIndex(0);
        dialog.cboCodeSet->activated(0); // N 单位: 30, whatever its items
        EXPECT_EQ(dialog.edtItemLen->text(), "30");
        // Ticking the box enables the minimum input length.
        dialog.cbxAllowEmpty->click();
        EXPECT_TRUE(dialog.edInputLen->isEnabled());
        SaveGrab(&dialog, "RpTempletNewItemCode");
    }
    // The same pars now ask for a change. They carry only the keys of the item; its name, type,
    // set and lengths come from the stored row.
    pars.Modify = true;
    pars.Item.ItemID = "RP001";
    pars.Caption = "修改指标 RP001,主管部门";
    TfrmRpTempletNewItem dialog(Conn(), pars);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.edtItemName->text(), "主管部门");
    EXPECT_EQ(dialog.cboType->currentText(), "代码型");
    EXPECT_EQ(dialog.cboCodeSet->currentText(), "M 部门");
    EXPECT_EQ(dialog.edtItemLen->text(), "30");
    // The box is ticked when ItemAllowEmpty is 0: ticked means that a value is required.
    EXPECT_TRUE(dialog.cbxAllowEmpty->isChecked());
    EXPECT_TRUE(dialog.edInputLen->isEnabled());
    EXPECT_EQ(dialog.edInputLen->text(), "4");
    SaveGrab(&dialog, "RpTempletNewItemModify");
}

// Deleting an item whose units hold values asks a second time; "no" keeps
// the item, its row and the values.
TEST_P(RpTBItemsPage, DeletingAnItemWithUnitValuesAsksFirst)
{
    {
        ModalWatcher watcher(FillItem("", "电话", "字符型", "20"));
        page->actAddItem->trigger();
    }
    // Adding through the page has already created this table with a column for the item, so a
    // unit's value can be put in directly.
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_DWInfo_1_1 (sDWID, sFlag, RP001) VALUES (1, 2, '1234567')"));
    // The "no" comes first because it must leave the item in place for the second round.
    for (const char *answer : {"否", "是"}) {
        ModalWatcher watcher([answer](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // The first question, whether to delete at all, gets a yes in both rounds. Only the
            // reply about the units' values differs.
            Press(box, box->text().startsWith("确定要删除") ? "是" : answer);
        });
        page->actDeleteItem->trigger();
        // Stops here when a question is missing, since the next line reads the second text.
        ASSERT_EQ(watcher.MessageTexts().size(), 2);
        // The text counts the one unit row inserted above. The deleted item is the last one of the
        // set, so the whole table goes with it.
        EXPECT_EQ(watcher.MessageTexts()[1], "套表已没有单位信息项，1 个单位的单位信息将全部删除。是否继续？");
    }
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_TRUE(page->TBItems->IsEmpty());
    EXPECT_FALSE(Conn().TableExists("Rp_DWInfo_1_1"));
}

// Every write of the page refused by the database: the refusal is told and
// the list shows what is stored.
TEST_P(RpTBItemsPage, ARefusedChangeIsToldAndTheListShowsTheStoredItems)
{
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, "RP001", "电话", "S", 20, 1}, {1, 1, "RP002", "人数", "N", 8, 2}});
    page->Load(1, 1);
    // Comes after the inserts and the Load, since from here on writes to this table are refused.
    RefuseWrites("Rp_TBItems");
    // Both views are recorded before the first attempt and compared after each one, so a row
    // changed only in the grid would show up as well.
    const QStringList stored = Stored();
    const QStringList shown = GridRows();
    // The move opens no dialog, just the message about the refusal, and so needs no answer of its
    // own.
    const struct
    {
        const char *name;
        QAction *TRpTBItemsPage::*action;
        ModalWatcher::Answer answer;
        const char *message;
    } cases[] = {
        {"add", &TRpTBItemsPage::actAddItem, FillItem("", "传真", "字符型", "20"), "添加指标出错"},
        {"modify", &TRpTBItemsPage::actModifyItem, FillItem("RP001", "联系电话", "字符型", "30"),
         "指标 RP001 没有修改：数据库拒绝了修改，请检查数据库后重试。"},
        {"delete", &TRpTBItemsPage::actDeleteItem,
         [](QWidget *modal) { Press(qobject_cast<QMessageBox *>(modal), "是"); },
         "指标 RP001 没有删除：数据库拒绝了修改，请检查数据库后重试。"},
        {"move", &TRpTBItemsPage::actDown, {}, "指标的顺序没有保存：数据库拒绝了修改，请检查数据库后重试。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // From row 1 of two a move down is possible, so the message comes from the refused write
        // and not from the end of the list.
        page->TBItems->SelectRow(1);
        ModalWatcher watcher(c.answer);
        (page.get()->*c.action)->trigger();
        // Looks for the message among the others, because a delete has asked its own question
        // before.
        EXPECT_TRUE(watcher.MessageTexts().contains(c.message)) << watcher.MessageTexts().join('\n').toStdString();
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(GridRows(), shown);
    }
}

KORP_DB_TEST_ENGINES(RpTBItemsPage);

} // namespace
