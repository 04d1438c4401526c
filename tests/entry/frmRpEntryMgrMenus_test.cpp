#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpUserKind.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpEntryMgrUnt.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Sub-tables 5 and 6 (standard) of the fixture's table set, unit 9 in January.
class frmRpEntryMgrMenusTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        RpEntryFixture::FillDatabase();
        LoginGlobals().IsMonthType = true;
        LoginGlobals().CurrentUser = RpAdministratorUser;
        AddZB(5, true);
        AddZB(6, true);
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sDispOrder=sZBID"));
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 1, ?, ?)",
                   {{9, QStringLiteral("第一分厂"), 1}, {10, QStringLiteral("第二分厂"), 2}});
    }
    void TearDown() override
    {
        LoginGlobals().IsMonthType = false;
        LoginGlobals().CurrentUser.clear();
        RpEntryFixture::TearDown();
    }
    void Open(TfrmRpEntryMgr &window)
    {
        window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
        ShowActive(&window);
        window.GridWidget()->setFocus();
    }
    // Keys go where the operator's would: the grid, or its open editor.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The captions of the actions, "-" for a separator.
    static QStringList Captions(const QList<QAction *> &actions)
    {
        QStringList captions;
        for (const QAction *action : actions)
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return captions;
    }
    static QMenu *Menu(TfrmRpEntryMgr &window, const QString &title)
    {
        for (QAction *action : window.findChild<QMenuBar *>()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    static QAction *Action(TfrmRpEntryMgr &window, const char *name)
    {
        return window.findChild<QAction *>(QLatin1String(name));
    }
    // Opens the menu and clicks the entry, as the operator does.
    static void Choose(TfrmRpEntryMgr &window, const QString &title, const char *name)
    {
        QMenu *menu = Menu(window, title);
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Action(window, name)).center());
        window.GridWidget()->setFocus();
    }
    // Types into the active cell and ends with Enter; where the grid's active cell went (row * 10 + column).
    static int TypeEnter(TF1Book &book, int row, int col, const QString &text)
    {
        book.SetActiveCell(row, col);
        QTest::keyClicks(QApplication::focusWidget(), text);
        Key(Qt::Key_Return);
        return book.Row() * 10 + book.Col();
    }
    static QStringList Texts(TF1Book &book, const TF1Range &range)
    {
        QStringList texts;
        for (int row = range.Row1; row <= range.Row2; ++row)
            for (int col = range.Col1; col <= range.Col2; ++col)
                texts << book.Text(row, col);
        return texts;
    }
};

