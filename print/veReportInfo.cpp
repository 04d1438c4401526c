/*
 * Supplies the page geometry shared by the reports and fills it from the current printer. A
 * refresh reads the printer into a TvePrnInfo and takes over resolution and papers, leaving paper
 * size, orientation and title as they were set. Paper codes and list positions are then found by
 * comparing sizes with that list.
 */
#include "veReportInfo.h"

#include "veReportUnits.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

TvePrnInfo TvePrnInfo::ReadCurrent()
{
    TvePrnInfo info;
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        // The defaults describe the case without a printer: not installed, 600 dots per inch, no
        // papers.
        if (all.isEmpty())
            return info;
        printer = all.first();
    }
    info.Installed = true;
    info.DeviceName = printer.printerName();
    QPrinter device(printer, QPrinter::HighResolution);
    // A resolution of 0 or less is replaced because the value later serves as a divisor.
    info.DpiX = device.logicalDpiX() > 0 ? device.logicalDpiX() : 600;
    info.DpiY = device.logicalDpiY() > 0 ? device.logicalDpiY() : 600;
    for (const QPageSize &size : printer.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        info.Papers.push_back(
            {size.windowsId(), size.name(), RoundHalfEven(mm.width() * 10), RoundHalfEven(mm.height() * 10)});
    }
    return info;
}

void TReportPapers::Refresh(const TvePrnInfo &printer)
{
    // Assigning the whole list drops the previous printer's papers, so repeated refreshes do not
    // pile up entries.
    FPapers = {
        {QStringLiteral("A3 ( 297 x 420 毫米)"), 297, 420, 8},  {QStringLiteral("A4 ( 210 x 297 毫米)"), 210, 297, 9},
        {QStringLiteral("A5 ( 148 x 210 毫米)"), 148, 210, 11}, {QStringLiteral("B4 ( 250 x 354 毫米)"), 250, 354, 12},
        {QStringLiteral("B5 ( 182 x 257 毫米)"), 182, 257, 13},
    };
    for (const TvePrnPaperInfo &paper : printer.Papers) {
        // 256 is also the answer for a size not found, so an entry with that code could not be
        // told apart from a miss.
        if (paper.PaperCode == kCustomPaperCode)
            continue;
        // Tenths are rounded to whole millimetres, which lookups compare exactly: 2159 x 2794 is
        // listed as 216 x 279.
        FPapers.push_back(
            {paper.Name, RoundHalfEven(paper.Width / 10.0), RoundHalfEven(paper.Height / 10.0), paper.PaperCode});
    }
}

static bool PaperMatches(const TveReportPaperType &paper, int width, int height, bool landscape)
{
    // The list holds upright sizes, so a landscape page of 297 x 210 has to be compared crosswise
    // to match A4.
    return landscape ? paper.WidthMM == height && paper.HeightMM == width
                     : paper.WidthMM == width && paper.HeightMM == height;
}

int TReportPapers::GetPaperCode(int width, int height, bool landscape) const
{
    const auto found = std::find_if(FPapers.rbegin(), FPapers.rend(), [&](const TveReportPaperType &paper) {
        return PaperMatches(paper, width, height, landscape);
    });
    return found == FPapers.rend() ? kCustomPaperCode : found->PaperCode;
}

int TReportPapers::IndexOf(int width, int height, bool landscape) const
{
    // A size listed twice yields the earlier position, so A4 gives 1 even if the printer lists it
    // too.
    for (int i = 0; i < Count(); ++i)
        if (PaperMatches(FPapers[size_t(i)], width, height, landscape))
            return i;
    return -1;
}

void TReportPapers::GetSize(int index, int &width, int &height) const
{
    if (index < 0 || index >= Count())
        return;
    width = FPapers[size_t(index)].WidthMM;
    height = FPapers[size_t(index)].HeightMM;
}

void TReportPapers::FillNames(QStringList &names) const
{
    names.clear();
    for (const TveReportPaperType &paper : FPapers)
        names << paper.Name;
}

TReportInfo::TReportInfo()
{
    Refresh();
}

void TReportInfo::Refresh()
{
    RefreshFrom(TvePrnInfo::ReadCurrent());
}

void TReportInfo::RefreshFrom(const TvePrnInfo &printer)
{
    FPrinterInstalled = printer.Installed;
    FDpiX = printer.Installed ? printer.DpiX : 600;
    FDpiY = printer.Installed ? printer.DpiY : 600;
    FPapers.Refresh(printer);
}

int TReportInfo::PaperWidthPixels() const
{
    return RoundHalfEven(PaperWidthMM * HorzPixelsPerMM());
}

int TReportInfo::PaperHeightPixels() const
{
    return RoundHalfEven(PaperHeightMM * VertPixelsPerMM());
}

int TReportInfo::PenWidth() const
{
    // A quarter of a millimetre: at 600 dots per inch 23.62 * 0.25 rounds to 6 pixels. The lower
    // limit keeps the width from rounding to 0 at very low resolutions.
    return std::max(1, RoundHalfEven(PixelsPerMM() * 0.25));
}

int TReportInfo::ToPixelsX(int tenths) const
{
    return TenthMMToPixels(tenths, FDpiX);
}

int TReportInfo::ToPixelsY(int tenths) const
{
    return TenthMMToPixels(tenths, FDpiY);
}

int TReportInfo::GetPaperCode(int widthMM, int heightMM) const
{
    // Expects the sizes as the page lies, since the geometry's current orientation decides how
    // they are compared.
    return FPapers.GetPaperCode(widthMM, heightMM, Orientation == 1);
}

int TReportInfo::PaperIndex() const
{
    return FPapers.IndexOf(PaperWidthMM, PaperHeightMM, Orientation == 1);
}

bool TReportInfo::IsSensiblePaperSize(int widthMM, int heightMM)
{
    return widthMM >= kMinPaperMM && widthMM <= kMaxPaperMM && heightMM >= kMinPaperMM && heightMM <= kMaxPaperMM;
}

TReportInfo &GetReportInfo()
{
    // Construction queries the printer, so the first call belongs after Qt's application object
    // has been created.
    static TReportInfo info;
    return info;
}
