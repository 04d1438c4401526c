/*
 * Builds the report catalogue tree lazily from queries on FConnection. LoadTree fills the top
 * level and gives a system that has something below it a placeholder child. Expanding a node runs
 * veTreeExpanding, and LoadChildren then swaps the placeholder for real rows, once per node. Each
 * real node carries its id, kind and loaded flag in item data, and the Locate methods and
 * GetSelectedTB work from these, not from the text. The connection and the option fields must be
 * set before LoadTree, because later expansions read the same options again.
 */
#include "famRpClassTreeUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpImageLists.h"
#include "RpUserRights.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data kept in column 0. A value under IdRole is what tells a real node from a placeholder.
enum NodeRole { IdRole = Qt::UserRole, KindRole, LoadedRole };

// Positions in FImages, so a list passed to SetImages must keep its icons at these indexes.
enum ImageIndex {
    ImgClass = riSystem,
    ImgTB = riTableSet,
    ImgZB = riSubTable,
    ImgStandardZB = riStandardSubTable,
    ImgDW = riUnit
};

} // namespace

TfamRpClassTree::TfamRpClassTree(QWidget *parent) : QWidget(parent)
{
    veTree = new QTreeWidget(this);
    veTree->setHeaderHidden(true);
    veTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays visible when the tree loses the focus.
    QPalette pal = veTree->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    veTree->setPalette(pal);
    SetImages(ImageListEdit());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(veTree);
    // The signal comes for expansions by the user and by setExpanded alike, so both pass through
    // veTreeExpanding.
    connect(veTree, &QTreeWidget::itemExpanded, this, &TfamRpClassTree::veTreeExpanding);
}

// Only AddNode sets IdRole, so a placeholder gives an invalid QVariant here. Test this before
// NodeKind or NodeID: with no data, both convert to 0, which would pass for an rnkClass node with
// id 0.
bool TfamRpClassTree::NodeHasNoData(const QTreeWidgetItem *Node)
{
    return !Node->data(0, IdRole).isValid();
}

TRpNodeKind TfamRpClassTree::NodeKind(const QTreeWidgetItem *Node)
{
    return TRpNodeKind(Node->data(0, KindRole).toInt());
}

int TfamRpClassTree::NodeID(const QTreeWidgetItem *Node)
{
    return Node->data(0, IdRole).toInt();
}

// A null Parent makes a top-level node. Loaded must be true when nothing is to be read below the
// node; false adds the placeholder and leaves the reading to LoadChildren. Level is used just to
// look up whether this tree level has check boxes.
QTreeWidgetItem *TfamRpClassTree::AddNode(QTreeWidgetItem *Parent, int ID, const QString &Name, TRpNodeKind Kind,
                                          bool Loaded, int Image, TRpLoadType Level)
{
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(veTree);
    // With ShowID, id 12 and name "Abc" show as "12 Abc". The id is stored as data in either case,
    // so lookups don't depend on the text.
    node->setText(0, ShowID ? QString::number(ID) + QLatin1Char(' ') + Name : Name);
    node->setData(0, IdRole, ID);
    node->setData(0, KindRole, int(Kind));
    node->setData(0, LoadedRole, Loaded);
    // A shorter image list leaves the node without an icon instead of reading past its end.
    if (Image < FImages.size())
        node->setIcon(0, FImages.at(Image));
    if (ShowCheckBoxTypes.Contains(Level))
        node->setCheckState(0, Qt::Unchecked);
    // A placeholder child shows the node as expandable until it is read.
    if (!Loaded)
        new QTreeWidgetItem(node);
    return node;
}

