/*
 * A timer steps a frame index and asks for a repaint, and the paint handler draws the whole
 * picture from that index, the only state the two share.
 */
#include "KoSearchAnimation.h"

#include <QPainter>

namespace {
constexpr int FrameCount = 8;
}

TKoSearchAnimation::TKoSearchAnimation(QWidget *parent) : QWidget(parent)
{
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % FrameCount;
        update();
    });
    FTimer.start(120);
}

void TKoSearchAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect screen(4, 6, 26, 18);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(screen);
    p.setBrush(Qt::gray);
    p.drawRect(QRect(12, 25, 10, 4));
    // Lens centres, clockwise around the screen. FFrame indexes them directly, so a larger
    // FrameCount needs as many more points here.
    static const QPoint path[FrameCount] = {{10, 11}, {16, 9},  {22, 11}, {24, 16},
                                            {22, 21}, {16, 23}, {10, 21}, {8, 16}};
    const QPoint lens = path[FFrame];
    p.setPen(QPen(QColor(128, 64, 0), 2));
    p.drawLine(lens, lens + QPoint(6, 7));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(lens, 4, 4);
}
