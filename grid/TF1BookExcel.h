#pragma once
// The workbook as an Excel (.xlsx) file: what Read and Write of file type 11 do.

#include "TF1Workbook.h"

#include <QByteArray>

namespace TF1BookExcel {

// True when the bytes start like a zip package, as every .xlsx file does, or
// like an Excel 97-2003 (.xls) file, which Read refuses with a message
// telling the user to save it as .xlsx.
bool IsExcelWorkbook(const QByteArray &bytes);

// A fresh workbook of the file's sheets: values, formats, merges, sizes,
// hidden rows and columns, frozen panes, view switches, page breaks and page
// setup. Per-cell borders become shared edges: a side that is set wins, and
// where two cells set the same edge the upper or left cell's side wins.
// Sizes and frozen panes are held to what the grid stores, so a book read
// here always stores and reopens. `notice` receives one message naming what
// was left out (empty when nothing was). Raises EF1ReadError when the bytes
// are not a readable workbook.
TF1Workbook Read(const QByteArray &bytes, QString &notice);

// Writes what lies within each sheet's extent; heading texts have no place
// in a workbook file and are left out. Raises EF1Error when the file cannot
// be written.
void Write(const TF1Workbook &workbook, const QString &fileName);

} // namespace TF1BookExcel
