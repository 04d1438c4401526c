/*
 * Edits which login users may browse or modify each sub-table, collecting the changes until they
 * are saved. The rights on screen live in the tree itself, as a bracketed mark at the end of a
 * node's text that SetRights writes and NodeRights reads back. Choosing a user turns the stored
 * rights into marks; the check boxes and SelectAll change marks and note the same values in
 * FChanges, while SelectNone sets FClearAll. Save hands both on for the user or the group's
 * members. Choosing another user drops whatever has not been saved.
 */
#include "frmRpTempletPrivUnt.h"

#include "KoMessageBox.h"
#include "RpAdminMessages.h"
#include "RpImageLists.h"
#include "RpLoginUserTree.h"
#include "RpWaitCursor.h"
#include "famRpClassTreeUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// The spaces belong to the marks: SetRights writes these exact strings and NodeRights searches for
// them, so marks and search must change together.
const QString MarkOpen = QStringLiteral(" 【");
const QString MarkClose = QStringLiteral("】 ");
const QString AllRights = QStringLiteral("浏览,修改");

void ForEachNode(QTreeWidgetItem *node, const std::function<void(QTreeWidgetItem *)> &visit)
{
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        ForEachNode(node->child(i), visit);
}

} // namespace

TfrmRpTempletPriv::TfrmRpTempletPriv(TDMConn &conn, QWidget *parent) : TFormDlg(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("表样授权"));
    DCUser = new QTreeWidget(this);
    DCUser->setObjectName(QStringLiteral("DCUser"));
    DCUser->setHeaderHidden(true);

    actSelectAll = AddWindowAction(this, "actSelectAll", QStringLiteral("全选"));
    actSelectNone = AddWindowAction(this, "actSelectNone", QStringLiteral("全不选"));
    actSave = AddWindowAction(this, "actSave", QStringLiteral("保存"));
    actClose = AddWindowAction(this, "actClose", QStringLiteral(" 关闭 "));
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({actSelectAll, actSelectNone});
    toolBar->addSeparator();
    toolBar->addAction(actSave);
    toolBar->addSeparator();
    toolBar->addAction(actClose);
    pnlPrivilege = new QWidget(this);
    auto *checks = new QHBoxLayout(pnlPrivilege);
    checks->setContentsMargins(12, 0, 0, 0);
    cbBrowse = new QCheckBox(QStringLiteral("浏览"), pnlPrivilege);
    cbModify = new QCheckBox(QStringLiteral("修改"), pnlPrivilege);
    checks->addWidget(cbBrowse);
    checks->addWidget(cbModify);

    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    famTree->LoadTypes = {bltClass, bltTB, bltZB};
    famTree->ShowID = true;
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    lblAdministrators = new QLabel(QStringLiteral("管理员用户组具有全部权限"), this);
    lblAdministrators->setAlignment(Qt::AlignCenter);
    Panel1 = new QStackedWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->addWidget(famTree);
    Panel1->addWidget(lblAdministrators);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(DCUser);
    split->addWidget(Panel1);
    split->setSizes({180, 420});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(toolBar);
    top->addWidget(pnlPrivilege);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(split, 1);
    SetClientSize(640, 460);

    // Makes a slot from a member function. The pointer is captured by value because the parameter
    // is gone by the time the signal fires.
    const auto guarded = [this](void (TfrmRpTempletPriv::*step)()) {
        return [this, step] { RunShowingErrors(this, [this, step] { (this->*step)(); }); };
    };
    connect(actSelectAll, &QAction::triggered, this, guarded(&TfrmRpTempletPriv::SelectAll));
    connect(actSelectNone, &QAction::triggered, this, guarded(&TfrmRpTempletPriv::SelectNone));
    connect(actSave, &QAction::triggered, this, guarded(&TfrmRpTempletPriv::Save));
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    connect(cbBrowse, &QCheckBox::clicked, this, guarded(&TfrmRpTempletPriv::BrowseClicked));
    connect(cbModify, &QCheckBox::clicked, this, guarded(&TfrmRpTempletPriv::ModifyClicked));
    connect(DCUser, &QTreeWidget::currentItemChanged, this, guarded(&TfrmRpTempletPriv::UserChanged));
    connect(famTree->veTree, &QTreeWidget::currentItemChanged, this, guarded(&TfrmRpTempletPriv::ClassNodeChanged));
    // Shown only for a table set or a sub-table.
    pnlPrivilege->hide();

    famTree->LoadTree();
    LoadLoginUserTree(conn, DCUser);
    // Relies on the connections made above: setCurrentItem reaches UserChanged through the signal.
    // With no users nothing is signalled, so UserChanged is called directly and shows the empty
    // label.
    if (DCUser->topLevelItemCount() > 0)
        DCUser->setCurrentItem(DCUser->topLevelItem(0));
    else
        UserChanged();
}

