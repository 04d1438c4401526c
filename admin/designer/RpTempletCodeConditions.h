#pragma once

#include <QString>
#include <cstdint>

class TF1Book;
class TempletDesignInfo;

// Row and column titles made from code values: each value becomes one new row
// (column) after the last one holding a condition, titled with the value's
// name and counting the persons whose item holds the value.

enum class TRpCodeAppend { Added, TooManyRows, TooManyCols };

// Appends the condition "item = code" on the row after the last condition
// row (rowConditions) or the column after the last condition column. Its
// title goes into the title column (row) next to the data, unless that cell
// holds text already; the grid and the data rows (columns) grow to take it.
// A row past 65536 or a column past 256 is refused and nothing changes.
TRpCodeAppend AppendCodeCondition(TempletDesignInfo &info, TF1Book &book, bool rowConditions, const QString &itemId,
                                  const QString &code, const QString &name);
