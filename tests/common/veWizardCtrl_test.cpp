/*
 * Drives a wizard button bar inside a shown dialog with simulated keys and clicks, and checks page
 * steps, captions, button positions and handler calls. WizardWindow builds the dialog, ties the
 * bar's handlers to its own flags and counters, and then attaches the pages. The WizardBar tests
 * run once for each BarKind, so both bar classes must meet the same expectations there. The two
 * plain tests at the end pin down where the classes differ. The handlers hold a pointer to the
 * WizardWindow, so it has to stay where it was built.
 */
#include "KoStdCtrls.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum class BarKind { Ve, Ko };

// A dialog with pages named page0, page1, ... and the bar along its bottom,
// counting what the bar tells.
struct WizardWindow
{
    // Declared first because the initializer of pages takes its address as parent. It owns the
    // pages and the bar as child widgets, so neither is deleted by hand.
    QDialog window;
    QTabWidget *pages = new QTabWidget(&window);
    TveWizard2 *bar;
    int pageChanges = 0;
    int finishes = 0;
    int cancels = 0;
    int helps = 0;
    bool allowNext = true;
    bool allowBack = true;

    WizardWindow(BarKind kind, int pageCount)
    {
        // Both kinds are driven through the base pointer, so the tests can use nothing that
        // TKoWizard alone has.
        bar = kind == BarKind::Ve ? new TveWizard2(&window) : new TKoWizard(&window);
        for (int i = 0; i < pageCount; ++i) {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("page%1").arg(i));
            pages->addTab(page, QStringLiteral("第%1页").arg(i + 1));
        }
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pages);
        layout->addWidget(bar);
        window.resize(488, 317);
        // The flags are read at click time, so a test can change allowNext or allowBack after the
        // window is built.
        bar->OnNextClick = [this](bool &allow) { allow = allowNext; };
        bar->OnBackClick = [this](bool &allow) { allow = allowBack; };
        bar->OnPageChange = [this] { ++pageChanges; };
        bar->OnFinishClick = [this] { ++finishes; };
        bar->OnCancelClick = [this] { ++cancels; };
        bar->OnHelpClick = [this] { ++helps; };
        // Attached once the pages exist and the handlers are set. The tests expect pageChanges to
        // be 0 afterwards, so attaching must not count as a change.
        bar->SetPageControl(pages);
        ShowActive(&window);
    }
    int Page() const { return pages->currentIndex(); }
};

class WizardBar : public ::testing::TestWithParam<BarKind>
{};

TEST_P(WizardBar, StepsThroughThePagesAndFinishesOnTheLast)
{
    WizardWindow w(GetParam(), 3);
    EXPECT_FALSE(w.pages->tabBar()->isVisible());
    EXPECT_EQ(w.bar->height(), 48);
    EXPECT_FALSE(w.bar->btnBack->isEnabled());
    EXPECT_EQ(w.bar->btnNext->text(), "下一步 >");
    EXPECT_EQ(w.bar->btnBack->text(), "< 上一步");
    EXPECT_EQ(w.bar->btnCancel->text(), "取消");
    // isHidden tells the button's own state, while isVisible would also be false under a hidden
    // parent.
    EXPECT_TRUE(w.bar->btnHelp->isHidden());

    // Enter presses Next, the default button.
    QTest::keyClick(&w.window, Qt::Key_Return);
    EXPECT_EQ(w.Page(), 1);
    EXPECT_EQ(w.bar->ActivePageName(), "page1");
    EXPECT_TRUE(w.bar->btnBack->isEnabled());
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    EXPECT_EQ(w.Page(), 2);
    EXPECT_EQ(w.bar->btnNext->text(), "完成");
    EXPECT_TRUE(w.bar->FinishMode());
    // Two steps forward, 0 to 1 by Enter and 1 to 2 by click. Reaching the last page turns Next
    // into the finish button but does not finish yet.
    EXPECT_EQ(w.pageChanges, 2);
    EXPECT_EQ(w.finishes, 0);

    QTest::mouseClick(w.bar->btnBack, Qt::LeftButton);
    EXPECT_EQ(w.Page(), 1);
    EXPECT_EQ(w.bar->btnNext->text(), "下一步 >");
    EXPECT_FALSE(w.bar->FinishMode());
    // The first click goes from page 1 to 2, the second finishes and stays there. With the two
    // steps before and the one back that makes four page changes and one finish.
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    EXPECT_EQ(w.Page(), 2);
    EXPECT_EQ(w.finishes, 1);
    EXPECT_EQ(w.pageChanges, 4);

    QTest::mouseClick(w.bar->btnCancel, Qt::LeftButton);
    EXPECT_EQ(w.cancels, 1);
}

