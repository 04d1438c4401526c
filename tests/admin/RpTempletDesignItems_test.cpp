/*
 * The tests check the rules for person item ids and input directly, then work the item list window
 * through adding, modifying, moving and deleting. Every operation that opens a dialog blocks until
 * it is closed, so its answer is registered beforehand with AnswerItemDialog, OnNextModal or a
 * ModalWatcher. Edits gather in the window and are read from it after saving; closing must leave
 * the caller's list as it was.
 */
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "frmRpTempletDesignItemsAddUnt.h"
#include "frmRpTempletDesignItemsUnt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The last member of the item is left as a null string, so the comparisons with expected lists
// rely on the window leaving it empty too.
TRpDesignPersonItem Item(const char *id, const char *name, const char *type, int len, int decimals = 0)
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(type), len, decimals, QString()};
}

// Answers the next item dialog with these values and 确定.
void AnswerItemDialog(const char *id, const char *name, const char *typeText, int len = 10, int decimals = 0)
{
    // The captured texts are bare pointers read when the dialog opens, after this function has
    // returned, so callers must pass strings that live that long, such as literals.
    OnNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletDesignItemsAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edtItemID->setText(QString::fromUtf8(id));
        dialog->edtItemName->setText(QString::fromUtf8(name));
        // The type box can be disabled, as it is when an existing item is modified, and is then
        // left alone.
        if (dialog->cboType->isEnabled())
            dialog->cboType->setCurrentText(QString::fromUtf8(typeText));
        dialog->udLen->setValue(len);
        dialog->udDecimal->setValue(decimals);
        // When CheckInput refuses, nothing here closes the dialog, so the waiting caller would not
        // get control back.
        if (dialog->CheckInput())
            dialog->accept();
    });
}

// The columns are 0 name, 1 id, 2 type, 3 length and 4 decimals, so the name comes before the id,
// unlike in Item.
QString Cell(const TfrmRpTempletDesignItems &window, int row, int col)
{
    return window.lvMain->topLevelItem(row)->text(col);
}

} // namespace

TEST(RpTempletDesignItems, ProposedIdFollowsTheLargest)
{
    EXPECT_EQ(ProposePersonItemID({}), "F00001");
    // The largest id counts, not the last: F00009 wins over A00001 behind it, and its digit 9 is
    // followed by the letter A.
    EXPECT_EQ(ProposePersonItemID({Item("F00009", "a", "S", 1), Item("A00001", "b", "S", 1)}), "F0000A");
}

