#pragma once
// The aggregation hierarchy of the total version (Rp_DWLevel): aggregate
// nodes (totals named in Rp_DWTotal) and base units (units of a table set),
// read a level at a time below a root node, optionally kept to the units of
// one table set. The hierarchy is read only; a parent chain that loops (a
// node below itself) is followed once round and no further.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class SqlDialect;
class TDMConn;

struct TRpDWLevelNode
{
    int ID = 0;
    QString Name;
    bool IsTotal = false;
    int ClassID = 0, TBID = 0, DWID = 0;
    bool HasChildren = false;
};

class TRpDWLevel
{
public:
    explicit TRpDWLevel(TDMConn &conn) : FConn(conn) {}

    int RootID = -1;
    int CurrTBID = -1;            // the table-set filter; -1 for none
    bool IsNotShowBaseDW = false; // aggregates only

    // Reads which nodes have children and, with a filter, the base-unit
    // counts; raises EDatabaseError.
    void Reload();
    // The root node (parentId below 0) or the children of a node:
    // aggregates first, then base units, each by name. Below the root an
    // aggregate without base units of the filter's table set (itself or below)
    // is left out. Raises EDatabaseError.
    QVector<TRpDWLevelNode> Nodes(int parentId);
    // True when the node (with checkSelf) or a node below it has base units
    // of the filter's table set.
    bool HasBaseUnits(int id, bool checkSelf) const;
    bool IsLevelInCurrTB(int id) const { return CurrTBID == -1 || HasBaseUnits(id, true); }
    // From id up to the root: id first, the root last; ends early at a
    // parent of 0 or less or where the chain comes round again.
    QList<int> PathToRoot(int id);

    // The statement of the nodes that meet cond, in the engine's form.
    static QString NodeSQL(const SqlDialect &dialect, const QString &cond, int currTBID, bool notShowBaseDW);

private:
    TDMConn &FConn;
    QSet<int> FParents;               // nodes that have children
    QHash<int, QList<int>> FChildren; // parent -> its child nodes that are parents themselves
    QHash<int, int> FBaseCounts;      // node -> its base units in the table set
};
