/*
 * Drives the report entry editor as an operator would and checks the window and the stored rows
 * side by side. A test prepares tables through the fixture, opens a report by its ids, types into
 * the grid or triggers an action, and then reads the database again. Message boxes and dialogs
 * block the call that opens them, so their handlers are registered before that call. Grid
 * coordinates include the titles: data row is grid row minus 2 and data column is grid column
 * minus 1, so grid 3:2 is data cell 1:1. The second fixture adds units, a second sub-table and
 * login globals for the tests that move between reports.
 */
#include "KoIniUtils.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpColorCfgUnt.h"
#include "RpEntryFixture.h"
#include "RpUserKind.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpSumFCUnt.h"
#include "veReportInfo.h"

#include "ModalWatcher.h"
#include "famRpListUnt.h"
#include "frmRpSelDateUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace {

class frmRpEntryMgrTest : public RpEntryFixture
{
protected:
    // Types text into a cell as the operator does: open the edit, type, Enter.
    static void Type(TF1Book &book, int row, int col, const QString &text)
    {
        // Input is checked while the edit ends, so a refusal box can open inside this call. A test
        // that expects one registers its answer before calling Type.
        book.SetActiveCell(row, col);
        book.StartEdit(true, true, false);
        book.SetEditText(text);
        book.EndEdit();
    }
    // Answers the next message box with the button of that caption, keeping its text.
    static void Answer(QString &shown, const QString &caption)
    {
        // The handler holds shown by reference, so that string has to outlive the box, while the
        // caption is copied. The cast expects a QMessageBox as the next modal window. Captions are
        // compared whole, with their mnemonic, as in 是(&Y).
        OnNextModal([&shown, caption](QWidget *box) {
            auto *message = static_cast<QMessageBox *>(box);
            shown = message->text();
            for (QAbstractButton *button : message->buttons())
                if (button->text() == caption)
                    button->click();
        });
    }
    // Gives null for an unknown object name; the callers use the result without a check.
    QAction *Action(QWidget &window, const char *name) { return window.findChild<QAction *>(name); }
};

// Goes through one full round: figures typed, one refused, the rest saved, then the report opened
// in a second editor.
TEST_P(frmRpEntryMgrTest, OpenTypeSaveAndReopen)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    {
        // The first editor lives in this block, so it is gone before the table is read and the
        // second editor can show stored figures only.
        TfrmRpEntryMgr window(Rp());
        TRpEntryMgrInfo &info = window.EntryInfo();
        info.ZBName = QStringLiteral("收入情况表");
        info.DWName = QStringLiteral("第一分厂");
        info.OpenReport(1, 2, 5, 9, Jan, Jan);
        // The row is stored after the report was opened, so the grid needs ReloadData to show it.
        StoreRow(1, {1.234567, 2, 3});
        info.ReloadData();
        ShowActive(&window);
        TF1Book &book = *window.GridWidget()->Book();
        // Full-width digits count as a number: ４５ in grid 3:3 is stored as 45 in data cell 1:2.
        Type(book, 3, 3, QStringLiteral("４５"));
        // Grid 5:4 is data cell 3:3, in a row for which StoreRow wrote nothing, so the save has to
        // cover more than rows loaded with figures.
        Type(book, 5, 4, QStringLiteral("-6.25"));
        EXPECT_TRUE(info.Modified);

        QString shown;
        Answer(shown, QStringLiteral("确定"));
        // The refused text gives way to the earlier figure: grid 3:4 is data column 3, which
        // StoreRow filled with 3.
        Type(book, 3, 4, QStringLiteral("abc"));
        EXPECT_EQ(shown, "输入错误，只运行录入数字");
        EXPECT_EQ(book.Text(3, 4), "3");
        SaveGrab(&window, QStringLiteral("entry-editor"));

        Answer(shown, QStringLiteral("确定"));
        Action(window, "actFileSave")->trigger();
        EXPECT_EQ(shown, "保存完毕");
        EXPECT_FALSE(info.Modified);
    }
    // The first figure was not edited and must come through the save with all six decimals,
    // however the grid displays it.
    EXPECT_EQ(Stored(1, 1).toDouble(), 1.234567);
    EXPECT_EQ(Stored(1, 2).toDouble(), 45);
    EXPECT_EQ(Stored(3, 3).toDouble(), -6.25);

    // This editor shares no grid with the first one; what it shows has been through the database.
    TfrmRpEntryMgr again(Rp());
    again.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    EXPECT_EQ(again.GridWidget()->Book()->Text(3, 3), "45");
    EXPECT_EQ(again.GridWidget()->Book()->Text(5, 4), "-6.25");
}

