#include "IniFile.h"
#include "KoCodeSetTest.h"
#include "PublicVar_Lib.h"
#include "WidgetHelpers.h"
#include "vePanelTree_C.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The code sets of KoCodeSetTest with a third level under 西城 (010203
// 金融街), and in the organisation the department 0201 销售部 of the unit 02
// with its group 020101, and two departments C1, C2 that are each other's
// parent.
class vePanelTree : public KoCodeSetTest
{
protected:
    void FillDatabase() override
    {
        KoCodeSetTest::FillDatabase();
        ASSERT_TRUE(Conn().ExecSQL("Update CodeItems Set Child='1' Where CodeID='AB' And CodeItemID='0102'"));
        ASSERT_TRUE(Conn().ExecSQL("Update Organization Set Child='1' Where CodeID='N' And CodeItemID='02'"));
        InsertRows("Insert Into CodeItems (CodeID, CodeItemID, CodeItemName, Parent, Child, Sign) "
                   "Values ('AB',?,?,?,?,?)",
                   {{"010203", "金融街", "0102", "0", "JRJ"}});
        InsertRows("Insert Into Organization (CodeID, CodeItemID, CodeItemName, Parent, Child) Values (?,?,?,?,?)",
                   {{"M", "0201", "销售部", "02", "1"},
                    {"M", "020101", "销售一组", "0201", "0"},
                    {"M", "C1", "循环甲", "C2", "0"},
                    {"M", "C2", "循环乙", "C1", "0"}});
    }

    static QStringList TopTexts(const TvePanelTree &tree)
    {
        QStringList texts;
        for (int i = 0; i < tree.veTree->topLevelItemCount(); ++i)
            texts << tree.veTree->topLevelItem(i)->text(0);
        return texts;
    }

    struct Pick
    {
        QString Code, Name, UnitID, UnitName;
        int Mode = -1;
        bool IsUnit = false, IsDept = false;
    };
    void Listen(TvePanelTree &tree)
    {
        tree.OnCodeSelected = [this](TvePanelTree *, const QString &, const QString &code, const QString &name,
                                     TvePopupOption mode, bool isUnit, bool isDept, const QString &unitId,
                                     const QString &unitName) {
            Picks.append({code, name, unitId, unitName, mode, isUnit, isDept});
        };
    }
    QList<Pick> Picks;
};

TEST_P(vePanelTree, StatementsBySetUserAndText)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char *set, *user, *kind, *arg, *codes;
    };
    for (const Case &c : {
             Case{"AB", "", "top", "", "01 02"},
             Case{"AB", "", "child", "01", "0101 0102"},
             Case{"AB", "张三", "child", "01", "0101"},
             Case{"AB", "王五", "child", "01", "0101 0102"},
             Case{"AB", "", "search", "城", "0101 0102"}, // Chinese: names anywhere
             Case{"AB", "", "search", "xc", "0102"},      // letters: Sign by its start
             Case{"AB", "", "search", "海", "02"},
             Case{"AB", "张三", "search", "城", "0101"},
             Case{"AB", "", "search", "0102", "0102 010203"}, // digits: ids by their start
             Case{"AB", "", "search", "%", ""},
             Case{"AB", "", "search", "'", ""},
             Case{"N", "", "top", "", "01 02"},
             Case{"N", "", "child", "01", ""}, // departments are not units
             Case{"N", "", "search", "分", "02"},
             Case{"N", "", "search", "0", "01 02"},
             Case{"M", "", "top", "01", "0101 0102"}, // the departments of a unit
             Case{"M", "", "top", "", "01 02 9"},     // the tops of the organisation
             Case{"M", "", "child", "02", "0201"},
             Case{"M", "", "search", "销售", "0201 020101"},
         }) {
        TvePanelTreeQueries queries;
        queries.LoginUserName = QString::fromUtf8(c.user);
        const QString kind = c.kind, arg = QString::fromUtf8(c.arg);
        const TKoSQL sql = kind == "top" ? queries.TopSQL(c.set, arg)
            : kind == "child"            ? queries.ChildrenSQL(c.set, arg)
                                         : queries.SearchSQL(c.set, arg);
        EXPECT_EQ(Codes(sql).join(' '), QString::fromUtf8(c.codes))
            << c.set << ' ' << c.user << ' ' << c.kind << ' ' << c.arg;
    }
}

