#pragma once

#include <QString>

class QWidget;

// Tells that the database refused a change of the administration windows;
// what names the change ("套表 月报 没有建立").
void ShowRefusedChange(QWidget *owner, const QString &what);
