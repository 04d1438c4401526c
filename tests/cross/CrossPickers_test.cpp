// The unit and sub-table pickers and the month period dialog, driven as the
// user does.

#include "WidgetHelpers.h"
#include "frmRpNormalDWUnt.h"
#include "frmRpRCSelDateUnt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace RpCross;

namespace {

// The two lists run in parallel: row 1 is id 7 with the second name.
const QStringList Ids{"3", "7", "12"};
const QStringList Names{"第一分厂", "第二分厂", "总厂"};

// qobject_cast gives null when another kind of window has opened, which is recorded as a failure
// here.
TfrmRpNormalList *Picker(QWidget *modal)
{
    auto *picker = qobject_cast<TfrmRpNormalList *>(modal);
    EXPECT_NE(picker, nullptr);
    return picker;
}

TEST(CrossPickers, TheUnitPickerStartsWithNothingChosenAndTellsSo)
{
    QString told, preselected = QStringLiteral("none");
    // Set up before the picker opens, because ShowUnitPicker returns only after the dialog has
    // closed.
    OnNextModal([&](QWidget *modal) {
        TfrmRpNormalList *picker = Picker(modal);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择单位"));
        if (picker->lbNames->currentItem())
            preselected = picker->lbNames->currentItem()->text();
        // Has to be arranged before the click: OK with nothing chosen opens a message box that
        // waits for its answer.
        AnswerNextMessage(told, QStringLiteral("确定"));
        QTest::mouseClick(picker->btnOK, Qt::LeftButton);
        QTest::keyClicks(picker->edtSpell, QStringLiteral("dyfc")); // read by nothing
        EXPECT_EQ(picker->lbNames->currentRow(), -1);
        // The zero timer lets this handler return before the double click closes the picker. With
        // the picker as context, the call is dropped if the picker is gone by then.
        QTimer::singleShot(0, picker, [picker] {
            QListWidgetItem *item = picker->lbNames->item(1);
            picker->lbNames->setCurrentItem(item);
            emit picker->lbNames->itemDoubleClicked(item);
        });
    });
    int32_t dwId = -1;
    QString dwName = QStringLiteral("旧");
    ASSERT_TRUE(ShowUnitPicker(Ids, Names, dwId, dwName));
    EXPECT_EQ(preselected, QStringLiteral("none"));
    EXPECT_EQ(told, QStringLiteral("请选择单位。\n\r如果不改变设置，请按“取消”退出。"));
    // The double click on row 1 accepts the dialog, and Ids[1] is turned into the number 7.
    EXPECT_EQ(dwId, 7);
    EXPECT_EQ(dwName, QStringLiteral("第二分厂"));
}

TEST(CrossPickers, TheSubTablePickerPreselectsTheCurrentOneAndEscChangesNothing)
{
    // Id 12 is at row 2 and is kept by OK. Esc with id 7 returns false and leaves it. Id 99 is not
    // in the list, so no row is preselected, which currentRow gives as -1.
    const struct
    {
        int32_t current;
        int preselected;
        bool pressOK;
        int32_t after;
        bool result;
    } cases[] = {{12, 2, true, 12, true}, {7, 1, false, 7, false}, {99, -1, false, 99, false}};
    for (const auto &c : cases) {
        // Neither a row nor the -1 for no row, so it would show that the handler did not run.
        int preselected = -2;
        OnNextModal([&](QWidget *modal) {
            TfrmRpNormalList *picker = Picker(modal);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择子表"));
            preselected = picker->lbNames->currentRow();
            if (c.pressOK)
                QTest::mouseClick(picker->btnOK, Qt::LeftButton);
            else
                QTest::keyClick(picker->lbNames, Qt::Key_Escape);
        });
        int32_t zbId = c.current;
        EXPECT_EQ(ShowSubTablePicker(Ids, Names, zbId), c.result) << c.current;
        EXPECT_EQ(preselected, c.preselected) << c.current;
        EXPECT_EQ(zbId, c.after) << c.current;
    }
}

TEST(CrossMonthDialog, TheTypedRangeIsCheckedInOrder)
{
    // Years must have four digits, then months must be numbers, then lie in 1 to 12, and last the
    // start must not come after the end. The case 2005-13 to 2005-1 breaks the last two rules and
    // gets the message of the earlier one. Equal months are valid.
    const struct
    {
        const char *year1, *month1, *year2, *month2, *message;
    } cases[] = {
        {"2005", "1", "2005", "1", ""},
        {"2004", "3", "2005", "12", ""},
        {"05", "1", "2005", "1", "年份输入错误"},
        {"2005", "1", "20a5", "1", "年份输入错误"},
        {"20055", "1", "2005", "1", "年份输入错误"},
        {"2005", "", "2005", "1", "月份输入错误"},
        {"2005", "1", "2005", "x", "月份输入错误"},
        {"2005", "13", "2005", "1", "输入错误"},
        {"2005", "1", "2005", "0", "输入错误"},
        {"2005", "1", "2004", "1", "日期无效"},
        {"2005", "2", "2005", "1", "日期无效"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckRCSelDateInput(c.year1, c.month1, c.year2, c.month2), QString::fromUtf8(c.message))
            << c.year1 << "-" << c.month1 << " " << c.year2 << "-" << c.month2;
}

TEST(CrossMonthDialog, BackspaceWorksInTheFirstYearAndOneMonthGivesOneMonth)
{
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpSelDate *>(modal);
        // An ASSERT in the lambda leaves just the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->cbxDate->isVisible());
        dialog->Year1->setFocus();
        // Puts the cursor at the end with nothing selected, so Backspace takes one digit and 2024
        // becomes 202.
        dialog->Year1->end(false);
        QTest::keyClick(dialog->Year1, Qt::Key_Backspace);
        EXPECT_EQ(dialog->Year1->text(), QStringLiteral("202"));
        // The x is refused and the 3 taken, so 202 becomes 2023.
        QTest::keyClicks(dialog->Year1, QStringLiteral("x3"));
        EXPECT_EQ(dialog->Year1->text(), QStringLiteral("2023"));
        dialog->year2->setText(QStringLiteral("2023"));
        // The end month is copied from the start month and both years are 2023, so the range is
        // May 2023 alone.
        dialog->Month2->setText(dialog->Month1->text());
        QTest::keyClick(dialog->Year1, Qt::Key_Return);
    });
    TRpRCSelDateParam param;
    param.StartDate = QDate(2024, 5, 1);
    param.EndDate = QDate(2024, 8, 1);
    ASSERT_TRUE(ShowRCSelDateDialog(param));
    EXPECT_EQ(param.StartDate, QDate(2023, 5, 1));
    // The end date is the first day of its month, not the last, and the month list uses the same
    // form.
    EXPECT_EQ(param.EndDate, QDate(2023, 5, 1));
    EXPECT_EQ(param.MonthList, QStringList{"2023-05-01"});
}

} // namespace
