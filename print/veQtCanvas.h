#pragma once
// The canvas over a QPainter. Fonts are sized in pixels of the page
// geometry's resolution, so the printer, a PDF file and the scaled preview
// lay text out alike.

#include "veReportCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <optional>

class QPainter;

class TveQtCanvas : public TveCanvas
{
public:
    // dpi: the resolution lengths were converted at (pixels of the page).
    TveQtCanvas(QPainter &painter, int dpi, QPoint physicalOffset = {});

    void Line(QPoint from, QPoint to) override;
    int TextWidth(const QString &text) override;
    int TextHeight(const QString &text) override;
    void TextOut(const QRect &clip, QPoint topLeft, const QString &text) override;
    QPoint PhysicalOffset() const override { return FPhysicalOffset; }

private:
    // Puts Font on the painter when it changed since last time.
    const QFontMetrics &UseFont();

    QPainter &FPainter;
    int FDpi;
    QPoint FPhysicalOffset;
    std::optional<TveReportFont> FUsedFont;
    std::optional<QFontMetrics> FMetrics;
    std::optional<TvePen> FUsedPen;
};
