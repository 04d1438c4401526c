#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass for a scope: long work of a window shows it until it ends.
// Without a screen (no GUI application, or the offscreen platform of tests)
// there is no cursor to change.
class TRpWaitCursor
{
public:
    TRpWaitCursor()
        : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                 && QGuiApplication::platformName() != QLatin1String("offscreen"))
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TRpWaitCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    TRpWaitCursor(const TRpWaitCursor &) = delete;
    TRpWaitCursor &operator=(const TRpWaitCursor &) = delete;

private:
    bool FShown;
};
