/*
 * Tests the rules behind the designer's condition commands on three levels: plain functions on a
 * TempletDesignInfo, saving and loading through the database, and the window's shortcuts. Copying
 * puts a condition and a fetch rule into the clipboard inside the model, pasting writes them to
 * the keys the selection targets, and defining asks a dialog callback for a rule. A standard
 * template keys rules by whole row (row, -1) or whole column (-1, col), an advanced one by cell.
 * The helpers at the top build known models and selections, and turn rules into text so that whole
 * models can be compared.
 */
#include "AdminCatalogTest.h"
#include "KoDBClasses.h"
#include "ModalWatcher.h"
#include "RpDesignConditions.h"
#include "RpDesignGetWayPar.h"
#include "RpTempletDesignStore.h"
#include "TF1Book6.h"
#include "TempletDesignInfo.h"
#include "WidgetHelpers.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "veCondition_Lib.h"

#include <QAction>
#include <QRadioButton>
#include <QTest>

namespace {

// The stored text of a condition "field = value".
QString Condition(const char *field, const char *value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = QString::fromUtf8(field);
    line->Compare = QStringLiteral("=");
    line->Value = QString::fromUtf8(value);
    return condition.GetText();
}

// A fetch rule, or the dialog's record, with a way, a scan type and an expression.
template <typename Way>
Way MakeWay(uint8_t way, uint8_t scanType, const char *expr = "")
{
    // Works for both types because they share these four field names; the stored rule adds
    // GetText, and the dialog's record can be handed to a callback.
    Way rule;
    rule.Way = way;
    rule.ScanType = scanType;
    rule.Expr = rule.TransExpr = QString::fromUtf8(expr);
    return rule;
}

QString Rule(uint8_t way, uint8_t scanType, const char *expr = "")
{
    return MakeWay<TveFetchNumberWay>(way, scanType, expr).GetText();
}

TDesignGetWayPar Par(uint8_t way, uint8_t scanType, const char *expr = "")
{
    return MakeWay<TDesignGetWayPar>(way, scanType, expr);
}

QString NoRule()
{
    return TveFetchNumberWay().GetText();
}
QString Men()
{
    return Condition("A0107", "1");
}
QString Women()
{
    return Condition("A0107", "2");
}
QString Cadres()
{
    return Condition("A0120", "01");
}
QString SumWages()
{
    return Rule(1, 4, "工资");
}
QString MaxAge()
{
    return Rule(2, 1, "年龄");
}

// A standard template (title rows and columns 2, data 10 x 8) whose row 4 counts
// men and sums wages over units, row 5 counts women without a rule of its own,
// and column 3 counts cadres by the largest age.
TempletDesignInfo Standard()
{
    TempletDesignInfo info(true);
    info.Conditions.Set(4, -1, Men());
    info.FetchWays.Set(4, -1, SumWages());
    // Row 5 is left without a fetch rule on purpose: copying it must also replace a rule copied
    // earlier.
    info.Conditions.Set(5, -1, Women());
    info.Conditions.Set(-1, 3, Cadres());
    info.FetchWays.Set(-1, 3, MaxAge());
    return info;
}

// An advanced template: data cells (3,3) (5,5) (6,6), total cell (5,6); cell
// (3,3) counts men summing wages.
TempletDesignInfo Advanced()
{
    TempletDesignInfo info(false);
    for (const auto &[row, col] : {std::pair{3, 3}, {5, 5}, {6, 6}})
        info.DataCells.Add(row, col);
    // With this cell the rectangle (5, 5) to (6, 6) holds three targets, while its fourth cell,
    // (6, 5), is neither data nor total and must be passed over.
    info.TotalCells.Add(5, 6);
    info.Conditions.Set(3, 3, Men());
    info.FetchWays.Set(3, 3, SumWages());
    return info;
}

// Sets the row list alone, in the order given. That order matters, since the first row serves as
// the key for copying and defining.
TRpDesignSelection WholeRows(QList<int> rows)
{
    TRpDesignSelection selection;
    selection.Rows = rows;
    return selection;
}

TRpDesignSelection WholeCols(QList<int> cols)
{
    TRpDesignSelection selection;
    selection.Cols = cols;
    return selection;
}

// The current cell is put at the top left corner. A test that needs another current cell changes
// Row and Col afterwards.
TRpDesignSelection Rect(int row1, int col1, int row2, int col2)
{
    TRpDesignSelection selection;
    selection.Rect = {row1, col1, row2, col2};
    selection.Row = row1;
    selection.Col = col1;
    return selection;
}

// Every rule of the model as "cond r:c text" and "way r:c text", in list order.
QStringList Rules(const TempletDesignInfo &info)
{
    // Conditions come before fetch rules, and each list keeps its own order, so comparing two
    // results also compares the order of their rules.
    QStringList rules;
    for (const TRpDesignRule &rule : info.Conditions.Items())
        rules << QStringLiteral("cond %1:%2 %3").arg(rule.Row).arg(rule.Col).arg(rule.Text);
    for (const TRpDesignRule &rule : info.FetchWays.Items())
        rules << QStringLiteral("way %1:%2 %3").arg(rule.Row).arg(rule.Col).arg(rule.Text);
    return rules;
}

QString Text(const TRpDesignRules &rules, int row, int col)
{
    // Returns a visible marker for a missing entry, because an empty string is a legal stored text
    // here.
    const TRpDesignRule *rule = rules.Find(row, col);
    return rule ? rule->Text : QStringLiteral("<none>");
}

// One run of copies followed by a paste, with the texts expected at each target. The targets must
// be keys without a condition in the starting model, because the test expects the number of
// conditions to grow by the number of targets.
struct PasteCase
{
    const char *name;
    bool standard;
    QList<TRpDesignSelection> copies; // copied in this order
    TRpDesignSelection paste;
    QList<TRpDesignCell> targets;
    QString condition;
    QString rule;
};

TEST(RpDesignConditions, PasteGivesTheTargetsWhatWasCopiedLast)
{
    // The starting models are Standard() and Advanced(). Copying rows 4 and 6 takes the men and
    // the wage sum of row 4, the first in the list, and pasting onto 7 and 8 takes the standard
    // model from 3 conditions to 5. What was copied from a column may be pasted onto a row, as the
    // clipboard holds texts and no key. A copy that finds no single source empties the clipboard,
    // so the paste after it writes an empty condition and the no-rule text.
    const PasteCase cases[] = {
        {"a row's condition and rule, scan type kept",
         true,
         {WholeRows({4, 6})},
         WholeRows({7, 8}),
         {{7, -1}, {8, -1}},
         Men(),
         SumWages()},
        {"a column's", true, {WholeCols({3})}, WholeCols({5}), {{-1, 5}}, Cadres(), MaxAge()},
        {"rows before columns", true, {WholeRows({4}), WholeCols({3})}, WholeRows({9}), {{9, -1}}, Cadres(), MaxAge()},
        {"a row without a rule after one with",
         true,
         {WholeRows({4}), WholeRows({5})},
         WholeRows({7}),
         {{7, -1}},
         Women(),
         NoRule()},
        {"nothing copied yet", true, {}, WholeRows({7}), {{7, -1}}, QString(), NoRule()},
        {"title cells copy nothing",
         true,
         {WholeRows({4}), TRpDesignSelection{}},
         WholeRows({7}),
         {{7, -1}},
         QString(),
         NoRule()},
        {"an advanced cell onto its data and total cells",
         false,
         {Rect(3, 3, 3, 3)},
         Rect(5, 5, 6, 6),
         {{5, 5}, {5, 6}, {6, 6}},
         Men(),
         SumWages()},
        {"several advanced cells copy nothing",
         false,
         {Rect(3, 3, 3, 3), Rect(3, 3, 5, 5)},
         Rect(5, 5, 5, 5),
         {{5, 5}},
         QString(),
         NoRule()},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own model, as the clipboard is part of it and would otherwise carry
        // over from the case before.
        TempletDesignInfo info = c.standard ? Standard() : Advanced();
        for (const TRpDesignSelection &copy : c.copies)
            CopyDesignRules(info, copy);
        // Taken after the copies and before the paste, so that the differences found below come
        // from the paste alone.
        const TempletDesignInfo before = info;
        PasteDesignRules(info, c.paste);
        EXPECT_TRUE(info.Dirty);
        // Both lists are read at the target, because a paste writes a condition and a rule
        // together even when one of them is empty.
        for (const TRpDesignCell &target : c.targets) {
            SCOPED_TRACE(QStringLiteral("%1:%2").arg(target.Row).arg(target.Col).toStdString());
            EXPECT_EQ(Text(info.Conditions, target.Row, target.Col), c.condition);
            EXPECT_EQ(Text(info.FetchWays, target.Row, target.Col), c.rule);
        }
        // Nothing but the targets changed.
        EXPECT_EQ(info.Conditions.Count(), before.Conditions.Count() + c.targets.size());
        // Goes through the rules that were there before and looks each one up again. The address
        // of the list tells whether to search the conditions or the fetch rules of the pasted
        // model.
        for (const TRpDesignRules *rules : {&before.Conditions, &before.FetchWays})
            for (const TRpDesignRule &rule : rules->Items())
                EXPECT_EQ(Text(rules == &before.Conditions ? info.Conditions : info.FetchWays, rule.Row, rule.Col),
                          rule.Text);
    }
}

TEST(RpDesignConditions, APasteOntoNothingOrOntoTitlesChangesNoRule)
{
    TempletDesignInfo standard = Standard();
    CopyDesignRules(standard, WholeRows({4}));
    PasteDesignRules(standard, Rect(1, 1, 2, 10)); // title rows: no whole data row or column
    EXPECT_EQ(Rules(standard), Rules(Standard()));
    // The model counts as changed although its rules are the same as before.
    EXPECT_TRUE(standard.Dirty);

    TempletDesignInfo advanced = Advanced();
    CopyDesignRules(advanced, Rect(3, 3, 3, 3));
    // Something was copied, so it is the lack of target cells, and not an empty clipboard, that
    // keeps the model as it was.
    PasteDesignRules(advanced, Rect(1, 1, 2, 2)); // no data or total cell there
    EXPECT_EQ(Rules(advanced), Rules(Advanced()));
}

TEST(RpDesignConditions, ClearingRemovesTheTargetsConditionsAndRules)
{
    TempletDesignInfo info = Standard();
    // Row 6 has nothing to remove, which must do no harm. Rows 4 and 5 lose two conditions and one
    // rule, and what is left belongs to column 3.
    ClearDesignRules(info, WholeRows({4, 5, 6}));
    EXPECT_TRUE(info.Dirty);
    EXPECT_EQ(Rules(info), (QStringList{"cond -1:3 " + Cadres(), "way -1:3 " + MaxAge()}));
    ClearDesignRules(info, WholeCols({3}));
    EXPECT_TRUE(Rules(info).isEmpty());

    // Title cells of a standard template target nothing.
    info = Standard();
    // The rectangle covers all rows and columns of the template, yet names no whole row or column,
    // and a standard template removes rules by those alone.
    ClearDesignRules(info, Rect(1, 1, 12, 10));
    EXPECT_EQ(Rules(info), Rules(Standard()));

    // Every cell of an advanced rectangle loses its own, data cell or not.
    info = Advanced();
    // Neither (4, 4) nor (7, 7) is a data or total cell. Clearing looks at the rectangle only,
    // unlike pasting, so (4, 4) loses its condition and (7, 7), lying outside, keeps it.
    info.Conditions.Set(4, 4, Women());
    info.Conditions.Set(7, 7, Cadres());
    ClearDesignRules(info, Rect(3, 3, 4, 4));
    EXPECT_EQ(Rules(info), QStringList{"cond 7:7 " + Cadres()});
}

// The fetch-way dialog as a test drives it: notes what it was given and answers.
struct GetWayDialog
{
    // Stays empty while the callback has not run, which lets a test prove that the dialog was not
    // opened.
    std::optional<TDesignGetWayPar> Shown;
    QStringList ScriptVarIds;
    std::optional<TDesignGetWayPar> Answer; // none: cancelled