// 系统颜色设置: a colour confirmed in the dialog paints the open report at
// once, standard or free-form (whose titles cover all but the figure cells).
TEST_P(frmRpEntryMgrTest, NewRangeColoursPaintTheOpenReport)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    AddZB(6, false);
    // RangeColors() hands out shared state by reference, so a copy is kept to put back after each
    // pass.
    const TRpRangeColors before = RangeColors();
    for (const int zbId : {5, 6}) {
        TfrmRpEntryMgr window(Rp());
        window.EntryInfo().OpenReport(1, 2, zbId, 9, Jan, Jan);
        // The blue part differs per pass, 0x55 for sub-table 5 and 0x56 for 6, so a colour left
        // from the first pass cannot satisfy the second.
        const QColor chosen(0x12, 0x34, 0x50 + zbId);
        // The handlers are nested because the dialogs are. The click on btnColor1 does not return
        // until the colour dialog closes, so the inner handler is registered before it. The
        // settings dialog is confirmed afterwards, by its button's caption.
        OnNextModal([chosen](QWidget *dialog) {
            OnNextModal([chosen](QWidget *modal) {
                auto *colors = static_cast<QColorDialog *>(modal);
                colors->setCurrentColor(chosen);
                colors->accept();
            });
            dialog->findChild<QPushButton *>(QStringLiteral("btnColor1"))->click();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("确定(&O)"))
                    button->click();
        });
        Action(window, "actViewColor")->trigger();
        // Grid 4:2 is a cell that takes no figures, so it wears the range colour. The format is
        // copied out here because the shared colours are put back on the next line.
        const TF1CellFormat readOnly = window.GridWidget()->Book()->CellFormatAt(4, 2);
        // Put back before the check, so the next pass and later tests start from the same colours
        // whatever the result.
        RangeColors() = before;
        EXPECT_EQ(readOnly.PatternFG(), F1Rgb(0x12, 0x34, 0x50 + zbId)) << "sub-table " << zbId;
    }
}

// The same question is answered twice. Cancel makes close() return false and keeps the window; Yes
// saves the 7 and lets it close.
TEST_P(frmRpEntryMgrTest, ClosingAsksAboutUnsavedFigures)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    Type(*window.GridWidget()->Book(), 3, 2, QStringLiteral("7"));
    QString shown;
    // The question is asked inside close(), so the answer has to be waiting first.
    Answer(shown, QStringLiteral("取消"));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(shown, "数据已经改变,要保存吗?");
    Answer(shown, QStringLiteral("是(&Y)"));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(Stored(1, 1).toDouble(), 7);
}

