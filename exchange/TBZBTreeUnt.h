#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

// What a node of the tree stands for.
struct TRpTBZBNode
{
    int32_t ClassID = -1;
    int32_t TBID = -1; // -1 on a system
    int32_t ZBID = -1; // -1 above the sub-tables
    int Level = 0;     // 0 system, 1 table set, 2 sub-table
};

// Fills a tree with the systems, table sets and sub-tables of a database (a
// package, or the local one) and, when asked, lets the user tick nodes by
// pressing them: a tick spreads to the node's descendants and ancestors, an
// untick to its descendants and to each ancestor left with no ticked child.
// A freshly loaded tree has every node ticked. Ids and names read from a
// package are checked before use.
class TRpTBZBTree : public QObject
{
    Q_OBJECT
public:
    explicit TRpTBZBTree(QTreeWidget *tree);

    // A system without table sets is left out; a table set without
    // sub-tables has no expander. A tree that is not clickable shows no
    // tick marks. False (the tree left empty) when the
    // database does not read.
    bool LoadFromDB(const QSqlDatabase &db, bool clickable);

    static TRpTBZBNode NodeData(const QTreeWidgetItem *node);
    static bool IsTicked(const QTreeWidgetItem *node);
    // Ticks or unticks the node with the spreading above.
    void Toggle(QTreeWidgetItem *node);
    // Every node ticked or not (the select-all and clear-all buttons).
    void SetAllTicked(bool ticked);

    QTreeWidget *Tree() const { return FTree; }

private:
    QTreeWidget *FTree;
    bool FClickable = false;
};