    TRpGetWayDialog operator()()
    {
        // The callback holds a pointer to this object, so the object must outlive it. The tests
        // keep the dialog in a local variable and pass the callback on for a single call.
        return [this](TDesignGetWayPar &par) {
            Shown = par;
            // The variable list may be null, which the loop condition checks first. The names are
            // appended on each call and are not cleared in between.
            for (int i = 0; par.ScriptVars && i < par.ScriptVars->Count(); ++i)
                ScriptVarIds << par.ScriptVars->GetField(i)->FieldID;
            // Cancelling leaves the record as it was handed in, after it has been noted in Shown.
            if (!Answer)
                return false;
            // Assigning the answer would also overwrite the pointer to the variables, so the
            // caller's pointer is kept aside and put back.
            const TKoFields *vars = par.ScriptVars;
            par = *Answer;
            par.ScriptVars = vars;
            return true;
        };
    }
};

TEST(RpDesignConditions, AFetchRuleNeedsAConditionWithLinesAtItsKey)
{
    TempletDesignInfo info = Standard();
    info.Conditions.Set(6, -1, QString()); // pasted from an empty clipboard
    // This text is not empty but states zero condition lines, so it must be treated like a missing
    // condition.
    info.Conditions.Set(7, -1, QStringLiteral("<~searchtype=~0~><~condrowcount=~0~>"));
    GetWayDialog dialog;
    dialog.Answer = Par(1, 1, "工资");
    // Rows 8 and 4 are refused although row 4 has a condition, because the key is the first row
    // listed, and row 8 has none. The last selection names no key at all.
    for (const TRpDesignSelection &selection :
         {WholeRows({6}), WholeRows({7}), WholeRows({8, 4}), TRpDesignSelection{}}) {
        EXPECT_EQ(DefineDesignFetchWay(info, selection, dialog()), TRpGetWayOutcome::NoCondition);
        EXPECT_FALSE(dialog.Shown);
    }
    EXPECT_FALSE(info.Dirty);

    // The dialog starts from the stored rule, an old "scan units" text reading as scan type 4.
    info.FetchWays.Set(4, -1,
                       QStringLiteral("<~way=~3~><~expr=~年龄~><~usedecimal=~1~><~decimalcount=~2~>"
                                      "<~issearchdw=~1~><~scantype=~1~>"));
    TKoFields vars;
    vars.Add()->FieldID = QStringLiteral("本月人数");
    // The model keeps the script variables as text, while the dialog gets them as a field list, so
    // the name has to survive that conversion.
    info.ScriptVars = vars.SaveToText();
    dialog.Answer.reset();
    EXPECT_EQ(DefineDesignFetchWay(info, WholeRows({4, 5}), dialog()), TRpGetWayOutcome::Cancelled);
    ASSERT_TRUE(dialog.Shown);
    EXPECT_EQ(dialog.Shown->Way, 3);
    EXPECT_EQ(dialog.Shown->Expr, QStringLiteral("年龄"));
    EXPECT_TRUE(dialog.Shown->UseDecimal);
    EXPECT_EQ(dialog.Shown->DecimalCount, 2);
    EXPECT_TRUE(dialog.Shown->IsSearchDW);
    EXPECT_EQ(dialog.Shown->ScanType, 4);
    EXPECT_EQ(dialog.ScriptVarIds, QStringList{"本月人数"});
    EXPECT_FALSE(info.Dirty);

    // Without a stored rule it starts from the no-rule value.
    dialog.Shown.reset();
    // Column 3 comes first and has the rule for the largest age, hence way 2; column 4 without a
    // condition does not stand in the way.
    EXPECT_EQ(DefineDesignFetchWay(info, WholeCols({3, 4}), dialog()), TRpGetWayOutcome::Cancelled);
    EXPECT_EQ(dialog.Shown->Way, 2);
    // The condition of column 3 stays, so the dialog still opens, now with the values of an
    // undefined rule: way 0 and scan type 1.
    info.FetchWays.Delete(-1, 3);
    EXPECT_EQ(DefineDesignFetchWay(info, WholeCols({3}), dialog()), TRpGetWayOutcome::Cancelled);
    EXPECT_EQ(dialog.Shown->Way, 0);
    EXPECT_EQ(dialog.Shown->ScanType, 1);
    EXPECT_TRUE(dialog.Shown->Expr.isEmpty() && dialog.Shown->Table.isEmpty() && dialog.Shown->Fields.isEmpty());
    EXPECT_FALSE(dialog.Shown->UseDecimal || dialog.Shown->IsSearchDW);
    EXPECT_EQ(dialog.Shown->DecimalCount, 0);
}

TEST(RpDesignConditions, ADefinedRuleGoesToEveryTargetAndTheNoRuleValueRemovesThem)
{
    TempletDesignInfo info = Standard();
    GetWayDialog dialog;
    dialog.Answer = Par(4, 8, "工资");
    // Row 9 has no condition but gets the rule all the same, because the condition is required at
    // the key row 4 alone.
    EXPECT_EQ(DefineDesignFetchWay(info, WholeRows({4, 5, 9}), dialog()), TRpGetWayOutcome::Defined);
    EXPECT_TRUE(info.Dirty);
    const QString average = Rule(4, 8, "工资");
    for (int row : {4, 5, 9})
        EXPECT_EQ(Text(info.FetchWays, row, -1), average) << row;
    EXPECT_EQ(Text(info.FetchWays, -1, 3), MaxAge());

    // Way 0 with scan type 1 equals the no-rule value, so the entries of rows 5 and 4 are removed,
    // not stored as text. Row 9 is not selected and keeps its average.
    dialog.Answer = Par(0, 1);
    EXPECT_EQ(DefineDesignFetchWay(info, WholeRows({5, 4}), dialog()), TRpGetWayOutcome::Defined);
    EXPECT_EQ(Text(info.FetchWays, 4, -1), QStringLiteral("<none>"));
    EXPECT_EQ(Text(info.FetchWays, 5, -1), QStringLiteral("<none>"));
    EXPECT_EQ(Text(info.FetchWays, 9, -1), average);

    // Counting units is a rule, although it counts.
    dialog.Answer = Par(0, 4);
    DefineDesignFetchWay(info, WholeRows({4}), dialog());
    EXPECT_EQ(Text(info.FetchWays, 4, -1), Rule(0, 4));

    // Advanced: the key is the current cell, the targets the data and total cells of the rectangle.
    TempletDesignInfo advanced = Advanced();
    TRpDesignSelection selection = Rect(3, 3, 6, 6);
    // Moves the current cell to (5, 5), which has no condition. The definition is refused even
    // though (3, 3) in the same rectangle has one.
    selection.Row = 5;
    selection.Col = 5;
    EXPECT_EQ(DefineDesignFetchWay(advanced, selection, dialog()), TRpGetWayOutcome::NoCondition);
    selection.Row = selection.Col = 3;
    dialog.Answer = Par(1, 2, "工资");
    EXPECT_EQ(DefineDesignFetchWay(advanced, selection, dialog()), TRpGetWayOutcome::Defined);
    // The rule of (3, 3) is replaced and three are added, for (5, 5), (5, 6) and (6, 6), which
    // makes 4.
    EXPECT_EQ(advanced.FetchWays.Count(), 4);
    for (const auto &[row, col] : {std::pair{3, 3}, {5, 5}, {5, 6}, {6, 6}})
        EXPECT_EQ(Text(advanced.FetchWays, row, col), Rule(1, 2, "工资"));
}

TEST(RpDesignConditions, TheCodesDialogAppendsAfterTheLastCondition)
{
    TempletDesignInfo info(true);
    // Sizes other than the usual 2 and 2 show that, with no condition set, the answers are the
    // title counts.
    info.FixedRows = 3;
    info.FixedCols = 1;
    EXPECT_EQ(LastConditionRow(info), 3);
    EXPECT_EQ(LastConditionCol(info), 1);
    info.Conditions.Set(12, -1, Men());
    info.Conditions.Set(-1, 7, Men());
    // Set after row 12 so that the list order differs from the row order: the result must be the
    // largest row, 12, not the one added last.
    info.Conditions.Set(5, -1, Men());
    EXPECT_EQ(LastConditionRow(info), 12);
    EXPECT_EQ(LastConditionCol(info), 7);

    TempletDesignInfo advanced = Advanced();
    // The model does hold a condition at (3, 3), but an advanced template has no rows or columns
    // to append to, and -1 says so.
    EXPECT_EQ(LastConditionRow(advanced), -1);
    EXPECT_EQ(LastConditionCol(advanced), -1);
}

class RpDesignConditionsStore : public AdminCatalogTest
{};

// Pasted and defined rules are stored with their conditions and read back as
// they were, scan type included; the clipboard outlives the load.
TEST_P(RpDesignConditionsStore, PastedAndDefinedRulesSurviveSaveAndReload)
{
    TempletDesignInfo info = Standard();
    info.GeneralCondition = Cadres();
    CopyDesignRules(info, WholeRows({4}));
    // The model now has ten rules: the five of the standard model, a condition and a rule each for
    // rows 8 and 9, and the one defined next for row 5.
    PasteDesignRules(info, WholeRows({8, 9}));
    GetWayDialog dialog;
    dialog.Answer = Par(3, 2, "年龄");
    ASSERT_EQ(DefineDesignFetchWay(info, WholeRows({5}), dialog()), TRpGetWayOutcome::Defined);

    TRpTempletTarget target{1, 1, 5, QStringLiteral("取值表"), false};
    QString error;
    ASSERT_TRUE(SaveTempletDesign(Conn(), info, {}, target, QStringLiteral("ADMIN"), &error)) << error.toStdString();
    // Loading into a new model makes sure that what is compared came from the database.
    TempletDesignInfo loaded(true);
    TRpTempletSheet sheet;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 5, loaded, sheet));
    EXPECT_EQ(Rules(loaded).size(), Rules(info).size());
    // Looks each rule up by its text, because the order of the rules need not survive the store;
    // together with the equal sizes this covers the whole set.
    for (const QString &rule : Rules(info))
        EXPECT_TRUE(Rules(loaded).contains(rule)) << rule.toStdString();
    EXPECT_EQ(loaded.GeneralCondition, Cadres());
    // Reads the loaded text back into a rule object, so the scan type is checked as a value and
    // not just as part of a string.
    TveFetchNumberWay pasted;
    pasted.SetText(Text(loaded.FetchWays, 9, -1));
    EXPECT_EQ(pasted.ScanType, 4);
    EXPECT_EQ(pasted.Way, 1);

    // Loading another sub-table keeps the clipboard.
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 1, info, sheet));
    EXPECT_EQ(info.ClipBoard.Condition, Men());
    EXPECT_EQ(info.ClipBoard.FetchWay, SumWages());
}

