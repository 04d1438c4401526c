#pragma once
// A system, table set and sub-table picked in a class tree: read from its
// selected node, and selected again as deep as it is found.
#include <cstdint>

class TfamRpClassTree;

// -1 where absent.
struct TRpZBSelection
{
    int32_t ClassID = -1, TBID = -1, ZBID = -1;
    bool IsValid() const { return ClassID >= 0 && TBID >= 0 && ZBID >= 0; }
};

// The ids on the way to the selected node; a unit node names no sub-table.
TRpZBSelection SelectedInTree(const TfamRpClassTree &tree);
// Selects the sub-table, else its table set, else its system.
void LocateInTree(TfamRpClassTree &tree, const TRpZBSelection &at);