TEST_P(WizardBar, AskingHandlersKeepThePage)
{
    WizardWindow w(GetParam(), 3);
    // The handler writes this into its allow argument, and false must stop the step before the
    // page changes.
    w.allowNext = false;
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    EXPECT_EQ(w.Page(), 0);
    EXPECT_EQ(w.pageChanges, 0);
    EXPECT_EQ(w.finishes, 0);

    w.allowNext = true;
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    w.allowBack = false;
    QTest::mouseClick(w.bar->btnBack, Qt::LeftButton);
    EXPECT_EQ(w.Page(), 1);
    // The accepted Next counts as 1, the refused Back adds nothing.
    EXPECT_EQ(w.pageChanges, 1);

    // Back on the first page does nothing and asks nobody.
    w.bar->ShowPage(0);
    bool asked = false;
    // Replaces the handler set by WizardWindow, so allowBack has no effect from here on.
    w.bar->OnBackClick = [&](bool &) { asked = true; };
    w.bar->BackClick();
    EXPECT_FALSE(asked);
    EXPECT_EQ(w.Page(), 0);
    // Still 1 although ShowPage(0) went from page 1 to page 0: a page shown by code does not call
    // OnPageChange.
    EXPECT_EQ(w.pageChanges, 1);
}

// With one page, index 0 is first and last at once, so Back is off and Next finishes from the
// start.
TEST_P(WizardBar, OnePageIsTheLastOne)
{
    WizardWindow w(GetParam(), 1);
    EXPECT_FALSE(w.bar->btnBack->isEnabled());
    EXPECT_EQ(w.bar->btnNext->text(), "完成");
    QTest::mouseClick(w.bar->btnNext, Qt::LeftButton);
    EXPECT_EQ(w.finishes, 1);
    EXPECT_EQ(w.pageChanges, 0);
}

TEST_P(WizardBar, ButtonsSitAtTheRightOfTheBottomEdge)
{
    WizardWindow w(GetParam(), 2);
    const TveWizard2 &bar = *w.bar;
    // The margin is 7 and a button is 75 by 23, so the top is 48 - 7 - 23 = 18. In a bar 488 wide
    // Cancel would start at 488 - 7 - 75 = 406.
    EXPECT_EQ(bar.btnCancel->geometry(), QRect(bar.width() - 7 - 75, 48 - 7 - 23, 75, 23));
    // QRect::right() is x + width - 1, hence the + 1 to get the edge. Next ends 10 before Cancel,
    // and Back touches Next.
    EXPECT_EQ(bar.btnNext->geometry().right() + 1 + 10, bar.btnCancel->x());
    EXPECT_EQ(bar.btnBack->geometry().right() + 1, bar.btnNext->x());

    w.bar->SetHelpVisible(true);
    EXPECT_EQ(bar.btnHelp->geometry().right() + 1 + 10, bar.btnBack->x());
    w.bar->SetHelpLeftAlign(true);
    EXPECT_EQ(bar.btnHelp->x(), 7);
    QTest::mouseClick(w.bar->btnHelp, Qt::LeftButton);
    EXPECT_EQ(w.helps, 1);
}

