#pragma once

#include <QString>

class QWidget;

class TKoSysUtils
{
public:
    // Opens a file, address or program with parameters; true when something started.
    // showCommand is kept for callers; every window opens normally.
    static bool ShellOpen(const QString &fileName, const QString &parameters, int showCommand);
    // Centres control on the screen's work area (or the whole screen), counted from (0, 0).
    static void CenterControl(QWidget *control, bool useWorkArea);
};
