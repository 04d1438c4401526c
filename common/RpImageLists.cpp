/*
 * Paints the program's icons in code instead of loading image files. The small functions in the
 * unnamed namespace each draw one motif or a shared part on a painter already scaled to a 16 by 16
 * grid, and DrawImages pairs every picture with its TRpImage index. Drawn runs one such drawing at
 * three pixel sizes and packs the results into an icon. The first call of ImageListEdit builds the
 * whole list once, and the other two list functions return that same object. QPixmap needs a
 * running GUI application, so no list may be asked for before the application object exists.
 */
#include "RpImageLists.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

// Every picture is drawn on a 16 by 16 grid and scaled to the pixmap.
using Drawing = std::function<void(QPainter &)>;

const QColor Outline(0x50, 0x50, 0x50);
const QColor Paper(0xff, 0xff, 0xff);
const QColor Blue(0x2f, 0x6f, 0xc8);
const QColor GridLine(0xa8, 0xb8, 0xd0);

// The pen and brush stay set to the outline and paper colours afterwards, so a caller that draws
// on must choose its own again. The other helpers leave their settings behind in the same way.
void Sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(Paper);
    p.drawRect(r);
}

void GridSheet(QPainter &p, bool standardHead)
{
    // Edges lie on half units so that they stay sharp at 16 pixels: a 0.8 wide line centred on 2.5
    // covers 2.1 to 2.9, which is inside one pixel column.
    const QRectF r(2.5, 1.5, 11, 13);
    Sheet(p, r);
    if (standardHead) {
        // Without a pen the band fills exactly 3 to 13 by 2 to 5, just inside the sheet's outline,
        // and gets no border of its own.
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRect(QRectF(3, 2, 10, 3));
    }
    p.setPen(QPen(GridLine, 0.8));
    for (double y : {5.5, 8.5, 11.5})
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    // Under a header the column lines start at the first row line, 5.5, so the header reads as one
    // cell across all columns; without one they run from the top edge.
    for (double x : {6.5, 10.0})
        p.drawLine(QPointF(x, standardHead ? 5.5 : r.top()), QPointF(x, r.bottom()));
}

void Folder(QPainter &p)
{
    p.setPen(QPen(Blue.darker(140), 0.8));
    p.setBrush(Blue.lighter(130));
    // The tab goes first because the body, starting at 4.5, has to cover its lower edge at 5.5.
    p.drawRect(QRectF(1.5, 2.5, 6, 3));
    p.setBrush(Blue);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void TableSet(QPainter &p)
{
    // The rear sheet comes first, so the front one, 4 units left and 2 down, hides part of it.
    Sheet(p, QRectF(5.5, 1.5, 9, 11));
    Sheet(p, QRectF(1.5, 3.5, 9, 11));
    p.setPen(QPen(Blue, 1));
    for (double y : {6.5, 9.0, 11.5})
        p.drawLine(QPointF(3, y), QPointF(9, y));
}

void Building(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0xd9, 0xb4, 0x7a));
    p.drawRect(QRectF(2.5, 5.5, 11, 9));
    p.setBrush(QColor(0xb0, 0x40, 0x30));
    // The roof follows the wall to cover its upper edge. One outline pen serves the whole
    // building; only the brush changes between parts.
    p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(8, 1.5), QPointF(14.5, 6)}));
    p.setBrush(QColor(0x9c, 0xd0, 0xf0));
    for (double x : {4.0, 10.5})
        for (double y : {7.5, 10.5})
            p.drawRect(QRectF(x, y, 1.8, 1.8));
    p.setBrush(QColor(0x70, 0x48, 0x20));
    p.drawRect(QRectF(7, 10, 2, 4.5));
}

