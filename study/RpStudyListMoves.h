#pragma once

class QListWidget;

// 上移 (step -1) and 下移 (step 1) of the analysis lists: each selected item
// changes place with its neighbour and stays selected, what it carries (data,
// check mark) moving with it. Nothing moves when a selected item is already
// at that end.
void MoveSelectedItems(QListWidget *list, int step);
