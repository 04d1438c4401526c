/*
 * Builds a tree of item sets with their items, and on demand a branch of query groups and saved
 * queries. LoadTree clears the tree, adds the set nodes and fills all of them from one item
 * statement, while query groups are read by NodeExpanding when first opened. Each node carries its
 * kind and id in data roles, and the selection methods work from these and from the current node.
 * FPublicSearch points to the query branch, or is null when there is none.
 */
#include "famTreeFieldUnt.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"
#include "RpWaitCursor.h"

#include <QHash>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// roleSavedQuery is set on saved queries alone; on other nodes it is missing and reads as false.
enum TFieldNodeRole { roleKind = Qt::UserRole, roleText, roleSavedQuery };

const QColor UnbuiltColor(0x80, 0x80, 0x80);

// "A0101 Name" gives "Name"; a text without a blank comes back whole.
QString AfterFirstBlank(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank >= 0 ? text.mid(blank + 1) : text;
}

} // namespace

TfamTreeField::TfamTreeField(TDMConn &conn, QWidget *parent) : QFrame(parent), FConn(conn)
{
    veTree = new QTreeWidget(this);
    veTree->setObjectName(QStringLiteral("veTree"));
    veTree->setHeaderHidden(true);
    veTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(veTree);
    connect(veTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // The children are read first, so the node is already filled when NodeExpanded moves the
        // selection.
        NodeExpanding(node);
        NodeExpanded(node);
    });
}

TfamTreeField::TNodeKind TfamTreeField::NodeKind(const QTreeWidgetItem *node)
{
    return static_cast<TNodeKind>(node->data(0, roleKind).toInt());
}

QString TfamTreeField::NodeText(const QTreeWidgetItem *node)
{
    return node->data(0, roleText).toString();
}

