/*
 * Drives the report tree widget against a small database and checks which nodes it shows, in what
 * order and with what state. The fixture inserts systems, table sets, sub-tables, units and user
 * rights, then attaches the tree to the connection. A test sets the tree's options, calls LoadTree
 * and expands nodes, because lower levels are read only when their parent opens. Texts and Top
 * then read the nodes back by position, so the display order of the inserted rows determines the
 * indexes used throughout.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpImageLists.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"

#include <QTreeWidget>

namespace {

class ClassTreeTest : public KorpSchemaTest
{
protected:
    // Ids and display order differ on purpose: system 1 has order 2 and system 2 has order 1, so
    // with all systems shown Top(0) is 人事系统 and Top(1) is 工资系统. System 3 has no table sets.
    void FillDatabase() override
    {
        // Systems (shown by display order), table sets, sub-tables, units.
        InsertRows("insert into Rp_TBClass (sClassID, sDispOrder, sName) values (?, ?, ?)",
                   {{1, 2, "工资系统"}, {2, 1, "人事系统"}, {3, 3, "空系统"}});
        InsertRows("insert into Rp_TB (sClassID, sTBID, sDispOrder, sName) values (?, ?, ?, ?)",
                   {{1, 1, 1, "月报"}, {1, 2, 2, "年报"}, {2, 1, 1, "统计"}});
        // The blanks after 工资表 must not appear in the tree; later comparisons expect the name
        // without them.
        InsertRows("insert into Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sIsStandardTable) "
                   "values (?, ?, ?, ?, ?, ?)",
                   {{1, 1, 1, 2, "工资表  ", true}, {1, 1, 2, 1, "人数表", false}, {2, 1, 1, 1, "花名册", false}});
        // The two table sets of system 1 have units with different sFlag values, so a tree set to
        // one kind finds units in only one of them.
        InsertRows("insert into Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) values (?, ?, ?, ?, ?, ?)",
                   {{1, 1, 1, 1, "总部", 1}, {1, 2, 1, 2, "分部", 1}});
        // The last column holds the right: 张三 has one on sub-table 2 and an empty one on sub-table
        // 1, 赵六 has one on sub-table 1.
        InsertRows("insert into Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) values (?, ?, ?, ?, ?)",
                   {{"张三", 1, 1, 2, "B"}, {"张三", 1, 1, 1, ""}, {"赵六", 1, 1, 1, "M"}});
        InsertRows("insert into LoginGroup (GroupID, GroupName) values (?, ?)", {{1, "管理员"}, {2, "统计员"}});
        InsertRows("insert into LoginUsers (UserID, UserName, GroupID) values (?, ?, ?)",
                   {{1, "李四", 1}, {2, "张三", 2}});
        // The tree reads through this connection, so it must be set before a test calls LoadTree.
        tree.SetAdoConnection(&Conn());
    }

    // Without a parent the top level is read. Children are listed as they are at that moment, so a
    // node that was never expanded would show its placeholder instead of real rows.
    QStringList Texts(QTreeWidgetItem *Parent = nullptr)
    {
        QStringList texts;
        const int count = Parent ? Parent->childCount() : tree.veTree->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            texts << (Parent ? Parent->child(i) : tree.veTree->topLevelItem(i))->text(0);
        return texts;
    }

    QTreeWidgetItem *Top(int Index) { return tree.veTree->topLevelItem(Index); }

    // GoogleTest creates a new fixture object for each test, so options set on the tree do not
    // carry over.
    TfamRpClassTree tree;
};

TEST_P(ClassTreeTest, DefaultsShowSystemsAndTableSetsOnly)
{
    tree.LoadTree();
    EXPECT_EQ(Texts(), QStringList({"人事系统", "工资系统", "空系统"}));
    EXPECT_EQ(tree.veTree->currentItem(), Top(0));
    EXPECT_EQ(Top(1)->childCount(), 1) << "a placeholder until expanded";
    // The single child only makes the node expandable; opening the node replaces it with the two
    // table sets.
    EXPECT_TRUE(TfamRpClassTree::NodeHasNoData(Top(1)->child(0)));
    EXPECT_EQ(Top(2)->childCount(), 0);
    Top(1)->setExpanded(true);
    EXPECT_EQ(Texts(Top(1)), QStringList({"月报", "年报"}));
    EXPECT_EQ(Top(1)->child(0)->childCount(), 0) << "table sets have no expand button";
}

TEST_P(ClassTreeTest, SubTablesLoadWhenATableSetOpens)
{
    // All options are set before LoadTree, and the ids they add to the texts are the database ids,
    // not the positions: 人事系统 comes first but shows 2.
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.ShowID = true;
    tree.ShowCheckBoxTypes = {bltZB};
    tree.LoadTree();
    EXPECT_EQ(Texts(), QStringList({"2 人事系统", "1 工资系统", "3 空系统"}));
    Top(1)->setExpanded(true);
    QTreeWidgetItem *monthly = Top(1)->child(0);
    EXPECT_EQ(monthly->childCount(), 1);
    EXPECT_EQ(Top(1)->child(1)->childCount(), 0) << "no sub-tables";
    // Qt draws a check box only when the item has a check state, so an invalid value means none,
    // while Unchecked on the sub-table below means an empty box.
    EXPECT_FALSE(monthly->data(0, Qt::CheckStateRole).isValid()) << "no check box on table sets";
    monthly->setExpanded(true);
    EXPECT_EQ(Texts(monthly), QStringList({"2 人数表", "1 工资表"}));
    EXPECT_EQ(monthly->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(TfamRpClassTree::NodeKind(monthly->child(0)), rnkZB);
}

// Analysis templates are sub-table rows too, but no report: the tree leaves
// them out, and a table set holding only them has nothing to open.
TEST_P(ClassTreeTest, AnalysisTempletsAreLeftOut)
{
    // The value "3" in sReserve2 marks the analysis templates; 合计表 has other content there and
    // stays visible. Table set 2 gets only such a template, so it must not become expandable.
    InsertRows("insert into Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sReserve2) values (?, ?, ?, ?, ?, ?)",
               {{1, 1, 3, 3, "分析表", "3"}, {1, 2, 1, 1, "年度分析", "3"}, {1, 1, 4, 4, "合计表", "[1,1]=0"}});
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.LoadTree();
    Top(1)->setExpanded(true);
    QTreeWidgetItem *monthly = Top(1)->child(0);
    monthly->setExpanded(true);
    EXPECT_EQ(Texts(monthly), QStringList({"人数表", "工资表", "合计表"}));
    EXPECT_EQ(Top(1)->child(1)->childCount(), 0) << "only an analysis template";
    // The template is hidden by the tree but still found when that kind is asked for.
    EXPECT_EQ(ReadRpZBs(Conn(), 1, 2, QString(), TRpZBKind::Analysis).size(), 1);
}

TEST_P(ClassTreeTest, UnitsOfAnotherKindLeaveAnEmptyTableSet)
{
    tree.LoadTypes = {bltClass, bltTB, bltDW};
    // Table set 1 has only a unit with sFlag 1. It is still offered as expandable, and the
    // mismatch shows only on opening, when the placeholder goes and nothing replaces it.
    tree.Flag = 2;
    tree.LoadTree();
    Top(1)->setExpanded(true);
    QTreeWidgetItem *monthly = Top(1)->child(0), *yearly = Top(1)->child(1);
    EXPECT_EQ(monthly->childCount(), 1) << "expandable";
    monthly->setExpanded(true);
    EXPECT_EQ(monthly->childCount(), 0);
    yearly->setExpanded(true);
    EXPECT_EQ(Texts(yearly), QStringList({"分部"}));
}

TEST_P(ClassTreeTest, OnlyNotNullHidesSystemsAndTableSetsWithoutUnits)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB, bltDW};
    // 人事系统 has a table set but no unit, and 空系统 has neither, so both disappear and 工资系统 moves up
    // to Top(0). 年报 is hidden as well although it has a unit, since that unit's sFlag is 2 and
    // Flag is left at its default.
    tree.IsOnlyShowNotNull = true;
    tree.LoadTree();
    EXPECT_EQ(Texts(), QStringList({"工资系统"}));
    Top(0)->setExpanded(true);
    EXPECT_EQ(Texts(Top(0)), QStringList({"月报"}));
    Top(0)->child(0)->setExpanded(true);
    // Under one table set the sub-tables come first and the units follow.
    EXPECT_EQ(Texts(Top(0)->child(0)), QStringList({"人数表", "工资表", "总部"}));
}

TEST_P(ClassTreeTest, OneSystemOpenAtATime)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.LoadTree();
    Top(1)->setExpanded(true);
    Top(1)->child(0)->setExpanded(true);
    // Opening a second system has to close the first together with its open table set, so
    // reopening the first does not show the old depth.
    Top(0)->setExpanded(true);
    EXPECT_TRUE(Top(0)->isExpanded());
    EXPECT_FALSE(Top(1)->isExpanded());
    EXPECT_FALSE(Top(1)->child(0)->isExpanded()) << "descendants collapse too";
}

TEST_P(ClassTreeTest, SelectedTableSetOfEveryLevel)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB, bltDW};
    tree.LoadTree();
    int classId = -1, tbId = -1;
    // LoadTree leaves the first system as the current node, and a system belongs to no single
    // table set.
    EXPECT_FALSE(tree.GetSelectedTB(classId, tbId)) << "a system is selected";
    ASSERT_TRUE(tree.LocateTB(1, 1));
    EXPECT_TRUE(tree.GetSelectedTB(classId, tbId));
    EXPECT_EQ(std::pair(classId, tbId), std::pair(1, 1));
    QTreeWidgetItem *monthly = tree.veTree->currentItem();
    monthly->setExpanded(true);
    // Positions 0 and 1 are the two sub-tables, so position 2 is the unit 总部.
    tree.veTree->setCurrentItem(monthly->child(2));
    EXPECT_EQ(TfamRpClassTree::NodeKind(monthly->child(2)), rnkDW);
    // The ids are reset so that the second call must write them again, this time from the parent
    // of the selected unit.
    classId = tbId = -1;
    EXPECT_TRUE(tree.GetSelectedTB(classId, tbId));
    EXPECT_EQ(std::pair(classId, tbId), std::pair(1, 1));
}

TEST_P(ClassTreeTest, LocatesASubTableById)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.LoadTree();
    // Nothing has been expanded yet, so the search has to load and open the system and the table
    // set on its way down.
    ASSERT_TRUE(tree.LocateZB(1, 1, 1));
    EXPECT_EQ(tree.veTree->currentItem()->text(0), QStringLiteral("工资表"));
    EXPECT_TRUE(tree.veTree->currentItem()->parent()->isExpanded());
    // The three misses fail at different levels: sub-table, table set and system.
    EXPECT_FALSE(tree.LocateZB(1, 1, 9));
    EXPECT_FALSE(tree.LocateZB(1, 7, 1));
    EXPECT_FALSE(tree.LocateClass(9));
    EXPECT_TRUE(tree.LocateClass(3));
}

TEST_P(ClassTreeTest, SubTablesFilteredByTheUsersRights)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.IsProcessZBPriv = true;
    // 李四 has no rights row but belongs to group 1 through LoginUsers. 管理员 has no LoginUsers row in
    // this data and still sees both, so the name itself is enough.
    const struct
    {
        const char *user;
        QStringList shown;
    } cases[] = {{"张三", {"人数表"}},              // browse right only; an empty right is none
                 {"赵六", {"工资表"}},              // modify right
                 {"王五", {}},                      // no rights
                 {"李四", {"人数表", "工资表"}},    // member of the administrators' group
                 {"管理员", {"人数表", "工资表"}}}; // the administrator
    for (const auto &c : cases) {
        // The current user is a global that must be set before loading; LoadTree then rebuilds the
        // tree, so the nodes of the previous user do not remain.
        LoginGlobals().CurrentUser = QString::fromUtf8(c.user);
        tree.LoadTree();
        ASSERT_TRUE(tree.LocateTB(1, 1));
        QTreeWidgetItem *monthly = tree.veTree->currentItem();
        monthly->setExpanded(true);
        EXPECT_EQ(Texts(monthly), c.shown) << c.user;
    }
}

// Every level shows its picture of the shared image list.
TEST_P(ClassTreeTest, LooksRight)
{
    tree.LoadTypes = {bltClass, bltTB, bltZB};
    tree.ShowCheckBoxTypes = {bltZB};
    tree.resize(240, 200);
    tree.LoadTree();
    // Locating the sub-table opens the path to it, which makes the system, table set and sub-table
    // nodes available through parent().
    ASSERT_TRUE(tree.LocateZB(1, 1, 2));
    QTreeWidgetItem *tableSet = tree.veTree->currentItem()->parent();
    const auto shows = [](QTreeWidgetItem *node, int image) {
        // Copies of one QIcon share their cache key, so this tests that the node uses the icon of
        // the shared list without comparing pixels.
        return node->icon(0).cacheKey() == ImageListEdit().value(image).cacheKey();
    };
    EXPECT_TRUE(shows(tableSet->parent(), riSystem));
    EXPECT_TRUE(shows(tableSet, riTableSet));
    EXPECT_TRUE(shows(tableSet->child(0), riSubTable));         // 人数表, free-form
    // The sIsStandardTable column chooses the picture: it is true for 工资表 and false for 人数表.
    EXPECT_TRUE(shows(tableSet->child(1), riStandardSubTable)); // 工资表
    // The picture is saved on one side only, so a run on PostgreSQL does not write the same name
    // again.
    if (!IsPostgreSQL())
        SaveGrab(&tree, QStringLiteral("class-tree"));
}

KORP_DB_TEST_ENGINES(ClassTreeTest);

} // namespace
