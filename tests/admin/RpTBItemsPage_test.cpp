#include "AdminCatalogTest.h"
#include "KoInspectorGrid.h"
#include "ModalWatcher.h"
#include "RpTBItemsPage.h"
#include "WidgetHelpers.h"
#include "frmRpTempletNewItemUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Presses the button of a question whose text starts with press.
void Press(QMessageBox *box, const QString &press)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text().startsWith(press))
            button->click();
    }
}

// Fills the item dialog and presses OK; answers 否 to the next-item question.
// A refusal is closed with the dialog behind it. OK is pressed from the
// dialog's own loop, so that the windows it opens are answered in turn.
ModalWatcher::Answer FillItem(const QString &id, const QString &name, const QString &type, const QString &length,
                              QStringList *proposed = nullptr)
{
    return [=](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->text().startsWith("添加下一个"))
                return Press(box, "否");
            box->accept();
            if (auto *dialog = qobject_cast<QDialog *>(box->parentWidget()))
                QTimer::singleShot(0, dialog, &QDialog::reject);
            return;
        }
        auto *dialog = qobject_cast<TfrmRpTempletNewItem *>(modal);
        if (!dialog)
            return;
        if (proposed) {
            *proposed << dialog->edtItemID->text();
            SaveGrab(dialog, "RpTempletNewItem");
        }
        if (!id.isEmpty())
            dialog->edtItemID->setText(id);
        dialog->edtItemName->setText(name);
        dialog->cboType->setCurrentText(type);
        dialog->edtItemLen->setText(length);
        QTimer::singleShot(0, dialog->btOk, &QPushButton::click);
    };
}

class RpTBItemsPage : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        page = std::make_unique<TRpTBItemsPage>(Conn());
        page->resize(420, 260);
        page->show();
        page->Load(1, 1);
    }
    void TearDown() override
    {
        page.reset();
        AdminCatalogTest::TearDown();
    }

    QStringList GridRows() const
    {
        QStringList rows;
        for (int row = 1; row < page->TBItems->RowCount(); ++row)
            rows << page->TBItems->Cells(0, row) + " " + page->TBItems->Cells(1, row) + " "
                    + page->TBItems->Cells(2, row);
        return rows;
    }
    QStringList Stored()
    {
        return Rows("SELECT ItemID, ItemName, ItemType, ItemLen, ItemOrder FROM Rp_TBItems "
                    "WHERE sClassID=1 AND sTBID=1 ORDER BY ItemOrder");
    }

    std::unique_ptr<TRpTBItemsPage> page;
};

TEST_P(RpTBItemsPage, ItemsAreAddedChangedMovedAndDeleted)
{
    QStringList proposed;
    {
        ModalWatcher watcher(FillItem("", "电话", "字符型", "20", &proposed));
        page->actAddItem->trigger();
    }
    {
        ModalWatcher watcher(FillItem("rp002", "成立日期", "日期型", "8"));
        page->actAddItem->trigger();
    }
    EXPECT_EQ(proposed, QStringList{"RP001"});
    EXPECT_EQ(GridRows(), (QStringList{"RP001 电话 字符型", "RP002 成立日期 日期型"}));
    EXPECT_EQ(Stored(), (QStringList{"RP001 电话 S 20 1", "RP002 成立日期 D 0 2"}));

    {
        ModalWatcher watcher(FillItem("RP005", "联系电话", "字符型", "30"));
        page->TBItems->SelectRow(1);
        page->actModifyItem->trigger();
    }
    EXPECT_EQ(Stored(), (QStringList{"RP005 联系电话 S 30 1", "RP002 成立日期 D 0 2"}));
    EXPECT_EQ(GridRows()[0], "RP005 联系电话 字符型");

    page->actDown->trigger();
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

TEST_P(RpTBItemsPage, TheDialogRefusesWithTheFirstFailingCheck)
{
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, "RP001", "电话", "S", 20, 1}});
    const struct
    {
        const char *id, *name, *length, *message;
    } cases[] = {
        {"XX001", "人数", "8", "指标必须以字符\"Rp\" 打头"},
        {"RP001", "人数", "8", "指标代号已经存在"},
        {"RP002", "电话", "8", "指标名称已经存在"},
        {"RP002", "人数", "0", "指标长度 必须大于 零"},
    };
    for (const auto &c : cases) {
        ModalWatcher watcher(FillItem(c.id, c.name, "数字型", c.length));
        page->actAddItem->trigger();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{c.message});
    }
    EXPECT_EQ(Stored(), QStringList{"RP001 电话 S 20 1"});
}

KORP_DB_TEST_ENGINES(RpTBItemsPage);

} // namespace
