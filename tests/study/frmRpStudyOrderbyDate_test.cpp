/*
 * Tests the dialogs in which the periods of an analysis are chosen: the list of periods, the range
 * between two months and the plain choice of two dates. Input goes through the helpers of
 * StudyDialogInput, and results are checked both as the text shown and as the stored entry. Modal
 * dialogs are driven by a handler set with OnNextModal before the call that opens them, as that
 * call returns only when the dialog closes. Where today's month matters, a fixed clock is passed
 * in, so the results do not depend on the day of the run.
 */
#include "ModalWatcher.h"
#include "RpStudyScriptParse_lib.h"
#include "StudyDialogInput.h"
#include "WidgetHelpers.h"
#include "frmRpStudyOrderbyDateUnt.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

TEST(StudyDateNames, GroupsAreNamedAsTheDialogsShowThem)
{
    // Each flag says how the number after it is read: true takes it as the year or month itself,
    // false as a count back from now. {false, 1, false, 3} is thus last year and three months
    // back, 去年上3月. With monthly false the month part is left out whatever it holds, so {false, 5,
    // true, 1} becomes 前5年.
    const std::tuple<TStudyDateGroup, bool, const char *> cases[] = {
        {{false, 0, false, 0}, true, "本年本月"},   {{false, 1, false, 3}, true, "去年上3月"},
        {{false, 2, true, 10}, true, "前年10月"},   {{false, 5, true, 1}, true, "前5年1月"},
        {{true, 2004, true, 7}, true, "2004年7月"}, {{true, 2004, false, 0}, true, "2004年本月"},
        {{false, 0, true, 1}, false, "本年"},       {{false, 5, true, 1}, false, "前5年"},
        {{true, 2003, true, 1}, false, "2003年"},
    };
    for (const auto &[group, monthly, name] : cases)
        EXPECT_EQ(StudyDateGroupName(group, monthly), name) << name;
}

// The list of the date dialog as bodies and names.
QStringList Lines(const TfrmRpStudyOrderbyDate &dialog)
{
    // The stored body sits in the item's UserRole data beside the visible name; showing both as
    // "name=body" reveals a line whose halves were parted.
    QStringList lines;
    for (int i = 0; i < dialog.lbDate->count(); ++i)
        lines << dialog.lbDate->item(i)->text() + "=" + dialog.lbDate->item(i)->data(Qt::UserRole).toString();
    return lines;
}

TEST(StudyDateDialog, MonthlyChoicesAreTypedAndListed)
{
    // The leading 1 makes the dialog monthly, where the yearly test passes 0. The body is quoted
    // because it contains commas and must stay one list entry.
    TAnalyseItemDate item{1, "\"Y1,2004,M1,3,Y1,2004,M1,3\"", "2004年3月"};
    QStringList shownNames;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpStudyOrderbyDate *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "选择分析时间");
        EXPECT_EQ(dialog->lblName->text(), "本年10月"); // the defaults
        // Index 0 of the kind lists counts back from now, index 1 names a fixed year or month.
        // Both counts still stand at 0, so the name becomes 本年本月.
        StepTo(dialog->cboMonthKind, 0);
        shownNames << dialog->lblName->text();
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        TypeInto(dialog->edtGroup->seYearRelative, 5);
        TypeInto(dialog->edtGroup->seMonthRelative, 3);
        shownNames << dialog->lblName->text();
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        // The kind is switched before the year is typed, since relative and absolute years have
        // separate edits.
        StepTo(dialog->cboYearKind, 1);
        TypeInto(dialog->edtGroup->seYearAbsolute, 2006);
        StepTo(dialog->cboMonthKind, 1);
        // The month list counts from 0, so index 1 is February.
        StepTo(dialog->edtGroup->cboMonth, 1);
        shownNames << dialog->lblName->text();
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        SaveGrab(dialog, "study-date-dialog");
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpStudyOrderbyDate(item, nullptr));
    EXPECT_EQ(shownNames, (QStringList{"本年本月", "前5年上3月", "2006年2月"}));
    // An entry holds a start and an end, and a single month is written as both. Five years and
    // three months back gives "Y0,5,M0,3" twice, with 0 after the letter for a count back and 1
    // for a fixed figure. The entry passed in stays first.
    EXPECT_EQ(TScriptParses::ReadList(item.Conditions),
              (QStringList{"Y1,2004,M1,3,Y1,2004,M1,3", "Y0,0,M0,0,Y0,0,M0,0", "Y0,5,M0,3,Y0,5,M0,3",
                           "Y1,2006,M1,2,Y1,2006,M1,2"}));
    EXPECT_EQ(TScriptParses::ReadList(item.Names), (QStringList{"2004年3月", "本年本月", "前5年上3月", "2006年2月"}));
}

