#include "RpImageLists.h"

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

void Sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(Paper);
    p.drawRect(r);
}

void GridSheet(QPainter &p, bool standardHead)
{
    const QRectF r(2.5, 1.5, 11, 13);
    Sheet(p, r);
    if (standardHead) {
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRect(QRectF(3, 2, 10, 3));
    }
    p.setPen(QPen(GridLine, 0.8));
    for (double y : {5.5, 8.5, 11.5})
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    for (double x : {6.5, 10.0})
        p.drawLine(QPointF(x, standardHead ? 5.5 : r.top()), QPointF(x, r.bottom()));
}

void Folder(QPainter &p)
{
    p.setPen(QPen(Blue.darker(140), 0.8));
    p.setBrush(Blue.lighter(130));
    p.drawRect(QRectF(1.5, 2.5, 6, 3));
    p.setBrush(Blue);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void TableSet(QPainter &p)
{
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
    p.setPen(QPen(QColor(0xe0, 0x90, 0x10), 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14.5, 3.5), QPointF(6.5, 11.5));
    p.setPen(QPen(Outline, 1.2));
    p.drawLine(QPointF(6.5, 11.5), QPointF(5, 13));
}

void Tick(QPainter &p)
{
    GridSheet(p, false);
    p.setPen(QPen(QColor(0x20, 0x9a, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
}

// A head and shoulders; a group is two of them, one behind the other.
void Person(QPainter &p, const QPointF &at, const QColor &colour)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(colour);
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    QPainterPath shoulders;
    shoulders.moveTo(at.x() - 5, at.y() + 11);
    shoulders.cubicTo(at.x() - 5, at.y() + 5.5, at.x() + 5, at.y() + 5.5, at.x() + 5, at.y() + 11);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

QIcon Drawn(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QList<QIcon> DrawImages()
{
    const std::pair<TRpImage, Drawing> pictures[] = {
        {riSystem, Folder},
        {riUserGroup,
         [](QPainter &p) {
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
    };
    QList<QIcon> images(riImageCount);
    for (const auto &[index, draw] : pictures)
        images[index] = Drawn(draw);
    return images;
}

} // namespace

const QList<QIcon> &ImageListEdit()
{
    static const QList<QIcon> images = DrawImages();
    return images;
}

const QList<QIcon> &ImageListBig()
{
    return ImageListEdit();
}

const QList<QIcon> &ImageListItem()
{
    return ImageListEdit();
}
