// The query's units on both engines: the hierarchy read once, the aggregate
// trees of a table set and of a system, the units listed below ticked nodes,
// the unit-information condition, and the sub-tables offered.

#include "QueryFixture.h"
#include "RpDWLevelTree.h"
#include "RpQueryUnits.h"
#include "SearchCondForm_Lib.h"
#include "SearchCond_Lib.h"
#include "veFieldManger.h"

using namespace RpCross;

namespace {

// A forest as text: name(flag)[children].
QString Shape(const QList<TDWInfo> &nodes)
{
    QStringList parts;
    // Children are written by recursion, and a leaf gets no brackets, as in 总公司(0)[东区(2),西区(2)].
    // An empty forest gives an empty text, which the case without related units relies on.
    for (const TDWInfo &node : nodes)
        parts << QStringLiteral("%1(%2)").arg(node.Name).arg(node.Flag)
                + (node.Children.isEmpty() ? QString() : QLatin1Char('[') + Shape(node.Children) + QLatin1Char(']'));
    return parts.join(QLatin1Char(','));
}

// Units are joined in list order, as in "9001 甲厂,9002 乙厂", so comparisons check the order and
// repeated entries as well as the content.
QString Listed(const QList<TQueryUnit> &units)
{
    QStringList parts;
    for (const TQueryUnit &unit : units)
        parts << QStringLiteral("%1 %2").arg(unit.DWID).arg(unit.Name);
    return parts.join(QLatin1Char(','));
}

class QueryUnitsTest : public QueryFixture
{
protected:
    // A new tree is loaded on each call, so no case sees nodes or filters left by another. Passing
    // -1 for an id lifts that limit, and -1 for both loads the whole hierarchy.
    TDWLevelTree Loaded(int classId, int tbId)
    {
        TDWLevelTree tree;
        tree.Load(Conn(), {classId, tbId});
        return tree;
    }
    void SetUp() override
    {
        QueryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fatal failure in SetUp keeps the test body from running, so the tests can take FModule
        // as connected.
        ASSERT_TRUE(ConnectAsRecorded(FModule));
    }
    RpCross::TDMConn FModule;
};

// Table set 100 gives the same nodes in both modes but with different flags, which is why the
// flags are part of the compared text. Table set 101 loses 东区 in the related tree because that
// node has no base units of the set.
TEST_P(QueryUnitsTest, TheAggregateTreesOfATableSetAndOfASystem)
{
    const struct
    {
        int classId, tbId;
        bool all;
        const char *shape;
    } cases[] = {
        // 空区 has no base units, and node 30 (parent 0) is no root.
        {22, 100, false, "总公司(0)[东区(2),西区(2)]"},
        {22, 101, false, "总公司(0)[西区(1)]"},
        {22, 102, false, ""}, // nothing related: the dialog says so
        {22, 100, true, "总公司(1)[东区(1),西区(1)]"},
        // Aggregate 500 and node 1 in system 5 are that system's.
        {5, 1, false, "另一系统总部(1)"},
        {5, 1, true, "另一系统总部(1)"},
    };
    for (const auto &c : cases) {
        const TDWLevelTree tree = Loaded(c.classId, c.tbId);
        EXPECT_EQ(Shape(c.all ? AllAggregateTree(tree) : RelatedAggregateTree(tree)), QString::fromUtf8(c.shape))
            << c.classId << '/' << c.tbId << (c.all ? " all" : " related");
    }
}

TEST_P(QueryUnitsTest, TheLoaderAnswersWhetherANodeHasBaseUnitsOfTheTableSet)
{
    // With checkSelf the node's own base units count, without it just those of the nodes below:
    // node 2 in set 100 answers true, then false. Node 1 in set 101 answers true although its
    // units sit further down.
    const struct
    {
        int classId, tbId, nodeId;
        bool checkSelf, has;
    } cases[] = {
        {22, 101, 1, true, true},   // through 西区
        {22, 101, 2, true, false},  // 东区 has only table set 100's
        {22, 100, 2, true, true},   // its own
        {22, 100, 2, false, false}, // nothing below it but base units
        {22, -1, 4, true, false},   // 空区
        {5, 1, 1, true, true},
    };
    for (const auto &c : cases) {
        const TDWLevelTree tree = Loaded(c.classId, c.tbId);
        const int index = tree.IndexOf(c.classId, c.nodeId);
        // A node that is not found gives a negative index, which must not reach HasBaseUnits.
        ASSERT_GE(index, 0);
        EXPECT_EQ(tree.HasBaseUnits(index, c.checkSelf), c.has) << c.classId << '/' << c.tbId << " node " << c.nodeId;
    }
    // The whole hierarchy: both systems, each root with its own name.
    const TDWLevelTree all = Loaded(-1, -1);
    // Roots() hands out indexes, turned into names here. The expected order puts the root of
    // system 5 before that of system 22.
    QStringList roots;
    for (const int root : all.Roots())
        roots << all.Node(root).Name;
    EXPECT_EQ(roots, (QStringList{"另一系统总部", "总公司"}));
}

TEST_P(QueryUnitsTest, UnitsBelowTickedNodesAreListedOnceByKindTwo)
{
    const TDWLevelTree tree = Loaded(22, 100);
    // Unit 9002 lies under both nodes and keeps its first place. Ticking {2, 3} gives 9001 and
    // 9002 from node 2, then 9003; ticking {3, 2} gives 9003 and 9002 from node 3, then 9001. The
    // result therefore follows the order of ticking, not the ids.
    const struct
    {
        QList<int32_t> nodes;
        const char *children;
    } cases[] = {
        {{2}, "9001 甲厂,9002 乙厂"},
        {{2, 3}, "9001 甲厂,9002 乙厂,9003 丙厂"},
        {{3, 2}, "9003 丙厂,9002 乙厂,9001 甲厂"},
        {{4}, ""},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Listed(ListChildUnits(tree, 22, 100, c.nodes)), QString::fromUtf8(c.children));

    // From the unit information: by id, kind 2's name, each once.
    EXPECT_EQ(Listed(LoadBasicUnits(FModule, 22, 100, {2, 3}, {})), QStringLiteral("9001 甲厂,9002 乙厂,9003 丙厂"));
    // No ticked nodes means no units; an empty node list must not be read as "no restriction".
    EXPECT_EQ(Listed(LoadBasicUnits(FModule, 22, 100, {}, {})), QString());
    // A table set without an information table gives an empty list rather than an error.
    EXPECT_EQ(Listed(LoadBasicUnits(FModule, 22, 101, {3}, {})), QString()); // no information table
}

TEST_P(QueryUnitsTest, AConditionOnTheUnitInformationNarrowsTheUnits)
{
    const QString items = LoadUnitItemsText(FModule, 22, 100);
    // The condition text is built in the SQLite form on both engines, because it is just the
    // stored form: the conversion below turns it into SQL for the real connection. The empty field
    // list lives only as long as the lambda, and the text alone leaves it.
    const auto condition = [](const char *field, const char *compare, const char *value) {
        TveFields none;
        TSearchCond cond(&none, false, TPersonnelSqlForm::SQLite);
        cond.AddCondition("and", field, compare, QString::fromUtf8(value), 0);
        return cond.GetText();
    };
    // The value holding quotes must stay a single literal. No unit has that name, so the list is
    // empty, whereas its OR part read as SQL would let all three units through. The last case
    // shows that field names match in any letter case and that "like" finds 丙 inside 丙厂 without a
    // wildcard.
    const struct
    {
        QString condition;
        const char *units;
    } cases[] = {
        {QString(), "9001 甲厂,9002 乙厂,9003 丙厂"},
        // Kind 1's 5 people are not 9001's.
        {condition("DW02", "<", "10"), ""},
        {condition("DW02", ">", "50"), "9001 甲厂,9003 丙厂"},
        {condition("DW01", "=", "乙厂' OR '1'='1"), ""},
        {condition("dw01", "like", "丙"), "9003 丙厂"},
    };
    for (const auto &c : cases) {
        const QString where = CommSearchConditionToSQLOnlyWhereEx(FModule.Conn(), items, c.condition);
        EXPECT_EQ(Listed(LoadBasicUnits(FModule, 22, 100, {2, 3}, where)), QString::fromUtf8(c.units))
            << where.toStdString();
    }
    // A condition on a field that cannot be used is refused with an exception. Dropping it
    // silently would widen the result to all units.
    EXPECT_THROW(CommSearchConditionToSQLOnlyWhereEx(FModule.Conn(), items, condition("sName", "=", "x")),
                 ESearchCondError);
    // The four rows are still there, so none of the conditions changed the table.
    EXPECT_EQ(Conn().QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_DWInfo_22_100")), 4);
}

// The answer depends on the combination, not on one id: 单位情况 is withheld in sets 100 to 102 of
// system 22, yet offered in set 103 and in system 5. In set 125 the name 附表 is withheld with id 10
// and offered with id 1.
TEST(QueryUnits, SubTablesOfferedByTheQuery)
{
    const struct
    {
        int classId, tbId, zbId;
        const char *name;
        bool offered;
    } cases[] = {
        {22, 100, 1, "单位情况", false}, {22, 101, 1, "单位情况", false}, {22, 102, 1, "单位情况", false},
        {22, 103, 1, "单位情况", true},  {22, 100, 2, "人员情况", true},  {22, 125, 10, "附表", false},
        {22, 129, 10, "附表", false},    {22, 125, 1, "附表", true},      {5, 100, 1, "单位情况", true},
        {5, 1, 3, "封面信息", false},    {22, 100, 3, "报表封面", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsOfferedSubTable(c.classId, c.tbId, c.zbId, QString::fromUtf8(c.name)), c.offered)
            << c.classId << '/' << c.tbId << '/' << c.zbId;
}

} // namespace

KORP_DB_TEST_ENGINES(QueryUnitsTest);
