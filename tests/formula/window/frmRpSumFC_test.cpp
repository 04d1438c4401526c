/*
 * Drives the window that lists the sources of a summed cell, from ShowRpSumFC through its grid,
 * toolbar and signals to export and print preview. The window is shared: a second Show fills the
 * same one, and RpSumFCWindow hands it out until it is closed. Tests therefore reset it when they
 * end. Dialogs block the call that opens them, so a ModalWatcher is set up beforehand to answer
 * them.
 */
#include "ModalWatcher.h"
#include "TF1Book6.h"
#include "TotalDbFixture.h"
#include "WidgetHelpers.h"
#include "frmRpSumFCUnt.h"
#include "veReportF1Book.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

// QSignalSpy keeps signal arguments as QVariant, which needs the type declared. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TRpSumFCJump)

namespace {

class SumFCWindow : public AggregatedDbTest
{
protected:
    void TearDown() override
    {
        // The window was given the fixture's connection, so it goes before the base class tears
        // that down.
        ResetRpSumFC();
        AggregatedDbTest::TearDown();
    }

    // Returns whether the cell had sources to load. The defaults suit tests that do not care which
    // cell is traced.
    bool Show(qint32 row = 1, qint32 col = 1, qint32 dwId = kTarget)
    {
        return ShowRpSumFC(nullptr, Conn(), {1, 1, 1, dwId, row, col, Month(1), Month(3), true}, true, "合计", "");
    }
};

TEST_P(SumFCWindow, ShowsTheSourcesOnTheGrid)
{
    ASSERT_TRUE(Show(2, 3));
    TfrmRpSumFC *window = RpSumFCWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "反查");
    const TF1Book &grid = window->Grid();
    EXPECT_EQ(grid.MaxRow(), 3);
    EXPECT_EQ(grid.MaxCol(), 4);
    EXPECT_EQ(grid.ColHeadingText(1), "(2行,3列)");
    EXPECT_EQ(grid.ColHeadingText(4), "2024.3");
    EXPECT_EQ(grid.Text(1, 2), "2323");
    EXPECT_EQ(grid.Text(3, 4), "6900");
    // The extra grid argument of Show names the traced cell, (2,3); the active cell of the grid
    // still starts at (1,1).
    EXPECT_EQ(std::make_pair(grid.Row(), grid.Col()), std::make_pair(1, 1));
    QStringList captions;
    for (QAction *action : window->findChild<QToolBar *>("ToolBar1")->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_EQ(captions, QStringList({"打印", "导出", "关闭"}));

    window->resize(420, 220);
    ShowActive(window);
    SaveGrab(window, "frmRpSumFC");

    // The same window is reused; a cell without a composition record loads nothing.
    EXPECT_FALSE(Show(1, 1, 11));
    EXPECT_EQ(RpSumFCWindow(), window);
    CloseRpSumFC();
    EXPECT_EQ(RpSumFCWindow(), nullptr);
}

TEST_P(SumFCWindow, EnterAndDoubleClickAskTheEditorToOpenTheLine)
{
    qRegisterMetaType<TRpSumFCJump>();
    ASSERT_TRUE(Show());
    TfrmRpSumFC *window = RpSumFCWindow();
    ShowActive(window);
    // The spies must be connected before the first key press, or the signal would go unrecorded.
    QSignalSpy jumps(window, &TfrmRpSumFC::JumpRequested);
    QSignalSpy closed(window, &TfrmRpSumFC::Closed);

    window->Grid().SetActiveCell(3, 3);
    window->F1()->setFocus();
    QTest::keyClick(window->F1(), Qt::Key_Return);
    ASSERT_EQ(jumps.size(), 1);
    auto jump = jumps.at(0).at(0).value<TRpSumFCJump>();
    // The row decides the unit and the column the month: cell (3,3) gives unit 12 and the second
    // month.
    EXPECT_EQ(jump.DWID, 12);
    EXPECT_EQ(jump.StartDate, Month(2));

    window->Grid().SetActiveCell(1, 1);
    const QRect cell = window->F1()->CellRect(1, 1);
    // The cell rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the widget around it.
    QTest::mouseDClick(window->F1()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(jumps.size(), 2);
    jump = jumps.at(1).at(0).value<TRpSumFCJump>();
    EXPECT_EQ(jump.DWID, kTarget);
    EXPECT_EQ(jump.EndDate, Month(3));

    window->findChild<QAction *>("ToolButton2")->trigger();
    EXPECT_EQ(closed.size(), 1);
}

TEST_P(SumFCWindow, ExportsTheGridToAnExcelWorkbook)
{
    ASSERT_TRUE(Show());
    const QString file = TestFolder() + "/反查.xlsx";
    // Must exist before the action is triggered, since the file dialog holds up trigger() until it
    // is answered.
    ModalWatcher watcher(ChooseFile(file));
    RpSumFCWindow()->findChild<QAction *>("ToolButton1")->trigger();
    ASSERT_TRUE(QFile::exists(file));
    TF1Book book;
    book.Read(file);
    // Two title rows lead the exported sheet.
    EXPECT_EQ(book.Text(3, 1), "合计");
    EXPECT_EQ(book.Text(4, 1), "单位甲");
    EXPECT_EQ(book.Text(5, 2), "1100");
}

// The page settings chosen in this window's preview come back in its next
// preview, and leave the window's report as it was.
TEST_P(SumFCWindow, PrintsThroughThePreviewWithItsOwnPageSettings)
{
    ASSERT_TRUE(Show());
    TfrmRpSumFC *window = RpSumFCWindow();
    TveF1BookReport &report = window->Report();
    const QString ownSettings = report.SaveSettings();
    int previews = 0;
    int leftMarginSeen = 0;
    // Runs while Print() waits in the preview. The margin is read before it is changed, so the
    // second preview shows 250 only if the first one's setting was kept.
    ModalWatcher watcher([&](QWidget *modal) {
        ++previews;
        TveF1BookReport &shown = RpSumFCWindow()->Report();
        leftMarginSeen = shown.Margin.Left;
        if (previews == 1)
            shown.Margin.Left = 250; // as the page setup of the preview would
        modal->close();
    });
    window->Print();
    // The 250 set in the preview must not have reached the report's own settings.
    EXPECT_EQ(report.SaveSettings(), ownSettings);
    EXPECT_EQ(report.MaxRow(), 3);
    EXPECT_EQ(report.FixedRow(), 1);
    window->Print();
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(leftMarginSeen, 250);

    // A new editor's window starts from its own settings.
    ResetRpSumFC();
    ASSERT_TRUE(Show());
    RpSumFCWindow()->Print();
    EXPECT_EQ(previews, 3);
    EXPECT_NE(leftMarginSeen, 250);
}

KORP_DB_TEST_ENGINES(SumFCWindow);

} // namespace