TEST_P(frmRpEntryMgrMenusTest, MenusPopUpAndToolBarHoldEveryCommand)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    const std::pair<const char *, QStringList> menus[] = {
        {"文件(&F)",
         {"打开", "-", "保存", "另存为汇总数据", "-", "录入单位信息", "生成报送盘", "查看上报盘", "-", "页面设置",
          "预览", "打印", "-", "输出到 Excel", "批量输出", "-", "退出"}},
        {"编辑(&E)",
         {"撤消", "重复", "-", "剪切", "复制", "粘贴", "清除", "-", "上一张表", "下一张表", "选表...", "-",
          "上一个单位", "下一个单位", "选单位..."}},
        {"操作(&O)",
         {"表内校验", "表间校验 ...", "-", "表内计算", "表间计算 ...", "-", "人员备注 ...", "-", "反查", "-",
          "重新取数", "汇总 ..."}},
        {"设置(&S)", {"横向录入", "纵向录入", "-", "自动校验", "自动计算", "-", "锁定", "-", "调整行高、列宽"}},
        {"显示(&V)",
         {"缩小", "放大", "默认 100%", "-", "附注", "表内校验公式", "表内计算公式", "-", "上一次校验结果", "-",
          "标题栏", "-", "系统颜色设置"}},
        {"工具(&T)", {"计算器"}},
        {"帮助(&H)", {"内容", "关于"}},
    };
    QStringList titles;
    for (const auto &[title, entries] : menus) {
        titles << QString::fromUtf8(title);
        ASSERT_TRUE(Menu(window, QString::fromUtf8(title))) << title;
        EXPECT_EQ(Captions(Menu(window, QString::fromUtf8(title))->actions()), entries) << title;
    }
    EXPECT_EQ(Captions(window.findChild<QMenuBar *>()->actions()), titles);
    EXPECT_EQ(Captions(window.GridWidget()->actions()),
              QStringList({"表内校验", "表内计算", "-", "表间校验", "-", "反查", "-", "撤消", "-", "剪切", "复制",
                           "粘贴", "人员备注 ...", "-", "历史对比"}));
    EXPECT_EQ(Captions(window.findChild<QToolBar *>(QStringLiteral("ToolBar"))->actions()),
              QStringList({"打开", "保存", "-",    "预览",     "-",    "撤消", "重复",   "-",      "剪切", "复制",
                           "粘贴", "-",    "取数", "历史对比", "上表", "下表", "上单位", "下单位", "-",    " 退出 "}));
    EXPECT_EQ(ToolButtonsWithoutPicture(window.findChild<QToolBar *>(QStringLiteral("ToolBar"))), QStringList());

    const std::pair<const char *, QKeySequence> shortcuts[] = {
        {"actFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actFileSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"actFilePreview", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"actEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"actEditRedo", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"actEditPriorTbl", QKeySequence(Qt::Key_F3)},
        {"actEditNextTbl", QKeySequence(Qt::Key_F4)},
        {"actEditPriorDW", QKeySequence(Qt::Key_F5)},
        {"actEditNextDW", QKeySequence(Qt::Key_F6)},
        {"actSelZB", QKeySequence(Qt::Key_F7)},
        {"actSelDW", QKeySequence(Qt::Key_F8)},
        {"actOInCheck", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"actOInCalc", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"actOOutCheck", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"actOOutCalc", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"actOReLook", QKeySequence(Qt::CTRL | Qt::Key_F6)},
        {"actOFetchData", QKeySequence(Qt::CTRL | Qt::Key_F9)},
        {"actOPersonInfo", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"actViewZoomOut", QKeySequence(Qt::Key_F12)},
        {"actViewZoomIn", QKeySequence(Qt::Key_F11)},
        {"actViewNote", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"actViewLastCheck", QKeySequence(Qt::Key_F9)},
        {"actHelpConent", QKeySequence(Qt::Key_F1)},
    };
    for (const auto &[name, key] : shortcuts)
        EXPECT_EQ(Action(window, name)->shortcut(), key) << name;

    // What the editor does not offer is hidden.
    for (const char *name : {"actHisMatch", "actHelpAbout"})
        EXPECT_FALSE(Action(window, name)->isVisible()) << name;
    for (const char *name : {"actFileBatPrint", "actOPersonInfo"})
        EXPECT_TRUE(Action(window, name)->isEnabled()) << name;
    // Ctrl+B works on the grid: this template has no person range.
    ModalWatcher watcher;
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("该单元格不必录入备注信息")});
    SaveGrab(&window, QStringLiteral("entry-editor-menus"));

    // What the window mode hides stays hidden whatever the data kind offers.
    window.SetWindowMode({.IsTotalVersion = true, .Monthly = true});
    window.RefreshHeader();
    EXPECT_FALSE(Action(window, "actOFetchData")->isVisible());

    // A read-only report hides 保存 and the tool bar's separator after it.
    window.SetWindowMode({.TotalReadOnly = true, .Monthly = true});
    const QList<QAction *> tools = window.findChild<QToolBar *>(QStringLiteral("ToolBar"))->actions();
    EXPECT_FALSE(tools[1]->isVisible() || tools[2]->isVisible());
    window.SetWindowMode({.Monthly = true});
    EXPECT_TRUE(tools[1]->isVisible() && tools[2]->isVisible());
}

// A menu entry runs its command; so does its key, from the grid.
TEST_P(frmRpEntryMgrMenusTest, EntriesAndKeysRunTheirCommands)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    QMenu *edit = Menu(window, QStringLiteral("编辑(&E)"));
    edit->popup(window.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(Action(window, "actEditNextTbl")).center());
    EXPECT_EQ(window.EntryInfo().ZBID, 6);
    window.GridWidget()->setFocus();
    Key(Qt::Key_F3);
    EXPECT_EQ(window.EntryInfo().ZBID, 5);
    Key(Qt::Key_F4);
    EXPECT_EQ(window.EntryInfo().ZBID, 6);
}

