/*
 * Shows a hierarchy of units as a tree whose levels are read from FLevels only when they are
 * needed. Each item carries an index into FNodes, where the data of the shown nodes lies, so the
 * tree and that list are emptied and filled together. Opening an item, locating a path and
 * searching all go through LoadChildren, which reads a level below an item once. A change of the
 * filter sets the table set in FLevels and builds the tree again.
 */
#include "famDWLevelUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PinyinMatch.h"
#include "RpImageLists.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNodeRole = Qt::UserRole;
enum : int { kImageTotal = 101, kImageUnit = 122 };

QIcon NodeImage(int index)
{
    const QList<QIcon> &images = ImageListEdit();
    return index < images.size() ? images[index] : QIcon();
}

// The item after this one in depth-first order, its children read first.
QTreeWidgetItem *NextInWalk(QTreeWidgetItem *item, const std::function<void(QTreeWidgetItem *)> &load)
{
    load(item);
    if (item->childCount() > 0)
        return item->child(0);
    // Without children the walk climbs until some level has a next sibling: after the last child
    // of the first top-level item comes the second top-level item. Past the last top-level item
    // there is none, and the walk ends.
    for (QTreeWidgetItem *at = item; at; at = at->parent()) {
        QTreeWidgetItem *parent = at->parent();
        const int index = parent ? parent->indexOfChild(at) : at->treeWidget()->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : at->treeWidget()->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : at->treeWidget()->topLevelItem(index + 1);
    }
    return nullptr;
}

} // namespace

TfamDWLevel::TfamDWLevel(TDMConn &conn, int classId, QWidget *parent) : QWidget(parent), FLevels(conn)
{
    setObjectName(QStringLiteral("famDW"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择条件过滤："), this));
    cboViewWay = new QComboBox(this);
    cboViewWay->setObjectName(QStringLiteral("cboViewWay"));
    top->addWidget(cboViewWay, 1);
    layout->addLayout(top);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    layout->addWidget(Tree, 1);

    // The filter offers the table sets of the system the operator works in.
    cboViewWay->addItem(QStringLiteral("<<全部>>"), -1);
    QSqlQuery sets =
        conn.OpenQuery(QStringLiteral("SELECT sTBID,sName FROM Rp_TB WHERE sClassID=? ORDER BY sDispOrder"), {classId});
    while (sets.next())
        cboViewWay->addItem(FieldText(sets.value(1)), sets.value(0).toInt());
    // Connected only after the combo box is filled, since its first item already changes the
    // current index and would start a load.
    connect(cboViewWay, &QComboBox::currentIndexChanged, this,
            [this] { RunShowingErrors(this, [this] { FilterChanged(); }); });
    connect(Tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { RunShowingErrors(this, [this, item] { LoadChildren(item); }); });
}

void TfamDWLevel::FilterChanged()
{
    const int filter = cboViewWay->currentData().toInt();
    if (filter == FLevels.CurrTBID)
        return;
    FLevels.CurrTBID = filter;
    LoadTree();
}

QTreeWidgetItem *TfamDWLevel::AddNode(QTreeWidgetItem *parent, const TRpDWLevelNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
    item->setText(0, node.Name);
    item->setIcon(0, NodeImage(node.IsTotal ? kImageTotal : kImageUnit));
    item->setData(0, kNodeRole, int(FNodes.size()));
    item->setChildIndicatorPolicy(node.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicator);
    // The index stored in the item above is the list's size before this append, so the two must
    // stay in step.
    FNodes.append(node);
    return item;
}

void TfamDWLevel::LoadTree()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A destructor puts the cursor back, so it is restored also when reading the hierarchy throws.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    Tree->clear();
    FNodes.clear();
    FLevels.Reload();
    for (const TRpDWLevelNode &node : FLevels.Nodes(-1))
        AddNode(nullptr, node);
    // Expanding emits itemExpanded, whose handler reads the level below the first node.
    if (Tree->topLevelItemCount() > 0)
        Tree->topLevelItem(0)->setExpanded(true);
}

// The indicator policy doubles as the mark for children still to be read. An item that already has
// children, or whose indicator is off, is left alone, so calling this repeatedly costs no second
// read.
void TfamDWLevel::LoadChildren(QTreeWidgetItem *item)
{
    const TRpDWLevelNode *node = NodeData(item);
    if (!node || item->childCount() > 0 || item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    // The ID is copied because AddNode appends to FNodes, which may move its elements and leave
    // node dangling.
    const int id = node->ID;
    for (const TRpDWLevelNode &child : FLevels.Nodes(id))
        AddNode(item, child);
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// The pointer leads into FNodes and holds only until a node is added or the tree is loaded again.
const TRpDWLevelNode *TfamDWLevel::NodeData(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(0, kNodeRole);
    return index.isValid() && index.toInt() < FNodes.size() ? &FNodes[index.toInt()] : nullptr;
}

// Walks the list from its end, as the root comes last: for {7, 3, 1} it looks for 1 at the top
// level, for 3 below it, then for 7. If 3 is not found, 1 is selected; if not even 1 is, the first
// top-level item is.
void TfamDWLevel::LocatePath(const QList<int> &ids)
{
    QTreeWidgetItem *found = nullptr;
    QTreeWidgetItem *parent = nullptr;
    for (int i = int(ids.size()) - 1; i >= 0; --i) {
        QTreeWidgetItem *match = nullptr;
        const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
        for (int k = 0; k < count && !match; ++k) {
            QTreeWidgetItem *item = parent ? parent->child(k) : Tree->topLevelItem(k);
            if (const TRpDWLevelNode *node = NodeData(item); node && node->ID == ids[i])
                match = item;
        }
        if (!match)
            break;
        found = match;
        // Read here and not left to the expansion further down, because the next pass already
        // looks among these children.
        LoadChildren(match);
        parent = match;
    }
    if (!found)
        found = Tree->topLevelItem(0);
    if (!found)
        return;
    for (QTreeWidgetItem *up = found->parent(); up; up = up->parent())
        up->setExpanded(true);
    Tree->setCurrentItem(found);
    Tree->scrollToItem(found);
}

// An id of zero or less gives an empty path, which selects the first top-level item.
void TfamDWLevel::LocateUnit(int id)
{
    LocatePath(id > 0 ? FLevels.PathToRoot(id) : QList<int>());
}

// The walk reads unopened levels as it reaches them, so a text without a match loads everything
// that follows the starting item. It does not wrap round to the top of the tree.
bool TfamDWLevel::Search(const QString &text)
{
    const bool same = text == FLastSearch;
    FLastSearch = text;
    if (text.isEmpty() || Tree->topLevelItemCount() == 0)
        return false;
    const auto load = [this](QTreeWidgetItem *item) { LoadChildren(item); };
    QTreeWidgetItem *item = Tree->currentItem() ? Tree->currentItem() : Tree->topLevelItem(0);
    if (same)
        item = NextInWalk(item, load);
    for (; item; item = NextInWalk(item, load))
        if (PinyinMatchText(item->text(0), text)) {
            for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
            Tree->setCurrentItem(item);
            Tree->scrollToItem(item);
            return true;
        }
    return false;
}