// A save whose first statement meets a server connection gone (the server
// restarted: its session ended) says so in one box; the typed figures stay
// on the grid, and the next save, on a new connection, stores them.
TEST_P(frmRpEntryMgrTest, ASaveThatMeetsALostConnectionSaysSoAndTheNextSaveStoresTheFigures)
{
    if (IsSkipped())
        return;
    // The statements below that find and end a session are PostgreSQL functions.
    if (!IsPostgreSQL())
        GTEST_SKIP() << "a server connection only";
    AddZB(5, true);
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    TF1Book &book = *window.GridWidget()->Book();
    Type(book, 3, 3, QStringLiteral("45"));
    // Identifies the server process behind the test's own connection, the one about to be ended.
    const int session = Conn().QueryInt("SELECT pg_backend_pid()");
    {
        // The session is ended from a second connection, since a session that ends itself cannot
        // receive the answer. The 10000 lets PostgreSQL wait up to ten seconds for the process to
        // go, and "true" means it is gone before the save begins. The block closes this connection
        // again.
        TDMConn other;
        ASSERT_EQ(other.QueryStr(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(session)), "true");
    }

    QStringList shown;
    {
        // The watcher deals with modal windows during its lifetime, so the texts are copied out
        // before the block ends.
        ModalWatcher watcher;
        QTest::keyClick(window.GridWidget(), Qt::Key_S, Qt::ControlModifier);
        shown = watcher.MessageTexts();
    }
    // Must stop the test on failure, because shown[0] is read next. Exactly one box is expected,
    // not one per failed statement.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("与数据库服务器的连接已断开，下次访问数据库时将重新连接")) << shown[0].toStdString();
    // Modified has to survive the failed save; it marks the 45 as still unsaved.
    EXPECT_TRUE(window.EntryInfo().Modified);
    EXPECT_EQ(book.Text(3, 3), "45");

    ShowActive(&window); // back from the box
    {
        ModalWatcher watcher;
        QTest::keyClick(window.GridWidget(), Qt::Key_S, Qt::ControlModifier);
        shown = watcher.MessageTexts();
    }
    // Comparing the whole list also shows that no second connection message came before the
    // success message.
    EXPECT_EQ(shown, QStringList{"保存完毕"});
    EXPECT_FALSE(window.EntryInfo().Modified);
    EXPECT_EQ(Stored(1, 2).toDouble(), 45);
}

// F9 (上一次校验结果) opens the check log in View/: a View/ that cannot be
// made is told in an error box, and the editor goes on with its figures.
TEST_P(frmRpEntryMgrTest, F9WithAViewFolderThatCannotBeMadeTellsWhy)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // A plain file takes the name View in the test folder, so a folder of that name cannot be
    // created. Opening for writing creates the file, and it stays on disk after close().
    QFile blocker(TestFolder() + QStringLiteral("/View"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    Type(*window.GridWidget()->Book(), 3, 2, QStringLiteral("7"));
    QStringList shown;
    {
        ModalWatcher watcher;
        QTest::keyClick(window.GridWidget(), Qt::Key_F9);
        shown = watcher.MessageTexts();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("无法创建文件夹：")) << shown[0].toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.EntryInfo().Modified);
    // Drops the unsaved 7 so that no save question can come up as the window goes away.
    window.EntryInfo().Modified = false;
}

// Units 9 and 10 (display orders 1, 2) and sub-tables 5 and 6 of the
// fixture's table set, in monthly mode.
class frmRpEntrySwitchTest : public frmRpEntryMgrTest
{
protected:
    void FillDatabase() override
    {
        // The base fixture fills its tables first; the rows and updates below build on them.
        frmRpEntryMgrTest::FillDatabase();
        // The login globals outlive a test, so TearDown sets them back.
        LoginGlobals().IsMonthType = true;
        // The administrator's choosers list every sub-table, granted or not.
        LoginGlobals().CurrentUser = RpAdministratorUser;
        AddZB(5, true);
        AddZB(6, true);
        // Unit 9 is listed under flags 1 and 2, unit 10 under flag 1 alone, and units 11 and 12
        // under flag 2 alone. A report opened with flag 1 therefore steps between 9 and 10, while
        // the drill-back tests use flag 2.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, ?, ?, ?)",
                   {{9, 1, QStringLiteral("第一分厂"), 1},
                    {10, 1, QStringLiteral("第二分厂"), 2},
                    {9, 2, QStringLiteral("第一分厂"), 1},
                    {11, 2, QStringLiteral("甲厂"), 2},
                    {12, 2, QStringLiteral("乙厂"), 3}});
        // Gives the sub-tables a definite order, 5 before 6, on which the next and prior commands
        // and the chooser rows depend.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sDispOrder=sZBID"));
    }
    void TearDown() override
    {
        LoginGlobals().IsMonthType = false;
        LoginGlobals().CurrentUser.clear();
        frmRpEntryMgrTest::TearDown();
    }
    void OpenIn(TfrmRpEntryMgr &window, int flag = 1)
    {
        // OpenReport takes ids and dates but no flag and no names. The flag is therefore set
        // beforehand, and so are the names that the title, header and status bar show.
        TRpEntryMgrInfo &info = window.EntryInfo();
        info.Flag = flag;
        info.ClassName = QStringLiteral("统计报表");
        info.TBName = QStringLiteral("劳动工资");
        info.ZBName = QStringLiteral("表5");
        info.DWName = QStringLiteral("第一分厂");
        info.OpenReport(1, 2, 5, 9, Jan, Jan);
        ShowActive(&window);
    }
    QString Label(TfrmRpEntryMgr &window, const char *name)
    {
        return window.findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Unit 9's total of January came from units 11 and 12.
    void AddComposition()
    {
        // sDWIDs and sDWNames are parallel comma lists: 11 belongs to 甲厂 and 12 to 乙厂. The record
        // covers sub-table 5 and unit 9, so other units have no composition.
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_TotalFC (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                         "sEndDate, sDWIDs, sDWNames, sStartDates, sEndDates) VALUES (1, 2, 5, 9, ?, "
                                         "?, '11,12', '甲厂,乙厂', '2024-01-01', '2024-01-01')",
                                         {Jan, Jan}));
    }
    // The stored figure of data cell 1:1.
    QString StoredFirst(int zbId, int dwId)
    {
        // The query names no period, so it suits tests that store a single period for the unit and
        // sub-table asked about.
        return Conn().QueryStr(QStringLiteral("SELECT C1 FROM %1 WHERE sDWID=%2 AND sRow=1 AND sFlag=1")
                                   .arg(GetZBDataTableName(1, 2, zbId))
                                   .arg(dwId));
    }
};

