// 查看数据 of the total version: the unit-level tree with its table-set
// filter, a loop in the hierarchy, the search and its continuation, and the
// report each choice opens.

#include "ModalWatcher.h"
#include "RpDWLevel.h"
#include "RpEntryFixture.h"
#include "WidgetHelpers.h"
#include "famDWLevelUnt.h"
#include "frmRpMgrOpenDataUnt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the open-data dialog, and the level walker it rests on, against one small seeded unit
// hierarchy. The two overrides supply the login state and the rows. Each dialog test then calls
// Open, which passes the starting node and data kind through Fill, and reads the result from the
// tree or, after a choice, from Pars(). Starting nodes are passed as negated node numbers, so
// Open({-4}) begins at node 4, while ChosenUnit comes back positive.
class frmRpMgrOpenDataTest : public RpEntryFixture
{
protected:
    void LogIn() override
    {
        // The base login goes first so that the two values below are the ones that last. Class 1
        // matches sClassID in the seeded rows, and the report date comes back as StartDate of a
        // choice.
        RpEntryFixture::LogIn();
        LoginGlobals().CurClassID = 1;
        LoginGlobals().ReportDate = QDate(2024, 1, 1);
    }
    // 全市 (1) over 东区 (2, with 第一分厂 of 月报), 西区 (3, with 第二分厂 of
    // 年报) and 空区 (6, nothing); 环甲 (7) and 环乙 (8) are each other's parent.
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 3, "年报"}});
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName) VALUES (?, ?, ?, ?)", {{1, 3, 8, "年表"}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, ?, ?, 2, ?, 1)",
                   {{2, 9, "第一分厂"}, {3, 10, "第二分厂"}});
        InsertRows("INSERT INTO Rp_DWTotal (sClassID, sDWID, sName) VALUES (1, ?, ?)",
                   {{100, "全市"}, {101, "东区"}, {102, "西区"}, {103, "空区"}, {104, "环甲"}, {105, "环乙"}});
        // Nodes and units are numbered apart: the row {3, 5, 3, 10, 0} is node 5 under node 3,
        // holding unit 10 of table set 3. Aggregate nodes carry table set 0, so they belong to no
        // single one. The tests name nodes by sID and expect units by sDWID.
        InsertRows("INSERT INTO Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) VALUES (1, ?, ?, ?, ?, ?)",
                   {{0, 1, 0, 100, 1},
                    {0, 2, 1, 101, 1},
                    {0, 3, 1, 102, 1},
                    {2, 4, 2, 9, 0},
                    {3, 5, 3, 10, 0},
                    {0, 6, 1, 103, 1},
                    {0, 7, 8, 104, 1},
                    {0, 8, 7, 105, 1}});
    }
    std::unique_ptr<TfrmRpMgrOpenData> Open(const QList<int32_t> &unitIds, int flag = 0)
    {
        auto dialog = std::make_unique<TfrmRpMgrOpenData>(Conn(), 1);
        TRpMgrOperDataPars pars;
        pars.UnitIDs = unitIds;
        pars.Entry.CurClassID = flag ? 1 : -1;
        pars.Entry.DWFlag = flag;
        dialog->Fill(pars);
        return dialog;
    }
    // Expands the item before counting, so a branch that is filled on demand is read too. The
    // names are sorted, so comparisons do not depend on display order, and expected lists must be
    // in code point order: 东区, 空区, 西区.
    static QStringList Children(QTreeWidgetItem *item)
    {
        item->setExpanded(true);
        QStringList names;
        for (int i = 0; i < item->childCount(); ++i)
            names << item->child(i)->text(0);
        names.sort();
        return names;
    }
    static QString Current(const TfrmRpMgrOpenData &dialog)
    {
        QTreeWidgetItem *item = dialog.famDW->Tree->currentItem();
        return item ? item->text(0) : QString();
    }
};

TEST_P(frmRpMgrOpenDataTest, TheFilterKeepsTheAggregatesWithUnitsOfTheTableSet)
{
    auto dialog = Open({});
    QTreeWidget *tree = dialog->famDW->Tree;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("全市"));
    // Unfiltered, even the empty 空区 is listed. 环甲 and 环乙 are missing because no chain of parents
    // links them to node 1.
    EXPECT_EQ(Children(root), (QStringList{"东区", "空区", "西区"}));
    EXPECT_EQ(Children(root->child(0)->text(0) == QStringLiteral("东区") ? root->child(0) : root->child(1)),
              QStringList{QStringLiteral("第一分厂  月报")});
    // The filter lists the table sets of the current system.
    QComboBox *filter = dialog->famDW->cboViewWay;
    QStringList offered;
    for (int i = 0; i < filter->count(); ++i)
        offered << filter->itemText(i);
    EXPECT_EQ(offered, (QStringList{"<<全部>>", "月报", "年报"}));
    // Index 1 is 月报, table set 2. 西区 has only a unit of 年报 and 空区 has none, so both drop out. With
    // a single table set showing, the unit's label loses its table set suffix.
    filter->setCurrentIndex(1);
    // The root is fetched again because a filter change may rebuild the tree, which would leave
    // the old item pointer dangling.
    root = tree->topLevelItem(0);
    EXPECT_EQ(Children(root), QStringList{QStringLiteral("东区")});
    EXPECT_EQ(Children(root->child(0)), QStringList{QStringLiteral("第一分厂")});
    dialog->resize(700, 480);
    SaveGrab(dialog.get(), QStringLiteral("RpMgrOpenData"));
}

