/*
 * Runs the unit picker of the study dialogs against a small real database, once with ticked units
 * that come back as id and name lists and otherwise on a dialog built directly. The base class
 * calls LogIn, then creates the schema, then FillDatabase, so the rows below are in place before a
 * test body starts. Each test passes its wishes in through a TRpStudyDWParam and reads the outcome
 * from the list, the tree or the same param.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpStudyScriptParse_lib.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpStudyOrderbyOrgUnt.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// System 1 (人事) with table sets 2 (月报: units of kind 2 and one of kind 1)
// and 4 (季报: none of kind 2); system 3 (财务) without table sets.
class RpStudyOrderbyOrgTest : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName, sDispOrder) VALUES (?, ?, ?)",
                   {{1, "人事", 1}, {3, "财务", 2}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName, sDispOrder) VALUES (1, ?, ?, ?)",
                   {{2, "月报", 1}, {4, "季报", 2}});
        // Display order differs from id order on purpose: table set 2 must list 10, 11, 9. Unit 12
        // has the lowest order, so it would come first if the kind were not filtered.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, ?, ?, ?, ?, ?)",
                   {{2, 9, 2, "第一 分厂", 3},
                    {2, 10, 2, "第二分厂", 1},
                    {2, 11, 2, "三厂", 2},
                    {2, 12, 1, "填报", 0},
                    {4, 13, 1, "季报单位", 1}});
    }
    static QStringList Units(const TfrmRpStudyOrderbyOrg &dialog)
    {
        QStringList units;
        for (int i = 0; i < dialog.lbDW->count(); ++i) {
            const QListWidgetItem *unit = dialog.lbDW->item(i);
            units << (unit->checkState() == Qt::Checked ? "[x]" : "[ ]") + unit->text();
        }
        return units;
    }
};

TEST_P(RpStudyOrderbyOrgTest, UnitsOfKindTwoInDisplayOrderAreRestoredByIdAndReordered)
{
    TRpStudyDWParam param;
    param.DWFlag = 1; // not read
    param.ClassID = 1;
    param.TBID = 2;
    param.DWIDs = "11,9";
    param.DWNames = "ignored";
    QStringList opened;
    // Registered before the dialog is opened, because ShowRpStudyOrderbyOrg does not return until
    // the dialog is closed.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpStudyOrderbyOrg *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "选择分析单位");
        opened = Units(*dialog);
        EXPECT_TRUE(dialog->btnUp->isVisible());
        // Row 2 is unit 9. Moved up once it passes unit 11, giving 10, 9, 11; unit 10 is not
        // ticked, so the result is "9,11".
        dialog->lbDW->item(2)->setSelected(true);
        QTest::mouseClick(dialog->btnUp, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpStudyOrderbyOrg(Conn(), param, nullptr));
    EXPECT_EQ(opened, (QStringList{"[ ]第二分厂", "[x]三厂", "[x]第一 分厂"}));
    EXPECT_EQ(param.DWIDs, "9,11");
    // The name with a blank is quoted, so that ReadList gets two names back and not three.
    EXPECT_EQ(param.DWNames, "\"第一 分厂\",三厂");
    EXPECT_EQ(TScriptParses::ReadList(param.DWNames), (QStringList{"第一 分厂", "三厂"}));
    EXPECT_EQ(param.ClassID, 1);
    EXPECT_EQ(param.TBID, 2);
}

TEST_P(RpStudyOrderbyOrgTest, NoCheckedUnitIsRefusedAndASystemEmptiesTheList)
{
    TfrmRpStudyOrderbyOrg dialog(Conn());
    TRpStudyDWParam param;
    param.ClassID = 1;
    param.TBID = 4;
    dialog.LoadParam(param);
    ShowActive(&dialog);
    EXPECT_EQ(dialog.lbDW->count(), 0); // no unit of kind 2
    QString refused;
    AnswerNextMessage(refused, "确定");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(refused, "请选择分析单位");

    dialog.famTree->LocateTB(1, 2);
    dialog.findChild<QAction *>("actCheckAll")->trigger();
    EXPECT_EQ(Units(dialog), (QStringList{"[x]第二分厂", "[x]三厂", "[x]第一 分厂"}));
    QTreeWidget *tree = dialog.famTree->veTree;
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(dialog.lbDW->count(), 0);
    EXPECT_FALSE(dialog.btnUp->isVisible());
    // Emptied so that the check below cannot pass on the text of the first refusal.
    refused.clear();
    AnswerNextMessage(refused, "确定");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(refused, "请选择分析单位");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_P(RpStudyOrderbyOrgTest, AnUnknownSystemLeavesTheFirstSelected)
{
    TfrmRpStudyOrderbyOrg dialog(Conn());
    TRpStudyDWParam param;
    // No system 8 exists, although table set 2 does under system 1; the set alone must not decide
    // the selection.
    param.ClassID = 8;
    param.TBID = 2;
    dialog.LoadParam(param);
    QTreeWidget *tree = dialog.famTree->veTree;
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), "1 人事");
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
}

} // namespace

KORP_DB_TEST_ENGINES(RpStudyOrderbyOrgTest);