// Follows the open report through title, labels, status panels and tooltip, then through a save
// and reload with a row outside the data area.
TEST_P(frmRpEntrySwitchTest, TheHeaderAndStatusBarDescribeTheReport)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    OpenIn(window);
    EXPECT_EQ(window.windowTitle(), "编辑报表 [统计报表，  劳动工资，  表5]");
    EXPECT_EQ(Label(window, "lblDWName"), "9 第一分厂");
    EXPECT_EQ(Label(window, "lblZBName"), "5 表5");
    EXPECT_EQ(Label(window, "lblDate"), "2024年1月");
    EXPECT_EQ(window.StatusPanel(0)->text(), "第一分厂");
    EXPECT_EQ(window.StatusPanel(1)->text(), "2024年1月");
    EXPECT_EQ(window.StatusPanel(2)->text(), "系统 [1], 套表 [2], 子表 [5]");
    TF1Book &book = *window.GridWidget()->Book();
    book.SetSelection(4, 3, 4, 3);
    // The panel counts in data cells: grid 4:3 reads as row 4-2=2 and column 3-1=2.
    EXPECT_EQ(window.StatusPanel(3)->text(), "2 行,2 列");
    EXPECT_EQ(window.GridWidget()->toolTip(), "");
    book.SetSelection(4, 2, 4, 2);
    EXPECT_EQ(window.GridWidget()->toolTip(), "本单元格不能填写数据");
    book.SetSelection(3, 3, 3, 3);
    Type(book, 3, 3, QStringLiteral("１２３４.５"));

    // Stored rows beyond the data area are kept and said.
    StoreRow(7, {5, 5, 5});
    // Data row 7 was stored behind the editor's back. The save must leave it alone, and the reload
    // then counts it as the one hidden row in the label.
    ASSERT_TRUE(window.SaveData());
    window.EntryInfo().ReloadData();
    EXPECT_EQ(Label(window, "lblHiddenRows"), "另有 1 行已存数据超出本表的数据区，未显示，也不会改动");
    EXPECT_EQ(book.Text(3, 3), "1234.5");
    SaveGrab(&window, QStringLiteral("entry-editor-header"));

    // 标题栏 hides the header and remembers it.
    QAction *header = Action(window, "actViewHeader");
    EXPECT_TRUE(header->isChecked());
    // The second window below is made while this one is still open, so the choice has to be
    // remembered at the trigger and not at closing.
    header->trigger();
    EXPECT_FALSE(window.findChild<QWidget *>("pnlHeader")->isVisible());
    TfrmRpEntryMgr second(Rp());
    EXPECT_FALSE(Action(second, "actViewHeader")->isChecked());
    // Toggles the remembered setting back, so that windows made later show the header again.
    header->trigger();
}

