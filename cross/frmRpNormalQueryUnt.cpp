/*
 * Runs a modal dialog whose three panes feed one another from left to right: ticking a table set
 * loads its tree of aggregates, ticking aggregates fills the list of basic units, and OK gathers
 * what is ticked. The handlers share FClassID and FTBID as the loaded set, FTicked as the ticked
 * node ids, and FUpdating as the guard against ticks set in code. LoadTableSets has to run before
 * the dialog is shown, since the constructor leaves the trees empty. The result is read from the
 * widgets themselves, once to validate on OK and again after exec to fill the caller's choice.
 */
#include "frmRpNormalQueryUnt.h"

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoAdoDB.h"
#include "KoMessageBox.h"
#include "SearchCondForm_Lib.h"
#include "SearchCond_Lib.h"
#include "frmStaticMessageWaitUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace RpCross {

namespace {

// The data of a table-set tree node.
enum TTBRole { RoleClassID = Qt::UserRole, RoleTBID, RoleZBID, RoleKind };
// TableSetTicked branches on this kind and takes the parent of a sub-table node without a check,
// so only child items may carry 0.
constexpr int KindTableSet = 1, KindSubTable = 0;
// The data of an aggregate node and of a listed unit.
enum TDWRole { RoleNodeID = Qt::UserRole, RoleDWID };

// Also the stem to which ShowUnits appends the number of units.
const QString kBasicUnits = QStringLiteral("选择基层单位");

bool IsTicked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

void Tick(QTreeWidgetItem *item, bool ticked)
{
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// The wait note while the units are read.
class TUnitsWait
{
public:
    TUnitsWait() { ShowStaticMessage(QStringLiteral("正在处理单位信息，请稍候..."), 360, 60); }
    // Runs when the scope ends, so the note also disappears when reading the units throws.
    ~TUnitsWait() { HideStaticMessage(); }
    // A copy's destructor would hide the note while the first object still needs it.
    TUnitsWait(const TUnitsWait &) = delete;
    TUnitsWait &operator=(const TUnitsWait &) = delete;

private:
    TKoHourglass FHourglass;
};

} // namespace

TfrmRpNormalQuery::TfrmRpNormalQuery(TDMConn &conn, QWidget *parent) : TSRModalForm(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("查询条件"));
    tvTB = new QTreeWidget(this);
    tvTB->setObjectName(QStringLiteral("tvTB"));
    tvDW = new QTreeWidget(this);
    tvDW->setObjectName(QStringLiteral("tvDW"));
    for (QTreeWidget *tree : {tvTB, tvDW}) {
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    lvDW = new QListWidget(this);
    lvDW->setObjectName(QStringLiteral("lvDW"));
    lvDW->setSelectionMode(QAbstractItemView::SingleSelection);

    actQuery = AddWindowAction(this, "actQuery", QStringLiteral("查询"));
    btnAll = new QPushButton(QStringLiteral("全选"), this);
    btnNone = new QPushButton(QStringLiteral("全撤"), this);
    btnQuery = new QPushButton(QStringLiteral("查询条件"), this);
    btnUp = new QPushButton(QStringLiteral("上\n移"), this);
    btnDown = new QPushButton(QStringLiteral("下\n移"), this);
    cbIncludeLower = new QCheckBox(QStringLiteral("选择时包含下层节点"), this);
    cbIncludeLower->setVisible(false);
    // The button merely forwards its click to actQuery and doesn't follow the action's enabled
    // state, so the two have to be switched together, here and in SelectTableSet.
    btnQuery->setEnabled(false);
    actQuery->setEnabled(false);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;
    btnCancel = buttons.Cancel;

    auto *menu = new QMenu(lvDW);
    menu->addAction(QStringLiteral("全选"), this, [this] { TickAllUnits(true); });
    menu->addAction(QStringLiteral("全撤"), this, [this] { TickAllUnits(false); });
    menu->addSeparator();
    menu->addAction(actQuery);
    lvDW->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position comes in viewport coordinates, so it is mapped from the
    // viewport and not from the list itself.
    connect(lvDW, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(lvDW->viewport()->mapToGlobal(at)); });

