#include "RpStudyListMoves.h"

#include <QListWidget>

void MoveSelectedItems(QListWidget *list, int step)
{
    const int count = list->count();
    const int end = step < 0 ? 0 : count - 1;
    if (count < 2 || list->item(end)->isSelected())
        return;
    // From the item next to the end inwards, so that a run of selected items
    // moves as one.
    for (int i = end - step; i >= 0 && i < count; i -= step) {
        if (!list->item(i)->isSelected())
            continue;
        QListWidgetItem *item = list->takeItem(i);
        list->insertItem(i + step, item);
        item->setSelected(true);
    }
}
