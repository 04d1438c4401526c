#include "KoCodeSetTest.h"
#include "KoPopupTree.h"
#include "WidgetHelpers.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

TEST(KoPopupTreeSQL, TextKinds)
{
    EXPECT_EQ(FilterKindOf("北"), TKoFilterKind::Chinese);
    EXPECT_EQ(FilterKindOf("bj"), TKoFilterKind::Letters);
    EXPECT_EQ(FilterKindOf(""), TKoFilterKind::Letters);
    EXPECT_EQ(FilterKindOf("01"), TKoFilterKind::Code);
    EXPECT_EQ(FilterKindOf("b1"), TKoFilterKind::Code);
}

class KoPopupTree : public KoCodeSetTest
{};

TEST_P(KoPopupTree, GenericStatementsRunForEveryUserAndText)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char *user, *kind, *text, *codes;
    };
    // An empty user excludes nothing; the user's denied item is left out.
    for (const Case &c :
         {Case{"", "root", "", "01 02"}, Case{"张三", "root", "", "01 02"}, Case{"", "child", "01", "0101 0102"},
          Case{"张三", "child", "01", "0101"}, Case{"王五", "child", "01", "0101 0102"},
          Case{"", "name", "西城", "0102"}, Case{"张三", "name", "西城", ""}, Case{"", "filter", "城", "0101 0102"},
          Case{"张三", "filter", "城", "0101"}, Case{"", "filter", "xc", "0102"}, Case{"", "filter", "bj", "01"},
          Case{"", "filter", "01", "01 0101 0102"}, Case{"", "filter", "0_", ""}, Case{"", "filter", "%", ""},
          Case{"", "filter", "'", ""}, Case{"张%", "child", "01", "0101 0102"}}) {
        TKoCodeQueries queries;
        queries.LoginUserName = QString::fromUtf8(c.user);
        const QString kind = c.kind, text = QString::fromUtf8(c.text);
        const TKoSQL sql = kind == "root" ? queries.GetRootSQL("AB")
            : kind == "child"             ? queries.GetChildSQL("AB", text)
            : kind == "name"              ? queries.GetNameSQL("AB", text)
                                          : queries.GetFilterSQL("AB", text);
        EXPECT_EQ(Codes(sql).join(' '), QString::fromUtf8(c.codes)) << c.user << ' ' << c.kind << ' ' << c.text;
    }
}

TEST_P(KoPopupTree, OrganisationSetsShareOneTree)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char *set, *kind, *text, *codes;
    };
    for (const Case &c :
         {Case{"N", "root", "", "01 02"}, Case{"n", "child", "01", ""}, Case{"M", "child", "01", "0101 0102"},
          Case{"G", "root", "", "01 02 9"}, Case{"M", "filter", "办", "0101"}, Case{"N", "filter", "0", "01 02"},
          Case{"M", "name", "办公室", "0101"}, Case{"AB", "root", "", "01 02"}}) {
        TKoOrgCodeQueries queries;
        const QString kind = c.kind, text = QString::fromUtf8(c.text);
        const TKoSQL sql = kind == "root" ? queries.GetRootSQL(c.set)
            : kind == "child"             ? queries.GetChildSQL(c.set, text)
            : kind == "name"              ? queries.GetNameSQL(c.set, text)
                                          : queries.GetFilterSQL(c.set, text);
        EXPECT_EQ(Codes(sql).join(' '), QString::fromUtf8(c.codes)) << c.set << ' ' << c.kind << ' ' << c.text;
    }
}

TEST_P(KoPopupTree, PopupLocatesFiltersAndPicks)
{
    if (IsSkipped())
        return;
    QWidget form;
    form.resize(400, 300);
    auto *picker = new TKoCustomPopupTree(&form);
    picker->Queries().LoginUserName.clear();
    picker->resize(240, 160);
    QStringList picks;
    picker->OnCodeItemSelected = [&](const QString &set, const QString &code, const QString &name, QTreeWidgetItem *,
                                     TKoPopupOption mode) {
        picks << QStringLiteral("%1 %2 %3 %4").arg(set, code, name).arg(int(mode));
    };
    EXPECT_THROW(picker->Popup("AB", "", true, kpoTree), std::runtime_error);
    picker->SetAdoConnection(&Conn());
    ShowActive(&form);
    picker->hide();
    EXPECT_FALSE(picker->Popup("", "", true, kpoTree));
    EXPECT_FALSE(picker->Popup("ZZ", "", true, kpoTree)); // a set without items
    EXPECT_FALSE(picker->isVisible());

    // A four-character code under two-character roots.
    ASSERT_TRUE(picker->Popup("ab", "0102", true, kpoTree));
    ASSERT_TRUE(picker->Tree->currentItem());
    EXPECT_EQ(picker->Tree->currentItem()->text(0), "0102 西城");
    EXPECT_EQ(picker->Tree->topLevelItemCount(), 2);
    SaveGrab(picker, QStringLiteral("KoPopupTree"));
    picker->PickNode(picker->Tree->currentItem());
    EXPECT_EQ(picks.takeLast(), "AB 0102 西城 0");
    EXPECT_FALSE(picker->isVisible()); // a pick closes it

    // Filter mode picks the first match and shows the matches.
    EXPECT_TRUE(picker->Popup("AB", "城", true, kpoFilter));
    EXPECT_EQ(picks.takeLast(), "AB 0101 东城 1");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->Edit->isVisible());
    EXPECT_EQ(picker->Tree->topLevelItemCount(), 2);
    // No match: the empty pick, the panel hidden.
    EXPECT_TRUE(picker->Popup("AB", "无此", true, kpoFilter));
    EXPECT_EQ(picks.takeLast(), "AB   1");
    EXPECT_FALSE(picker->isVisible());
    // Direct mode picks without showing.
    EXPECT_TRUE(picker->Popup("AB", "上", true, kpoDirect));
    EXPECT_EQ(picks.takeLast(), "AB 02 上海 2");
    EXPECT_FALSE(picker->isVisible());
}

TEST_P(KoPopupTree, GreyDepartmentsCannotBePicked)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *picker = new TKoStdOrgPopupTree(&form);
    picker->SetAdoConnection(&Conn());
    picker->IsEnableDept = false;
    int picks = 0;
    picker->OnCodeItemSelected = [&](const QString &, const QString &, const QString &, QTreeWidgetItem *,
                                     TKoPopupOption) { ++picks; };
    ShowActive(&form);
    ASSERT_TRUE(picker->Popup("M", "0101", true, kpoTree));
    QTreeWidgetItem *dept = picker->Tree->currentItem();
    ASSERT_TRUE(dept);
    EXPECT_EQ(dept->text(0), "0101 办公室");
    EXPECT_FALSE(TKoCustomPopupTree::IsNodeEnabled(dept));
    picker->PickNode(dept);
    EXPECT_EQ(picks, 0);
    EXPECT_TRUE(picker->isVisible());
    picker->PickNode(picker->Tree->topLevelItem(0)); // the unit 01
    EXPECT_EQ(picks, 1);
}

KORP_DB_TEST_ENGINES(KoPopupTree);

} // namespace
