/*
 * Measures cells in tenths of a millimetre, derives margins from those measures and draws single
 * pages. Drawing needs pages that an earlier Paginate left in FPages. DrawPage moves Margin for
 * the title and footer blocks, restores it, then hands the cells to TveF1BookPageBody. Options are
 * text in ReportAttrib, whereas paper size and orientation live in the shared geometry, so setting
 * them on one report changes them for the others too.
 */
#include "veReportF1Book.h"

#include "TF1Book.h"
#include "veF1BookPageBody.h"
#include "veReportInfo.h"
#include "veReportUnits.h"

#include <algorithm>

TveF1BookReport::TveF1BookReport()
{
    SetAutoCalcRowCount(true);
}

TveF1BookReport::~TveF1BookReport() = default;

void TveF1BookReport::SetFixedRow(int value)
{
    FFixedRow = std::max(0, value);
}

void TveF1BookReport::SetFixedCol(int value)
{
    FFixedCol = std::max(0, value);
}

void TveF1BookReport::SetMaxRow(int value)
{
    FMaxRow = std::min(value, 65536);
}

void TveF1BookReport::SetMaxCol(int value)
{
    FMaxCol = std::min(value, 256);
}

bool TveF1BookReport::BoolOption(const char *name, const char *absent) const
{
    // Text other than exactly "1" reads as false, even "true"; absent stands in for a missing
    // entry.
    return ReportAttrib.GetValue(QLatin1String(name), QLatin1String(absent)) == QLatin1String("1");
}

