// Sending the pages of a grid report to the print device: one job, a page
// break between pages, a progress window that can cancel.

#include "veReportPrinting.h"
#include "KoMessageBox.h"
#include "frm_PrintWaitUnt.h"
#include "vePrinterDevice.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QString SendingText(int page, int count)
{
    return QStringLiteral("正在发送数据到打印机(%1/%2),请稍侯....").arg(page).arg(count);
}

// Runs pages as one job on the device. The job is aborted when the user
// cancels, and also when drawing raises (the exception passes on).
TvePrintResult RunJob(TveF1BookReport &report, TvePrintDevice &device, const std::vector<int> &pages, bool showProgress,
                      int firstTextCount)
{
    // firstTextCount serves this first text; later texts show the page number against the report's
    // page count.
    if (showProgress)
        ShowPrintWait(SendingText(1, firstTextCount));
    struct WaitCloser
    {
        bool Show;
        // Closes the window on each way out, be it a failed start, a cancel or an exception,
        // provided it was opened here.
        ~WaitCloser()
        {
            if (Show)
                ClosePrintWait();
        }
    } closer{showProgress};
    // No job has begun at this point, so neither EndDoc nor Abort is called.
    if (!device.BeginDoc())
        return TvePrintResult::Failed;
    try {
        for (size_t i = 0; i < pages.size(); ++i) {
            // A cancel takes effect between pages; a page being drawn is finished first.
            if (showProgress && PrintWaitAborted())
                break;
            report.DrawPage(device.Canvas(), pages[i], dtPrinter);
            if (showProgress)
                SetPrintWaitText(SendingText(pages[i], report.GetPageCount()));
            // Breaks go between pages: three pages need two, and one after the last would add an
            // empty sheet.
            if (i + 1 < pages.size())
                device.NewPage();
            // Lets the progress window repaint and receive the cancel click. Other pending events
            // are handled here too, so host code may run between pages.
            QApplication::processEvents();
        }
    } catch (...) {
        device.Abort();
        throw;
    }
    // Asked again because a cancel during the last page's event handling comes after the loop's
    // final check.
    const bool aborted = showProgress && PrintWaitAborted();
    if (aborted)
        device.Abort();
    else
        device.EndDoc();
    return aborted ? TvePrintResult::Cancelled : TvePrintResult::Printed;
}

std::vector<int> PageRange(int fromPage, int toPage)
{
    std::vector<int> pages;
    for (int page = fromPage; page <= toPage; ++page)
        pages.push_back(page);
    return pages;
}

} // namespace

// Pages 1 to 2 in two copies give 1, 2, 1, 2 when collated and 1, 1, 2, 2 otherwise. An empty
// range or a copy count below 1 gives an empty list.
std::vector<int> CopyPageOrder(int fromPage, int toPage, int copies, bool collate)
{
    std::vector<int> pages;
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = fromPage; page <= toPage; ++page)
                pages.push_back(page);
    } else {
        // A negative count converted to size_t would become enormous, hence the limit at 0.
        for (int page = fromPage; page <= toPage; ++page)
            pages.insert(pages.end(), size_t(std::max(copies, 0)), page);
    }
    return pages;
}

TvePaperSettings TveF1BookReport::PaperSettings() const
{
    const TReportInfo &info = GetReportInfo();
    TvePaperSettings paper;
    // A size that is not in the list gets code 256, so the width and length below are what
    // describes it.
    paper.PaperCode = info.GetPaperCode(info.PaperWidthMM, info.PaperHeightMM);
    paper.PaperWidth = info.PaperWidthMM * 10;
    paper.PaperLength = info.PaperHeightMM * 10;
    // The geometry counts 0 and 1, the print device's settings 1 for portrait and 2 for landscape.
    paper.Orientation = info.Orientation == 1 ? 2 : 1;
    return paper;
}

void TveF1BookReport::ApplyPaperToPrintDevice(TvePrintDevice &device) const
{
    // Title and paper must be set before RunJob begins the document.
    device.Title = PrinterTitle;
    device.SetPaper(PaperSettings());
}

TvePrintResult TveF1BookReport::PrintPagesOn(TvePrintDevice &device, int fromPage, int toPage, bool showProgress)
{
    // Tested before the range, so a report without a grid raises even when there is nothing to
    // print.
    RequireGrid();
    if (fromPage > toPage)
        return TvePrintResult::Printed; // nothing to print: no empty job
    ApplyPaperToPrintDevice(device);
    return RunJob(*this, device, PageRange(fromPage, toPage), showProgress, GetPageCount());
}

TvePrintResult TveF1BookReport::PrintCopiesOn(TvePrintDevice &device, int fromPage, int toPage, int copies,
                                              bool collate)
{
    RequireGrid();
    const std::vector<int> pages = CopyPageOrder(fromPage, toPage, copies, collate);
    // Nothing to print counts as success, and the device is left untouched.
    if (pages.empty())
        return TvePrintResult::Printed;
    ApplyPaperToPrintDevice(device);
    return RunJob(*this, device, pages, true, toPage - fromPage + 1);
}

QString AskPdfFileName(const QString &title)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("打印到 PDF 文件"));
    dialog.setObjectName(QStringLiteral("dlgPrintToPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF 文件(*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(title + QStringLiteral(".pdf"));
    // An empty name tells the caller that the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool TveF1BookReport::PrintPages(int fromPage, int toPage, bool showProgress)
{
    RequireGrid();
    // The printer may have changed since the last reading, and both the choice below and the
    // drawing resolution depend on it.
    GetReportInfo().Refresh();
    if (GetReportInfo().PrinterInstalled()) {
        TvePrinterDevice device;
        return PrintPagesOn(device, fromPage, toPage, showProgress) == TvePrintResult::Printed;
    }
    // Without a printer the pages go into a PDF file.
    const QString fileName = AskPdfFileName(PrinterTitle);
    if (fileName.isEmpty())
        return false;
    TvePrinterDevice device(fileName);
    const TvePrintResult result = PrintPagesOn(device, fromPage, toPage, showProgress);
    // A cancel passes without a message because the user asked for it; both outcomes return false.
    if (result == TvePrintResult::Failed)
        ShowAppMessageBox(QStringLiteral("无法写入文件 %1").arg(fileName), NoticeCaption, MB_OK | MB_ICONWARNING);
    return result == TvePrintResult::Printed;
}

void TveF1BookReport::Print(bool showProgress)
{
    RequireGrid();
    // PrintPages does not cut pages itself, so this brings them up to date with the grid and the
    // settings first.
    Paginate();
    PrintPages(1, GetPageCount(), showProgress);
    // Fires after a cancelled or failed job as well, since the result is not looked at, but not
    // when an exception passes through.
    if (OnAfterPrint)
        OnAfterPrint();
}
