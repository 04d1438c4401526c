/*
 * Turns the current node of a class tree into ids and selects a node again from such ids.
 */
#include "RpTreeSelection.h"

#include "famRpClassTreeUnt.h"

#include <QTreeWidget>

TRpZBSelection SelectedInTree(const TfamRpClassTree &tree)
{
    TRpZBSelection at;
    // Climbing to the root collects one id per level; with no current node all stay -1.
    for (QTreeWidgetItem *node = tree.veTree->currentItem(); node; node = node->parent()) {
        const int id = TfamRpClassTree::NodeID(node);
        switch (TfamRpClassTree::NodeKind(node)) {
        case rnkClass: at.ClassID = id; break;
        case rnkTB: at.TBID = id; break;
        case rnkZB: at.ZBID = id; break;
        default: break;
        }
    }
    return at;
}

void LocateInTree(TfamRpClassTree &tree, const TRpZBSelection &at)
{
    // A negative id skips its level, and a failed search falls back to the level above.
    if (at.ZBID >= 0 && tree.LocateZB(at.ClassID, at.TBID, at.ZBID))
        return;
    if (at.TBID >= 0 && tree.LocateTB(at.ClassID, at.TBID))
        return;
    tree.LocateClass(at.ClassID);
}