    auto *gbTB = new QGroupBox(QStringLiteral("选择套表"), this);
    (new QVBoxLayout(gbTB))->addWidget(tvTB);
    auto *gbAggregates = new QGroupBox(QStringLiteral("选择综合单位"), this);
    auto *aggregates = new QVBoxLayout(gbAggregates);
    aggregates->addWidget(tvDW);
    aggregates->addWidget(cbIncludeLower);
    gbDW = new QGroupBox(kBasicUnits, this);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(btnUp);
    moves->addWidget(btnDown);
    moves->addStretch(1);
    auto *unitList = new QHBoxLayout;
    unitList->addWidget(lvDW, 1);
    unitList->addLayout(moves);
    auto *unitButtons = new QHBoxLayout;
    unitButtons->addWidget(btnAll);
    unitButtons->addWidget(btnNone);
    unitButtons->addWidget(btnQuery);
    auto *unitLayout = new QVBoxLayout(gbDW);
    unitLayout->addLayout(unitList, 1);
    unitLayout->addLayout(unitButtons);

    auto *groups = new QHBoxLayout;
    groups->addWidget(gbTB, 1);
    groups->addWidget(gbAggregates, 1);
    groups->addWidget(gbDW, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(760, 460);

    // setCheckState in code raises itemChanged too. Without the FUpdating test a handler that
    // ticks further nodes would be entered again for each of them.
    connect(tvTB, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!FUpdating)
            RunShowingErrors(this, [this, item] { TableSetTicked(item); });
    });
    // Collapsing the other sets doesn't raise itemExpanded, so this handler can't call itself.
    connect(tvTB, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *expanded) {
        // One table set open at a time.
        for (int i = 0; i < tvTB->topLevelItemCount(); ++i)
            if (tvTB->topLevelItem(i) != expanded)
                tvTB->topLevelItem(i)->setExpanded(false);
    });
    connect(tvDW, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!FUpdating)
            RunShowingErrors(this, [this, item] { AggregateTicked(item); });
    });
    connect(btnAll, &QPushButton::clicked, this, [this] { TickAllUnits(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { TickAllUnits(false); });
    connect(btnQuery, &QPushButton::clicked, actQuery, &QAction::trigger);
    connect(actQuery, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { EditCondition(); }); });
    connect(btnUp, &QPushButton::clicked, this, &TfrmRpNormalQuery::MoveListItemsUp);
    connect(btnDown, &QPushButton::clicked, this, &TfrmRpNormalQuery::MoveListItemsDown);
    // This choice is only a check and is thrown away: the dialog stays open while something is
    // missing, and ShowNormalQueryDialog collects again after exec.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        TRpQueryChoice choice;
        if (CollectChoice(choice))
            accept();
    });
}

TfrmRpNormalQuery::~TfrmRpNormalQuery() = default;

void TfrmRpNormalQuery::LoadTableSets()
{
    TKoHourglass wait;
    // Filling in data and ticks raises itemChanged; blocking tvTB keeps TableSetTicked from
    // running while the nodes are being built.
    const QSignalBlocker quiet(tvTB);
    tvTB->clear();
    // clear() has just deleted the nodes, so the old pointer would dangle.
    FCurrentTB = nullptr;
    QSqlQuery sets = FConn.Conn().OpenQuery(
        QStringLiteral("SELECT sTBID, sClassID, sName FROM Rp_TB ORDER BY sClassID, sDispOrder"));
    while (sets.next()) {
        auto *set = new QTreeWidgetItem(tvTB, {FieldText(sets.value(2))});
        set->setData(0, RoleTBID, sets.value(0).toInt());
        set->setData(0, RoleClassID, sets.value(1).toInt());
        set->setData(0, RoleKind, KindTableSet);
        Tick(set, false);
    }
    for (int i = 0; i < tvTB->topLevelItemCount(); ++i) {
        QTreeWidgetItem *set = tvTB->topLevelItem(i);
        const int classId = set->data(0, RoleClassID).toInt(), tbId = set->data(0, RoleTBID).toInt();
        QSqlQuery zbs = FConn.Conn().OpenQuery(
            QStringLiteral("SELECT sZBID, sName FROM Rp_ZB WHERE sClassID=? AND sTBID=? ORDER BY sDispOrder"),
            {classId, tbId});
        while (zbs.next()) {
            const int zbId = zbs.value(0).toInt();
            const QString name = FieldText(zbs.value(1));
            // A sub-table turned down here gets no node, so it can be neither ticked nor returned
            // by CollectChoice.
            if (!IsOfferedSubTable(classId, tbId, zbId, name))
                continue;
            auto *zb = new QTreeWidgetItem(set, {name});
            zb->setData(0, RoleClassID, classId);
            zb->setData(0, RoleTBID, tbId);
            zb->setData(0, RoleZBID, zbId);
            zb->setData(0, RoleKind, KindSubTable);
            Tick(zb, false);
        }
    }
}