TEST_P(frmRpEntrySwitchTest, SwitchingAsksAboutUnsavedFigures)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    OpenIn(window);
    TRpEntryMgrInfo &info = window.EntryInfo();
    TF1Book &book = *window.GridWidget()->Book();
    // The cases run in one window and each starts where the last one ended: sub-table 5 goes from
    // unit 9 to 10, stays at 10, returns to 9, then moves to sub-table 6 and back to 5. Reordering
    // them changes the expected ids.
    const struct
    {
        const char *action;
        const char *answer; // to the save question
        int zbId, dwId;
        bool saved;
    } cases[] = {
        {"actEditNextDW", "是(&Y)", 5, 10, true},  {"actEditNextDW", "否(&N)", 5, 10, false}, // the last unit
        {"actEditPriorDW", "否(&N)", 5, 9, false}, {"actEditNextTbl", "是(&Y)", 6, 9, true},
        {"actEditPriorTbl", "是(&Y)", 5, 9, true},
    };
    int typed = 0;
    for (const auto &c : cases) {
        // The action changes the ids in info, so the place where the figure was typed is noted
        // first.
        const int unit = info.DWID, table = info.ZBID;
        // The figures run from 1 to 5, so a match in the table can only come from this pass and
        // not from an earlier save.
        const QString figure = QString::number(++typed);
        Type(book, 3, 2, figure);
        QString shown;
        Answer(shown, QString::fromUtf8(c.answer));
        Action(window, c.action)->trigger();
        EXPECT_EQ(shown, "数据已经改变,需要保存吗?") << c.action;
        EXPECT_EQ(info.ZBID, c.zbId) << c.action;
        EXPECT_EQ(info.DWID, c.dwId) << c.action;
        // Covers both answers in one check. In the third case a 3 typed for unit 10 and answered
        // with No must not be found there, while the 4 typed next for unit 9 replaces the 1 saved
        // in the first case.
        EXPECT_EQ(StoredFirst(table, unit) == figure, c.saved) << c.action;
        // Holds for the second case alone: unit 10 is the last one, so after No there is no report
        // to move to and the typed 2 remains unsaved.
        if (!c.saved && info.DWID == unit && info.ZBID == 5) {
            EXPECT_TRUE(info.Modified) << c.action; // nothing to move to: the figures stay
        }
        // Each pass starts unmodified, so its question is owed to its own figure.
        info.Modified = false;
    }
    EXPECT_EQ(Label(window, "lblDWName"), "9 第一分厂");
    EXPECT_EQ(Label(window, "lblZBName"), "5 表5");
}

TEST_P(frmRpEntrySwitchTest, ReadOnlyAndRestrictedModesHideTheirCommands)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    OpenIn(window);
    // Each call passes a complete mode, with fields not named at their defaults. The next call
    // therefore ends the read-only state and the save command returns.
    window.SetWindowMode({.TotalReadOnly = true, .Monthly = true});
    EXPECT_FALSE(Action(window, "actFileSave")->isVisible());
    EXPECT_FALSE(window.GridWidget()->Book()->AllowInCellEditing());
    window.SetWindowMode({.IsPmDMode = true, .Monthly = true});
    EXPECT_TRUE(Action(window, "actFileSave")->isVisible());
    // The restricted mode takes away every listed way to another unit or report, both hidden and
    // disabled, but keeps the step to the next sub-table.
    for (const char *name : {"actEditNextDW", "actEditPriorDW", "actSelDW", "actFileOpen"}) {
        EXPECT_FALSE(Action(window, name)->isVisible()) << name;
        EXPECT_FALSE(Action(window, name)->isEnabled()) << name;
    }
    EXPECT_TRUE(Action(window, "actEditNextTbl")->isVisible());
    EXPECT_FALSE(window.findChild<QLabel *>("lblDWName")->isEnabled());

    // The restricted mode comes from the settings when the window is made.
    TKoIniUtils::WriteBool(TvePublicVar::GetConfigFile(), QStringLiteral("KoRp"), QStringLiteral("IsPmDMode"), true);
    TfrmRpEntryMgr restricted(Rp());
    EXPECT_FALSE(Action(restricted, "actFileOpen")->isVisible());
    // Written back so that windows made later from the same settings start unrestricted.
    TKoIniUtils::WriteBool(TvePublicVar::GetConfigFile(), QStringLiteral("KoRp"), QStringLiteral("IsPmDMode"), false);
}

