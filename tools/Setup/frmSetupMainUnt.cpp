/*
 * Draws the launcher window of an installation medium and starts the installer behind a clicked
 * link. A link turns a left-button release into a clicked signal, which the window's constructor
 * ties to StartInstaller or to close. StartInstaller resolves a path in the program folder, lets
 * FindInstaller turn it into a program with arguments, and launches that detached. The title comes
 * from Config.ini each time the window is shown, while the background is painted in code, without
 * an image file.
 */
#include "frmSetupMainUnt.h"

#include "FontSubstitution.h"
#include "IniFile.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"
#include "veLabel3D.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

namespace {

const QColor LinkColor = Qt::blue;
const QColor HotLinkColor = Qt::red;

QFont YaHei(int pixelHeight)
{
    QFont font = SubstitutedPixelFont(QStringLiteral("微软雅黑"), pixelHeight);
    font.setBold(true);
    return font;
}

// The interpreter line of a script ("#!/bin/sh -e" gives /bin/sh and -e); none for other files.
std::optional<TInstallerStart> ScriptStart(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The limit keeps a large binary without line breaks from being read whole just to test its
    // first two bytes.
    const QByteArray first = file.readLine(4096);
    if (!first.startsWith("#!"))
        return std::nullopt;
    // As the kernel reads it: the interpreter, then at most one argument.
    const QString line = QString::fromUtf8(first.mid(2)).trimmed();
    // Only the first gap splits the line: "#!/usr/bin/env bash -x" gives /usr/bin/env and the
    // single argument "bash -x".
    const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
    TInstallerStart start;
    start.Program = space < 0 ? line : line.left(space);
    if (space >= 0)
        start.Arguments += line.mid(space + 1).trimmed();
    // The script's own path comes last, after the interpreter's option, as in /bin/sh -e
    // /medium/Setup.sh.
    start.Arguments += path;
    return start;
}

} // namespace

std::optional<TInstallerStart> FindInstaller(const QString &base)
{
    // The bare name wins over ".sh"; a bare file that is neither a script nor executable does not
    // end the search.
    for (const QString &path : {base, base + QStringLiteral(".sh")}) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        // Tested before the execute right, so a script goes through its interpreter even when it
        // is executable. The path is absolute because the installer is started in another working
        // directory.
        if (std::optional<TInstallerStart> script = ScriptStart(file.absoluteFilePath()))
            return script;
        if (file.isExecutable())
            return TInstallerStart{file.absoluteFilePath(), {}};
    }
    return std::nullopt;
}

TSetupLink::TSetupLink(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setFont(YaHei(19));
    setAttribute(Qt::WA_TranslucentBackground);
    SetColor(LinkColor);
    // Sized after the font is set, since no layout does it and the size is also the clickable
    // area.
    adjustSize();
}

void TSetupLink::SetColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void TSetupLink::enterEvent(QEnterEvent *event)
{
    SetColor(HotLinkColor);
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void TSetupLink::leaveEvent(QEvent *event)
{
    SetColor(LinkColor);
    unsetCursor();
    QLabel::leaveEvent(event);
}

void TSetupLink::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, so the position check lets the user
    // cancel by dragging off the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TfrmSetupMain::TfrmSetupMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("安装"));
    setFixedSize(497, 341);

    lblTitle = new TveLabel3D(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(YaHei(16));
    lblTitle->SetNormalColor(Qt::blue);
    lblTitle->SetTransparent(true);
    lblTitle->move(81, 65);

    lbl1 = new TSetupLink(QStringLiteral(".安装报表系统"), this);
    lbl1->move(274, 160);
    Label1 = new TSetupLink(QStringLiteral(".安装数据驱动"), this);
    Label1->move(274, 200);
    Label2 = new TSetupLink(QStringLiteral(".退出安装"), this);
    Label2->move(274, 240);

    connect(lbl1, &TSetupLink::clicked, this, [this] { StartInstaller(QStringLiteral("弘嘉报表/Setup")); });
    // The database drivers come with the program's packages; a medium may
    // still carry a script here that installs them.
    connect(Label1, &TSetupLink::clicked, this, [this] { StartInstaller(QStringLiteral("数据驱动/mdac_typ")); });
    connect(Label2, &TSetupLink::clicked, this, &QWidget::close);
}

void TfrmSetupMain::showEvent(QShowEvent *event)
{
    lblTitle->setText(IniFile(ProgramPath(QStringLiteral("Config.ini")))
                          .ReadString(QStringLiteral("Option"), QStringLiteral("Title"), QString()));
    // The label has no layout, so it must be resized once its text is known.
    lblTitle->adjustSize();
    // rect().center() is (248, 170) for this 497 by 341 window; subtracting it from the screen's
    // centre gives the top left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TfrmSetupMain::StartInstaller(const QString &relativeBase)
{
    const QString base = ProgramPath(relativeBase);
    const std::optional<TInstallerStart> start = FindInstaller(base);
    if (!start)
        return;
    // The installer is detached, so it outlives the launcher, and runs in the folder of its base
    // path, where relative file names resolve.
    if (!QProcess::startDetached(start->Program, start->Arguments, QFileInfo(base).absolutePath()))
        ShowError(this, QStringLiteral("无法启动安装程序：%1").arg(QDir::toNativeSeparators(base)));
}

void TfrmSetupMain::paintEvent(QPaintEvent *)
{
    // The medium's picture: a blue sky over a light floor, a framed panel for the links.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x2a, 0x6f, 0xb8));
    sky.setColorAt(0.55, QColor(0x9c, 0xc8, 0xec));
    sky.setColorAt(1, QColor(0xf4, 0xf8, 0xfc));
    painter.fillRect(rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 190));
    painter.drawRoundedRect(QRect(250, 140, 220, 150), 12, 12);
    // A bar chart, the product's mark.
    const int heights[] = {40, 70, 55, 95};
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    // Bars share the base line y = 290 and stand 34 apart, 24 wide: the second starts at x = 94, y
    // = 220.
    for (int i = 0; i < 4; ++i)
        painter.drawRect(60 + i * 34, 290 - heights[i], 24, heights[i]);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2));
    // One pixel less in width and height, because drawRect puts the outline's right and bottom
    // edges at x + width and y + height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
