/*
 * Passes file opening on to ShellOpenFile and centres widgets by moving them, without changing
 * their size.
 */
#include "KoSysUtils.h"

#include "ShellOpen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool TKoSysUtils::ShellOpen(const QString &fileName, const QString &parameters, int)
{
    return ShellOpenFile(fileName, parameters);
}

void TKoSysUtils::CenterControl(QWidget *control, bool useWorkArea)
{
    if (!control)
        return;
    // A widget that reports no screen is centred by the primary one; with neither, it stays where
    // it is.
    const QScreen *screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = useWorkArea ? screen->availableGeometry() : screen->geometry();
    control->move((area.width() - control->width()) / 2, (area.height() - control->height()) / 2);
}