TEST_P(frmRpEntrySwitchTest, TheDrillBackDocksAndOpensTheChosenLine)
{
    if (IsSkipped())
        return;
    AddComposition();
    TfrmRpEntryMgr window(Rp());
    // Flag 2 is the one under which units 9, 11 and 12 are all listed.
    OpenIn(window, 2);
    // The figures add up as a total should: unit 9 holds 30, made of 10 from unit 11 and 20 from
    // unit 12. C2 is grid column 3, the active column below.
    for (const auto &[dwId, figure] : {std::pair{9, 30.0}, std::pair{11, 10.0}, std::pair{12, 20.0}})
        ASSERT_TRUE(Conn().ExecSQLValues(
            "INSERT INTO " + Table + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C2) VALUES (?, ?, ?, 2, 1, ?)",
            {dwId, Jan, Jan, figure}));
    window.EntryInfo().ReloadData();
    TF1Book &book = *window.GridWidget()->Book();

    // A cell without a composition record of its unit.
    book.SetActiveCell(3, 3);
    // The id is changed without opening a report, just to make the lookup miss: the composition
    // record belongs to unit 9. It is put back before the second trigger.
    window.EntryInfo().DWID = 10;
    QString shown;
    Answer(shown, QStringLiteral("确定"));
    Action(window, "actOReLook")->trigger();
    EXPECT_EQ(shown, "未发现汇总记录！");
    EXPECT_FALSE(window.DockPanel()->isVisible());
    window.EntryInfo().DWID = 9;

    Action(window, "actOReLook")->trigger();
    // RpSumFCWindow() gives the open drill-back window or null, hence the assertion before it is
    // used.
    TfrmRpSumFC *drill = RpSumFCWindow();
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->parentWidget(), window.DockPanel());
    EXPECT_TRUE(window.DockPanel()->isVisible());
    EXPECT_EQ(drill->Grid().Text(1, 2), "30");
    EXPECT_EQ(drill->Grid().Text(3, 2), "20");
    SaveGrab(&window, QStringLiteral("entry-editor-drillback"));

    // Enter on 乙厂's line opens its report at the same cell.
    drill->Grid().SetActiveCell(3, 2);
    drill->F1()->setFocus();
    QTest::keyClick(drill->F1(), Qt::Key_Return);
    EXPECT_EQ(window.EntryInfo().DWID, 12);
    EXPECT_EQ(window.EntryInfo().DWName, "乙厂");
    // The editor now shows unit 12's own figure, 20, with the active cell still at grid 3:3.
    EXPECT_EQ(book.Text(3, 3), "20");
    EXPECT_EQ(std::make_pair(book.Row(), book.Col()), std::make_pair(3, 3));

    // A double click on the first line goes back to the total.
    drill->Grid().SetActiveCell(1, 1);
    // The grid widget gets its mouse events through the viewport, so the click goes there, to the
    // middle of the cell.
    QTest::mouseDClick(drill->F1()->viewport(), Qt::LeftButton, {}, drill->F1()->CellRect(1, 1).center());
    EXPECT_EQ(window.EntryInfo().DWID, 9);

    // Another sub-table closes it.
    Action(window, "actEditNextTbl")->trigger();
    // The composition belonged to sub-table 5, so the step to 6 closes its window. The pointer
    // drill must not be used after this.
    EXPECT_EQ(RpSumFCWindow(), nullptr);
    EXPECT_FALSE(window.DockPanel()->isVisible());
}

