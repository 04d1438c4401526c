/*
 * Reads the unit hierarchy into a flat list and indexes it by system and id and by system and
 * parent. Nodes are then addressed by their position in the list, so indexes obtained before
 * another Load no longer apply. The counts of base units are filled last, from the finished
 * indexes.
 */
#include "RpDWLevelTree.h"

#include "DMConnUnt.h"

void TDWLevelTree::Load(TDMConn &conn, const TDWLevelOptions &options)
{
    // Rows are gathered aside and taken over only after the whole read, so a failed read leaves
    // the previous tree intact.
    QList<TDWLevelNode> nodes;
    {
        // ClassID is bound twice: -1 makes the first test true for every row, otherwise the second
        // selects the system. Keeping sFlag=2 in the join, not in WHERE, preserves units without a
        // name row.
        TDMStatement &rows = conn.OpenPrepared(
            QStringLiteral("SELECT A.sID, A.sParent, A.sClassID, A.sTBID, A.sDWID, A.IsTotalDW, "
                           "CASE WHEN A.IsTotalDW=1 THEN B.sName ELSE D.sName END "
                           "FROM Rp_DWLevel A "
                           "LEFT JOIN Rp_DWTotal B ON B.sClassID=A.sClassID AND B.sDWID=A.sDWID "
                           "LEFT JOIN Rp_DW D ON D.sClassID=A.sClassID AND D.sTBID=A.sTBID AND D.sDWID=A.sDWID "
                           "AND D.sFlag=2 "
                           "WHERE ?=-1 OR A.sClassID=? ORDER BY A.sClassID, A.sID"),
            {options.ClassID, options.ClassID});
        while (rows.Next()) {
            TDWLevelNode node;
            node.ID = rows.Int(0);
            node.Parent = rows.Int(1);
            node.ClassID = rows.Int(2);
            node.TBID = rows.Int(3);
            node.DWID = rows.Int(4);
            node.IsTotal = rows.Int(5) == 1;
            node.Name = rows.Text(6);
            nodes.append(node);
        }
    }
    FNodes = nodes;
    FIndex.clear();
    FChildren.clear();
    for (int i = 0; i < FNodes.size(); ++i) {
        const TDWLevelNode &node = FNodes.at(i);
        FIndex.insert(Key(node.ClassID, node.ID), i);
        FChildren[Key(node.ClassID, node.Parent)].append(i);
    }
    // Needs the complete child index, since a parent may come after its children in id order.
    for (TDWLevelNode &node : FNodes) {
        for (const int child : FChildren.value(Key(node.ClassID, node.ID))) {
            const TDWLevelNode &c = FNodes.at(child);
            if (!c.IsTotal && (options.CountTBID == -1 || c.TBID == options.CountTBID))
                ++node.BaseCount;
        }
    }
}

QList<int> TDWLevelTree::Roots() const
{
    QList<int> roots;
    // Only -1 marks a root; a node whose parent id is not found is not listed here.
    for (int i = 0; i < FNodes.size(); ++i)
        if (FNodes.at(i).Parent == -1)
            roots.append(i);
    return roots;
}

QList<int> TDWLevelTree::Children(int index) const
{
    const TDWLevelNode &node = FNodes.at(index);
    return FChildren.value(Key(node.ClassID, node.ID));
}

int TDWLevelTree::IndexOf(int32_t classId, int32_t id) const
{
    return FIndex.value(Key(classId, id), -1);
}

bool TDWLevelTree::HasBaseUnits(int index, bool checkSelf) const
{
    QSet<int> seen;
    return HasBaseUnits(index, checkSelf, seen);
}

bool TDWLevelTree::HasBaseUnits(int index, bool checkSelf, QSet<int> &seen) const
{
    // A node met again (a hierarchy that loops) adds nothing.
    if (seen.contains(index))
        return false;
    seen.insert(index);
    if (checkSelf && FNodes.at(index).BaseCount > 0)
        return true;
    const QList<int> children = Children(index);
    // Only aggregate children are descended into, as base units are already in their parent's
    // BaseCount. An aggregate with 3 base units and no aggregate children gives true with
    // checkSelf and false without.
    return std::any_of(children.begin(), children.end(),
                       [&](int child) { return FNodes.at(child).IsTotal && HasBaseUnits(child, true, seen); });
}
