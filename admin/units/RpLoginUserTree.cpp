/*
 * Fills a tree widget from ReadLoginTree and answers questions about its nodes. Each node carries
 * an id and a group flag in column 0, and the query functions rely on these and on the node's text
 * and parent, so they fit only trees filled here.
 */
#include "RpLoginUserTree.h"

#include "RpImageLists.h"
#include "RpPrivileges.h"

#include <QTreeWidget>

namespace {

enum TUserNodeRole { roleID = Qt::UserRole, roleIsGroup };

// Without a group the user becomes a top node, which later tells IsAdministratorNode that it has
// none.
QTreeWidgetItem *AddUser(QTreeWidget *tree, QTreeWidgetItem *group, const TRpLoginUser &user)
{
    auto *node = group ? new QTreeWidgetItem(group, {user.Name}) : new QTreeWidgetItem(tree, {user.Name});
    node->setData(0, roleID, user.ID);
    node->setData(0, roleIsGroup, false);
    node->setIcon(0, ImageListEdit().value(riUser));
    return node;
}

} // namespace

void LoadLoginUserTree(TDMConn &conn, QTreeWidget *tree)
{
    tree->clear();
    const TRpLoginTree logins = ReadLoginTree(conn);
    int count = 0;
    for (const TRpLoginGroup &group : logins.Groups) {
        auto *node = new QTreeWidgetItem(tree, {group.Name});
        node->setData(0, roleID, group.ID);
        node->setData(0, roleIsGroup, true);
        node->setIcon(0, ImageListEdit().value(riUserGroup));
        ++count;
        for (const TRpLoginUser &user : group.Users) {
            AddUser(tree, node, user);
            ++count;
        }
    }
    for (const TRpLoginUser &user : logins.Ungrouped) {
        AddUser(tree, nullptr, user);
        ++count;
    }
    // Groups and users both count: 19 nodes open, 20 stay closed.
    if (count < 20)
        tree->expandAll();
}

bool IsLoginGroupNode(const QTreeWidgetItem *node)
{
    return node && node->data(0, roleIsGroup).toBool();
}

bool IsAdministratorNode(const QTreeWidgetItem *node)
{
    if (!node)
        return false;
    // A user is judged by its parent's name; one without a group gives false.
    const QTreeWidgetItem *group = IsLoginGroupNode(node) ? node : node->parent();
    return group && IsAdministratorGroup(group->text(0));
}

QStringList LoginNodeUsers(TDMConn &conn, const QTreeWidgetItem *node)
{
    if (!node)
        return {};
    if (IsLoginGroupNode(node))
        return ReadGroupMemberNames(conn, node->data(0, roleID).toInt());
    return {node->text(0)};
}