// 纵向录入: Enter goes down the column, on to the top of the next one, and
// "=N" copies data column N down the current one; 横向录入: along the row, and
// "=N" copies data row N along it. Either is undone in one step, and the
// switch stays as set when another report opens.
TEST_P(frmRpEntryMgrMenusTest, EnterAndCopiesFollowTheDirectionOfEntry)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    StoreRow(1, {1, 2, 3});
    window.EntryInfo().ReloadData();
    TF1Book &book = *window.GridWidget()->Book();
    EXPECT_TRUE(Action(window, "actSetHInput")->isChecked());
    EXPECT_EQ(TypeEnter(book, 4, 3, QStringLiteral("6")), 44);

    Choose(window, QStringLiteral("设置(&S)"), "actSetVInput");
    EXPECT_TRUE(Action(window, "actSetVInput")->isChecked());
    EXPECT_FALSE(Action(window, "actSetHInput")->isChecked());
    EXPECT_EQ(TypeEnter(book, 4, 3, QStringLiteral("7")), 53);
    EXPECT_EQ(TypeEnter(book, 5, 3, QStringLiteral("8")), 34); // the last row: on to the next column
    EXPECT_EQ(TypeEnter(book, 3, 4, QStringLiteral("=2")), 44);
    EXPECT_EQ(Texts(book, {3, 4, 5, 4}), QStringList({"2", "7", "8"}));
    EXPECT_EQ(window.EntryInfo().UndoRedo.UndoList().back().Name, "行复制");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Texts(book, {3, 4, 5, 4}), QStringList({"3", "", ""}));

    Choose(window, QStringLiteral("设置(&S)"), "actSetHInput");
    EXPECT_EQ(TypeEnter(book, 5, 2, QStringLiteral("=1")), 53);
    EXPECT_EQ(Texts(book, {5, 2, 5, 4}), QStringList({"1", "2", "3"}));
    EXPECT_EQ(window.EntryInfo().UndoRedo.UndoList().back().Name, "列复制");
    EXPECT_TRUE(window.EntryInfo().Modified);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Texts(book, {5, 2, 5, 4}), QStringList({"", "8", ""}));

    // Beyond the data rows a copy is no figure.
    QString shown;
    AnswerNextMessage(shown, QStringLiteral("确定"));
    TypeEnter(book, 5, 3, QStringLiteral("=4"));
    EXPECT_EQ(shown, "输入错误，只运行录入数字");
    ShowActive(&window); // back from the message box
    window.GridWidget()->setFocus();

    Choose(window, QStringLiteral("设置(&S)"), "actSetVInput");
    window.EntryInfo().Modified = false;
    Key(Qt::Key_F4);
    ASSERT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_TRUE(Action(window, "actSetVInput")->isChecked());
    EXPECT_EQ(TypeEnter(book, 3, 2, QStringLiteral("5")), 42);
}

// 锁定, on at first, keeps a standard table's title rows and columns in view;
// off, they scroll with the figures from the top left, also in the next
// report opened.
TEST_P(frmRpEntryMgrMenusTest, TheLockFreezesTheTitlesOfEveryReportOpened)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    TF1Book &book = *window.GridWidget()->Book();
    QAction *lock = Action(window, "actSetLock");
    const auto frozen = [&book] { return std::pair{book.FixedRows(), book.FixedCols()}; };
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(frozen(), std::pair(2, 1));
    book.SetTopRow(4);
    book.SetLeftCol(3);
    Choose(window, QStringLiteral("设置(&S)"), "actSetLock");
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(frozen(), std::pair(0, 0));
    EXPECT_EQ(book.TopRow() * 10 + book.LeftCol(), 11);
    Key(Qt::Key_F4);
    ASSERT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(frozen(), std::pair(0, 0));
    Choose(window, QStringLiteral("设置(&S)"), "actSetLock");
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(frozen(), std::pair(2, 1));
}

