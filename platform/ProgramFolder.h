#pragma once

#include <QString>

// The folder KoRp's data, settings and libraries live in: $KORP_HOME when set,
// else the folder of the running executable. Always ends with "/".
QString ProgramFolder();

// A path inside the program folder; relative uses "/" (or "\" from stored texts).
QString ProgramPath(const QString &relative);
