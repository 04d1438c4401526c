/*
 * Checks the order of calls a print job makes on its device, and how a job ends when it is
 * finished, cancelled or broken off by an exception. The recording device writes its calls to a
 * list, and the report's OnDrawBefore handler adds a "page" entry to the same list, so one
 * comparison shows drawing and device calls in sequence. A job that starts closes with either
 * "end" or "abort". The later tests cover the paper settings, a missing grid and the PDF file
 * written when no printer is installed.
 */
#include "ModalWatcher.h"
#include "PrintFixture.h"
#include "RecordingCanvas.h"
#include "WidgetHelpers.h"
#include "frm_PrintWaitUnt.h"
#include "veReportInfo.h"
#include "veReportPrinting.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Ten pages of one row each.
class Printing : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // A break before each row from 2 to 10 gives ten pages.
        for (int row = 2; row <= 10; ++row)
            Book.AddRowPageBreak(row);
        Report.SetMaxRow(10);
        Report.SetMaxCol(2);
        Report.Paginate();
        Report.OnDrawBefore = [this](int page, TveDrawTarget) { Device.Calls << QStringLiteral("page %1").arg(page); };
    }
    RecordingDevice Device;
};

TEST_F(Printing, ARangeIsOneJobWithPageBreaksBetweenPages)
{
    // A page break is sent between pages and not after the last one, which would add a blank
    // sheet.
    EXPECT_EQ(Report.PrintPagesOn(Device, 2, 3, false), TvePrintResult::Printed);
    EXPECT_EQ(Device.Calls, QStringList({"begin", "page 2", "newpage", "page 3", "end"}));
    EXPECT_EQ(Device.Title, QStringLiteral("veReport"));
}

// A first page above the last counts as printed, although the device is not even asked to begin.
TEST_F(Printing, AnEmptyRangeStartsNoJob)
{
    EXPECT_EQ(Report.PrintPagesOn(Device, 3, 2, false), TvePrintResult::Printed);
    EXPECT_TRUE(Device.Calls.isEmpty());
}

TEST_F(Printing, CancelAbortsTheJobAfterThePageBeingSent)
{
    QString firstText;
    Report.OnDrawBefore = [&](int page, TveDrawTarget) {
        Device.Calls << QStringLiteral("page %1").arg(page);
        if (page == 1)
            firstText = PrintWaitWindow()->Label->text();
        // The click comes while page 3 is being drawn. That page is completed and the next one
        // opened before the request is noticed, so the list ends in "newpage", "abort" without a
        // page 4.
        if (page == 3)
            PrintWaitWindow()->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    };
    EXPECT_EQ(Report.PrintPagesOn(Device, 1, 10, true), TvePrintResult::Cancelled);
    EXPECT_EQ(Device.Calls,
              QStringList({"begin", "page 1", "newpage", "page 2", "newpage", "page 3", "newpage", "abort"}));
    // The label is read in the handler for page 1, so the progress text is already up to date
    // before a page is drawn.
    EXPECT_EQ(firstText, QStringLiteral("正在发送数据到打印机(1/10),请稍侯...."));
    EXPECT_FALSE(PrintWaitWindow());
}

TEST_F(Printing, AFailureWhileDrawingAbortsTheJobAndPassesOn)
{
    // The exception leaves page 2 unfinished, so no page break follows it. The caller still gets
    // the exception, but after the job is aborted and the wait window closed.
    Report.OnDrawBefore = [&](int page, TveDrawTarget) {
        Device.Calls << QStringLiteral("page %1").arg(page);
        if (page == 2)
            throw EveReportError(QStringLiteral("绘制失败"));
    };
    EXPECT_THROW(Report.PrintPagesOn(Device, 1, 3, true), EveReportError);
    EXPECT_EQ(Device.Calls, QStringList({"begin", "page 1", "newpage", "page 2", "abort"}));
    EXPECT_FALSE(PrintWaitWindow());
}