// Keeps a set and its sub-tables in step: ticking a set runs down to its children, the first
// ticked child ticks the set, and unticking the last one unticks it.
void TfrmRpNormalQuery::TableSetTicked(QTreeWidgetItem *item)
{
    lvDW->clear();
    gbDW->setTitle(kBasicUnits);
    if (item->data(0, RoleKind).toInt() == KindTableSet) {
        SelectTableSet(item, true);
        return;
    }
    QTreeWidgetItem *set = item->parent();
    // Ticking the first sub-table takes this branch and loads the set. Ticking a second one finds
    // the set already ticked and changes nothing more in the trees.
    if (IsTicked(item) && !IsTicked(set)) {
        {
            // Unguarded, this tick would come back as a tick of the set itself and run down to all
            // its sub-tables, not just the one chosen.
            const QScopedValueRollback guard(FUpdating, true);
            Tick(set, true);
        }
        SelectTableSet(set, false);
    } else if (!IsTicked(item) && IsTicked(set)) {
        // With A and B ticked, unticking A finds B and stops here; unticking B afterwards finds
        // none left and unticks the set.
        for (int i = 0; i < set->childCount(); ++i)
            if (IsTicked(set->child(i)))
                return;
        {
            const QScopedValueRollback guard(FUpdating, true);
            Tick(set, false);
        }
        SelectTableSet(set, false);
    }
}

// Makes node the one chosen set, or empties the dialog if it is unticked. withChildren is true
// when the user ticked the set itself; it is false when the change came up from a sub-table, whose
// siblings must keep their ticks.
void TfrmRpNormalQuery::SelectTableSet(QTreeWidgetItem *node, bool withChildren)
{
    TKoHourglass wait;
    {
        const QScopedValueRollback guard(FUpdating, true);
        // Only one set may be chosen at a time, so the previous one loses its ticks, children
        // included.
        if (FCurrentTB && FCurrentTB != node) {
            Tick(FCurrentTB, false);
            for (int i = 0; i < FCurrentTB->childCount(); ++i)
                Tick(FCurrentTB->child(i), false);
        }
        if (withChildren)
            for (int i = 0; i < node->childCount(); ++i)
                Tick(node->child(i), IsTicked(node));
    }
    FCurrentTB = node;
    const int classId = node->data(0, RoleClassID).toInt(), tbId = node->data(0, RoleTBID).toInt();
    if (!IsTicked(node)) {
        // The ids go back to -1 so that ticking the same set again counts as a change and reloads
        // the tree cleared here.
        FClassID = FTBID = -1;
        tvDW->clear();
        lvDW->clear();
        FTicked.clear();
        return;
    }
    btnQuery->setEnabled(classId == ConditionSystem);
    actQuery->setEnabled(classId == ConditionSystem);
    // The set is already loaded, for instance when a sub-table tick led here; leaving now keeps
    // the aggregates' ticks and the condition.
    if (classId == FClassID && tbId == FTBID)
        return;
    FClassID = classId;
    FTBID = tbId;
    // The condition was built on the unit items of the previous set and can't be carried over to
    // another.
    FCondition.clear();
    FWhere.clear();
    cbIncludeLower->setVisible(classId == ConditionSystem);
    // Reads FClassID and FTBID, so both have to be set by now.
    LoadAggregateTree();
}

void TfrmRpNormalQuery::LoadAggregateTree()
{
    QList<TDWInfo> nodes;
    {
        // The inner scope takes the wait note down before the notice below can appear.
        TUnitsWait wait;
        FTree.Load(FConn.Conn(), {FClassID, FTBID});
        nodes = RelatedAggregateTree(FTree);
    }
    // Tests the related nodes, before the list may be replaced. The notice doesn't end the load:
    // outside the condition system the tree is still filled from AllAggregateTree.
    if (nodes.isEmpty())
        ShowNotice(this, QStringLiteral("所选套表没有相关单位，请重新选择。"));
    // Outside the condition system every aggregate with members is offered.
    if (FClassID != ConditionSystem)
        nodes = AllAggregateTree(FTree);
    // AddAggregates sets a tick state on each node it builds; unguarded, that would list the units
    // again and again.
    const QScopedValueRollback guard(FUpdating, true);
    tvDW->clear();
    FTicked.clear();
    AddAggregates(nullptr, nodes);
}

