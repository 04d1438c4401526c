/*
 * Draws one page of a grid report onto the report's canvas. Draw sets the margins, then paints up
 * to four regions (corner, fixed rows, fixed columns, body), each cell by cell, and the frame
 * last. Edges are laid out in tenths and turned into pixels only when they are stroked. The
 * report's Margin is shared state: it is moved for the page and put back at the end, so the
 * drawing methods rely on being called from Draw.
 */
#include "veF1BookPageBody.h"

#include "TF1Book.h"
#include "veReportInfo.h"

#include <algorithm>

namespace {

// Only the dash pattern survives: medium and lighter variants give the same style, as the width
// comes from the report info. Styles not named here print solid.
Qt::PenStyle PenStyleOf(int borderStyle)
{
    switch (borderStyle) {
    case F1LineDashed:
    case F1LineMediumDashed: return Qt::DashLine;
    case F1LineDotted: return Qt::DotLine;
    case F1LineDashDot:
    case F1LineMediumDashDot:
    case F1LineSlantedDashDot: return Qt::DashDotLine;
    case F1LineDashDotDot:
    case F1LineMediumDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Red is in the low byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor ColorOf(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int(colorRef >> 8 & 0xFF), int(colorRef >> 16 & 0xFF));
}

TveHorizontal HorizontalOf(const TF1Xf &xf, int cellType)
{
    if (xf.HAlign == F1HAlignRight)
        return TveHorizontal::Right;
    if (xf.HAlign == F1HAlignCenter)
        return TveHorizontal::Centre;
    // General alignment prints as the grid shows it: numbers right,
    // logicals centred.
    if (xf.HAlign == F1HAlignGeneral) {
        // The sign is dropped so that the negative types align like their positive ones.
        const int type = std::abs(cellType);
        if (type == F1TypeNumber)
            return TveHorizontal::Right;
        if (type == F1TypeLogical)
            return TveHorizontal::Centre;
    }
    return TveHorizontal::Left;
}

TveVertical VerticalOf(const TF1Xf &xf)
{
    if (xf.VAlign == F1VAlignCenter)
        return TveVertical::Centre;
    if (xf.VAlign == F1VAlignBottom)
        return TveVertical::Bottom;
    return TveVertical::Top;
}

} // namespace

// Takes the fixed sizes and the count of null rows once for the whole page. The report's F1Book
// must be set, as it is dereferenced here.
TveF1BookPageBody::TveF1BookPageBody(TveF1BookReport &report, const TveF1BookReportPage &page, TveDrawTarget target)
    : FReport(report), FBook(*report.F1Book), FPage(page), FTarget(target)
{
    FFixedWidth = report.ColsSize(1, report.FixedCol());
    FFixedHeight = report.RowsSize(1, report.FixedRow());
    FNullRows = report.NullRowCount(page);
}

QString TveF1BookPageBody::CellText(const TF1Book &book, int row, int col)
{
    const int type = book.CellType(row, col);
    // A text cell that holds "0" is not among these kinds, so it prints even when zeros are
    // hidden.
    const bool zeroKind = type == F1TypeEmpty || type == F1TypeNumber || type == F1TypeLogical || type == -F1TypeNumber
        || type == -F1TypeLogical;
    if (zeroKind && !book.ShowZeroValues() && book.Entry(row, col) == QLatin1String("0"))
        return QString();
    return book.FormattedText(row, col);
}

void TveF1BookPageBody::Draw()
{
    TMarginInfo &margin = FReport.Margin;
    const TMarginInfo kept = margin;
    if (FReport.HortCenter() || FReport.VertCenter())
        FReport.CentreMargins(FPage);
    // The adjustment after centring, so a centred page moves with it too.
    if (FTarget == dtPrinter)
        margin.Shift(10 * margin.PrintOffsetHorz, 10 * margin.PrintOffsetVert);

    const int fixedRow = FReport.FixedRow(), fixedCol = FReport.FixedCol();
    // With 2 fixed rows the body begins at row 3, so a StartRow of 3 marks the first band.
    const bool firstRowBand = FPage.StartRow == fixedRow + 1;
    const bool firstColBand = FPage.StartCol == fixedCol + 1;
    // A merged cell of the fixed lines grows into the body only on the
    // pages that begin the body.
    const int growRows = firstRowBand ? std::min(FReport.MaxRow(), FPage.EndRow) : fixedRow;
    // On other pages the limit is the last fixed line, and DrawCell cuts the merged cell there.
    const int growCols = firstColBand ? std::min(FReport.MaxCol(), FPage.EndCol) : fixedCol;
    const QPoint origin(margin.Left, margin.Top);
    const QPoint fixedSize(FFixedWidth, FFixedHeight);

    if (fixedRow > 0 && fixedCol > 0)
        DrawRegion({Region::Corner, 1, fixedRow, 1, fixedCol, origin, growRows, growCols});
    if (fixedRow > 0)
        DrawRegion({Region::FixedRows, 1, fixedRow, FPage.StartCol, FPage.EndCol, origin + QPoint(FFixedWidth, 0),
                    growRows, FPage.EndCol});
    if (fixedCol > 0)
        DrawRegion({Region::FixedCols, FPage.StartRow, FPage.EndRow, 1, fixedCol, origin + QPoint(0, FFixedHeight),
                    FPage.EndRow, growCols});
    DrawRegion({Region::Body, FPage.StartRow, FPage.EndRow, FPage.StartCol, FPage.EndCol, origin + fixedSize,
                FPage.EndRow, FPage.EndCol});
    // Comes last, to cover the cell edges, but before the margins are restored, since it reads
    // them.
    if (FReport.IsDrawBorder)
        DrawFrame();
    // Without this the shift would add up from page to page.
    margin = kept;
}

void TveF1BookPageBody::DrawRegion(const RegionSpan &region)
{
    int y = region.Origin.y();
    for (int row = region.Row1; row <= region.Row2; ++row) {
        int x = region.Origin.x();
        for (int col = region.Col1; col <= region.Col2; ++col) {
            DrawCell(region, row, col, QPoint(x, y));
            x += FReport.ColSize(col);
        }
        y += FReport.RowSize(row);
    }
    // y now stands below the last row, where the null rows begin. These two regions side by side
    // cover the page's full width, so each draws the boxes of its own columns.
    if (region.Kind == Region::FixedCols || region.Kind == Region::Body)
        DrawNullRows(region, y);
}

// A merged area is drawn whole by its top left cell, as far as the region's limits allow; its
// other cells draw nothing.
void TveF1BookPageBody::DrawCell(const RegionSpan &region, int row, int col, QPoint corner)
{
    const TF1Range area = FBook.MergedAreaAt(row, col);
    if (area.Row1 != row || area.Col1 != col)
        return; // covered by a merged area that starts elsewhere
    int width = FReport.ColSize(col), height = FReport.RowSize(row);
    int lastRow = row, lastCol = col;
    bool cutBottom = false, cutRight = false;
    // With an area of rows 5 to 9 and a limit of 7, the height takes in rows 6 and 7, lastRow is
    // 7, and row 8 sets cutBottom, which later drops the bottom edge.
    for (int r = row + 1; r <= area.Row2 && !cutBottom; ++r) {
        cutBottom = r > region.RowLimit;
        if (!cutBottom) {
            height += FReport.RowSize(r);
            lastRow = r;
        }
    }
    for (int c = col + 1; c <= area.Col2 && !cutRight; ++c) {
        cutRight = c > region.ColLimit;
        if (!cutRight) {
            width += FReport.ColSize(c);
            lastCol = c;
        }
    }
    if (width <= 0 || height <= 0)
        return; // hidden
    const QRect rect(corner, QSize(width, height));

    const TF1Xf xf = FBook.CellXf(row, col);
    const QString text = CellText(FBook, row, col);
    // Only the text is skipped for an empty cell; its edges are still drawn below.
    if (!text.isEmpty()) {
        TveReportFont font;
        font.Name = xf.Font.Name;
        font.Size = qRound(xf.Font.Size);
        font.Color = FReport.PrintNoColor ? 0 : int(xf.Font.Color);
        font.Bold = xf.Font.Bold;
        font.Italic = xf.Font.Italic;
        font.Underline = xf.Font.Underline;
        font.StrikeOut = xf.Font.Strikeout;
        FReport.DrawTextInRect(rect, text, font, xf.WordWrap ? TveTextControls(xtcWordBreak) : 0, VerticalOf(xf),
                               HorizontalOf(xf, FBook.CellType(row, col)));
    }

    const TF1CellFormat format = FBook.CellFormatAt(row, col);
    bool on[4];
    // The same number selects the side in on and in BorderStyle, so the two orders must agree.
    for (int side = 0; side < 4; ++side)
        on[side] = format.BorderStyle(side) != F1LineNone;
    on[Bottom] = on[Bottom] && !cutBottom;
    on[Right] = on[Right] && !cutRight;
    // Passes the last line covered, not the first, so a merged cell that reaches the page's end
    // keeps its outer edge.
    ApplyRegionRules(region.Kind, lastRow, lastCol, on);
    DrawEdges(rect, on, &format);
}

// Changes on in place. On a page of columns 4 to 8 with line styles printed, a body cell ending in
// column 6 gives up its right edge and one ending in column 8 keeps it; otherwise two cells could
// stroke different styles over the same line.
void TveF1BookPageBody::ApplyRegionRules(Region region, int lastRow, int lastCol, bool on[4]) const
{
    if (FReport.IsPrintLineStyle) {
        // Inner edges are drawn once, by the cell below or to the right.
        const bool lastColumn = lastCol >= FPage.EndCol, lastLine = lastRow >= FPage.EndRow;
        switch (region) {
        case Region::Corner: on[Right] = on[Bottom] = false; break;
        case Region::FixedRows:
            on[Bottom] = false;
            on[Right] = on[Right] && lastColumn;
            break;
        case Region::FixedCols:
            on[Right] = false;
            on[Bottom] = on[Bottom] && lastLine;
            break;
        case Region::Body:
            on[Right] = on[Right] && lastColumn;
            on[Bottom] = on[Bottom] && lastLine;
            break;
        }
    }
    // Runs last and overrides the rules above: all four edges go on, even one dropped because the
    // cell was cut.
    if (FReport.PrintGridLine || (FReport.PrintGridLineNoFixedRect && region == Region::Body))
        on[Top] = on[Left] = on[Bottom] = on[Right] = true;
}

void TveF1BookPageBody::DrawEdges(const QRect &tenths, const bool on[4], const TF1CellFormat *format)
{
    TveCanvas &canvas = *FReport.FCanvas;
    const int penWidth = GetReportInfo().PenWidth();
    const QPoint topLeft = FReport.ToPixels(tenths.topLeft());
    // Built from x + width because QRect's own bottomRight is one less. Converting the corner
    // rather than the size also gives neighbouring cells the same pixel for their shared edge.
    const QPoint bottomRight = FReport.ToPixels(QPoint(tenths.x() + tenths.width(), tenths.y() + tenths.height()));
    const QPoint topRight(bottomRight.x(), topLeft.y()), bottomLeft(topLeft.x(), bottomRight.y());
    struct Stroke
    {
        Side Which;
        QPoint From, To;
    };
    const Stroke strokes[] = {{Top, topLeft, topRight},
                              {Right, topRight, bottomRight},
                              {Bottom, bottomRight, bottomLeft},
                              {Left, bottomLeft, topLeft}};
    for (const Stroke &stroke : strokes) {
        if (!on[stroke.Which])
            continue;
        // Null rows pass no format, which makes their lines black and solid.
        const bool colored = format && FReport.IsPrintLineColor, styled = format && FReport.IsPrintLineStyle;
        canvas.Pen = TvePen{penWidth, colored ? ColorOf(format->BorderColor(stroke.Which)) : QColor(Qt::black),
                            styled ? PenStyleOf(format->BorderStyle(stroke.Which)) : Qt::SolidLine};
        canvas.Line(stroke.From, stroke.To);
    }
    canvas.Pen = TvePen{penWidth, Qt::black, Qt::SolidLine};
}

// Draws empty boxes as tall as the page's last row: 3 null rows of height 60 start at top, top +
// 60 and top + 120. DrawFrame adds the same 180 to its height, so the two must change together.
void TveF1BookPageBody::DrawNullRows(const RegionSpan &region, int top)
{
    if (FNullRows <= 0)
        return;
    const bool allSides[4] = {true, true, true, true};
    const int height = FReport.RowSize(FPage.EndRow);
    for (int i = 0; i < FNullRows; ++i, top += height) {
        int x = region.Origin.x();
        for (int col = region.Col1; col <= region.Col2; ++col) {
            const int width = FReport.ColSize(col);
            if (width > 0)
                DrawEdges(QRect(x, top, width, height), allSides, nullptr);
            x += width;
        }
    }
}

void TveF1BookPageBody::DrawFrame()
{
    const TMarginInfo &margin = FReport.Margin;
    const int width = FFixedWidth + FReport.ColsSize(FPage.StartCol, FPage.EndCol);
    int height = FFixedHeight + FReport.RowsSize(FPage.StartRow, FPage.EndRow);
    if (FNullRows > 0)
        height += FNullRows * FReport.RowSize(FPage.EndRow);
    const QPoint topLeft = FReport.ToPixels(QPoint(margin.Left, margin.Top));
    const QPoint bottomRight = FReport.ToPixels(QPoint(margin.Left + width, margin.Top + height));
    const QPoint topRight(bottomRight.x(), topLeft.y()), bottomLeft(topLeft.x(), bottomRight.y());
    struct Stroke
    {
        unsigned Side;
        QPoint From, To;
    };
    const Stroke strokes[] = {{xdbLeft, bottomLeft, topLeft},
                              {xdbTop, topLeft, topRight},
                              {xdbRight, topRight, bottomRight},
                              {xdbBottom, bottomRight, bottomLeft}};
    TveCanvas &canvas = *FReport.FCanvas;
    const int penWidth = GetReportInfo().PenWidth();
    // The strokes run left, top, right, bottom; where a white and a black side meet, the later one
    // covers the corner.
    for (const Stroke &stroke : strokes) {
        // A white side hides the cell edges under it.
        canvas.Pen = TvePen{2 * penWidth, (FReport.DrawBorder & stroke.Side) ? Qt::black : Qt::white, Qt::SolidLine};
        canvas.Line(stroke.From, stroke.To);
    }
    // Leaves the plain pen for whatever is drawn next.
    canvas.Pen = TvePen{penWidth, Qt::black, Qt::SolidLine};
}