KORP_DB_TEST_ENGINES(RpDesignConditionsStore);

// ---- the window's commands

// Closes message boxes and answers the kind of a new template with an advanced one.
void AcceptAdvanced(QWidget *modal)
{
    // Must stay ahead of the general branch, which would accept this form with whatever kind it
    // had preselected.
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
        // Without this return a window would be built after a failed or skipped base setup.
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
        window.reset();
        AdminCatalogTest::TearDown();
    }

    TempletDesignInfo &info() { return window->Info(); }
    TF1Book &book() { return window->Book(); }
    void SelectRows(int first, int last) { book().SetSelection(TF1Range{first, 1, last, F1MaxCols}); }
    void SelectCols(int first, int last) { book().SetSelection(TF1Range{1, first, F1MaxRows, last}); }
    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        // Focus can be lost to a dialog between two key presses, so it is checked before each one.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(window->F1, Qt::Key(key), modifiers);
    }
    QString ConditionAt(int row, int col) { return Text(info().Conditions, row, col); }
    QString RuleAt(int row, int col) { return Text(info().FetchWays, row, col); }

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
    info().Dirty = false;
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); // 粘贴/全部
    EXPECT_TRUE(info().Dirty);
    EXPECT_EQ(book().Text(7, 1), QStringLiteral("男职工")); // the grid pastes the copied row once
    for (int row : {7, 8}) {
        EXPECT_EQ(ConditionAt(row, -1), Men()) << row;
        EXPECT_EQ(RuleAt(row, -1), SumWages()) << row; // scan type 4 kept
    }
    // The mark proves that the grid headings were refreshed by the paste, not just the model: row
    // 8 is data row 6.
    EXPECT_EQ(book().RowHeadingText(8), QStringLiteral("6√"));

    // 条件 pastes the condition alone, 文字 the text alone.
    SelectRows(9, 9);
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ConditionAt(9, -1), Men());
    EXPECT_EQ(book().Text(9, 1), QString());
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
    EXPECT_EQ(ConditionAt(4, -1), Men());
}