TEST_P(vePanelTree, SessionUserDecidesExclusions)
{
    if (IsSkipped())
        return;
    // The settings file names another user; the login user counts.
    IniFile ini(QDir(TestFolder()).filePath(QStringLiteral("KoZncfg.ini")));
    ini.WriteString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("王五"));
    LoginGlobals().CurrentUser = QStringLiteral("张三");
    TvePanelTree tree;
    tree.SetAdoConnection(&Conn());
    EXPECT_EQ(tree.Queries().LoginUserName, "张三");
    tree.PopupCode("ab", "", vpoTree, "", true);
    QTreeWidgetItem *beijing = tree.veTree->topLevelItem(0);
    ASSERT_TRUE(beijing);
    beijing->setExpanded(true);
    ASSERT_EQ(beijing->childCount(), 1);
    EXPECT_EQ(beijing->child(0)->text(0), "东城");
    EXPECT_EQ(tree.veCodeID(), "AB");
}

TEST_P(vePanelTree, TreeLocatesACodeLevelByLevel)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *tree = new TvePanelTree(&form);
    tree->SetAdoConnection(&Conn());
    tree->veShowCodeItemID = true;
    tree->resize(220, 200);
    ShowActive(&form);
    tree->PopupCode("AB", "010203", vpoTree, "", true);
    QTreeWidgetItem *current = tree->veTree->currentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(0), "010203 金融街");
    EXPECT_EQ(tree->NodeName(current), "金融街");
    EXPECT_TRUE(current->parent()->isExpanded());
    EXPECT_EQ(tree->veTree->topLevelItem(1)->childCount(), 0); // 02 never read
    EXPECT_TRUE(tree->isVisible());
    SaveGrab(tree, QStringLiteral("vePanelTree"));

    // The same request while shown does nothing; another value moves on.
    tree->veTree->setCurrentItem(tree->veTree->topLevelItem(1));
    tree->PopupCode("AB", "010203", vpoTree, "", true);
    EXPECT_EQ(tree->veTree->currentItem(), tree->veTree->topLevelItem(1));
    tree->PopupCode("AB", "0101", vpoTree, "", true);
    EXPECT_EQ(tree->veTree->currentItem()->text(0), "0101 东城");

    // A code not in the set: collapsed, nothing selected anew.
    tree->PopupCode("AB", "0109", vpoTree, "", true);
    EXPECT_FALSE(tree->veTree->topLevelItem(0)->isExpanded());

    // A person's value read from the personnel data: person 0002 is 女.
    tree->PopupCode("AX", "", vpoTree, "", true);
    tree->Popup("AX", "A01", "A0107", "0002", "", vpoTree, "x", "", false);
    ASSERT_TRUE(tree->veTree->currentItem());
    EXPECT_EQ(tree->veTree->currentItem()->text(0), "2 女");
    // Names that are no plain identifiers are not read.
    tree->Popup("AX", "A01 where 1=1; --", "A0107", "0001", "", vpoTree, "y", "", false);
    EXPECT_EQ(tree->veTree->currentItem()->text(0), "2 女");
}

