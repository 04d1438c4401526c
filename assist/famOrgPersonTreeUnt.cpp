/*
 * Shows the Organization rows as a tree and keeps each node's code apart from its visible name.
 * LoadTree builds nodes whose text is code and name together, then splits it, storing the code
 * under Qt::UserRole. NodeCode reads that role and SelectNode searches by it, so both work only on
 * a loaded tree.
 */
#include "famOrgPersonTreeUnt.h"

#include "DMConnUnt.h"
#include "OrgCodeTree_Lib.h"
#include "RpWaitCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TfamOrgPersonTree::TfamOrgPersonTree(QWidget *parent) : QWidget(parent)
{
    veTree = new QTreeWidget(this);
    veTree->setObjectName(QStringLiteral("veTree"));
    veTree->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(veTree);
}

void TfamOrgPersonTree::LoadTree(TDMConn &conn)
{
    TRpWaitCursor wait;
    // Emptied before the query, so if that raises, the tree stays empty rather than showing old
    // units.
    veTree->clear();
    // The tree follows the codes' bytes: a server collation that orders by
    // language would put a child before its parent.
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("Select CodeItemID, CodeItemName, CodeID from Organization order by CodeItemID")
                       + (conn.Dialect().IsPostgreSQL() ? QStringLiteral(" COLLATE \"C\"") : QString()));
    QStringList codes, names;
    QSet<QString> departments;
    while (query.next()) {
        codes << FieldText(query.value(0));
        names << FieldText(query.value(1));
        // Department codes are set aside here because the tree is built from codes and names
        // alone; the icon loop looks them up again.
        if (FieldText(query.value(2)).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            departments << codes.last();
    }
    LoadTreeFromLines(veTree, BuildCodeTree(codes, names));
    const QIcon unit = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon department = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (QTreeWidgetItemIterator it(veTree); *it; ++it) {
        const QString text = (*it)->text(0);
        // "0101 Sales" gives the code "0101", and mid(5) skips it and the space to leave "Sales".
        const QString code = StrBefore(text, QStringLiteral(" "));
        (*it)->setText(0, text.mid(code.size() + 1));
        (*it)->setData(0, Qt::UserRole, code);
        (*it)->setIcon(0, departments.contains(code) ? department : unit);
    }
    if (veTree->topLevelItemCount() == 1)
        veTree->topLevelItem(0)->setExpanded(true);
}

bool TfamOrgPersonTree::SelectNode(const QString &code)
{
    // The iterator also visits children of collapsed nodes, parents first.
    for (QTreeWidgetItemIterator it(veTree); *it; ++it)
        if (NodeCode(*it).compare(code, Qt::CaseInsensitive) == 0) {
            veTree->setCurrentItem(*it);
            return true;
        }
    return false;
}

QString TfamOrgPersonTree::NodeCode(const QTreeWidgetItem *node)
{
    // A null node, such as the current item when nothing is selected, gives an empty code.
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}
