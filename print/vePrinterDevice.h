#pragma once
// The print device on a QPrinter: the system's printer, or a PDF file when
// one is named (or no printer is installed).

#include "vePrintDevice.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

class TveQtCanvas;

class TvePrinterDevice : public TvePrintDevice
{
public:
    // The system's current printer.
    TvePrinterDevice();
    // A PDF file at the page geometry's resolution.
    explicit TvePrinterDevice(const QString &pdfFileName);
    // The printer a print dialog chose: a PDF file when it chose one, else
    // the named printer.
    explicit TvePrinterDevice(const QPrinter &chosen);
    ~TvePrinterDevice() override;

    void SetPaper(const TvePaperSettings &paper) override;
    bool BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    TveCanvas &Canvas() override;

    QPrinter &Printer() { return FPrinter; }

private:
    QPrinter FPrinter;
    QPainter FPainter;
    std::unique_ptr<TveQtCanvas> FCanvas;
};
