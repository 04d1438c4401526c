#pragma once
// The little of spreadsheet formulas the .xlsx reader needs, the grid having
// no evaluator: the formula of a cell filled from a shared formula, and the
// value of a formula of the common forms that a file holds without its result.

#include "TF1XlsxBook.h"

#include <functional>
#include <optional>

namespace F1XlsxFormula {

// The formula with its relative references moved by rows and columns, as a
// shared formula reads in each cell it fills. A reference moved off the
// sheet becomes #REF!. Texts in quotes are left as they are.
QString Shifted(const QString &formula, int rows, int cols);

// What a formula reads its cells through.
struct Cells
{
    // The number a cell gives arithmetic: 0 when empty; nothing for a text,
    // an error or a cell whose value is not known yet.
    std::function<std::optional<double>(int row, int col)> number;
    // Calls take for each number within the area, as SUM reads it (texts
    // and blanks are skipped); false when a cell in it has no value yet.
    std::function<bool(const F1Xlsx::Area &area, const std::function<void(double)> &take)> numbers;
};

// The value of a formula built of numbers, references to cells and areas of
// its own sheet, + - * / ^ %, brackets, SUM, AVERAGE, MIN, MAX, COUNT and
// ROUND; nothing for any other formula, or when a cell it reads has no number
// or the result is an error (a division by zero, an average of nothing).
std::optional<double> Evaluate(const QString &formula, const Cells &cells);

} // namespace F1XlsxFormula
