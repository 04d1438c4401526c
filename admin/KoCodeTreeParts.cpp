/*
 * Builds the shared picker body and searches a code tree from the top down, matching a longer
 * prefix of the wanted code at each level. Children are loaded just for the node already matched,
 * so branches off the path stay as they were.
 */
#include "KoCodeTreeParts.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

void BuildCodeTreeBody(QWidget *body, QLineEdit *&edit, QTreeWidget *&tree)
{
    edit = new QLineEdit(body);
    edit->setObjectName(QStringLiteral("SubEdit"));
    edit->setFrame(false);
    edit->hide();
    tree = new QTreeWidget(body);
    tree->setObjectName(QStringLiteral("SubTree"));
    tree->setHeaderHidden(true);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    layout->addWidget(tree);
}

QTreeWidgetItem *LocateCodeNode(QTreeWidget *tree, const QString &code,
                                const std::function<QString(const QTreeWidgetItem *)> &codeOf,
                                const std::function<void(QTreeWidgetItem *)> &loadChildren)
{
    if (code.isEmpty() || tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *found = nullptr;
    // The first node of a level sets the prefix length for that level, so siblings must have codes
    // of equal length. Looking for 010203 in a tree of 01, 0102 and 010203 compares two
    // characters, then four, then six.
    qsizetype length = codeOf(tree->topLevelItem(0)).size();
    while (length > 0 && code.size() >= length) {
        const int count = found ? found->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *node = found ? found->child(i) : tree->topLevelItem(i);
            if (codeOf(node) == code.left(length))
                next = node;
        }
        if (!next)
            return nullptr;
        found = next;
        if (length == code.size())
            return found;
        // A matched node may not have its children yet, so they are loaded before they are
        // counted.
        loadChildren(found);
        if (found->childCount() == 0)
            return nullptr;
        const qsizetype childLength = codeOf(found->child(0)).size();
        if (childLength <= length) // codes that do not grow by level: no deeper step
            return nullptr;
        length = childLength;
    }
    return nullptr;
}
