/*
 * Checks how the main program starts, and how its splash, exit and about windows behave. Tests
 * that depend on files build a ProgramFolderFixture first, then write or leave out files in it,
 * since the code under test decides by what lies in that folder. The database choice ends up in
 * LoginGlobals(), which outlives a single test. Screens runs once per database engine and opens
 * the windows in the order a user meets them, from splash to about box.
 */
#include "IniFile.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "ProgramFolderFixture.h"
#include "PublicVar_Lib.h"
#include "RpMainProgram.h"
#include "SingleInstance.h"
#include "frmKoRpAboutUnt.h"
#include "frmRpExitUnt.h"
#include "frmRpFlashUnt.h"
#include "frmRpLoginUnt.h"
#include "frmRpSumMgrExeUnt.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(StartUp, AMissingDatabaseStopsTheProgramWithItsMessage)
{
    // The watcher is made before the call because it has to record the message while
    // UseProgramDatabase is still running.
    ProgramFolderFixture folder;
    ModalWatcher watcher;
    EXPECT_FALSE(UseProgramDatabase());
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"系统数据库 KoRp2003.mdb 不存在，系统终止"});
    // A start that fails must not leave a ProcessSys entry, which is where a later copy looks for
    // a running one.
    EXPECT_FALSE(IniFile(folder.Path("KoZncfg.ini")).SectionExists("ProcessSys"));
}

TEST(StartUp, TheEmbeddedFileOrTheConfiguredServer)
{
    ProgramFolderFixture folder;
    // An empty file is enough here: the check succeeds although this is no valid database.
    folder.WriteFile("Data/KoRp2003.mdb", "");
    EXPECT_TRUE(UseProgramDatabase());
    EXPECT_EQ(LoginGlobals().DataBase, folder.Path("Data/KoRp2003.mdb"));
    EXPECT_TRUE(LoginGlobals().DBCatalog.isEmpty());

    // The configured server wins although the embedded file is still in place: DataBase changes
    // from the file path to "db.local:5433" and DBCatalog from empty to "korp".
    folder.WriteFile("KoZnDBcfg.ini", "[Login]\nServer=db.local:5433\nDatabase=korp\nUser=report\n");
    EXPECT_TRUE(UseProgramDatabase());
    EXPECT_EQ(LoginGlobals().DataBase, "db.local:5433");
    EXPECT_EQ(LoginGlobals().DBCatalog, "korp");
    EXPECT_EQ(LoginGlobals().DBUser, "report");
    // The globals last as long as the process, so the server settings are cleared for the tests
    // that follow.
    ResetLoginGlobals();
}

// The program started while another copy runs: it asks that copy to come to
// the front and ends without showing anything.
TEST(StartUp, ASecondCopyActivatesTheFirstAndEnds)
{
    ProgramFolderFixture folder;
    TSingleInstance first("KoRp2002");
    ASSERT_TRUE(first.TryBecomeFirst());
    // Listen() returns the server name under which this copy can be reached. The other process
    // finds it through the ini file, so it must be written before that process starts.
    IniFile(folder.Path("KoZncfg.ini")).WriteString("ProcessSys", "KoRp2002", first.Listen());
    QSignalSpy activated(&first, &TSingleInstance::ActivateRequested);

    QProcess second;
    second.start(QStringLiteral(KORP_PROGRAM_EXE), {});
    ASSERT_TRUE(second.waitForStarted());
    // This wait runs the event loop, which lets the first copy receive the request.
    // QProcess::waitForFinished does not run it, so the order of the two waits matters.
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
}

TEST(StartUp, TheSplashShowsItsPictureOrTheBuiltInOne)
{
    ProgramFolderFixture folder;
    TfrmRpFlash builtIn;
    EXPECT_EQ(builtIn.size(), QSize(480, 280));
    // Constructing the splash leaves a Template folder behind, and the save below needs it, as
    // QImage::save creates no folders.
    EXPECT_TRUE(QFileInfo(folder.Path("Template")).isDir());

    QImage own(200, 100, QImage::Format_RGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(own.save(folder.Path("Template/Flash.bmp"), "BMP"));
    TfrmRpFlash custom;
    // The window takes the size of the picture, 200 by 100, instead of scaling it to 480 by 280.
    EXPECT_EQ(custom.size(), QSize(200, 100));
}

TEST(ExitDialog, EnterLeavesWithoutBackupAndEscStays)
{
    TfrmRpExit dialog(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.btnBackup->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.Choice(), TRpExitChoice::ExitNow);

    TfrmRpExit again(true);
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.Choice(), TRpExitChoice::Cancel);
    EXPECT_EQ(again.windowTitle(), "退出报表管理系统");
}

