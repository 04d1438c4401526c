/*
 * Turns a cell's stored colours, style numbers, font and alignment into QPainter calls. Style
 * numbers are range-checked and then looked up in fixed tables, so an unknown one draws nothing.
 * ScreenFont and PlacementOf prepare what DrawText takes as its font and placement, and the
 * colours of fills and edges pass through ColorOf. The family cache in ScreenFont is the one state
 * kept between calls.
 */
#include "TF1CellPainter.h"

#include "FontSubstitution.h"

#include <QHash>
#include <QTextOption>

namespace TF1CellPainter {

QColor ColorOf(quint32 colorRef)
{
    // The top byte is ignored and the result is opaque: 0x00C08040 gives red 64, green 128, blue
    // 192.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

quint32 ColorRefOf(const QColor &color)
{
    // Alpha is dropped, so a translucent colour comes back from ColorOf opaque.
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

static Qt::BrushStyle HatchOf(int style)
{
    // Excel's patterns 2..18: greys, then dark and light hatches alike.
    static const Qt::BrushStyle hatches[] = {
        Qt::Dense4Pattern, Qt::Dense3Pattern,    Qt::Dense5Pattern,                   // 2..4
        Qt::HorPattern,    Qt::VerPattern,       Qt::FDiagPattern,  Qt::BDiagPattern, // 5..8
        Qt::CrossPattern,  Qt::DiagCrossPattern,                                      // 9, 10
        Qt::HorPattern,    Qt::VerPattern,       Qt::FDiagPattern,  Qt::BDiagPattern, // 11..14
        Qt::CrossPattern,  Qt::DiagCrossPattern,                                      // 15, 16
        Qt::Dense6Pattern, Qt::Dense7Pattern,                                         // 17, 18
    };
    // The table starts at style 2, hence the offset: style 9 reads entry 7, the cross. None and
    // solid are not hatches and get NoBrush.
    return style >= 2 && style <= 18 ? hatches[style - 2] : Qt::NoBrush;
}

void FillPattern(QPainter &painter, const QRectF &rect, int style, quint32 foreground, quint32 background)
{
    // No pattern means no painting at all: what is already under rect stays visible, and both
    // colours are ignored.
    if (style <= 0 || style > F1PatternStyleMax)
        return;
    if (style == 1) {
        painter.fillRect(rect, ColorOf(foreground));
        return;
    }
    // A hatch brush paints just its dots or lines, so the background has to go down first to show
    // in the gaps.
    painter.fillRect(rect, ColorOf(background));
    painter.fillRect(rect, QBrush(ColorOf(foreground), HatchOf(style)));
}

void DrawEdge(QPainter &painter, QPointF a, QPointF b, const TF1Edge &edge)
{
    struct LineLook
    {
        qreal width;
        Qt::PenStyle pen;
    };
    static const LineLook looks[] = {
        {0, Qt::NoPen},          {1, Qt::SolidLine},   {2, Qt::SolidLine},      {1, Qt::DashLine},
        {1, Qt::DotLine},                                                                          // 1..4
        {3, Qt::SolidLine},      {1, Qt::SolidLine},   {1, Qt::DotLine},        {2, Qt::DashLine}, // 5..8
        {1, Qt::DashDotLine},    {2, Qt::DashDotLine}, {1, Qt::DashDotDotLine},                    // 9..11
        {2, Qt::DashDotDotLine}, {2, Qt::DashDotLine},                                             // 12, 13
    };
    // Keeps the index inside looks; entry 0 is there so that a style number can index the table
    // directly.
    if (edge.Style <= 0 || edge.Style > F1LineStyleMax)
        return;
    const LineLook look = looks[edge.Style];
    // The flat cap ends the line exactly at a and b, where a square one would run on by half the
    // width. The pen stays set on the painter after return.
    QPen pen(ColorOf(edge.Color), look.width, look.pen, Qt::FlatCap);
    painter.setPen(pen);
    if (edge.Style != F1LineDouble) {
        painter.drawLine(a, b);
        return;
    }
    // Two thin lines, one pixel either side of the edge.
    const bool horizontal = a.y() == b.y();
    // The shift is across the line: an edge along y = 20 becomes lines at y = 19 and y = 21. An
    // edge that is not horizontal is taken as vertical.
    const QPointF shift = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    painter.drawLine(a - shift, b - shift);
    painter.drawLine(a + shift, b + shift);
}

QFont ScreenFont(const TF1Font &font, const QString &defaultName, double defaultSize, double pixelsPerPoint)
{
    // Looking a face up among the installed ones is slow; faces are few.
    static QHash<QString, QString> families;
    const QString name = font.Name.isEmpty() ? defaultName : font.Name;
    // Keyed by the name asked for, not the substitute, so a hit skips the lookup entirely. The
    // cache has no lock: calls must not overlap between threads.
    auto family = families.find(name);
    if (family == families.end())
        family = families.insert(name, SubstituteFontFamily(name));
    QFont qfont(*family);
    const double points = font.Size > 0 ? font.Size : defaultSize;
    // Qt rejects a pixel size of zero or less, so a tiny zoom stops at 1. For example 10 points at
    // 1.5 pixels each give 15.
    qfont.setPixelSize(std::max(1, int(std::lround(points * pixelsPerPoint))));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.Strikeout);
    return qfont;
}

TextPlacement PlacementOf(const TF1Xf &xf, TF1CellType type)
{
    Qt::Alignment horizontal;
    switch (xf.HAlign) {
    case F1HAlignLeft:
    case F1HAlignFill: horizontal = Qt::AlignLeft; break;
    case F1HAlignCenter:
    case F1HAlignCenterAcrossCells: horizontal = Qt::AlignHCenter; break;
    case F1HAlignRight: horizontal = Qt::AlignRight; break;
    case F1HAlignJustify: horizontal = Qt::AlignJustify; break;
    default:
        // No explicit alignment: the cell's type decides.
        horizontal = type == F1TypeNumber                  ? Qt::AlignRight
            : type == F1TypeLogical || type == F1TypeError ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    }
    // Whatever is neither top nor centre sits at the bottom.
    const Qt::Alignment vertical = xf.VAlign == F1VAlignTop ? Qt::AlignTop
        : xf.VAlign == F1VAlignCenter                       ? Qt::AlignVCenter
                                                            : Qt::AlignBottom;
    return {horizontal | vertical, xf.WordWrap};
}

void DrawText(QPainter &painter, const QRectF &rect, const QRectF &clip, const QString &text,
              const TextPlacement &placement, const QFont &font, const QColor &color)
{
    constexpr qreal inset = 2;
    painter.save();
    // Intersecting keeps a clip the caller has already set; replacing it could let text spill
    // outside. The restore at the end brings that clip back, with the old font and pen.
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    QTextOption option(placement.Alignment);
    option.setWrapMode(placement.Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Without wrapping a cell shows one line, as the spreadsheet does.
    const QString shown = placement.Wrap ? text : QString(text).replace(u'\n', u' ').remove(u'\r');
    // The inset narrows the layout box, not the clip, so overlong unwrapped text can still run
    // through the margin up to clip. By now a CR LF in unwrapped text has become a single space.
    painter.drawText(rect.adjusted(inset, 0, -inset, -1), shown, option);
    painter.restore();
}

} // namespace TF1CellPainter
