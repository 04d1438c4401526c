/*
 * Draws what surrounds a report's content on one page: eight title and footer blocks, placed from
 * the margins in tenths of a millimetre and converted to pixels only when text is laid out.
 * DrawPage drives it: it stores the canvas, refreshes the macros, runs the handlers, resets the
 * pen and then draws the blocks. The text helpers measure with whatever font is on the canvas, so
 * DrawTextInRect sets the font first and puts the old one back at the end.
 */
#include "veReportControl.h"

#include "veReportInfo.h"
#include "veReportUnits.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace {

// Tabs become blanks up to the next multiple of eight characters.
QString ExpandTabs(const QString &line)
{
    QString result;
    for (QChar ch : line) {
        // After "ab" a tab adds six blanks; at a multiple of eight it adds a full eight.
        if (ch == QLatin1Char('\t'))
            result += QString(8 - result.size() % 8, QLatin1Char(' '));
        else
            result += ch;
    }
    return result;
}

// Wraps one line to width pixels, a character at a time; a character wider
// than the width still gets a line of its own.
QStringList WrapLine(TveCanvas &canvas, const QString &line, int width)
{
    if (line.isEmpty())
        return {QString()};
    QStringList lines;
    QString built;
    for (QChar ch : line) {
        built += ch;
        // With 10-pixel characters and a width of 25, "abcd" overflows at "abc", so "ab" is stored
        // and "c" starts the next line. The size test keeps a lone wide character from producing
        // an empty line.
        if (built.size() >= 2 && canvas.TextWidth(built) > width) {
            lines << built.left(built.size() - 1);
            built = ch;
        }
    }
    lines << built;
    return lines;
}

// The step from one text line to the next, i lines down.
int LineStep(int i, int lineHeight)
{
    // Also gives the height of a block when i is the number of lines: two lines of height 20 take
    // 2 * 22 * 1.01 = 44.44, so 44.
    return RoundHalfEven(i * (lineHeight + 2) * 1.01);
}

// Shrinks the canvas font while above size 4 until the widest line fits the
// width, then until the lines fit the height.
void ShrinkToFit(TveCanvas &canvas, const QStringList &lines, QSize box)
{
    // The widest line is picked once, at the starting size, and only that one is measured again
    // while shrinking. Text that is still too large at size 4 stays so and is cut by the clip.
    const auto widest = std::max_element(lines.begin(), lines.end(), [&](const QString &a, const QString &b) {
        return canvas.TextWidth(a) < canvas.TextWidth(b);
    });
    if (widest != lines.end())
        while (canvas.Font.Size > 4 && canvas.TextWidth(*widest) > box.width())
            --canvas.Font.Size;
    while (canvas.Font.Size > 4
           && RoundHalfEven(canvas.TextHeight(QStringLiteral("整")) * 1.01 * lines.size()) > box.height())
        --canvas.Font.Size;
}

} // namespace

QPoint TveBaseReport::ToPixels(QPoint tenths) const
{
    const TReportInfo &info = GetReportInfo();
    // The offset is in tenths too, so it is added before the conversion.
    return {info.ToPixelsX(tenths.x() + FOffsetX), info.ToPixelsY(tenths.y() + FOffsetY)};
}

// Both corners are converted by position, so rectangles sharing an edge in tenths share it in
// pixels; rounded widths could drift apart.
QRect TveBaseReport::ToPixels(const QRect &tenths) const
{
    // Edges, not sizes: QRect's right() is left() + width() - 1.
    return QRect(ToPixels(tenths.topLeft()),
                 ToPixels(QPoint(tenths.x() + tenths.width(), tenths.y() + tenths.height())));
}