TEST(AboutBox, DefaultsAndOwnNames)
{
    ProgramFolderFixture folder;
    {
        TfrmKoRpAbout about;
        EXPECT_EQ(about.windowTitle(), "关于 KoRp2008");
        EXPECT_EQ(about.lblVersion->text(), "Version 5.53 (Biuld 2009-1-07)");
        // The dialog is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the button itself was hidden.
        EXPECT_TRUE(about.btnSend->isHidden());
        EXPECT_TRUE(about.PhysMem->text().endsWith(" KB"));
        EXPECT_NE(about.PhysMem->text(), "0 KB");
    }
    // Name replaces both name labels and leaves the version text at its default.
    folder.WriteFile("KoZncfg.ini", "[KoRpAbout]\nName=测试版\n");
    folder.WriteFile("KoBugPost", "");
    TfrmKoRpAbout named;
    EXPECT_EQ(named.lblVerName->text(), "测试版");
    EXPECT_EQ(named.lblVerName2->text(), "测试版");
    EXPECT_EQ(named.lblVersion->text(), "Version 5.53 (Biuld 2009-1-07)");
    EXPECT_FALSE(named.btnSend->isHidden());
}

// 用户反馈... starts the feedback program lying in the program folder.
TEST(AboutBox, FeedbackStartsTheFeedbackProgram)
{
    ProgramFolderFixture folder;
    QTemporaryDir marks;
    const QString mark = marks.filePath("started");
    const QString program = folder.WriteFile("KoBugPost", QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    // Without the execute bit the script could not be started as a program.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TfrmKoRpAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.btnSend->text(), "用户反馈...");
    QTest::mouseClick(about.btnSend, Qt::LeftButton);
    // The script runs as a process of its own, so its mark is polled for: at most 1000 rounds of
    // 10 ms, about ten seconds, ending as soon as the file exists.
    for (int i = 0; i < 1000 && !QFileInfo::exists(mark); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFileInfo::exists(mark));
}

TEST(AboutBox, MemoryIsShownInThousands)
{
    // The argument is in bytes: 2,146,947,072 / 1024 = 2,096,628, grouped in threes.
    EXPECT_EQ(PhysicalMemoryText(qint64(2096628) * 1024), "2,096,628 KB");
}

// The windows as the user sees them; saved as pictures when
// KORP_SCREENSHOT_DIR names a folder.
class Screens : public KorpDbTest
{
protected:
    // A failed ASSERT leaves just this helper, so the calling test goes on to its next window.
    void Grab(QWidget &widget, const char *name)
    {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        const QPixmap picture = widget.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("KORP_SCREENSHOT_DIR");
        // The file names do not carry the engine, so the PostgreSQL run saves nothing and cannot
        // overwrite the other pictures.
        if (!folder.isEmpty() && !IsPostgreSQL())
            picture.save(folder + "/korp-" + name + ".png");
    }
};

TEST_P(Screens, SplashLoginMainWindowAndDialogs)
{
    ASSERT_TRUE(CreateSchema());
    TfrmRpFlash splash;
    Grab(splash, "splash");
    TfrmRpLogin login(Conn());
    Grab(login, "login");
    // Set before the main window is built, so that the window finds a logged-in user.
    LoginGlobals().CurrentUser = "管理员";
    TfrmRpSumMgr window(Conn());
    window.resize(820, 520);
    Grab(window, "main");
    TfrmRpExit exit(false);
    Grab(exit, "exit");
    TfrmKoRpAbout about;
    Grab(about, "about");
}

KORP_DB_TEST_ENGINES(Screens);

} // namespace
