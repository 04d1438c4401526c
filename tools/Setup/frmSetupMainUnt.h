#pragma once
// The launcher on an installation medium: one picture window with the
// medium's title and links that start the installers lying beside it.
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <optional>

class TveLabel3D;

// How an installer on the medium is started: the program and its arguments.
struct TInstallerStart
{
    QString Program;
    QStringList Arguments;
};

// The start of the installer at base (a path without extension, "弘嘉报表/Setup"):
// the file itself or base + ".sh"; a script (it begins with "#!") is run by its
// interpreter, so a medium mounted without execute rights works, another file
// only when it is executable. None when neither is there.
std::optional<TInstallerStart> FindInstaller(const QString &base);

// A link: blue, red with the hand cursor while the mouse is over it.
class TSetupLink : public QLabel
{
    Q_OBJECT
public:
    TSetupLink(const QString &caption, QWidget *parent);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SetColor(const QColor &color);
};

class TfrmSetupMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSetupMain(QWidget *parent = nullptr);

    TveLabel3D *lblTitle;
    TSetupLink *lbl1;   // .安装报表系统
    TSetupLink *Label1; // .安装数据驱动
    TSetupLink *Label2; // .退出安装

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Starts the installer at the relative base path; nothing when it is
    // missing, a message when it cannot be started.
    void StartInstaller(const QString &relativeBase);
};