QString TfrmRpTempletPriv::NodeRights(const QTreeWidgetItem *node)
{
    const QString text = node ? node->text(0) : QString();
    const int open = int(text.indexOf(MarkOpen));
    const int close = open >= 0 ? int(text.indexOf(MarkClose, open)) : -1;
    // For "A 【浏览,修改】 " open is 1 and close is 8; MarkOpen is 2 long, so mid(3, 5) gives "浏览,修改".
    // Without a mark close stays -1 and the result is empty.
    return close > open ? text.mid(open + MarkOpen.size(), close - open - MarkOpen.size()) : QString();
}

void TfrmRpTempletPriv::SetRights(QTreeWidgetItem *node, const QString &rights)
{
    QString text = node->text(0);
    const int open = int(text.indexOf(MarkOpen));
    // Cutting the old mark first lets a new one replace it; blank rights leave the bare name.
    if (open >= 0)
        text.truncate(open);
    if (!rights.trimmed().isEmpty())
        text += MarkOpen + rights + MarkClose;
    node->setText(0, text);
}

TRpZBKey TfrmRpTempletPriv::NodeKey(const QTreeWidgetItem *node)
{
    // The caller must pass a sub-table with a table set and a class above it, as LoadedZBNodes
    // ensures by testing both parents.
    const QTreeWidgetItem *tb = node->parent();
    return {TfamRpClassTree::NodeID(tb->parent()), TfamRpClassTree::NodeID(tb), TfamRpClassTree::NodeID(node)};
}

QList<QTreeWidgetItem *> TfrmRpTempletPriv::LoadedZBNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < famTree->veTree->topLevelItemCount(); ++i)
        ForEachNode(famTree->veTree->topLevelItem(i), [&](QTreeWidgetItem *node) {
            if (TfamRpClassTree::NodeKind(node) == rnkZB && node->parent() && node->parent()->parent())
                nodes << node;
        });
    return nodes;
}

void TfrmRpTempletPriv::UserChanged()
{
    // Pending changes belong to the user just left; if kept, they would be saved for the new one.
    FChanges.clear();
    FClearAll = false;
    // Old marks go before the early returns below, since a group and an administrator leave
    // without reading rights.
    for (QTreeWidgetItem *node : LoadedZBNodes())
        SetRights(node, QString());
    QTreeWidgetItem *user = DCUser->currentItem();
    if (!user || IsAdministratorNode(user)) {
        Panel1->setCurrentWidget(lblAdministrators);
        lblAdministrators->setText(user ? QStringLiteral("管理员用户组具有全部权限") : QString());
        return;
    }
    Panel1->setCurrentWidget(famTree);
    if (IsLoginGroupNode(user))
        return; // a group shows no rights: 保存 then writes only what is changed
    TRpWaitCursor wait;
    const QMap<TRpZBKey, QString> rights = ReadZBRights(FConn, user->text(0));
    famTree->veTree->setUpdatesEnabled(false);
    for (auto right = rights.cbegin(); right != rights.cend(); ++right) {
        const TRpZBKey &key = right.key();
        // LocateZB makes the node current, which is how its item is reached on the next line.
        // Rights of a sub-table it does not find are passed over.
        if (famTree->LocateZB(key.ClassID, key.TBID, key.ZBID))
            SetRights(famTree->veTree->currentItem(), ZBRightsShown(right.value()));
    }
    famTree->veTree->collapseAll();
    famTree->veTree->setUpdatesEnabled(true);
}

void TfrmRpTempletPriv::ClassNodeChanged()
{
    QTreeWidgetItem *node = famTree->veTree->currentItem();
    const TRpNodeKind kind = node ? TfamRpClassTree::NodeKind(node) : rnkClass;
    const bool shown = node && node->parent() && (kind == rnkTB || kind == rnkZB);
    pnlPrivilege->setVisible(shown);
    const QString rights = NodeRights(node);
    // setChecked does not emit clicked, so showing a node's rights records no change. Marks are
    // put on sub-tables, not on table sets, so a table set starts with both boxes unchecked.
    cbBrowse->setChecked(rights.contains(QStringLiteral("浏览")));
    cbModify->setChecked(rights.contains(QStringLiteral("修改")));
}