void TfamRpClassTree::LoadTree()
{
    if (!LoadTypes.Contains(bltClass) || !FConnection)
        return;
    // Read once per LoadTree and kept, as LoadTBs filters by the same pairs when a system is
    // opened later. A change of Flag or IsOnlyShowNotNull therefore needs a new LoadTree.
    FNotNullTBs = IsOnlyShowNotNull ? ReadTBsWithDWsOfFlag(*FConnection, Flag) : TRpTBKeys();
    veTree->clear();

    const QSet<int> classesWithTBs = ReadClassesWithTBs(*FConnection);
    // The pairs reduced to their systems: (1, 5), (1, 7) and (3, 2) give {1, 3}.
    QSet<int> classesNotNull;
    for (const auto &pair : std::as_const(FNotNullTBs))
        classesNotNull.insert(pair.first);

    for (const TRpCatalogEntry &system : ReadRpClasses(*FConnection)) {
        bool hasChildren = classesWithTBs.contains(system.ID) && LoadTypes.Contains(bltTB);
        if (IsOnlyShowNotNull)
            hasChildren = hasChildren && classesNotNull.contains(system.ID);
        // The fifth argument is Loaded, hence the negation: a system without children counts as
        // loaded and gets no expander. When only filled systems are wanted, such a system is left
        // out altogether.
        if (!IsOnlyShowNotNull || hasChildren)
            AddNode(nullptr, system.ID, system.Name, rnkClass, !hasChildren, ImgClass, bltClass);
    }
    if (veTree->topLevelItemCount() > 0)
        veTree->setCurrentItem(veTree->topLevelItem(0));
}

// Does nothing for a placeholder or a node already read, so callers may call it freely before they
// look at the children.
void TfamRpClassTree::LoadChildren(QTreeWidgetItem *Node)
{
    if (NodeHasNoData(Node) || Node->data(0, LoadedRole).toBool())
        return;
    Node->setData(0, LoadedRole, true);
    // takeChildren detaches the placeholder without freeing it, so it is deleted here, before the
    // real rows are added.
    qDeleteAll(Node->takeChildren());
    if (NodeKind(Node) == rnkClass)
        LoadTBs(Node);
    else if (NodeKind(Node) == rnkTB)
        LoadZBsAndDWs(Node);
}

void TfamRpClassTree::LoadTBs(QTreeWidgetItem *ClassNode)
{
    if (!LoadTypes.Contains(bltTB))
        return;
    // These decide whether a table set can open at all. With the default LoadTypes both are false,
    // so table sets are leaves.
    const bool zb = LoadTypes.Contains(bltZB), dw = LoadTypes.Contains(bltDW);
    TRpTBKeys parents;
    // Collects the table sets that have anything below them in one query per kind, instead of one
    // query per table set.
    if (zb || IsOnlyShowNotNull)
        parents = ReadTBsWithZBs(*FConnection);
    if (dw)
        parents.unite(ReadTBsWithDWs(*FConnection));

    const int classId = NodeID(ClassNode);
    for (const TRpCatalogEntry &tb : ReadRpTBs(*FConnection, classId)) {
        bool hasChildren = parents.contains({classId, tb.ID});
        if (IsOnlyShowNotNull)
            hasChildren = hasChildren && FNotNullTBs.contains({classId, tb.ID});
        if (IsOnlyShowNotNull && !hasChildren)
            continue;
        // Expandable only when there are children and at least one of their levels is to be
        // loaded.
        AddNode(ClassNode, tb.ID, tb.Name, rnkTB, !(hasChildren && (zb || dw)), ImgTB, bltTB);
    }
}

// Adds sub-tables first and units after them, as siblings and as leaves. The system id comes from
// the parent node, so TBNode must already hang below its system.
void TfamRpClassTree::LoadZBsAndDWs(QTreeWidgetItem *TBNode)
{
    const int classId = NodeID(TBNode->parent()), tbId = NodeID(TBNode);
    const QString &user = LoginGlobals().CurrentUser;
    if (LoadTypes.Contains(bltZB)) {
        const QList<TRpCatalogEntry> zbs = IsProcessZBPriv ? ReadGrantedRpZBs(*FConnection, user, classId, tbId)
                                                           : ReadRpZBs(*FConnection, classId, tbId);
        for (const TRpCatalogEntry &zb : zbs)
            AddNode(TBNode, zb.ID, zb.Name, rnkZB, true, zb.IsStandard ? ImgStandardZB : ImgZB, bltZB);
    }
    if (LoadTypes.Contains(bltDW)) {
        const QList<TRpCatalogEntry> dws = IsProcessZBPriv ? ReadGrantedRpDWs(*FConnection, user, classId, tbId, Flag)
                                                           : ReadRpDWs(*FConnection, classId, tbId, Flag);
        for (const TRpCatalogEntry &dw : dws)
            AddNode(TBNode, dw.ID, dw.Name, rnkDW, true, ImgDW, bltDW);
    }
}

