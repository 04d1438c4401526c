/*
 * Drives checking and calculation in the entry window by key and mouse: Ctrl+F2 checks, Ctrl+F3
 * calculates, and the tests compare the panel's lines, the marked cells and the stored figures.
 * Formulas are put into Rp_ZB before the report is opened. OpenReport makes the data table, so
 * StoreRow follows it, and ReloadData then brings the stored rows to the grid. A formula's
 * [row,column] counts data cells only, so [3,1] is grid cell (5,2), past two fixed rows and one
 * fixed column.
 */
#include "RpEntryCheckActions.h"
#include "RpEntryFixture.h"
#include "RpEntryNoteMemo.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpCheckPanelUnt.h"
#include "frmRpEntryMgrUnt.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

class frmRpEntryMgrCheckTest : public RpEntryFixture
{
protected:
    static QStringList Lines(TfamRpCheckPanel *panel)
    {
        QStringList lines;
        for (int i = 0; i < panel->List()->count(); ++i)
            lines << panel->List()->item(i)->text();
        return lines;
    }
    // Which cells of the data area are marked: R red, Y yellow, . neither;
    // rows joined by "|".
    static QString Marks(const TF1Book &book)
    {
        QStringList rows;
        // Grid rows 3 to 5 and columns 2 to 4 are the data rows and columns 1 to 3.
        for (int row = 3; row <= 5; ++row) {
            QString marks;
            for (int col = 2; col <= 4; ++col) {
                // PatternFG is the visible colour only with pattern 1, the solid fill; any other
                // cell gets 0, which matches neither mark.
                const quint32 fill = book.CellXf(row, col).PatternStyle == 1 ? book.CellXf(row, col).PatternFG : 0;
                marks += fill == F1Rgb(255, 0, 0) ? u'R' : fill == F1Rgb(255, 255, 0) ? u'Y' : u'.';
            }
            rows << marks;
        }
        return rows.join(u'|');
    }
    static void Type(TfrmRpEntryMgr &window, int row, int col, const QString &text)
    {
        // The grid takes the focus back first, as the panel may have been clicked in between, and
        // the keys go to whatever has the focus.
        window.GridWidget()->setFocus();
        window.GridWidget()->Book()->SetActiveCell(row, col);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

// 表内校验 lists the failures and marks the first line's cells red (left)
// and yellow (right); a line clicked marks its own; the operator fixes a
// figure, 单步执行 shows the next failure, fixes it, and 全部执行 passes and
// takes the marks away. 表内计算 then fills a cell, which undo takes back.
TEST_P(frmRpEntryMgrCheckTest, CheckStepFixRecheckAndCalculate)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // The column check 3=1+2 is applied to each row, the cell check compares two single cells, and
    // the calculation puts the sum of [1,1] and [1,2] into [3,1].
    ASSERT_TRUE(Conn().ExecSQLValues(
        "UPDATE Rp_ZB SET sColCheck=?, sCellCheck=?, sCellCalc=? WHERE sZBID=5",
        {QStringLiteral("3=1+2"), QStringLiteral("[2,3]>=[3,3]"), QStringLiteral("[3,1]=[1,1]+[1,2]")}));
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan); // makes the data table
    // Row 1 passes with 1+2=3, row 2 fails with 6 against 0+5, row 3 with 2 against 7+8. The cell
    // check holds for now, since 6>=2.
    StoreRow(1, {1, 2, 3});
    StoreRow(2, {0, 5, 6});
    StoreRow(3, {7, 8, 2});
    // The rows were written past the window, so it has to read them again.
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();
    const QString unmarked = Marks(book);
    ASSERT_EQ(unmarked, "...|...|...");

    TfamRpCheckPanel *panel = window.CheckActions()->Panel();
    QTest::keyClick(window.GridWidget(), Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(Lines(panel), QStringList({"列校验: 3=1+2", "    第 2 行, 6≠5", "    第 3 行, 2≠15"}));
    // The first line is the formula itself and marks both failing rows: column 3, the left side,
    // in red, columns 1 and 2 in yellow.
    EXPECT_EQ(Marks(book), "...|YYR|YYR");
    SaveGrab(&window, QStringLiteral("entry-check-panel"));

    // Item 2 is the third line, the failure of data row 3, so the marks on the row above it go
    // away.
    QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, {},
                      panel->List()->visualItemRect(panel->List()->item(2)).center());
    EXPECT_EQ(Marks(book), "...|...|YYR");

