#pragma once
// The one page geometry of the process: the paper every grid report prints
// on, the resolution of the current printer, the pen width and the list of
// papers offered in the page setup.

#include <QString>
#include <QStringList>
#include <vector>

// One paper of the list, its size in millimetres as it stands upright.
struct TveReportPaperType
{
    QString Name;
    int WidthMM = 0;
    int HeightMM = 0;
    int PaperCode = 0; // the printer's code; 256 is a size of its own
};

// A paper as a printer lists it, sizes in tenths of a millimetre.
struct TvePrnPaperInfo
{
    int PaperCode = 0;
    QString Name;
    int Width = 0;
    int Height = 0;
};

// What the current printer tells about itself.
struct TvePrnInfo
{
    bool Installed = false;
    QString DeviceName;
    int DpiX = 600;
    int DpiY = 600;
    std::vector<TvePrnPaperInfo> Papers;

    // The system's default (else first) printer; nothing installed when the
    // system has none.
    static TvePrnInfo ReadCurrent();
};

constexpr int kCustomPaperCode = 256;

// The library's five papers followed by the printer's own.
class TReportPapers
{
public:
    void Refresh(const TvePrnInfo &printer);
    // Searches from the last entry (the printer's papers win); 256 when none.
    int GetPaperCode(int width, int height, bool landscape) const;
    // Searches from the first entry; -1 when none.
    int IndexOf(int width, int height, bool landscape) const;
    // Leaves width and height unchanged for an index outside the list.
    void GetSize(int index, int &width, int &height) const;
    void FillNames(QStringList &names) const;
    int Count() const { return int(FPapers.size()); }
    const TveReportPaperType &At(int index) const { return FPapers[size_t(index)]; }

private:
    std::vector<TveReportPaperType> FPapers;
};

class TReportInfo
{
public:
    TReportInfo();

    // Re-reads the current printer.
    void Refresh();
    // Takes resolution and papers from the printer described (600 dots per
    // inch when none is installed).
    void RefreshFrom(const TvePrnInfo &printer);
    bool PrinterInstalled() const { return FPrinterInstalled; }

    int PaperWidthMM = 210;
    int PaperHeightMM = 297;
    int Orientation = 0; // 0 portrait, 1 landscape

    int DpiX() const { return FDpiX; }
    int DpiY() const { return FDpiY; }
    double PixelsPerMM() const { return FDpiY / 25.4; }
    double PixelsPerTenthMM() const { return PixelsPerMM() / 10; }
    double HorzPixelsPerMM() const { return FDpiX / 25.4; }
    double VertPixelsPerMM() const { return FDpiY / 25.4; }
    int PaperWidthTenths() const { return PaperWidthMM * 10; }
    int PaperHeightTenths() const { return PaperHeightMM * 10; }
    int PaperWidthPixels() const;
    int PaperHeightPixels() const;
    int PenWidth() const;
    // Tenths of a millimetre as device pixels, each axis at its own resolution.
    int ToPixelsX(int tenths) const;
    int ToPixelsY(int tenths) const;

    int GetPaperCode(int widthMM, int heightMM) const;
    int PaperIndex() const;
    TReportPapers &Papers() { return FPapers; }
    const TReportPapers &Papers() const { return FPapers; }

    // The print job's name.
    QString PrinterTitle() const { return FPrinterTitle; }
    void SetPrinterTitle(const QString &title) { FPrinterTitle = title; }

    // Paper sizes the page setup accepts, in millimetres.
    static constexpr int kMinPaperMM = 10;
    static constexpr int kMaxPaperMM = 2000;
    static bool IsSensiblePaperSize(int widthMM, int heightMM);

private:
    bool FPrinterInstalled = false;
    int FDpiX = 600;
    int FDpiY = 600;
    QString FPrinterTitle = QStringLiteral("veReport");
    TReportPapers FPapers;
};

// The geometry, created on first use.
TReportInfo &GetReportInfo();
