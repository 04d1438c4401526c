#pragma once

#include "KoPopupTreeSQL.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDMConn;

// One row of a code statement: CodeItemID_IN, CodeItemName_IN, Child_IN and,
// where the statement returns it, CodeID_IN (else the set read).
struct TKoCodeRow
{
    QString Code, Name;
    bool HasChildren = false;
    QString CodeSet;
};

// What the code pickers share: a filter edit above a tree of one code set's
// items read a level at a time, the items' nodes, the search for a code by
// levels, and the keys and clicks that pick. Its owner panel decides what a
// pick, a typed filter and a node's children are.
class TKoCodeTree : public QObject
{
public:
    // A hidden frameless filter edit (SubEdit) above a frameless read-only
    // tree (SubTree) filling body.
    explicit TKoCodeTree(QWidget *body);

    QLineEdit *Edit;
    QTreeWidget *Tree;
    TDMConn *Conn = nullptr;
    // Node texts are "id name", else the name.
    bool ShowCodeItemID = false;

    // The statement of a node's children.
    std::function<TKoSQL(const QTreeWidgetItem *node)> ChildrenSQL;
    // The user's pick of a node: a double-click, Enter or the right button.
    std::function<void(QTreeWidgetItem *node)> OnPick;
    // The filter text as the user changed it.
    std::function<void(const QString &text)> OnFilterEdited;
    // After a node is added (a picker greys what may not be picked).
    std::function<void(QTreeWidgetItem *node)> OnNodeAdded;

    // The rows of a statement; those without a set column belong to codeSet.
    // Raises EDatabaseError "未指定 AdoConnection" without a connection, and
    // when the statement fails.
    QList<TKoCodeRow> ReadRows(const TKoSQL &sql, const QString &codeSet) const;
    // The rows as nodes under parent, or as top nodes without one.
    void AddNodes(const QList<TKoCodeRow> &rows, QTreeWidgetItem *parent);
    // Fills a node's children once, unless a code is being located.
    void LoadChildren(QTreeWidgetItem *node);
    // Locates a code, a level at a time, loading the levels on its path, and
    // selects its node with its parents expanded. A code not found collapses
    // the tree to its first node, which becomes the current one when
    // selectFirst. The node, or null.
    QTreeWidgetItem *ShowCode(const QString &code, bool selectFirst);
    // Whether a code is being located (children wait, expanding selects nothing).
    bool Locating() const { return FLocating; }

    static QString NodeCode(const QTreeWidgetItem *node);
    static QString NodeCodeSet(const QTreeWidgetItem *node);
    // Grey nodes cannot be picked; they stay in the tree and can be expanded.
    static bool IsNodeEnabled(const QTreeWidgetItem *node);
    static void SetNodeEnabled(QTreeWidgetItem *node, bool enabled);
    // A node's text without its id part.
    QString NodeName(const QTreeWidgetItem *node) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadChildrenNow(QTreeWidgetItem *node);

    bool FLocating = false;
};
