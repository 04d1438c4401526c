/*
 * Checks how rights on sub-tables and grants on units are read, changed and shown, first through
 * the functions that work on the database and then through the two windows built on them. The
 * fixture fills a small set of groups, users, units and rights, and the expected rows follow from
 * it. In both windows the selected user or group node decides whose rights are meant, and the
 * catalogue node decides what they apply to. The sub-table window collects marks until its save
 * action runs, while the unit window stores a check at once.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "RpLoginUserTree.h"
#include "RpPrivileges.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpDWPrivSetupUnt.h"
#include "frmRpTempletPrivUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// The queries compared through this have no ORDER BY, so their row order is not guaranteed. The
// list is taken by value and the caller's copy keeps its order.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(ZBRights, StoredAndShownForms)
{
    struct Case
    {
        const char *stored, *shown;
    };
    // The two directions are not exact inverses: an empty stored value is shown as 浏览, and storing
    // that gives "B". An empty shown text stays empty, which means no rights.
    for (const Case &c : {Case{"", "浏览"}, Case{"B", "浏览"}, Case{"M", "修改"}, Case{"B,M", "浏览,修改"}})
        EXPECT_EQ(ZBRightsShown(c.stored), QString::fromUtf8(c.shown)) << c.stored;
    EXPECT_EQ(ZBRightsStored("浏览"), "B");
    EXPECT_EQ(ZBRightsStored("浏览,修改"), "B,M");
    EXPECT_EQ(ZBRightsStored(""), "");
}

// Groups 管理员 (1: 老王) and 统计 (2: 张三, 李四); 孤儿 of no group. Units 甲,
// 乙 (kind 2) and 丙 (kind 1) in table set 1.1.
class RpPrivileges : public AdminCatalogTest
{
protected:
    void FillDatabase() override
    {
        AdminCatalogTest::FillDatabase();
        InsertRows("Insert Into LoginGroup (GroupID, GroupName) Values (?,?)", {{1, "管理员"}, {2, "统计"}});
        // 孤儿 refers to group 9, which is not inserted, so the tree has to place this user at the
        // top level.
        InsertRows("Insert Into LoginUsers (UserID, UserName, GroupID) Values (?,?,?)",
                   {{1, "老王", 1}, {2, "张三", 2}, {3, "李四", 2}, {4, "孤儿", 9}});
        // 丙 shares unit number 1 with 甲 and differs in its flag, so a list that ignored the flag
        // would show three units instead of two.
        InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,1,?,?,?,?)",
                   {{1, "甲", 1, 2}, {2, "乙", 2, 2}, {1, "丙", 3, 1}});
        InsertRows("Insert Into Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) Values (?,1,1,?,?)",
                   {{"张三", 1, "M"}, {"李四", 2, "B"}});
        // Grants name the unit by its text, not its number. The second row belongs to table set 2
        // and serves to show that changes to set 1 leave it alone.
        InsertRows("Insert Into Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) Values (?,1,?,?,2)",
                   {{"张三", 1, "甲"}, {"张三", 2, "其他"}});
    }
    // Searches all levels of the tree for an exact name. Gives the first match, or null if there
    // is none.
    QTreeWidgetItem *User(QTreeWidget *tree, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
};

TEST_P(RpPrivileges, LoginTreeHasGroupsThenUsersOfNoGroup)
{
    if (IsSkipped())
        return;
    QTreeWidget tree;
    LoadLoginUserTree(Conn(), &tree);
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "管理员");
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(2)->text(0), "孤儿");
    // Groups and users have pictures of their own.
    const QImage group = tree.topLevelItem(1)->icon(0).pixmap(16).toImage();
    const QImage user = tree.topLevelItem(1)->child(0)->icon(0).pixmap(16).toImage();
    EXPECT_FALSE(group.isNull());
    EXPECT_FALSE(user.isNull());
    EXPECT_NE(group, user);
    EXPECT_TRUE(IsAdministratorNode(User(&tree, "老王")));
    EXPECT_FALSE(IsAdministratorNode(User(&tree, "张三")));
    // A group node stands for its members, which is how one save or check reaches several users.
    EXPECT_EQ(LoginNodeUsers(Conn(), tree.topLevelItem(1)), (QStringList{"张三", "李四"}));
}

TEST_P(RpPrivileges, SavingChangesOnlyWhatChanged)
{
    if (IsSkipped())
        return;
    // A group save of sub-table 1.2.1 leaves the members' other rights alone.
    ASSERT_TRUE(SaveZBRights(Conn(), {"张三", "李四"}, {{{1, 2, 1}, "浏览,修改"}}));
    // Both members gain a row for table set 2, sub-table 1, next to the row each had from the
    // fixture.
    EXPECT_EQ(Sorted(Rows("Select SOwnerUser, sTBID, sZBID, Reserve from Rp_ZBPriv")),
              Sorted({"张三 1 1 M", "张三 2 1 B,M", "李四 1 2 B", "李四 2 1 B,M"}));
    // Empty rights remove the row rather than storing an empty value, which would read as 浏览. 张三
    // drops from two rows to one.
    ASSERT_TRUE(SaveZBRights(Conn(), {"张三"}, {{{1, 1, 1}, ""}}));
    EXPECT_EQ(ReadZBRights(Conn(), "张三").size(), 1);
    ASSERT_TRUE(ClearZBRights(Conn(), {"李四"}));
    EXPECT_TRUE(ReadZBRights(Conn(), "李四").isEmpty());
}

TEST_P(RpPrivileges, UnitGrantsChangeOnlyTheNamedUnits)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(SetDWGrants(Conn(), {"张三", "李四"}, 1, 1, {"乙"}, true));
    EXPECT_EQ(Sorted(ReadDWGrants(Conn(), "张三", 1, 1)), Sorted({"甲", "乙"}));
    EXPECT_EQ(ReadDWGrants(Conn(), "李四", 1, 1), QStringList{"乙"});
    // The last argument chooses between granting and revoking; here 甲 goes and 乙 remains.
    ASSERT_TRUE(SetDWGrants(Conn(), {"张三"}, 1, 1, {"甲"}, false));
    EXPECT_EQ(ReadDWGrants(Conn(), "张三", 1, 1), QStringList{"乙"});
    EXPECT_EQ(ReadDWGrants(Conn(), "张三", 1, 2), QStringList{"其他"}); // another table set's grants stay
}

TEST_P(RpPrivileges, TempletWindowShowsAndSavesMarks)
{
    if (IsSkipped())
        return;
    TfrmRpTempletPriv window(Conn());
    ShowActive(&window);
    // Lives until the end of the test and gathers the messages of all three saves in order.
    ModalWatcher said;
    // The first node, the administrators' group, hides the catalogue.
    EXPECT_EQ(window.Panel1->currentWidget(), static_cast<QWidget *>(window.lblAdministrators));
    window.DCUser->setCurrentItem(User(window.DCUser, "张三"));
    // Makes the sub-table the current node, which the two check boxes then show and change.
    ASSERT_TRUE(window.famTree->LocateZB(1, 1, 1));
    QTreeWidgetItem *zb = window.famTree->veTree->currentItem();
    EXPECT_EQ(TfrmRpTempletPriv::NodeRights(zb), "修改");
    EXPECT_TRUE(window.cbBrowse->isVisible()); // the rights of a sub-table are offered
    // A stored "M" is shown as it is, without implying 浏览. Only clicking 修改 on adds 浏览.
    EXPECT_FALSE(window.cbBrowse->isChecked());
    EXPECT_TRUE(window.cbModify->isChecked());
    window.cbModify->click(); // unchecked: 浏览 stays as it was (unchecked): no rights
    EXPECT_TRUE(TfrmRpTempletPriv::NodeRights(zb).isEmpty());
    window.cbModify->click(); // checking 修改 checks 浏览 too
    EXPECT_TRUE(window.cbBrowse->isChecked());
    EXPECT_EQ(TfrmRpTempletPriv::NodeRights(zb), "浏览,修改");
    SaveGrab(&window, QStringLiteral("TempletPriv"));
    window.actSave->trigger();
    EXPECT_EQ(Rows("Select Reserve from Rp_ZBPriv where SOwnerUser='张三'"), QStringList{"B,M"});

    // A group shows no marks; saving at once changes nobody's rights.
    window.DCUser->setCurrentItem(User(window.DCUser, "统计"));
    // Nothing was marked, so the two rows remain, although the saved message still appears.
    window.actSave->trigger();
    EXPECT_EQ(Rows("Select count(*) from Rp_ZBPriv"), QStringList{"2"});
    // Marks set on a table set go to its sub-tables, for every member.
    ASSERT_TRUE(window.famTree->LocateTB(1, 1));
    window.famTree->veTree->currentItem()->setExpanded(true);
    window.cbBrowse->click();
    window.actSave->trigger();
    // The new mark replaces what was there: 张三 had "B,M" on sub-table 1 and now has "B". Two
    // members times two sub-tables gives four rows.
    EXPECT_EQ(Sorted(Rows("Select SOwnerUser, sZBID, Reserve from Rp_ZBPriv")),
              Sorted({"张三 1 B", "张三 2 B", "李四 1 B", "李四 2 B"}));
    EXPECT_EQ(said.MessageTexts(),
              QStringList({"张三 的表样权限已保存", "统计 的表样权限已保存", "统计 的表样权限已保存"}));
}

TEST_P(RpPrivileges, SelectingNoneTakesEveryRightAway)
{
    if (IsSkipped())
        return;
    TfrmRpTempletPriv window(Conn());
    ShowActive(&window);
    ModalWatcher said;
    // A group shows no marks, yet 全不选 then 保存 takes its members' rights.
    window.DCUser->setCurrentItem(User(window.DCUser, "统计"));
    window.actSelectNone->trigger();
    window.actSave->trigger();
    // Unlike saving a freshly selected group, clearing counts as a change even though no marks
    // were visible.
    EXPECT_EQ(Rows("Select count(*) from Rp_ZBPriv"), QStringList{"0"});
    // A right marked after 全不选 is what the members keep.
    ASSERT_TRUE(SaveZBRights(Conn(), {"张三"}, {{{1, 1, 1}, "浏览,修改"}, {{1, 1, 2}, "浏览"}}));
    // Selected after the rights were written directly to the database, so the clearing starts from
    // a user who has two rows.
    window.DCUser->setCurrentItem(User(window.DCUser, "张三"));
    window.actSelectNone->trigger();
    ASSERT_TRUE(window.famTree->LocateZB(1, 1, 2));
    window.cbBrowse->click();
    window.actSave->trigger();
    // Sub-table 1 loses its rights through the clearing, and sub-table 2 keeps only the mark set
    // afterwards.
    EXPECT_EQ(Rows("Select SOwnerUser, sZBID, Reserve from Rp_ZBPriv"), QStringList{"张三 2 B"});
    EXPECT_EQ(said.MessageTexts(), QStringList({"统计 的表样权限已保存", "张三 的表样权限已保存"}));
}

TEST_P(RpPrivileges, UnitWindowListsAndStoresEachCheck)
{
    if (IsSkipped())
        return;
    TfrmRpDWPrivSetup window(Conn());
    ShowActive(&window);
    ASSERT_TRUE(window.famTree->LocateTB(1, 1));
    window.DCUser->setCurrentItem(User(window.DCUser, "张三"));
    ASSERT_EQ(window.lbDW->count(), 2); // kind 2 only
    EXPECT_EQ(window.lbDW->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.lbDW->item(1)->checkState(), Qt::Unchecked);
    // Changing the check state is enough to store the grant; no save action follows.
    window.lbDW->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Sorted(ReadDWGrants(Conn(), "张三", 1, 1)), Sorted({"甲", "乙"}));
    SaveGrab(&window, QStringLiteral("DWPrivSetup"));

    window.DCUser->setCurrentItem(User(window.DCUser, "老王"));
    EXPECT_FALSE(window.lbDW->isEnabled());
    // Administrators are shown with units checked although no grant rows exist for them.
    EXPECT_EQ(window.lbDW->item(1)->checkState(), Qt::Checked);
    // Called directly, so the disabled list does not stand in the way; the administrator must
    // still get no rows.
    window.CheckAll(false); // nothing for administrators
    EXPECT_EQ(Rows("Select count(*) from Rp_DWPriv where SOwnerUser='老王'"), QStringList{"0"});

    // A group: one check grants that unit to every member, nothing else changes.
    window.DCUser->setCurrentItem(User(window.DCUser, "统计"));
    // A group starts unchecked even though 张三 already holds 甲, so an empty box does not mean that
    // no member has the unit.
    EXPECT_EQ(window.lbDW->item(0)->checkState(), Qt::Unchecked);
    window.lbDW->item(1)->setCheckState(Qt::Checked);
    // 张三 already had 乙, and granting it again must not list it twice.
    EXPECT_EQ(Sorted(ReadDWGrants(Conn(), "张三", 1, 1)), Sorted({"甲", "乙"}));
    EXPECT_EQ(ReadDWGrants(Conn(), "李四", 1, 1), QStringList{"乙"});
    // A system node empties the list.
    window.famTree->veTree->setCurrentItem(window.famTree->veTree->topLevelItem(0));
    EXPECT_EQ(window.lbDW->count(), 0);
}

// Tests written with TEST_P need their suite instantiated before they run, so this line has to
// name the fixture.
KORP_DB_TEST_ENGINES(RpPrivileges);

} // namespace
