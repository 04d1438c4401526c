#pragma once
// What page drawing needs of a surface, in device pixels: lines with a pen,
// text in a font with its measures, clipped. The printer, a PDF file and the
// preview draw through QPainter (veQtCanvas); tests record the calls.

#include "veHeaderFooter.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

struct TvePen
{
    int Width = 1;
    QColor Color = Qt::black;
    Qt::PenStyle Style = Qt::SolidLine;
    bool operator==(const TvePen &) const = default;
};

class TveCanvas
{
public:
    virtual ~TveCanvas() = default;

    // Used by the next Line.
    TvePen Pen;
    // Used by the next text call; its size is in points at the canvas's
    // resolution.
    TveReportFont Font;

    virtual void Line(QPoint from, QPoint to) = 0;
    virtual int TextWidth(const QString &text) = 0;
    virtual int TextHeight(const QString &text) = 0;
    // Draws text with its top-left corner at topLeft; what falls outside
    // clip is cut off.
    virtual void TextOut(const QRect &clip, QPoint topLeft, const QString &text) = 0;
    // The corner of the device's printable area on the paper, in pixels
    // (0, 0 for a device that draws on the whole paper).
    virtual QPoint PhysicalOffset() const { return {}; }
};
