#pragma once

#include "F1Types.h"

class TF1Book;
class TempletDesignInfo;

// The template's layout between the designer's model and its grid: the
// repaint of the grid from the model, and the model's side of the range,
// numbering and size commands. The grid's selection is never changed here.

// Colours of the marked areas (grid colour values, 0x00BBGGRR).
constexpr quint32 kDataAreaColor = 15132390;  // RGB 230, 230, 230
constexpr quint32 kTotalAreaColor = 16184998; // RGB 166, 246, 246
constexpr quint32 kDataBorderColor = 8421504; // RGB 128, 128, 128

// Repaints the grid from the model: extent, fills of the data and total
// cells, the data area's borders (and, for a new layout, its alignment),
// numbering, the "备注" and "只读" marks and the headings. A standard template
// loses its data and total cell lists (its data area is the data rectangle),
// and any value typed into its data area; marks outside the area are dropped.
// Conditions and fetch rules are kept.
void RefreshTempletLayout(TF1Book &book, TempletDesignInfo &info, bool newLayout);

// The designer's selection rectangle: the first block capped at the model's
// row and column counts, its start raised to 1.
TF1Range DesignSelRect(const TF1Book &book, const TempletDesignInfo &info);

// The range commands on the model, for the cells of rect; the caller repaints.
// Data and total ranges of a standard template only act inside the data area
// (rect is first raised to it); false when refused so.
bool MarkDataRange(TempletDesignInfo &info, TF1Range rect);
bool MarkTotalRange(TempletDesignInfo &info, TF1Range rect);
// Standard: the cells leave the total cells. Advanced: each data or total
// cell loses every mark and its own condition and fetch rule.
bool DeleteRanges(TempletDesignInfo &info, TF1Range rect);
// Toggles the read-only (person-note) mark of every cell of rect that can
// carry one: inside the data area (standard), a data or total cell (advanced).
void ToggleReadOnlyCells(TempletDesignInfo &info, const TF1Range &rect);
void TogglePersonCells(TempletDesignInfo &info, const TF1Range &rect);

// New title and data sizes: the grid's row titles and column titles follow the
// data, every stored coordinate moves with them and what lies beyond the new
// size goes. The caller repaints with a new layout.
void ChangeTempletSizes(TF1Book &book, TempletDesignInfo &info, int fixedRows, int fixedCols, int dataRows,
                        int dataCols);