TEST_P(vePanelTree, SearchPicksWithoutTheUser)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *tree = new TvePanelTree(&form);
    tree->SetAdoConnection(&Conn());
    tree->hide();
    Listen(*tree);
    ShowActive(&form);

    // One match: chosen (mode 2), the panel stays hidden.
    tree->PopupCode("AB", "金融", vpoSearch, "", true);
    ASSERT_EQ(Picks.size(), 1);
    EXPECT_EQ(Picks.last().Code, "010203");
    EXPECT_EQ(Picks.last().Name, "金融街");
    EXPECT_EQ(Picks.last().Mode, vpoSearch);
    EXPECT_FALSE(tree->isVisible());

    // Several: listed, the first chosen, the filter edit shows the text.
    tree->PopupCode("AB", "城", vpoSearch, "", true);
    ASSERT_EQ(Picks.size(), 2);
    EXPECT_EQ(Picks.last().Code, "0101");
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->veEdit->isVisible());
    EXPECT_EQ(TopTexts(*tree).join(' '), "东城 西城");

    // Typing in the tree goes on in the filter edit, and only refreshes the list.
    EXPECT_TRUE(tree->veTree->hasFocus());
    QTest::keyClick(tree->veTree, Qt::Key_Backspace);
    EXPECT_TRUE(tree->veEdit->hasFocus());
    EXPECT_EQ(tree->veEdit->text(), "");
    EXPECT_EQ(tree->veTree->topLevelItemCount(), 5); // an empty text: every value
    QTest::keyClicks(tree->veEdit, "x");
    EXPECT_EQ(tree->veEdit->text(), "x");
    EXPECT_EQ(TopTexts(*tree).join(' '), "西城");
    EXPECT_EQ(Picks.size(), 2);
    // Enter in the edit goes to the tree, Enter there picks.
    QTest::keyClick(tree->veEdit, Qt::Key_Return);
    EXPECT_TRUE(tree->veTree->hasFocus());
    QTest::keyClick(tree->veTree, Qt::Key_Return);
    ASSERT_EQ(Picks.size(), 3);
    EXPECT_EQ(Picks.last().Code, "0102");
    EXPECT_EQ(Picks.last().Mode, vpoPicked);
    EXPECT_FALSE(tree->isVisible()); // a pick closes it

    // No match: the empty choice. Resolving picks the first match unseen.
    tree->PopupCode("AB", "无此", vpoSearch, "", true);
    EXPECT_EQ(Picks.last().Code, "");
    EXPECT_EQ(Picks.last().Mode, vpoSearch);
    tree->PopupCode("AB", "0", vpoResolve, "", true);
    EXPECT_EQ(Picks.last().Code, "01");
    EXPECT_FALSE(tree->isVisible());
}

TEST_P(vePanelTree, DepartmentsKnowTheirUnit)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *tree = new TvePanelTree(&form);
    tree->SetAdoConnection(&Conn());
    tree->veRClickAfterClose = false;
    Listen(*tree);
    ShowActive(&form);
    tree->PopupCode("m", "", vpoTree, "", true);
    EXPECT_EQ(TopTexts(*tree).join(' '), "示范单位 分公司 司机");
    QTreeWidgetItem *unit = tree->veTree->topLevelItem(1);
    EXPECT_FALSE(TvePanelTree::NodeEnabled(unit)); // units are grey here
    tree->PickNode(unit);
    EXPECT_TRUE(Picks.isEmpty());
    unit->setExpanded(true);
    ASSERT_EQ(unit->childCount(), 1);
    tree->PickNode(unit->child(0));
    ASSERT_EQ(Picks.size(), 1);
    EXPECT_EQ(Picks.last().Code, "0201");
    EXPECT_TRUE(Picks.last().IsDept);
    EXPECT_EQ(Picks.last().UnitID, "02");
    EXPECT_EQ(Picks.last().UnitName, "分公司");

    QString unitId, unitName;
    tree->FindUnitOfDept("020101", unitId, unitName);
    EXPECT_EQ(unitId, "02");
    tree->FindUnitOfDept("C1", unitId, unitName); // parents circling: no unit, and an end
    EXPECT_EQ(unitId, "");
    tree->FindUnitOfDept("无此", unitId, unitName);
    EXPECT_EQ(unitName, "");

    // Under a unit the departments are the top level, and may be picked.
    tree->hide(); // a shown tree request with the same value would be a repeat
    tree->PopupCode("M", "", vpoTree, "01", true);
    EXPECT_EQ(TopTexts(*tree).join(' '), "办公室 统计科");
    EXPECT_TRUE(TvePanelTree::NodeEnabled(tree->veTree->topLevelItem(0)));
}

TEST_P(vePanelTree, LeavingForTheOwnerKeepsItOpen)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *owner = new QLineEdit(&form);
    auto *other = new QLineEdit(&form);
    auto *tree = new TvePanelTree(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(owner);
    layout->addWidget(other);
    layout->addWidget(tree);
    tree->SetAdoConnection(&Conn());
    tree->veOwnerControl = owner;
    int exits = 0;
    tree->OnPanelTreeExit = [&](TvePanelTree *) { ++exits; };
    ShowActive(&form);
    tree->PopupCode("AB", "", vpoTree, "", true);
    tree->veTree->setFocus();
    owner->setFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(tree->isVisible());
    tree->veTree->setFocus();
    other->setFocus();
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(tree->isVisible());
}

KORP_DB_TEST_ENGINES(vePanelTree);

} // namespace
