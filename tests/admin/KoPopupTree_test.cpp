/*
 * Checks the code picker at three levels: how a search text is classed, which codes the generated
 * SQL returns, and what the popup shows and reports. The SQL tests run statements for roots,
 * children, names and filters on the test database and compare the codes they yield, first for
 * ordinary sets and then for organisation sets. The popup tests open a picker on a shown form,
 * drive it by method calls or by real key and mouse events, and read the result from a selection
 * callback. A picker needs its connection set before Popup is called.
 */
#include "KoCodeSetTest.h"
#include "KoPopupTree.h"
#include "WidgetHelpers.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// The text alone decides its kind. Bare letters and the empty text count as letters, while "b1"
// counts as a code, so a digit after a letter outweighs the letter.
TEST(KoPopupTreeSQL, TextKinds)
{
    EXPECT_EQ(FilterKindOf("北"), TKoFilterKind::Chinese);
    EXPECT_EQ(FilterKindOf("bj"), TKoFilterKind::Letters);
    EXPECT_EQ(FilterKindOf(""), TKoFilterKind::Letters);
    EXPECT_EQ(FilterKindOf("01"), TKoFilterKind::Code);
    EXPECT_EQ(FilterKindOf("b1"), TKoFilterKind::Code);
}

class KoPopupTree : public KoCodeSetTest
{
protected:
    // A picker on Form for every user, its picks noted in Picks as
    // "set code name mode".
    TKoCustomPopupTree *NewPicker()
    {
        Form.resize(400, 300);
        auto *picker = new TKoCustomPopupTree(&Form);
        // With a user name left in, items denied to that user would be missing from the tree and
        // the expected counts and first matches would no longer hold.
        picker->Queries().LoginUserName.clear();
        picker->resize(240, 160);
        picker->OnCodeItemSelected = [this](const QString &set, const QString &code, const QString &name,
                                            QTreeWidgetItem *, TKoPopupOption mode) {
            // The three-argument arg fills %1 to %3 in one pass, so a percent sign in a name can't
            // be taken for a placeholder; the second arg then fills %4. The mode appears as 0 for
            // kpoTree, 1 for kpoFilter and 2 for kpoDirect.
            Picks << QStringLiteral("%1 %2 %3 %4").arg(set, code, name).arg(int(mode));
        };
        return picker;
    }
    QWidget Form;
    QStringList Picks;
};

// The cases also fix how odd input is treated. "0_" and "%" find nothing, so SQL wildcards in the
// text match as plain characters, and a lone quote must not break the statement. The user "张%"
// still gets 0102, which 张三 is denied, so the user name is not a pattern either.
TEST_P(KoPopupTree, GenericStatementsRunForEveryUserAndText)
{
    if (IsSkipped())
        return;
    struct Case
    {
        // The codes field holds the expected result joined by blanks, so the order of the rows is
        // checked as well as their presence.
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
        // A kind other than root, child or name falls through to the filter statement. The root
        // statement takes no text.
        const TKoSQL sql = kind == "root" ? queries.GetRootSQL("AB")
            : kind == "child"             ? queries.GetChildSQL("AB", text)
            : kind == "name"              ? queries.GetNameSQL("AB", text)
                                          : queries.GetFilterSQL("AB", text);
        EXPECT_EQ(Codes(sql).join(' '), QString::fromUtf8(c.codes)) << c.user << ' ' << c.kind << ' ' << c.text;
    }
}