TEST_P(DesignConditions, OnlyDeleteConditionTakesAWholeSheetForAllDataRows)
{
    info().Conditions.Set(4, -1, Men());
    info().FetchWays.Set(4, -1, SumWages());
    info().Conditions.Set(12, -1, Cadres());
    info().Conditions.Set(-1, 3, Cadres());
    book().SetSelection(TF1Range{1, 1, F1MaxRows, F1MaxCols});
    // This command refuses a selection of the whole sheet, so the counts stay at 3 and 1; the
    // delete command next reads the same selection as all data rows.
    window->acClearCondition->trigger();
    EXPECT_EQ(info().Conditions.Count(), 3);
    EXPECT_EQ(info().FetchWays.Count(), 1);
    window->actCondDelete->trigger();
    EXPECT_EQ(info().Conditions.Count(), 1);
    EXPECT_EQ(ConditionAt(-1, 3), Cadres());
    EXPECT_EQ(info().FetchWays.Count(), 0);

    SelectCols(3, 3);
    window->actCondDelete->trigger();
    EXPECT_EQ(info().Conditions.Count(), 0);
}

TEST_P(DesignConditions, ARuleIsDefinedOnConditionedRowsAndIsSavedWithThem)
{
    info().Conditions.Set(4, -1, Men());
    info().Conditions.Set(5, -1, Cadres());
    std::optional<TDesignGetWayPar> shown;
    window->SetGetWayDialog([&](TDesignGetWayPar &par) {
        shown = par;
        par.Way = 1;
        par.Expr = par.TransExpr = QStringLiteral("工资");
        par.ScanType = 2;
        return true;
    });

    SelectRows(6, 6);
    {
        ModalWatcher watcher(AcceptAdvanced);
        Key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"未定义统计条件"});
    }
    // Still empty, as the message about the missing condition came instead of the dialog.
    EXPECT_FALSE(shown);

    SelectRows(4, 5);
    Key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Way, 0);
    EXPECT_TRUE(info().Dirty);
    const QString wages = Rule(1, 2, "工资");
    EXPECT_EQ(RuleAt(4, -1), wages);
    EXPECT_EQ(RuleAt(5, -1), wages);

    {
        ModalWatcher watcher(AcceptAdvanced);
        ASSERT_TRUE(window->SaveTemplet(1, 1, false, QStringLiteral("取值表"), 6));
    }
    TfrmRpTempletDesign reopened(Conn());
    reopened.LoadTemplet(1, 1, 6);
    const TRpDesignRule *stored = reopened.Info().FetchWays.Find(5, -1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Text, wages);
    EXPECT_EQ(reopened.Book().RowHeadingText(5), QStringLiteral("3√"));
    // Both answers come from reloaded conditions: row 5 is the last with one, and the 2 title
    // columns stand in for the columns.
    EXPECT_EQ(reopened.LastConditionRow(), 5);
    EXPECT_EQ(reopened.LastConditionCol(), 2);
}

