#pragma once
// The unit-level tree of the total version: the aggregation hierarchy below
// the root node, a level loaded when it is opened, filtered by a table set of
// the current system, and searched by typed text (pinyin initials or name).

#include "RpDWLevel.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class TfamDWLevel : public QWidget
{
    Q_OBJECT

public:
    TfamDWLevel(TDMConn &conn, int classId, QWidget *parent = nullptr);

    QTreeWidget *Tree;
    QComboBox *cboViewWay; // <<全部>> and the table sets of the current system

    TRpDWLevel &Levels() { return FLevels; }
    // Reads the hierarchy again from the root; the first node opened.
    void LoadTree();
    // The node's data; none for an item that is no node.
    const TRpDWLevelNode *NodeData(const QTreeWidgetItem *item) const;
    // Selects the deepest node of the path (deepest first, the root last)
    // that can be reached from the root, opening the levels on the way.
    void LocatePath(const QList<int> &ids);
    void LocateUnit(int id);
    // The next node after the selected one (the same text again) or from it
    // (a new text) whose name matches; false when the walk ends.
    bool Search(const QString &text);

private:
    void FilterChanged();
    void LoadChildren(QTreeWidgetItem *item);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const TRpDWLevelNode &node);

    TRpDWLevel FLevels;
    QString FLastSearch;
    QList<TRpDWLevelNode> FNodes; // the nodes shown, by the index kept in each item
};
