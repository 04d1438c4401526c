/*
 * Tests three pickers: one table set from a tree, a check list of sub-tables or units, and a tree
 * in which whole systems can be ticked. What they offer depends on the logged-in user, so the
 * tests compare an administrator with an operator who has fewer grants. Some tests run the full
 * modal call and check the record it returns, while others load a dialog directly and read its
 * selection, which allows many cases in one test.
 */
#include "KoMessageBox.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "famRpClassTreeUnt.h"
#include "frmRpSelectTBUnt.h"
#include "frmRpSelectTablesUnt.h"
#include "frmRpSelectZBDWUnt.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own for the
// instantiation at the end.
class RpSelectDialogs : public WizardFixture
{};

// Returns the first node of the given kind in display order, or null. The data check comes first
// because NodeKind relies on the node having data. Only the end of the text is compared, as the
// label carries the id in front: "2 财务状况月报" is found by 财务状况月报.
QTreeWidgetItem *FindNode(QTreeWidget *tree, TRpNodeKind kind, const QString &name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!TfamRpClassTree::NodeHasNoData(*it) && TfamRpClassTree::NodeKind(*it) == kind
            && (*it)->text(0).endsWith(name))
            return *it;
    return nullptr;
}

// The message a modal click leaves, and whether the dialog stayed open.
QString ClickOKOf(QPushButton *ok)
{
    QString shown;
    AnswerNextMessage(shown, QStringLiteral("确定"));
    QTest::mouseClick(ok, Qt::LeftButton);
    return shown;
}

TEST_P(RpSelectDialogs, TableSetPickerGivesTheNamesWithoutIdsAndRefusesNoChoice)
{
    if (IsSkipped())
        return;
    TRpSelectTBPar par{1, 2};
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectTB *>(modal);
        EXPECT_EQ(dialog->famRpClassTree->veTree->currentItem()->text(0), "2 财务状况月报");
        SaveGrab(dialog, "RpSelectTB");
        dialog->btOK->click();
    });
    ASSERT_TRUE(ShowRpSelectTB(Conn(), par));
    EXPECT_EQ(par.ClassID, 1);
    EXPECT_EQ(par.TBID, 2);
    EXPECT_EQ(par.ClassName, "企业统计报表");
    EXPECT_EQ(par.TBName, "财务状况月报");

    // Only the part up to the first blank is dropped, so "3 a b" keeps its inner blank, and a text
    // without any blank comes back whole.
    const std::pair<QString, QString> names[] = {
        {"2 财务状况月报", "财务状况月报"}, {"月报", "月报"}, {"3 a b", "a b"}};
    for (const auto &[text, name] : names)
        EXPECT_EQ(NodeNameWithoutID(text), name);

    // Ids that are gone select nothing, and 确定 asks for a table set.
    TfrmRpSelectTB dialog(Conn());
    // Neither the system 7 nor the table set 9 exists here.
    dialog.LoadPar({7, 9});
    EXPECT_EQ(dialog.famRpClassTree->veTree->currentItem(), nullptr);
    dialog.show();
    EXPECT_EQ(ClickOKOf(dialog.btOK), "请选择套表");
    EXPECT_TRUE(dialog.isVisible());
}

struct ZBDWCase
{
    // Presets are ids, while the expected lists hold names in display order.
    const char *name;
    bool isZB;
    bool hideTotal;
    std::vector<int32_t> preset;
    QStringList listed;
    QStringList checked;
};