void Pencil(QPainter &p)
{
    GridSheet(p, false);
    // The flat cap ends the shaft exactly at (6.5, 11.5), where the thin dark point takes over
    // along the same diagonal.
    p.setPen(QPen(QColor(0xe0, 0x90, 0x10), 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14.5, 3.5), QPointF(6.5, 11.5));
    p.setPen(QPen(Outline, 1.2));
    p.drawLine(QPointF(6.5, 11.5), QPointF(5, 13));
}

void Tick(QPainter &p)
{
    GridSheet(p, false);
    p.setPen(QPen(QColor(0x20, 0x9a, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPolyline fills nothing, so the brush GridSheet left behind does not matter here.
    p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7.5, 11.5), QPointF(13.5, 4.5)}));
}

void Sigma(QPainter &p)
{
    p.setPen(QPen(Blue, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(13, 3.5), QPointF(3.5, 3.5), QPointF(8.5, 8), QPointF(3.5, 12.5), QPointF(13, 12.5)}));
}

void Printer(QPainter &p)
{
    Sheet(p, QRectF(4.5, 1.5, 7, 5));
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0xb8, 0xb8, 0xb8));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    // The printed page must follow the body: it starts at 10.5 while the body reaches down to
    // 12.5, and would otherwise be partly hidden.
    Sheet(p, QRectF(4.5, 10.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xb0, 0x40));
    p.drawEllipse(QRectF(12, 8, 1.5, 1.5));
}

void Disk(QPainter &p)
{
    p.setPen(QPen(Blue.darker(160), 0.8));
    p.setBrush(Blue);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(0xd0, 0xd0, 0xd0));
    p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
}

void Calculator(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0x90, 0x98, 0xa8));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
    p.setBrush(QColor(0xc8, 0xf0, 0xc0));
    p.drawRect(QRectF(4, 3, 8, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    // Six keys of 2 units with gaps of 1: columns at 4, 7 and 10, rows at 7.5 and 10.5.
    for (double x : {4.0, 7.0, 10.0})
        for (double y : {7.5, 10.5})
            p.drawRect(QRectF(x, y, 2, 2));
}

void Door(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0x8a, 0x5a, 0x2a));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow starts inside the door, whose right edge is at 9.5, and ends outside it at 14, so
    // it reads as leaving.
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
}

const QColor Green(0x20, 0x9a, 0x30);
const QColor Red(0xd0, 0x20, 0x20);
const QColor Dark(0x20, 0x20, 0x20);

// Round caps let separately drawn lines meet at a point without a notch, as the head and shaft of
// Arrow do, and make a single drawn point a round dot.
QPen Stroke(const QColor &colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A straight arrow from one point to another, its head at the second.
void Arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &colour = Green)
{
    p.setPen(Stroke(colour, 1.8));
    p.drawLine(from, to);
    // The line runs backwards from the tip because setLength and setAngle keep a line's first
    // point. Both strokes of the head therefore stay fixed to the tip while their far ends move.
    const QLineF back(to, from);
    // For an arrow from (8, 14) up to (8, 2) the backward line points down, at 270 degrees, so the
    // two strokes leave the tip at 305 and 235 degrees, each 3.5 long.
    for (double turn : {35.0, -35.0}) {
        QLineF head = back;
        head.setLength(3.5);
        head.setAngle(back.angle() + turn);
        p.drawLine(head);
    }
}