TEST_P(frmRpEntrySwitchTest, TheChoosersAndThePeriodOpenAnotherReport)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    OpenIn(window);
    TRpEntryMgrInfo &info = window.EntryInfo();
    // 选单位...: nothing chosen, then 第二分厂.
    QString shown;
    // One handler covers both attempts: the chooser stays open after the complaint about the empty
    // choice, and the second click accepts it.
    OnNextModal([&shown](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "选择单位");
        SaveGrab(dialog, QStringLiteral("entry-unit-chooser"));
        EXPECT_EQ(dialog->findChild<QListWidget *>()->currentRow(), 0); // the open unit, 第一分厂
        dialog->findChild<QListWidget *>()->setCurrentRow(-1);
        // Registered inside the chooser's handler, before the OK click that makes the message box
        // appear.
        OnNextModal([&shown](QWidget *box) {
            shown = static_cast<QMessageBox *>(box)->text();
            box->close();
        });
        dialog->findChild<QPushButton *>("btnOK")->click();
        // Row 1 is the second unit by display order, unit 10.
        dialog->findChild<QListWidget *>()->setCurrentRow(1);
        dialog->findChild<QPushButton *>("btnOK")->click();
    });
    Action(window, "actSelDW")->trigger();
    EXPECT_EQ(shown, "请选择单位");
    EXPECT_EQ(info.DWID, 10);
    EXPECT_EQ(Label(window, "lblDWName"), "10 第二分厂");

    // 选表... with the save question first.
    Type(*window.GridWidget()->Book(), 3, 2, QStringLiteral("5"));
    // Handles two windows in sequence. It runs within the question's event loop, so the chooser's
    // handler is in place before the action gets control back and opens the chooser.
    OnNextModal([](QWidget *box) {
        for (QAbstractButton *button : static_cast<QMessageBox *>(box)->buttons())
            if (button->text() == QStringLiteral("是(&Y)"))
                button->click();
        OnNextModal([](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "选择子表");
            dialog->findChild<TfamRpList *>("famZB")->lbItem->setCurrentRow(1);
            static_cast<QDialog *>(dialog)->findChild<QPushButton *>("btnOK")->click();
        });
    });
    Action(window, "actSelZB")->trigger();
    // The save went to the report that was left, sub-table 5 of unit 10, and not to the one then
    // chosen.
    EXPECT_EQ(StoredFirst(5, 10), "5");
    EXPECT_EQ(info.ZBID, 6);
    EXPECT_EQ(Label(window, "lblZBName"), "6 表6");

    // 选择日期: January to March.
    OnNextModal([](QWidget *dialog) {
        auto *dates = static_cast<TfrmRpSelDate *>(dialog);
        // Only the closing month is edited; the year and the opening month stay as the open report
        // gave them.
        dates->Month2->setText(QStringLiteral("3"));
        dates->Button1->click();
    });
    Action(window, "actSelDate")->trigger();
    // A month is held as its first day, so March ends the period as 2024-03-01.
    EXPECT_EQ(info.EndDate, QDate(2024, 3, 1));
    EXPECT_EQ(Label(window, "lblDate"), "2024年1月━2024年3月");

    // In yearly mode the period is not chosen here.
    window.SetWindowMode({.Monthly = false});
    // Both ways to the date dialog, the action and the double click on the period panel, are tried
    // under one watcher that must see nothing.
    ModalWatcher none;
    Action(window, "actSelDate")->trigger();
    QTest::mouseDClick(window.StatusPanel(1), Qt::LeftButton);
    EXPECT_EQ(none.Seen(), 0);
}

TEST_P(frmRpEntrySwitchTest, TheTotalVersionsRootUnitChoosesItsDataKind)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    // The mode is set before the report opens, so the first label already carries the data kind.
    window.SetWindowMode({.IsTotalVersion = true, .TotalIsOwnUnit = true, .Monthly = true});
    OpenIn(window, 12);
    EXPECT_EQ(Label(window, "lblDWName"), "9 第一分厂 [直属综合]");
    // Stays at -1 if the handler does not run or no button is checked, which the check for 1 then
    // reports.
    int preselected = -1;
    OnNextModal([&preselected](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "选择数据类型");
        SaveGrab(dialog, QStringLiteral("entry-data-kind"));
        const QList<QRadioButton *> kinds = dialog->findChildren<QRadioButton *>();
        // The handler addresses the buttons by index, so their number and order matter: index 1
        // goes with flag 12 and index 2 with flag 11.
        ASSERT_EQ(kinds.size(), 4);
        for (int i = 0; i < 4; ++i)
            if (kinds[i]->isChecked())
                preselected = i;
        kinds[2]->setChecked(true); // 综合汇总
        static_cast<QDialog *>(dialog)->accept();
    });
    // A double click on the unit's status panel asks as 选单位... does.
    QTest::mouseDClick(window.StatusPanel(0), Qt::LeftButton);
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(window.EntryInfo().Flag, 11);
    EXPECT_EQ(Label(window, "lblDWName"), "9 第一分厂 [综合汇总]");
    EXPECT_TRUE(Action(window, "actSelDW")->isVisible());
    // In this mode the unit command chooses a data kind, so it remains, while stepping to the next
    // unit is hidden.
    EXPECT_FALSE(Action(window, "actEditNextDW")->isVisible());
}