TEST_P(RpSelectDialogs, CheckListListsWhatTheUserMaySeeWithItsPresets)
{
    if (IsSkipped())
        return;
    // Adds a total unit and grants it to the operator by name; without it, the case that hides the
    // total unit would have nothing to hide.
    AddUnit(6, "统计汇总");
    InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES (?, 1, 1, ?, 2)",
               {{RpOperatorUser, "统计汇总"}});
    const QStringList zbs{"从业人员情况", "工资总额构成"};
    const QStringList units{"第一机械厂", "红星纺织有限公司", "统计汇总"};
    // An empty preset means opposite things for the two kinds: sub-tables start all checked, units
    // all unchecked. In the preset {2, 9} the unknown 9 is ignored and only sub-table 2 is
    // checked.
    const ZBDWCase cases[] = {
        {"sub-tables, no preset: all checked", true, false, {}, zbs, zbs},
        {"sub-tables, a preset", true, false, {2, 9}, zbs, {"工资总额构成"}},
        {"units, no preset: none checked", false, false, {}, units, {}},
        {"units, a preset", false, false, {2}, units, {"红星纺织有限公司"}},
        {"units without the total unit", false, true, {1}, {"第一机械厂", "红星纺织有限公司"}, {"第一机械厂"}},
    };
    for (const ZBDWCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRpSelectZBDWPar par;
        par.ClassID = 1;
        par.TBID = 1;
        par.Flag = 2;
        par.IsZB = c.isZB;
        par.HideTotalUnit = c.hideTotal;
        // The names stay empty, so a preset can only be matched by its id.
        for (int32_t id : c.preset)
            par.Items.push_back({id, QString()});
        TfrmRpSelectZBDW dialog;
        dialog.LoadPar(Conn(), par);
        QStringList listed, checked;
        for (int row = 0; row < dialog.lbItem->count(); ++row)
            listed << dialog.lbItem->item(row)->text();
        for (const TRpCheckItem &item : dialog.CheckedItems())
            checked << item.Name;
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_P(RpSelectDialogs, CheckListIsTickedByClicksAndRefusesAnEmptyChoice)
{
    if (IsSkipped())
        return;
    // Both kinds share the dialog but have different refusal messages.
    for (bool isZB : {true, false}) {
        TRpSelectZBDWPar par;
        par.Caption = "选择单位";
        par.Hint = "请选择 企业统计报表，劳动工资月报 下的单位";
        par.ClassID = 1;
        par.TBID = 1;
        par.Flag = 2;
        par.IsZB = isZB;
        TfrmRpSelectZBDW dialog;
        dialog.LoadPar(Conn(), par);
        dialog.show();
        // Needed because sub-tables without a preset start fully checked, and the refusal only
        // appears for an empty choice.
        QTest::mouseClick(dialog.btSelectNone, Qt::LeftButton);
        EXPECT_EQ(ClickOKOf(dialog.btOK), isZB ? "未选择 子表" : "未选择 单位");
        QTest::mouseClick(dialog.btSelectAll, Qt::LeftButton);
        EXPECT_EQ(dialog.CheckedItems().size(), 2u);
        // A click on the name, away from the mark, unticks the line.
        QListWidget *list = dialog.lbItem;
        const QRect line = list->visualItemRect(list->item(1));
        // Clicks five pixels inside the right edge of the second line, far from its mark. The line
        // loses its tick, which leaves id 1 as the only checked item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(line.right() - 5, line.center().y()));
        ASSERT_EQ(dialog.CheckedItems().size(), 1u);
        EXPECT_EQ(dialog.CheckedItems()[0].ID, 1);
        if (!isZB)
            SaveGrab(&dialog, "RpSelectZBDW");
    }
}

struct TablesCase
{
    const char *name;
    QString user;
    QStringList ticked; // node names: a system, a table set or a sub-table
    QStringList chosen; // class.tb.zb
};

TEST_P(RpSelectDialogs, TickedSystemsAndTableSetsGiveTheirVisibleSubTablesOnce)
{
    if (IsSkipped())
        return;
    // Overlapping ticks must not repeat a sub-table: 利润表 is 1.2.1 and already belongs to the
    // ticked system, so it appears once. For the operator the same system gives no 1.2.2, since
    // only visible sub-tables are taken.
    const TablesCase cases[] = {
        {"a system and one of its sub-tables",
         RpAdministratorUser,
         {"企业统计报表", "利润表"},
         {"1.1.1", "1.1.2", "1.2.1", "1.2.2"}},
        {"a table set and one of its sub-tables",
         RpAdministratorUser,
         {"工资总额构成", "劳动工资月报"},
         {"1.1.1", "1.1.2"}},
        {"sub-tables alone", RpAdministratorUser, {"利润表", "从业人员情况"}, {"1.1.1", "1.2.1"}},
        {"the operator's system: his sub-tables", RpOperatorUser, {"企业统计报表"}, {"1.1.1", "1.1.2", "1.2.1"}},
        {"the operator's table set", RpOperatorUser, {"财务状况月报"}, {"1.2.1"}},
    };
    for (const TablesCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The user must be set before the dialog is created, as the tree's content depends on it.
        LoginGlobals().CurrentUser = c.user;
        TfrmRpSelectTables dialog(Conn());
        TveZBs none;
        // Loading an empty selection ensures that no node starts ticked.
        dialog.LoadZBs(none);
        QTreeWidget *tree = dialog.famRpClassTree->veTree;
        // FindNode sees only items present in the tree, so the nodes are opened before any name is
        // looked up.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setExpanded(true);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
        for (const QString &name : c.ticked) {
            // Looks for a sub-table first, then a table set, then a system, which lets the cases
            // give plain names without saying their kind.
            QTreeWidgetItem *node = FindNode(tree, rnkZB, name);
            for (TRpNodeKind kind : {rnkTB, rnkClass})
                if (!node)
                    node = FindNode(tree, kind, name);
            ASSERT_TRUE(node) << name.toStdString();
            node->setCheckState(0, Qt::Checked);
        }
        TveZBs zbs;
        dialog.WriteZBs(zbs);
        QStringList chosen;
        for (int i = 0; i < zbs.Count(); ++i)
            chosen << QStringLiteral("%1.%2.%3")
                          .arg(zbs.GetItem(i)->ClsID)
                          .arg(zbs.GetItem(i)->TBID)
                          .arg(zbs.GetItem(i)->ZBID);
        // Sorting makes the comparison independent of the order in which the dialog writes the
        // sub-tables.
        chosen.sort();
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST_P(RpSelectDialogs, TablesPickerTicksTheChosenAndSpreadsATickDownward)
{
    if (IsSkipped())
        return;
    // Makes table set 2 the current one; the last check confirms that using the picker leaves that
    // setting alone.
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 2;
    TveZBs zbs;
    zbs.AddZB(1, 1, 2);
    zbs.AddZB(1, 1, 9); // gone: not ticked
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectTables *>(modal);
        QTreeWidget *tree = dialog->famRpClassTree->veTree;
        QTreeWidgetItem *wages = FindNode(tree, rnkZB, "工资总额构成");
        ASSERT_TRUE(wages);
        EXPECT_EQ(wages->checkState(0), Qt::Checked);
        EXPECT_EQ(FindNode(tree, rnkZB, "从业人员情况")->checkState(0), Qt::Unchecked);
        // 选择 on the selected table set ticks it and its sub-tables.
        QTreeWidgetItem *finance = FindNode(tree, rnkTB, "财务状况月报");
        tree->setCurrentItem(finance);
        // Reaches the menu entry by position, so 选择 has to remain the first action, and it acts on
        // the current item set just before.
        dialog->pmTree->actions().at(0)->trigger();
        finance->setExpanded(true);
        for (int i = 0; i < finance->childCount(); ++i)
            EXPECT_EQ(finance->child(i)->checkState(0), Qt::Checked);
        SaveGrab(dialog, "RpSelectTables");
        dialog->btOK->click();
    });
    // The same object carries the selection in and out. The vanished sub-table 9 is gone
    // afterwards, the preset one remains, and the ticked table set adds 利润表.
    ASSERT_TRUE(ShowRpSelectTables(Conn(), zbs));
    QStringList chosen;
    for (int i = 0; i < zbs.Count(); ++i)
        chosen << zbs.GetItem(i)->ZBName;
    EXPECT_EQ(chosen, QStringList({"工资总额构成", "利润表"})); // 资产负债简表 is not granted
    EXPECT_EQ(LoginGlobals().CurTBID, 2);
}

KORP_DB_TEST_ENGINES(RpSelectDialogs);

} // namespace