TEST_P(frmRpMgrOpenDataTest, ALoopInTheHierarchyEndsTheWalk)
{
    TRpDWLevel levels(Conn());
    levels.RootID = 1;
    levels.CurrTBID = 2;
    levels.Reload();
    // From 7 the walk goes to 8 and back to 7 without meeting a base unit, so it must stop there
    // and answer false. Node 2 holds unit 9 of the current table set 2.
    EXPECT_FALSE(levels.HasBaseUnits(7, true));
    EXPECT_TRUE(levels.HasBaseUnits(2, true));
    // A path starts with the node itself and ends at the root or before the first repeat: 7, then
    // 8, whose parent 7 is already listed.
    EXPECT_EQ(levels.PathToRoot(7), (QList<int>{7, 8}));
    EXPECT_EQ(levels.PathToRoot(4), (QList<int>{4, 2, 1}));
    // A node whose parents do not lead to the root: the root is selected.
    auto dialog = Open({-7});
    EXPECT_EQ(Current(*dialog), QStringLiteral("全市"));
    EXPECT_EQ(Current(*Open({-4})), QStringLiteral("第一分厂  月报"));
}

TEST_P(frmRpMgrOpenDataTest, SearchGoesOnFromTheLastFindAndSaysWhenItIsDone)
{
    auto dialog = Open({});
    // The search panel can only report itself visible inside a window that is shown, and the typed
    // keys below need an active one.
    ShowActive(dialog.get());
    dialog->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_TRUE(dialog->pnlSearch->isVisible());
    // The text is matched against pinyin initials: dq fits 东区 only, while d fits both 东区 and 第一分厂.
    // The third step shows that a finished search does not wrap round to the top when the same
    // text is entered again.
    const struct
    {
        const char *Typed;
        const char *Found; // nullptr: 查找完毕！
        const char *Button;
    } steps[] = {
        {"dq", "东区", "下一个"},          {"dq", nullptr, "查找"}, // the same text goes on after 东区
        {"dq", nullptr, "查找"},           {"d", "东区", "下一个"}, // a new text starts at the selected node
        {"d", "第一分厂  月报", "下一个"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Typed);
        // Text is retyped only when it differs, because an unchanged text is what makes the search
        // continue.
        if (dialog->edSearch->text() != QString::fromUtf8(step.Typed)) {
            dialog->edSearch->selectAll();
            QTest::keyClicks(dialog->edSearch, QString::fromUtf8(step.Typed));
        }
        // Created before the key press so that a message box raised by it is caught, and anew in
        // each step so that Seen() covers that step alone.
        ModalWatcher watcher;
        QTest::keyClick(dialog->edSearch, Qt::Key_Return);
        if (step.Found) {
            EXPECT_EQ(Current(*dialog), QString::fromUtf8(step.Found));
            EXPECT_EQ(watcher.Seen(), 0);
        } else {
            EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("查找完毕！")});
        }
        EXPECT_EQ(dialog->btSearch->text(), QString::fromUtf8(step.Button));
    }
}

TEST_P(frmRpMgrOpenDataTest, TheChoiceOpensTheDataKindOfTheNode)
{
    // The flags do not follow the button order: buttons 0, 1, 2, 3 give 10, 12, 11, 13. An
    // aggregate below the root has no view to choose and gives 11. Only the base unit opens for
    // writing, and its own table set 3 leads to sub-table 8.
    const struct
    {
        const char *Name;
        int Node;
        int View; // rgDW button at the root
        int Flag;
        bool ReadOnly;
        int DWID, TBID, ZBID;
        const char *DWName;
        const char *TBName;
    } cases[] = {
        {"root, 基层综合", 1, 0, 10, true, 100, 2, 5, "全市", "月报"},
        {"root, 直属综合", 1, 1, 12, true, 100, 2, 5, "全市", "月报"},
        {"root, 综合汇总", 1, 2, 11, true, 100, 2, 5, "全市", "月报"},
        {"root, 比较结果", 1, 3, 13, true, 100, 2, 5, "全市", "月报"},
        {"below the root", 2, -1, 11, true, 101, 2, 5, "东区", "月报"},
        {"a base unit", 5, -1, 2, false, 10, 3, 8, "第二分厂", "年报"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto dialog = Open({-c.Node});
        if (c.View >= 0)
            dialog->rgDW->button(c.View)->click();
        // The dialog is never shown here, so isVisible() would be false throughout; isVisibleTo()
        // tells whether the button would appear along with its dialog.
        EXPECT_EQ(dialog->rgDW->button(0)->isVisibleTo(dialog.get()), c.Node == 1);
        dialog->Button1->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const TRpMgrOperDataPars &pars = dialog->Pars();
        EXPECT_EQ(pars.Entry.DWFlag, c.Flag);
        EXPECT_EQ(pars.ReadOnly, c.ReadOnly);
        EXPECT_EQ(pars.ChosenUnit, c.Node);
        EXPECT_EQ(pars.Entry.DWID, c.DWID);
        EXPECT_EQ(pars.Entry.CurClassID, 1);
        EXPECT_EQ(pars.Entry.CurTBID, c.TBID);
        EXPECT_EQ(pars.Entry.ZBID, c.ZBID);
        EXPECT_EQ(pars.Entry.DWName, QString::fromUtf8(c.DWName));
        EXPECT_EQ(pars.Entry.TBName, QString::fromUtf8(c.TBName));
        EXPECT_EQ(pars.Entry.ClassName, QStringLiteral("人事"));
        EXPECT_EQ(pars.Entry.StartDate, QDate(2024, 1, 1));
    }
    // The data kind of the caller presets the root's view.
    for (const auto &[flag, button] : {std::pair{10, 0}, std::pair{12, 1}, std::pair{11, 2}, std::pair{13, 3}})
        EXPECT_EQ(Open({-1}, flag)->rgDW->checkedId(), button) << flag;
}

KORP_DB_TEST_ENGINES(frmRpMgrOpenDataTest);

} // namespace
