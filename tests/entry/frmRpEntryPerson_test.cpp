// 人员备注: the persons of a person-range cell edited in their window, opened
// from the editor (Ctrl+B), every change in the person table at once, and the
// list printed to a PDF that pdftotext reads back.

#include "ModalWatcher.h"
#include "PdfText.h"
#include "RpEntryFixture.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmInputBoxDialogUnt.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpEntryPersonUnt.h"
#include "frmVeF1BookPreviewUnt.h"
#include "veEditGrid.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// A stored detail row: its id and display order.
using IdOrder = std::pair<int, int>;

// Tests the person window on its own and from the editor. The window belongs to the fixture, and
// Grid() and Trigger() need OpenWindow() to have run. Results are read from the person table and
// not just from the grid, because the window stores each change at once.
class frmRpEntryPersonTest : public RpEntryFixture
{
protected:
    // Sub-table 5 with its person range on the data cells 3:2 and 4:3, and
    // four person items: name, birth date, pay (10 digits, 2 decimals) and
    // the unit.
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
        AddZB(6, true);
        // The range is written in grid addresses: 3:2 is data cell 1:1 and 4:3 is data cell 2:2.
        // The persons themselves are stored under the data row and column.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sPersonRange='3:2,4:3' WHERE sZBID=5"));
        InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, "
                   "sItemOrder, sDispWidth, sItemDecimal) VALUES (1, 2, 5, ?, ?, ?, ?, ?, ?, ?)",
                   {{"A0101", "姓名", "S", 20, 1, 8, 0},
                    {"A0107", "出生日期", "D", 10, 2, 1, 0},
                    {"A0150", "工资", "N", 10, 3, 10, 2},
                    {"DWMC", "单位", "S", 40, 4, 12, 0}});
        // The person table gets its columns from the items, so they are inserted before this call.
        ASSERT_TRUE(Rp().PrepareZBPersonTable(1, 2, 5));
        // Rows of neighbouring cells, units and periods that no command may touch.
        StorePerson(9, Jan, 1, 2, 7, 5, "邻格");
        // The neighbours' ids 7, 3 and 4 matter: 7 is the highest in the table, so an id taken
        // over the whole table starts at 8.
        StorePerson(10, Jan, 1, 1, 3, 10, "邻单位");
        StorePerson(9, Feb, 1, 1, 4, 10, "二月");
    }
    void StorePerson(int dwId, const QDate &month, int row, int col, int id, int order, const QString &name)
    {
        // A person belongs to a single month, so one date fills both ends of the period. The flag
        // is 1, as in Param().
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + PersonTable
                                             + " (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, "
                                               "A0101) VALUES (?,?,?,1,?,?,?,?,?)",
                                         {dwId, month, month, row, col, id, order, name}))
            << Conn().LastErrorText().toStdString();
    }
    // The cell 1:1 (grid 3:2) of unit 9 in January.
    TRpPersonEditParam Param(const QString &cellText = QStringLiteral("12")) const
    {
        // Describes the same cell that StorePerson fills with row 1 and column 1. CellText is the
        // cell's figure, which the caption shows as the number of persons.
        TRpPersonEditParam param;
        param.ClassID = 1;
        param.TBID = 2;
        param.ZBID = 5;
        param.DWID = 9;
        param.Flag = 1;
        param.Row = 1;
        param.Col = 1;
        param.ClassName = QStringLiteral("人事");
        param.TBName = QStringLiteral("月报");
        param.ZBName = QStringLiteral("收入情况表");
        param.DWName = QStringLiteral("第一分厂");
        param.StartDate = Jan;
        param.EndDate = Jan;
        param.CellText = cellText;
        return param;
    }
    TfrmRpEntryPerson &OpenWindow()
    {
        // EXPECT is used and not ASSERT because ASSERT needs a function that returns nothing. The
        // focus goes to the grid at the end, where the key events of the tests are sent.
        Window = std::make_unique<TfrmRpEntryPerson>(Conn());
        EXPECT_TRUE(Window->Fill(Param()));
        ShowActive(Window.get());
        Window->Grid()->Spread()->setFocus();
        return *Window;
    }
    TveEditGrid &Grid() { return *Window->Grid(); }
    void Trigger(const char *name) { Window->findChild<QAction *>(QLatin1String(name))->trigger(); }
    // The cell's rows as (sID, sDispOrder) in display order.
    std::vector<IdOrder> CellRows(int dwId = 9, const QDate &month = QDate(2024, 1, 1), int col = 1)
    {
        // Without arguments this reads the cell under test, unit 9 in January, column 1. The id as
        // second sort key keeps the result definite if two rows share an order number.
        std::vector<IdOrder> rows;
        QSqlQuery query = Conn().OpenQuery("SELECT sID, sDispOrder FROM " + PersonTable
                                               + " WHERE sDWID=? AND sStartDate=? AND sRow=1 AND sCol=? "
                                                 "ORDER BY sDispOrder, sID",
                                           {dwId, month, col});
        while (query.next())
            rows.emplace_back(query.value(0).toInt(), query.value(1).toInt());
        return rows;
    }
    QVariant StoredItem(int id, const char *item)
    {
        // The column name is put into the text because a name cannot be bound as a value. No month
        // is given; this works since the February row has id 4 and the tests ask for 1 and 2. A
        // row that does not exist gives a null value just as an empty item does.
        QSqlQuery query = Conn().OpenQuery(
            QStringLiteral("SELECT %1 FROM %2 WHERE sDWID=9 AND sRow=1 AND sCol=1 AND sID=?").arg(item, PersonTable),
            {id});
        return query.next() ? query.value(0) : QVariant();
    }
    QStringList Neighbours()
    {
        // Collects every row outside the cell under test as text, so two calls can be compared in
        // full. The date is cut to ten characters because a driver may add a time.
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery("SELECT sDWID, sStartDate, sCol, sID, sDispOrder, A0101 FROM " + PersonTable
                                               + " WHERE NOT (sDWID=9 AND sStartDate=? AND sCol=1) ORDER BY sID",
                                           {Jan});
        while (query.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(query.value(0).toString(), query.value(1).toString().left(10), query.value(2).toString(),
                             query.value(3).toString(), query.value(4).toString(), query.value(5).toString());
        return rows;
    }
    // Types text into a cell of the grid and ends with Enter, as the user does.
    void TypeInto(int row, int col, const QString &text)
    {
        // The window has to be active: F2 opens the editor, which is then found as the widget with
        // the focus.
        Grid().SetActiveCell(row, col);
        QTableView *spread = Grid().Spread();
        QTest::keyClick(spread, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor opened";
        // The old text is selected so that the insertion replaces it; an empty text thereby clears
        // the cell.
        editor->selectAll();
        // Typed as an input method commits it (QTest types only ASCII keys).
        editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor hands its text over queued
    }

    const QDate Feb{2024, 2, 1};
    const QString PersonTable = GetZBPersonTableName(1, 2, 5);
    std::unique_ptr<TfrmRpEntryPerson> Window;
};

// What a row command does to the cell's rows: the rows before, the command
// with its active row (and the typed target row of 移动), the rows after.
struct TOrderCase
{
    const char *Name;
    std::vector<IdOrder> Before;
    const char *Command;
    // Grid rows count from 1; 0 leaves the active cell where the window put it.
    int ActiveRow;
    // Typed into the input box of AEditMove; the other commands do not use it.
    QString MoveTarget;
    std::vector<IdOrder> After;
};

// Runs each command on a freshly filled cell and compares the stored rows, the grid's row count
// and all neighbouring rows.
TEST_P(frmRpEntryPersonTest, RowCommandsKeepTheOrderAndTouchNoOtherCell)
{
    // An appended row gets the last order plus 10. An inserted row takes the number below the
    // active row's if it is free: between 10 and 20 that is 19, with id 8 from the whole table.
    // Between 10 and 11 nothing is free, so the new row takes 11, the old one moves to 12, and the
    // id is 3, one above the cell's own highest. Moving keeps the id and changes the order alone.
    const std::vector<TOrderCase> cases = {
        {"append to an empty cell", {}, "AEditAppend", 0, {}, {{1, 10}}},
        {"append after the last", {{1, 10}}, "AEditAppend", 1, {}, {{1, 10}, {2, 20}}},
        // A free number below: one less, the id over the whole table (7 is a neighbour's).
        {"insert before the first row", {{1, 10}, {2, 20}}, "AEditInsert", 1, {}, {{8, 9}, {1, 10}, {2, 20}}},
        {"insert into a gap", {{1, 10}, {2, 20}}, "AEditInsert", 2, {}, {{1, 10}, {8, 19}, {2, 20}}},
        {"insert without a gap", {{1, 10}, {2, 11}}, "AEditInsert", 2, {}, {{1, 10}, {3, 11}, {2, 12}}},
        {"insert into an empty cell", {}, "AEditInsert", 0, {}, {{1, 10}}},
        {"move the last before the first",
         {{1, 10}, {2, 20}, {3, 30}},
         "AEditMove",
         3,
         "1",
         {{3, 1}, {1, 10}, {2, 20}}},
        {"move without a gap", {{1, 10}, {2, 11}, {3, 30}}, "AEditMove", 3, "2", {{1, 10}, {3, 11}, {2, 12}}},
        {"move before the next row: nothing", {{1, 10}, {2, 20}}, "AEditMove", 1, "2", {{1, 10}, {2, 20}}},
        {"move before itself: nothing", {{1, 10}, {2, 20}}, "AEditMove", 2, "2", {{1, 10}, {2, 20}}},
        {"move past the last row: nothing", {{1, 10}, {2, 20}}, "AEditMove", 1, "9", {{1, 10}, {2, 20}}},
        {"delete leaves a gap", {{1, 10}, {2, 20}, {3, 30}}, "AEditDelete", 2, {}, {{1, 10}, {3, 30}}},
    };
    // Taken once before the first pass, so a change to a neighbour by one command fails that pass
    // and the ones after it.
    const QStringList neighbours = Neighbours();
    for (const TOrderCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the tested cell alone; the neighbours must stay, since their ids decide the ids
        // of new rows.
        ASSERT_TRUE(
            Conn().ExecSQLValues("DELETE FROM " + PersonTable + " WHERE sDWID=9 AND sStartDate=? AND sCol=1", {Jan}));
        for (const auto &[id, order] : c.Before)
            StorePerson(9, Jan, 1, 1, id, order, QStringLiteral("人%1").arg(id));
        // The window reads its rows in Fill, so it is made anew after the rows of this case are
        // stored.
        OpenWindow();
        if (c.ActiveRow > 0)
            Grid().SetActiveCell(c.ActiveRow, 1);
        QStringList asked;
        {
            // Moving asks through the input box and deleting through a message box. Another kind
            // of window is reported as a failure and closed, so that the command can still return.
            ModalWatcher watcher([&](QWidget *modal) {
                if (auto *input = qobject_cast<TfrmInputBoxDialog *>(modal)) {
                    asked << input->Label1->text();
                    input->edtValue->setText(c.MoveTarget);
                    input->Button1->click();
                } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    asked << box->text();
                    AnswerYes()(box);
                } else {
                    ADD_FAILURE() << modal->metaObject()->className();
                    modal->close();
                }
            });
            Trigger(c.Command);
        }
        // A move that changes nothing still asks for its target, so the prompt is expected in
        // every move case.
        if (qstrcmp(c.Command, "AEditMove") == 0) {
            EXPECT_EQ(asked, QStringList{QStringLiteral("移动到某一行前? ")});
        }
        if (qstrcmp(c.Command, "AEditDelete") == 0) {
            EXPECT_EQ(asked, QStringList{QStringLiteral("真的要删除吗?")});
        }
        EXPECT_EQ(CellRows(), c.After);
        // The grid has to follow the table without being filled again.
        EXPECT_EQ(Grid().MaxRows(), int(c.After.size()));
        EXPECT_EQ(Neighbours(), neighbours);
    }
}

