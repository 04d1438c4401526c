#pragma once

#include <QColor>
#include <QString>

// Colours in settings files: the name of a standard colour ("clRed") or "$"
// and eight hexadecimal digits of the value 00BBGGRR ("$00E6E6E6"); reading
// also takes decimal numbers, and names without regard to case.
QString ColorToString(const QColor &color);
bool StringToColor(const QString &text, QColor &color);