TEST(StudyDateDialog, AYearlySystemChoosesYearsOnly)
{
    TAnalyseItemDate item{0, "", ""};
    TfrmRpStudyOrderbyDate dialog(item);
    // A widget counts as visible only once its window is shown, so without this the two checks
    // below would pass for nothing.
    ShowActive(&dialog);
    EXPECT_FALSE(dialog.cboMonthKind->isVisible());
    EXPECT_FALSE(dialog.edtGroup->pgMonth->isVisible());
    TypeInto(dialog.edtGroup->seYearRelative, 2);
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton); // the same choice twice gives two lines
    // A yearly entry still has month fields, filled with the fixed month 1.
    EXPECT_EQ(Lines(dialog), (QStringList{"前年=Y0,2,M1,1,Y0,2,M1,1", "前年=Y0,2,M1,1,Y0,2,M1,1"}));
}

TEST(StudyDateDialog, LinesMoveWithTheirBodiesAndTheEndsStayPut)
{
    TAnalyseItemDate item{1, "a,b,c,d", "A,B,C,D"};
    TfrmRpStudyOrderbyDate dialog(item);
    ShowActive(&dialog);
    // The selection is cleared first because moved lines stay selected, as the repeated clicks on
    // btnDown below rely on.
    const auto select = [&](std::initializer_list<int> rows) {
        dialog.lbDate->clearSelection();
        for (int row : rows)
            dialog.lbDate->item(row)->setSelected(true);
    };
    select({0, 2});
    QTest::mouseClick(dialog.btnUp, Qt::LeftButton); // the first is selected: nothing moves
    EXPECT_EQ(Lines(dialog), (QStringList{"A=a", "B=b", "C=c", "D=d"}));
    select({1, 2});
    QTest::mouseClick(dialog.btnUp, Qt::LeftButton);
    EXPECT_EQ(Lines(dialog), (QStringList{"B=b", "C=c", "A=a", "D=d"}));
    QTest::mouseClick(dialog.btnDown, Qt::LeftButton);
    QTest::mouseClick(dialog.btnDown, Qt::LeftButton);
    EXPECT_EQ(Lines(dialog), (QStringList{"A=a", "D=d", "B=b", "C=c"}));
    QTest::mouseClick(dialog.btnDown, Qt::LeftButton); // the last is selected: nothing moves
    EXPECT_EQ(Lines(dialog), (QStringList{"A=a", "D=d", "B=b", "C=c"}));
}

TEST(StudyDateDialog, DeletingAsksAndAnEmptyListIsRefused)
{
    TAnalyseItemDate item{1, "a,b", "A,B"};
    TfrmRpStudyOrderbyDate dialog(item);
    ShowActive(&dialog);
    dialog.lbDate->item(0)->setSelected(true);
    QString asked;
    // The answer is arranged before the call, since the question holds up DeleteSelected until it
    // is answered.
    AnswerNextMessage(asked, "否(&N)");
    dialog.DeleteSelected();
    EXPECT_EQ(asked, "确定要删除选择的时间吗？");
    EXPECT_EQ(dialog.lbDate->count(), 2);
    dialog.lbDate->selectAll();
    AnswerNextMessage(asked, "是(&Y)");
    dialog.findChild<QAction *>("actDelete")->trigger();
    EXPECT_EQ(dialog.lbDate->count(), 0);

    QString refused;
    AnswerNextMessage(refused, "确定");
    // Refusing leaves the dialog open, so the user can still add a period.
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(refused, "请选择分析时间");
    EXPECT_TRUE(dialog.isVisible());
}

