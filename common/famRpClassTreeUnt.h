#pragma once

#include <QIcon>
#include <QList>
#include <QSet>
#include <QWidget>
#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;
class TDMConn;

enum TRpLoadType { bltError, bltClass, bltTB, bltZB, bltDW };

// A set of tree levels.
class TRpLoadTypes
{
public:
    constexpr TRpLoadTypes(std::initializer_list<TRpLoadType> Types = {})
    {
        for (TRpLoadType type : Types)
            FBits |= 1u << type;
    }
    constexpr bool Contains(TRpLoadType Type) const { return FBits & (1u << Type); }

private:
    unsigned FBits = 0;
};

// The kind of a tree node.
enum TRpNodeKind { rnkClass = 0, rnkTB = 1, rnkZB = 2, rnkDW = 3 };

// The catalogue of report definitions as a tree: systems, their table sets,
// and below a table set its sub-tables and units. Levels below the top are
// read when a node is first expanded; one system is open at a time.
class TfamRpClassTree : public QWidget
{
    Q_OBJECT

public:
    explicit TfamRpClassTree(QWidget *parent = nullptr);

    QTreeWidget *veTree;

    TRpLoadTypes LoadTypes = {bltClass, bltTB};
    TRpLoadTypes ShowCheckBoxTypes;
    bool ShowID = false;
    // Hide systems and table sets without units of kind Flag.
    bool IsOnlyShowNotNull = false;
    int Flag = 1;
    // Show only the sub-tables and units granted to the login user
    // (RpUserRights); the administrators see all.
    bool IsProcessZBPriv = false;

    void SetAdoConnection(TDMConn *Connection) { FConnection = Connection; }
    TDMConn *AdoConnection() const { return FConnection; }
    // Icons by index: system 85, table set 115, sub-table 117, standard
    // sub-table 128, unit 122; ImageListEdit until set.
    void SetImages(const QList<QIcon> &Images) { FImages = Images; }

    // Reloads the system level. Database errors are raised (EDatabaseError).
    void LoadTree();
    bool GetSelectedTB(int &ClassID, int &TBID) const;
    bool LocateClass(int ClassID);
    bool LocateTB(int ClassID, int TBID);
    // Locates the table set, expands it and selects the sub-table.
    bool LocateZB(int ClassID, int TBID, int ZBID);
    void DeleteNode(QTreeWidgetItem *Node);
    static bool NodeHasNoData(const QTreeWidgetItem *Node);
    static TRpNodeKind NodeKind(const QTreeWidgetItem *Node);
    static int NodeID(const QTreeWidgetItem *Node);

private:
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, int ID, const QString &Name, TRpNodeKind Kind, bool Loaded,
                             int Image, TRpLoadType Level);
    // Reads and expands Parent, then selects its child of that kind and id.
    bool OpenAndSelectChild(QTreeWidgetItem *Parent, TRpNodeKind Kind, int ID);
    // Reads the children of a node not loaded yet; raises on database errors.
    void LoadChildren(QTreeWidgetItem *Node);
    void LoadTBs(QTreeWidgetItem *ClassNode);
    void LoadZBsAndDWs(QTreeWidgetItem *TBNode);
    void veTreeExpanding(QTreeWidgetItem *Node);
    void CollapseOtherClasses(QTreeWidgetItem *Opened);

    TDMConn *FConnection = nullptr;
    QList<QIcon> FImages;
    QSet<QPair<int, int>> FNotNullTBs; // (class, table set) pairs with units of kind Flag
};