void TfrmRpTempletPriv::BrowseClicked()
{
    // Modifying includes browsing, so taking browsing away takes both.
    if (!cbBrowse->isChecked())
        cbModify->setChecked(false);
    SetSelectedRights(cbBrowse->isChecked() ? QStringLiteral("浏览") : QString());
}

void TfrmRpTempletPriv::ModifyClicked()
{
    if (cbModify->isChecked())
        cbBrowse->setChecked(true);
    // Unchecking 修改 falls back to 浏览 when that box is still checked.
    SetSelectedRights(cbModify->isChecked() ? AllRights : cbBrowse->isChecked() ? QStringLiteral("浏览") : QString());
}

void TfrmRpTempletPriv::SetSelectedRights(const QString &rights)
{
    QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node || !node->parent())
        return;
    QList<QTreeWidgetItem *> targets;
    if (TfamRpClassTree::NodeKind(node) == rnkZB) {
        targets << node;
    } else if (TfamRpClassTree::NodeKind(node) == rnkTB) {
        for (int i = 0; i < node->childCount(); ++i) {
            // A table set passes the rights on to its sub-tables except those with no data; such a
            // node is still changed when it is selected itself.
            if (TfamRpClassTree::NodeKind(node->child(i)) == rnkZB && !TfamRpClassTree::NodeHasNoData(node->child(i)))
                targets << node->child(i);
        }
    }
    for (QTreeWidgetItem *target : targets) {
        SetRights(target, rights);
        // Empty rights are recorded as an entry too, so a removal reaches SaveZBRights instead of
        // looking like an untouched sub-table.
        FChanges.insert(NodeKey(target), rights);
    }
}

void TfrmRpTempletPriv::SelectAll()
{
    TRpWaitCursor wait;
    // Every level is read first.
    std::function<void(QTreeWidgetItem *)> expand = [&](QTreeWidgetItem *node) {
        // Expanding comes before childCount is read, so children added by the expansion are
        // visited too. LoadedZBNodes below finds only nodes already in the tree.
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            expand(node->child(i));
    };
    for (int i = 0; i < famTree->veTree->topLevelItemCount(); ++i)
        expand(famTree->veTree->topLevelItem(i));
    famTree->veTree->collapseAll();
    for (QTreeWidgetItem *node : LoadedZBNodes()) {
        SetRights(node, AllRights);
        FChanges.insert(NodeKey(node), AllRights);
    }
}

void TfrmRpTempletPriv::SelectNone()
{
    // A group shows no marks: its members' rights go whatever the screen shows.
    FClearAll = true;
    // The flag overtakes earlier single changes; those made afterwards are collected anew and
    // saved together with it.
    FChanges.clear();
    for (QTreeWidgetItem *node : LoadedZBNodes())
        SetRights(node, QString());
}

void TfrmRpTempletPriv::Save()
{
    QTreeWidgetItem *user = DCUser->currentItem();
    if (!user)
        return;
    const QStringList users = LoginNodeUsers(FConn, user);
    // For an administrator the sub-table rights are cleared and FChanges is ignored, as that group
    // has all rights anyway.
    const bool saved =
        IsAdministratorNode(user) ? ClearZBRights(FConn, users) : SaveZBRights(FConn, users, FChanges, FClearAll);
    if (!saved) {
        // The pending changes are kept on a refusal, so saving can be tried again.
        ShowRefusedChange(this, QStringLiteral("%1 的表样权限没有保存").arg(user->text(0)));
        return;
    }
    // The marks stay on screen, and the next save carries only what is changed from here on.
    FChanges.clear();
    FClearAll = false;
    ShowMessageBox(this, QStringLiteral("%1 的表样权限已保存").arg(user->text(0)), NoticeCaption,
                   MB_OK | MB_ICONINFORMATION);
}

void ShowRpTempletPriv(TDMConn &conn, QWidget *parent)
{
    // Pending changes live in this window object, so those not saved before it closes are gone
    // with it.
    TfrmRpTempletPriv window(conn, parent);
    window.exec();
}
