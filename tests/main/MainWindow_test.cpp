/*
 * Checks the main window as the user meets it: which actions and controls are offered to a user
 * kind in a report mode, what the actions hand to the libraries, and what the window stores. Open
 * writes the mode into Jq_Config, sets the user and builds the window; a test then triggers
 * actions or presses keys. Calls to libraries end in the probes, and modal dialogs are answered by
 * a ModalWatcher that must exist before the action starts. LoginGlobals(), the ini file and the
 * database carry the state between the window, its dialogs and the test.
 */
#include "IniFile.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "ProbeLibraries.h"
#include "PublicVar_Lib.h"
#include "SmallDisk.h"
#include "frmRpExitUnt.h"
#include "frmRpStaticWaitMsg.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

class MainWindow : public KorpDbTest
{
protected:
    void SetUp() override
    {
        KorpDbTest::SetUp();
        // Without this check a skipped engine would go on to create a schema without a connection.
        if (IsSkipped())
            return;
        ASSERT_TRUE(CreateSchema());
        // The folder is known once the base SetUp has run, so the probes are made here and not as
        // a plain member.
        probe = std::make_unique<ProbeLibraries>(ProgramFolder());
        probe->InstallAll();
    }

    // The closing slash is part of the result, so callers append a file name directly.
    QString ProgramFolder() const { return TestFolder() + '/'; }
    IniFile Config() const { return IniFile(ProgramFolder() + "KoZncfg.ini"); }

    // The window as the login leaves it for a user kind and report mode.
    TfrmRpSumMgr &Open(const QString &user, bool yearly, bool allSysType = true)
    {
        // The mode must be in the table before the window is built, because the constructor
        // arranges the window by it.
        Conn().ExecSQL(QStringLiteral("Update Jq_Config Set IsYearType = %1, AllSysType = %2")
                           .arg(Conn().Dialect().BoolLiteral(yearly), Conn().Dialect().BoolLiteral(allSysType)));
        LoginGlobals().CurrentUser = user;
        // The new window is built before the old one is destroyed. A reference from an earlier
        // Open is invalid after this line, so take what you need from it first.
        window = std::make_unique<TfrmRpSumMgr>(Conn());
        return *window;
    }

    void Press(const QKeySequence &key)
    {
        window->show();
        window->activateWindow();
        // Shortcuts go to the active window. A failed ASSERT leaves this helper and not the
        // calling test, which then goes on without the key press.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), key);
    }

    // window is declared after probe and so is destroyed first, while the libraries it may have
    // called are still in place.
    std::unique_ptr<ProbeLibraries> probe;
    std::unique_ptr<TfrmRpSumMgr> window;
};

TEST_P(MainWindow, OperatorsFindTheAdministratorsActionsDisabled)
{
    TfrmRpSumMgr &w = Open("操作员", true);
    for (QAction *action :
         {w.actSysTemplet, w.actSysTempletPriv, w.actSysDWPriv, w.actSysClearData, w.actRestore, w.actFileRangeRecive})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // The menu entry is asked for separately from its action, so both must be seen to be disabled.
    EXPECT_FALSE(w.MenuEntry(w.actFileRangeRecive)->isEnabled());
    EXPECT_TRUE(w.actSysDWMgr->isEnabled());
    // The shortcut of a disabled action must not get through either; no recorded call proves it.
    Press(QKeySequence("Ctrl+T"));
    EXPECT_TRUE(probe->Calls().isEmpty());
}

TEST_P(MainWindow, CtrlTOpensTheTemplateManagerForTheAdministratorWithoutAMenuEntry)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    // Hiding concerns the menu entry and not the action, so the shortcut below still works.
    EXPECT_FALSE(w.MenuEntry(w.actSysTemplet)->isVisible());
    Press(QKeySequence("Ctrl+T"));
    EXPECT_EQ(probe->LastCall()["export"].toString(), "ShowRpAdminMgr");
    EXPECT_EQ(probe->LastCall()["CurrentUser"].toString(), "管理员");
}

TEST_P(MainWindow, CtrlBSumsByDateInYearlyModeThoughItsEntryIsHidden)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    // In yearly mode both ways to click this action are hidden, and Ctrl+B is the way that
    // remains.
    EXPECT_FALSE(w.MenuEntry(w.ActRpSumDate)->isVisible());
    EXPECT_FALSE(w.ToolButton("sbtTotalSpt")->isVisible());
    Press(QKeySequence("Ctrl+B"));
    EXPECT_EQ(probe->LastCall()["export"].toString(), "ShowRpSumDateWiz");
}