TEST(RpTempletDesignItems, ItemHeaderIsCheckedInOrder)
{
    // Checks run in the order length, first character, name, type, and the first failure is
    // reported. Thus _F0001 with an empty name is refused for its underscore, not for the name. An
    // empty refusal means the input is accepted, and a small first letter is allowed.
    const struct
    {
        const char *Id, *Name;
        bool TypeChosen;
        const char *Refusal;
    } cases[] = {
        {"F0001", "年龄", true, "指标代号必须为 6 位"},       {"1F0001", "年龄", true, "指标代号第一个字符必须为字符"},
        {"_F0001", "", true, "指标代号第一个字符必须为字符"}, {"f00001", "", true, "指标名称不能为空"},
        {"f00001", "年龄", false, "请选择指标类型"},          {"f00001", "年龄", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(CheckPersonItemInput(QString::fromUtf8(c.Id), QString::fromUtf8(c.Name), c.TypeChosen),
                  QString::fromUtf8(c.Refusal));
    }
}

TEST(RpTempletDesignItems, AddModifyAndSaveHandTheListBack)
{
    QVector<TRpDesignPersonItem> items{Item("F00001", "姓名", "S", 20)};
    TfrmRpTempletDesignItems window(items);
    ShowActive(&window);

    // The id is typed in small letters and a length of 30 is given, to show that the row gets
    // F00002 and that a date drops the length.
    AnswerItemDialog("f00002", "出生日期", "日期型", 30);
    window.AddItem();
    ASSERT_EQ(window.lvMain->topLevelItemCount(), 2);
    EXPECT_EQ(Cell(window, 1, 1), "F00002");
    EXPECT_EQ(Cell(window, 1, 2), "日期型");
    EXPECT_EQ(Cell(window, 1, 3), "") << "a date has no length";

    AnswerItemDialog("F00003", "工资", "数值型", 12, 2);
    window.AddItem();
    EXPECT_EQ(Cell(window, 2, 4), "2");

    // An id taken in another case: told in the caption, nothing added.
    AnswerItemDialog("f00001", "别名", "字符型");
    window.AddItem();
    EXPECT_EQ(window.lvMain->topLevelItemCount(), 3);
    // The caption quotes the id as it was typed, though the comparison with F00001 ignores case.
    EXPECT_EQ(window.windowTitle(), "f00001指标已经存在");

    // A date reopens with length 10; keeping its id is no duplicate.
    window.lvMain->setCurrentItem(window.lvMain->topLevelItem(1));
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletDesignItemsAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The 10 is what the dialog shows for a date; the stored length stays 0, as the saved list
        // shows at the end.
        EXPECT_EQ(dialog->udLen->value(), 10);
        EXPECT_FALSE(dialog->udLen->isEnabled());
        EXPECT_FALSE(dialog->cboType->isEnabled());
        SaveGrab(dialog, "RpTempletDesignItemsAdd");
        dialog->edtItemName->setText(QStringLiteral("生日"));
        ASSERT_TRUE(dialog->CheckInput());
        dialog->accept();
    });
    window.ModifyItem();
    EXPECT_EQ(Cell(window, 1, 0), "生日");

    // Changing to another row's id is refused with a message.
    {
        // Two windows come up here, the item dialog and then the notice, so a watcher that answers
        // both is used in place of OnNextModal.
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmRpTempletDesignItemsAdd *>(modal)) {
                dialog->edtItemID->setText("F00003");
                if (dialog->CheckInput())
                    dialog->accept();
            } else {
                qobject_cast<QDialog *>(modal)->accept(); // the notice
            }
        });
        // Row 1 is still the current one, so F00002 is the item being renamed to F00003.
        window.ModifyItem();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"F00003已经存在"});
    }
    EXPECT_EQ(Cell(window, 1, 1), "F00002");

    // Moving past either end changes nothing.
    window.lvMain->setCurrentItem(window.lvMain->topLevelItem(0));
    window.MoveItem(-1);
    // After the first call did nothing, this one swaps rows 0 and 1, giving F00002, F00001,
    // F00003. The last row then has nowhere to go.
    window.MoveItem(1);
    window.lvMain->setCurrentItem(window.lvMain->topLevelItem(2));
    window.MoveItem(1);
    SaveGrab(&window, "RpTempletDesignItems");
    window.findChild<QPushButton *>("btnSave")->click();
    ASSERT_EQ(window.result(), QDialog::Accepted);

    // Types come back as the letters S, D and N rather than the texts chosen in the dialog.
    const QVector<TRpDesignPersonItem> expected{Item("F00002", "生日", "D", 0), Item("F00001", "姓名", "S", 20),
                                                Item("F00003", "工资", "N", 12, 2)};
    EXPECT_EQ(window.Items(), expected);
}

TEST(RpTempletDesignItems, CloseAndRefusedDeleteLeaveTheListAlone)
{
    QVector<TRpDesignPersonItem> items{Item("F00001", "姓名", "S", 20), Item("F00002", "工资", "N", 8, 2)};
    const QVector<TRpDesignPersonItem> before = items;
    OnNextModal([](QWidget *modal) {
        auto *window = qobject_cast<TfrmRpTempletDesignItems *>(modal);
        ASSERT_NE(window, nullptr);
        {
            ModalWatcher nothingSelected;
            // Without a selected row DeleteItem has to tell the user and return before it asks for
            // confirmation.
            window->lvMain->clearSelection();
            window->DeleteItem();
            EXPECT_EQ(nothingSelected.MessageTexts(), QStringList{"请选择指标"});
        }
        window->lvMain->setCurrentItem(window->lvMain->topLevelItem(0));
        {
            ModalWatcher answerYes([](QWidget *modal) {
                // The button is found by the start of its label, so anything following 是, such as
                // a shortcut letter, does not matter.
                for (QAbstractButton *button : qobject_cast<QMessageBox *>(modal)->buttons())
                    if (button->text().startsWith("是"))
                        button->click();
            });
            window->DeleteItem();
        }
        EXPECT_EQ(window->lvMain->topLevelItemCount(), 1);
        // The row is already gone from the window, so closing instead of saving is what must keep
        // the caller's list whole.
        window->findChild<QPushButton *>("btnClose")->click();
    });
    EXPECT_FALSE(ShowRpTempletDesignItems(items));
    EXPECT_EQ(items, before);
}
