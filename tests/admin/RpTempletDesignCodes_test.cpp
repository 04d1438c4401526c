/*
 * Checks how ticked code values become row or column conditions of a table design, each with its
 * title in the sheet. The first tests call AppendCodeCondition directly on a TempletDesignInfo and
 * a TF1Book; the later ones drive TfrmRpTempletDesignCodes, where choosing an item on the left
 * loads its values into CodeTree and btInsert appends the ticked ones. Design and book are shared
 * by reference between test and dialog, so results are read from them after the click. Rules hold
 * their condition as text, which TveCondition parses back for the comparison.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "RpTempletCodeConditions.h"
#include "TF1Book.h"
#include "WidgetHelpers.h"
#include "famTreeFieldUnt.h"
#include "frmRpTempletDesignCodesUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "veCondition_Lib.h"
#include "vePanelTree_C.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// A rule for a whole row has -1 as its column, one for a whole column has -1 as its row; with both
// set it belongs to a single cell.
struct Placed
{
    int32_t Row, Col;
};

// Where the last rule stands and what its condition says.
Placed LastRule(const TempletDesignInfo &info, QString *line = nullptr)
{
    // Reads the rule at the last index, so the design must hold at least one rule.
    const TRpDesignRule &rule = info.Conditions.GetItem(info.Conditions.Count() - 1);
    // The line reads count, field, compare, value and search type, as in "1 A0107=2 0": one
    // condition, joined the way SearchType 0 says.
    if (line) {
        TveCondition condition;
        condition.SetText(rule.Text);
        const TveCondItem *item = condition.GetItem(0);
        *line = QStringLiteral("%1 %2%3%4 %5")
                    .arg(condition.Count())
                    .arg(item->Field, item->Compare, item->Value)
                    .arg(condition.SearchType ? 1 : 0);
    }
    return {rule.Row, rule.Col};
}

TEST(RpTempletCodeConditions, PlacesTitlesAfterTheLastCondition)
{
    struct Case
    {
        int32_t fixedRows, fixedCols, dataRows, dataCols;
        Placed existing; // {0, 0}: none
        // True appends a row condition, false a column condition.
        bool rows;
        Placed rule, title;
        int32_t dataRowsAfter, dataColsAfter;
    };
    for (const Case &c : {
             // Three title columns: the title in column 2; one: in column 1.
             Case{3, 3, 10, 8, {0, 0}, true, {4, -1}, {4, 2}, 10, 8},
             Case{3, 1, 10, 8, {0, 0}, true, {4, -1}, {4, 1}, 10, 8},
             // Conditions reach row 12 below three title rows: row 13, data rows at least 10.
             Case{3, 2, 5, 8, {12, -1}, true, {13, -1}, {13, 1}, 10, 8},
             // Columns mirror rows; a cell's condition counts too.
             Case{2, 2, 10, 8, {5, 10}, false, {-1, 11}, {1, 11}, 10, 9},
             Case{1, 2, 10, 8, {0, 0}, false, {-1, 3}, {1, 3}, 10, 8},
         }) {
        TempletDesignInfo info;
        info.FixedRows = c.fixedRows;
        info.FixedCols = c.fixedCols;
        info.DataRows = c.dataRows;
        info.DataCols = c.dataCols;
        // Zero rows mean no earlier rule, in which case the new one goes directly behind the
        // titles: three title rows give row 4.
        if (c.existing.Row != 0)
            info.Conditions.Set(c.existing.Row, c.existing.Col, QStringLiteral("<~SearchType=~0~>"));
        TF1Book book;
        ASSERT_EQ(AppendCodeCondition(info, book, c.rows, "A0107", "2", "女"), TRpCodeAppend::Added);
        QString line;
        const Placed rule = LastRule(info, &line);
        EXPECT_EQ(rule.Row, c.rule.Row);
        EXPECT_EQ(rule.Col, c.rule.Col);
        EXPECT_EQ(line, "1 A0107=2 0");
        EXPECT_EQ(book.Text(c.title.Row, c.title.Col), "女");
        // The book starts out fresh, so appending has to stretch it far enough to hold the title.
        EXPECT_GE(book.MaxRow(), c.title.Row);
        EXPECT_GE(book.MaxCol(), c.title.Col);
        // The data area grows just enough to take in the new rule and does not shrink: row 13 less
        // 3 title rows gives 10 data rows instead of 5, and column 11 less 2 title columns gives 9
        // instead of 8. Row 4 needs one data row, so the 10 there stay.
        EXPECT_EQ(info.DataRows, c.dataRowsAfter);
        EXPECT_EQ(info.DataCols, c.dataColsAfter);
        EXPECT_TRUE(info.Dirty);
    }
}

TEST(RpTempletCodeConditions, KeepsTextAndStopsAtTheSheetEdge)
{
    TempletDesignInfo info;
    TF1Book book;
    // The cell where the title would go is already filled. The condition is still added, but the
    // user's text is left alone.
    book.SetText(info.FixedRows + 1, 1, "已有标题");
    ASSERT_EQ(AppendCodeCondition(info, book, true, "A0107", "1", "男"), TRpCodeAppend::Added);
    EXPECT_EQ(book.Text(info.FixedRows + 1, 1), "已有标题");

    // One row is left below this rule. The next append takes it and lands on kDesignMaxRows
    // itself, and the one after that is refused.
    info.Conditions.Set(kDesignMaxRows - 1, -1, "<~SearchType=~0~>");
    ASSERT_EQ(AppendCodeCondition(info, book, true, "A0107", "1", "男"), TRpCodeAppend::Added);
    EXPECT_EQ(LastRule(info).Row, kDesignMaxRows);
    const int count = info.Conditions.Count();
    EXPECT_EQ(AppendCodeCondition(info, book, true, "A0107", "2", "女"), TRpCodeAppend::TooManyRows);
    // A refused append leaves no trace: neither a rule nor a longer sheet.
    EXPECT_EQ(info.Conditions.Count(), count);
    EXPECT_LE(book.MaxRow(), kDesignMaxRows);

    info.Conditions.Set(-1, kDesignMaxCols, "<~SearchType=~0~>");
    EXPECT_EQ(AppendCodeCondition(info, book, false, "A0107", "2", "女"), TRpCodeAppend::TooManyCols);
    // The one rule more is the column rule set just above; the append added none.
    EXPECT_EQ(info.Conditions.Count(), count + 1);
    EXPECT_LE(book.MaxCol(), kDesignMaxCols);
}

// The personnel data set with a job set K01 whose code item the dialog's
// item list does not hold.
class RpTempletDesignCodes : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("Insert Into SetTable (SetID, SetName, DBType, Selected, DispOrder) Values (?,?,?,?,?)",
                   {{"K01", "岗位信息", "3", "1", 6}});
        // K0105 has a code table, which is what gets it into the item tree although its values
        // cannot be loaded later.
        InsertRows("Insert Into SetItems (SetID, ItemID, ItemName, ItemType, CodeID, ItemOrder, Selected) "
                   "Values (?,?,?,?,?,?,?)",
                   {{"K01", "K0105", "岗位职务", "C", "ZW", 1, "1"}});
    }

    static QTreeWidgetItem *ItemNode(const TfamTreeField &frame, const QString &itemId)
    {
        // The tree has two levels, sets with their items below, and the item number is compared
        // through NodeText rather than the shown text. Returns nullptr when the item is not
        // offered, which the tests also use to show its absence.
        for (int i = 0; i < frame.veTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *set = frame.veTree->topLevelItem(i);
            for (int j = 0; j < set->childCount(); ++j) {
                if (TfamTreeField::NodeText(set->child(j)) == itemId)
                    return set->child(j);
            }
        }
        return nullptr;
    }

    static void ChooseItem(TfrmRpTempletDesignCodes &dialog, const QString &itemId)
    {
        QTreeWidgetItem *node = ItemNode(*dialog.famTreeField, itemId);
        // A failed ASSERT leaves just this helper; the calling test runs on with the previous item
        // still chosen.
        ASSERT_TRUE(node) << itemId.toStdString();
        // Making the node current is what loads the item's values into CodeTree, so this has to
        // come before any ticking.
        dialog.famTreeField->veTree->setCurrentItem(node);
    }

    static void Tick(TfrmRpTempletDesignCodes &dialog, const QString &name)
    {
        QTreeWidget *tree = dialog.CodeTree->veTree;
        // Looks at the top level only. A name that is not there ticks nothing and raises no
        // failure here; the count of rules shows it later.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
    }
};

TEST_P(RpTempletDesignCodes, AddsTitledConditionsToTheDesigner)
{
    if (IsSkipped())
        return;
    TfrmRpTempletDesign designer(Conn());
    const int32_t fixedRows = designer.Info().FixedRows; // 2 title rows, 2 title columns
    // An ASSERT inside the handler ends the handler, not the test. The flag is set near its end,
    // so a dialog that never opened or was left early stops the test before the results are
    // compared.
    bool driven = false;
    // The handler must be in place before actCondCodes is triggered, as the trigger does not
    // return until the modal dialog is closed.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletDesignCodes *>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "自动创建行、列标题");
        // Code items of person and unit sets, the job set's too.
        EXPECT_TRUE(ItemNode(*dialog->famTreeField, "A0124"));
        EXPECT_TRUE(ItemNode(*dialog->famTreeField, "K0105"));
        EXPECT_FALSE(ItemNode(*dialog->famTreeField, "A0101"));
        ChooseItem(*dialog, "A0124");
        EXPECT_EQ(dialog->CodeTree->veTree->topLevelItemCount(), 3);
        dialog->N1->trigger(); // 全选
        SaveGrab(dialog, QStringLiteral("RpTempletDesignCodes"));
        dialog->btInsert->click();

        ChooseItem(*dialog, "A0107");
        // Clears the ticks first, so that 女 is the one value inserted as a column.
        dialog->N2->trigger(); // 全撤
        Tick(*dialog, "女");
        dialog->rbCols->setChecked(true);
        dialog->btInsert->click();

        // An item the item list does not know leaves the values of 性别:
        // nothing is added for it.
        ChooseItem(*dialog, "K0105");
        EXPECT_EQ(dialog->CodeTree->veTree->topLevelItem(0)->text(0), "男");
        // The values of 性别 are still shown and get ticked, yet inserting them under K0105 would
        // give conditions on the wrong item. The total of 4 rules below proves that none was
        // added.
        dialog->N1->trigger();
        dialog->btInsert->click();
        driven = true;
        dialog->Button2->click();
    });
    designer.actCondCodes->trigger();
    ASSERT_TRUE(driven);

    // One row per value of 政治面貌 (in the engine's order of the codes), titled
    // in the first of the two title columns, and one column for 女.
    const TempletDesignInfo &info = designer.Info();
    // Three row rules for A0124 and one column rule for A0107.
    ASSERT_EQ(info.Conditions.Count(), 4);
    // The codes differ in case, 0a and 0B, and engines sort these differently. Titles are
    // therefore looked up by the value of the condition, and the comparison of places below leaves
    // the value out.
    const QMap<QString, QString> names{{"01", "中共党员"}, {"0a", "共青团员"}, {"0B", "群众"}, {"2", "女"}};
    QStringList placed;
    for (const TRpDesignRule &rule : info.Conditions.Items()) {
        TveCondition condition;
        condition.SetText(rule.Text);
        const QString value = condition.GetItem(0)->Value;
        placed << QStringLiteral("%1,%2 %3").arg(rule.Row).arg(rule.Col).arg(condition.GetItem(0)->Field);
        // A row rule has its title in column 1 of its row; a column rule has row -1 and its title
        // in row 1 of its column.
        const QString title = rule.Row > 0 ? designer.Book().Text(rule.Row, 1) : designer.Book().Text(1, rule.Col);
        EXPECT_EQ(title, names.value(value)) << value.toStdString();
    }
    EXPECT_EQ(placed.join(" | "),
              QStringLiteral("%1,-1 A0124 | %2,-1 A0124 | %3,-1 A0124 | -1,3 A0107")
                  .arg(fixedRows + 1)
                  .arg(fixedRows + 2)
                  .arg(fixedRows + 3));
    EXPECT_TRUE(info.Dirty);
}

TEST_P(RpTempletDesignCodes, StopsAtTheLastRowWithAMessage)
{
    if (IsSkipped())
        return;
    TempletDesignInfo info;
    // Leaves a single free row for the three values of A0124.
    info.Conditions.Set(kDesignMaxRows - 1, -1, "<~SearchType=~0~>");
    TF1Book book;
    int refreshed = 0;
    TfrmRpTempletDesignCodes dialog(Conn(), info, book, [&] { ++refreshed; });
    ShowActive(&dialog);
    ChooseItem(dialog, "A0124");
    dialog.N1->trigger();
    // Has to exist before the click, or the message box would wait for an answer.
    ModalWatcher watcher;
    dialog.btInsert->click();
    // One message, although two values found no room: the insertion ends at the first refusal and
    // does not try the rest.
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"行数超出范围"});
    EXPECT_EQ(info.Conditions.Count(), 2); // the first value only
    EXPECT_EQ(LastRule(info).Row, kDesignMaxRows);
    // What was added before the limit stays, so the designer must still be told to redraw, and
    // once is enough.
    EXPECT_EQ(refreshed, 1);
}

TEST_P(RpTempletDesignCodes, TicksReachLoadedNodesOnlyAndAddInTreeOrder)
{
    if (IsSkipped())
        return;
    TempletDesignInfo info;
    TF1Book book;
    // An empty callback is accepted: inserting works without a designer to refresh.
    TfrmRpTempletDesignCodes dialog(Conn(), info, book, {});
    ShowActive(&dialog);
    ChooseItem(dialog, "B0002"); // 部门: the organisation, its unit 01 with two departments
    QTreeWidget *tree = dialog.CodeTree->veTree;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *unit = tree->topLevelItem(0);
    // The right button offers 全选 and 全撤.
    const QPoint at = tree->visualItemRect(unit).center();
    // The event is built by hand and carries both the position in the viewport and the one on the
    // screen. The menu opens without blocking, so it can be fetched as the active popup
    // afterwards.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().size(), 2);
    menu->close();
    dialog.N1->trigger();
    EXPECT_EQ(unit->checkState(0), Qt::Checked);
    unit->setExpanded(true);
    ASSERT_EQ(unit->childCount(), 2);
    // Children are loaded on expanding and do not take over the tick of their parent. A unit
    // ticked while closed thus stands for itself alone.
    EXPECT_EQ(unit->child(0)->checkState(0), Qt::Unchecked); // read after the ticking
    // The two departments are loaded now, so this second 全选 reaches them.
    dialog.N1->trigger();
    dialog.btInsert->click();

    QStringList values;
    for (const TRpDesignRule &rule : info.Conditions.Items()) {
        TveCondition condition;
        condition.SetText(rule.Text);
        values
            << QStringLiteral("%1:%2=%3").arg(rule.Row).arg(condition.GetItem(0)->Field, condition.GetItem(0)->Value);
    }
    const int32_t first = info.FixedRows + 1;
    // A parent comes before its children: 01 takes the first free row, 0101 and 0102 the two below
    // it.
    EXPECT_EQ(values.join(' '),
              QStringLiteral("%1:B0002=01 %2:B0002=0101 %3:B0002=0102").arg(first).arg(first + 1).arg(first + 2));
    EXPECT_EQ(book.Text(first + 2, 1), "统计科");
}

KORP_DB_TEST_ENGINES(RpTempletDesignCodes);

} // namespace