// The same tree answers differently by set: under N the unit 01 has no children, under M it has
// 0101 and 0102, and G adds the root 9. AB is no organisation set and still gives its own roots
// through the same class.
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
    TKoCustomPopupTree *picker = NewPicker();
    // Without a connection Popup throws instead of returning false, so a caller can tell a missing
    // setup from a set with nothing to show.
    EXPECT_THROW(picker->Popup("AB", "", true, kpoTree), std::runtime_error);
    picker->SetAdoConnection(&Conn());
    ShowActive(&Form);
    // Showing a parent also shows children that were not hidden explicitly. Hiding the picker here
    // makes the visibility checks below depend on Popup alone.
    picker->hide();
    EXPECT_FALSE(picker->Popup("", "", true, kpoTree));
    EXPECT_FALSE(picker->Popup("ZZ", "", true, kpoTree)); // a set without items
    EXPECT_FALSE(picker->isVisible());

    // A four-character code under two-character roots.
    ASSERT_TRUE(picker->Popup("ab", "0102", true, kpoTree));
    // Asserted rather than expected, because the next lines read through this pointer.
    ASSERT_TRUE(picker->Tree->currentItem());
    EXPECT_EQ(picker->Tree->currentItem()->text(0), "0102 西城");
    EXPECT_EQ(picker->Tree->topLevelItemCount(), 2);
    SaveGrab(picker, QStringLiteral("KoPopupTree"));
    picker->PickNode(picker->Tree->currentItem());
    // The set was asked for as "ab" but is reported as "AB". takeLast also removes the entry, so a
    // later check can't be met by an old pick.
    EXPECT_EQ(Picks.takeLast(), "AB 0102 西城 0");
    EXPECT_FALSE(picker->isVisible()); // a pick closes it

    // Filter mode picks the first match and shows the matches.
    EXPECT_TRUE(picker->Popup("AB", "城", true, kpoFilter));
    // Popup itself makes this pick before it returns: nothing has been clicked, yet 0101, the
    // first of the two matches, is already noted.
    EXPECT_EQ(Picks.takeLast(), "AB 0101 东城 1");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->Edit->isVisible());
    EXPECT_EQ(picker->Tree->topLevelItemCount(), 2);
    // No match: the empty pick, the panel hidden.
    EXPECT_TRUE(picker->Popup("AB", "无此", true, kpoFilter));
    // Code and name are both empty, which leaves three blanks between the set and the mode.
    EXPECT_EQ(Picks.takeLast(), "AB   1");
    EXPECT_FALSE(picker->isVisible());
    // Direct mode picks without showing.
    EXPECT_TRUE(picker->Popup("AB", "上", true, kpoDirect));
    EXPECT_EQ(Picks.takeLast(), "AB 02 上海 2");
    EXPECT_FALSE(picker->isVisible());
}

// With IsEnableDept off, a department can still be located and made current, but picking it
// neither calls back nor closes the popup. The unit above it stays pickable.
TEST_P(KoPopupTree, GreyDepartmentsCannotBePicked)
{
    if (IsSkipped())
        return;
    QWidget form;
    auto *picker = new TKoStdOrgPopupTree(&form);
    picker->SetAdoConnection(&Conn());
    // Set before Popup, so that the nodes built for the tree already carry the disabled state.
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

// The keys and clicks of the code pickers: typing in the tree goes on in the
// filter, Enter there goes to the tree's first match, Enter and the right
// button pick.
TEST_P(KoPopupTree, TypingFiltersAndKeysPick)
{
    if (IsSkipped())
        return;
    TKoCustomPopupTree *picker = NewPicker();
    picker->SetAdoConnection(&Conn());
    ShowActive(&Form);
    ASSERT_TRUE(picker->Popup("AB", "02", true, kpoTree));
    QTreeWidgetItem *shanghai = picker->Tree->topLevelItem(1);
    ASSERT_TRUE(shanghai);
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click has to go there and not to the tree widget.
    QTest::mouseClick(picker->Tree->viewport(), Qt::RightButton, {}, picker->Tree->visualItemRect(shanghai).center());
    EXPECT_EQ(Picks.takeLast(), "AB 02 上海 0");
    EXPECT_FALSE(picker->isVisible());

    ASSERT_TRUE(picker->Popup("AB", "城", true, kpoFilter));
    EXPECT_EQ(Picks.takeLast(), "AB 0101 东城 1");
    picker->Tree->setFocus();
    // The key is sent to the tree but acts on the edit: it removes the single character 城 left
    // from the filter and moves the focus there.
    QTest::keyClick(picker->Tree, Qt::Key_Backspace);
    EXPECT_TRUE(picker->Edit->hasFocus());
    EXPECT_EQ(picker->Edit->text(), "");
    EXPECT_EQ(picker->Tree->topLevelItemCount(), 2); // an empty text: the whole tree again
    picker->Tree->setFocus();
    // keyClicks sends both letters to the tree even if the first has moved the focus. The edit
    // must therefore append "c" to "x" and not start again.
    QTest::keyClicks(picker->Tree, "xc");
    EXPECT_EQ(picker->Edit->text(), "xc");
    ASSERT_EQ(picker->Tree->topLevelItemCount(), 1);
    // Enter in the edit only moves to the tree; the pick needs the second Enter below, sent to the
    // tree.
    QTest::keyClick(picker->Edit, Qt::Key_Return);
    EXPECT_TRUE(picker->Tree->hasFocus());
    QTest::keyClick(picker->Tree, Qt::Key_Return);
    EXPECT_EQ(Picks.takeLast(), "AB 0102 西城 0"); // the whole tree was asked for again: tree mode
    EXPECT_FALSE(picker->isVisible());
}

KORP_DB_TEST_ENGINES(KoPopupTree);

} // namespace