TEST(StudyDateDialog, TheAdvancedRangeIsAppended)
{
    TAnalyseItemDate item{1, "", ""};
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpStudyOrderbyDate *>(modal);
        // The inner handler is set inside the outer one, right before the click on btnAdvanced
        // that opens the range dialog.
        OnNextModal([](QWidget *range) {
            auto *between = static_cast<TfrmRpStudyOrderbyDateBetween *>(range);
            EXPECT_EQ(between->windowTitle(), "时间范围");
            EXPECT_EQ(between->lblName->text(), "本年10月 至 本年10月");
            // One kind list serves both ends, so after this step both absolute years have to be
            // typed.
            StepTo(between->cboYearKind, 1);
            TypeInto(between->edtStart->seYearAbsolute, 2004);
            // Index 8 is September. The end month is not touched and keeps its default, October,
            // which gives the M1,10 in the entry.
            StepTo(between->edtStart->cboMonth, 8);
            TypeInto(between->edtEnd->seYearAbsolute, 2004);
            QTest::mouseClick(between->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->btnAdvanced, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpStudyOrderbyDate(item, nullptr));
    EXPECT_EQ(item.Conditions, "\"Y1,2004,M1,9,Y1,2004,M1,10\"");
    EXPECT_EQ(item.Names, "\"2004年9月 至 2004年10月\"");
}

// One range typed as counts back from Today. Display is the label expected in the dialog, the name
// handed back on success and the trace text of a failing case.
struct RangeCase
{
    QDate Today;
    int StartYearsBack, StartMonthsBack, EndYearsBack, EndMonthsBack;
    bool Accepted;
    const char *Display;
};

TEST(StudyDateRangeDialog, StartAndEndCompareByYearAndMonthInTheClocksMonth)
{
    // In the first case, January 2005 less one year and two months is November 2003, which lies
    // before January 2005. The second case swaps the ends and is refused. Equal ends are accepted,
    // as the fourth case shows.
    const RangeCase cases[] = {
        // In January the start's two months back borrow a year for the start alone.
        {QDate(2005, 1, 20), 1, 2, 0, 0, true, "去年上2月 至 本年本月"},
        {QDate(2005, 1, 20), 0, 0, 1, 2, false, "本年本月 至 去年上2月"},
        // September is before October, though its text sorts after.
        {QDate(2005, 10, 5), 0, 1, 0, 0, true, "本年上1月 至 本年本月"},
        {QDate(2005, 10, 5), 0, 0, 0, 0, true, "本年本月 至 本年本月"},
        {QDate(2005, 10, 5), 0, 0, 5, 0, false, "本年本月 至 前5年本月"},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.Display);
        // The starting text "unchanged" proves that a refused range writes nothing to the caller's
        // entry.
        QString entry = "unchanged", display, refused;
        OnNextModal([&](QWidget *modal) {
            auto *between = static_cast<TfrmRpStudyOrderbyDateBetween *>(modal);
            // Months back can be typed only after the month kind is set to relative, as the dialog
            // starts with a fixed month.
            StepTo(between->cboMonthKind, 0);
            TypeInto(between->edtStart->seYearRelative, c.StartYearsBack);
            TypeInto(between->edtStart->seMonthRelative, c.StartMonthsBack);
            TypeInto(between->edtEnd->seYearRelative, c.EndYearsBack);
            TypeInto(between->edtEnd->seMonthRelative, c.EndMonthsBack);
            EXPECT_EQ(between->lblName->text(), c.Display);
            if (!c.Accepted)
                AnswerNextMessage(refused, "确定");
            QTest::mouseClick(between->btnOK, Qt::LeftButton);
            EXPECT_EQ(between->isVisible(), !c.Accepted); // a refused range keeps the dialog open
            // A refused dialog would wait on for input; rejecting it lets the call below return
            // false.
            if (between->isVisible())
                between->reject();
        });
        EXPECT_EQ(ShowRpStudyOrderbyDateBetween(false, entry, display, nullptr, [&c] { return c.Today; }), c.Accepted);
        EXPECT_EQ(refused, c.Accepted ? "" : "开始时间大于结束时间！");
        if (c.Accepted) {
            // The entry keeps the counts, not the months they mean today: the first case is stored
            // as Y0,1,M0,2,Y0,0,M0,0.
            EXPECT_EQ(entry,
                      QStringLiteral("Y0,%1,M0,%2,Y0,%3,M0,%4")
                          .arg(c.StartYearsBack)
                          .arg(c.StartMonthsBack)
                          .arg(c.EndYearsBack)
                          .arg(c.EndMonthsBack));
            EXPECT_EQ(display, c.Display);
        } else {
            EXPECT_EQ(entry, "unchanged");
        }
    }
}

TEST(StudyDateRangeDialog, AYearlyRangeHasNoMonths)
{
    QString entry, display;
    OnNextModal([](QWidget *modal) {
        auto *between = static_cast<TfrmRpStudyOrderbyDateBetween *>(modal);
        EXPECT_FALSE(between->cboMonthKind->isVisible());
        TypeInto(between->edtStart->seYearRelative, 3);
        QTest::mouseClick(between->btnOK, Qt::LeftButton);
    });
    // The first argument true makes the range yearly. Both ends then get the fixed month 1, and
    // the untouched end stays at 0 years back.
    ASSERT_TRUE(ShowRpStudyOrderbyDateBetween(true, entry, display, nullptr, [] { return QDate(2005, 6, 1); }));
    EXPECT_EQ(entry, "Y0,3,M1,1,Y0,0,M1,1");
    EXPECT_EQ(display, "前3年 至 本年");
}

TEST(StudySelectDateDialog, FromMonthNotAfterToMonth)
{
    // A null pair marks a range to be refused. November 2005 to March 2006 passes though 11 is
    // greater than 3, and January 2006 to December 2005 fails though 1 is less than 12, so the
    // year must count first. Both dates come back as the first day of their month.
    const std::tuple<int, int, int, int, const char *, const char *> cases[] = {
        {2005, 11, 2005, 3, nullptr, nullptr},
        {2005, 3, 2005, 3, "2005-03-01", "2005-03-01"},
        {2005, 11, 2006, 3, "2005-11-01", "2006-03-01"},
        {2006, 1, 2005, 12, nullptr, nullptr},
    };
    for (const auto &[fromYear, fromMonth, toYear, toMonth, from, to] : cases) {
        QString fromDate = "unchanged", toDate = "unchanged", refused;
        OnNextModal([&](QWidget *modal) {
            auto *dialog = static_cast<TfrmRpStudySelectDate *>(modal);
            EXPECT_EQ(dialog->seFromYear->value(), 2005); // the clock's month
            EXPECT_EQ(dialog->seToMonth->value(), 7);
            TypeInto(dialog->seFromYear, fromYear);
            TypeInto(dialog->seFromMonth, fromMonth);
            TypeInto(dialog->seToYear, toYear);
            TypeInto(dialog->seToMonth, toMonth);
            if (!from)
                AnswerNextMessage(refused, "确定");
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        // The clock's 9 July 2005 supplies the starting values checked in the handler; its day has
        // no part in the result.
        const bool chosen = ShowRpStudySelectDate(fromDate, toDate, nullptr, [] { return QDate(2005, 7, 9); });
        EXPECT_EQ(chosen, from != nullptr);
        EXPECT_EQ(refused, from ? "" : "日期无效！");
        EXPECT_EQ(fromDate, from ? from : "unchanged");
        EXPECT_EQ(toDate, to ? to : "unchanged");
    }
}

} // namespace
