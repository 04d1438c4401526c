#pragma once
// Reads an .xlsx workbook (a zip package of XML parts) into an F1Xlsx::Book:
// values with their types, number formats, fonts, fills, borders, alignment,
// merges, sizes, hidden rows and columns, frozen panes, page breaks and page
// setup. Formulas keep their stored results; one saved without its result is
// computed when of a common form (F1XlsxFormula). What the grid has no place
// for, or what could not be read, is counted in the book's notes. What a
// package may unpack, and what one part may hold (bytes, rows, cells), is
// bounded and checked from the sizes the package states, before unpacking.

#include "TF1XlsxBook.h"

#include <QByteArray>

namespace TF1XlsxReader {

// False with a message in `error` when the bytes are not a readable workbook;
// `book` is then left as it was.
bool Read(const QByteArray &bytes, F1Xlsx::Book &book, QString &error);

} // namespace TF1XlsxReader