    // These make the column check right (5=0+5 and 15=7+8) but break the cell check, as 5>=15 is
    // false. The single step therefore moves on to that next formula.
    Type(window, 4, 4, QStringLiteral("5"));
    Type(window, 5, 4, QStringLiteral("15"));
    panel->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(Lines(panel), QStringList({"行列校验: [2,3]>=[3,3] ==> 5<=15"}));
    // Red is [2,3] on the left of the comparison, yellow is [3,3] on the right.
    EXPECT_EQ(Marks(book), "...|..R|..Y");
    // 3 satisfies 5>=3 but breaks the column check passed before, 3 against 7+8. Running all
    // starts from the first formula again and so finds it.
    Type(window, 5, 4, QStringLiteral("3"));
    panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
    EXPECT_EQ(Lines(panel), QStringList({"列校验: 3=1+2", "    第 3 行, 3≠15"}));
    // Now all of them hold: 15=0+15, 15=7+8 and 15>=15.
    Type(window, 4, 3, QStringLiteral("15"));
    Type(window, 4, 4, QStringLiteral("15"));
    Type(window, 5, 4, QStringLiteral("15"));
    // The panel's buttons check the figures in the grid without saving them, so Modified is still
    // set afterwards, unlike after Ctrl+F2.
    panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
    EXPECT_EQ(Lines(panel), QStringList({"校验通过!!!"}));
    EXPECT_EQ(Marks(book), unmarked);
    // 表内校验 checks saved figures: the typed ones are saved first, without asking.
    EXPECT_TRUE(window.EntryInfo().Modified);
    QTest::keyClick(window.GridWidget(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(Lines(panel), QStringList({"校验通过!!!"}));
    EXPECT_FALSE(window.EntryInfo().Modified);
    EXPECT_EQ(Stored(2, 3).toDouble(), 15);

    panel->findChild<QToolButton *>(QStringLiteral("sbHideCheckPanel"))->click();
    EXPECT_FALSE(panel->isVisible());

    // The calculation writes 1+2=3 over the 7 in [3,1], and one undo brings the 7 back.
    QTest::keyClick(window.GridWidget(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(book.Text(5, 2), "3");
    EXPECT_TRUE(window.EntryInfo().Modified);
    window.EntryInfo().UndoRedo.Undo();
    EXPECT_EQ(book.Text(5, 2), "7");
    // After the undo the grid equals the saved rows again, so the flag is put back by hand.
    window.EntryInfo().Modified = false;

    QString shownFormulas;
    // Arranged before the action is triggered, because the formula view is modal; its handler also
    // has to close it, or trigger() would not return.
    OnNextModal([&shownFormulas](QWidget *view) {
        shownFormulas = view->windowTitle();
        SaveGrab(view, QStringLiteral("entry-check-formulas"));
        view->close();
    });
    window.findChild<QAction *>(QStringLiteral("actViewInCheckFormula"))->trigger();
    EXPECT_EQ(shownFormulas, "表内校验公式");
}

// The panel holds the results of the report on the grid only: the next unit
// (F6) or sub-table (F4) opened takes them away with their marks.
TEST_P(frmRpEntryMgrCheckTest, AnotherReportOpenedTakesThePreviousResultsAway)
{
    if (IsSkipped())
        return;
    AddCatalogue();
    AddZB(5, true);
    AddZB(6, true);
    // Without a WHERE both sub-tables get the formula, and ordering them by id makes 6 the one
    // that F4 opens after 5.
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sColCheck=?, sDispOrder=sZBID", {QStringLiteral("3=1+2")}));
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan); // makes the data table
    // Only data row 2 fails, with 6 against 0+5.
    StoreRow(2, {0, 5, 6});
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();
    TfamRpCheckPanel *panel = window.CheckActions()->Panel();

    QTest::keyClick(window.GridWidget(), Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(Marks(book), "...|YYR|...");
    QTest::keyClick(window.GridWidget(), Qt::Key_F6);
    ASSERT_EQ(window.EntryInfo().DWID, 10);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Marks(book), "...|...|...");

    // Nothing was stored for unit 10, and its check passes. That also shows the panel again, so
    // that F4 has something to take away.
    QTest::keyClick(window.GridWidget(), Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(Lines(panel), QStringList({"校验通过!!!"}));
    QTest::keyClick(window.GridWidget(), Qt::Key_F4);
    ASSERT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_FALSE(panel->isVisible());
}

// With 自动计算 on, opening a report whose figures the calculation would not
// change leaves it unmodified; one it changes is modified.
TEST_P(frmRpEntryMgrCheckTest, AutomaticCalculationModifiesOnlyWhatItChanges)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // [3,3] is to be twice [1,3]. The rows stored below already agree, 3.5*2=7, so the first
    // reload has nothing to change.
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sCellCalc=? WHERE sZBID=5", {QStringLiteral("[3,3]=[1,3]*2")}));
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    StoreRow(1, {1, 2, 3.5});
    StoreRow(3, {7, 8, 7});
    // Switched on only after the report was opened and its rows stored, so the reload is where the
    // calculation meets these figures.
    window.findChild<QAction *>(QStringLiteral("actSetAutoCalc"))->setChecked(true);
    window.EntryInfo().ReloadData();
    EXPECT_FALSE(window.EntryInfo().Modified);
    EXPECT_EQ(book.Text(5, 4), "7");

    // Changed behind the window's back: the calculation now gives 4*2=8 where 7 is stored, and
    // that difference sets Modified.
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE " + Table + " SET C3=4 WHERE sRow=1", {}));
    window.EntryInfo().ReloadData();
    EXPECT_TRUE(window.EntryInfo().Modified);
    EXPECT_EQ(book.Text(5, 4), "8");
    window.findChild<QAction *>(QStringLiteral("actSetAutoCalc"))->setChecked(false);
    window.EntryInfo().Modified = false;
}

// The report's note numbers take part: the check reads the stored number,
// the calculation writes one back into the note, and a save stores it.
TEST_P(frmRpEntryMgrCheckTest, TheReportsNoteNumbersAreCheckedCalculatedAndSaved)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // Row 0 in a formula means the note: [0,1] is the number at ①, [0,2] the one at ②. The check
    // compares the first with [1,1], the calculation fills the second.
    ASSERT_TRUE(Conn().ExecSQLValues(
        "UPDATE Rp_ZB SET sNoteInfo=?, sCellCheck=?, sCellCalc=? WHERE sZBID=5",
        {QStringLiteral("职工①人，其中②人"), QStringLiteral("[0,1]=[1,1]"), QStringLiteral("[0,2]=[1,1]*2")}));
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    StoreRow(1, {12, 0, 0});
    // Stored as sIndex 1 with the same 12 as [1,1], so the check passes only if the note's number
    // is really read.
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sIndex, sFlag, sData) VALUES (1, 2, 5, 9, ?, ?, 1, 1, 12)",
                                     {Jan, Jan}));
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();

    TfamRpCheckPanel *panel = window.CheckActions()->Panel();
    QTest::keyClick(window.GridWidget(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(Lines(panel), QStringList({"校验通过!!!"}));

    QTest::keyClick(window.GridWidget(), Qt::Key_F3, Qt::ControlModifier);
    // Both places now show numbers, the stored 12 and the calculated 12*2=24, and the memo on the
    // window must have followed the text.
    EXPECT_EQ(window.EntryInfo().Notes.NoteText, QStringLiteral("职工『12』人，其中『24』人"));
    EXPECT_EQ(window.findChild<TRpNoteMemo *>()->toPlainText(), window.EntryInfo().Notes.NoteText);
    ASSERT_TRUE(window.SaveData());
    // No row with sIndex 2 was inserted above, so this one comes from the save.
    QSqlQuery stored = Conn().OpenQuery(
        QStringLiteral("SELECT sData FROM Rp_SJ_NoteFloat WHERE sZBID=5 AND sDWID=9 AND sIndex=2"), {});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toDouble(), 24);
}

KORP_DB_TEST_ENGINES(frmRpEntryMgrCheckTest);

} // namespace
