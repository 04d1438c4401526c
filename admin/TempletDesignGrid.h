#pragma once

#include "RpTempletDesignStore.h"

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

// Loads the sub-table into the model and the grid: false, both untouched,
// when it has no row. The grid takes the stored workbook (a blank one of the
// model's size when none is stored), shows its grid lines as stored, gets
// the designer's switches and scrolls to (1, 1); printSetup receives the
// print object's settings text. A workbook the grid cannot read raises
// EF1ReadError, and nothing changes; database errors raise EDatabaseError.
bool LoadTempletDesignInto(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, TempletDesignInfo &info,
                           TF1Book &book, QString &printSetup);

// What a save stores of the grid: its workbook (sheet tabs hidden first) and
// whether its grid lines show; with the print object's settings text.
// Show "保存完毕" only when SaveTempletDesign returned true; on false the old
// template is still stored and its error says why.
TRpTempletSheet TempletSheetOf(TF1Book &book, const QString &printSetup);