// Recurses depth first, a null parent meaning the top level. Nodes start unticked, which matches
// the FTicked emptied by the caller.
void TfrmRpNormalQuery::AddAggregates(QTreeWidgetItem *parent, const QList<TDWInfo> &nodes)
{
    for (const TDWInfo &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent, {node.Name}) : new QTreeWidgetItem(tvDW, {node.Name});
        item->setData(0, RoleNodeID, node.sID);
        item->setData(0, RoleDWID, node.sDWID);
        Tick(item, false);
        AddAggregates(item, node.Children);
    }
}

void TfrmRpNormalQuery::AggregateTicked(QTreeWidgetItem *item)
{
    // ListUnits looks for its tree from the current item, so the node just ticked has to become
    // current first.
    tvDW->setCurrentItem(item);
    // In the condition system the nodes below follow when asked to.
    QList<QTreeWidgetItem *> changed{item};
    if (FClassID == ConditionSystem && cbIncludeLower->isChecked()) {
        const QScopedValueRollback guard(FUpdating, true);
        // The list serves as its own work queue and grows while it is walked: first the item, then
        // its children, then theirs. The size is therefore read anew on each pass.
        for (int next = 0; next < changed.size(); ++next)
            for (int i = 0; i < changed.at(next)->childCount(); ++i) {
                Tick(changed.at(next)->child(i), IsTicked(item));
                changed.append(changed.at(next)->child(i));
            }
    }
    for (const QTreeWidgetItem *node : changed) {
        const int32_t id = node->data(0, RoleNodeID).toInt();
        // Removing before appending keeps an id from being held twice. With 5 and 8 held, ticking
        // node 3 together with its child 5 gives 8, 3, 5.
        FTicked.removeAll(id);
        if (IsTicked(node))
            FTicked.append(id);
    }
    ListUnits();
}

// Fills the unit list from one of two sources: in the condition system from all ticked ids and the
// condition, otherwise from the ticked nodes of a single tree. Either way the list is built anew,
// so unit ticks and a changed order are lost.
void TfrmRpNormalQuery::ListUnits()
{
    TUnitsWait wait;
    if (FClassID == ConditionSystem) {
        ShowUnits(LoadBasicUnits(FConn, FClassID, FTBID, FTicked, FWhere));
        return;
    }
    // The ticked nodes of the selected node's whole tree, top first.
    QList<int32_t> ids;
    QTreeWidgetItem *top = tvDW->currentItem();
    // Climbs to the top-level node. With no current item top stays null, ids stays empty and no
    // tree is walked.
    while (top && top->parent())
        top = top->parent();
    if (top) {
        // The iterator starts at top but doesn't stop at the end of its subtree; it runs on into
        // the following top-level nodes.
        QTreeWidgetItemIterator it(top);
        for (; *it; ++it) {
            QTreeWidgetItem *node = *it;
            QTreeWidgetItem *root = node;
            while (root->parent())
                root = root->parent();
            // Nodes come in tree order, so the first one under another root means that this tree
            // is finished.
            if (root != top)
                break;
            if (IsTicked(node))
                ids.append(node->data(0, RoleNodeID).toInt());
        }
    }
    ShowUnits(ListChildUnits(FTree, FClassID, FTBID, ids));
}

void TfrmRpNormalQuery::ShowUnits(const QList<TQueryUnit> &units)
{
    lvDW->clear();
    for (const TQueryUnit &unit : units) {
        auto *entry = new QListWidgetItem(unit.Name, lvDW);
        entry->setData(RoleDWID, unit.DWID);
        entry->setCheckState(Qt::Unchecked);
    }
    // Twelve units add the count 12 to the title; an empty list leaves the plain title.
    gbDW->setTitle(units.isEmpty() ? kBasicUnits : kBasicUnits + QStringLiteral("(共有 %1 个)").arg(units.size()));
}

