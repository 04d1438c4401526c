#pragma once

#include "TF1Sheet.h"

// Inserting and deleting cells, rows and columns: everything behind the
// range moves (values, formats, borders, merged areas; for whole rows or
// columns also sizes, hidden flags, headings and page breaks). Inserting
// inside a merged area grows it. An operation that would cut a merged area,
// or push a value off the sheet, raises EF1Error and changes nothing.
class TF1SheetShift
{
public:
    static void Insert(TF1Sheet &sheet, const TF1Range &range, TF1ShiftKind shift);
    static void Delete(TF1Sheet &sheet, const TF1Range &range, TF1ShiftKind shift);
};
