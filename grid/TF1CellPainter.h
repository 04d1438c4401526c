#pragma once
// Drawing of one cell's parts as the grid shows them: fill patterns, border
// lines, fonts and aligned text. The widget draws with these; so may anything
// else that draws cells the same way.

#include "TF1Sheet.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

namespace TF1CellPainter {

// A COLORREF (lowest byte red) as a colour.
QColor ColorOf(quint32 colorRef);
// A colour as a COLORREF.
quint32 ColorRefOf(const QColor &color);

// Fills rect with a pattern style (0 none, 1 solid, 2..18 Excel's hatches and
// greys) in the two pattern colours.
void FillPattern(QPainter &painter, const QRectF &rect, int style, quint32 foreground, quint32 background);

// Draws a border line of a grid line style (1..13) from a to b.
void DrawEdge(QPainter &painter, QPointF a, QPointF b, const TF1Edge &edge);

// The screen font of a cell font; an unset name or size takes the book's
// default. Windows faces such as 宋体 become the installed CJK face.
// pixelsPerPoint carries the screen resolution and the zoom.
QFont ScreenFont(const TF1Font &font, const QString &defaultName, double defaultSize, double pixelsPerPoint);

// How a text sits in its cell: the format's alignment, with "general"
// putting numbers right, logicals in the middle and texts left.
struct TextPlacement
{
    Qt::Alignment Alignment;
    bool Wrap = false;
};
TextPlacement PlacementOf(const TF1Xf &xf, TF1CellType type);

// Draws text inside rect (a few pixels in from its sides) in the font and
// colour given, clipped to clip.
void DrawText(QPainter &painter, const QRectF &rect, const QRectF &clip, const QString &text,
              const TextPlacement &placement, const QFont &font, const QColor &color);

} // namespace TF1CellPainter