QTreeWidgetItem *TfamTreeField::NewNode(QTreeWidgetItem *parent, const QString &caption, TNodeKind kind,
                                        const QString &text)
{
    // A null parent makes a top-level node.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(veTree);
    node->setText(0, caption);
    node->setData(0, roleKind, kind);
    node->setData(0, roleText, text);
    node->setIcon(0, style()->standardIcon(kind == nkItem ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return node;
}

void TfamTreeField::ClearTree()
{
    veTree->clear();
    // The clear has deleted the node, so the pointer must not outlive it.
    FPublicSearch = nullptr;
}

void TfamTreeField::LoadTree()
{
    TRpWaitCursor wait;
    // Painting stops while the nodes are added one by one.
    veTree->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { veTree->setUpdatesEnabled(true); }); // also when reading fails
    ClearTree();
    if (DispPublicSearch) {
        FPublicSearch = NewNode(nullptr, QStringLiteral("常用查询"), nkQuery, QStringLiteral("01"));
        // The forced indicator lets the still empty node be opened, which is what triggers reading
        // its children. Its text "01" is the group id they are looked up by.
        FPublicSearch->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Collected so that the items can be read once, after all sets are known.
    QList<QTreeWidgetItem *> setNodes;
    ReadShownSets(FConn, SetTableOptions, DBOptions, OnShowTable,
                  [&](const QString &setId, const QString &name, const QString &selected) {
                      QTreeWidgetItem *node = NewNode(nullptr, DispTableID ? setId + u' ' + name : name, nkSet, setId);
                      if (selected != QLatin1String("1"))
                          node->setForeground(0, UnbuiltColor);
                      setNodes << node;
                  });
    if (!setNodes.isEmpty())
        LoadItems(setNodes);
}

void TfamTreeField::LoadItems(const QList<QTreeWidgetItem *> &setNodes)
{
    struct ItemRow
    {
        QString ItemID, ItemName, Selected;
    };
    // One statement for every set, the rows then dealt out to their sets.
    QHash<QString, QList<ItemRow>> rowsOfSet;
    const TKoSQL sql = FieldItemsSQL(SetItemOptions, FieldTypes);
    QSqlQuery query = FConn.OpenQuery(sql.Text, sql.Values);
    while (query.next()) {
        const QString selected = FieldText(query.value(3));
        // FieldItemsSQL leaves out the type filter when FieldTypes is empty; this check then
        // rejects every row, so an empty set of types lists no items.
        if (!FieldTypes.Contains(FieldTypeOfLetter(FieldText(query.value(4)))))
            continue;
        // Keys are in upper case because QHash compares exactly: an item row with set "a01" still
        // reaches the node of set "A01".
        rowsOfSet[FieldText(query.value(0)).toUpper()].append(
            {FieldText(query.value(1)), FieldText(query.value(2)), selected});
    }
    // Rows of a set that has no node, for example one refused by OnShowTable, are never looked up
    // and so drop out.
    for (QTreeWidgetItem *setNode : setNodes) {
        const QString setId = NodeText(setNode);
        for (const ItemRow &row : rowsOfSet.value(setId.toUpper())) {
            bool showIt = true;
            if (OnShowField)
                OnShowField(setId, row.ItemID, showIt);
            if (!showIt)
                continue;
            QTreeWidgetItem *node =
                NewNode(setNode, DispItemID ? row.ItemID + u' ' + row.ItemName : row.ItemName, nkItem, row.ItemID);
            if (row.Selected != QLatin1String("1"))
                node->setForeground(0, UnbuiltColor);
            // Giving the node a check state is what makes its box appear.
            if (ShowItemCheckBox)
                node->setCheckState(0, Qt::Unchecked);
        }
    }
}

void TfamTreeField::NodeExpanding(QTreeWidgetItem *node)
{
    // Passes only a query group not yet read. After a reading the group either has children or has
    // lost its forced indicator, so it is not read again until the tree is rebuilt.
    if (!FPublicSearch || NodeKind(node) != nkQuery || node->data(0, roleSavedQuery).toBool() || node->childCount() > 0
        || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    TRpWaitCursor wait;
    const QString groupId = NodeText(node);
    // The second condition leaves out a group entered as its own parent, which would otherwise
    // appear beneath itself.
    QSqlQuery groups = FConn.OpenQuery(
        QStringLiteral("SELECT sID,sName,sChild FROM P_SearchGroup WHERE sParent=? AND sID<>? ORDER BY sID"),
        {groupId, groupId});
    while (groups.next()) {
        const QString id = FieldText(groups.value(0));
        QTreeWidgetItem *child = NewNode(node, FieldText(groups.value(1)), nkQuery, id);
        // The count is only asked when sChild is not "1". It also includes private queries of
        // other users, so a group can show an indicator and still turn out empty when opened.
        const bool hasChildren = FieldText(groups.value(2)) == QLatin1String("1")
            || FConn.QueryIntParam(QStringLiteral("SELECT COUNT(*) FROM P_SearchPublic WHERE sGroupID=?"), id) > 0;
        child->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    // The public queries and the user's own.
    QSqlQuery queries =
        FConn.OpenQuery(QStringLiteral("SELECT sID,sName FROM P_SearchPublic WHERE sGroupID=? AND "
                                       "(SIsPublic=1 OR UPPER(SOwnerUser)=UPPER(?)) ORDER BY SDispOrder"),
                        {groupId, LoginGlobals().CurrentUser});
    while (queries.next()) {
        QTreeWidgetItem *saved = NewNode(node, FieldText(queries.value(1)), nkQuery, FieldText(queries.value(0)));
        // Marks the node as a leaf for NodeExpanding, which would otherwise take its id for a
        // group id.
        saved->setData(0, roleSavedQuery, true);
        saved->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogContentsView));
    }
    // Nothing was found, so the indicator goes and the group no longer looks openable.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfamTreeField::NodeExpanded(QTreeWidgetItem *node)
{
    // A branch opened to show the selected node keeps that selection.
    bool showsCurrent = false;
    // Climbs from the current node to the root; meeting the opened node on the way, or starting at
    // it, means the selection lies in this branch.
    for (const QTreeWidgetItem *up = veTree->currentItem(); up && !showsCurrent; up = up->parent())
        showsCurrent = up == node;
    if (!showsCurrent)
        veTree->setCurrentItem(node);
    for (int i = 0; i < veTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = veTree->topLevelItem(i);
        if (top != node && top->isExpanded())
            top->setExpanded(false);
    }
}

bool TfamTreeField::IsInPublicSearch() const
{
    if (!FPublicSearch)
        return false;
    // The climb starts at the selected node itself, so "常用查询" counts as inside its own branch.
    for (const QTreeWidgetItem *node = veTree->currentItem(); node; node = node->parent()) {
        if (node == FPublicSearch)
            return true;
    }
    return false;
}

bool TfamTreeField::SelectedIsItem() const
{
    const QTreeWidgetItem *node = veTree->currentItem();
    // Tests for a current node first, since NodeKind reads through the pointer.
    return node && NodeKind(node) == nkItem && !IsInPublicSearch();
}

bool TfamTreeField::GetSelectedItemID(QString &itemId) const
{
    if (!SelectedIsItem())
        return false;
    // Written only on success; otherwise the caller's itemId keeps its value.
    itemId = NodeText(veTree->currentItem());
    return true;
}

bool TfamTreeField::GetSelectedItem(QString &itemId, QString &name) const
{
    if (!GetSelectedItemID(itemId))
        return false;
    const QString text = veTree->currentItem()->text(0);
    // The id is cut off only when the caption contains one, since a bare name may have blanks of
    // its own. DispItemID must therefore still have the value it had in LoadTree.
    name = DispItemID ? AfterFirstBlank(text) : text;
    return true;
}
