#pragma once
// The print device pages are sent to: a job with a document name, page
// breaks, a canvas in printer pixels, the paper settings and the printer
// choice. vePrinterDevice puts it on QPrinter.

#include <QString>
#include <QStringList>

class TveCanvas;

// Paper settings of a job: a paper code, or (code 256) a size of its own in
// tenths of a millimetre; orientation 1 portrait, 2 landscape.
struct TvePaperSettings
{
    int PaperCode = 9;
    int PaperLength = 0; // tenths of a millimetre, code 256 only
    int PaperWidth = 0;
    int Orientation = 1;
    bool operator==(const TvePaperSettings &) const = default;
};

class TvePrintDevice
{
public:
    virtual ~TvePrintDevice() = default;

    QString Title; // the job's document name
    virtual void SetPaper(const TvePaperSettings &paper) = 0;

    // Starts a job and its first page; false when the device refused.
    virtual bool BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    // The canvas of the current page; valid between BeginDoc and EndDoc.
    virtual TveCanvas &Canvas() = 0;
};
