/*
 * Runs a print job by pairing one printer with one painter and lending that painter out wrapped in
 * a canvas. The constructors choose the output and share the full-page setup. The canvas exists
 * only from a successful BeginDoc until EndDoc or Abort, so Canvas() must not be called outside
 * that span.
 */
#include "vePrinterDevice.h"

#include "veQtCanvas.h"
#include "veReportInfo.h"

#include <QFile>
#include <QPageSize>

TvePrinterDevice::TvePrinterDevice() : FPrinter(QPrinter::HighResolution)
{
    // Paper coordinates start at the paper's corner: the device offset is 0.
    FPrinter.setFullPage(true);
}

TvePrinterDevice::TvePrinterDevice(const QString &pdfFileName) : TvePrinterDevice()
{
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setOutputFileName(pdfFileName);
    FPrinter.setResolution(GetReportInfo().DpiY());
}

// Takes over only the output file or the printer name; the dialog's other settings, such as paper,
// are not carried along.
TvePrinterDevice::TvePrinterDevice(const QPrinter &chosen) : TvePrinterDevice()
{
    if (chosen.outputFormat() == QPrinter::PdfFormat) {
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setOutputFileName(chosen.outputFileName());
        FPrinter.setResolution(GetReportInfo().DpiY());
    } else {
        FPrinter.setPrinterName(chosen.printerName());
    }
}

TvePrinterDevice::~TvePrinterDevice()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TvePrinterDevice::SetPaper(const TvePaperSettings &paper)
{
    const QPageSize listed(QPageSize::id(paper.PaperCode));
    if (paper.PaperCode != kCustomPaperCode && listed.isValid()) {
        FPrinter.setPageSize(listed);
        FPrinter.setPageOrientation(paper.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    } else {
        // A size of its own is given as the page lies.
        FPrinter.setPageSize(QPageSize(QSizeF(paper.PaperWidth / 10.0, paper.PaperLength / 10.0), QPageSize::Millimeter,
                                       QString(), QPageSize::ExactMatch));
        // Width and length already describe the page as it lies: 2970 by 2100 is 297 mm wide, and
        // landscape would swap the two.
        FPrinter.setPageOrientation(QPageLayout::Portrait);
    }
    FPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool TvePrinterDevice::BeginDoc()
{
    FPrinter.setDocName(Title);
    FPrinter.setCopyCount(1);
    if (!FPainter.begin(&FPrinter))
        return false;
    FCanvas = std::make_unique<TveQtCanvas>(FPainter, FPrinter.resolution());
    return true;
}

void TvePrinterDevice::NewPage()
{
    FPrinter.newPage();
}

void TvePrinterDevice::EndDoc()
{
    // The canvas refers to the painter, so it goes first.
    FCanvas.reset();
    if (FPainter.isActive())
        FPainter.end();
}

void TvePrinterDevice::Abort()
{
    FPrinter.abort();
    // Ending the painter finishes writing the PDF, so it has to come before the removal below.
    EndDoc();
    // A PDF file cannot be aborted: what was written so far goes.
    if (FPrinter.outputFormat() == QPrinter::PdfFormat)
        QFile::remove(FPrinter.outputFileName());
}

TveCanvas &TvePrinterDevice::Canvas()
{
    return *FCanvas;
}
