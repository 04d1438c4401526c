/*
 * Lets the user tick systems, table sets and sub-tables in a tree, and converts between those
 * ticks and a TveZBs list. A tick spreads downwards through NodeChanged and SetStateBelow, and
 * again when a node is expanded, with FSpreading keeping the spread from setting itself off.
 * LoadZBs must run before exec and WriteZBs after acceptance. For a ticked system or table set,
 * WriteZBs asks the database for the sub-tables, because the tree may not have read that branch.
 */
#include "frmRpSelectTablesUnt.h"

#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"
#include "famRpClassTreeUnt.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// A null node counts as unticked, so callers can pass a parent() without testing it.
bool IsChecked(const QTreeWidgetItem *node)
{
    return node && !TfamRpClassTree::NodeHasNoData(node) && node->checkState(0) == Qt::Checked;
}

// Every sub-table of a table set the login user may see, added once.
void AddGrantedZBs(TDMConn &conn, int32_t classId, int32_t tbId, TveZBs &zbs)
{
    // The rights are applied here because these sub-tables come straight from the database and not
    // from the tree.
    for (const TRpCatalogEntry &zb : ReadGrantedRpZBs(conn, LoginGlobals().CurrentUser, classId, tbId))
        zbs.AddZB(classId, tbId, zb.ID)->ZBName = zb.Name;
}

} // namespace

TfrmRpSelectTables::TfrmRpSelectTables(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("选表"));
    famRpClassTree = new TfamRpClassTree(this);
    famRpClassTree->setObjectName(QStringLiteral("famRpClassTree"));
    famRpClassTree->SetAdoConnection(&conn);
    famRpClassTree->LoadTypes = {bltClass, bltTB, bltZB};
    famRpClassTree->ShowCheckBoxTypes = {bltClass, bltTB, bltZB};
    famRpClassTree->ShowID = false;
    famRpClassTree->IsProcessZBPriv = true;
    QTreeWidget *tree = famRpClassTree->veTree;
    // Selection only says which nodes the 选择 and 撤选 menu acts on; WriteZBs looks at ticks alone.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    pmTree->addAction(QStringLiteral("选择"), this, [this] { SetSelectedChecked(true); });
    pmTree->addAction(QStringLiteral("撤选"), this, [this] { SetSelectedChecked(false); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position arrives in viewport coordinates, hence the mapping through
    // viewport() and not through the tree itself.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &pos) { pmTree->popup(tree->viewport()->mapToGlobal(pos)); });

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    btCancel = buttons.Cancel;
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famRpClassTree, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(416, 302);

    // Connected before LoadZBs runs, so the ticks it sets spread just as the user's do.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int) { NodeChanged(node); });
    // A ticked node stands for everything below it: children read when it
    // opens are ticked too (the frame has read them by now).
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // An unticked state is not spread on opening, as that would clear children ticked on their
        // own, such as those set by LoadZBs.
        if (IsChecked(node))
            SetStateBelow(node, Qt::Checked);
    });
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmRpSelectTables::NodeChanged(QTreeWidgetItem *node)
{
    if (!FSpreading && !TfamRpClassTree::NodeHasNoData(node))
        SetStateBelow(node, node->checkState(0));
}

void TfrmRpSelectTables::SetStateBelow(QTreeWidgetItem *node, Qt::CheckState state)
{
    // setCheckState emits itemChanged at once, and the flag stops NodeChanged from starting a
    // second walk. Restoring the earlier value, not false, keeps the flag up when an inner call
    // returns, so the remaining siblings are still covered; only the outermost call lowers it.
    const bool spreading = FSpreading;
    FSpreading = true;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        // Setting a state would give a child without data a tick box of its own.
        if (TfamRpClassTree::NodeHasNoData(child))
            continue;
        child->setCheckState(0, state);
        SetStateBelow(child, state);
    }
    FSpreading = spreading;
}

void TfrmRpSelectTables::SetSelectedChecked(bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    for (QTreeWidgetItem *node : famRpClassTree->veTree->selectedItems())
        if (!TfamRpClassTree::NodeHasNoData(node))
            node->setCheckState(0, state); // NodeChanged gives it to the nodes below
}

void TfrmRpSelectTables::LoadZBs(const TveZBs &zbs)
{
    famRpClassTree->LoadTree();
    for (int i = 0; i < zbs.Count(); ++i) {
        const TveZB *zb = zbs.GetItem(i);
        // LocateZB leaves the node it finds as the current one, which the next line relies on. An
        // entry that is not found is passed over.
        if (famRpClassTree->LocateZB(zb->ClsID, zb->TBID, zb->ZBID))
            famRpClassTree->veTree->currentItem()->setCheckState(0, Qt::Checked);
    }
    const TLoginGlobals &globals = LoginGlobals();
    // Comes after the loop because each LocateZB moves the current node.
    famRpClassTree->LocateTB(globals.CurClassID, globals.CurTBID);
}

void TfrmRpSelectTables::WriteZBs(TveZBs &zbs) const
{
    zbs.Clear();
    for (QTreeWidgetItemIterator it(famRpClassTree->veTree); *it; ++it) {
        const QTreeWidgetItem *node = *it;
        if (!IsChecked(node))
            continue;
        const int32_t id = TfamRpClassTree::NodeID(node);
        // Each sub-table is added at its highest ticked level. With system 1, its table set 5 and
        // sub-table 7 all ticked, the system case adds 7, and the other two cases skip because a
        // node above is ticked.
        switch (TfamRpClassTree::NodeKind(node)) {
        case rnkZB:
            // Both levels are tested, since a table set can be unticked by itself under a ticked
            // system, whose own case still adds its sub-tables.
            if (!IsChecked(node->parent()) && !IsChecked(node->parent()->parent()))
                zbs.AddZB(TfamRpClassTree::NodeID(node->parent()->parent()), TfamRpClassTree::NodeID(node->parent()),
                          id)
                    ->ZBName = node->text(0);
            break;
        case rnkTB:
            if (!IsChecked(node->parent()))
                AddGrantedZBs(FConn, TfamRpClassTree::NodeID(node->parent()), id, zbs);
            break;
        case rnkClass:
            // Goes through the table sets in the database, as the system's node may never have
            // been opened.
            for (const TRpCatalogEntry &tb : ReadRpTBs(FConn, id))
                AddGrantedZBs(FConn, id, tb.ID, zbs);
            break;
        default: break;
        }
    }
}

bool ShowRpSelectTables(TDMConn &conn, TveZBs &zbs, QWidget *parent)
{
    TfrmRpSelectTables dialog(conn, parent);
    {
        TRpWaitCursor wait;
        dialog.LoadZBs(zbs);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WriteZBs(zbs);
    int classId = -1, tbId = -1;
    // This follows the selected node, not the ticks. LoadZBs returns to this table set next time;
    // with none selected, the globals stay as they were.
    if (dialog.famRpClassTree->GetSelectedTB(classId, tbId)) {
        LoginGlobals().CurClassID = classId;
        LoginGlobals().CurTBID = tbId;
    }
    return true;
}