// 调整行高、列宽 shows the headings, whose borders size the columns, in this
// report and the next one opened; off again, they go.
TEST_P(frmRpEntryMgrMenusTest, TheHeadingsSwitchLetsColumnsBeSized)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    TF1Book6 &grid = *window.GridWidget();
    TF1Book &book = *grid.Book();
    QAction *headings = Action(window, "actSetResize");
    EXPECT_FALSE(headings->isChecked());
    EXPECT_FALSE(book.ShowColHeading());
    Choose(window, QStringLiteral("设置(&S)"), "actSetResize");
    EXPECT_TRUE(headings->isChecked());
    EXPECT_TRUE(book.ShowRowHeading() && book.ShowColHeading());
    EXPECT_TRUE(window.EntryInfo().ShowHeadings);

    // Drag the right border of column 2's heading 30 pixels to the right.
    const int width = book.ColWidth(2);
    const QPoint border(grid.CellRect(3, 2).right() + 1, 3);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid.viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_GT(book.ColWidth(2), width);

    Key(Qt::Key_F4);
    ASSERT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_TRUE(headings->isChecked());
    EXPECT_TRUE(book.ShowRowHeading() && book.ShowColHeading());
    Choose(window, QStringLiteral("设置(&S)"), "actSetResize");
    EXPECT_FALSE(book.ShowRowHeading() || book.ShowColHeading());
    EXPECT_FALSE(window.EntryInfo().ShowHeadings);
}

// F12 (放大) and F11 (缩小) step the grid's scale by ten between 10% and
// 300%; 默认 100% goes back; another sub-table opens at 100%.
TEST_P(frmRpEntryMgrMenusTest, ZoomStepsBetweenItsBounds)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    TF1Book &book = *window.GridWidget()->Book();
    const struct
    {
        int from;
        Qt::Key key;
        int to;
    } steps[] = {{100, Qt::Key_F12, 110}, {290, Qt::Key_F12, 300}, {300, Qt::Key_F12, 300},
                 {100, Qt::Key_F11, 90},  {20, Qt::Key_F11, 10},   {10, Qt::Key_F11, 10}};
    for (const auto &step : steps) {
        book.SetViewScale(step.from);
        Key(step.key);
        EXPECT_EQ(book.ViewScale(), step.to) << step.from << " " << step.key;
    }
    Choose(window, QStringLiteral("显示(&V)"), "actViewZoomDefault");
    EXPECT_EQ(book.ViewScale(), 100);
    Choose(window, QStringLiteral("显示(&V)"), "actViewZoomOut");
    EXPECT_EQ(book.ViewScale(), 110);
    Key(Qt::Key_F4);
    ASSERT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_EQ(book.ViewScale(), 100);
}

// F7 and F8 list the sub-tables and units with their ids; the report then
// names the one chosen without its id.
TEST_P(frmRpEntryMgrMenusTest, TheChoosersListIdsWithNames)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    Open(window);
    const struct
    {
        Qt::Key key;
        const char *list;
        QStringList lines;
    } choosers[] = {{Qt::Key_F7, "famZB", {"5 表5", "6 表6"}}, {Qt::Key_F8, "famDW", {"9 第一分厂", "10 第二分厂"}}};
    for (const auto &chooser : choosers) {
        QStringList lines;
        OnNextModal([&](QWidget *dialog) {
            QListWidget *list = dialog->findChild<TfamRpList *>(QLatin1String(chooser.list))->lbItem;
            for (int row = 0; row < list->count(); ++row)
                lines << list->item(row)->text();
            list->setCurrentRow(1);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        Key(chooser.key);
        EXPECT_EQ(lines, chooser.lines) << chooser.list;
        ShowActive(&window); // back from the chooser
        window.GridWidget()->setFocus();
    }
    EXPECT_EQ(window.EntryInfo().ZBID, 6);
    EXPECT_EQ(window.EntryInfo().ZBName, "表6");
    EXPECT_EQ(window.EntryInfo().DWID, 10);
    EXPECT_EQ(window.EntryInfo().DWName, "第二分厂");
}

KORP_DB_TEST_ENGINES(frmRpEntryMgrMenusTest);

} // namespace
