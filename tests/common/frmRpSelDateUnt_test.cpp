/*
 * Tests the month range dialog through its blocking call ShowRpSelDateDlg. A handler armed
 * beforehand fills in years and months and presses a button; on OK the parameter comes back with
 * first-of-month dates and a list of months, and on cancel it stays as it was. Refused input goes
 * through a message box first, after which the dialog must still be open. The tests start from the
 * same preset, so the expected values can be traced back to it.
 */
#include "WidgetHelpers.h"
#include "frmRpSelDateUnt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TfrmRpSelDate *PeriodDialog(QWidget *Modal)
{
    auto *dialog = qobject_cast<TfrmRpSelDate *>(Modal);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// Sets the texts directly and so bypasses the key filter. That is how values such as "20x4" or
// "-2" reach the checks behind the OK button.
void SetRange(TfrmRpSelDate *Dialog, const char *Year1, const char *Month1, const char *Year2, const char *Month2)
{
    Dialog->Year1->setText(QString::fromLatin1(Year1));
    Dialog->Month1->setText(QString::fromLatin1(Month1));
    Dialog->year2->setText(QString::fromLatin1(Year2));
    Dialog->Month2->setText(QString::fromLatin1(Month2));
}

// The days 17 and 2 are deliberately not the first of a month: a result on day 1 proves that the
// dialog rebuilt the date, and an unchanged 17 proves that it did not touch it.
TRpSelDateParam Preset()
{
    TRpSelDateParam param;
    param.StartDate = QDate(2023, 5, 17);
    param.EndDate = QDate(2023, 8, 2);
    param.ShowAsOneDate = true;
    return param;
}

TEST(ShowRpSelDateDlg, LoadsThePresetAndReturnsFirstDays)
{
    OnNextModal([](QWidget *modal) {
        TfrmRpSelDate *dialog = PeriodDialog(modal);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择日期"));
        EXPECT_EQ(dialog->Year1->text(), QStringLiteral("2023"));
        EXPECT_EQ(dialog->Month1->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog->Month2->text(), QStringLiteral("8"));
        EXPECT_TRUE(dialog->cbxDate->isVisible());
        SaveGrab(dialog, QStringLiteral("period-dialog"));
        SetRange(dialog, "2024", "11", "2025", "2");
        dialog->cbxDate->setChecked(true);
        dialog->Button1->click();
    });
    TRpSelDateParam param = Preset();
    ASSERT_TRUE(ShowRpSelDateDlg(param));
    EXPECT_EQ(param.StartDate, QDate(2024, 11, 1));
    EXPECT_EQ(param.EndDate, QDate(2025, 2, 1));
    EXPECT_TRUE(param.AsOneDate);
    // Both end months are included and the list runs across the year end: November 2024 to
    // February 2025 gives four entries.
    EXPECT_EQ(param.MonthList, QStringList({"2024-11-01", "2024-12-01", "2025-01-01", "2025-02-01"}));
}

TEST(ShowRpSelDateDlg, UpDownAndKeysStepWithinRange)
{
    OnNextModal([](QWidget *modal) {
        TfrmRpSelDate *dialog = PeriodDialog(modal);
        dialog->Month1->setFocus();
        // Steps the preset month from 5 to 6, which later shows up as a start date of 1 June.
        QTest::keyClick(dialog->Month1, Qt::Key_Up);
        EXPECT_EQ(dialog->Month1->text(), QStringLiteral("6"));
        dialog->Month2->setText(QStringLiteral("12"));
        QTest::keyClick(dialog->Month2, Qt::Key_Up);
        EXPECT_EQ(dialog->Month2->text(), QStringLiteral("12")) << "no wrap";
        // The start year takes digits only.
        dialog->Year1->clear();
        // The letter and the dash are dropped, so "2a0-23" leaves 2023.
        QTest::keyClicks(dialog->Year1, QStringLiteral("2a0-23"));
        EXPECT_EQ(dialog->Year1->text(), QStringLiteral("2023"));
        QTest::keyClick(dialog->Year1, Qt::Key_Return); // the default button
    });
    TRpSelDateParam param = Preset();
    ASSERT_TRUE(ShowRpSelDateDlg(param));
    EXPECT_EQ(param.StartDate, QDate(2023, 6, 1));
    EXPECT_EQ(param.EndDate, QDate(2023, 12, 1));
}

// One refused range and the message it must produce. The texts are UTF-8 literals, and message is
// converted with fromUtf8 when compared.
struct BadInput
{
    const char *year1, *month1, *year2, *month2, *message;
};

class BadInputTest : public ::testing::TestWithParam<BadInput>
{};

TEST_P(BadInputTest, RefusedWithItsMessageAndStaysOpen)
{
    const BadInput &c = GetParam();
    QString message;
    OnNextModal([&](QWidget *modal) {
        TfrmRpSelDate *dialog = PeriodDialog(modal);
        SetRange(dialog, c.year1, c.month1, c.year2, c.month2);
        // Captures dialog by value, because this inner handler runs later than the line that
        // declares it, while the click on Button1 is still in progress.
        OnNextModal([&, dialog](QWidget *box) {
            message = box->windowTitle() + QLatin1Char('|') + static_cast<QMessageBox *>(box)->text();
            static_cast<QMessageBox *>(box)->accept();
            // Runs once the message box has closed and the period dialog handles events again.
            // Passing dialog as the context drops the call if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog] {
                EXPECT_TRUE(dialog->isVisible());
                dialog->Button2->click();
            });
        });
        dialog->Button1->click();
    });
    TRpSelDateParam param = Preset();
    EXPECT_FALSE(ShowRpSelDateDlg(param));
    EXPECT_EQ(message, QStringLiteral("提示|") + QString::fromUtf8(c.message));
    EXPECT_EQ(param.StartDate, QDate(2023, 5, 17)) << "cancel leaves the parameter as it was";
    EXPECT_TRUE(param.MonthList.isEmpty());
}

