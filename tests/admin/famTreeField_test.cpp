/*
 * Checks the tree of sets with their items beneath, and the optional branch of saved queries in
 * front of them. LoadTree builds the tree from the options and callbacks set beforehand, while the
 * query branch is filled step by step as its nodes are opened. Set, item, group and query nodes
 * share one tree, so the selection calls have to tell them apart. Opening a branch also closes the
 * one open before and moves the selection.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "WidgetHelpers.h"
#include "famTreeFieldUnt.h"

#include <QTreeWidget>

namespace {

// The personnel data set with saved queries: the root group 01 holds 0101
// (three queries: a public one, 张三's and 李四's) and the empty 0102.
class famTreeField : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // The root group names itself as its parent, so a reader of its children has to leave out
        // the root itself; the tree test expects just two groups below it.
        InsertRows("Insert Into P_SearchGroup (sID, sName, sChild, sParent) Values (?,?,?,?)",
                   {{"01", "常用查询", "1", "01"}, {"0101", "人员查询", "0", "01"}, {"0102", "空组", "0", "01"}});
        InsertRows("Insert Into P_SearchPublic (sID, sName, sGroupID, SIsPublic, SOwnerUser, SDispOrder) "
                   "Values (?,?,?,?,?,?)",
                   {{"Q3", "党员名单", "0101", 1, "王五", 1},
                    {"Q1", "我的查询", "0101", 0, "张三", 2},
                    {"Q2", "别人的查询", "0101", 0, "李四", 3}});
        // Set for the whole program, not for one frame: it decides which of the non-public queries
        // the tree shows.
        LoginGlobals().CurrentUser = QStringLiteral("张三");
    }

    // "set: item item ..." for every top node.
    static QString Shape(const TfamTreeField &frame)
    {
        QStringList sets;
        for (int i = 0; i < frame.veTree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *set = frame.veTree->topLevelItem(i);
            // NodeText gives the bare id, such as A01, while the visible text of the node also
            // holds the name.
            QString line = TfamTreeField::NodeText(set) + u':';
            for (int j = 0; j < set->childCount(); ++j)
                line += u' ' + TfamTreeField::NodeText(set->child(j));
            sets << line;
        }
        return sets.join(QStringLiteral(" | "));
    }
};

TEST_P(famTreeField, SetsAndItemsByOptions)
{
    if (IsSkipped())
        return;
    struct Case
    {
        TvePersonDBs kinds;
        TveSelectOptions items;
        TveFieldTypes types;
        const char *shape;
    };
    // A set stays in the tree even when none of its items fits, as "B01:" shows. Without item
    // marks no item fits at all, so the last case has the set alone.
    for (const Case &c : {
             Case{{xpdPerson},
                  {xsoSelected},
                  kAllFieldTypes,
                  "A01: A0101 A0107 A0111 A0124 A0131 A0141 A0199 B0001 B0002 | A02: A0201 A0205 | A04: A0405 A0415"},
             Case{{xpdPerson, xpdUnit},
                  {xsoSelected},
                  {xftCode},
                  "A01: A0107 A0124 B0001 B0002 | A02: A0201 | A04: A0405 | B01:"},
             // Not built: no mark and the mark "0" alike.
             Case{{xpdPerson}, {xsoUnSelected}, kAllFieldTypes, "A01: A0188 | A02: | A04: A0420"},
             Case{{xpdUnit}, kBothSelectOptions, {xftNumber}, "B01: B0110"},
             Case{{xpdUnit}, {}, kAllFieldTypes, "B01:"},
         }) {
        TfamTreeField frame(Conn());
        frame.DBOptions = c.kinds;
        frame.SetItemOptions = c.items;
        frame.FieldTypes = c.types;
        frame.LoadTree();
        EXPECT_EQ(Shape(frame), c.shape);
    }
}

TEST_P(famTreeField, SelectedItemOnlyOnItemNodes)
{
    if (IsSkipped())
        return;
    TfamTreeField frame(Conn());
    frame.ShowItemCheckBox = true;
    frame.LoadTree();
    QString id, name;
    EXPECT_FALSE(frame.GetSelectedItem(id, name)); // nothing selected
    QTreeWidgetItem *set = frame.veTree->topLevelItem(0);
    EXPECT_EQ(set->text(0), "A01 人员基本情况");
    // A set node is a valid selection in the tree but not an item, so both calls refuse it.
    frame.veTree->setCurrentItem(set);
    EXPECT_FALSE(frame.GetSelectedItem(id, name));
    EXPECT_FALSE(frame.GetSelectedItemID(id));
    QTreeWidgetItem *item = set->child(1);
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    frame.veTree->setCurrentItem(item);
    ASSERT_TRUE(frame.GetSelectedItem(id, name));
    EXPECT_EQ(id, "A0107");
    EXPECT_EQ(name, "性别");

    frame.DispItemID = frame.DispTableID = false;
    frame.ShowItemCheckBox = false;
    // Loading again applies the changed options. The nodes are then taken from the tree anew, as
    // set and item point to those of the earlier load.
    frame.LoadTree();
    EXPECT_EQ(frame.veTree->topLevelItem(0)->text(0), "人员基本情况");
    frame.veTree->setCurrentItem(frame.veTree->topLevelItem(0)->child(0));
    ASSERT_TRUE(frame.GetSelectedItem(id, name));
    // The id is still found although the node shows only the name.
    EXPECT_EQ(id, "A0101");
    EXPECT_EQ(name, "姓名");
    // The raw data is compared because checkState would answer Unchecked for a node without a
    // check box too. An invalid QVariant means that there is no box.
    EXPECT_EQ(frame.veTree->topLevelItem(0)->child(0)->data(0, Qt::CheckStateRole), QVariant());
}

TEST_P(famTreeField, NoShownSetReadsNoItems)
{
    if (IsSkipped())
        return;
    // An item of a type the frames do not know: reading it fails.
    ASSERT_TRUE(Conn().ExecSQL("Insert Into SetItems (SetID, ItemID, ItemName, ItemType, ItemOrder, Selected) "
                               "Values ('A02', 'A0299', '坏指标', 'X', 9, '1')"));
    TfamTreeField frame(Conn());
    frame.FieldTypes = {};
    // Without a type filter the statement also returns the item of type X, and reading it throws.
    // This proves that the bad row is reached, so the silence below means something.
    EXPECT_THROW(frame.LoadTree(), std::runtime_error);
    // With each set refused, no items may be read. The same bad row is still there, so a needless
    // read would throw again.
    frame.OnShowTable = [](const QString &, bool &showIt) { showIt = false; };
    EXPECT_NO_THROW(frame.LoadTree());
    EXPECT_EQ(frame.veTree->topLevelItemCount(), 0);
    // Typed sets leave the item out in the statement.
    frame.OnShowTable = {};
    frame.FieldTypes = {xftCode};
    frame.OnShowField = [](const QString &, const QString &item, bool &showIt) { showIt = item != "A0124"; };
    frame.LoadTree();
    EXPECT_EQ(Shape(frame), "A01: A0107 B0001 B0002 | A02: A0201 | A04: A0405");
}

TEST_P(famTreeField, SavedQueriesOpenOneBranchAtATime)
{
    if (IsSkipped())
        return;
    TfamTreeField frame(Conn());
    frame.DispPublicSearch = true;
    frame.resize(260, 320);
    frame.LoadTree();
    QTreeWidgetItem *common = frame.veTree->topLevelItem(0);
    ASSERT_EQ(common->text(0), "常用查询");
    // Loading creates only the root of the queries; its groups are read when it is opened.
    EXPECT_EQ(common->childCount(), 0);
    ShowActive(&frame);

    common->setExpanded(true);
    ASSERT_EQ(common->childCount(), 2);
    QTreeWidgetItem *people = common->child(0), *empty = common->child(1);
    EXPECT_EQ(people->text(0), "人员查询");
    // Both groups have sChild "0", so that column does not decide the expand sign. The first one
    // shows it because it holds queries, the second has none.
    EXPECT_EQ(people->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(empty->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    people->setExpanded(true);
    QStringList names;
    for (int i = 0; i < people->childCount(); ++i)
        names << people->child(i)->text(0);
    EXPECT_EQ(names.join(' '), "党员名单 我的查询"); // public ones and the user's own
    frame.veTree->setCurrentItem(people->child(0));
    QString id, name;
    // A query node is no catalogue item, so it yields no id, yet it counts as being inside the
    // query branch.
    EXPECT_FALSE(frame.GetSelectedItem(id, name));
    EXPECT_TRUE(frame.IsInPublicSearch());
    SaveGrab(&frame, QStringLiteral("famTreeField"));

    // Opening a set closes the open branch, and the set becomes the selection.
    QTreeWidgetItem *a01 = frame.veTree->topLevelItem(1), *a02 = frame.veTree->topLevelItem(2);
    // The query root is node 0, so the sets start at 1. Opening A01 collapses the whole query
    // branch and takes the selection out of it.
    a01->setExpanded(true);
    EXPECT_FALSE(common->isExpanded());
    EXPECT_EQ(frame.veTree->currentItem(), a01);
    EXPECT_FALSE(frame.IsInPublicSearch());
    // The same holds between two sets: opening A02 closes A01 and stays open itself.
    a02->setExpanded(true);
    EXPECT_FALSE(a01->isExpanded());
    EXPECT_TRUE(a02->isExpanded());
}

KORP_DB_TEST_ENGINES(famTreeField);

} // namespace
