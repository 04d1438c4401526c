/*
 * Checks the preview window: where each zoom mode puts the page, page navigation, toolbar buttons,
 * the modal run started by the report and the export. Each test starts from a report that is
 * already paginated into three pages. Most tests build the window directly, and those give it the
 * page count themselves where it matters; the modal test lets Report.Preview() do the work and
 * looks at the window from inside a handler.
 */
#include "ModalWatcher.h"
#include "PrintFixture.h"
#include "WidgetHelpers.h"
#include "frmVeF1BookPreviewUnt.h"
#include "veReportInfo.h"

#include <QAction>
#include <QFileDialog>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Three pages of a small sheet.
class Preview : public PrintFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, as it ties Report to Book before the report is paginated.
        PrintFixture::SetUp();
        // Breaks lie before rows 2 and 3, so each of the three rows gets a page of its own.
        Book.AddRowPageBreak(2);
        Book.AddRowPageBreak(3);
        for (int row = 1; row <= 3; ++row)
            Book.SetText(row, 1, QStringLiteral("第%1行").arg(row));
        Report.SetMaxRow(3);
        Report.SetMaxCol(2);
        Report.Paginate();
    }
    // Read again after a change of mode, because scroll bars that come or go change the viewport's
    // size.
    QSize Client(const TfrmVeF1BookPreview &preview) const
    {
        return preview.findChild<QScrollArea *>(QStringLiteral("sbxMain"))->viewport()->size();
    }
};

TEST_F(Preview, ZoomModesPlaceThePage)
{
    TfrmVeF1BookPreview preview(Report);
    preview.resize(500, 900);
    ShowActive(&preview);
    const TReportInfo &info = GetReportInfo();
    const int paperWidth = info.PaperWidthPixels(), paperHeight = info.PaperHeightPixels();

    // A client area narrower than the page's proportion: the width decides
    // and the page is centred vertically.
    preview.SetViewMode(vmFullPage);
    QSize client = Client(preview);
    // 8 pixels stay free on either side, and the height follows from the paper's proportion: a
    // client 496 wide gives a page 480 wide and about 679 high for A4.
    int w = client.width() - 16, h = w * paperHeight / paperWidth;
    EXPECT_EQ(preview.PageRect(), QRect((client.width() - w) / 2, (client.height() - h) / 2, w, h));

    preview.SetViewMode(vm100);
    client = Client(preview);
    // Turns printer dots into screen pixels: 4960 dots at 600 per inch on a 96 dpi screen give
    // 793.
    w = 100 * preview.logicalDpiX() * paperWidth / info.DpiY() / 100;
    h = w * paperHeight / paperWidth;
    // A page wider than the client would get a negative left edge when centred, so it starts at 8
    // instead.
    EXPECT_EQ(preview.PageRect(), QRect(std::max(8, (client.width() - w) / 2), 8, w, h));

    preview.SetViewMode(vmPageWidth);
    const int scrollBox = preview.findChild<QScrollArea *>(QStringLiteral("sbxMain"))->width();
    // Taken from the scroll area's outer width less a scroll bar, so the result is the same
    // whether the bar is shown or not.
    w = scrollBox - preview.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 20;
    EXPECT_EQ(preview.PageRect(), QRect(8, 8, w, w * paperHeight / paperWidth));
    SaveGrab(&preview, QStringLiteral("preview-page-width"));
}

TEST_F(Preview, ClickingThePageSwitchesBetweenFullPageAndActualSize)
{
    TfrmVeF1BookPreview preview(Report);
    ShowActive(&preview);
    QWidget *page = preview.findChild<QWidget *>(QStringLiteral("DrawPanel"));
    // The click works as a switch: the first one leads to actual size, the second back to the full
    // page.
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_EQ(preview.ViewMode(), vm100);
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_EQ(preview.ViewMode(), vmFullPage);
}