// A curved arrow turning to the left (undo); mirrored, to the right.
void TurnArrow(QPainter &p, bool mirrored)
{
    // Together these map x to 16 - x, so the arrow head at 3.5 lands at 12.5. The order matters:
    // scaling first would map x to -(x + 16), outside the pixmap. The change is not undone, which
    // works because Drawn makes a new painter for each size.
    if (mirrored) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(13, 12.5);
    curve.cubicTo(14, 4.5, 7, 3.5, 3.5, 7.5);
    p.setPen(Stroke(Blue, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The corner of the head is the end point of the curve, (3.5, 7.5); move one and the other has
    // to follow.
    p.drawPolyline(QPolygonF({QPointF(3, 3.5), QPointF(3.5, 7.5), QPointF(7.5, 7.5)}));
}

// The strokes are the diagonals of r, and their round caps reach 1.1 units past its corners.
void Cross(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setPen(Stroke(colour, 2.2));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// The arms each measure half from the centre, so the sign is twice that wide, plus the round caps.
void Plus(QPainter &p, const QPointF &centre, double half, const QColor &colour)
{
    p.setPen(Stroke(colour, 2.2));
    p.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
    p.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
}

void Magnifier(QPainter &p, const QPointF &centre)
{
    p.setPen(Stroke(Outline, 1.4));
    p.setBrush(QColor(0xd8, 0xec, 0xff));
    p.drawEllipse(centre, 3, 3);
    p.setPen(Stroke(Outline, 2.2));
    // The handle begins 2.2 units right and down, about 3.1 from the centre, which is just outside
    // the lens of radius 3.
    p.drawLine(centre + QPointF(2.2, 2.2), centre + QPointF(5, 5));
}

void Cylinder(QPainter &p)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0xe0, 0xb0, 0x40));
    p.drawRect(QRectF(1.5, 3.5, 8, 8));
    p.drawEllipse(QRectF(1.5, 9.5, 8, 3));
    p.setBrush(QColor(0xf0, 0xd0, 0x70));
    // The lid comes last and is centred on 3.5, the top edge of the body, so it covers that
    // straight edge.
    p.drawEllipse(QRectF(1.5, 2, 8, 3));
}

// The four cells of a little grid, light; the borders named drawn dark.
enum TBorder { bLeft = 1, bTop = 2, bRight = 4, bBottom = 8, bInside = 16 };

// The borders argument is a sum of TBorder bits; bLeft | bTop, for example, is 3. With 0 just the
// dotted guide lines remain.
void Borders(QPainter &p, int borders)
{
    const QRectF r(2.5, 2.5, 11, 11);
    p.setPen(QPen(GridLine, 0.8, Qt::DotLine));
    p.setBrush(Paper);
    p.drawRect(r);
    p.drawLine(QPointF(8, r.top()), QPointF(8, r.bottom()));
    p.drawLine(QPointF(r.left(), 8), QPointF(r.right(), 8));
    p.setPen(QPen(Dark, 1.4, Qt::SolidLine, Qt::SquareCap));
    // The inside bit has two entries, so setting it draws both the vertical and the horizontal
    // middle line: five bits, six lines.
    const std::pair<int, QLineF> lines[] = {
        {bLeft, QLineF(r.topLeft(), r.bottomLeft())},
        {bTop, QLineF(r.topLeft(), r.topRight())},
        {bRight, QLineF(r.topRight(), r.bottomRight())},
        {bBottom, QLineF(r.bottomLeft(), r.bottomRight())},
        {bInside, QLineF(QPointF(8, r.top()), QPointF(8, r.bottom()))},
        {bInside, QLineF(QPointF(r.left(), 8), QPointF(r.right(), 8))},
    };
    for (const auto &[border, line] : lines)
        if (borders & border)
            p.drawLine(line);
}

// Text lines set left, centred or right (0, 1, 2).
void AlignedLines(QPainter &p, int align)
{
    p.setPen(Stroke(Dark, 1.4));
    const double lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        // The second line, 8 long, runs from 2 to 10 when set left, 4 to 12 when centred and 6 to
        // 14 when set right. Any value other than 0 or 1 counts as right.
        const double left = align == 0 ? 2 : align == 1 ? 8 - lengths[i] / 2 : 14 - lengths[i];
        p.drawLine(QPointF(left, 3 + 3.3 * i), QPointF(left + lengths[i], 3 + 3.3 * i));
    }
}