TEST_P(WizardBar, CaptionsFollowTheMode)
{
    WizardWindow w(GetParam(), 2);
    w.bar->SetCaptionOfNext("继续");
    w.bar->SetCaptionOfFinish("结束");
    EXPECT_EQ(w.bar->btnNext->text(), "继续");
    w.bar->ShowPage(1);
    EXPECT_EQ(w.bar->btnNext->text(), "结束");
    w.bar->SetCaptionOfNext("下一页");
    // In finish mode a new Next caption is only stored. It appears once the bar goes back to an
    // earlier page, as the end of this test shows.
    EXPECT_EQ(w.bar->btnNext->text(), "结束");

    // Showing the page shown already does not lay the bar out again.
    w.bar->btnNext->setText("手改");
    w.bar->ShowPage(1);
    EXPECT_EQ(w.bar->btnNext->text(), "手改");

    // A page made active by the owner lays the bar out too.
    w.pages->setCurrentIndex(0);
    EXPECT_EQ(w.bar->btnNext->text(), "下一页");
    EXPECT_FALSE(w.bar->btnBack->isEnabled());
}

TEST_P(WizardBar, WithoutPagesNothingSteps)
{
    WizardWindow w(GetParam(), 2);
    // Deleting a child takes it out of its parent's list, so the dialog does not delete it again.
    // The bar has to drop its own pointer by itself.
    delete w.pages;
    w.pages = nullptr;
    EXPECT_EQ(w.bar->PageControl(), nullptr);
    EXPECT_FALSE(w.bar->btnBack->isEnabled());
    EXPECT_FALSE(w.bar->btnNext->isEnabled());
    EXPECT_EQ(w.bar->btnNext->text(), "完成");
    // Called directly because a disabled button ignores clicks. The caption is the finish one, yet
    // no finish may be told.
    w.bar->NextClick();
    w.bar->BackClick();
    EXPECT_EQ(w.finishes, 0);
    EXPECT_EQ(w.pageChanges, 0);
}

// The parameter index ends the test name, as in Kinds/WizardBar.OnePageIsTheLastOne/0 for Ve and
// /1 for Ko.
INSTANTIATE_TEST_SUITE_P(Kinds, WizardBar, ::testing::Values(BarKind::Ve, BarKind::Ko));

TEST(WizardBarKinds, NamesFontAndDefaultButton)
{
    QWidget parent;
    QFont own("Serif");
    own.setPixelSize(17);
    parent.setFont(own);
    // The bars are declared after the parent, so they are destroyed first and leave it before it
    // deletes its children.
    TveWizard2 ve(&parent);
    TKoWizard ko(&parent);
    EXPECT_EQ(ve.btnNext->objectName(), "veWizardNext");
    EXPECT_EQ(ve.btnHelp->objectName(), "veWizardhelp");
    EXPECT_TRUE(ko.btnNext->objectName().isEmpty());
    // TveWizard2 does not take the parent's 17 pixel font, while TKoWizard inherits it.
    EXPECT_NE(ve.font().pixelSize(), 17);
    EXPECT_EQ(ko.font().pixelSize(), 17);
    EXPECT_TRUE(ko.NextDefault());
    ko.SetNextDefault(false);
    EXPECT_FALSE(ko.btnNext->isDefault());
}

// When the page shown becomes the last one without a step (a page removed),
// TKoWizard's Next finishes; TveWizard2 waits for its finish mode.
TEST(WizardBarKinds, LastPageWithoutFinishMode)
{
    for (BarKind kind : {BarKind::Ve, BarKind::Ko}) {
        WizardWindow w(kind, 2);
        // Deleting the page widget also removes its tab. Page 0 stays current and is now the last
        // page.
        delete w.pages->widget(1);
        ASSERT_EQ(w.pages->count(), 1);
        EXPECT_FALSE(w.bar->FinishMode());
        w.bar->NextClick();
        EXPECT_EQ(w.finishes, kind == BarKind::Ko ? 1 : 0);
    }
}

} // namespace