void TfrmRpNormalQuery::EditCondition()
{
    // Unticking a set resets FClassID but leaves the action's state alone, so both are tested.
    if (!actQuery->isEnabled() || FClassID < 0)
        return;
    const QString table = GetDWInfoTableName(FClassID, FTBID);
    // The item text is kept together with the table name it was read for, and LoadUnitItemsText is
    // called again only when that name changes.
    if (FItemsTable.compare(table, Qt::CaseInsensitive) != 0) {
        FItemsText = LoadUnitItemsText(FConn, FClassID, FTBID);
        FItemsTable = table;
    }
    TCommSearchCustomInParam in;
    in.Conn = &FConn.Conn();
    in.Condition = FCondition;
    in.FieldsText = FItemsText;
    TCommSearchCustomOutParam out;
    if (!CommShowSearchCustomForm(in, out, this))
        return;
    try {
        // The conversion comes before FCondition is stored. If it throws, both fields keep their
        // former values and still belong together.
        FWhere = CommSearchConditionToSQLOnlyWhereEx(FConn.Conn(), FItemsText, out.Condition);
        FCondition = out.Condition;
    } catch (const ESearchCondError &error) {
        ShowNotice(this, QString::fromUtf8(error.what()));
        return;
    }
    ListUnits();
}

// lvDW has no itemChanged handler, so these ticks need no FUpdating guard.
void TfrmRpNormalQuery::TickAllUnits(bool ticked)
{
    for (int row = 0; row < lvDW->count(); ++row)
        lvDW->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRpNormalQuery::MoveListItem(int delta)
{
    const int row = lvDW->currentRow();
    if (row < 0)
        return;
    // In a list of three, moving row 2 by 1 gives 3, which is past the end: the user is told and
    // the list stays as it is.
    const int to = row + delta;
    if (to < 0 || to >= lvDW->count()) {
        ShowNotice(this,
                   delta < 0 ? QStringLiteral("已经到了最上层，不能再向上移动。")
                             : QStringLiteral("已经到了最底层，不能再向下移动。"));
        return;
    }
    // The entry moves whole: text, unit id and tick.
    QListWidgetItem *entry = lvDW->takeItem(row);
    // The list is one entry shorter by now, yet the target needs no correction: in a, b, c, taking
    // b from row 1 and inserting it at 2 gives a, c, b. Inserting also hands the entry back to the
    // list, which gave up ownership in takeItem.
    lvDW->insertItem(to, entry);
    // Keeps the moved entry current, so pressing the button again moves the same unit on.
    lvDW->setCurrentRow(to);
}

void TfrmRpNormalQuery::MoveListItemsUp()
{
    MoveListItem(-1);
}

void TfrmRpNormalQuery::MoveListItemsDown()
{
    MoveListItem(1);
}

bool TfrmRpNormalQuery::CollectChoice(TRpQueryChoice &choice)
{
    if (!FCurrentTB || !IsTicked(FCurrentTB)) {
        ShowNotice(this, QStringLiteral("请选择套表。"));
        return false;
    }
    // From here on a false return can leave the choice partly filled, so callers may use it only
    // on true.
    choice = {};
    choice.ClassID = FClassID;
    choice.TBID = FTBID;
    for (int i = 0; i < FCurrentTB->childCount(); ++i)
        if (IsTicked(FCurrentTB->child(i)))
            choice.ZBIDs << QString::number(FCurrentTB->child(i)->data(0, RoleZBID).toInt());
    if (choice.ZBIDs.isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择子表。"));
        return false;
    }
    // Rows are read from top to bottom, which is how the user's order gets into the result. DWIDs
    // and DWNames grow together and match by index.
    for (int row = 0; row < lvDW->count(); ++row) {
        const QListWidgetItem *entry = lvDW->item(row);
        if (entry->checkState() != Qt::Checked)
            continue;
        choice.DWIDs << QString::number(entry->data(RoleDWID).toInt());
        choice.DWNames << entry->text();
    }
    if (choice.DWIDs.isEmpty()) {
        ShowNotice(this, QStringLiteral("请选择基层单位。"));
        return false;
    }
    return true;
}

bool ShowNormalQueryDialog(TDMConn &conn, TRpQueryChoice &choice, QWidget *parent)
{
    TfrmRpNormalQuery dialog(conn, parent);
    dialog.LoadTableSets();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog object outlives exec, so this reads the same ticks that the OK button has just
    // checked.
    return dialog.CollectChoice(choice);
}

} // namespace RpCross