struct ActionCase
{
    const char *action;
    const char *exportName;
    int kind; // -1: the record has none
};

TEST_P(MainWindow, EveryLibraryActionFillsItsRecordAndTakesTheSelectionBack)
{
    // These values are written before Open so that the window starts with the year 2024 and the
    // selection 3,4.
    Config().WriteString("KoRp", "RpCurrYear", "2024-01-01");
    Config().WriteInteger("KoRp", "Class", 3);
    Config().WriteInteger("KoRp", "TB", 4);
    TfrmRpSumMgr &w = Open("管理员", true);
    // Keep the order of the rows: the check after the loop picks out call number 15, counted from
    // 0, which is ShowSendRangeDlg.
    const ActionCase cases[] = {
        {"actRpEntry", "ShowRpEntryMgr", 2},
        {"actRpPrn", "ShowRpExportIt", 2},
        {"actSysDWMgr", "ShowRpDWMgr", 2},
        {"actRpCheck", "ShowRpCheckWiz", 2},
        {"actRpCalc", "ShowRpCalcWiz", 2},
        {"actRpSum", "ShowRpSumWiz", 0},
        {"ActRpSumDate", "ShowRpSumDateWiz", 0},
        {"actRpStudy", "ShowRpStudyMgr", -1},
        {"actRpRowAnalyze", "RpShowStandardRowAnalyzeDialog", 0},
        {"actRpColAnalyze", "RpShowStandardColAnalyzeDialog", 0},
        {"actFileWyk4Send", "ShowSWinWyk40Dlg", 0},
        {"actFileWyk4Recive", "ShowRWinWyk40Dlg", 0},
        {"ActFileSendKoRp", "ShowSendKoRp30Dlg", 0},
        {"actFileExportKoRpWyk", "ShowReceiveYMReportDlg", 0},
        {"actFileSendData", "ShowSendDataDlg", 2},
        {"actFileRangeSend", "ShowSendRangeDlg", -1},
        {"actSysTemplet", "ShowRpAdminMgr", -1},
        {"actSysTempletPriv", "ShowRpTempletPrivSetup", -1},
        {"actSysDWPriv", "ShowRpDWPrivSetup", -1},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.action);
        w.findChild<QAction *>(c.action)->trigger();
        const QJsonObject call = probe->LastCall();
        EXPECT_EQ(call["export"].toString(), c.exportName);
        EXPECT_EQ(call["CurrentUser"].toString(), "管理员");
        EXPECT_EQ(call["DataBase"].toString(), LoginGlobals().DataBase);
        EXPECT_TRUE(call["IsYearType"].toBool());
        EXPECT_EQ(call["CurClassID"].toInt(), 3);
        EXPECT_EQ(call["CurTBID"].toInt(), 4);
        // For a kind of -1 the DWFlag is not compared.
        if (c.kind >= 0) {
            EXPECT_EQ(call["DWFlag"].toInt(), c.kind);
        }
        // Not every record has a period. In yearly mode both ends are the remembered report year,
        // here 2024-01-01.
        if (call.contains("StartDate")) {
            EXPECT_EQ(call["StartDate"].toString(), "2024-01-01");
            EXPECT_EQ(call["EndDate"].toString(), "2024-01-01");
        }
    }
    EXPECT_TRUE(probe->LastCall()["IsYearType"].toBool());
    EXPECT_FALSE(probe->Calls()[15]["FileName"].toString().size()); // templates are sent without a file

    // The answer is set after the loop, because the loop expects 3,4 in every call and an earlier
    // answer would have changed the selection after the first pair export.
    ScopedEnv answer("KORP_PROBE_PAIR", "7,8");
    w.actRpEntry->trigger();
    EXPECT_EQ(LoginGlobals().CurClassID, 7);
    EXPECT_EQ(LoginGlobals().CurTBID, 8);
}