void TveBaseReport::DrawTextInRect(const QRect &rect, const QString &text, const TveReportFont &font,
                                   TveTextControls flags, TveVertical vertical, TveHorizontal horizontal)
{
    TveCanvas &canvas = *FCanvas;
    // Keeps text off the ruled lines: a pen 3 pixels wide gives an inset of 6, and there is always
    // at least one pixel.
    const int inset = std::max(1, 2 * GetReportInfo().PenWidth());
    const QPoint topLeft = ToPixels(rect.topLeft()) + QPoint(inset, inset);
    const QPoint bottomRight =
        ToPixels(QPoint(rect.x() + rect.width(), rect.y() + rect.height())) - QPoint(inset, inset);
    const int left = topLeft.x(), top = topLeft.y(), right = bottomRight.x(), bottom = bottomRight.y();

    const TveReportFont savedFont = canvas.Font;
    canvas.Font = font;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (flags & xtcWordBreak) {
        QStringList wrapped;
        for (const QString &line : lines)
            wrapped << WrapLine(canvas, line, right - left);
        lines = wrapped;
    } else if (flags & xtcSelfAdapt) {
        ShrinkToFit(canvas, lines, QSize(right - left, bottom - top));
    }

    const int lineHeight = canvas.TextHeight(QStringLiteral("整"));
    // Measured after wrapping or shrinking, since both change the line count or the line height
    // that vertical placement depends on.
    const int blockHeight = LineStep(int(lines.size()), lineHeight);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = ExpandTabs(lines[i]);
        const int width = canvas.TextWidth(line);
        int x = left;
        // Clamping to the left edge keeps the start of an overlong line visible: between 0 and
        // 100, a width of 120 would otherwise start at -10.
        if (horizontal == TveHorizontal::Centre)
            x = std::max(left, (left + right - width) / 2);
        else if (horizontal == TveHorizontal::Right)
            x = std::max(left, right - width);
        const int step = std::max(0, LineStep(i, lineHeight));
        int y = top + step;
        // The block is placed as a whole and each line then steps down from its top: between 100
        // and 200, a block 44 high starts at 128.
        if (vertical == TveVertical::Centre)
            y = std::max(top, (top + bottom - blockHeight) / 2) + step;
        else if (vertical == TveVertical::Bottom)
            y = std::max(top, bottom - blockHeight) + step;
        // The clip begins at the line's own corner and ends at the inset corner of the box, so
        // overflow is cut at the right and bottom.
        canvas.TextOut(QRect(QPoint(x, y), QPoint(right, bottom)), QPoint(x, y), line);
    }
    canvas.Font = savedFont;
}

TveCustomReport::TveCustomReport()
{
    Macro.SetValue(QStringLiteral("[日期]"), QString());
    Macro.SetValue(QStringLiteral("[时间]"), QString());
    Macro.SetValue(QStringLiteral("[页码]"), QStringLiteral("1"));
    // Page number and total start at 1 so that both macros have a value before any drawing; a grid
    // report replaces the total when it paginates.
    Macro.SetValue(QStringLiteral("[总页数]"), QStringLiteral("1"));
}

const THeaderFooter *TveCustomReport::Block(int index) const
{
    const THeaderFooter *blocks[] = {&Title,  &TitleLeft,  &TitleCenter,  &TitleRight,
                                     &Footer, &FooterLeft, &FooterCenter, &FooterRight};
    // The bound must match the array: 0 to 3 are the titles, 4 to 7 the footers.
    return index >= 0 && index < 8 ? blocks[index] : nullptr;
}

THeaderFooter *TveCustomReport::Block(int index)
{
    return const_cast<THeaderFooter *>(std::as_const(*this).Block(index));
}

// The base report has no sheet rectangle; it returns false and leaves the arguments untouched.
bool TveCustomReport::GetPageBounds(int, int &, int &, int &, int &) const
{
    return false;
}

void TveCustomReport::SetDateTimeMacros()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    Macro.SetValue(QStringLiteral("[日期]"),
                   QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day()));
    Macro.SetValue(QStringLiteral("[时间]"), QLocale().toString(now.time(), QLocale::LongFormat));
}

