#include "famRpClassTreeUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum NodeRole
{
    IdRole = Qt::UserRole,
    KindRole,
    LoadedRole
};

enum ImageIndex
{
    ImgClass = riSystem,
    ImgTB = riTableSet,
    ImgZB = riSubTable,
    ImgStandardZB = riStandardSubTable,
    ImgDW = riUnit
};

const QString AdminGroup = QStringLiteral("管理员");

}  // namespace

TfamRpClassTree::TfamRpClassTree(QWidget *parent) : QWidget(parent)
{
    veTree = new QTreeWidget(this);
    veTree->setHeaderHidden(true);
    veTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays visible when the tree loses the focus.
    QPalette pal = veTree->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    veTree->setPalette(pal);
    SetImages(ImageListEdit());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(veTree);
    connect(veTree, &QTreeWidget::itemExpanded, this, &TfamRpClassTree::veTreeExpanding);
}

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

QTreeWidgetItem *TfamRpClassTree::AddNode(QTreeWidgetItem *Parent, int ID, const QString &Name, TRpNodeKind Kind,
                                          bool Loaded, int Image, TRpLoadType Level)
{
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(veTree);
    node->setText(0, ShowID ? QString::number(ID) + QLatin1Char(' ') + Name : Name);
    node->setData(0, IdRole, ID);
    node->setData(0, KindRole, int(Kind));
    node->setData(0, LoadedRole, Loaded);
    if (Image < FImages.size())
        node->setIcon(0, FImages.at(Image));
    if (ShowCheckBoxTypes.Contains(Level))
        node->setCheckState(0, Qt::Unchecked);
    // A placeholder child shows the node as expandable until it is read.
    if (!Loaded)
        new QTreeWidgetItem(node);
    return node;
}

TfamRpClassTree::KeyPairs TfamRpClassTree::ReadPairs(const QString &Sql) const
{
    KeyPairs pairs;
    QSqlQuery query = FConnection->OpenQuery(Sql);
    while (query.next())
        pairs.insert({query.value(0).toInt(), query.value(1).toInt()});
    return pairs;
}

void TfamRpClassTree::LoadTree()
{
    if (!LoadTypes.Contains(bltClass) || !FConnection)
        return;
    FNotNullTBs.clear();
    if (IsOnlyShowNotNull)
        FNotNullTBs = ReadPairs(QStringLiteral("SELECT sClassID, sTBID FROM Rp_DW WHERE sFlag=%1 "
                                               "GROUP BY sClassID, sTBID HAVING COUNT(*) > 0")
                                    .arg(Flag));
    veTree->clear();

    QSet<int> classesWithTBs;
    QSqlQuery parents =
        FConnection->OpenQuery(QStringLiteral("select sClassID from Rp_TB Group by sClassID having Count(*)>0"));
    while (parents.next())
        classesWithTBs.insert(parents.value(0).toInt());
    QSet<int> classesNotNull;
    for (const auto &pair : std::as_const(FNotNullTBs))
        classesNotNull.insert(pair.first);

    QSqlQuery classes =
        FConnection->OpenQuery(QStringLiteral("Select sClassID, sName from Rp_TBClass order by sDispOrder"));
    while (classes.next())
    {
        const int id = classes.value(0).toInt();
        bool hasChildren = classesWithTBs.contains(id) && LoadTypes.Contains(bltTB);
        if (IsOnlyShowNotNull)
            hasChildren = hasChildren && classesNotNull.contains(id);
        if (!IsOnlyShowNotNull || hasChildren)
            AddNode(nullptr, id, FieldText(classes.value(1)), rnkClass, !hasChildren, ImgClass, bltClass);
    }
    if (veTree->topLevelItemCount() > 0)
        veTree->setCurrentItem(veTree->topLevelItem(0));
}

void TfamRpClassTree::LoadChildren(QTreeWidgetItem *Node)
{
    if (NodeHasNoData(Node) || Node->data(0, LoadedRole).toBool())
        return;
    Node->setData(0, LoadedRole, true);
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
    const bool zb = LoadTypes.Contains(bltZB), dw = LoadTypes.Contains(bltDW);
    const QString zbParents = QStringLiteral("select sClassID, sTBID from Rp_ZB group by sClassId, sTBID");
    const QString dwParents = QStringLiteral("select sClassID, sTBID from Rp_DW group by sClassID, sTBID");
    KeyPairs parents;
    const bool parentsRead = zb || dw || IsOnlyShowNotNull;
    if (zb && dw)
        parents = ReadPairs(zbParents + QStringLiteral(" union ") + dwParents);
    else if (zb || IsOnlyShowNotNull)
        parents = ReadPairs(zbParents);
    else if (dw)
        parents = ReadPairs(dwParents);

    const int classId = NodeID(ClassNode);
    QSqlQuery tbs = FConnection->OpenQuery(
        QStringLiteral("Select sTBID, sName from Rp_TB Where sClassID = %1 Order by sDispOrder").arg(classId));
    while (tbs.next())
    {
        const int tbId = tbs.value(0).toInt();
        bool hasChildren = parentsRead && parents.contains({classId, tbId});
        if (IsOnlyShowNotNull)
            hasChildren = hasChildren && FNotNullTBs.contains({classId, tbId});
        if (IsOnlyShowNotNull && !hasChildren)
            continue;
        AddNode(ClassNode, tbId, FieldText(tbs.value(1)), rnkTB, !(hasChildren && (zb || dw)), ImgTB, bltTB);
    }
}