TEST_P(MainWindow, TheAuditGetsTheWindowUserAndConnectionString)
{
    TfrmRpSumMgr &w = Open("操作员", false);
    w.setObjectName("main");
    w.actRpCheckIgnore->trigger();
    const QJsonObject call = probe->LastCall();
    EXPECT_EQ(call["export"].toString(), "ShowRpCheckNormal");
    EXPECT_EQ(call["AppWindow"].toString(), "main");
    EXPECT_EQ(call["user"].toString(), "操作员");
    // The kind tells the library how to read the connection text: 1 goes with PostgreSQL, where
    // the text names the catalog, and 2 with the file database, where it names the file.
    EXPECT_EQ(call["kind"].toInt(), IsPostgreSQL() ? 1 : 2);
    EXPECT_TRUE(
        call["connection"].toString().contains(IsPostgreSQL() ? LoginGlobals().DBCatalog : LoginGlobals().DataBase));
}

TEST_P(MainWindow, AMissingLibraryLeavesTheSelectionAsItWas)
{
    // The library is removed before the window opens, so it cannot have been loaded already.
    QFile::remove(ProgramFolder() + "libRpAssist.so");
    TfrmRpSumMgr &w = Open("管理员", true);
    // The selection is set after Open, so that building the window cannot replace it with the
    // stored one.
    LoginGlobals().CurClassID = 5;
    LoginGlobals().CurTBID = 6;
    ScopedEnv answer("KORP_PROBE_PAIR", "7,8");
    // These four actions share the RpAssist library, so removing one file silences them together.
    for (QAction *action : {w.actRpCheck, w.actRpCalc, w.actRpSum, w.ActRpSumDate})
        action->trigger();
    EXPECT_TRUE(probe->Calls().isEmpty());
    EXPECT_EQ(LoginGlobals().CurClassID, 5);
    EXPECT_EQ(LoginGlobals().CurTBID, 6);
}

TEST_P(MainWindow, MonthlyPeriodIsTheEditorsLastOrToday)
{
    TfrmRpSumMgr &w = Open("操作员", false);
    QDate start, end;
    // Nothing is stored yet, so both ends fall back to today.
    w.GetPeriod(start, end);
    EXPECT_EQ(start, QDate::currentDate());
    EXPECT_EQ(end, QDate::currentDate());
    Config().WriteString("KoRp", "RpEntryMonthDate12", "2025-03-01");
    // A stored date may carry a time, which is dropped: the export gets 2025-05-01. Both values
    // are written after Open, so the period is read when the action runs and not when the window
    // is built.
    Config().WriteString("KoRp", "RpEntryMonthDate22", "2025-05-01 00:00:00");
    w.actRpEntry->trigger();
    EXPECT_EQ(probe->LastCall()["StartDate"].toString(), "2025-03-01");
    EXPECT_EQ(probe->LastCall()["EndDate"].toString(), "2025-05-01");
    EXPECT_FALSE(probe->LastCall()["IsYearType"].toBool());
}

TEST_P(MainWindow, CaptionAndStatusFollowTheMode)
{
    Config().WriteString("KoRp", "RpCurrYear", "2023-01-01");
    TfrmRpSumMgr &yearly = Open("管理员", true);
    EXPECT_EQ(yearly.windowTitle(), "弘嘉报表   --  2023 年");
    EXPECT_EQ(yearly.StatusText(0), "当前用户：管理员");
    EXPECT_EQ(yearly.StatusText(1), "报表年份: 2023年");
    // This replaces the yearly window, so its checks had to come first.
    TfrmRpSumMgr &monthly = Open("操作员", false);
    EXPECT_EQ(monthly.windowTitle(), "弘嘉报表   [月报]");
    // The second status field shows today's date in monthly mode, where yearly mode shows the
    // report year.
    EXPECT_EQ(monthly.StatusText(1), "系统年份: " + QDate::currentDate().toString("yyyy'年'MM'月'dd'日'"));
    EXPECT_TRUE(monthly.MenuEntry(monthly.ActRpSumDate)->isVisible());
    EXPECT_TRUE(monthly.ToolButton("sbtTotalSpt")->isVisibleTo(&monthly));
}

