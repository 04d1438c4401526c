#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the code pickers share: their filter edit above their tree, and the
// search for a code in a tree of codes that extend their parent's.

// A hidden frameless filter edit (SubEdit) above a frameless read-only tree
// (SubTree) filling body.
void BuildCodeTreeBody(QWidget *body, QLineEdit *&edit, QTreeWidget *&tree);

// The node of a code, going down a level at a time (loadChildren fills a
// node's children on the way); null when the code is not in the tree.
QTreeWidgetItem *LocateCodeNode(QTreeWidget *tree, const QString &code,
                                const std::function<QString(const QTreeWidgetItem *)> &codeOf,
                                const std::function<void(QTreeWidgetItem *)> &loadChildren);
