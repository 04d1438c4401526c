#pragma once

class TF1Book;
class TempletDesignInfo;

// What the designer does to its grid for the model: a fresh layout's
// defaults, the merged-data check before a save, and the switches it keeps.

// The grid of a fresh layout for the model's current counts: extent, values
// cleared, rows 400 high (row 1: 900), columns 3000 wide (column 2: 900),
// everything centred and wrapped, column 1 below the titles left-aligned;
// cell (1, 1) selected. The model is then reset.
void SetupNewGrid(TF1Book &book, TempletDesignInfo &info);

// The designer's grid switches: no formulas, no delete dialog, no heading
// edits, no designer and no cell-text dialog.
void SetDesignerGridSwitches(TF1Book &book);

// Standard templates: the first cell of the data rectangle (rows outer) that
// lies in a merged area, selected; false when there is none and for advanced
// templates (the selection is then kept).
bool FindMergedDataCell(TF1Book &book, const TempletDesignInfo &info);
