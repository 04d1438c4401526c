#pragma once

#include "F1Types.h"

#include <QList>
#include <cstdint>
#include <functional>

struct TDesignGetWayPar;
class TempletDesignInfo;

// The designer's commands on conditions and fetch rules, on the model alone:
// copy, paste and clear through the designer's clipboard, the definition of a
// fetch rule, and where the codes dialog appends its next condition. A
// standard template keeps them per whole data row (row, -1) or whole data
// column (-1, col), an advanced one per cell.

// What a command acts on, as the window reads it from the grid's selection.
struct TRpDesignSelection
{
    QList<int> Rows; // whole rows below the title rows
    QList<int> Cols; // whole columns right of the title columns
    TF1Range Rect;   // the designer's selection rectangle
    int Row = 1;     // the current cell
    int Col = 1;
};

// Copies the condition and fetch rule of the first whole data row (else
// column) of a standard template, or of a single selected cell of an advanced
// one, into the model's clipboard. A source without a rule copies the no-rule
// value, so that no rule copied earlier is pasted with this condition.
void CopyDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection);

// Gives every target (standard: the whole data rows, else columns; advanced:
// the data and total cells of the rectangle) the clipboard's condition and
// fetch rule, scan type included; a condition without lines is pasted too.
void PasteDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection);

// Removes the conditions and fetch rules of the whole data rows (else
// columns), or of every cell of the rectangle. The caller decides whether a
// whole-sheet selection counts as all data rows.
void ClearDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection);

enum class TRpGetWayOutcome {
    NoCondition, // the key has no condition with lines: nothing changed
    Cancelled,
    Defined,
};

// The dialog step of defining a fetch rule: edits the record, false on cancel.
using TRpGetWayDialog = std::function<bool(TDesignGetWayPar &)>;

// Defines the fetch rule of the selection: the key (standard: the first whole
// data row, else column; advanced: the current cell) must have a condition;
// the dialog starts from the rule stored at the key (or the no-rule value),
// with the sub-table's script variables, and what it returns is given to the
// same targets as a paste. Way 0 with scan type 1 is no rule: it removes the
// targets' rules.
TRpGetWayOutcome DefineDesignFetchWay(TempletDesignInfo &info, const TRpDesignSelection &selection,
                                      const TRpGetWayDialog &dialog);

// Where the codes dialog appends: the largest row (column) of any condition,
// at least the title rows (columns); -1 for an advanced template.
int32_t LastConditionRow(const TempletDesignInfo &info);
int32_t LastConditionCol(const TempletDesignInfo &info);
