/*
 * Works out what a query can offer: its sub-tables, a pruned tree of aggregates, the basic units
 * below chosen nodes and the items for a condition. Both trees come from one recursive walk, in
 * which Forest calls Branch for each accepted root; they differ in the flag and root test passed
 * in as functions. Basic units come from the loaded hierarchy or, when a condition narrows them,
 * from the database.
 */
#include "RpQueryUnits.h"

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoDBClasses.h"
#include "RpDWLevelTree.h"

#include <QSet>
#include <QSqlQuery>

namespace RpCross {

namespace {

// The site's sub-tables that hold no unit figures.
struct TSiteSubTable
{
    int32_t ClassID, TBID, ZBID;
};
constexpr TSiteSubTable kHiddenSubTables[] = {
    {ConditionSystem, 100, 1},  {ConditionSystem, 101, 1},  {ConditionSystem, 102, 1},
    {ConditionSystem, 125, 10}, {ConditionSystem, 129, 10},
};

using TFlagOf = int (*)(const TDWLevelTree &, int);

// A node and the aggregates below it, leaves flagged `dropped` left out.
bool Branch(const TDWLevelTree &tree, int index, TFlagOf flagOf, int dropped, QSet<int> &seen, TDWInfo &info)
{
    if (seen.contains(index)) // a hierarchy that loops ends here
        return false;
    seen.insert(index);
    const TDWLevelNode &node = tree.Node(index);
    info.sID = node.ID;
    info.sDWID = node.DWID;
    info.sParent = node.Parent;
    info.Flag = flagOf(tree, index);
    info.Name = node.Name;
    // Only aggregates become nodes of the result. Base units are passed over and can show only
    // through the flag.
    for (const int child : tree.Children(index)) {
        TDWInfo below;
        if (tree.Node(child).IsTotal && Branch(tree, child, flagOf, dropped, seen, below))
            info.Children.append(below);
    }
    // Children are settled first, so a node with the dropped flag stays when something below it
    // survives. With 0 dropped, A (0) over B (0) over C (3) keeps all three; without C, B goes and
    // then A.
    return !info.Children.isEmpty() || info.Flag != dropped;
}

QList<TDWInfo> Forest(const TDWLevelTree &tree, TFlagOf flagOf, int dropped,
                      bool (*rootTaken)(const TDWLevelTree &, int))
{
    QList<TDWInfo> roots;
    // One set serves all roots, so a node reachable from two of them appears under the first only.
    QSet<int> seen;
    for (const int root : tree.Roots()) {
        TDWInfo info;
        // The root test runs first, so a refused root marks nothing as seen.
        if (rootTaken(tree, root) && Branch(tree, root, flagOf, dropped, seen, info))
            roots.append(info);
    }
    return roots;
}

// Looks one level down only; whether that child survives the pruning is decided later in Branch.
bool HasAggregateChild(const TDWLevelTree &tree, int index)
{
    const QList<int> children = tree.Children(index);
    return std::any_of(children.begin(), children.end(), [&](int child) { return tree.Node(child).IsTotal; });
}

} // namespace

bool IsOfferedSubTable(int32_t classId, int32_t tbId, int32_t zbId, const QString &name)
{
    if (name.contains(QStringLiteral("封面")))
        return false;
    // All three ids must match, so the same table and sub-table numbers in another system are
    // still offered.
    return std::none_of(std::begin(kHiddenSubTables), std::end(kHiddenSubTables), [&](const TSiteSubTable &hidden) {
        return hidden.ClassID == classId && hidden.TBID == tbId && hidden.ZBID == zbId;
    });
}

// The root test admits a root that merely has an aggregate child. If everything below it turns out
// to be without base units, Branch still drops it, because its own flag is 0 and no child is left.
QList<TDWInfo> RelatedAggregateTree(const TDWLevelTree &tree)
{
    return Forest(
        tree, [](const TDWLevelTree &t, int index) { return t.Node(index).BaseCount; }, 0,
        [](const TDWLevelTree &t, int index) { return t.Node(index).BaseCount > 0 || HasAggregateChild(t, index); });
}

// Children includes base units, so an aggregate holding nothing but base units gets flag 1 and
// stays, although its node shows no children.
QList<TDWInfo> AllAggregateTree(const TDWLevelTree &tree)
{
    return Forest(
        tree, [](const TDWLevelTree &t, int index) { return t.Children(index).isEmpty() ? 2 : 1; }, 2,
        [](const TDWLevelTree &t, int index) { return !t.Children(index).isEmpty(); });
}

QList<TQueryUnit> ListChildUnits(const TDWLevelTree &tree, int32_t classId, int32_t tbId, const QList<int32_t> &nodeIds)
{
    QList<TQueryUnit> units;
    QSet<int32_t> listed;
    for (const int32_t id : nodeIds) {
        // An id the hierarchy does not know gives a negative index and is skipped.
        const int index = tree.IndexOf(classId, id);
        if (index < 0)
            continue;
        for (const int child : tree.Children(index)) {
            const TDWLevelNode &node = tree.Node(child);
            if (node.IsTotal || node.TBID != tbId || listed.contains(node.DWID))
                continue;
            // The check is on the unit's DWID, not the node's ID, so one unit standing under two
            // chosen nodes is listed once.
            listed.insert(node.DWID);
            units.append({node.DWID, node.Name});
        }
    }
    return units;
}

// The left join keeps a unit that has no matching row in Rp_DW. The three-argument form of arg
// fills its places in one pass, so a pattern such as '%1%' inside the where-clause is not taken
// for a placeholder; chained calls would break that.
QList<TQueryUnit> LoadBasicUnits(TDMConn &conn, int32_t classId, int32_t tbId, const QList<int32_t> &nodeIds,
                                 const QString &where)
{
    QList<TQueryUnit> units;
    const QString table = GetDWInfoTableName(classId, tbId);
    // Without nodes the statement would contain "IN ()", which is not valid SQL.
    if (nodeIds.isEmpty() || !conn.TableExists(table))
        return units;
    // The values must follow the order of the question marks: two for the join, two for the
    // subquery, then one per node. Three nodes make seven marks and seven values.
    QVariantList values{classId, tbId, classId, tbId};
    QStringList marks;
    for (const int32_t id : nodeIds) {
        marks << QStringLiteral("?");
        values << id;
    }
    // The table name is ours (Rp_DWInfo_ and two integers); the where-clause
    // is the condition layer's, its values escaped and its columns checked.
    QSqlQuery query = conn.Conn().OpenQuery(
        QStringLiteral("SELECT A.sDWID, B.sName FROM %1 A "
                       "LEFT JOIN Rp_DW B ON B.sClassID=? AND B.sTBID=? AND B.sDWID=A.sDWID AND B.sFlag=2 "
                       "WHERE A.sFlag=2 AND A.sDWID IN (SELECT sDWID FROM Rp_DWLevel WHERE IsTotalDW=0 "
                       "AND sClassID=? AND sTBID=? AND sParent IN (%2))%3 ORDER BY A.sDWID")
            .arg(table, marks.join(QLatin1Char(',')),
                 where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + where),
        values);
    while (query.next())
        units.append({query.value(0).toInt(), FieldText(query.value(1))});
    return units;
}

// The columns are read by position, so the SELECT list and the five reads below must be changed
// together.
QString LoadUnitItemsText(TDMConn &conn, int32_t classId, int32_t tbId)
{
    const QString table = GetDWInfoTableName(classId, tbId);
    QSqlQuery query =
        conn.Conn().OpenQuery(QStringLiteral("SELECT ItemID, ItemName, ItemType, ItemLen, CodeID FROM Rp_TBItems "
                                             "WHERE sClassID=? AND sTBID=? ORDER BY ItemID"),
                              {classId, tbId});
    TKoFields items;
    while (query.next()) {
        TKoField *item = items.Add();
        item->FieldID = FieldText(query.value(0));
        item->FieldName = FieldText(query.value(1));
        item->FieldType = FieldText(query.value(2));
        item->FieldLen = query.value(3).toInt();
        item->CodeId = FieldText(query.value(4));
        item->OwnerTable = table;
    }
    return items.SaveToText();
}

} // namespace RpCross