TEST_P(MainWindow, TheToolBarClosesUpInYearlyMode)
{
    TfrmRpSumMgr &monthly = Open("管理员", false);
    EXPECT_EQ(monthly.ToolButton("sbtPrint")->x(), 216);
    EXPECT_EQ(monthly.ToolButton("sbtExit")->x(), 371);
    TfrmRpSumMgr &yearly = Open("管理员", true);
    // With sbtTotalSpt hidden the later buttons move 9 to the left: sbtPrint from 216 to 207 and
    // sbtExit from 371 to 362.
    EXPECT_EQ(yearly.ToolButton("sbtPrint")->x(), 207);
    EXPECT_EQ(yearly.ToolButton("sbt")->x(), 255);
    EXPECT_EQ(yearly.ToolButton("sbtExit")->x(), 362);
    EXPECT_EQ(yearly.ToolButton("sbtEntry")->x(), 56);
}

// Where each control of the tool bar sits and whether it shows.
QStringList ToolBarLayout(TfrmRpSumMgr &w)
{
    // An entry reads name, x and 1 or 0 for visible, such as "sbtPrint 216 1". Buttons without a
    // name are left out, and isVisibleTo() gives an answer even while the window is not shown.
    QStringList layout;
    for (QToolButton *button : w.findChildren<QToolButton *>())
        if (!button->objectName().isEmpty())
            layout
                << QStringLiteral("%1 %2 %3").arg(button->objectName()).arg(button->x()).arg(button->isVisibleTo(&w));
    // Sorting makes two layouts comparable whatever order findChildren returns.
    layout.sort();
    return layout;
}

TEST_P(MainWindow, TheToolBarAfterASwitchIsTheToolBarOfAStartInThatMode)
{
    // The layouts are kept as text because the second Open destroys the window the first one was
    // read from.
    const QStringList monthly = ToolBarLayout(Open("管理员", false));
    const QStringList yearly = ToolBarLayout(Open("管理员", true));
    // The window starts yearly, and the repeated switches would reveal positions that are shifted
    // by a step each time instead of being set afresh.
    for (bool toMonthly : {true, false, true}) {
        LoginGlobals().IsMonthType = toMonthly;
        window->ArrangeForReportMode();
        EXPECT_EQ(ToolBarLayout(*window), toMonthly ? monthly : yearly);
    }
}

TEST_P(MainWindow, EveryToolButtonHasAPicture)
{
    TfrmRpSumMgr &w = Open("管理员", false);
    // An icon made from a missing picture need not be null itself, so the test asks for the pixmap
    // it delivers.
    for (const char *name : {"sbtDW", "sbtEntry", "sbtCheck", "sbtTotal", "sbtPrint", "sbt", "sbtCalc", "sbtExit"})
        EXPECT_FALSE(w.ToolButton(name)->icon().pixmap(24).isNull()) << name;
}

// F8 and F9 open a log of View/; when that folder cannot be made the user is
// told and the window goes on.
TEST_P(MainWindow, ALogFolderThatCannotBeMadeIsReported)
{
    // A plain file with the folder's name stands in its place, so creating the folder must fail.
    QFile blocker(ProgramFolder() + "View");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmRpSumMgr &w = Open("操作员", true);
    ModalWatcher watcher;
    Press(QKeySequence(Qt::Key_F8));
    Press(QKeySequence(Qt::Key_F9));
    // ASSERT guards the next line, since first() must not be called on an empty list.
    ASSERT_EQ(watcher.MessageTexts().size(), 2);
    EXPECT_TRUE(watcher.MessageTexts().first().startsWith("无法创建文件夹："));
    EXPECT_TRUE(w.isVisible());
}

TEST_P(MainWindow, MonthlyWithoutTheSwitchHidesSystemSetup)
{
    // The last argument clears AllSysType, which together with monthly mode takes system setup
    // away.
    TfrmRpSumMgr &w = Open("管理员", false, false);
    EXPECT_FALSE(w.MenuEntry(w.actSysSetup)->isVisible());
    ModalWatcher watcher;
    Press(QKeySequence("Ctrl+D"));
    // A dialog might open a little after the key press, so the test waits before it counts none.
    // Unlike Ctrl+T for the template manager, this shortcut is off along with its entry.
    QTest::qWait(50);
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_EQ(w.windowTitle(), "弘嘉报表   [月报]");
}

