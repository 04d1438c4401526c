#pragma once

#include <QString>

class QWidget;

// Shows a text line by line in a sizeable modal window with that caption
// (the editor's formula views).
void ShowInfoList(QWidget *owner, const QString &caption, const QString &text);