TEST_F(Printing, CopiesPrintAsOneJobInTheirOrder)
{
    struct Case
    {
        int Copies;
        bool Collate;
        std::vector<int> Pages;
    };
    // Collated copies repeat the whole range; otherwise each page is repeated before the next.
    // Zero copies give an empty order.
    const Case cases[] = {
        {3, true, {2, 3, 2, 3, 2, 3}},
        {3, false, {2, 2, 2, 3, 3, 3}},
        {1, true, {2, 3}},
        {0, false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CopyPageOrder(2, 3, c.Copies, c.Collate), c.Pages) << c.Copies << c.Collate;

    // Copies are sent as further pages of one job, so three copies of two pages need six pages and
    // five page breaks.
    EXPECT_EQ(Report.PrintCopiesOn(Device, 2, 3, 3, true), TvePrintResult::Printed);
    EXPECT_EQ(Device.Calls,
              QStringList({"begin", "page 2", "newpage", "page 3", "newpage", "page 2", "newpage", "page 3", "newpage",
                           "page 2", "newpage", "page 3", "end"}));
}

TEST_F(Printing, ThePaperGoesToTheDevice)
{
    struct Case
    {
        int Width, Height, Orientation;
        TvePaperSettings Paper;
    };
    // The settings hold the code, height and width in tenths of a millimetre, and the orientation
    // counted from 1. Landscape A4 keeps code 9 with its sides as given, and an unlisted size gets
    // 256.
    const Case cases[] = {
        {210, 297, 0, {9, 2970, 2100, 1}},
        {297, 210, 1, {9, 2100, 2970, 2}},
        {200, 300, 0, {256, 3000, 2000, 1}},
    };
    for (const Case &c : cases) {
        // Paper size and orientation are read from the shared report info, not from the report, so
        // each case sets all three.
        GetReportInfo().PaperWidthMM = c.Width;
        GetReportInfo().PaperHeightMM = c.Height;
        GetReportInfo().Orientation = c.Orientation;
        Report.PrintPagesOn(Device, 1, 1, false);
        EXPECT_EQ(Device.Paper, c.Paper) << c.Width << "x" << c.Height;
    }
    // A printer that lists A4 itself gives its own code.
    TvePrnInfo printer;
    printer.Installed = true;
    printer.Papers = {{70, QStringLiteral("A4"), 2100, 2970}};
    GetReportInfo().RefreshFrom(printer);
    GetReportInfo().PaperWidthMM = 210;
    GetReportInfo().PaperHeightMM = 297;
    GetReportInfo().Orientation = 0;
    EXPECT_EQ(Report.PaperSettings().PaperCode, 70);
}

TEST_F(Printing, WithoutAGridNothingStarts)
{
    Report.F1Book = nullptr;
    // Caught by hand because the message is compared too, including its trailing space.
    try {
        Report.PrintPagesOn(Device, 1, 1, false);
        FAIL() << "printed without a grid";
    } catch (const EveReportError &error) {
        EXPECT_EQ(error.Message, QStringLiteral("没有指定 F1Book "));
    }
    EXPECT_THROW(Report.Print(false), EveReportError);
    EXPECT_THROW(Report.Preview(), EveReportError);
    // The grid is checked before the job begins, so the device sees no call at all.
    EXPECT_TRUE(Device.Calls.isEmpty());
}

TEST_F(Printing, WithoutAPrinterPrintWritesThePdfFileTheUserNames)
{
    // With a printer installed, Print would send real pages to it instead of asking for a file.
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here";
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("报表.pdf"));
    bool printed = false;
    Report.OnAfterPrint = [&] { printed = true; };
    QStringList titles;
    // Has to be arranged before Print, which does not return until the file dialog is closed.
    OnNextModal(ChooseFile(fileName, &titles));
    Report.Print(false);
    EXPECT_EQ(titles, QStringList{QStringLiteral("打印到 PDF 文件")});
    EXPECT_TRUE(printed);
    QFile pdf(fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The opening characters of a PDF file show that a document was written and not just an empty
    // file.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(Printing, CancellingTheFileDialogPrintsNothing)
{
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here";
    // Closes dialogs while it is in scope, so it must exist before PrintPages opens one. A count
    // of 1 shows that the user is not asked again after declining.
    ModalWatcher rejectAll;
    EXPECT_FALSE(Report.PrintPages(1, 2, false));
    EXPECT_EQ(rejectAll.Seen(), 1);
}

} // namespace