TEST_P(MainWindow, OrganisationDisksShowAfterASwitchToYearlyNotAfterAYearlyStart)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    EXPECT_FALSE(w.MenuEntry(w.actFileWyk4Send)->isVisible());
    // Visibility depends on the way taken: hidden after a yearly start, still hidden in monthly
    // mode, and shown after switching from monthly to yearly. ArrangeForReportMode reads
    // IsMonthType, so the flag is set before each call.
    LoginGlobals().IsMonthType = true;
    w.ArrangeForReportMode();
    EXPECT_FALSE(w.MenuEntry(w.actFileWyk4Send)->isVisible());
    LoginGlobals().IsMonthType = false;
    w.ArrangeForReportMode();
    EXPECT_TRUE(w.MenuEntry(w.actFileWyk4Send)->isVisible());
    EXPECT_TRUE(w.MenuEntry(w.actFileLookDiskWyk4)->isVisible());
}

TEST_P(MainWindow, SystemSetupSwitchesToMonthlyReports)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    // trigger() does not return while the setup dialog is open, so the choice is made from this
    // callback. The radio button comes first because the click on 确定 saves and closes.
    ModalWatcher watcher([](QWidget *modal) {
        for (QRadioButton *radio : modal->findChildren<QRadioButton *>())
            if (radio->text() == "月报")
                radio->setChecked(true);
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            if (button->text() == "确定")
                button->click();
    });
    w.actSysSetup->trigger();
    EXPECT_TRUE(LoginGlobals().IsMonthType);
    // After a switch the title begins with KoRp2008, whereas a window opened in monthly mode has
    // 弘嘉报表 there.
    EXPECT_EQ(w.windowTitle(), "KoRp2008   [月报]");
    // The count of yearly rows must be 0, which shows that the switch reached the database and not
    // just the globals.
    EXPECT_FALSE(
        Conn().QueryInt("select count(*) from Jq_Config where IsYearType = " + Conn().Dialect().BoolLiteral(true)));
    EXPECT_TRUE(w.MenuEntry(w.ActRpSumDate)->isVisible());
}

TEST_P(MainWindow, TheExchangeButtonRepeatsTheLastDirection)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    const QString disk = TestFolder() + "/收到.QZP";
    // The file has to exist, because a dialog for opening files does not accept a missing one.
    QFile(disk).open(QIODevice::WriteOnly);
    QToolButton *sbt = w.ToolButton("sbt");
    {
        // A cancelled receive does not count as the last direction, so the button still reads 报盘
        // afterwards.
        ModalWatcher cancel;
        w.actFileGetData->trigger();
    }
    EXPECT_EQ(sbt->text(), "报盘");
    {
        QStringList titles;
        ModalWatcher choose(ChooseFile(disk, &titles));
        sbt->click(); // sends while it reads 报盘
        EXPECT_EQ(probe->LastCall()["export"].toString(), "ShowSendDataDlg");
        w.actFileGetData->trigger();
        // One title for two actions: sending asked for no file, and the file dialog belongs to the
        // receive alone.
        EXPECT_EQ(titles, QStringList{"接收数据"});
    }
    EXPECT_EQ(probe->LastCall()["export"].toString(), "ShowReciveDataDlg");
    EXPECT_EQ(probe->LastCall()["FileName"].toString(), disk);
    EXPECT_EQ(sbt->text(), "收盘");
    w.actFileSendData->trigger();
    EXPECT_EQ(sbt->text(), "报盘");
}

TEST_P(MainWindow, ChosenFilesGoToTheExchangeLibrary)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    const QString package = TestFolder() + "/表样.QZP";
    QFile(package).open(QIODevice::WriteOnly);
    QStringList titles;
    ModalWatcher choose(ChooseFile(package, &titles));
    w.actFileRangeRecive->trigger();
    QJsonObject call = probe->LastCall();
    // Receiving templates uses the same export as sending them; IsSend false and the file name
    // tell the two apart.
    EXPECT_EQ(call["export"].toString(), "ShowSendRangeDlg");
    EXPECT_FALSE(call["IsSend"].toBool());
    EXPECT_EQ(call["FileName"].toString(), package);
    w.actFileLookDisk->trigger();
    call = probe->LastCall();
    EXPECT_EQ(call["export"].toString(), "ShowLookDiskDlg");
    EXPECT_EQ(call["FileName"].toString(), package);
    EXPECT_EQ(titles, (QStringList{"接收表样", "查看数据"}));
}

