/*
 * Pairs a tree of systems and table sets with a list of the analysis templates under the selected
 * node. A change of the tree's current item runs Refill, which asks SelectedTB for the keys and
 * reads the entries from the template store. Each entry keeps its number as user data, and the
 * selection and tick getters hand that number back to the dialogs.
 */
#include "RpStudyZBPanes.h"

#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "RpStudyFunction_lib.h"
#include "RpStudyTempletStore.h"
#include "famRpClassTreeUnt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TRpStudyZBPanes::TRpStudyZBPanes(TDMConn &conn, bool checkable, QWidget *parent)
    : QWidget(parent), FConn(conn), FCheckable(checkable)
{
    Tree = new TfamRpClassTree(this);
    Tree->setObjectName(QStringLiteral("famRpClassTree"));
    Tree->SetAdoConnection(&conn);
    Tree->SetImages(ImageListEdit());
    Tree->ShowID = true;
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("lbZB"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("系统、套表"), this));
    left->addWidget(Tree, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("子表"), this));
    right->addWidget(List, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // The tree is filled before the signal is connected, so items that become current during
    // loading do not each trigger a read of the list.
    Tree->LoadTree();
    connect(Tree->veTree, &QTreeWidget::currentItemChanged, this, &TRpStudyZBPanes::Refill);
}

void TRpStudyZBPanes::Locate(int32_t classId, int32_t tbId)
{
    if (Tree->LocateTB(classId, tbId))
        return;
    // The first table set of the first system that has one.
    for (int n = 0; n < Tree->veTree->topLevelItemCount(); ++n) {
        QTreeWidgetItem *system = Tree->veTree->topLevelItem(n);
        // Systems passed over on the way stay expanded.
        system->setExpanded(true);
        for (int k = 0; k < system->childCount(); ++k)
            if (!TfamRpClassTree::NodeHasNoData(system->child(k))) {
                Tree->veTree->setCurrentItem(system->child(k));
                return;
            }
    }
}

bool TRpStudyZBPanes::SelectedTB(int32_t &classId, int32_t &tbId) const
{
    // The keys are written only on success; for a system node or no node the caller's values stay.
    const QTreeWidgetItem *node = Tree->veTree->currentItem();
    int c = -1, t = -1;
    if (!node || TfamRpClassTree::NodeKind(node) != rnkTB || !Tree->GetSelectedTB(c, t))
        return false;
    classId = c;
    tbId = t;
    return true;
}

void TRpStudyZBPanes::Refill()
{
    // Cleared first, so a system node or a failed read leaves an empty list instead of the
    // previous table set's templates.
    List->clear();
    int32_t classId = -1, tbId = -1;
    if (!SelectedTB(classId, tbId))
        return;
    RunShowingErrors(this, [&] {
        const QList<QIcon> &images = ImageListEdit();
        for (const TRpCatalogEntry &zb : ReadStudyTemplets(FConn, classId, tbId)) {
            auto *item = new QListWidgetItem(QStringLiteral("%1 %2").arg(zb.ID).arg(zb.Name), List);
            item->setData(Qt::UserRole, zb.ID);
            item->setIcon(images.value(zb.IsStandard ? riStandardSubTable : riSubTable));
            // An item shows a check box only once it has a check state, so the chooser's entries
            // get none.
            if (FCheckable)
                item->setCheckState(Qt::Unchecked);
        }
    });
    // The chooser starts on the first template; the list with check boxes starts with nothing
    // ticked.
    if (!FCheckable && List->count() > 0)
        List->setCurrentRow(0);
}

int32_t TRpStudyZBPanes::SelectedZBID() const
{
    const QListWidgetItem *item = List->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

QString TRpStudyZBPanes::SelectedName() const
{
    const QListWidgetItem *item = List->currentItem();
    // Undoes the "number name" text built in Refill: "12 Sales" gives "Sales".
    return item ? StripListId(item->text()) : QString();
}

QList<int32_t> TRpStudyZBPanes::CheckedZBIDs() const
{
    // Without check boxes every item reports unchecked, so the result is empty.
    QList<int32_t> ids;
    for (int n = 0; n < List->count(); ++n)
        if (List->item(n)->checkState() == Qt::Checked)
            ids << List->item(n)->data(Qt::UserRole).toInt();
    return ids;
}
