/*
 * Turns the canvas's pen, font and text calls into painter calls, remembering the last pen and
 * font applied so that unchanged ones are not set again. Measuring and drawing both go through
 * UseFont, so they agree on the same metrics. This holds only while nothing else changes the
 * painter's pen or font.
 */
#include "veQtCanvas.h"

#include "FontSubstitution.h"
#include "veReportUnits.h"

#include <QPainter>
#include <algorithm>

TveQtCanvas::TveQtCanvas(QPainter &painter, int dpi, QPoint physicalOffset)
    : FPainter(painter), FDpi(dpi), FPhysicalOffset(physicalOffset)
{}

void TveQtCanvas::Line(QPoint from, QPoint to)
{
    if (FUsedPen != Pen) {
        QPen pen(Pen.Color, Pen.Width, Pen.Style, Qt::SquareCap, Qt::MiterJoin);
        FPainter.setPen(pen);
        FUsedPen = Pen;
    }
    FPainter.drawLine(from, to);
}

const QFontMetrics &TveQtCanvas::UseFont()
{
    if (FUsedFont != Font) {
        // Points to pixels: size 10 at 600 dpi is 83.3, so 83.
        QFont font = SubstitutedPixelFont(Font.Name, std::max(1, RoundHalfEven(Font.Size * FDpi / 72.0)));
        font.setBold(Font.Bold);
        font.setItalic(Font.Italic);
        font.setUnderline(Font.Underline);
        font.setStrikeOut(Font.StrikeOut);
        // Shaping swaps the CJK fonts' digits for glyphs no character maps
        // to, and a PDF then has no text for them: page numbers and figures
        // could not be copied out.
        font.setStyleStrategy(QFont::PreferNoShaping);
        FPainter.setFont(font);
        FMetrics.emplace(font, FPainter.device());
        FUsedFont = Font;
    }
    return *FMetrics;
}

int TveQtCanvas::TextWidth(const QString &text)
{
    return UseFont().horizontalAdvance(text);
}

int TveQtCanvas::TextHeight(const QString &)
{
    return UseFont().height();
}

void TveQtCanvas::TextOut(const QRect &clip, QPoint topLeft, const QString &text)
{
    // Runs before save(), so the font outlives restore() and the remembered font stays true.
    const QFontMetrics &metrics = UseFont();
    const quint32 color = quint32(Font.Color);
    FPainter.save();
    FPainter.setClipRect(clip);
    FPainter.setPen(QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)));
    // drawText places the baseline, hence the ascent added to the top.
    FPainter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
    FPainter.restore();
    // The pen was changed behind Line's back, so the next Line sets its own again.
    FUsedPen.reset();
}
