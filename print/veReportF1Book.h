#pragma once
// The grid report: a rectangle of a grid (TF1Book) turned into printed
// pages. It reads the grid through its accessors only, so printing,
// previewing and exporting leave the operator's selection as it was.

#include "veF1BookPagination.h"
#include "veReportControl.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class TF1Book;
class TvePrintDevice;
struct TvePaperSettings;
enum class TvePrintResult;

// A refusal of the report, with its message for the user.
class EveReportError : public std::runtime_error
{
public:
    explicit EveReportError(const QString &message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

enum TveDrawBorder : unsigned { xdbLeft = 1u << 0, xdbTop = 1u << 1, xdbRight = 1u << 2, xdbBottom = 1u << 3 };
constexpr unsigned kAllDrawBorders = xdbLeft | xdbTop | xdbRight | xdbBottom;

enum TvePreviewButton : unsigned {
    xpbPrint = 1u << 0,
    xpbCopies = 1u << 1,
    xpbExcel = 1u << 2,
    xpbZoom = 1u << 3,
    xpbFirst = 1u << 4,
    xpbPrior = 1u << 5,
    xpbNext = 1u << 6,
    xpbLast = 1u << 7,
    xpbSetup = 1u << 8,
    xpbClose = 1u << 9,
    xpbPrintOffSet = 1u << 10,
};
constexpr unsigned kAllPreviewButtons = (1u << 11) - 1;

enum TveViewMode : int { vm200, vm150, vm100, vm75, vm50, vm25, vm10, vmPageWidth, vmFullPage };

// A number a host keeps behind a cell of its grid (the cell may show it
// rounded, or as text), and the number format it is exported in.
struct TveExportFigure
{
    int Row = 0, Col = 0;
    double Value = 0;
    QString NumberFormat;
};

class TveF1BookReport : public TveCustomReport
{
public:
    TveF1BookReport();
    ~TveF1BookReport() override;

    // The bound grid, not owned; cleared when the grid is destroyed.
    QPointer<TF1Book> F1Book;

    int FixedRow() const { return FFixedRow; }
    int FixedCol() const { return FFixedCol; }
    int MaxRow() const { return FMaxRow; }
    int MaxCol() const { return FMaxCol; }
    // Negative values become 0.
    void SetFixedRow(int value);
    void SetFixedCol(int value);
    // Capped at 65536 rows and 256 columns.
    void SetMaxRow(int value);
    void SetMaxCol(int value);

    bool IsDrawBorder = true;
    unsigned DrawBorder = kAllDrawBorders;
    bool PrintColHeader = false; // kept; no effect
    bool PrintRowHeader = false; // kept; no effect
    bool PrintGridLine = false;
    bool PrintGridLineNoFixedRect = false;
    bool PrintNoColor = false;
    bool AutoPageBreak = true;
    bool IsPrintLineColor = false;
    bool IsPrintLineStyle = false;
    bool ShowSetupPage[4] = {true, true, true, true};
    TveViewMode DefaultPreviewScale = vmFullPage;
    unsigned PreviewButtons = kAllPreviewButtons;

    // Options kept as text in ReportAttrib.
    bool AutoCalcRowCount() const { return BoolOption("AutoCalcRowCount", "1"); }
    void SetAutoCalcRowCount(bool value) { SetBoolOption("AutoCalcRowCount", value); }
    int RowCountPerPage() const;
    void SetRowCountPerPage(int value);
    bool RowAfterCol() const { return BoolOption("RowAfterCol", "0"); }
    void SetRowAfterCol(bool value) { SetBoolOption("RowAfterCol", value); }
    bool DrawNullRow() const { return BoolOption("DrawNullRow", "0"); }
    void SetDrawNullRow(bool value) { SetBoolOption("DrawNullRow", value); }
    bool HortCenter() const { return BoolOption("ckbHCenter", "0"); }
    void SetHortCenter(bool value) { SetBoolOption("ckbHCenter", value); }
    bool VertCenter() const { return BoolOption("ckbVCenter", "0"); }
    void SetVertCenter(bool value) { SetBoolOption("ckbVCenter", value); }
    bool AutoFooterPos() const { return BoolOption("AutoFooterPos", "0"); }
    void SetAutoFooterPos(bool value) { SetBoolOption("AutoFooterPos", value); }
    bool AutoTitlePos() const { return BoolOption("AutoTitlePos", "0"); }
    void SetAutoTitlePos(bool value) { SetBoolOption("AutoTitlePos", value); }
    bool AutoLeftPos() const { return BoolOption("AutoLeftPos", "0"); }
    void SetAutoLeftPos(bool value) { SetBoolOption("AutoLeftPos", value); }
    bool AutoRightPos() const { return BoolOption("AutoRightPos", "0"); }
    void SetAutoRightPos(bool value) { SetBoolOption("AutoRightPos", value); }

    // Views of the process's page geometry: 0 portrait, 1 landscape. A
    // change of orientation swaps the stored width and height.
    int PageOrientation() const;
    void SetPageOrientation(int orientation);
    int PageWidthMM() const;
    void SetPageWidthMM(int value);
    int PaperHeightMM() const;
    void SetPaperHeightMM(int value);

    // The page settings as one property-bag text (veReportSettings.cpp).
    void LoadSettings(const QString &text);
    QString SaveSettings() const;

    // Cuts the printed rectangle into pages (veF1BookPagination.cpp);
    // nothing without a bound grid.
    void Paginate();
    int GetPageCount() const override { return FPages.Count(); }
    bool GetPageBounds(int page, int &startRow, int &startCol, int &endRow, int &endCol) const override;
    const TveF1BookReportPages &Pages() const { return FPages; }
    TGridPageBreaks PageBreaks;

    // Places the page on the paper, draws the blocks and the cells.
    void DrawPage(TveCanvas &canvas, int pageNumber, TveDrawTarget target) override;

    // Host operations (veReportPrinting.cpp, the dialogs, the export).
    // Preview and the print operations raise EveReportError "没有指定 F1Book "
    // without a bound grid.
    void Preview();
    void Print(bool showProgress);
    // Pages fromPage .. toPage on the system's printer, or, when none is
    // installed, into a PDF file the user names. False when nothing was
    // printed (cancelled, refused, or the file could not be written).
    bool PrintPages(int fromPage, int toPage, bool showProgress);
    // The same pages on a given device, as one job.
    TvePrintResult PrintPagesOn(TvePrintDevice &device, int fromPage, int toPage, bool showProgress);
    // Several copies of a page range as one job, in collated or page order,
    // with the progress window.
    TvePrintResult PrintCopiesOn(TvePrintDevice &device, int fromPage, int toPage, int copies, bool collate);
    // The report's paper for the print device.
    TvePaperSettings PaperSettings() const;
    void ApplyPaperToPrintDevice(TvePrintDevice &device) const;
    bool PageSetup();
    void EditPrintOffset();
    bool ExportToExcelFile(const QString &fileName, bool convertNumbers);
    // Asked at each export: cells of the bound grid that go into the workbook
    // as these numbers at full precision, whatever they show.
    std::function<std::vector<TveExportFigure>()> ExportFigures;

    // Sizes in tenths of a millimetre of a column or row (0 when hidden)
    // and of a run of them.
    int ColSize(int col) const;
    int RowSize(int row) const;
    int ColsSize(int first, int last) const;
    int RowsSize(int first, int last) const;

private:
    friend class TveF1BookPageBody;

    bool BoolOption(const char *name, const char *absent) const;
    void SetBoolOption(const char *name, bool value);
    void RequireGrid() const;

    // Width and height of a page's printed cells (fixed ones and empty rows
    // included).
    QSize ContentSize(const TveF1BookReportPage &page) const;
    // Empty ruled rows drawn under a short page in count mode.
    int NullRowCount(const TveF1BookReportPage &page) const;
    void CentreMargins(const TveF1BookReportPage &page);
    void ApplyAutoPositions(const TveF1BookReportPage &page, const TMarginInfo &kept);

    int FFixedRow = 0;
    int FFixedCol = 0;
    int FMaxRow = 10;
    int FMaxCol = 10;
    TveF1BookReportPages FPages;
};
