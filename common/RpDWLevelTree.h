#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

class TDMConn;

// The unit hierarchy (Rp_DWLevel) read in one statement and held in memory:
// aggregate units named from Rp_DWTotal of their own system, base units from
// their table set's report units (Rp_DW, kind 2). A root has sParent -1; a
// parent is found within its child's system, so an id used in two systems
// stays two nodes.
struct TDWLevelNode
{
    int32_t ID = 0;
    int32_t Parent = -1;
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t DWID = 0;
    bool IsTotal = false;
    QString Name; // empty when the unit has no name row
    // Base units directly below, of the counted table set (all when none is).
    int BaseCount = 0;
};

struct TDWLevelOptions
{
    int32_t ClassID = -1;   // one system; -1 every system
    int32_t CountTBID = -1; // BaseCount counts this table set's base units; -1 every table set's
};

class TDWLevelTree
{
public:
    // Raises EDatabaseError when the hierarchy cannot be read.
    void Load(TDMConn &conn, const TDWLevelOptions &options);

    const QList<TDWLevelNode> &Nodes() const { return FNodes; }
    const TDWLevelNode &Node(int index) const { return FNodes.at(index); }
    // Indexes into Nodes(), in id order.
    QList<int> Roots() const;
    QList<int> Children(int index) const;
    // The node of that id within the system; -1 when none.
    int IndexOf(int32_t classId, int32_t id) const;
    // Whether the node (with checkSelf) or a node below it has base units of
    // the counted table set.
    bool HasBaseUnits(int index, bool checkSelf) const;

private:
    bool HasBaseUnits(int index, bool checkSelf, QSet<int> &seen) const;
    static quint64 Key(int32_t classId, int32_t id) { return (quint64(quint32(classId)) << 32) | quint32(id); }

    QList<TDWLevelNode> FNodes;
    QHash<quint64, int> FIndex;           // (system, id) -> node
    QHash<quint64, QList<int>> FChildren; // (system, parent id) -> nodes
};
