#pragma once

#include <QString>

// A text viewer in the program folder that records the log it is started with.
void InstallStandInViewer(const QString &programFolder);
// The path the stand-in viewer was last started with, waiting a while for
// it; empty when it was not started.
QString StandInViewerOpened(const QString &programFolder);
