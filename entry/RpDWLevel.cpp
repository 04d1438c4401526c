/*
 * Reads the hierarchy in Rp_DWLevel a level at a time, joining aggregates with their names in
 * Rp_DWTotal and base units with theirs in Rp_DW. Reload has to run before Nodes, and again when
 * CurrTBID changes, because Nodes takes the has-children flag and the table-set test from the maps
 * that Reload fills. HasBaseUnits walks those maps in memory, while Nodes and PathToRoot query the
 * database as they go.
 */
#include "RpDWLevel.h"

#include "DMConnUnt.h"

#include <QSqlQuery>

// cond goes unchanged into both halves of the union, so it should name only columns of T1, the
// alias that stands for Rp_DWLevel in both.
QString TRpDWLevel::NodeSQL(const SqlDialect &dialect, const QString &cond, int currTBID, bool notShowBaseDW)
{
    const bool filtered = currTBID != -1;
    QString sql = QStringLiteral("SELECT sID,sName,T1.IsTotalDW,T1.sClassID,T1.sTBID,T1.sDWID FROM Rp_DWLevel T1,"
                                 "Rp_DWTotal T2 WHERE T1.sClassID=T2.sClassID AND T1.sDWID=T2.sDWID AND "
                                 "T1.IsTotalDW=1 AND ")
        + cond;
    // An aggregate stays when a child is a base unit of the table set or is itself an aggregate.
    // Whether such a child aggregate leads to any base units is left to IsLevelInCurrTB.
    if (filtered)
        sql += QStringLiteral(" AND (EXISTS(SELECT * FROM Rp_DWLevel T4 WHERE T4.sParent=T1.sID AND T4.IsTotalDW=0 "
                              "AND T4.sTBID=%1) OR EXISTS(SELECT * FROM Rp_DWLevel T4 WHERE T4.sParent=T1.sID AND "
                              "T4.IsTotalDW=1))")
                   .arg(currTBID);
    if (!notShowBaseDW) {
        // Without a filter, units of several table sets can stand in one list, so the table set's
        // name follows the unit's.
        const QString name = filtered
            ? QStringLiteral("T2.sName")
            : dialect.Concat({QStringLiteral("T2.sName"), QStringLiteral("'  '"), QStringLiteral("T3.sName")});
        sql += QStringLiteral(" UNION SELECT sID,%1 AS sName,T1.IsTotalDW,T1.sClassID,T1.sTBID,T1.sDWID FROM "
                              "Rp_DWLevel T1,Rp_DW T2,Rp_TB T3 WHERE T1.sClassID=T2.sClassID AND T1.sTBID=T2.sTBID "
                              "AND T1.sDWID=T2.sDWID AND T1.IsTotalDW=0 AND T1.sClassID=T3.sClassID AND "
                              "T1.sTBID=T3.sTBID AND ")
                   .arg(name)
            + cond;
        if (filtered)
            sql += QStringLiteral(" AND T1.sTBID=%1").arg(currTBID);
    }
    return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") T ORDER BY IsTotalDW DESC,sName");
}

void TRpDWLevel::Reload()
{
    FParents.clear();
    FChildren.clear();
    FBaseCounts.clear();
    QSqlQuery parents = FConn.OpenQuery(QStringLiteral("SELECT DISTINCT sParent FROM Rp_DWLevel"));
    while (parents.next())
        FParents.insert(parents.value(0).toInt());
    // Without a filter IsLevelInCurrTB answers without the maps, so they stay empty, and
    // HasBaseUnits called directly then returns false.
    if (CurrTBID == -1)
        return;
    // Every node that has children and a parent, with its base units in the table set.
    QSqlQuery counts = FConn.OpenQuery(
        QStringLiteral("SELECT T1.sParent,T1.sID,%1 FROM (SELECT sParent,sID FROM Rp_DWLevel WHERE sID IN (SELECT "
                       "sParent FROM Rp_DWLevel) AND sParent>0) T1 LEFT JOIN (SELECT sParent,COUNT(*) AS BaseCount "
                       "FROM Rp_DWLevel WHERE IsTotalDW=0 AND sTBID=?  GROUP BY sParent) T2 ON T1.sID=T2.sParent")
            .arg(FConn.Dialect().IfNull(QStringLiteral("T2.BaseCount"), QStringLiteral("0"))),
        {CurrTBID});
    while (counts.next()) {
        const int parent = counts.value(0).toInt(), id = counts.value(1).toInt();
        FChildren[parent].append(id);
        FBaseCounts[id] += counts.value(2).toInt();
    }
}

bool TRpDWLevel::HasBaseUnits(int id, bool checkSelf) const
{
    if (checkSelf && FBaseCounts.value(id) > 0)
        return true;
    // Breadth first with the nodes seen: a loop in the hierarchy ends the walk.
    QSet<int> seen{id};
    // id is already in seen, so a loop that leads back to it does not count its own units when
    // checkSelf is false.
    QList<int> pending = FChildren.value(id);
    while (!pending.isEmpty()) {
        const int node = pending.takeFirst();
        if (seen.contains(node))
            continue;
        seen.insert(node);
        if (FBaseCounts.value(node) > 0)
            return true;
        pending += FChildren.value(node);
    }
    return false;
}

QVector<TRpDWLevelNode> TRpDWLevel::Nodes(int parentId)
{
    const QString cond =
        parentId < 0 ? QStringLiteral("T1.sID=%1").arg(RootID) : QStringLiteral("T1.sParent=%1").arg(parentId);
    QSqlQuery query = FConn.OpenQuery(NodeSQL(FConn.Dialect(), cond, CurrTBID, IsNotShowBaseDW));
    QVector<TRpDWLevelNode> nodes;
    while (query.next()) {
        TRpDWLevelNode node;
        node.ID = query.value(0).toInt();
        node.Name = FieldText(query.value(1));
        node.IsTotal = query.value(2).toInt() == 1;
        node.ClassID = query.value(3).toInt();
        node.TBID = query.value(4).toInt();
        node.DWID = query.value(5).toInt();
        node.HasChildren = FParents.contains(node.ID);
        // The root is exempt from this test and is held only to the condition in the SQL. Base
        // units need no test, since the SQL already limits them to the table set.
        if (node.IsTotal && parentId >= 0 && !IsLevelInCurrTB(node.ID))
            continue;
        nodes.append(node);
    }
    return nodes;
}

QList<int> TRpDWLevel::PathToRoot(int id)
{
    QList<int> path;
    QSet<int> seen;
    // Climbing from 7 through 4 to the root 1 gives 7, 4, 1, at one query a step. For an id that
    // is not below RootID the path ends elsewhere, so only a last entry equal to RootID shows that
    // the root was reached.
    while (id > 0 && !seen.contains(id)) {
        seen.insert(id);
        path.append(id);
        if (id == RootID)
            break;
        id = FConn.QueryIntParam(QStringLiteral("SELECT sParent FROM Rp_DWLevel WHERE sID=?"), id);
    }
    return path;
}
