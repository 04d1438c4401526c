/*
 * Drives the template designer window through its key shortcuts and actions and checks what
 * happens to the conditions and fetch rules held in its TempletDesignInfo. Each test puts rules
 * straight into the model, selects cells in the grid, fires a command and reads model and grid
 * back. A rule is keyed by row and column: (4, -1) belongs to the whole row 4, (-1, 3) to the
 * whole column 3, and an advanced template uses the cell itself, such as (3, 3). The fixture owns
 * one window per test, and the model and book that the tests touch live inside it.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "RpDesignGetWayPar.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "veCondition_Lib.h"

#include <QAction>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>

namespace {

QString Condition(const char *field, const char *value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = QString::fromUtf8(field);
    line->Compare = QStringLiteral("=");
    line->Value = QString::fromUtf8(value);
    return condition.GetText();
}

// Gives the stored text of a fetch rule, so that expected values are built by the same GetText
// that writes the real ones. Expr and TransExpr get the same string.
QString Rule(uint8_t way, uint8_t scanType, const char *expr)
{
    TveFetchNumberWay rule;
    rule.Way = way;
    rule.ScanType = scanType;
    rule.Expr = rule.TransExpr = QString::fromUtf8(expr);
    return rule.GetText();
}

QString Men()
{
    return Condition("A0107", "1");
}
QString Cadres()
{
    return Condition("A0120", "01");
}
QString SumWages()
{
    return Rule(1, 4, "工资");
}

// Closes message boxes and answers the kind of a new template with an advanced one.
void AcceptAdvanced(QWidget *modal)
{
    // The template-kind form is tried first, because the general dialog branch would accept it
    // without checking the advanced button.
    if (auto *kind = qobject_cast<TfrmRpTempletDesignNew *>(modal)) {
        kind->rbAdvanced->setChecked(true);
        kind->accept();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->accept();
    }
}

// The designer on a fresh standard template (title rows and columns 2, data 10 x 8).
class DesignConditions : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        // ASSERT failures and skips in the base SetUp do not unwind into this method, so it has to
        // stop by itself. The window then stays null, which is why TearDown tests it.
        if (HasFatalFailure() || IsSkipped())
            return;
        window = std::make_unique<TfrmRpTempletDesign>(Conn());
        window->resize(1000, 700);
        ShowActive(window.get());
    }
    void TearDown() override
    {
        if (window)
            window->Info().Dirty = false; // closing asks nothing
        // The window was built on Conn(), so it goes before the base class takes down its part.
        window.reset();
        AdminCatalogTest::TearDown();
    }

    TempletDesignInfo &info() { return window->Info(); }
    TF1Book &book() { return window->Book(); }
    // The range runs to F1MaxCols because a row rule needs whole rows; a narrower range would be a
    // plain rectangle.
    void SelectRows(int first, int last) { book().SetSelection(TF1Range{first, 1, last, F1MaxCols}); }
    void SelectCols(int first, int last) { book().SetSelection(TF1Range{1, first, F1MaxRows, last}); }
    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        // Shortcuts reach a window only while it is active, and an earlier dialog may have taken
        // the focus.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(window->F1, Qt::Key(key), modifiers);
    }
    QString ConditionAt(int row, int col)
    {
        const TRpDesignRule *rule = info().Conditions.Find(row, col);
        // The marker keeps an absent rule apart from one that is stored with an empty text.
        return rule ? rule->Text : QStringLiteral("<none>");
    }
    QString RuleAt(int row, int col)
    {
        const TRpDesignRule *rule = info().FetchWays.Find(row, col);
        return rule ? rule->Text : QStringLiteral("<none>");
    }

    std::unique_ptr<TfrmRpTempletDesign> window;
};

TEST_P(DesignConditions, CopyPasteAndClearCarryTheRowConditionsWithTheTexts)
{
    info().Conditions.Set(4, -1, Men());
    info().FetchWays.Set(4, -1, SumWages());
    book().SetText(4, 1, QStringLiteral("男职工"));
    window->RefreshLayout(false);

    SelectRows(4, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    SelectRows(7, 8);
    // Cleared just before the paste, so that the check below sees the flag set by this command and
    // not by an earlier one.
    info().Dirty = false;
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); // 粘贴/全部
    EXPECT_TRUE(info().Dirty);
    EXPECT_EQ(book().Text(7, 1), QStringLiteral("男职工")); // the grid pastes the copied row once
    for (int row : {7, 8}) {
        EXPECT_EQ(ConditionAt(row, -1), Men()) << row;
        EXPECT_EQ(RuleAt(row, -1), SumWages()) << row; // scan type 4 kept
    }
    // Headings count data rows: row 8 less the 2 title rows is 6, and the mark shows that the row
    // has a condition.
    EXPECT_EQ(book().RowHeadingText(8), QStringLiteral("6√"));

    // 条件 pastes the condition alone, 文字 the text alone.
    SelectRows(9, 9);
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ConditionAt(9, -1), Men());
    EXPECT_EQ(book().Text(9, 1), QString());
    // Row 4 is still what was copied, since neither paste above used it up; here its text arrives
    // without its condition.
    SelectRows(10, 10);
    window->acCellPatseValue->trigger();
    EXPECT_EQ(book().Text(10, 1), QStringLiteral("男职工"));
    EXPECT_EQ(ConditionAt(10, -1), QStringLiteral("<none>"));

    // 清除/条件 keeps the text, 清除/全部 takes both.
    SelectRows(7, 7);
    info().Dirty = false;
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(info().Dirty);
    EXPECT_EQ(ConditionAt(7, -1), QStringLiteral("<none>"));
    EXPECT_EQ(RuleAt(7, -1), QStringLiteral("<none>"));
    EXPECT_EQ(book().Text(7, 1), QStringLiteral("男职工"));
    EXPECT_EQ(book().RowHeadingText(7), QStringLiteral("5"));
    SelectRows(8, 10);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ConditionAt(8, -1), QStringLiteral("<none>"));
    EXPECT_EQ(ConditionAt(9, -1), QStringLiteral("<none>"));
    EXPECT_EQ(book().Text(10, 1), QString());
    // The copied row lies outside the cleared ranges and must keep its condition.
    EXPECT_EQ(ConditionAt(4, -1), Men());
}

TEST_P(DesignConditions, OnlyDeleteConditionTakesAWholeSheetForAllDataRows)
{
    info().Conditions.Set(4, -1, Men());
    info().FetchWays.Set(4, -1, SumWages());
    info().Conditions.Set(12, -1, Cadres());
    info().Conditions.Set(-1, 3, Cadres());
    // The whole sheet is selected with three conditions present: rows 4 and 12 and column 3. The
    // clear command must leave all of them, while the delete command takes the two row conditions
    // with the rule of row 4 and leaves the column, so the count goes from 3 to 1.
    book().SetSelection(TF1Range{1, 1, F1MaxRows, F1MaxCols});
    window->acClearCondition->trigger();
    EXPECT_EQ(info().Conditions.Count(), 3);
    EXPECT_EQ(info().FetchWays.Count(), 1);
    window->actCondDelete->trigger();
    EXPECT_EQ(info().Conditions.Count(), 1);
    EXPECT_EQ(ConditionAt(-1, 3), Cadres());
    EXPECT_EQ(info().FetchWays.Count(), 0);

    // A column condition goes when whole columns are selected.
    SelectCols(3, 3);
    window->actCondDelete->trigger();
    EXPECT_EQ(info().Conditions.Count(), 0);
}

TEST_P(DesignConditions, ARuleIsDefinedOnConditionedRowsAndIsSavedWithThem)
{
    info().Conditions.Set(4, -1, Men());
    info().Conditions.Set(5, -1, Cadres());
    std::optional<TDesignGetWayPar> shown;
    // Replaces the real dialog. It notes what it was offered before overwriting it, and returning
    // true stands for OK.
    window->SetGetWayDialog([&](TDesignGetWayPar &par) {
        shown = par;
        par.Way = 1;
        par.Expr = par.TransExpr = QStringLiteral("工资");
        par.ScanType = 2;
        return true;
    });

    // Row 6 has no condition, so the command must end in a message, and the replaced dialog must
    // not be called.
    SelectRows(6, 6);
    {
        ModalWatcher watcher(AcceptAdvanced);
        Key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"未定义统计条件"});
    }
    EXPECT_FALSE(shown);

    SelectRows(4, 5);
    Key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    // Row 4 has a condition but no stored rule, so the dialog starts from way 0.
    EXPECT_EQ(shown->Way, 0);
    EXPECT_TRUE(info().Dirty);
    const QString wages = Rule(1, 2, "工资");
    EXPECT_EQ(RuleAt(4, -1), wages);
    EXPECT_EQ(RuleAt(5, -1), wages);

    {
        ModalWatcher watcher(AcceptAdvanced);
        ASSERT_TRUE(window->SaveTemplet(1, 1, false, QStringLiteral("取值表"), 6));
    }
    // A second window loads the sub-table from the database, so the checks below cannot be met by
    // state left in the first one.
    TfrmRpTempletDesign reopened(Conn());
    reopened.LoadTemplet(1, 1, 6);
    const TRpDesignRule *stored = reopened.Info().FetchWays.Find(5, -1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Text, wages);
    EXPECT_EQ(reopened.Book().RowHeadingText(5), QStringLiteral("3√"));
    EXPECT_EQ(reopened.LastConditionRow(), 5);
    // No column has a condition, so the answer falls back to the 2 title columns.
    EXPECT_EQ(reopened.LastConditionCol(), 2);
}

TEST_P(DesignConditions, AnAdvancedCellsConditionGoesToTheDataCellsOfTheSelection)
{
    {
        ModalWatcher watcher(AcceptAdvanced);
        window->actFileNew->trigger();
    }
    // The cells added below mean something in an advanced template only, so the test stops if the
    // kind was not taken over.
    ASSERT_FALSE(info().IsStandard);
    info().DataCells.Add(3, 3);
    info().DataCells.Add(5, 5);
    info().TotalCells.Add(5, 6);
    info().Conditions.Set(3, 3, Men());
    info().FetchWays.Set(3, 3, SumWages());
    window->RefreshLayout(false);

    book().SetSelection(TF1Range::Cell(3, 3));
    Key(Qt::Key_C, Qt::ControlModifier);
    // Of the nine selected cells just (5, 5) and (5, 6) are data or total cells. With the source
    // (3, 3) that makes the 3 conditions expected below.
    book().SetSelection(TF1Range{4, 4, 6, 6});
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(info().Conditions.Count(), 3);
    EXPECT_EQ(ConditionAt(5, 6), Men());
    EXPECT_EQ(RuleAt(5, 5), SumWages());
    EXPECT_EQ(window->LastConditionRow(), -1);
    EXPECT_EQ(window->LastConditionCol(), -1);
}

KORP_DB_TEST_ENGINES(DesignConditions);

} // namespace
