#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TF1Book;
class TveF1BookReport;

namespace RpCross {

// The sub-table's sheet rebuilt so that every unit takes one line: in row
// mode one sheet row per unit from the first data row R on, in column mode
// one sheet column per unit from the first data column C on. The title block
// (columns 1..C-2 of a row, rows 1..R-2 of a column) is merged into one cell
// holding the unit's name; there is none when the data area starts in the
// first two columns (rows). The number cell before the data (column C-1,
// row R-1) of an added line is the line before's number plus one. Lines the
// template has beyond the units are dropped; added lines copy the formats of
// the line before (row mode: the data cells those of the first data row).
void BuildRowGrid(TF1Book &book, int firstDataRow, int firstDataCol, const QStringList &unitNames);
void BuildColumnGrid(TF1Book &book, int firstDataRow, int firstDataCol, const QStringList &unitNames);

// The title of data row (column) `line` in the unchanged template: the last
// non-empty title cell of the line, without spaces and line breaks.
QString GetLineTitle(const TF1Book &templet, int line, bool isColumn, int firstDataRow, int firstDataCol);

// Empties the data cells (rows from R, columns from C).
void ClearDataCells(TF1Book &book, int firstDataRow, int firstDataCol);

// The print object of the analysis windows bound to their sheet: borders, no
// grid lines, 30 rows a page on portrait A4, the caption macros filled by
// fillMacros before each page.
void SetUpAnalysisReport(TveF1BookReport &report, TF1Book *book, std::function<void(int pageNumber)> fillMacros);

// 导出Excel: the sheet written to the file (one there replaced, its read-only
// flag cleared first); false, with the reason shown, when it failed.
bool WriteSheetToExcel(QWidget *owner, TF1Book &book, const QString &fileName);
// 复制数据: the selection to the clipboard; a failure is shown.
void CopySheetSelection(QWidget *owner, TF1Book &book);

} // namespace RpCross
