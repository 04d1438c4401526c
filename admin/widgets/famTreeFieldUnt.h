#pragma once

#include "famFieldSQL.h"

#include <QFrame>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TDMConn;

// One tree of the personnel item sets with their items as children, for a
// dialog that picks an item; optionally check boxes on the items, and a first
// node "常用查询" whose groups and saved queries are read when opened. One top
// branch is open at a time. Set the options, then LoadTree. Database errors
// are raised (EDatabaseError); an item whose type letter is not S, N, D, M or
// C raises std::runtime_error "指标类型错误".
class TfamTreeField : public QFrame
{
    Q_OBJECT
public:
    // What a node stands for; its text (NodeText) is the id of it.
    enum TNodeKind : uint8_t { nkSet = 0, nkItem = 1, nkQuery = 2 }; // nkQuery: a query group or a saved query

    explicit TfamTreeField(TDMConn &conn, QWidget *parent = nullptr);

    bool ShowItemCheckBox = false;
    TveFieldTypes FieldTypes = kAllFieldTypes;
    TveSelectOptions SetTableOptions{xsoSelected};
    TveSelectOptions SetItemOptions{xsoSelected};
    // Exactly one kind filters the sets by it; several (or none) do not.
    TvePersonDBs DBOptions{xpdPerson};
    bool DispItemID = true;
    bool DispTableID = true;
    bool DispPublicSearch = false;
    // Asked for each set and item; showIt comes in true, false leaves it out.
    TShowTableEvent OnShowTable;
    TShowFieldEvent OnShowField;

    void LoadTree();
    void ClearTree();
    // True when the selected node is an item outside "常用查询"; name is the
    // item's name.
    bool GetSelectedItem(QString &itemId, QString &name) const;
    bool GetSelectedItemID(QString &itemId) const;
    // The selected node lies under "常用查询".
    bool IsInPublicSearch() const;

    static TNodeKind NodeKind(const QTreeWidgetItem *node);
    static QString NodeText(const QTreeWidgetItem *node);

    QTreeWidget *veTree;

private:
    QTreeWidgetItem *NewNode(QTreeWidgetItem *parent, const QString &caption, TNodeKind kind, const QString &text);
    void LoadItems(const QList<QTreeWidgetItem *> &setNodes);
    void NodeExpanding(QTreeWidgetItem *node);
    void NodeExpanded(QTreeWidgetItem *node);
    bool SelectedIsItem() const;

    TDMConn &FConn;
    QTreeWidgetItem *FPublicSearch = nullptr;
};
