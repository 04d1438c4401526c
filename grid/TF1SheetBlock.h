#pragma once

#include "TF1Sheet.h"

#include <vector>

// A rectangle of a sheet taken out on its own: values, full formats, the
// borders on and inside its outline, and the merged areas inside it. Moving
// and copying ranges go through it (and the clipboard can carry it).
class TF1SheetBlock
{
public:
    // Raises EF1Error when the range cuts a merged area.
    static TF1SheetBlock Extract(const TF1Sheet &sheet, const TF1Range &range);
    // Writes the block with its first cell at (row, col). Formats (and
    // everything with kind all) replace what the target had, borders on the
    // target's outline included. Raises, changing nothing, when the target
    // leaves the sheet or cuts a merged area.
    void PasteInto(TF1Sheet &sheet, int row, int col, TF1PasteKind kind) const;
    // Moves a range by an offset; the source is left empty.
    static void Move(TF1Sheet &sheet, const TF1Range &range, int rowOffset, int colOffset);

    int Rows() const { return FRows; }
    int Cols() const { return FCols; }

private:
    int FRows = 0;
    int FCols = 0;
    TF1CellMap FCells; // keyed from (1, 1); Xf indexes FXfs
    std::vector<TF1Xf> FXfs;
    TF1EdgeMap FTopEdges;
    TF1EdgeMap FLeftEdges;
    std::vector<TF1Range> FMerges;
};