TEST_P(MainWindow, LeavingSavesTheSessionAndRemovesTheScratchFolders)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    // Temp gets a folder inside it, so removing it has to reach deeper levels. Backup is the one
    // that must survive.
    for (const char *folder : {"Temp/sub", "RpExchange", "Backup"}) {
        QDir().mkpath(ProgramFolder() + folder);
        QFile(ProgramFolder() + folder + "/f.txt").open(QIODevice::WriteOnly);
    }
    // These values are changed after Open and are not in the ini file yet, so finding them there
    // later proves that leaving wrote them.
    LoginGlobals().CurClassID = 9;
    LoginGlobals().CurTBID = 10;
    LoginGlobals().ReportDate = QDate(2022, 1, 1);
    w.show();
    {
        ModalWatcher cancel; // Esc: stay
        EXPECT_FALSE(w.close());
    }
    EXPECT_TRUE(w.isVisible());
    bool backupOffered = true;
    // The exit dialog is answered while close() is still running. The button's state is noted
    // before the click, because the dialog may be gone afterwards.
    ModalWatcher leave([&](QWidget *modal) {
        auto *exit = qobject_cast<TfrmRpExit *>(modal);
        ASSERT_TRUE(exit);
        backupOffered = exit->btnBackup->isEnabled();
        exit->btnExit->click();
    });
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(backupOffered);
    // The default 0 differs from the expected numbers, so a missing key fails the check.
    EXPECT_EQ(Config().ReadInteger("KoRp", "Class", 0), 9);
    EXPECT_EQ(Config().ReadInteger("KoRp", "TB", 0), 10);
    EXPECT_EQ(Config().ReadString("KoRp", "RpCurrYear", ""), "2022-01-01");
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + "Temp"));
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + "RpExchange"));
    EXPECT_TRUE(QFileInfo::exists(ProgramFolder() + "Backup/f.txt"));
}

TEST_P(MainWindow, BackgroundPictureIsTiledStoredAndCleared)
{
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const QString picture = TestFolder() + "/背景.bmp";
    ASSERT_TRUE(tile.save(picture, "BMP"));
    TfrmRpSumMgr &w = Open("管理员", true);
    EXPECT_FALSE(w.HasBackground()); // "." without Template/BackPicture.bmp
    ModalWatcher choose(ChooseFile(picture));
    w.actToolBackGround->trigger();
    EXPECT_TRUE(w.HasBackground());
    // The database keeps the path of the picture the user chose.
    EXPECT_EQ(Conn().QueryStr("select BackPicture from Jq_Config"), picture);

    // A new window on the same database must find the picture by itself, which shows it was not
    // just held in memory.
    TfrmRpSumMgr &again = Open("管理员", true);
    EXPECT_TRUE(again.HasBackground());
    again.actClearBackGround->trigger();
    EXPECT_FALSE(again.HasBackground());
    // Clearing stores null and neither an empty text nor the "." of a fresh table.
    EXPECT_EQ(Conn().QueryInt("select count(*) from Jq_Config where BackPicture is null"), 1);
}

TEST_P(MainWindow, AnUnreadablePictureIsRefusedAndNotStored)
{
    const QString picture = TestFolder() + "/broken.bmp";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    TfrmRpSumMgr &w = Open("管理员", true);
    QStringList messages;
    // Two kinds of dialog appear in one action: the file dialog is given the broken file, and the
    // message box that follows is noted and accepted.
    ModalWatcher answer([&, choose = ChooseFile(picture)](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal)) {
            choose(modal);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages << box->text();
            box->accept();
        }
    });
    w.actToolBackGround->trigger();
    EXPECT_EQ(messages.size(), 1);
    // The row still holds the "." it was created with, so the picture was tested before anything
    // was stored.
    EXPECT_EQ(Conn().QueryStr("select BackPicture from Jq_Config"), ".");
}

// The window shows the background the next start will show.
TEST_P(MainWindow, APictureThatCannotBeStoredIsNotShown)
{
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const QString picture = TestFolder() + "/背景.bmp";
    ASSERT_TRUE(tile.save(picture, "BMP"));
    TfrmRpSumMgr &w = Open("管理员", true);
    // The table goes after the window has opened, so loading and choosing work as usual and the
    // storing step alone fails.
    ASSERT_TRUE(Conn().ExecSQL("drop table Jq_Config"));
    ModalWatcher answer([&, choose = ChooseFile(picture)](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal)) {
            choose(modal);
        } else {
            static_cast<QDialog *>(modal)->accept();
        }
    });
    w.actToolBackGround->trigger();
    EXPECT_EQ(answer.MessageTexts(), QStringList{"背景图未能保存，仍用原来的背景。"});
    // The window had no background before, so going back to the earlier state means showing none.
    EXPECT_FALSE(w.HasBackground());
}

