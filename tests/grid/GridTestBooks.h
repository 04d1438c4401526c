#pragma once

#include "TF1Book.h"

#include <QRandomGenerator>

// Books for the grid tests.
namespace GridTestBooks {

// A book with a bit of everything a writer can set, drawn from seed; all of
// it within each sheet's extent.
void FillRandomly(TF1Book &book, quint32 seed);

// Expects two workbooks to hold the same content, cell formats compared by
// value (their table indexes may differ).
void ExpectSameBooks(const TF1Workbook &a, const TF1Workbook &b);

} // namespace GridTestBooks
