#pragma once
// Helpers of the Excel export of a grid report (the export itself is
// TveF1BookReport::ExportToExcelFile).

#include <QString>

class QWidget;

// Excel's paper code of a paper in millimetres as it stands upright; 9 (A4)
// for a size Excel's list does not name.
int ExcelPaperCode(int widthMM, int heightMM);

// The number format a text that became a number is shown in: none (empty)
// for a number below 1 in size with decimals, else Excel's plain digits,
// with ten decimals when the text had a point.
QString ConvertedNumberFormat(const QString &text);

// Asks where an Excel workbook is to go: a save dialog with the caption that
// adds .xlsx when it is left out; empty when the user cancelled.
QString AskExcelFileName(QWidget *parent, const QString &caption, const QString &objectName);