void TveF1BookReport::SetBoolOption(const char *name, bool value)
{
    ReportAttrib.SetValue(QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TveF1BookReport::RowCountPerPage() const
{
    bool ok = false;
    const int value = ReportAttrib.GetValue(QStringLiteral("RowCountPerPage"), QStringLiteral("30")).toInt(&ok);
    // Text that is no number falls back to 30, but a stored 0 or negative number is returned as it
    // is.
    return ok ? value : 30;
}

void TveF1BookReport::SetRowCountPerPage(int value)
{
    ReportAttrib.SetValue(QStringLiteral("RowCountPerPage"), QString::number(value));
}

int TveF1BookReport::PageOrientation() const
{
    return GetReportInfo().Orientation;
}

void TveF1BookReport::SetPageOrientation(int orientation)
{
    TReportInfo &info = GetReportInfo();
    // Without this test a repeated call would swap the sizes back. Going from 0 to 1 turns 210 x
    // 297 into 297 x 210, so a caller that sets sizes as well must set the orientation first.
    if (orientation == info.Orientation)
        return;
    info.Orientation = orientation;
    std::swap(info.PaperWidthMM, info.PaperHeightMM);
    info.Refresh();
}

int TveF1BookReport::PageWidthMM() const
{
    return GetReportInfo().PaperWidthMM;
}

void TveF1BookReport::SetPageWidthMM(int value)
{
    // As the orientation: the printer is asked again only for a change.
    TReportInfo &info = GetReportInfo();
    if (value == info.PaperWidthMM)
        return;
    info.PaperWidthMM = value;
    info.Refresh();
}

int TveF1BookReport::PaperHeightMM() const
{
    return GetReportInfo().PaperHeightMM;
}

void TveF1BookReport::SetPaperHeightMM(int value)
{
    TReportInfo &info = GetReportInfo();
    if (value == info.PaperHeightMM)
        return;
    info.PaperHeightMM = value;
    info.Refresh();
}

void TveF1BookReport::RequireGrid() const
{
    if (!F1Book)
        throw EveReportError(QStringLiteral("没有指定 F1Book "));
}

// Needs a bound grid. A hidden column counts as 0 and so drops out of the sums.
int TveF1BookReport::ColSize(int col) const
{
    return F1Book->ColHidden(col) ? 0 : TwipsToTenthMM(F1Book->ColWidthTwips(col));
}

int TveF1BookReport::RowSize(int row) const
{
    return F1Book->RowHidden(row) ? 0 : TwipsToTenthMM(F1Book->RowHeight(row));
}

int TveF1BookReport::ColsSize(int first, int last) const
{
    // Columns are converted one by one and then added, so the total agrees with placing them one
    // after another. An empty run, such as 1 to 0 without fixed columns, gives 0.
    int size = 0;
    for (int col = first; col <= last; ++col)
        size += ColSize(col);
    return size;
}

int TveF1BookReport::RowsSize(int first, int last) const
{
    int size = 0;
    for (int row = first; row <= last; ++row)
        size += RowSize(row);
    return size;
}

bool TveF1BookReport::GetPageBounds(int page, int &startRow, int &startCol, int &endRow, int &endCol) const
{
    // Callers count pages from 1, FPages from 0. On false the output values stay untouched.
    const TveF1BookReportPage *bounds = FPages.GetPage(page - 1);
    if (!bounds)
        return false;
    startRow = bounds->StartRow;
    startCol = bounds->StartCol;
    endRow = bounds->EndRow;
    endCol = bounds->EndCol;
    return true;
}

int TveF1BookReport::NullRowCount(const TveF1BookReportPage &page) const
{
    if (AutoCalcRowCount() || !DrawNullRow() || page.EndRow < 1)
        return 0;
    // Fixed rows use up part of the page's row count. With 30 rows per page, 2 fixed rows and a
    // page of rows 59 to 70, 59 + 30 - 2 - 1 - 70 gives 16 empty rows.
    return std::max(0, page.StartRow + RowCountPerPage() - FFixedRow - 1 - page.EndRow);
}

QSize TveF1BookReport::ContentSize(const TveF1BookReportPage &page) const
{
    const int nullRows = NullRowCount(page);
    return {ColsSize(1, FFixedCol) + ColsSize(page.StartCol, page.EndCol),
            RowsSize(1, FFixedRow) + RowsSize(page.StartRow, page.EndRow)
                + (nullRows > 0 ? nullRows * RowSize(page.EndRow) : 0)};
}

void TveF1BookReport::CentreMargins(const TveF1BookReportPage &page)
{
    const QSize content = ContentSize(page);
    // Horizontal centring ignores the side margins, while vertical centring works between top and
    // bottom margin. On paper 2970 high with content 2000, top 200 and bottom 100, Top becomes 200
    // + 670 / 2 = 535.
    if (HortCenter())
        Margin.Left = (PaperWidth() - content.width()) / 2;
    if (VertCenter())
        Margin.Top += (PaperHeight() - content.height() - Margin.Top - Margin.Bottom) / 2;
}

void TveF1BookReport::ApplyAutoPositions(const TveF1BookReportPage &page, const TMarginInfo &kept)
{
    // Without an automatic position the centred margins are dropped, so the blocks stay where the
    // settings put them.
    if (!AutoFooterPos() && !AutoTitlePos() && !AutoLeftPos() && !AutoRightPos()) {
        Margin.Assign(kept);
        return;
    }
    const QSize content = ContentSize(page);
    if (AutoFooterPos()) {
        // Must run before Top is restored below, because it measures from the centred Top. The
        // footer keeps its distance to the content's end: with Bottom now 435 and kept values of
        // 50 and 100, Footer becomes 385.
        Margin.Bottom = PaperHeight() - Margin.Top - content.height();
        Margin.Footer = std::min(Margin.Bottom + kept.Footer - kept.Bottom, Margin.Bottom);
    } else {
        Margin.Bottom = kept.Bottom;
        Margin.Footer = kept.Footer;
    }
    if (AutoTitlePos()) {
        Margin.title = std::min(Margin.Top + kept.title - kept.Top, Margin.Top);
    } else {
        Margin.Top = kept.Top;
        Margin.title = kept.title;
    }
    if (!AutoLeftPos())
        Margin.Left = kept.Left;
    // Comes after Left is settled, since the automatic right margin is what Left and the content
    // leave over.
    Margin.Right = AutoRightPos() ? PaperWidth() - Margin.Left - content.width() : kept.Right;
}

void TveF1BookReport::DrawPage(TveCanvas &canvas, int pageNumber, TveDrawTarget target)
{
    const TReportInfo &info = GetReportInfo();
    FCanvas = &canvas;
    FOffsetX = FOffsetY = 0;
    if (target == dtPrinter) {
        // Device pixels become tenths of a millimetre: 100 pixels at 600 dots per inch give 42, so
        // the offset is -42. It is negative because the printer's origin lies inside the sheet's
        // edge.
        FOffsetX = -RoundHalfEven(canvas.PhysicalOffset().x() * 254.0 / info.DpiX());
        FOffsetY = -RoundHalfEven(canvas.PhysicalOffset().y() * 254.0 / info.DpiY());
    }
    ResetPen();
    const TveF1BookReportPage *page = FPages.GetPage(pageNumber - 1);
    if (!page || !F1Book)
        return;
    const TMarginInfo kept = Margin;
    if (HortCenter() || VertCenter())
        CentreMargins(*page);
    ApplyAutoPositions(*page, kept);
    if (target == dtPrinter)
        Margin.Shift(10 * Margin.PrintOffsetHorz, 10 * Margin.PrintOffsetVert);
    TveCustomReport::DrawPage(canvas, pageNumber, target);
    // The body starts from the stored margins, not from the block positions or the print offset.
    Margin.Assign(kept);
    ResetPen();
    TveF1BookPageBody(*this, *page, target).Draw();
}
