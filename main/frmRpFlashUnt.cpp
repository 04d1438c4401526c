/*
 * Paints a borderless start-up window from a single pixmap. The constructor settles that pixmap,
 * then derives the window's size and position from it, and paintEvent copies it to the top-left
 * corner.
 */
#include "frmRpFlashUnt.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfrmRpFlash::TfrmRpFlash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The result is not checked: without the folder the load below leaves a null pixmap and the
    // built-in picture steps in.
    QDir().mkpath(ProgramPath(QStringLiteral("Template")));
    FPicture.load(ProgramPath(QStringLiteral("Template/Flash.bmp")));
    if (FPicture.isNull())
        FPicture = BuiltInPicture();
    // Device-independent size: 960 pixels at a pixel ratio of 2 make a window 480 wide. It has to
    // be set before the move, which centres by rect().
    setFixedSize(FPicture.deviceIndependentSize().toSize());
    setCursor(Qt::WaitCursor);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmRpFlash::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, FPicture);
}

QPixmap TfrmRpFlash::BuiltInPicture()
{
    QPixmap picture(480, 280);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1, QColor(0x0b, 0x24, 0x4a));
    painter.fillRect(picture.rect(), sky);

    // A few rising bars: the reports the system keeps.
    painter.setPen(Qt::NoPen);
    const int heights[] = {40, 70, 55, 95, 120};
    // The bars stand on y = 230, 16 wide with gaps of 8. The last one starts at x = 426, reaches
    // up to y = 110 and has alpha 180.
    for (int i = 0; i < 5; ++i)
        painter.fillRect(330 + i * 24, 230 - heights[i], 16, heights[i], QColor(255, 255, 255, 60 + i * 30));

    QFont title = painter.font();
    title.setPixelSize(46);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(36, 70, 320, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("弘嘉报表"));

    QFont line = painter.font();
    line.setPixelSize(18);
    line.setBold(false);
    painter.setFont(line);
    painter.setPen(QColor(0xd6, 0xe4, 0xf5));
    painter.drawText(QRect(40, 140, 320, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("报表管理系统"));
    line.setPixelSize(13);
    painter.setFont(line);
    painter.drawText(QRect(40, 236, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("正在连接数据库，请稍候……"));
    return picture;
}