// A cell with a bar at its top, middle or bottom (0, 1, 2).
void AlignedBar(QPainter &p, int align)
{
    Sheet(p, QRectF(1.5, 1.5, 13, 13));
    p.setPen(Stroke(Dark, 2));
    // Gives 4, 8 and 12 for the three positions; the value is not clamped, so align must stay
    // within 0 to 2.
    const double y = 4 + 4 * align;
    p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

// A grid with one column (or row) marked: green with a plus when inserted,
// red with a cross when deleted.
void MarkedLine(QPainter &p, bool column, bool insert)
{
    GridSheet(p, false);
    p.setPen(Qt::NoPen);
    p.setBrush(insert ? QColor(0xb8, 0xe8, 0xb8) : QColor(0xf4, 0xb8, 0xb8));
    // The strip matches a cell gap of GridSheet: its column lines are at 6.5 and 10, its first row
    // lines at 5.5 and 8.5. If those lines move, this strip and the centre below must move with
    // them.
    p.drawRect(column ? QRectF(6.5, 1.5, 3.5, 13) : QRectF(2.5, 5.5, 11, 3));
    const QPointF centre = column ? QPointF(8.25, 8) : QPointF(8, 7);
    if (insert)
        Plus(p, centre, 2.5, Green);
    else
        Cross(p, QRectF(centre - QPointF(2, 2), QSizeF(4, 4)), Red);
}

// Two cells joined into one (arrows in), or one split (arrows out).
void MergeCells(QPainter &p, bool merge)
{
    Sheet(p, QRectF(1.5, 3.5, 13, 9));
    if (!merge) {
        p.setPen(QPen(Outline, 0.8));
        p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    }
    const double inner = merge ? 7 : 3.5, outer = merge ? 3.5 : 7;
    Arrow(p, QPointF(8 - outer, 8), QPointF(8 - inner, 8), Blue);
    Arrow(p, QPointF(8 + outer, 8), QPointF(8 + inner, 8), Blue);
}

// A head and shoulders; a group is two of them, one behind the other.
void Person(QPainter &p, const QPointF &at, const QColor &colour)
{
    // The point given is the top middle of the head. With (6, 4) the head spans 3.5 to 8.5 across
    // and 4 to 9 down, and the shoulders stand on y 15 from 1 to 11.
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(colour);
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    QPainterPath shoulders;
    shoulders.moveTo(at.x() - 5, at.y() + 11);
    // The control points at 5.5 only pull the curve; its highest point is about 6.9 below the
    // given point, which leaves a small gap under the head, whose bottom is at 5.
    shoulders.cubicTo(at.x() - 5, at.y() + 5.5, at.x() + 5, at.y() + 5.5, at.x() + 5, at.y() + 11);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// The drawing is run again for each size instead of scaling one bitmap, so lines stay smooth. It
// must therefore give the same result every time it is called.
QIcon Drawn(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it is cleared first; the parts a drawing leaves
        // alone stay transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Grid units become pixels here: the factor is 1 for 16, 1.5 for 24 and 2 for 32.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Painting is finished before the icon takes the pixmap, since a pixmap should not be
        // copied while a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QList<QIcon> DrawImages()
{
    // The order of entries is free, as each is stored under its own index; if an index appeared
    // twice, the later entry would win. A new TRpImage value needs an entry here to get a picture.
    const std::pair<TRpImage, Drawing> pictures[] = {
        {riSystem, Folder},
        {riUserGroup,
         [](QPainter &p) {
             // The paler person stands behind, so it is drawn before the blue one.
             Person(p, QPointF(10.5, 2), QColor(0x9a, 0xb8, 0xe0));
             Person(p, QPointF(6, 4), Blue);
         }},
        {riUser, [](QPainter &p) { Person(p, QPointF(8, 3), QColor(0x3a, 0x9a, 0x4a)); }},
        {riTableSet, TableSet},
        {riSubTable, [](QPainter &p) { GridSheet(p, false); }},
        {riUnit, Building},
        {riStandardSubTable, [](QPainter &p) { GridSheet(p, true); }},
        {riEntry, Pencil},
        {riCheck, Tick},
        {riSum, Sigma},
        {riPrint, Printer},
        {riDisk, Disk},
        {riCalc, Calculator},
        {riExit, Door},
        {riOpen,
         [](QPainter &p) {
             Folder(p);
             Arrow(p, QPointF(11, 11), QPointF(11, 3.5), QColor(0xf0, 0xc0, 0x20));
         }},
        {riPreview,
         [](QPainter &p) {
             Sheet(p, QRectF(1.5, 1.5, 10, 13));
             // The handle ends at (13.5, 12.5), past the page's right edge at 11.5, so the glass
             // stands out from the sheet.
             Magnifier(p, QPointF(8.5, 7.5));
         }},
        {riUndo, [](QPainter &p) { TurnArrow(p, false); }},
        {riRedo, [](QPainter &p) { TurnArrow(p, true); }},
        {riCut,
         [](QPainter &p) {
             p.setPen(Stroke(Outline, 1.3));
             p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
             p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
             p.setPen(Stroke(Red, 1.4));
             // No brush, so the finger rings of the scissors stay open and transparent.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
             p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
         }},
        {riCopy,
         [](QPainter &p) {
             Sheet(p, QRectF(1.5, 1.5, 8, 10));
             Sheet(p, QRectF(6.5, 4.5, 8, 10));
         }},
        {riPaste,
         [](QPainter &p) {
             p.setPen(QPen(Outline, 0.8));
             p.setBrush(QColor(0xb0, 0x80, 0x40));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
             p.setBrush(QColor(0xc0, 0xc0, 0xc0));
             p.drawRect(QRectF(4, 1.5, 5, 2.5));
             Sheet(p, QRectF(6.5, 6.5, 8, 8));
         }},
        {riFetch,
         [](QPainter &p) {
             Cylinder(p);
             Arrow(p, QPointF(9, 8), QPointF(15, 8));
         }},
        {riHistory,
         [](QPainter &p) {
             p.setPen(QPen(Outline, 0.8));
             p.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)}));
             p.setBrush(Blue);
             // Both bars stand on the axis at 14.5: 8.5 + 6 for this one, 4.5 + 10 for the taller.
             p.drawRect(QRectF(3.5, 8.5, 3, 6));
             p.setBrush(QColor(0xe0, 0x90, 0x10));
             p.drawRect(QRectF(8.5, 4.5, 3, 10));
         }},
        {riPriorTable,
         [](QPainter &p) {
             GridSheet(p, true);
             Arrow(p, QPointF(12, 14), QPointF(12, 6));
         }},
        {riNextTable,
         [](QPainter &p) {
             GridSheet(p, true);
             Arrow(p, QPointF(12, 6), QPointF(12, 14));
         }},
        {riPriorUnit,
         [](QPainter &p) {
             Building(p);
             Arrow(p, QPointF(13, 15), QPointF(13, 7));
         }},
        {riNextUnit,
         [](QPainter &p) {
             Building(p);
             Arrow(p, QPointF(13, 7), QPointF(13, 15));
         }},
        {riNew,
         [](QPainter &p) {
             Sheet(p, QRectF(2.5, 1.5, 10, 13));
             Plus(p, QPointF(11.5, 4.5), 3, QColor(0xf0, 0xb0, 0x10));
         }},
        {riSort,
         [](QPainter &p) {
             Arrow(p, QPointF(5, 14), QPointF(5, 2), Blue);
             Arrow(p, QPointF(11, 2), QPointF(11, 14), Blue);
         }},
        {riDelete, [](QPainter &p) { Cross(p, QRectF(3, 3, 10, 10), Red); }},
        {riRename,
         [](QPainter &p) {
             Sheet(p, QRectF(1.5, 4.5, 13, 7));
             p.setPen(Stroke(Dark, 1.2));
             // These three lines form a text cursor across the name box.
             p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
             p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
             p.drawLine(QPointF(6.5, 13.5), QPointF(9.5, 13.5));
         }},
        {riRefresh,
         [](QPainter &p) {
             p.setPen(Stroke(Green, 1.8));
             p.setBrush(Qt::NoBrush);
             // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
             // starts at 60 and sweeps 290 degrees to 350, leaving a gap of 70 at the upper right;
             // the arrow head sits at its start.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 290 * 16);
             p.drawPolyline(QPolygonF({QPointF(9, 1.5), QPointF(11.5, 3.5), QPointF(9, 6)}));
         }},
        {riFormula,
         [](QPainter &p) {
             QPainterPath f;
             // Two curves joined at (5, 8) form the letter f; the lines after them add its bar and
             // a small x.
             f.moveTo(8, 2.5);
             f.cubicTo(5, 1.5, 5.5, 5, 5, 8);
             f.cubicTo(4.5, 12, 4, 14, 1.5, 13.5);
             p.setPen(Stroke(Blue, 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawPath(f);
             p.drawLine(QPointF(3, 6.5), QPointF(8, 6.5));
             p.drawLine(QPointF(9, 8), QPointF(14, 14));
             p.drawLine(QPointF(14, 8), QPointF(9, 14));
         }},
        {riAdd, [](QPainter &p) { Plus(p, QPointF(8, 8), 5.5, Green); }},
        {riUnitInfo,
         [](QPainter &p) {
             Building(p);
             p.setPen(QPen(Paper, 1));
             p.setBrush(Blue);
             p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
             p.setPen(Stroke(Paper, 1.4));
             p.drawLine(QPointF(12, 11.5), QPointF(12, 14));
             // With a round cap this point becomes a dot, which makes an i with the line below it.
             p.drawPoint(QPointF(12, 9.8));
         }},
        {riExport,
         [](QPainter &p) {
             GridSheet(p, false);
             Arrow(p, QPointF(7, 9), QPointF(15, 9));
         }},
        {riChangeID,
         [](QPainter &p) {
             p.setPen(Stroke(Blue, 1.6));
             p.drawLine(QPointF(6, 2), QPointF(4.5, 14));
             p.drawLine(QPointF(11.5, 2), QPointF(10, 14));
             p.drawLine(QPointF(2, 5.5), QPointF(14, 5.5));
             p.drawLine(QPointF(2, 10.5), QPointF(14, 10.5));
         }},
        {riMoveUp, [](QPainter &p) { Arrow(p, QPointF(8, 14), QPointF(8, 2)); }},
        {riMoveDown, [](QPainter &p) { Arrow(p, QPointF(8, 2), QPointF(8, 14)); }},
        {riClear,
         [](QPainter &p) {
             // The origin moves to the middle first, so the turn is about the centre of the
             // picture. The two rectangles then span -6 to 6 by -3 to 3, and their corners, about
             // 6.7 from the centre, stay inside the grid.
             p.translate(8, 8);
             p.rotate(-40);
             p.setPen(QPen(Outline, 0.8));
             p.setBrush(QColor(0xf0, 0x90, 0xa0));
             p.drawRect(QRectF(-6, -3, 7, 6));
             p.setBrush(QColor(0x60, 0x80, 0xd0));
             p.drawRect(QRectF(1, -3, 5, 6));
         }},
        {riRange,
         [](QPainter &p) {
             GridSheet(p, false);
             p.setPen(QPen(Red, 1.2, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 4, 7, 8));
         }},
        {riSetup,
         [](QPainter &p) {
             for (int i = 0; i < 3; ++i) {
                 // The three rails lie at 3.5, 8 and 12.5, with the middle knob shifted right to
                 // 10 and the others at 5.
                 const double y = 3.5 + 4.5 * i, knob = i == 1 ? 10 : 5;
                 p.setPen(Stroke(Outline, 1.2));
                 p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
                 p.setPen(QPen(Outline, 0.8));
                 p.setBrush(Blue);
                 p.drawRect(QRectF(knob - 1.5, y - 2, 3, 4));
             }
         }},
        {riBorderAll, [](QPainter &p) { Borders(p, bLeft | bTop | bRight | bBottom | bInside); }},
        {riBorderInside, [](QPainter &p) { Borders(p, bInside); }},
        {riBorderOutline, [](QPainter &p) { Borders(p, bLeft | bTop | bRight | bBottom); }},
        {riBorderNone, [](QPainter &p) { Borders(p, 0); }},
        {riBorderLeft, [](QPainter &p) { Borders(p, bLeft); }},
        {riBorderTop, [](QPainter &p) { Borders(p, bTop); }},
        {riBorderRight, [](QPainter &p) { Borders(p, bRight); }},
        {riBorderBottom, [](QPainter &p) { Borders(p, bBottom); }},
        {riWrap,
         [](QPainter &p) {
             p.setPen(Stroke(Dark, 1.4));
             p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
             p.drawLine(QPointF(2, 12.5), QPointF(7, 12.5));
             QPainterPath back;
             back.moveTo(2, 8);
             // The path runs along the second line, bends round the right side and comes back at
             // 12.5, where the arrow head points at the short third line.
             back.lineTo(12, 8);
             back.cubicTo(15, 8, 15, 12.5, 12, 12.5);
             back.lineTo(9.5, 12.5);
             p.setPen(Stroke(Blue, 1.4));
             p.setBrush(Qt::NoBrush);
             p.drawPath(back);
             p.drawPolyline(QPolygonF({QPointF(11, 10.5), QPointF(9, 12.5), QPointF(11, 14.5)}));
         }},
        {riFont,
         [](QPainter &p) {
             p.setPen(Stroke(Dark, 1.8));
             p.drawPolyline(QPolygonF({QPointF(2.5, 14), QPointF(8, 2), QPointF(13.5, 14)}));
             p.drawLine(QPointF(5, 9.5), QPointF(11, 9.5));
         }},
        {riMerge, [](QPainter &p) { MergeCells(p, true); }},
        {riUnmerge, [](QPainter &p) { MergeCells(p, false); }},
        {riAlignLeft, [](QPainter &p) { AlignedLines(p, 0); }},
        {riAlignCenter, [](QPainter &p) { AlignedLines(p, 1); }},
        {riAlignRight, [](QPainter &p) { AlignedLines(p, 2); }},
        {riAlignTop, [](QPainter &p) { AlignedBar(p, 0); }},
        {riAlignMiddle, [](QPainter &p) { AlignedBar(p, 1); }},
        {riAlignBottom, [](QPainter &p) { AlignedBar(p, 2); }},
        {riInsertCol, [](QPainter &p) { MarkedLine(p, true, true); }},
        {riInsertRow, [](QPainter &p) { MarkedLine(p, false, true); }},
        {riDeleteCol, [](QPainter &p) { MarkedLine(p, true, false); }},
        {riDeleteRow, [](QPainter &p) { MarkedLine(p, false, false); }},
    };
    // Starts with a null icon at every index. riImageCount is the last enumerator, so each index
    // in the table fits, and the unused numbers between the early indexes stay null.
    QList<QIcon> images(riImageCount);
    for (const auto &[index, draw] : pictures)
        images[index] = Drawn(draw);
    return images;
}

} // namespace

const QList<QIcon> &ImageListEdit()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the pictures are painted once.
    static const QList<QIcon> images = DrawImages();
    return images;
}

const QList<QIcon> &ImageListBig()
{
    // The same icons serve here because each carries its 32 pixel pixmap too; the view's icon size
    // decides which one is shown.
    return ImageListEdit();
}

const QList<QIcon> &ImageListItem()
{
    return ImageListEdit();
}

void SetEditImages(std::initializer_list<std::pair<QAction *, TRpImage>> pictures)
{
    for (const auto &[action, image] : pictures)
        action->setIcon(ImageListEdit().value(image));
}
