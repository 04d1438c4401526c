/*
 * Loads systems, table sets and sub-tables with nested selects into a three-level tree and keeps
 * the tick marks consistent as nodes are pressed. Each node carries its ids as item data, so
 * NodeData needs nothing but the item. The ticks are held in the items' check state alone: SetTree
 * spreads a state downward, and Toggle then settles the ancestors.
 */
#include "TBZBTreeUnt.h"

#include "RpPackageFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtDebug>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int NodeRole = Qt::UserRole;

void SetTicked(QTreeWidgetItem *node, bool ticked)
{
    node->setData(0, Qt::CheckStateRole, ticked ? Qt::Checked : Qt::Unchecked);
}

void SetTree(QTreeWidgetItem *node, bool ticked)
{
    SetTicked(node, ticked);
    for (int i = 0; i < node->childCount(); ++i)
        SetTree(node->child(i), ticked);
}

// Direct children are enough, because a child's own tick already stands for what is below it.
bool AnyChildTicked(const QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (TRpTBZBTree::IsTicked(node->child(i)))
            return true;
    return false;
}

// A node ticked, or without a tick mark in a tree that is only looked at.
QTreeWidgetItem *NewNode(const QString &name, const TRpTBZBNode &data, bool tickable)
{
    auto *node = new QTreeWidgetItem(QStringList{name});
    // NodeData reads the four numbers back by position, so the order is fixed: table set 7 of
    // system 2 is {2, 7, -1, 1}.
    node->setData(0, NodeRole, QVariant::fromValue(QList<int>{data.ClassID, data.TBID, data.ZBID, data.Level}));
    // Without a value under Qt::CheckStateRole the view draws no box, and IsTicked reads the
    // absent value as 0, which is Qt::Unchecked.
    if (tickable)
        SetTicked(node, true);
    return node;
}

struct TIdName
{
    int32_t ID;
    QString Name;
};

// The (id, name) rows of a select with bound values, ids strictly int32;
// none when the select fails or an id is none (logged).
std::optional<QList<TIdName>> ReadIdNames(const QSqlDatabase &db, const QString &select, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(select);
    for (int i = 0; ok && i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!ok || !query.exec()) {
        qWarning().noquote() << select << query.lastError().text();
        return std::nullopt;
    }
    QList<TIdName> rows;
    while (query.next()) {
        // One bad id rejects the whole list instead of skipping its row, so a tree is not shown
        // with a gap.
        const auto id = PackageInt(query.value(0));
        if (!id) {
            qWarning().noquote() << select << "gave an id that is none:" << query.value(0).toString();
            return std::nullopt;
        }
        rows.append({*id, PackageText(query.value(1), PackageNameLength).trimmed()});
    }
    return rows;
}

} // namespace

TRpTBZBTree::TRpTBZBTree(QTreeWidget *tree) : QObject(tree), FTree(tree)
{
    // The tree is also the QObject parent and deletes this object with itself. FClickable is read
    // at each press, so a reload can switch ticking on or off without a new connection.
    connect(tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *node) {
        if (FClickable && node)
            Toggle(node);
    });
}

bool TRpTBZBTree::LoadFromDB(const QSqlDatabase &db, bool clickable)
{
    FClickable = clickable;
    FTree->clear();
    const auto classes =
        ReadIdNames(db, QStringLiteral("SELECT sClassID, sName FROM Rp_TBClass ORDER BY sDispOrder, sClassID"), {});
    if (!classes)
        return false;
    // The systems are built outside the widget: when a later select fails, the unique_ptrs delete
    // them with their children and the widget stays empty.
    std::vector<std::unique_ptr<QTreeWidgetItem>> systems;
    for (const TIdName &cls : *classes) {
        const auto tbs = ReadIdNames(
            db, QStringLiteral("SELECT sTBID, sName FROM Rp_TB WHERE sClassID=? ORDER BY sDispOrder, sTBID"), {cls.ID});
        if (!tbs)
            return false;
        if (tbs->isEmpty())
            continue;
        auto system = std::unique_ptr<QTreeWidgetItem>(NewNode(cls.Name, {cls.ID, -1, -1, 0}, clickable));
        for (const TIdName &tb : *tbs) {
            const auto zbs = ReadIdNames(
                db, QStringLiteral("SELECT sZBID, sName FROM Rp_ZB WHERE sClassID=? AND sTBID=? ORDER BY sZBID"),
                {cls.ID, tb.ID});
            if (!zbs)
                return false;
            QTreeWidgetItem *tableSet = NewNode(tb.Name, {cls.ID, tb.ID, -1, 1}, clickable);
            system->addChild(tableSet);
            for (const TIdName &zb : *zbs)
                tableSet->addChild(NewNode(zb.Name, {cls.ID, tb.ID, zb.ID, 2}, clickable));
        }
        systems.push_back(std::move(system));
    }
    // The widget takes ownership of a top-level item, hence the release().
    for (auto &system : systems)
        FTree->addTopLevelItem(system.release());
    return true;
}

TRpTBZBNode TRpTBZBTree::NodeData(const QTreeWidgetItem *node)
{
    // A null item, or one without the list, gives the default node. Its Level is 0 as well, so
    // Level alone does not tell it from a system.
    const QList<int> ids = node ? node->data(0, NodeRole).value<QList<int>>() : QList<int>();
    if (ids.size() != 4)
        return {};
    return {ids[0], ids[1], ids[2], ids[3]};
}

bool TRpTBZBTree::IsTicked(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TRpTBZBTree::Toggle(QTreeWidgetItem *node)
{
    FTree->setCurrentItem(node);
    const bool tick = !IsTicked(node);
    SetTree(node, tick);
    // Goes upward so that each parent is judged on children already settled. Unticking the last
    // ticked sub-table clears its table set, and then the system too if no other table set there
    // is ticked.
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        SetTicked(parent, tick || AnyChildTicked(parent));
}

void TRpTBZBTree::SetAllTicked(bool ticked)
{
    // Starting from the roots reaches each node, so no ancestor has to be settled afterwards.
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        SetTree(FTree->topLevelItem(i), ticked);
}