TEST_P(MainWindow, MissingHelpDocumentsAreReported)
{
    TfrmRpSumMgr &w = Open("操作员", true);
    ModalWatcher watcher;
    // The test folder has no help documents, so each action must answer with its own message
    // instead of opening something.
    w.actHelpConent->trigger();
    w.actHelpOperation->trigger();
    EXPECT_EQ(watcher.MessageTexts(), (QStringList{"未找到填报说明", "未找到操作说明"}));
}

TEST_P(MainWindow, MissingTablesAreCreated)
{
    ASSERT_TRUE(Conn().ExecSQL("drop table Rp_TBItems"));
    // The result is not checked, because this table need not exist at this point.
    Conn().ExecSQL("drop table CodeItemsPriv");
    TfrmRpSumMgr &w = Open("管理员", true);
    w.EnsureTables();
    EXPECT_TRUE(Conn().TableExists("Rp_TBItems"));
    EXPECT_TRUE(Conn().TableExists("CodeItemsPriv"));
    w.EnsureTables(); // a second time changes nothing
}

TEST_P(MainWindow, ASecondCopysRequestBringsTheWindowBack)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    w.show();
    // The window is shown first and then minimised, the state in which a second start of the
    // program would find it.
    w.showMinimized();
    w.WMActivateInstance();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
}

TEST_P(MainWindow, TheMaintenanceActionsAreThere)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    for (QAction *action : {w.actRpEntryCover, w.actSysClearData, w.actSysCompact, w.actBackup, w.actRestore})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // The action is enabled although its menu entry is hidden, so the two are checked separately.
    EXPECT_FALSE(w.MenuEntry(w.actRpEntryCover)->isVisible());
    // This ends the administrator's window. An operator may back up and compact, but may not
    // restore or clear data.
    TfrmRpSumMgr &o = Open("操作员", true);
    EXPECT_TRUE(o.actBackup->isEnabled());
    EXPECT_TRUE(o.actSysCompact->isEnabled());
    EXPECT_FALSE(o.actRestore->isEnabled());
    EXPECT_FALSE(o.actSysClearData->isEnabled());
}

// Answers file dialogs with file and message boxes with their first button,
// keeping the boxes' texts.
ModalWatcher::Answer ChooseAndAcknowledge(const QString &file, QStringList &messages)
{
    // messages is held by reference and must outlive the watcher that uses this answer; the file
    // chooser is held by value.
    return [&messages, choose = ChooseFile(file)](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal)) {
            choose(modal);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages << box->text();
            box->buttons().first()->click();
        }
    };
}

TEST_P(MainWindow, BackupRestoreAndCompactionTellTheirResult)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    const QString archive = ProgramFolder() + "Backup/今天.KoRp";
    QStringList messages;
    {
        ModalWatcher answer(ChooseAndAcknowledge(archive, messages));
        w.actBackup->trigger();
    }
    EXPECT_EQ(messages, QStringList({"备份完毕！"}));
    EXPECT_TRUE(QFileInfo(archive).isFile());

    // Emptying the table after the backup gives the restore something to prove: the one row can
    // come back only from the archive.
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Jq_Config"));
    messages.clear();
    {
        ModalWatcher answer(ChooseAndAcknowledge(archive, messages));
        w.actRestore->trigger();
    }
    EXPECT_EQ(messages, QStringList({"恢复数据完毕！"}));
    EXPECT_EQ(Conn().QueryInt("select count(*) from Jq_Config"), 1);
    // The window must accept input again once the restore is over.
    EXPECT_TRUE(w.isEnabled());

    // A file that is not an archive: nothing happens, nothing is said.
    const QString text = TestFolder() + "/note.KoRp";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("zzzzzzzzzzzz");
    file.close();
    messages.clear();
    EXPECT_FALSE(w.RestoreFrom(text));
    EXPECT_TRUE(messages.isEmpty());

    messages.clear();
    {
        // Compaction asks for no file, so the chooser gets an empty name and just the message box
        // is answered.
        ModalWatcher answer(ChooseAndAcknowledge(QString(), messages));
        EXPECT_TRUE(w.CompactData());
    }
    EXPECT_EQ(messages, QStringList({"优化完毕！"}));
    // A finished compaction records today's date, from which the reminder counts.
    EXPECT_EQ(Config().ReadString("KoRp", "PrevCompactDate", ""), QDate::currentDate().toString(Qt::ISODate));
}

