/*
 * Follows the operator's rights from the grant to their effect: what the open-report dialog lists
 * and what the clear-data dialog lets him delete. Rp_ZBPriv holds the rights to sub-tables and
 * Rp_DWPriv those to units; granting writes them and OperatorSees shows the result. CurrentUser in
 * LoginGlobals decides whose rights count, so it is set before a window is built. The rights
 * windows are modal, so Grant and GrantSteps work them through a ModalWatcher while the triggering
 * call is still waiting.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"
#include "RpUserKind.h"
#include "famRpClassTreeUnt.h"
#include "famRpListUnt.h"
#include "frmRpClearDataUnt.h"
#include "frmRpSelZBDWUnt.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The demonstration database with the real administration library in the
// program folder, as the program meets them.
class RpRightsGrant : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        QString report;
        ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
        // QFile::copy does not overwrite and returns false if the target exists, so the test
        // folder must not hold the library yet.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORP_ADMIN_LIBRARY), TestFolder() + "/libRpAdmin.so"));
        LoginGlobals().IsMonthType = true;
    }

    // What the operator's open-report dialog lists for table set 1: sub-tables, then units.
    QStringList OperatorSees()
    {
        // The operator stays the current user after the call, so a test that goes on as
        // administrator has to set that again.
        LoginGlobals().CurrentUser = RpOperatorUser;
        TfrmRpSelZBDW dialog(Conn());
        TRpSelZBDW choice;
        choice.Flag = 2;
        choice.ClassID = 1;
        choice.TBID = 1;
        choice.StartDate = choice.EndDate = QDate(2026, 9, 1);
        dialog.Load(choice);
        QStringList lines;
        // The two lists are cast to their common base so that one loop reads both. Sub-tables come
        // first, which fixes the order the tests compare.
        for (const TfamRpList *list :
             {static_cast<TfamRpList *>(dialog.famRpZB), static_cast<TfamRpList *>(dialog.famRpDW)})
            for (int row = 0; row < list->lbItem->count(); ++row)
                lines << list->lbItem->item(row)->text();
        return lines;
    }

    static QTreeWidgetItem *OperatorNode(QWidget *window)
    {
        auto *users = window->findChild<QTreeWidget *>(QStringLiteral("DCUser"));
        // A match at the top level is passed over: only an item below another one counts as the
        // user. The result is null if there is none.
        for (QTreeWidgetItem *node : users->findItems(RpOperatorUser, Qt::MatchExactly | Qt::MatchRecursive))
            if (node->parent())
                return node;
        return nullptr;
    }

    // The class tree of a rights window.
    static QTreeWidget *ClassTree(QWidget *window)
    {
        // The tree is found by exclusion, as the first one that is not the user tree DCUser.
        for (QTreeWidget *tree : window->findChildren<QTreeWidget *>())
            if (tree->objectName() != QStringLiteral("DCUser"))
                return tree;
        return nullptr;
    }

    static void Trigger(QWidget *window, const char *action)
    {
        window->findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }

    // 表样授权: the operator gets every sub-table; 单位授权: every unit of both
    // table sets. Message boxes are accepted. The steps run from the window's
    // own event loop, where the watcher can answer the boxes they raise.
    static void Grant(QWidget *modal)
    {
        // Boxes are sorted out first, because a QMessageBox is a QDialog too and would pass the
        // cast below.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->accept();
            return;
        }
        auto *window = qobject_cast<QDialog *>(modal);
        if (!window) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        // The window can be handed in again while it is open, so this mark makes the steps run
        // once only.
        if (window->property("granting").toBool())
            return;
        window->setProperty("granting", true);
        // With the window as context, Qt drops the queued call if the window is gone before it
        // runs.
        QMetaObject::invokeMethod(
            window, [window] { GrantSteps(window); }, Qt::QueuedConnection);
    }

    static void GrantSteps(QDialog *window)
    {
        QTreeWidgetItem *user = OperatorNode(window);
        if (!user) {
            ADD_FAILURE() << "no operator in " << window->windowTitle().toStdString();
            // Closing the window lets the waiting trigger return, so the test fails instead of
            // hanging.
            window->reject();
            return;
        }
        // The user is chosen before any action, since the rights are granted to the current one.
        window->findChild<QTreeWidget *>(QStringLiteral("DCUser"))->setCurrentItem(user);
        if (window->windowTitle() == QStringLiteral("表样授权")) {
            Trigger(window, "actSelectAll");
            // Only the sub-table rights are saved explicitly. The unit rights get no such step,
            // and the test still finds their rows afterwards.
            Trigger(window, "actSave");
        } else {
            QTreeWidget *classes = ClassTree(window);
            QTreeWidgetItem *system = classes->topLevelItem(0);
            system->setExpanded(true);
            // Counted after the expansion, so children that appear with it are included. The
            // selection covers just the current table set and is repeated for each.
            for (int i = 0; i < system->childCount(); ++i) {
                classes->setCurrentItem(system->child(i));
                Trigger(window, "actSelectAll");
            }
        }
        window->reject();
    }
};

TEST_P(RpRightsGrant, TheDemonstrationsOperatorSeesItsSubTablesAndUnits)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(OperatorSees(),
              QStringList({"1 从业人员情况", "2 工资总额构成", "1 第一机械厂", "2 红星纺织有限公司", "3 光明食品集团",
                           "4 东方建筑工程公司", "5 市电子仪表厂"}));
}

TEST_P(RpRightsGrant, TheAdministratorGrantsTheOperatorThroughTheMainWindow)
{
    if (IsSkipped())
        return;
    // With both tables empty, whatever the operator sees later can only come from the grant.
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_ZBPriv"));
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_DWPriv"));
    EXPECT_TRUE(OperatorSees().isEmpty());

    LoginGlobals().CurrentUser = RpAdministratorUser;
    TfrmRpSumMgr window(Conn());
    EXPECT_TRUE(window.MenuEntry(window.actSysTempletPriv)->isVisible());
    EXPECT_TRUE(window.MenuEntry(window.actSysDWPriv)->isVisible());
    {
        // Lives in its own block so that it answers the two rights windows and is gone before
        // OperatorSees builds its dialog. Each trigger returns after its window has closed.
        ModalWatcher grant(&RpRightsGrant::Grant);
        window.actSysTempletPriv->trigger();
        window.actSysDWPriv->trigger();
        EXPECT_EQ(grant.MessageTexts(), QStringList{"操作员 的表样权限已保存"});
    }
    // Four sub-tables over both table sets, and five units in each of the two sets, make 4 and 10
    // rows. OperatorSees lists table set 1 only: 2 sub-tables and 5 units, 7 lines.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_ZBPriv WHERE SOwnerUser='操作员'"), 4);
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_DWPriv WHERE SOwnerUser='操作员'"), 10);
    EXPECT_EQ(OperatorSees().size(), 7);
}

TEST_P(RpRightsGrant, TheOperatorClearsOnlyWhatHeMayModify)
{
    if (IsSkipped())
        return;
    // Reserve 'B' leaves the operator browsing only in sub-table 1 of table set 1; sub-table 2
    // keeps the right the demonstration gave him.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZBPriv SET Reserve='B' WHERE sTBID=1 AND sZBID=1"));
    // Counts September's rows of all units together, since no unit is named.
    const auto stored = [this](int zbId) {
        return Conn().QueryInt(QStringLiteral("SELECT count(*) FROM Rp_SJ_1_1_%1 WHERE sStartDate=").arg(zbId)
                               + Conn().Dialect().DateLiteral(QDate(2026, 9, 1)));
    };
    LoginGlobals().CurrentUser = RpOperatorUser;
    TfrmRpClearData dialog(Conn());
    dialog.SetPeriod({QDate(2026, 9, 1), QDate(2026, 9, 1), true, false});
    ModalWatcher yes(AnswerYes());
    // The table set holds the sub-table he may only browse: nothing goes.
    ASSERT_TRUE(dialog.famClass->LocateTB(1, 1));
    QTreeWidgetItem *tb = dialog.famClass->veTree->currentItem();
    tb->setCheckState(0, Qt::Checked);
    dialog.btOK->click();
    // Each click on OK raises two boxes, so the outcomes are at index 1 and, for the second click,
    // index 3.
    EXPECT_EQ(yes.MessageTexts().value(1), "您没有清除子表 1-1-1 数据的权限：需要它的修改权限和全部单位的授权。");
    EXPECT_EQ(stored(1), 30);
    // Sub-table 2 keeps its rows although he may modify it: one refused sub-table stops the whole
    // run.
    EXPECT_EQ(stored(2), 30);
    // The other sub-table alone clears.
    tb->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(dialog.famClass->LocateZB(1, 1, 2));
    dialog.famClass->veTree->currentItem()->setCheckState(0, Qt::Checked);
    dialog.btOK->click();
    EXPECT_EQ(yes.MessageTexts().value(3), "清除完毕！");
    EXPECT_EQ(stored(1), 30);
    EXPECT_EQ(stored(2), 0);
}

KORP_DB_TEST_ENGINES(RpRightsGrant);

} // namespace
