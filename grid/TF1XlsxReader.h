#pragma once
// Reads an .xlsx workbook (a zip package of XML parts) into an F1Xlsx::Book:
// values with their types, number formats, fonts, fills, borders, alignment,
// merges, sizes, hidden rows and columns, frozen panes, page breaks and page
// setup. Formulas keep their cached results; nothing is evaluated.

#include "TF1XlsxBook.h"

#include <QByteArray>

namespace TF1XlsxReader {

// False with a message in `error` when the bytes are not a readable workbook;
// `book` is then left as it was.
bool Read(const QByteArray &bytes, F1Xlsx::Book &book, QString &error);

} // namespace TF1XlsxReader