TEST_P(DesignConditions, TheWindowDefinesARuleInTheFetchWayDialog)
{
    info().Conditions.Set(4, -1, Men());
    SelectRows(4, 4);
    QString caption;
    // Installed before the key press, because the dialog runs its own event loop and the key call
    // returns only after it has been closed. No replacement dialog is set in this test, so the
    // real one opens.
    OnNextModal([&caption](QWidget *dialog) {
        caption = dialog->windowTitle();
        dialog->close();
    });
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(caption, "定义取值方法");
    // Closing the dialog counts as cancelling: no rule is stored, and the template stays
    // unchanged.
    EXPECT_EQ(info().FetchWays.Count(), 0);
    EXPECT_FALSE(info().Dirty);
}

TEST_P(DesignConditions, AnAdvancedCellsConditionGoesToTheDataCellsOfTheSelection)
{
    {
        ModalWatcher watcher(AcceptAdvanced);
        window->actFileNew->trigger();
    }
    ASSERT_FALSE(info().IsStandard);
    info().DataCells.Add(3, 3);
    info().DataCells.Add(5, 5);
    info().TotalCells.Add(5, 6);
    info().Conditions.Set(3, 3, Men());
    info().FetchWays.Set(3, 3, SumWages());
    // The cells and rules were put straight into the model, so the grid has to be brought into
    // line before it is used.
    window->RefreshLayout(false);

    book().SetSelection(TF1Range::Cell(3, 3));
    Key(Qt::Key_C, Qt::ControlModifier);
    book().SetSelection(TF1Range{4, 4, 6, 6});
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(info().Conditions.Count(), 3);
    EXPECT_EQ(ConditionAt(5, 6), Men());
    EXPECT_EQ(RuleAt(5, 5), SumWages());
    // The condition at (3, 3) gives no last row or column, since an advanced template keys by
    // cell.
    EXPECT_EQ(window->LastConditionRow(), -1);
    EXPECT_EQ(window->LastConditionCol(), -1);
}

KORP_DB_TEST_ENGINES(DesignConditions);

} // namespace