bool TfamRpClassTree::SeesAllZBs() const
{
    const QString user = LoginGlobals().CurrentUser;
    if (user.compare(AdminGroup, Qt::CaseInsensitive) == 0)
        return true;
    if (!FConnection->TableExists(QStringLiteral("LoginUsers")) || !FConnection->TableExists(QStringLiteral("LoginGroup")))
        return false;
    QSqlQuery admins = FConnection->OpenQuery(
        QStringLiteral("select count(*) from LoginUsers u join LoginGroup g on u.GroupID = g.GroupID "
                       "where g.GroupName = ? and upper(u.UserName) = upper(?)"),
        {AdminGroup, user});
    return admins.next() && admins.value(0).toInt() > 0;
}

QString TfamRpClassTree::ZBQuery(int ClassID, int TBID, QVariantList &Values) const
{
    QString sql = QStringLiteral("select sName, sZBID, sIsStandardTable from Rp_ZB where ") + GetTBWhere(ClassID, TBID);
    if (IsProcessZBPriv && !SeesAllZBs())
    {
        // A browse ("B") or modify ("M") right lets the user see the sub-table.
        sql += QStringLiteral(" and sZBID in (select sZBID from Rp_ZBPriv where SClassID = %1 and sTBID = %2 "
                              "and upper(SOwnerUser) = upper(?) and (Reserve like '%B%' or Reserve like '%M%'))")
                   .arg(ClassID)
                   .arg(TBID);
        Values.append(LoginGlobals().CurrentUser);
    }
    return sql + QStringLiteral(" order by sDispOrder");
}

void TfamRpClassTree::LoadZBsAndDWs(QTreeWidgetItem *TBNode)
{
    const int classId = NodeID(TBNode->parent()), tbId = NodeID(TBNode);
    if (LoadTypes.Contains(bltZB))
    {
        QVariantList values;
        const QString sql = ZBQuery(classId, tbId, values);
        QSqlQuery zbs = FConnection->OpenQuery(sql, values);
        while (zbs.next())
        {
            const bool standard = zbs.value(2).toBool();
            AddNode(TBNode, zbs.value(1).toInt(), FieldText(zbs.value(0)).trimmed(), rnkZB, true,
                    standard ? ImgStandardZB : ImgZB, bltZB);
        }
    }
    if (LoadTypes.Contains(bltDW))
    {
        QSqlQuery dws = FConnection->OpenQuery(QStringLiteral("select sName, sDWID from Rp_DW where ")
                                               + GetTBFlagWhere(classId, tbId, Flag)
                                               + QStringLiteral(" order by sDispOrder"));
        while (dws.next())
            AddNode(TBNode, dws.value(1).toInt(), FieldText(dws.value(0)), rnkDW, true, ImgDW, bltDW);
    }
}

void TfamRpClassTree::veTreeExpanding(QTreeWidgetItem *Node)
{
    try
    {
        LoadChildren(Node);
    }
    catch (const EDatabaseError &error)
    {
        // The user expanded the node: the error goes to the user, as the
        // window's own handler would show it.
        ShowMessageBox(window(), QString::fromUtf8(error.what()), NoticeCaption, MB_OK | MB_ICONWARNING);
    }
    if (!Node->parent())
        CollapseOtherClasses(Node);
}

void TfamRpClassTree::CollapseOtherClasses(QTreeWidgetItem *Opened)
{
    const std::function<void(QTreeWidgetItem *)> collapseAll = [&](QTreeWidgetItem *node) {
        for (int i = 0; i < node->childCount(); ++i)
            collapseAll(node->child(i));
        node->setExpanded(false);
    };
    for (int i = 0; i < veTree->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *node = veTree->topLevelItem(i);
        if (node != Opened && node->isExpanded())
            collapseAll(node);
    }
}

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

bool TfamRpClassTree::LocateClass(int ClassID)
{
    for (int i = 0; i < veTree->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *node = veTree->topLevelItem(i);
        if (!NodeHasNoData(node) && NodeID(node) == ClassID)
        {
            veTree->setCurrentItem(node);
            return true;
        }
    }
    return false;
}

bool TfamRpClassTree::OpenAndSelectChild(QTreeWidgetItem *Parent, TRpNodeKind Kind, int ID)
{
    LoadChildren(Parent);
    Parent->setExpanded(true);
    for (int i = 0; i < Parent->childCount(); ++i)
    {
        QTreeWidgetItem *child = Parent->child(i);
        if (!NodeHasNoData(child) && NodeKind(child) == Kind && NodeID(child) == ID)
        {
            veTree->setCurrentItem(child);
            return true;
        }
    }
    return false;
}

bool TfamRpClassTree::LocateTB(int ClassID, int TBID)
{
    return LocateClass(ClassID) && OpenAndSelectChild(veTree->currentItem(), rnkTB, TBID);
}

bool TfamRpClassTree::LocateZB(int ClassID, int TBID, int ZBID)
{
    return LocateTB(ClassID, TBID) && OpenAndSelectChild(veTree->currentItem(), rnkZB, ZBID);
}

void TfamRpClassTree::DeleteNode(QTreeWidgetItem *Node)
{
    delete Node;
}
