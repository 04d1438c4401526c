/*
 * Checks how a flat list of organisation codes becomes a tree and how the unit dialog lets one or
 * several of those units be chosen. The plain tests cover the steps in turn: codes become indented
 * lines, and lines become tree items. The database tests then open the dialog on an organisation
 * with awkward codes, operate it from a callback, and compare the parameter record it fills in on
 * acceptance.
 */
#include "KoMessageBox.h"
#include "OrgCodeTree_Lib.h"
#include "WidgetHelpers.h"
#include "famOrgPersonTreeUnt.h"
#include "frmRpFetchDateDWUnt.h"

#include "KorpDbTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

struct CodeTreeCase
{
    // Names are generated as n0, n1 and so on by position. An expected line has one leading space
    // per level, then the code and its name.
    const char *name;
    QStringList codes;
    QStringList lines;
};

TEST(BuildCodeTree, EveryCodeIsShownUnderItsNearestListedAncestor)
{
    // A parent is the longest listed code that the code begins with. In "a missing parent", 010101
    // has no 0101 to hang under and so goes directly below 01 with one space; 020101 goes below
    // 0201 and not below the unrelated 01.
    const CodeTreeCase cases[] = {
        {"two levels", {"01", "0101", "0102", "02"}, {"01 n0", " 0101 n1", " 0102 n2", "02 n3"}},
        {"a code shorter than the first", {"01", "0101", "1"}, {"01 n0", " 0101 n1", "1 n2"}},
        {"a missing parent", {"01", "010101", "0102"}, {"01 n0", " 010101 n1", " 0102 n2"}},
        {"no unrelated parent", {"01", "0201", "020101"}, {"01 n0", "0201 n1", " 020101 n2"}},
        {"three levels back to the top", {"01", "0101", "010101", "02"}, {"01 n0", " 0101 n1", "  010101 n2", "02 n3"}},
        {"none", {}, {}},
    };
    for (const CodeTreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (int i = 0; i < c.codes.size(); ++i)
            names << QStringLiteral("n%1").arg(i);
        EXPECT_EQ(BuildCodeTree(c.codes, names), c.lines);
    }
}

// Flattens the tree in display order, writing each item as its depth and text, so a child b of a
// root a gives "0a,1b". The const_cast is needed because the iterator takes a non-const pointer;
// nothing is modified.
QString TreeShape(const QTreeWidget &tree)
{
    QStringList shape;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        shape << QString::number(depth) + (*it)->text(0);
    }
    return shape.join(",");
}

TEST(LoadTreeFromLines, DepthFollowsTheIndentAndAJumpOfTwoLevelsIsRefused)
{
    QTreeWidget tree;
    // A tab counts as one level just like a space, which puts b and c side by side.
    LoadTreeFromLines(&tree, {"a", " b", "\tc", "  d", "e"});
    EXPECT_EQ(TreeShape(tree), "0a,1b,1c,2d,0e");
    QTreeWidget bad;
    // Going from depth 0 to depth 2 leaves no parent for b. The items loaded before the error
    // remain, and the tree's updates must be switched on again despite the exception.
    EXPECT_THROW(LoadTreeFromLines(&bad, {"a", "  b"}), ECodeTreeError);
    EXPECT_EQ(TreeShape(bad), "0a");
    EXPECT_TRUE(bad.updatesEnabled());
}

TEST(OrgCodeTreeStrings, StrBeforeAndDuplicatesWithoutCase)
{
    EXPECT_EQ(StrBefore("0101 办公室", " "), "0101");
    EXPECT_EQ(StrBefore("办公室", " "), "");
    EXPECT_TRUE(HasNoDuplicates({"Ab", "b", "a"}));
    EXPECT_FALSE(HasNoDuplicates({"Ab", "b", "aB"}));
}