TEST_F(Preview, NavigationStaysInsideThePages)
{
    TfrmVeF1BookPreview preview(Report);
    // The window is built directly here, so the test has to hand it the page count.
    preview.SetPageCount(Report.GetPageCount());
    ShowActive(&preview);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("第 1 页，共 3 页"));
    EXPECT_FALSE(preview.Action("tbtFirst")->isEnabled());
    EXPECT_TRUE(preview.Action("tbtNextPage")->isEnabled());
    preview.Action("tbtLast")->trigger();
    EXPECT_EQ(preview.CurrentPage(), 3);
    EXPECT_FALSE(preview.Action("tbtNextPage")->isEnabled());
    // A page past the end is brought back to the last one, so 9 gives 3.
    preview.GotoPage(9);
    EXPECT_EQ(preview.CurrentPage(), 3);
    preview.Action("tbtPrevPage")->trigger();
    EXPECT_EQ(preview.findChild<QStatusBar *>()->currentMessage(), QStringLiteral("第 2 页，共 3 页"));
    preview.SetPageCount(0); // a report without pages still shows one
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.CurrentPage(), 1);
}

TEST_F(Preview, PreviewButtonsShowTheirButtonsAndSeparators)
{
    TfrmVeF1BookPreview preview(Report);
    ShowActive(&preview);
    // Only the print flag is set, yet the separator that belongs to the button must stay with it.
    preview.SetPreviewButtons(xpbPrint);
    QStringList visible;
    for (QAction *action : preview.findChild<QToolBar *>()->actions())
        if (action->isVisible())
            visible << action->objectName();
    EXPECT_EQ(visible, QStringList({"tbtPrint", "tbtSplit1"}));
    EXPECT_TRUE(preview.findChild<QToolBar *>()->isVisible());
    // Without any button the whole toolbar goes, not just its actions.
    preview.SetPreviewButtons(0);
    EXPECT_FALSE(preview.findChild<QToolBar *>()->isVisible());
}

TEST_F(Preview, PreviewShowsThePagesModally)
{
    Report.PreviewFormCaption = QStringLiteral("工资表预览");
    Report.DefaultPreviewScale = vm75;
    // Filled inside the handler while the window is open and checked after Preview() has returned,
    // when the window is no longer current.
    QString caption, status;
    TveViewMode mode = vmFullPage;
    OnNextModal([&](QWidget *modal) {
        auto *preview = dynamic_cast<TfrmVeF1BookPreview *>(modal);
        ASSERT_TRUE(preview);
        caption = preview->windowTitle();
        status = preview->StatusText();
        mode = preview->ViewMode();
        EXPECT_EQ(TfrmVeF1BookPreview::Current(), preview);
        SaveGrab(preview, QStringLiteral("preview"));
        // Closing the window is what lets Report.Preview() return.
        preview->Action("tbtClose")->trigger();
    });
    // A selection away from the first cell shows whether previewing moves it.
    Book.SetSelection(2, 2, 2, 2);
    Report.Preview();
    EXPECT_EQ(caption, QStringLiteral("工资表预览"));
    EXPECT_EQ(status, QStringLiteral("第 1 页，共 3 页"));
    EXPECT_EQ(mode, vm75);
    EXPECT_FALSE(TfrmVeF1BookPreview::Current());
    EXPECT_EQ(Book.GetSelection(0), (TF1Range{2, 2, 2, 2}));
}

TEST_F(Preview, ExportWritesTheWorkbookAndSaysWhere)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("预览.xlsx"));
    TfrmVeF1BookPreview preview(Report);
    ShowActive(&preview);
    QStringList titles;
    // Two modal windows follow each other: the file dialog, answered with fileName, and then the
    // notice, which is closed by reject(). The type of the window tells them apart.
    ModalWatcher watcher([&, choose = ChooseFile(fileName, &titles)](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal)) {
            choose(modal);
        } else {
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("输出"));
            static_cast<QDialog *>(modal)->reject();
        }
    });
    preview.Action("tbExcel")->trigger();
    EXPECT_EQ(titles, QStringList{QStringLiteral("导出到 Excel")});
    EXPECT_TRUE(QFile::exists(fileName));
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("成功的输出文件到\r\n") + fileName});
}

} // namespace