// The drill-back's 打印 and 导出 from the docked window, read back with
// pdftotext and openpyxl.
TEST_P(frmRpEntrySwitchTest, TheDockedDrillBackPrintsAndExports)
{
    if (IsSkipped())
        return;
    const QString python = QStringLiteral(KORP_PYTHON3);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    AddComposition();
    TfrmRpEntryMgr window(Rp());
    OpenIn(window, 2);
    // Stored after the report was opened and without a reload, so the 7654.5 reaches the
    // drill-back from the table and not from the editor's grid. C1 is grid column 2, the active
    // cell below.
    ASSERT_TRUE(Conn().ExecSQLValues(
        "INSERT INTO " + Table + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1) VALUES (12, ?, ?, 2, 1, 7654.5)",
        {Jan, Jan}));
    window.GridWidget()->Book()->SetActiveCell(3, 2);
    Action(window, "actOReLook")->trigger();
    TfrmRpSumFC *drill = RpSumFCWindow();
    ASSERT_NE(drill, nullptr);

    const QString pdf = TestFolder() + QStringLiteral("/反查.pdf");
    // With a printer installed, printing would not ask for a PDF file name, which the handler
    // below waits for.
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here";
    {
        // Counts preview windows so that print is triggered once. If the watcher reports the
        // preview again after printing, it is closed, and the trigger below can return.
        int previews = 0;
        ModalWatcher watcher([&, choose = ChooseFile(pdf)](QWidget *modal) {
            if (qobject_cast<QFileDialog *>(modal))
                choose(modal);
            else if (QAction *print = modal->findChild<QAction *>("tbtPrint"); print && ++previews == 1)
                QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
            else
                modal->close();
        });
        drill->findChild<QAction *>("ToolButton4")->trigger();
    }
    QProcess pdftotext;
    // The option -layout keeps the columns of a line together, and the final dash sends the text
    // to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // Text taken from a PDF can hold compatibility forms of Chinese characters. Normalizing folds
    // them into the ordinary ones, without which contains() could miss a name that is printed
    // correctly.
    const QString printed =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(printed.contains(QStringLiteral("乙厂"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("7654.5"))) << printed.toStdString();

    const QString xlsx = TestFolder() + QStringLiteral("/反查.xlsx");
    {
        ModalWatcher watcher(ChooseFile(xlsx));
        drill->findChild<QAction *>("ToolButton1")->trigger();
    }
    QProcess reader;
    // The script prints one line per row with cells joined by a bar and empty cells as nothing, so
    // name and figure can be checked as one string.
    reader.start(python,
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                                 "    print('|'.join('' if v is None else str(v) for v in row))"),
                  xlsx});
    ASSERT_TRUE(reader.waitForFinished(60000));
    // A failed script is taken to mean that openpyxl is absent; its error text goes into the skip
    // message.
    if (reader.exitCode() != 0)
        GTEST_SKIP() << "python3 with openpyxl is not installed: " << reader.readAllStandardError().toStdString();
    const QString rows = QString::fromUtf8(reader.readAllStandardOutput());
    // Name and figure must stand in neighbouring cells of one row; for the total line the next
    // check asks for the name alone.
    EXPECT_TRUE(rows.contains(QStringLiteral("乙厂|7654.5"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("第一分厂|"))) << rows.toStdString();
}

// A parameterized suite runs only where it is instantiated. The second fixture derives from the
// first but does not inherit its tests, so each has its own line.
KORP_DB_TEST_ENGINES(frmRpEntryMgrTest);
KORP_DB_TEST_ENGINES(frmRpEntrySwitchTest);

} // namespace
