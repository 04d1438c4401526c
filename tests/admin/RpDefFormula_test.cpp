/*
 * Follows report formulas from parsing to storage: first the functions for each kind, then the
 * formula window on a database, then the designer's dialog, which edits texts in memory. In the
 * window a text belongs to the kind and sub-table it was typed for. Each way of leaving it, such
 * as a button, another kind, another node, lost focus or closing, parses and stores it first, and
 * a text that does not parse keeps the user in place. The designer's dialog instead hands all its
 * texts back together on acceptance. Message boxes are answered by watchers set up before the
 * triggering call.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpFormulaEditor.h"
#include "RpZBFormulas.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpDefFormula2Unt.h"
#include "frmRpDefFormulaCompilerUnt.h"
#include "frmRpDefFormulaUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "frmRpTempletMangerUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Differs from the fixture's stored "[1,1]=1", so a store is visible, and contains [1,3], which no
// fixture formula does and by which a later test searches for it.
const QString kGoodCalc = QStringLiteral("[1,1]=[1,2]+[1,3]");
const QString kBadCalc = QStringLiteral("[1,1]=0\n[1,2=0");
const QString kBadCalcLine = QStringLiteral("[1,2=0");
// A row check failing on its fourth line, after a comment and an empty line.
const QString kBadRowCheck = QStringLiteral("// 行校验\n1=2\n\n1 >= 2 +");
// Written as Press records a box, title and text joined by "|". The line number counts the comment
// and the empty line, while the quoted line has lost its blanks: "1 >= 2 +" is shown as "1>=2+".
const QString kBadRowCheckError = QStringLiteral("错误|第 4 行：1>=2+\n\n表达式错误");

// What a message box showed, and the answer given: the button whose text starts so.
ModalWatcher::Answer Press(const QString &button, QStringList *seen = nullptr)
{
    // The list is kept as a pointer, so it has to outlive the watcher that uses this answer.
    return [button, seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        if (seen)
            *seen << box->windowTitle() + "|" + box->text();
        for (QAbstractButton *candidate : box->buttons()) {
            // Returns at once after the click, so no second button is pressed on a box that is
            // closing.
            if (candidate->text().startsWith(button))
                return candidate->click();
        }
        // No button starts with the wanted text, so the box is accepted rather than left open,
        // which would block the test. Some tests use this on purpose: Press("否") gets past an
        // error box this way and then answers the question behind it.
        box->accept();
    };
}

// Replaces the text as a user's edit would. setPlainText resets a Qt document's modified state,
// and the window stores only texts that count as modified.
void Type(TveFormulaEdit *editor, const QString &text)
{
    editor->selectAll();
    editor->insertPlainText(text);
}

TEST(FormulaKinds, EachKindHasItsColumnAndItsParser)
{
    // Each row gives one text that parses and one that fails, together with the line and message
    // the failure must report. The bad texts fail for different reasons: a missing bracket, an
    // unfinished expression, a wrong number of arguments, an operator not allowed in an index, an
    // unknown method.
    const struct
    {
        TRpFormulaKind kind;
        const char *caption, *column, *good, *bad, *badLine, *message;
    } cases[] = {
        {fkCellCalc, "计算", "sCellCalc", "[1,1]=[1,2]", "[1,2=0", "[1,2=0", "无对应的 ]"},
        {fkRowCheck, "行校验", "sRowCheck", "1=2+3", "1=2+", "1=2+", "表达式错误"},
        {fkColCheck, "列校验", "sColCheck", "1 <= 2", "[1,1]=2", "[1,1]=2", "表达式错误"},
        {fkCellCheck, "表间校验", "sCellCheck", "[1,1]=[2,1,1]", "[1,1]=sin(1,2)", "[1,1]=sin(1,2)", "表达式错误"},
        {fkCalcTotal, "计算汇总", "sReserve2", "[1,1]=[1,2]", "[1*2,1]=0", "[1*2,1]=0", "操作符无效,只能为 + - "},
        {fkGroupExpr, "汇总方式", "sGroupExpr", "期初 = 1 ; Row", "合计 = 3 ; Row", "合计 = 3 ; Row",
         "汇总方式错误,只能为 期初,期末,平均,小数"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(FormulaKindCaption(c.kind), c.caption);
        EXPECT_EQ(FormulaKindColumn(c.kind), c.column);
        QStringList errors;
        // Adds two entries for each reported error, so the comparison below with one line and one
        // message also shows that the error was reported once.
        const auto collect = [&](const QString &line, const QString &message) { errors << line << message; };
        EXPECT_TRUE(TestFormula(c.kind, c.good, collect));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_FALSE(TestFormula(c.kind, c.bad, collect));
        EXPECT_EQ(errors, QStringList({c.badLine, c.message}));
    }
    // The argument tells whether the system is monthly; true adds the total method, as the last
    // kind.
    EXPECT_EQ(FormulaWindowKinds(false).size(), 5);
    EXPECT_EQ(FormulaWindowKinds(true).size(), 6);
    EXPECT_EQ(FormulaWindowKinds(true).last(), fkGroupExpr);
}

// The 计算汇总 text shares its column with the analysis templates' mark: the
// formula test refuses the bare mark, so a sub-table never stores it; other
// texts are no mark (the mark is exactly "3").
TEST(FormulaKinds, ACalcTotalTextIsNeverTheAnalysisMark)
{
    QStringList errors;
    const auto collect = [&](const QString &line, const QString &message) { errors << line << message; };
    EXPECT_FALSE(TestFormula(fkCalcTotal, QStringLiteral("3"), collect));
    EXPECT_EQ(errors, QStringList({"3", "计算汇总公式不能只是“3”"}));
    EXPECT_TRUE(TestFormula(fkCellCalc, QStringLiteral("3"), collect)) << "other kinds keep their own column";
    // A blank, a line feed or any further text makes it an ordinary text, and so does an empty
    // one.
    for (const char *text : {" 3", "3\n", "[3,1]=3", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsAnalysisTempletMark(QString::fromUtf8(text)));
    }
    EXPECT_TRUE(IsAnalysisTempletMark(QStringLiteral("3")));
}

TEST(FormulaKinds, TheCompiledFormOfEachKind)
{
    const auto none = [](const QString &, const QString &) {};
    QString compiled;
    // The variable i runs from 1 to 2 and gives one line for each value, [1,1]=[2,1] and
    // [1,2]=[2,2]; the comment line is dropped.
    ASSERT_TRUE(CompileFormula(fkCellCalc, "// sum\n[1,i]=[2,i];i=1..2", none, compiled));
    EXPECT_EQ(compiled, "[1,1]=[2,1]\n[1,2]=[2,2]");
    // In a row check the range 3..5 becomes the sum 3+4+5. The part after the semicolon is kept
    // and the blanks go.
    ASSERT_TRUE(CompileFormula(fkRowCheck, "1 = 2+3..5 ;7", none, compiled));
    EXPECT_EQ(compiled, "1=2+3+4+5;7");
    // A kind without a compiled form must return false and leave the caller's text alone, so it is
    // filled beforehand.
    compiled = "kept";
    EXPECT_FALSE(CompileFormula(fkGroupExpr, "期初 = 1 ; Row", none, compiled));
    EXPECT_EQ(compiled, "kept");
}

// Sub-table 1/1/1 holds a formula of each kind.
class RpDefFormula : public AdminCatalogTest
{
protected:
    void FillDatabase() override
    {
        AdminCatalogTest::FillDatabase();
        // Each kind gets a text of its own, so a mix-up of columns shows. The sizes give a sheet
        // of 2+4 rows and 1+3 columns, and the caption test subtracts the fixed 2 and 1 again.
        ASSERT_TRUE(Conn().ExecSQL(
            "UPDATE Rp_ZB SET sCellCalc='[1,1]=1', sRowCheck='1=2', sColCheck='2=3', sCellCheck='[2,2]=[1,1,1]', "
            "sReserve2='[3,3]=0', sGroupExpr='期初 = 1 ; Row', sFixedRows=2, sFixedCols=1, sDataRows=4, sDataCols=3 "
            "WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
        // These settings are shared by the whole program, so they are set anew for each test. Open
        // reads IsMonthType, and a test that needs a yearly system changes it before calling Open.
        LoginGlobals().IsMonthType = true;
        LoginGlobals().CurClassID = 1;
        LoginGlobals().CurTBID = 1;
    }
    void TearDown() override
    {
        if (window) {
            // With a modified text, reject() would store it or show a question that nobody answers
            // any more.
            window->edtExpr->SetModified(false); // closing stores nothing more
            window->reject();
            // The window works on the fixture's connection, so it goes before the base class tears
            // the database down.
            window.reset();
        }
        AdminCatalogTest::TearDown();
    }

    // Locates the sub-table first, then switches to the simple form if asked, and shows the window
    // last, so the tests start from a finished layout.
    void Open(const TRpZBSelection &at, bool simple = false)
    {
        window = std::make_unique<TfrmRpDefFormula>(Conn(), LoginGlobals().IsMonthType);
        window->Locate(at);
        if (simple)
            window->MakeSimple();
        window->show();
        QApplication::processEvents(); // the tool window follows the window
    }
    QString Stored(const char *column, int zbId = 1)
    {
        // A column name cannot be bound as a value and is therefore put into the text. A row that
        // does not exist gives an empty string, the same as an empty formula.
        const QStringList rows = Rows(
            QStringLiteral("SELECT %1 FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=%2").arg(column).arg(zbId));
        return rows.value(0);
    }
    // The button ids of the group are the kind values themselves. Here click() takes the path of a
    // user's choice, including the store of the text being left.
    void ClickKind(TRpFormulaKind kind) { window->rgType->button(kind)->click(); }
    QTreeWidgetItem *FormulaNode() { return window->famTreeFormula->veTree->currentItem(); }

    std::unique_ptr<TfrmRpDefFormula> window;
};

TEST_P(RpDefFormula, StoresEachKindInItsColumn)
{
    const TRpZBSelection zb{1, 1, 2};
    // Each kind gets a different text in the same row, so a store into a neighbouring column would
    // be caught by one of the two reads.
    for (int kind = 0; kind < fkCount; ++kind) {
        const QString text = QStringLiteral("text %1").arg(kind);
        ASSERT_TRUE(StoreZBFormula(Conn(), zb, TRpFormulaKind(kind), text));
        EXPECT_EQ(ReadZBFormula(Conn(), zb, TRpFormulaKind(kind)), text);
        // The temporary byte array lives until the end of the full expression, long enough for the
        // pointer passed to Stored.
        EXPECT_EQ(Stored(FormulaKindColumn(TRpFormulaKind(kind)).toLatin1(), 2), text);
    }
    // No row has this key. An update that hits nothing is no database error, so the function has
    // to notice it and return false.
    EXPECT_FALSE(StoreZBFormula(Conn(), {1, 1, 9}, fkCellCalc, "x")) << "a sub-table that is gone";
    RefuseWrites("Rp_ZB");
    EXPECT_FALSE(StoreZBFormula(Conn(), zb, fkCellCalc, "y"));
}

TEST_P(RpDefFormula, TheFullFormShowsTheSubTableAndItsFormulaOfEachKind)
{
    Open({1, 1, 1});
    EXPECT_EQ(window->FormulaZB().ZBID, 1);
    EXPECT_EQ(window->edtExpr->toPlainText(), "[1,1]=1");
    EXPECT_FALSE(window->edtExpr->Modified());
    EXPECT_TRUE(window->twFormula->isVisible());
    EXPECT_TRUE(window->pnlLeft->isVisible());
    EXPECT_TRUE(window->famTreeRange->isVisible());
    EXPECT_FALSE(window->pnlRB->isVisible());
    // 2 fixed and 4 data rows give 6; 1 fixed and 3 data columns give 4.
    EXPECT_EQ(window->F1Book->Book()->MaxRow(), 6);
    EXPECT_EQ(window->F1Book->Book()->MaxCol(), 4);
    EXPECT_EQ(window->windowTitle(), "定义公式 [1 系统,1 套表,1 子表,1 行,1 列]");
    const struct
    {
        TRpFormulaKind kind;
        const char *text;
    } kinds[] = {{fkRowCheck, "1=2"},
                 {fkColCheck, "2=3"},
                 {fkCellCheck, "[2,2]=[1,1,1]"},
                 {fkCalcTotal, "[3,3]=0"},
                 {fkGroupExpr, "期初 = 1 ; Row"},
                 {fkCellCalc, "[1,1]=1"}};
    // fkCellCalc stands last because it is the kind shown at the start: clicked first it would
    // change nothing, at the end it has to load its text again.
    for (const auto &k : kinds) {
        ClickKind(k.kind);
        EXPECT_EQ(window->edtExpr->toPlainText(), k.text) << FormulaKindCaption(k.kind).toStdString();
    }
    SaveGrab(window.get(), "RpDefFormulaFull");
    SaveGrab(window->twFormula, "RpDefFormulaTool");
}

TEST_P(RpDefFormula, AYearlySystemOffersNoTotalMethod)
{
    // Has to precede Open, which passes the setting to the window's constructor.
    LoginGlobals().IsMonthType = false;
    Open({1, 1, 1});
    EXPECT_EQ(window->rgType->buttons().size(), 5);
    EXPECT_EQ(window->rgType->button(fkGroupExpr), nullptr);
    EXPECT_NE(window->rgType->button(fkCalcTotal), nullptr);
}

TEST_P(RpDefFormula, EachTriggerStoresAModifiedText)
{
    Open({1, 1, 1});
    // One watcher covers the whole test. The list compared at the end therefore shows that storing
    // is silent and that just the passed 测试 gives a message.
    ModalWatcher watcher(Press("确定"));
    // 保存
    Type(window->edtExpr, kGoodCalc);
    window->btSave->click();
    EXPECT_EQ(Stored("sCellCalc"), kGoodCalc);
    EXPECT_FALSE(window->edtExpr->Modified());
    // another kind: the typed text goes under the one it was typed for
    Type(window->edtExpr, "[2,2]=1");
    // The text must be stored under the kind being left before the editor loads the new one; in
    // the opposite order "[2,2]=1" would end up in sRowCheck.
    ClickKind(fkRowCheck);
    EXPECT_EQ(Stored("sCellCalc"), "[2,2]=1");
    EXPECT_EQ(window->edtExpr->toPlainText(), "1=2");
    // another sub-table
    Type(window->edtExpr, "1=3");
    // The kind stays on row checks while the sub-table changes, so "1=3" goes to sub-table 1 and
    // the following stores go to sub-table 2.
    window->famTreeFormula->LocateZB(1, 1, 2);
    EXPECT_EQ(Stored("sRowCheck"), "1=3");
    EXPECT_EQ(window->FormulaZB().ZBID, 2);
    // 测试 passed
    Type(window->edtExpr, "1=4");
    window->btTest->click();
    EXPECT_EQ(Stored("sRowCheck", 2), "1=4");
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"测试通过"});
    // leaving the editor
    ShowActive(window->twFormula);
    window->edtExpr->setFocus();
    Type(window->edtExpr, "1=5");
    window->famTreeFormula->veTree->setFocus();
    // Polls, because the store may follow from the event loop and not directly from setFocus.
    QTRY_COMPARE(Stored("sRowCheck", 2), "1=5");
    // closing
    Type(window->edtExpr, "1=6");
    window->reject();
    EXPECT_EQ(Stored("sRowCheck", 2), "1=6");
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"测试通过"});
}

TEST_P(RpDefFormula, ATextThatDoesNotParseIsShownAndNotStored)
{
    Open({1, 1, 1});
    QStringList seen;
    {
        // Saves a picture of the first box only and then hands the box to an answer built on the
        // spot, which also records it.
        ModalWatcher watcher([&](QWidget *modal) {
            if (seen.isEmpty())
                SaveGrab(modal, "RpDefFormulaError");
            Press("确定", &seen)(modal);
        });
        Type(window->edtExpr, kBadCalc);
        // Save tells the error and 测试 tells it again. The change of kind and the change of
        // sub-table below are refused without another box, which is why two entries are expected
        // in all.
        window->btSave->click();
        window->btTest->click();
        // neither another kind nor another sub-table takes the text away
        ClickKind(fkRowCheck);
        EXPECT_TRUE(window->rgType->button(fkCellCalc)->isChecked());
        window->famTreeFormula->LocateZB(1, 1, 2);
        // The formula's sub-table and the tree's current node are checked separately: the tree had
        // already moved to 2 and must be put back.
        EXPECT_EQ(window->FormulaZB().ZBID, 1);
        EXPECT_EQ(TfamRpClassTree::NodeID(FormulaNode()), 1);
    }
    const QString error = "错误|第 2 行：" + kBadCalcLine + "\n\n无对应的 ]";
    EXPECT_EQ(seen, QStringList({error, error})) << "the same refusal is told once, 测试 tells again";
    EXPECT_EQ(Stored("sCellCalc"), "[1,1]=1");
    EXPECT_EQ(window->edtExpr->toPlainText(), kBadCalc);
    EXPECT_TRUE(window->edtExpr->Modified());

    // Closing asks whether to go without it.
    seen.clear();
    {
        // Closing tries to store first and shows the error once more. That box has no 否 and is
        // simply accepted; the question that follows gets the 否, and the window stays open.
        ModalWatcher watcher(Press("否", &seen));
        window->reject();
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(seen, QStringList({error, "提示|公式没有保存，仍然退出吗？"}));
    {
        // 是 leaves without saving, so the column below still holds the fixture's text.
        ModalWatcher watcher(Press("是"));
        window->reject();
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(Stored("sCellCalc"), "[1,1]=1");
}

TEST_P(RpDefFormula, ARowCheckThatDoesNotParseIsRefusedWithItsLine)
{
    Open({1, 1, 1});
    ClickKind(fkRowCheck);
    QStringList seen;
    {
        ModalWatcher watcher(Press("确定", &seen));
        Type(window->edtExpr, kBadRowCheck);
        window->btSave->click();
    }
    // The text fails in its fourth line, after a comment and an empty line that must both be
    // counted.
    EXPECT_EQ(seen, QStringList{kBadRowCheckError});
    EXPECT_EQ(Stored("sRowCheck"), "1=2");
}

TEST(FormulaLines, TheFailingLineIsFoundInTheText)
{
    const struct
    {
        const char *text, *failing;
        int line;
    } cases[] = {
        {"1=2", "1=2", 1},
        {"// 注释\r\n\r\n[1,1]=0 // 说明\r\n[1,2=0", "[1,2=0", 4},
        {"1=2\n1 = 3 + ", "1=3+", 2},          // as a row check reads it
        {"1=2\n3=4+a;a=1..x", ";a=1..x", 2},   // a variable of the line
        {"1=2\n/* 3=4\n", "1=2\n/* 3=4\n", 0}, // the whole text: no one line
        {"1=2", "", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormulaLineNumber(QString::fromUtf8(c.text), QString::fromUtf8(c.failing)), c.line) << c.text;
}

TEST_P(RpDefFormula, ARefusedStoreIsToldAndTheTextKept)
{
    Open({1, 1, 1});
    // Set after Open, so the window loads normally and the store is the step that fails. The text
    // itself parses, and it has to stay in the editor, still marked as modified, so that it can be
    // saved again.
    RefuseWrites("Rp_ZB");
    QStringList seen;
    {
        ModalWatcher watcher(Press("确定", &seen));
        Type(window->edtExpr, kGoodCalc);
        window->btSave->click();
    }
    // Stops the test here if no box was shown, since seen[0] would then be out of range.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains("计算公式没有保存")) << seen[0].toStdString();
    EXPECT_TRUE(window->edtExpr->Modified());
    EXPECT_EQ(window->edtExpr->toPlainText(), kGoodCalc);
}

TEST_P(RpDefFormula, WithoutASubTableNothingIsStored)
{
    // The selection names no sub-table, so typed text has nowhere to go and the window must
    // neither store it nor complain.
    Open({1, 1});
    EXPECT_FALSE(window->FormulaZB().IsValid());
    EXPECT_TRUE(window->edtExpr->toPlainText().isEmpty());
    ModalWatcher watcher;
    Type(window->edtExpr, kGoodCalc);
    window->btSave->click();
    EXPECT_EQ(watcher.Seen(), 0);
    // Searches all sub-tables for the typed text, in case it was written to some other row.
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB WHERE sCellCalc LIKE '%[1,3]%'"), QStringList());
}

TEST_P(RpDefFormula, TheSimpleFormPicksInTheTreeWithUnits)
{
    // Inserted before Open, so the unit is there when the trees are built.
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName) VALUES (1, 1, 7, 2, '一厂')"));
    Open({1, 1, 1}, true);
    EXPECT_TRUE(window->IsSimple());
    EXPECT_EQ(window->ActiveTree(), window->famTreeRange);
    EXPECT_FALSE(window->famTreeFormula->isVisible());
    EXPECT_TRUE(window->pnlRB->isVisible());
    EXPECT_TRUE(window->btDown->isVisible());
    EXPECT_FALSE(window->btUp->isVisible());
    EXPECT_EQ(window->edtExpr->toPlainText(), "[1,1]=1");
    SaveGrab(window.get(), "RpDefFormulaSimple");

    // In the simple form the range tree is also the one that chooses the sub-table, so moving in
    // it has to store the text first, as the other form does with its formula tree.
    Type(window->edtExpr, kGoodCalc);
    window->famTreeRange->LocateZB(1, 1, 2);
    EXPECT_EQ(Stored("sCellCalc"), kGoodCalc);
    EXPECT_EQ(window->FormulaZB().ZBID, 2);
    EXPECT_EQ(window->windowTitle(), "定义公式 [1 系统,1 套表,2 子表,1 行,1 列]");

    // A unit is no sub-table.
    QTreeWidgetItem *tb = window->famTreeRange->veTree->currentItem()->parent();
    QTreeWidgetItem *unit = nullptr;
    // The children of a table set are sub-tables and units mixed, so the unit is found by its node
    // kind and not by its position.
    for (int i = 0; i < tb->childCount(); ++i) {
        if (TfamRpClassTree::NodeKind(tb->child(i)) == rnkDW)
            unit = tb->child(i);
    }
    ASSERT_NE(unit, nullptr);
    window->famTreeRange->veTree->setCurrentItem(unit);
    EXPECT_FALSE(window->FormulaZB().IsValid());
    EXPECT_TRUE(window->edtExpr->toPlainText().isEmpty());

    // The fetch units have none here.
    window->miFetchDW->trigger();
    EXPECT_EQ(window->famTreeRange->Flag, 1);
    for (int i = 0; i < window->famTreeRange->veTree->currentItem()->childCount(); ++i)
        EXPECT_NE(TfamRpClassTree::NodeKind(window->famTreeRange->veTree->currentItem()->child(i)), rnkDW);

    window->btDown->click();
    EXPECT_TRUE(window->btUp->isVisible());
    // The heights are limits and not exact pixels, which depend on style and font: folded, the
    // panel keeps no more than a strip; unfolded, it has room to work in.
    EXPECT_LE(window->pnlRB->height(), 40);
    window->btUp->click();
    EXPECT_GT(window->pnlRB->height(), 200);
}

TEST_P(RpDefFormula, TheCaptionCountsAStandardTableFromItsDataArea)
{
    ASSERT_TRUE(
        Conn().ExecSQLParam("UPDATE Rp_ZB SET sIsStandardTable=? WHERE sClassID=1 AND sTBID=1 AND sZBID=1", true));
    Open({1, 1, 1});
    TF1Book &book = *window->F1Book->Book();
    // With 2 fixed rows and 1 fixed column the data area starts at cell (3,2), which is counted as
    // 1,1, and cell (6,4) as 6-2=4 and 4-1=3. Cells in a fixed row or column, such as (2,2) or
    // (3,1), get no numbers at all.
    const struct
    {
        int row, col;
        const char *tail;
    } cases[] = {{1, 1, "]"}, {3, 1, "]"}, {2, 2, "]"}, {3, 2, ",1 行,1 列]"}, {6, 4, ",4 行,3 列]"}};
    for (const auto &c : cases) {
        book.SetActiveCell(c.row, c.col);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("定义公式 [1 系统,1 套表,1 子表") + c.tail);
    }
}

TEST_P(RpDefFormula, F9ShowsTheCompiledFormOfTheSelection)
{
    Open({1, 1, 1});
    Type(window->edtExpr, "[1,i]=[2,i];i=1..2\n[3,3]=0");
    // Selects the first line only: the cursor starts at position 0 and moves to the end of the
    // line while its anchor stays. The second line must then be missing from the compile view.
    QTextCursor cursor = window->edtExpr->textCursor();
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    window->edtExpr->setTextCursor(cursor);
    QString shown, compiled;
    // Runs inside the key press below. The texts are copied out because the view is gone by the
    // time the comparisons are made.
    OnNextModal([&](QWidget *modal) {
        auto *view = qobject_cast<TfrmRpDefFormulaCompiler *>(modal);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "编译");
        EXPECT_EQ(view->rgType->checkedId(), fkCellCalc);
        shown = view->edtExpr->toPlainText();
        // The view opens without compiling; a result appears once its action is triggered.
        EXPECT_TRUE(view->memo2->toPlainText().isEmpty());
        view->actCompile->trigger();
        compiled = view->memo2->toPlainText();
        SaveGrab(view, "RpDefFormulaCompiler");
        view->reject();
    });
    // The key press needs the editor's window to be active and the editor to have the focus.
    ShowActive(window->twFormula);
    window->edtExpr->setFocus();
    QTest::keyClick(window->edtExpr, Qt::Key_F9);
    EXPECT_EQ(shown, "[1,i]=[2,i];i=1..2");
    EXPECT_EQ(compiled, "[1,1]=[2,1]\n[1,2]=[2,2]");

    // The total method has no compiled form.
    window->btSave->click();
    ClickKind(fkGroupExpr);
    ModalWatcher watcher;
    window->actCompile->trigger();
    EXPECT_EQ(watcher.Seen(), 0);
}

TEST_P(RpDefFormula, TheCompileViewTellsAnError)
{
    // Built straight from a kind and a text, without the formula window. On an error the message
    // names the line and the result field stays empty.
    TfrmRpDefFormulaCompiler view({fkRowCheck, "1=2+"});
    QStringList seen;
    ModalWatcher watcher(Press("确定", &seen));
    view.Compile();
    EXPECT_EQ(seen, QStringList{"错误|第 1 行：1=2+\n\n表达式错误"});
    EXPECT_TRUE(view.memo2->toPlainText().isEmpty());
}

TEST_P(RpDefFormula, TheFullFormsToolWindowsHideAndClose)
{
    Open({1, 1, 1});
    window->btUp->click();
    EXPECT_FALSE(window->twFormula->isVisible());
    EXPECT_TRUE(window->twMin->isVisible());
    window->btRestore->click();
    EXPECT_TRUE(window->twFormula->isVisible());
    EXPECT_FALSE(window->twMin->isVisible());
    // Closing the tool window closes the whole window, storing the text first.
    Type(window->edtExpr, kGoodCalc);
    window->twFormula->close();
    // Polls, since the main window may close only after the tool window's close event has been
    // dealt with.
    QTRY_VERIFY(!window->isVisible());
    EXPECT_EQ(Stored("sCellCalc"), kGoodCalc);
}

TEST_P(RpDefFormula, TheManagerOpensEitherFormOnItsSelection)
{
    TfrmRpTempletManger manager(Conn());
    manager.Locate({1, 1, 2});
    for (QAction *action : {manager.actDefFormulaSimple, manager.actDefFormula}) {
        SCOPED_TRACE(action->text().toStdString());
        bool simple = false;
        // Starts with a value no sub-table has, so the check below also fails when the action
        // opens no window.
        int zbId = -1;
        OnNextModal([&](QWidget *modal) {
            auto *opened = qobject_cast<TfrmRpDefFormula *>(modal);
            ASSERT_NE(opened, nullptr);
            simple = opened->IsSimple();
            zbId = opened->FormulaZB().ZBID;
            // Ends the modal loop; trigger() does not return before that.
            opened->reject();
        });
        action->trigger();
        EXPECT_EQ(simple, action == manager.actDefFormulaSimple);
        EXPECT_EQ(zbId, 2);
    }
}

KORP_DB_TEST_ENGINES(RpDefFormula);

// The designer's dialog works on the texts it is given.
class RpDefFormula2 : public ::testing::Test
{
protected:
    // The order is calculation, row check, column check, cell check and total method. There is no
    // text for 计算汇总, so in this dialog the button ids 0 to 4 are positions in this list, with 4
    // for the total method.
    TRpDefFormula2Par par{"[1,1]=1", "1=2", "2=3", "[2,2]=[1,1,1]", "期初 = 1 ; Row"};
};

TEST_F(RpDefFormula2, EditsTheTextsOfEachKindInOrder)
{
    TfrmRpDefFormula2 dialog(par, true);
    dialog.show();
    EXPECT_EQ(dialog.rgType->buttons().size(), 5);
    EXPECT_EQ(dialog.edtExpr->toPlainText(), "[1,1]=1");
    Type(dialog.edtExpr, "[1,1]=9");
    // Changing the kind puts the typed text aside under the old kind. Par() below must return it
    // together with the text still in the editor.
    dialog.rgType->button(4)->click();
    EXPECT_EQ(dialog.edtExpr->toPlainText(), "期初 = 1 ; Row");
    Type(dialog.edtExpr, "期末 = 2 ; Row");
    SaveGrab(&dialog, "RpDefFormula2");
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TRpDefFormula2Par out = dialog.Par();
    EXPECT_EQ(QStringList({out.CellCalc, out.RowCheck, out.ColCheck, out.CellCheck, out.GroupExpr}),
              QStringList({"[1,1]=9", "1=2", "2=3", "[2,2]=[1,1,1]", "期末 = 2 ; Row"}));

    TfrmRpDefFormula2 yearly(par, false);
    EXPECT_EQ(yearly.rgType->buttons().size(), 4);
}

TEST_F(RpDefFormula2, TestTellsAndKeepsTheTextWhateverTheResult)
{
    TfrmRpDefFormula2 dialog(par, true);
    dialog.show();
    QStringList seen;
    ModalWatcher watcher(Press("确定", &seen));
    dialog.rgType->button(1)->click();
    Type(dialog.edtExpr, "1=2+");
    dialog.btTest->click();
    dialog.rgType->button(4)->click();
    Type(dialog.edtExpr, "期初 = 2 ; Col");
    dialog.btTest->click();
    // Unlike the formula window, the dialog lets a text that fails the test stay under its kind,
    // and the test itself neither drops nor refuses it.
    EXPECT_EQ(seen, QStringList({"错误|第 1 行：1=2+\n\n表达式错误", "提示|测试通过"}));
    EXPECT_EQ(dialog.Par().RowCheck, "1=2+");
    EXPECT_EQ(dialog.Par().GroupExpr, "期初 = 2 ; Col");
}

TEST_F(RpDefFormula2, ClosingWithChangesAsks)
{
    const struct
    {
        // 取消 keeps the dialog open, 是 closes it as accepted and 否 closes it as rejected. The
        // result is compared only for a closed dialog, as it has no meaning while the dialog is
        // still shown.
        const char *answer;
        bool open, accepted;
    } cases[] = {{"取消", true, false}, {"是", false, true}, {"否", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TfrmRpDefFormula2 dialog(par, true);
        dialog.show();
        Type(dialog.edtExpr, "[1,1]=5");
        // The change sits under a kind that is no longer shown, so the question has to depend on
        // all texts and not just on the editor's.
        dialog.rgType->button(2)->click(); // typed under another kind: still asked for
        QStringList seen;
        ModalWatcher watcher(Press(c.answer, &seen));
        dialog.reject();
        EXPECT_EQ(seen, QStringList{"提示|公式已经改变，需要保存吗？"});
        EXPECT_EQ(dialog.isVisible(), c.open);
        if (!c.open) {
            EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        }
    }
    TfrmRpDefFormula2 unchanged(par, true);
    unchanged.show();
    ModalWatcher watcher;
    // Nothing was typed, so the dialog must close without a question.
    unchanged.reject();
    EXPECT_EQ(watcher.Seen(), 0);
}

class RpDesignerFormulas : public AdminCatalogTest
{};

TEST_P(RpDesignerFormulas, TheDesignerTakesTheDialogsTextsBack)
{
    LoginGlobals().IsMonthType = true;
    TfrmRpTempletDesign designer(Conn());
    designer.Info().CellCheck = "[1,1]=[1,1,1]";
    // The dialog has no field for this text, so the designer must take back the other formulas
    // without clearing this one.
    designer.Info().Reserve2 = "kept";
    // Reset after the texts are set, so the true found below can only come from the accepted
    // dialog.
    designer.Info().Dirty = false;
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpDefFormula2 *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->rgType->button(3)->click();
        EXPECT_EQ(dialog->edtExpr->toPlainText(), "[1,1]=[1,1,1]");
        Type(dialog->edtExpr, "[1,1]=2");
        dialog->btOK->click();
    });
    designer.actSetFormula->trigger();
    EXPECT_EQ(designer.Info().CellCheck, "[1,1]=2");
    EXPECT_EQ(designer.Info().Reserve2, "kept");
    EXPECT_TRUE(designer.Info().Dirty);
    designer.Info().Dirty = false;
}

// The designer's dialog, opened from its menu, refuses the text the formula
// window refuses: 确定 shows the line and keeps the dialog open on that kind,
// and the template keeps its formula.
TEST_P(RpDesignerFormulas, ATextThatDoesNotParseStaysOutOfTheTemplate)
{
    LoginGlobals().IsMonthType = true;
    TfrmRpTempletDesign designer(Conn());
    designer.Info().RowCheck = "1=2";
    designer.Info().Dirty = false;
    QStringList seen;
    bool openAfterOK = false;
    // Runs while actSetFormula is still being handled, so the designer's texts are not compared
    // until the action has returned.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpDefFormula2 *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->rgType->button(1)->click();
        Type(dialog->edtExpr, kBadRowCheck);
        dialog->rgType->button(0)->click(); // the bad text waits under another kind
        {
            // A second watcher inside the first answer: it is there for the error box that 确定
            // raises while the dialog is still open.
            ModalWatcher watcher(Press("确定", &seen));
            dialog->btOK->click();
        }
        // Read here, while the dialog exists; after the action it could no longer be asked.
        openAfterOK = dialog->isVisible();
        EXPECT_TRUE(dialog->rgType->button(1)->isChecked());
        EXPECT_EQ(dialog->edtExpr->toPlainText(), kBadRowCheck);
        // Saving it on the way out is refused the same way; then it is dropped.
        for (const char *answer : {"是", "否"}) {
            // The first round answers 是, gets the error box, which has no such button and is
            // accepted, and leaves the dialog open. The second answers 否 and drops the text. With
            // the error from 确定 before them, that makes the four entries compared below.
            ModalWatcher watcher(Press(answer, &seen));
            dialog->reject();
        }
    });
    designer.actSetFormula->trigger();
    EXPECT_TRUE(openAfterOK);
    EXPECT_EQ(seen,
              QStringList({kBadRowCheckError, "提示|公式已经改变，需要保存吗？", kBadRowCheckError,
                           "提示|公式已经改变，需要保存吗？"}));
    EXPECT_EQ(designer.Info().RowCheck, "1=2");
    // A dropped change must not mark the template as changed either.
    EXPECT_FALSE(designer.Info().Dirty);
}

KORP_DB_TEST_ENGINES(RpDesignerFormulas);

} // namespace