TEST_P(MainWindow, ABackupOntoAFullDiskWarnsAboveTheWaitNoteAndLeavesNoFile)
{
    SmallDisk disk(4096);
    if (!disk.Valid())
        GTEST_SKIP() << disk.Why().toStdString();
    // The disk is filled before the backup starts, so writing the archive fails for lack of space.
    disk.Fill();
    TfrmRpSumMgr &w = Open("管理员", true);
    QStringList messages;
    bool noteOverABox = false;
    {
        ModalWatcher answer([&, choose = ChooseFile(disk.FilePath("满.KoRp"))](QWidget *modal) {
            if (qobject_cast<QFileDialog *>(modal))
                return choose(modal);
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            // The flag stays true once the wait note was visible beside any of the boxes, so one
            // bad moment is enough to fail the test.
            noteOverABox = noteOverABox || (StaticWaitMsg() && StaticWaitMsg()->isVisible());
            // Title and first line are joined, as in "警告：不能写压缩文件"; further lines of the box are
            // cut off.
            messages << box->windowTitle() + "：" + box->text().section('\n', 0, 0);
            box->buttons().first()->click();
        });
        w.actBackup->trigger();
    }
    EXPECT_EQ(messages, QStringList({"警告：不能写压缩文件", "提示：备份失败！"}));
    EXPECT_FALSE(noteOverABox);
    // The failed backup must not leave a partly written archive behind.
    EXPECT_TRUE(QDir(disk.Path()).isEmpty());
    EXPECT_TRUE(w.isEnabled());
}

TEST_P(MainWindow, TheCompactionReminderSpeaksAfterFifteenDays)
{
    // The date is exactly fifteen days back, the first day on which the question is expected, and
    // it is set before the window opens.
    Config().WriteString("KoRp", "PrevCompactDate", QDate::currentDate().addDays(-15).toString(Qt::ISODate));
    TfrmRpSumMgr &w = Open("管理员", true);
    QStringList questions;
    ModalWatcher no([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_TRUE(box);
        questions << box->text();
        // The button is found by the beginning of its text, since a shortcut letter may follow.
        for (QAbstractButton *button : box->buttons())
            if (button->text().startsWith("否"))
                button->click();
    });
    w.show();
    // The question does not have to appear within show(), so the event loop runs for up to five
    // seconds until it does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 5000));
    EXPECT_EQ(questions, QStringList({"已经 半个月 没有优化数据了, 现在要优化吗?"}));
    // A refusal moves the date forward by one day, from 15 days ago to 14, so tomorrow it is
    // fifteen days old again.
    EXPECT_EQ(Config().ReadString("KoRp", "PrevCompactDate", ""),
              QDate::currentDate().addDays(-14).toString(Qt::ISODate));
}

TEST_P(MainWindow, LeavingWithABackupWritesTheDatedArchive)
{
    TfrmRpSumMgr &w = Open("管理员", true);
    w.show();
    ModalWatcher backup([&](QWidget *modal) {
        auto *exit = qobject_cast<TfrmRpExit *>(modal);
        ASSERT_TRUE(exit);
        exit->btnBackup->click();
    });
    // Choosing the backup button also completes the leaving: the backup is made and the window
    // closes.
    EXPECT_TRUE(w.close());
    const QStringList archives = QDir(ProgramFolder() + "Backup").entryList({"*.korp"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    // The name holds date and time with fixed numbers of digits, such as "2025年03月01日
    // 09小时05分07秒.korp".
    EXPECT_TRUE(QRegularExpression("^\\d{4}年\\d\\d月\\d\\d日 \\d\\d小时\\d\\d分\\d\\d秒\\.korp$")
                    .match(archives.first())
                    .hasMatch())
        << archives.first().toStdString();
    EXPECT_EQ(backup.Seen(), 1); // no message after a backup that worked
}

// As with the login tests, the TEST_P bodies above would not run without this instantiation.
KORP_DB_TEST_ENGINES(MainWindow);

} // namespace