void TveCustomReport::DoDrawOnePage(int pageCount, int pageIndex, TveDrawTarget target)
{
    if (OnDrawOnePage)
        OnDrawOnePage(pageCount, pageIndex, Macro, target);
}

void TveCustomReport::DoDrawOnePageEx(int pageCount, int pageIndex, TveDrawTarget target)
{
    if (!OnDrawOnePageEx)
        return;
    int startRow = 0, startCol = 0, endRow = 0, endCol = 0;
    // The result is not checked: when no bounds are given, the handler receives the zeros set
    // above.
    GetPageBounds(pageIndex, startRow, startCol, endRow, endCol);
    OnDrawOnePageEx(pageCount, pageIndex, startRow, startCol, endRow, endCol, Macro, target);
}

int TveCustomReport::PaperWidth()
{
    return GetReportInfo().PaperWidthTenths();
}

int TveCustomReport::PaperHeight()
{
    return GetReportInfo().PaperHeightTenths();
}

// Needs FCanvas, which DrawPage sets.
void TveCustomReport::ResetPen()
{
    FCanvas->Pen = TvePen{GetReportInfo().PenWidth(), Qt::black, Qt::SolidLine};
}

void TveCustomReport::DrawPage(TveCanvas &canvas, int pageNumber, TveDrawTarget target)
{
    FCanvas = &canvas;
    SetDateTimeMacros();
    // Set before the handlers run, because they are passed Macro and should find this page's
    // number in it.
    Macro.SetValue(QStringLiteral("[页码]"), QString::number(pageNumber));
    if (OnDrawBefore)
        OnDrawBefore(pageNumber, target);
    DoDrawOnePage(GetPageCount(), pageNumber, target);
    DoDrawOnePageEx(GetPageCount(), pageNumber, target);
    // A handler may have left another pen on the canvas.
    ResetPen();
    DrawBlocks();
}

void TveCustomReport::DrawBlocks()
{
    const int w = PaperWidth(), h = PaperHeight();
    const TMarginInfo &m = Margin;
    struct Placement
    {
        const THeaderFooter &Block;
        QRect Rect;
        TveVertical Vertical;
        TveHorizontal Horizontal;
    };
    // A strip between the left and right margins. With a paper height of 2970 and a Footer of 100,
    // the footer strip starts at 2870 and is 100 high.
    const auto span = [&](int top, int bottom) {
        return QRect(QPoint(m.Left, top), QSize(w - m.Right - m.Left, bottom - top));
    };
    // Titles sit at the bottom of their strip and grow upwards, away from the sheet; footers start
    // at the top of theirs and grow downwards. The main title and footer use their own heights,
    // the side blocks use Top and Bottom.
    const Placement placements[] = {
        {Title, span(0, m.title), TveVertical::Bottom, TveHorizontal::Centre},
        {TitleLeft, span(0, m.Top), TveVertical::Bottom, TveHorizontal::Left},
        {TitleCenter, span(0, m.Top), TveVertical::Bottom, TveHorizontal::Centre},
        {TitleRight, span(0, m.Top), TveVertical::Bottom, TveHorizontal::Right},
        {Footer, span(h - m.Footer, h), TveVertical::Top, TveHorizontal::Left},
        {FooterLeft, span(h - m.Bottom, h), TveVertical::Top, TveHorizontal::Left},
        {FooterCenter, span(h - m.Bottom, h), TveVertical::Top, TveHorizontal::Centre},
        {FooterRight, span(h - m.Bottom, h), TveVertical::Top, TveHorizontal::Right},
    };
    for (const Placement &placement : placements) {
        const QString text = BlockText(placement.Block);
        if (!text.isEmpty())
            DrawTextInRect(placement.Rect, text, placement.Block.Font, placement.Block.TextFormat, placement.Vertical,
                           placement.Horizontal);
    }
}