void TfamRpClassTree::veTreeExpanding(QTreeWidgetItem *Node)
{
    try {
        LoadChildren(Node);
    } catch (const EDatabaseError &error) {
        // The user expanded the node: the error goes to the user, as the
        // window's own handler would show it.
        ShowMessageBox(window(),
                       DatabaseErrorMessage(QStringLiteral("读取报表目录失败"), QString::fromUtf8(error.what())),
                       NoticeCaption, MB_OK | MB_ICONWARNING);
    }
    // A node without a parent is a system. Opening a table set leaves the other systems as they
    // are.
    if (!Node->parent())
        CollapseOtherClasses(Node);
}

void TfamRpClassTree::CollapseOtherClasses(QTreeWidgetItem *Opened)
{
    // A std::function, so that the lambda can call itself by name. Children are collapsed before
    // their parent, so a system opened again later shows its table sets closed.
    const std::function<void(QTreeWidgetItem *)> collapseAll = [&](QTreeWidgetItem *node) {
        for (int i = 0; i < node->childCount(); ++i)
            collapseAll(node->child(i));
        node->setExpanded(false);
    };
    for (int i = 0; i < veTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = veTree->topLevelItem(i);
        if (node != Opened && node->isExpanded())
            collapseAll(node);
    }
}

// A selected sub-table or unit stands for the table set above it. With no selection or a system
// selected, the result is false and both arguments keep their values.
bool TfamRpClassTree::GetSelectedTB(int &ClassID, int &TBID) const
{
    const QTreeWidgetItem *node = veTree->currentItem();
    if (!node || NodeHasNoData(node) || NodeKind(node) == rnkClass)
        return false;
    const QTreeWidgetItem *tbNode = NodeKind(node) == rnkTB ? node : node->parent();
    TBID = NodeID(tbNode);
    ClassID = NodeID(tbNode->parent());
    return true;
}

// Searches the top level only, which LoadTree must have filled. When the id is absent the current
// node stays as it was.
bool TfamRpClassTree::LocateClass(int ClassID)
{
    for (int i = 0; i < veTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = veTree->topLevelItem(i);
        if (!NodeHasNoData(node) && NodeID(node) == ClassID) {
            veTree->setCurrentItem(node);
            return true;
        }
    }
    return false;
}

bool TfamRpClassTree::OpenAndSelectChild(QTreeWidgetItem *Parent, TRpNodeKind Kind, int ID)
{
    // Read before expanding, so that a database error reaches the caller of the Locate method. The
    // expansion handler finds the node already loaded and has nothing left to read.
    LoadChildren(Parent);
    Parent->setExpanded(true);
    for (int i = 0; i < Parent->childCount(); ++i) {
        QTreeWidgetItem *child = Parent->child(i);
        // Sub-tables and units are siblings under a table set, so the kind is compared as well as
        // the id.
        if (!NodeHasNoData(child) && NodeKind(child) == Kind && NodeID(child) == ID) {
            veTree->setCurrentItem(child);
            return true;
        }
    }
    return false;
}

bool TfamRpClassTree::LocateTB(int ClassID, int TBID)
{
    // A successful LocateClass has made the system the current item, which is the parent for the
    // next step. If the table set isn't found, the system stays selected.
    return LocateClass(ClassID) && OpenAndSelectChild(veTree->currentItem(), rnkTB, TBID);
}

bool TfamRpClassTree::LocateZB(int ClassID, int TBID, int ZBID)
{
    return LocateTB(ClassID, TBID) && OpenAndSelectChild(veTree->currentItem(), rnkZB, ZBID);
}

void TfamRpClassTree::DeleteNode(QTreeWidgetItem *Node)
{
    // The item's destructor takes it out of the tree and frees its children with it.
    delete Node;
}
