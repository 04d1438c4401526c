#pragma once
// Writes an F1Xlsx::Book as an .xlsx workbook through libxlsxwriter.

#include "TF1XlsxBook.h"

namespace TF1XlsxWriter {

// False with a message in `error` when the file could not be written.
bool Write(const F1Xlsx::Book &book, const QString &fileName, QString &error);

} // namespace TF1XlsxWriter
