#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class TDWLevelTree;

namespace RpCross {

class TDMConn;

// The system whose basic units are chosen by a condition on their
// information, and which offers the aggregate tree of the table set alone.
constexpr int32_t ConditionSystem = 22;

// Whether the query offers a sub-table: never a cover (a name with 封面),
// nor the site's own sub-tables that hold no figures of a unit.
bool IsOfferedSubTable(int32_t classId, int32_t tbId, int32_t zbId, const QString &name);

// One node of the aggregate trees: its place in the hierarchy, the unit, the
// flag the tree is pruned by, and its name.
struct TDWInfo
{
    int32_t sID = 0;
    int32_t sDWID = 0;
    int32_t sParent = -1;
    int Flag = 0;
    QString Name;
    QList<TDWInfo> Children;
};

// The aggregate tree of a table set, from a hierarchy loaded for one system
// with that table set counted: roots with base units of it or aggregates
// below; below them the aggregates; the flag is the node's number of base
// units; leaves without any are dropped, from the bottom up.
QList<TDWInfo> RelatedAggregateTree(const TDWLevelTree &tree);
// Every aggregate with members: roots with children, the aggregates below
// them; the flag is 1 for a node with children, else 2; leaves flagged 2
// are dropped, from the bottom up.
QList<TDWInfo> AllAggregateTree(const TDWLevelTree &tree);

// A basic unit offered for the analysis.
struct TQueryUnit
{
    int32_t DWID = 0;
    QString Name;
    bool operator==(const TQueryUnit &) const = default;
};

// The base units of the table set directly below the given nodes, in the
// nodes' order, each once.
QList<TQueryUnit> ListChildUnits(const TDWLevelTree &tree, int32_t classId, int32_t tbId,
                                 const QList<int32_t> &nodeIds);

// The units of the table set's unit information (kind 2) that are base units
// below the given nodes, narrowed by a where-clause over its columns as "A."
// (the condition layer's); by id, each once. None without nodes or without
// the information table. Raises EDatabaseError when the query fails.
QList<TQueryUnit> LoadBasicUnits(TDMConn &conn, int32_t classId, int32_t tbId, const QList<int32_t> &nodeIds,
                                 const QString &where);

// The table set's unit-information items as the condition layer takes them
// (the TKoFields text form), the information table as their owner.
QString LoadUnitItemsText(TDMConn &conn, int32_t classId, int32_t tbId);

} // namespace RpCross