// The cases separate three kinds of check. Text of the wrong form names the field at fault, so
// "202" and "20x4" give the year message, and "" and "-2" the month message. Months 0 and 13 are
// numbers outside 1 to 12 and get the general message. The last case has valid parts, but January
// 2025 lies after December 2024.
INSTANTIATE_TEST_SUITE_P(Checks, BadInputTest,
                         ::testing::Values(BadInput{"202", "1", "2024", "2", "年份输入错误"},
                                           BadInput{"2024", "1", "20x4", "2", "年份输入错误"},
                                           BadInput{"2024", "", "2024", "2", "月份输入错误"},
                                           BadInput{"2024", "1", "2024", "-2", "月份输入错误"},
                                           BadInput{"2024", "13", "2024", "12", "输入错误"},
                                           BadInput{"2024", "0", "2024", "12", "输入错误"},
                                           BadInput{"2025", "1", "2024", "12", "日期无效"}));

TEST(ShowRpSelDateDlg, HiddenOneDateBoxComesBackUnchecked)
{
    OnNextModal([](QWidget *modal) {
        TfrmRpSelDate *dialog = PeriodDialog(modal);
        EXPECT_FALSE(dialog->cbxDate->isVisible());
        // Without the check box the form must be shorter, not just have a gap where the box was.
        EXPECT_LT(dialog->height(), 136);
        SaveGrab(dialog, QStringLiteral("period-dialog-short"));
        dialog->Button1->click();
    });
    TRpSelDateParam param = Preset();
    param.ShowAsOneDate = false;
    // Starts as true so that the false expected below must come from the dialog and cannot be a
    // leftover.
    param.AsOneDate = true;
    ASSERT_TRUE(ShowRpSelDateDlg(param));
    EXPECT_FALSE(param.AsOneDate);
    EXPECT_EQ(param.MonthList, QStringList({"2023-05-01", "2023-06-01", "2023-07-01", "2023-08-01"}));
}

} // namespace
