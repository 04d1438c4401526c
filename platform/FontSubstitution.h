#pragma once

#include <QFont>
#include <QString>

// The Windows font faces the program names (宋体 above all) are not installed
// on Linux. Each one maps to an installed face that shows Chinese text.

// The face to use for a face name: the name itself when it is installed,
// its substitute when it is a known Windows face, else the name unchanged.
QString SubstituteFontFamily(const QString &face);

// True when a face can be shown: installed, or a Windows face we substitute.
bool IsFontFamilyAvailable(const QString &face);

// A font of the face (substituted) at a point size.
QFont SubstitutedFont(const QString &face, int pointSize);

// A font of the face (substituted) whose characters are pixelHeight pixels
// high: the Windows way of giving a font a negative height.
QFont SubstitutedPixelFont(const QString &face, int pixelHeight);
