#pragma once

#include <QString>

class QWidget;

// The program's own viewer of text logs (check results and the like): a
// read-only window on the file, UTF-8 or GBK, that stays open beside the
// window that opened it.
void ShowTextFile(const QString &fileName, QWidget *parent = nullptr);