TEST_P(frmRpEntryPersonTest, ANewRowCarriesTheUnitAndTheGridShowsRowsInOrder)
{
    OpenWindow();
    // The two rows get the ids 1 and 2, since ids start from the highest in the cell, which is
    // empty here.
    Trigger("AEditAppend");
    Trigger("AEditAppend");
    // The item DWMC is filled with the unit's name from the window's parameters, without being
    // typed.
    EXPECT_EQ(StoredItem(1, "DWMC").toString(), QStringLiteral("第一分厂"));
    QTableView *spread = Grid().Spread();
    EXPECT_EQ(spread->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    // The model counts from 0 and the grid from 1, so index 1,3 is the unit in the second row. For
    // the widths below, the birth date's display width of 1 counts as 10 and must come out wider
    // than the name's 8.
    EXPECT_EQ(spread->model()->index(1, 3).data().toString(), QStringLiteral("第一分厂"));
    // The active cell is on the new last row.
    EXPECT_EQ(Grid().ActiveRow(), 2);
    // A display width below 2 shows 10 characters wide.
    EXPECT_GT(spread->columnWidth(1), spread->columnWidth(0));
}

TEST_P(frmRpEntryPersonTest, TypedValuesAreStoredAtOnceInTheirKinds)
{
    StorePerson(9, Jan, 1, 1, 1, 10, "张三");
    OpenWindow();
    struct Case
    {
        int Col;
        QString Typed;
        QString Stored; // as text; "NULL" for no value
    };
    // A date may be typed in part and is completed with the first month or day: 2002 becomes
    // 2002-01-01. The name with an apostrophe shows that a quote in a value does not break the
    // statement, and an emptied cell is stored as NULL and not as an empty text.
    const Case cases[] = {
        {2, "2002-10", "2002-10-01"},
        {2, "2002", "2002-01-01"},
        {2, "1999-12-31", "1999-12-31"},
        {3, "1234.5", "1234.5"},
        {3, "-7", "-7"},
        {1, "O'Neil", "O'Neil"},
        {1, "", "NULL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        // Each case overwrites row 1, so the order matters for what stands in a cell before it is
        // typed into.
        TypeInto(1, c.Col, c.Typed);
        const QVariant stored = StoredItem(1, c.Col == 1 ? "A0101" : c.Col == 2 ? "A0107" : "A0150");
        if (c.Stored == QLatin1String("NULL")) {
            EXPECT_TRUE(stored.isNull());
        } else if (c.Col == 3) {
            // The pay is compared as a number, because engines may return it with different
            // trailing zeros.
            EXPECT_DOUBLE_EQ(stored.toDouble(), c.Stored.toDouble());
        } else {
            EXPECT_EQ(stored.toString().left(10), c.Stored);
        }
        // Besides the table, the grid must hold the value in its stored form: the completed date
        // and the number without padding zeros.
        EXPECT_EQ(Grid().Spread()->model()->index(0, c.Col - 1).data(Qt::EditRole).toString(),
                  c.Col == 3               ? QString::number(c.Stored.toDouble())
                      : c.Stored == "NULL" ? QString()
                                           : c.Stored);
    }
    // Enter moved on: from the name to the birth date.
    EXPECT_EQ(Grid().ActiveCol(), 2);
    // The number's editor takes no more than its decimals.
    Grid().SetActiveCell(1, 3);
    QTest::keyClick(Grid().Spread(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->clear();
    // Sent key by key, unlike in TypeInto, so each character meets the editor's limit. With two
    // decimals, 1.2345x stops at 1.23: the 4, the 5 and the letter are refused.
    QTest::keyClicks(editor, QStringLiteral("1.2345x"));
    EXPECT_EQ(editor->text(), QStringLiteral("1.23"));
    // Leaves the editor without storing the 1.23.
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_P(frmRpEntryPersonTest, AFailedWriteIsShownAndTheCellKeepsItsStoredValue)
{
    StorePerson(9, Jan, 1, 1, 1, 10, "张三");
    OpenWindow();
    // Another operator's change takes the pay item's column away meanwhile.
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE PersonCopy AS SELECT sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, "
                               "sID, sDispOrder, A0101, A0107, DWMC FROM "
                               + PersonTable));
    // The copy has every column but A0150 and takes over the old name. The open window still
    // offers the pay column, so typing into it leads to a statement the database rejects.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE " + PersonTable));
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE PersonCopy RENAME TO " + PersonTable));
    Conn().ForgetPrepared();
    QString shown;
    {
        // The box opens while TypeInto is still running, so it has to be answered from this
        // handler for the typing to return.
        ModalWatcher watcher([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            shown = box->text();
            box->accept();
        });
        TypeInto(1, 3, QStringLiteral("88"));
    }
    EXPECT_TRUE(shown.startsWith(QStringLiteral("保存失败："))) << shown.toStdString();
    // The column name is compared without case, since engines report it differently.
    EXPECT_TRUE(shown.contains(QStringLiteral("a0150"), Qt::CaseInsensitive)) << "the driver's text is missing";
    // The cell shows what is stored: nothing.
    EXPECT_EQ(Grid().Spread()->model()->index(0, 2).data().toString(), QString());
    // The failed write must leave the other items of the row in place.
    EXPECT_EQ(StoredItem(1, "A0101").toString(), QStringLiteral("张三"));
}

TEST_P(frmRpEntryPersonTest, KeysCopyPasteClearAndDeleteAsTheWindowDefines)
{
    StorePerson(9, Jan, 1, 1, 1, 10, "张三");
    StorePerson(9, Jan, 1, 1, 2, 20, "李四");
    OpenWindow();
    QTableView *spread = Grid().Spread();
    // Ctrl+C on 张三, Ctrl+V on 李四's name.
    Grid().SetActiveCell(1, 1);
    QTest::keyClick(spread, Qt::Key_C, Qt::ControlModifier);
    // The grid keeps a clipboard of its own, which the checks below read.
    EXPECT_FALSE(Grid().ClipBoard().Empty);
    Grid().SetActiveCell(2, 1);
    QTest::keyClick(spread, Qt::Key_V, Qt::ControlModifier);
    // Pasting is stored at once, just like typing.
    EXPECT_EQ(StoredItem(2, "A0101").toString(), QStringLiteral("张三"));
    // Into a column of another kind nothing is pasted.
    Grid().SetActiveCell(2, 3);
    // The clipboard holds a text and column 3 takes numbers, so the paste key has to leave the pay
    // null.
    EXPECT_FALSE(Grid().CanPaste());
    QTest::keyClick(spread, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(StoredItem(2, "A0150").isNull());
    // Ctrl+Shift+C is not Ctrl+C: the clipboard keeps 张三.
    TypeInto(1, 1, QStringLiteral("王五"));
    // The Enter in TypeInto moved the active cell on, so it is set back to the name. The cell now
    // holds 王五, and a wrong copy would show in the clipboard.
    Grid().SetActiveCell(1, 1);
    QTest::keyClick(spread, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid().ClipBoard().Text, QStringLiteral("张三"));
    // Ctrl+X takes the value and clears the cell.
    QTest::keyClick(spread, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Grid().ClipBoard().Text, QStringLiteral("王五"));
    // Cutting empties the stored item but keeps the row.
    EXPECT_TRUE(StoredItem(1, "A0101").isNull());
    // Del on one cell clears it without asking.
    Grid().SetActiveCell(2, 1);
    {
        ModalWatcher watcher;
        QTest::keyClick(spread, Qt::Key_Delete);
        EXPECT_EQ(watcher.Seen(), 0);
    }
    EXPECT_TRUE(StoredItem(2, "A0101").isNull());
    // Clearing both names removed no person; deletion needs whole rows selected.
    EXPECT_EQ(CellRows().size(), 2u);
    // Del with whole rows selected asks, then deletes them.
    spread->selectRow(0);
    {
        ModalWatcher watcher(AnswerYes());
        QTest::keyClick(spread, Qt::Key_Delete);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("真的要删除吗?")});
    }
    // The first grid row was person 1. Person 2 keeps its order number 20, since deleting does not
    // renumber.
    EXPECT_EQ(CellRows(), (std::vector<IdOrder>{{2, 20}}));
}

TEST_P(frmRpEntryPersonTest, TheEditorOpensThePersonsOfAPersonRangeCellOnly)
{
    StorePerson(9, Jan, 1, 1, 1, 10, "张三");
    // Uses the full editor, to show which cells lead to the person window and what it is given.
    TfrmRpEntryMgr editor(Rp());
    TRpEntryMgrInfo &info = editor.EntryInfo();
    info.ClassName = QStringLiteral("人事");
    info.TBName = QStringLiteral("月报");
    info.ZBName = QStringLiteral("收入情况表");
    info.DWName = QStringLiteral("第一分厂");
    info.OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&editor);
    editor.GridWidget()->setFocus();
    TF1Book &book = *editor.GridWidget()->Book();

    book.SetActiveCell(3, 3); // a figure cell outside the person range
    {
        // Grid 3:3 is not in the range 3:2,4:3, so the key gives a message and no window.
        ModalWatcher watcher;
        QTest::keyClick(editor.GridWidget(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("该单元格不必录入备注信息")});
    }
    ShowActive(&editor); // back from the message box
    editor.GridWidget()->setFocus();
    book.SetActiveCell(3, 2);
    QString caption;
    int listed = -1;
    {
        // The person window is modal, so everything done in it happens in this handler while the
        // key press waits. AClose at its end lets the press return.
        ModalWatcher watcher([&](QWidget *modal) {
            auto *window = dynamic_cast<TfrmRpEntryPerson *>(modal);
            ASSERT_TRUE(window) << modal->metaObject()->className();
            caption = window->windowTitle();
            // Counted before the append, so it shows the rows loaded from the table.
            listed = window->Grid()->MaxRows();
            window->findChild<QAction *>(QStringLiteral("AEditAppend"))->trigger();
            SaveGrab(window, QStringLiteral("RpEntryPerson"));
            window->findChild<QAction *>(QStringLiteral("AClose"))->trigger();
        });
        QTest::keyClick(editor.GridWidget(), Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The empty cell counts "0" persons; the cell is 1:1 of the data area.
    EXPECT_EQ(caption, QStringLiteral("1 行,1 列,0 人"));
    // One person is listed although the caption says 0: the caption takes its number from the
    // cell's figure and not from the rows.
    EXPECT_EQ(listed, 1);
    // The person added inside the editor's window is stored for the same unit, month and cell,
    // with the next order number.
    EXPECT_EQ(CellRows(), (std::vector<IdOrder>{{1, 10}, {2, 20}}));
}

TEST_P(frmRpEntryPersonTest, WithoutPersonItemsTheWindowDoesNotOpen)
{
    // Without items the person table would have no columns to edit.
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_BiuldItems"));
    ModalWatcher watcher;
    ShowRpPersonEdit(Conn(), nullptr, Param());
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("未定义人员备注指标,请到表样设计器中新建指标")});
    // The message is the only modal window seen, so the person window did not open behind it.
    EXPECT_EQ(watcher.Seen(), 1);
}

TEST_P(frmRpEntryPersonTest, CaptionCountsTheCellsPersons)
{
    // One window is filled twice, so the second caption must replace the first. No persons are
    // stored for either cell; the 12 comes from CellText.
    TfrmRpEntryPerson window(Conn());
    const struct
    {
        int Row, Col;
        const char *Text;
        const char *Caption;
    } cases[] = {{5, 3, "12", "5 行,3 列,12 人"}, {1, 1, "0", "1 行,1 列,0 人"}};
    for (const auto &c : cases) {
        TRpPersonEditParam param = Param(QString::fromUtf8(c.Text));
        param.Row = c.Row;
        param.Col = c.Col;
        ASSERT_TRUE(window.Fill(param));
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.Caption));
    }
}

