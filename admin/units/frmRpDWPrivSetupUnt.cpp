/*
 * Grants the units of one table set to login users, writing each check as soon as it is made. A
 * change of user or of table set leads to ListUnits, which reads units and grants again and
 * refills the list. A check made by hand goes through ItemChanged, the whole list through
 * CheckAll, and both end in Store, which turns the selected node into user names and writes. They
 * share FListing: while it is true, itemChanged comes from the code itself and must not be stored.
 */
#include "frmRpDWPrivSetupUnt.h"

#include "KoMessageBox.h"
#include "RpAdminMessages.h"
#include "RpDWUnits.h"
#include "RpImageLists.h"
#include "RpLoginUserTree.h"
#include "RpPrivileges.h"
#include "RpWaitCursor.h"
#include "famRpClassTreeUnt.h"

#include <QAction>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmRpDWPrivSetup::TfrmRpDWPrivSetup(TDMConn &conn, QWidget *parent) : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("单位授权"));
    actSelectAll = AddWindowAction(this, "actSelectAll", QStringLiteral("全选"));
    actUnSelectAll = AddWindowAction(this, "actUnSelectAll", QStringLiteral("全撤"));
    actClose = AddWindowAction(this, "actClose", QStringLiteral(" 退出 "));
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({actSelectAll, actUnSelectAll});
    toolBar->addSeparator();
    toolBar->addAction(actClose);

    DCUser = new QTreeWidget(this);
    DCUser->setObjectName(QStringLiteral("DCUser"));
    DCUser->setHeaderHidden(true);
    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    famTree->LoadTypes = {bltClass, bltTB};
    famTree->ShowID = true;
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    lbDW = new QListWidget(this);
    lbDW->setObjectName(QStringLiteral("lbDW"));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(DCUser);
    split->addWidget(famTree);
    split->addWidget(lbDW);
    split->setSizes({170, 220, 250});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);
    resize(680, 480);

    // Both trees use this handler because the list depends on the pair; with either selection
    // missing, ListUnits leaves it empty.
    const auto list = [this] { RunShowingErrors(this, [this] { ListUnits(); }); };
    connect(DCUser, &QTreeWidget::currentItemChanged, this, list);
    connect(famTree->veTree, &QTreeWidget::currentItemChanged, this, list);
    connect(lbDW, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { RunShowingErrors(this, [&] { ItemChanged(item); }); });
    connect(actSelectAll, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { CheckAll(true); }); });
    connect(actUnSelectAll, &QAction::triggered, this, [this] { RunShowingErrors(this, [this] { CheckAll(false); }); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);

    famTree->LoadTree();
    LoadLoginUserTree(conn, DCUser);
}

bool TfrmRpDWPrivSetup::SelectedTB(int &classId, int &tbId) const
{
    // The class id sits on the parent node, so a table set without a parent is refused. On false
    // the outputs keep the caller's values.
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node || TfamRpClassTree::NodeKind(node) != rnkTB || !node->parent())
        return false;
    classId = TfamRpClassTree::NodeID(node->parent());
    tbId = TfamRpClassTree::NodeID(node);
    return true;
}

void TfrmRpDWPrivSetup::ListUnits()
{
    // Raised before the fill: setFlags and setCheckState emit itemChanged for items already in the
    // list, and ItemChanged would write each one back as a grant or a withdrawal.
    FListing = true;
    lbDW->clear();
    int classId = -1, tbId = -1;
    const QTreeWidgetItem *user = DCUser->currentItem();
    if (SelectedTB(classId, tbId) && user) {
        TRpWaitCursor wait;
        const bool administrator = IsAdministratorNode(user);
        // Stays empty for a group, so its units show unchecked whatever the members hold; an
        // administrator shows all checked without a read.
        QStringList granted;
        if (!administrator && !IsLoginGroupNode(user))
            granted = ReadDWGrants(FConn, user->text(0), classId, tbId);
        for (const TRpDWUnit &unit : ReadDWUnits(FConn, {classId, tbId, 2})) {
            auto *item = new QListWidgetItem(unit.Name, lbDW);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Grants are matched by unit name, not id, and without regard to case: a grant of
            // "ab01" checks the unit "AB01".
            const bool checked = administrator || granted.contains(unit.Name, Qt::CaseInsensitive);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        // The disabled list is also what makes CheckAll return early for an administrator.
        lbDW->setEnabled(!administrator);
    }
    FListing = false;
}

void TfrmRpDWPrivSetup::ItemChanged(QListWidgetItem *item)
{
    if (!FListing)
        Store({item->text()}, item->checkState() == Qt::Checked);
}

void TfrmRpDWPrivSetup::CheckAll(bool checked)
{
    if (!lbDW->isEnabled() || lbDW->count() == 0)
        return;
    QStringList names;
    // Keeps ItemChanged from storing item by item; the collected names go to Store in one call.
    FListing = true;
    for (int i = 0; i < lbDW->count(); ++i) {
        lbDW->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        names << lbDW->item(i)->text();
    }
    FListing = false;
    Store(names, checked);
}

void TfrmRpDWPrivSetup::Store(const QStringList &names, bool granted)
{
    int classId = -1, tbId = -1;
    const QTreeWidgetItem *user = DCUser->currentItem();
    // Administrators are turned away here as well, so neither caller can write grants for them.
    if (!user || IsAdministratorNode(user) || !SelectedTB(classId, tbId))
        return;
    if (!SetDWGrants(FConn, LoginNodeUsers(FConn, user), classId, tbId, names, granted)) {
        ShowRefusedChange(this, QStringLiteral("%1 的单位授权没有保存").arg(user->text(0)));
        ListUnits(); // back to what is stored
    }
}

void ShowRpDWPriv(TDMConn &conn, QWidget *parent)
{
    TfrmRpDWPrivSetup window(conn, parent);
    window.exec();
}
