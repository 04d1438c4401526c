#pragma once

#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class TDMConn;

// The tree of the personnel product's login groups and users that the two
// privilege windows show on their left: group nodes with their users, then
// the users of no known group; fully expanded when it holds fewer than 20
// nodes.
void LoadLoginUserTree(TDMConn &conn, QTreeWidget *tree);

bool IsLoginGroupNode(const QTreeWidgetItem *node);
// A group "管理员", or a user of it: every right, no rows.
bool IsAdministratorNode(const QTreeWidgetItem *node);
// The users a node stands for: the user, or every member of the group.
QStringList LoginNodeUsers(TDMConn &conn, const QTreeWidgetItem *node);