TEST_P(frmRpEntryPersonTest, TheOutputSheetListsThePersonsAndPrintsToAPdf)
{
    StorePerson(9, Jan, 1, 1, 1, 10, "张三");
    StorePerson(9, Jan, 1, 1, 2, 20, "李四");
    // The ids 1 and 2 do not occur among the neighbours, so the id alone picks the row to update.
    ASSERT_TRUE(
        Conn().ExecSQLValues("UPDATE " + PersonTable + " SET A0150=0, A0107=? WHERE sID=1", {QDate(1980, 5, 6)}));
    ASSERT_TRUE(Conn().ExecSQL("UPDATE " + PersonTable + " SET A0150=3200.5 WHERE sID=2"));
    OpenWindow();
    // The window owns the report and its sheet; both are used only while it is open.
    TveF1BookReport &report = Window->PrepareOutput();
    TF1Book &sheet = *report.F1Book;
    // Three rows are the heading and two persons. Five columns are the running number and the four
    // items.
    EXPECT_EQ(sheet.MaxRow(), 3);
    EXPECT_EQ(sheet.MaxCol(), 5);
    const QStringList heading{sheet.Text(1, 1), sheet.Text(1, 2), sheet.Text(1, 3), sheet.Text(1, 4), sheet.Text(1, 5)};
    EXPECT_EQ(heading, (QStringList{"序号", "姓名", "出生日期", "工资", "单位"}));
    EXPECT_EQ(sheet.Text(2, 1), QStringLiteral("1"));
    EXPECT_EQ(sheet.Text(2, 3), QStringLiteral("1980-05-06"));
    EXPECT_EQ(sheet.Text(2, 4), QString()); // a 0 shows empty
    EXPECT_EQ(sheet.Text(3, 4), QStringLiteral("3200.5"));
    // Widths are 290 units per character, so the 1450 of the number column is five characters.
    EXPECT_EQ(sheet.ColWidth(3), 10 * 290); // display width 1 counts as 10
    EXPECT_EQ(sheet.ColWidth(1), 1450);
    // The heading is a fixed row here because persons follow it; with an empty list the count is
    // 0.
    EXPECT_EQ(report.FixedRow(), 1);
    EXPECT_TRUE(report.PrintGridLine);

    // The checks of the sheet are done by now, so a machine without the tool skips only the part
    // about the PDF.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    const QString pdf = TestFolder() + QStringLiteral("/人员.pdf");
    QString status;
    {
        // The first preview is printed. Any later modal window, including a preview reported
        // again, is closed so that the print command can return.
        int previews = 0;
        ModalWatcher watcher([&, choose = ChooseFile(pdf)](QWidget *modal) {
            if (qobject_cast<QFileDialog *>(modal)) {
                choose(modal);
            } else if (auto *preview = dynamic_cast<TfrmVeF1BookPreview *>(modal); preview && ++previews == 1) {
                status = preview->StatusText();
                preview->resize(900, 700);
                SaveGrab(preview, QStringLiteral("RpEntryPersonPreview"));
                // Printed from the preview, which then stays open until closed.
                QMetaObject::invokeMethod(preview->Action("tbtPrint"), &QAction::trigger, Qt::QueuedConnection);
            } else {
                modal->close();
            }
        });
        Trigger("actPrint");
        // At least the preview and the file dialog must have been seen; otherwise the PDF below
        // was not written by this run.
        EXPECT_GE(watcher.Seen(), 2);
    }
    EXPECT_EQ(status, QStringLiteral("第 1 页，共 1 页"));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages[0];
    // The expected texts pass through Readable() before the search, to bring them into the form of
    // the extracted page text.
    for (const QString &expected :
         {QStringLiteral("收入情况表，第一分厂"), QStringLiteral("序号"), QStringLiteral("张三"),
          QStringLiteral("李四"), QStringLiteral("1980-05-06"), QStringLiteral("3200.5")})
        EXPECT_TRUE(text.contains(Readable(expected))) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_P(frmRpEntryPersonTest, AnEmptyListPrintsTheHeadingWithoutFixedRows)
{
    OpenWindow();
    TveF1BookReport &report = Window->PrepareOutput();
    // Without persons the sheet consists of the heading alone, so no row may be fixed above a body
    // that does not exist.
    EXPECT_EQ(report.F1Book->MaxRow(), 1);
    EXPECT_EQ(report.FixedRow(), 0);
}

// Without this line the tests of the suite would be compiled but not run.
KORP_DB_TEST_ENGINES(frmRpEntryPersonTest);

} // namespace
