/*
 * Tests the window in which cells of report sheets are picked as indicators for an analysis. The
 * fixture stores four sub-tables that differ in layout, mark and readability. Window opens the
 * picker directly with given entries, while two tests go through ShowRpStudyOrderbyItems and its
 * table set chooser first. Select and DoubleClick act on the sheet, and Entries reads the two
 * parallel lists of entries and names. Modal steps are arranged before the action that opens them,
 * and nested where one dialog leads to the next.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpUserKind.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpStudyOrderbyItemsUnt.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// System 1 (人事) with table sets 2 (月报) and 4 (季报). 月报 holds, in display
// order: 5 收入表 (standard: 3 title rows, 2 title columns, 3 x 3 figures), 6
// an analysis template, 7 附表 (free-form, a 计算汇总 text in sReserve2) and 8,
// whose sheet cannot be read.
class RpStudyOrderbyItemsTest : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName, sDispOrder) VALUES (?, ?, ?)", {{1, "人事", 1}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName, sDispOrder) VALUES (1, ?, ?, ?)",
                   {{2, "月报", 1}, {4, "季报", 2}});
        // Six rows and five columns are the three title rows and two title columns plus 3 x 3
        // figures. The titles have gaps on purpose: column 4 is named only in row 2, column 5 only
        // in row 3, so the naming rule can be seen in the results.
        TF1Book standard;
        standard.SetMaxRow(6);
        standard.SetMaxCol(5);
        for (const auto &[row, col, text] : {std::tuple{1, 3, "工资"},
                                             {2, 4, "奖金"},
                                             {3, 3, "甲"},
                                             {3, 5, "丙"},
                                             {4, 1, "一车间"},
                                             {5, 1, "二车间"},
                                             {4, 2, "1"}})
            standard.SetEntry(row, col, QString::fromUtf8(text));
        // One title row and one title column leave a 2 x 2 data area, of which only the cell (2,
        // 2) has both titles.
        TF1Book free;
        free.SetMaxRow(3);
        free.SetMaxCol(3);
        free.SetEntry(1, 2, QStringLiteral("金额"));
        free.SetEntry(2, 1, QStringLiteral("甲"));
        // Just the value "3" in sReserve2 marks an analysis template. Null, a formula text and an
        // empty text stand for ordinary sub-tables and must all be offered.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder, sDataRows, sDataCols, sFixedRows, "
                   "sFixedCols, sIsStandardTable, sReserve2) VALUES (1, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {{5, "收入表", 1, 3, 3, 3, 2, true, QVariant(QMetaType(QMetaType::QString))},
                    {6, "分析", 2, 3, 3, 1, 1, true, "3"},
                    {7, "附表", 3, 2, 2, 1, 1, false, "C1=C2+C3"},
                    {8, "坏表", 4, 2, 2, 1, 1, false, ""}});
        // Sub-table 6 gets the same readable sheet as 5, so when it is passed over the reason can
        // only be its mark. Sub-table 8 gets bytes that are no workbook, to make loading fail.
        for (const auto &[zbId, sheet] : {std::pair{5, standard.WriteToBytes()},
                                          {6, standard.WriteToBytes()},
                                          {7, free.WriteToBytes()},
                                          {8, QByteArray("not a workbook")}})
            ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sZBID=?", {sheet, zbId}));
    }
    std::unique_ptr<TfrmRpStudyOrderbyItems> Window(const QString &entries = {}, const QString &names = {})
    {
        // The window is shown without its own modal loop, so a test can go on acting on it.
        // Entries and names are list texts matched by position; an entry that contains commas must
        // come quoted.
        TRpStudyItemsParam param;
        param.ClassID = 1;
        param.TBID = 2;
        param.Conditions = entries;
        param.Names = names;
        auto window = std::make_unique<TfrmRpStudyOrderbyItems>(Conn(), param);
        ShowActive(window.get());
        return window;
    }
    static QStringList Entries(const TfrmRpStudyOrderbyItems &window)
    {
        // Lines are paired by row number, so both lists must have the same length; a delete or
        // rename that touched the wrong row shows up here.
        QStringList entries;
        for (int i = 0; i < window.lbEntry->count(); ++i)
            entries << window.lbEntry->item(i)->text() + "=" + window.lbName->item(i)->text();
        return entries;
    }
    static void DoubleClick(TfrmRpStudyOrderbyItems &window, int row, int col)
    {
        // The click needs the cell's place in the viewport, so the cell must be scrolled into
        // view. An empty rectangle stops this helper with a failure.
        const QRect cell = window.F1Book->CellRect(row, col);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseDClick(window.F1Book->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void Select(TfrmRpStudyOrderbyItems &window, int row1, int col1, int row2, int col2)
    {
        window.Book->SetSelection(row1, col1, row2, col2);
        // The sheet takes the focus so that a shortcut sent to it afterwards, such as Ctrl+S,
        // arrives there.
        window.F1Book->setFocus();
    }
};

TEST_P(RpStudyOrderbyItemsTest, ABlockOfCellsIsChosenRowByRowNamedFromItsTitles)
{
    TRpStudyItemsParam param;
    param.ClassID = 1;
    param.TBID = 2;
    QStringList labels;
    OnNextModal([&](QWidget *modal) {
        auto *chooser = static_cast<TfrmRpSelectClassTB *>(modal);
        EXPECT_EQ(chooser->windowTitle(), "选择套表");
        EXPECT_EQ(chooser->famTree->veTree->currentItem()->text(0), "月报");
        // The click on the chooser's OK opens the picker before it returns, so the picker's
        // handler has to be set inside the chooser's.
        OnNextModal([&](QWidget *modal) {
            auto *window = static_cast<TfrmRpStudyOrderbyItems *>(modal);
            labels << window->windowTitle() << window->lblZB->text() << window->lblClass->text()
                   << window->lblTB->text();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            Select(*window, 4, 3, 5, 5);
            QTest::keySequence(window->F1Book, QKeySequence(Qt::CTRL | Qt::Key_S));
            SaveGrab(window, "study-indicator-window");
            window->actQuit->trigger();
        });
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpStudyOrderbyItems(Conn(), param, nullptr));
    EXPECT_EQ(labels, (QStringList{"选择分析指标", "5 收入表", "当前系统：1  人事", "当前套表：2  月报"}));
    // An entry is -1 for a standard table, the sub-table, then row and column counted from the
    // first figure. Sheet cell (4, 3) less 3 title rows and 2 title columns is 1,1, and (5, 5) is
    // 2,3.
    EXPECT_EQ(TScriptParses::ReadList(param.Conditions),
              (QStringList{"-1,5,1,1", "-1,5,1,2", "-1,5,1,3", "-1,5,2,1", "-1,5,2,2", "-1,5,2,3"}));
    // Column parts from title row 2, else row 1 (row 3 never); row parts from column 1.
    EXPECT_EQ(TScriptParses::ReadList(param.Names),
              (QStringList{"工资-一车间", "奖金-一车间", "-一车间", "工资-二车间", "奖金-二车间", "-二车间"}));
}

TEST_P(RpStudyOrderbyItemsTest, AListedCellStopsTheBlockAndTitlesAreRefused)
{
    auto window = Window("\"-1,5,1,2\"", "已选");
    // The listed entry 1,2 is sheet cell (4, 4), the middle of this block. Cell (4, 3) before it
    // is added, (4, 4) brings the message, and (4, 5) after it is never reached.
    Select(*window, 4, 3, 4, 5);
    QString shown;
    AnswerNextMessage(shown, "确定");
    window->actSelect->trigger();
    EXPECT_EQ(shown, "该单元格已经选择！");
    EXPECT_EQ(Entries(*window), (QStringList{"-1,5,1,2=已选", "-1,5,1,1=工资-一车间"}));
    EXPECT_EQ(window->lbEntry->currentRow(), 0)
        << Entries(*window).join(" ").toStdString(); // the listed one, in both lists
    EXPECT_EQ(window->lbName->currentRow(), 0);

    // These are a title cell alone, a block that begins in title column 2 and one that spans the
    // whole title area. A block touching titles is refused whole: its figure cells are not added
    // either, so the count stays 2.
    for (const auto &[row1, col1, row2, col2] : {std::tuple{3, 3, 3, 3}, {4, 2, 4, 3}, {1, 1, 5, 5}}) {
        // Cleared each round, so that the text of the round before cannot satisfy the check.
        shown.clear();
        AnswerNextMessage(shown, "确定");
        Select(*window, row1, col1, row2, col2);
        window->actSelect->trigger();
        EXPECT_EQ(shown, "此单元格不能作为分析指标");
    }
    EXPECT_EQ(window->lbEntry->count(), 2);
}

TEST_P(RpStudyOrderbyItemsTest, StepsSkipAnalysisTemplatesAndStopAtTheEnds)
{
    auto window = Window();
    ModalWatcher watcher;
    window->actPrior->trigger(); // the first: nothing happens
    EXPECT_EQ(window->lblZB->text(), "5 收入表");
    window->actNext->trigger();
    EXPECT_EQ(window->lblZB->text(), "7 附表"); // 6 is an analysis template
    EXPECT_EQ(window->Book->ColHeadingText(2), "2");
    EXPECT_TRUE(watcher.MessageTexts().isEmpty());
    window->actNext->trigger(); // 8 cannot be read
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"打开表样失败！"});
    // A failed load leaves both the label and the sheet on sub-table 7, and the next step back
    // starts from there.
    EXPECT_EQ(window->lblZB->text(), "7 附表");
    EXPECT_EQ(window->Book->Text(1, 2), "金额");
    window->actPrior->trigger();
    EXPECT_EQ(window->lblZB->text(), "5 收入表");
}

TEST_P(RpStudyOrderbyItemsTest, TheSubTableChooserOffersOrdinarySubTables)
{
    auto window = Window();
    QStringList offered;
    OnNextModal([&offered](QWidget *modal) {
        auto *chooser = static_cast<TfrmRpSelectZB *>(modal);
        for (int i = 0; i < chooser->lbZB->count(); ++i)
            offered << chooser->lbZB->item(i)->text();
        EXPECT_EQ(chooser->lbZB->currentRow(), 0);
        QListWidgetItem *free = chooser->lbZB->item(1);
        // The click goes to the viewport, where an item view takes its mouse input. No button
        // follows, so the click on the line alone makes the choice.
        QTest::mouseClick(chooser->lbZB->viewport(), Qt::LeftButton, {}, chooser->lbZB->visualItemRect(free).center());
    });
    QTest::mouseClick(window->lblZB, Qt::LeftButton);
    // Sub-table 8 is offered although its sheet cannot be read; the list leaves out analysis
    // templates only.
    EXPECT_EQ(offered, (QStringList{"5 收入表", "7 附表", "8 坏表"}));
    EXPECT_EQ(window->lblZB->text(), "7 附表");
}

TEST_P(RpStudyOrderbyItemsTest, FreeFormCellsAreSheetCoordinatesAndCancelFindsThem)
{
    auto window = Window();
    window->actNext->trigger();
    DoubleClick(*window, 2, 2);
    // The leading 0 marks a free-form table, whose row and column are taken from the sheet with no
    // titles subtracted. The name puts the row title first, the reverse of a standard table.
    EXPECT_EQ(Entries(*window), QStringList{"0,7,2,2=甲-金额"});
    Select(*window, 2, 2, 2, 2);
    // Cancelling works from the selected cell: it is turned into its entry again, and the line
    // with that entry goes from both lists.
    window->actCancel->trigger();
    EXPECT_TRUE(Entries(*window).isEmpty());
}

TEST_P(RpStudyOrderbyItemsTest, ARightClickPicksTheItemUnderThePointer)
{
    auto window = Window("\"-1,5,1,1\",\"-1,5,1,2\",\"-1,5,1,3\"", "a,b,c");
    for (QListWidget *list : {window->lbEntry, window->lbName}) {
        window->lbEntry->setCurrentRow(2);
        window->lbName->setCurrentRow(2);
        // Low in the first item: the Part's rounding of y / 20 would pick the second.
        const QRect first = list->visualItemRect(list->item(0));
        const QPoint at(first.center().x(), first.bottom() - 1);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        // The menu event is sent separately between press and release, with the same point in
        // local and screen coordinates.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menu);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        EXPECT_EQ(window->lbEntry->currentRow(), 0) << list->objectName().toStdString();
        EXPECT_EQ(window->lbName->currentRow(), 0);
        // Entry 1,1 is turned back into a sheet cell: 3 title rows plus 1 is row 4, 2 title
        // columns plus 1 is column 3.
        EXPECT_EQ(window->Book->GetSelection(0).Row1, 4); // its cell selected on the sheet
        EXPECT_EQ(window->Book->GetSelection(0).Col1, 3);
        // Either menu may be open, depending on the list clicked; both are closed before the next
        // round.
        window->PopupEntry->close();
        window->PopupName->close();
    }
}

TEST_P(RpStudyOrderbyItemsTest, EntriesAreDeletedAndRenamedAfterAsking)
{
    auto window = Window("\"-1,5,1,1\",\"-1,5,1,2\"", "a,b");
    window->lbEntry->setCurrentRow(0);
    QString asked;
    AnswerNextMessage(asked, "是(&Y)");
    window->actDeleteEntry->trigger();
    EXPECT_EQ(asked, "此操作不可恢复，确定要删除吗？");
    // Deleting an entry takes its name along, so the remaining line still pairs 1,2 with b.
    EXPECT_EQ(Entries(*window), QStringList{"-1,5,1,2=b"});
    window->lbName->setCurrentRow(0);
    OnNextModal([](QWidget *box) {
        EXPECT_EQ(box->windowTitle(), "修改");
        auto *edit = box->findChild<QLineEdit *>();
        // With the old name selected, the committed text replaces it instead of being added to it.
        edit->selectAll();
        // Chinese arrives from the input method.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("奖金合计"));
        QApplication::sendEvent(edit, &typed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    window->actRename->trigger();
    EXPECT_EQ(Entries(*window), QStringList{"-1,5,1,2=奖金合计"});
    AnswerNextMessage(asked, "否(&N)");
    window->actDeleteName->trigger();
    // This question ends in a plain question mark, the one for deleting an entry in a full-width
    // one; the comparison is exact.
    EXPECT_EQ(asked, "此操作不可恢复，确定要删除吗?");
    EXPECT_EQ(window->lbEntry->count(), 1);
}

TEST_P(RpStudyOrderbyItemsTest, AnotherTableSetDropsTheEntriesAndASystemIsRefused)
{
    TRpStudyItemsParam param;
    param.ClassID = 1;
    param.TBID = 2;
    param.Conditions = "-1,5,1,1";
    param.Names = "a";
    // Starting from -1 shows that the inner handler really ran, as 0 is the expected count.
    int listed = -1;
    QStringList refusals;
    OnNextModal([&](QWidget *modal) {
        auto *chooser = static_cast<TfrmRpSelectClassTB *>(modal);
        QTreeWidget *tree = chooser->famTree->veTree;
        tree->setCurrentItem(tree->topLevelItem(0));
        QString shown;
        AnswerNextMessage(shown, "确定");
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        refusals << shown;
        // The refusal leaves the chooser open, so the same dialog goes on to table set 4. Entries
        // belong to the table set they were picked in, which is why the old one must not appear
        // there.
        chooser->famTree->LocateTB(1, 4);
        OnNextModal([&listed](QWidget *modal) {
            listed = static_cast<TfrmRpStudyOrderbyItems *>(modal)->lbEntry->count();
            modal->close();
        });
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpStudyOrderbyItems(Conn(), param, nullptr));
    EXPECT_EQ(refusals, QStringList{"你选择的是系统表，请选择套表"});
    EXPECT_EQ(listed, 0);
    // The caller gets the new table set and an empty list back, though the window was merely
    // closed.
    EXPECT_EQ(param.TBID, 4);
    EXPECT_EQ(param.Conditions, "");
}

} // namespace

// This one line runs the tests of the fixture above; a further fixture would need its own.
KORP_DB_TEST_ENGINES(RpStudyOrderbyItemsTest);