// The personnel fixture's organisation with codes in mixed case and one
// shorter than the first.
class RpFetchDateDW : public KorpPersonnelTest
{
protected:
    void SetUp() override
    {
        KorpPersonnelTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so it has to be checked again
        // before touching the database.
        if (IsSkipped())
            return;
        // In byte order the capital B comes before the small a, so 0B precedes 0a; an ordering
        // that ignores case would swap them.
        InsertRows("INSERT INTO Organization (CodeID, CodeItemID, CodeItemName) VALUES (?, ?, ?)",
                   {{"N", "0B", "乙单位"}, {"N", "0a", "甲单位"}, {"M", "0a01", "甲下属"}, {"N", "1", "短码单位"}});
    }
    static QString Click(QPushButton *button)
    {
        QString shown;
        // The answer is arranged before the click, which does not return while the message box is
        // open.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(30);
        return shown;
    }
};

TEST_P(RpFetchDateDW, TreeInByteOrderAndSimpleModeHonoursTheSubordinateBox)
{
    if (IsSkipped())
        return;
    TRpFetchDateDWPar par;
    par.DWIDs = {"0102"};
    par.DWNames = {"统计科"};
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDateDW *>(modal);
        EXPECT_EQ(TreeShape(*dialog->famTree->veTree), "0示范单位,1办公室,1统计科,0乙单位,0甲单位,1甲下属,0短码单位");
        EXPECT_EQ(dialog->famTree->veTree->currentItem()->text(0), "统计科");
        EXPECT_FALSE(dialog->pnlChosen->isVisible());
        EXPECT_EQ(dialog->btHigh->text(), "高级>>>");
        // The lookup ignores case, yet the code handed back below is the stored spelling, 0a01.
        ASSERT_TRUE(dialog->famTree->SelectNode("0A01"));
        EXPECT_TRUE(dialog->cboChildOrg->isVisible());
        dialog->cboChildOrg->setChecked(false);
        SaveGrab(dialog, "RpFetchDateDW-simple");
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDateDW(Conn(), par, nullptr));
    EXPECT_FALSE(par.IsHighMode);
    EXPECT_EQ(par.DWIDs, QStringList{"0a01"});
    EXPECT_EQ(par.DWNames, QStringList{"甲下属"});
    EXPECT_FALSE(par.IsIncChild);
}

TEST_P(RpFetchDateDW, AdvancedModeChecksTheChosenUnits)
{
    if (IsSkipped())
        return;
    TRpFetchDateDWPar par;
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDateDW *>(modal);
        dialog->famTree->veTree->setCurrentItem(nullptr);
        EXPECT_EQ(Click(dialog->btOk), "请选择单位");
        QTest::mouseClick(dialog->btHigh, Qt::LeftButton);
        EXPECT_EQ(dialog->btHigh->text(), "高级<<<");
        EXPECT_EQ(Click(dialog->btOk), "请选择单位");
        QTest::mouseClick(dialog->btChooseAll, Qt::LeftButton); // the four top units
        EXPECT_EQ(dialog->lvDW->topLevelItemCount(), 4);
        dialog->famTree->SelectNode("0A");
        EXPECT_EQ(Click(dialog->btChoose), "单位已经存在");
        // The second entry, 0B, takes the name of the third, 0a, which creates the duplicate.
        dialog->lvDW->topLevelItem(1)->setText(0, "甲单位");
        EXPECT_EQ(Click(dialog->btOk), "发现重复的单位名称");
        // Once the units are summed into one, repeated names are no longer refused: the next
        // complaint concerns the empty total name, and the accepted result below still holds 甲单位
        // twice.
        dialog->cbxOrg->setChecked(true);
        EXPECT_TRUE(dialog->edtOrgName->isVisible());
        EXPECT_EQ(Click(dialog->btOk), "汇总单位名称不能为空");
        dialog->edtOrgName->setText("合计");
        SaveGrab(dialog, "RpFetchDateDW-advanced");
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDateDW(Conn(), par, nullptr));
    EXPECT_TRUE(par.IsHighMode);
    EXPECT_TRUE(par.IsSumMode);
    EXPECT_EQ(par.SumNameStr, "合计");
    // Renaming a list entry changes only its name; the codes stay as chosen.
    EXPECT_EQ(par.DWIDs, (QStringList{"01", "0B", "0a", "1"}));
    EXPECT_EQ(par.DWNames, (QStringList{"示范单位", "甲单位", "甲单位", "短码单位"}));
}

KORP_DB_TEST_ENGINES(RpFetchDateDW);

} // namespace
