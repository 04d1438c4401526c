/*
 * Tests the main window of the analysis library: what opening it does to old template marks, which
 * commands it shows, how it answers F1 and how the main program launches it. FillDatabase prepares
 * two sub-tables and asks WithFlagColumn whether the old sFlag column is to exist, so both
 * database shapes share one set of rows. ShowOnce triggers the work done at opening, and Marks
 * reads back what that left in sReserve2.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "frmRpStudyMainUnt.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class RpStudyMainTest : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    // Sub-table 1 marked as an analysis template the old way, 2 an ordinary
    // one with a total text in sReserve2.
    void FillDatabase() override
    {
        // The column is added before the rows go in and filled afterwards, because the shared
        // INSERT does not name it.
        if (WithFlagColumn()) {
            ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE Rp_ZB ADD sFlag varchar(10)"));
        }
        // Sub-table 1 starts with a null sReserve2, so a "3" found there later can only have been
        // copied in.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sReserve2) VALUES (1, 2, ?, ?, ?)",
                   {{1, "分析", QVariant(QMetaType(QMetaType::QString))}, {2, "月报", "C1=C2+C3"}});
        if (WithFlagColumn()) {
            ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sFlag = '3' WHERE sZBID = 1"));
        }
    }
    virtual bool WithFlagColumn() const { return false; }
    QStringList Marks()
    {
        // Null is written as "<null>" to tell it from an empty text, and the order by sZBID fixes
        // which mark comes first.
        QStringList marks;
        QSqlQuery query = Conn().OpenQuery("SELECT sReserve2 FROM Rp_ZB ORDER BY sZBID");
        while (query.next())
            marks << (query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString());
        return marks;
    }
    // The window shown and closed, as one call of the library does.
    void ShowOnce()
    {
        // A new window is built on each call, so a second call goes through the opening work
        // again.
        TfrmRpStudyMain window(Conn(), Rp());
        ShowActive(&window);
        window.close();
    }
};

class RpStudyMainFlagTest : public RpStudyMainTest
{
protected:
    bool WithFlagColumn() const override { return true; }
};

TEST_P(RpStudyMainFlagTest, OldTemplateMarksAreCopiedOnceAndNotAgain)
{
    // The watcher exists before the window opens, so a message shown during opening is recorded
    // too.
    ModalWatcher watcher;
    ShowOnce();
    EXPECT_EQ(Marks(), (QStringList{"3", "C1=C2+C3"}));
    // The old flag is gone after the copy. That is why the second opening leaves the changed
    // "C1=C1" as it is.
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_ZB WHERE sFlag = '3'"), 0);
    // A template changed since is not marked again by the next call.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sReserve2 = 'C1=C1' WHERE sZBID = 1"));
    ShowOnce();
    EXPECT_EQ(Marks(), (QStringList{"C1=C1", "C1=C2+C3"}));
    EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('|').toStdString();
}

TEST_P(RpStudyMainTest, ADatabaseWithoutTheOldColumnIsLeftAlone)
{
    ModalWatcher watcher;
    ShowOnce();
    EXPECT_EQ(Marks(), (QStringList{"<null>", "C1=C2+C3"}));
    EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('|').toStdString();
}

TEST_P(RpStudyMainTest, TheWindowOffersItsCommandsInMenusAndToolBar)
{
    TfrmRpStudyMain window(Conn(), Rp());
    ShowActive(&window);
    EXPECT_EQ(window.windowTitle(), "报表分析");
    QStringList menus;
    for (QAction *menu : window.findChild<QMenuBar *>()->actions()) {
        QStringList entries;
        for (QAction *entry : menu->menu()->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        menus << menu->text() + ":" + entries.join(' ');
    }
    // The comparison covers the order of menus and entries and the places of the separators, so
    // moving a command breaks it too.
    EXPECT_EQ(menus, (QStringList{"文件(&F):退出", "报表管理(&M):新建 修改 删除 - 分析", "帮助(&H):内容 - 关于"}));
    QStringList buttons;
    for (QAction *action : window.findChild<QToolBar *>()->actions())
        buttons << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(buttons, (QStringList{"新建", "修改", "删除", "-", "分析", "-", "退出"}));
    SaveGrab(&window, "study-main");
}

TEST_P(RpStudyMainTest, F1OpensTheHelpAsTheMainWindowDoes)
{
    TfrmRpStudyMain window(Conn(), Rp());
    ShowActive(&window);
    ModalWatcher watcher;
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"未找到RpHelp"});
}

// 综合查询 of the main window loads the library from the program folder.
TEST_P(RpStudyMainTest, TheMainWindowsLauncherOpensIt)
{
    // The link must be in place before the action is triggered, since the library is loaded at
    // that moment.
    ASSERT_TRUE(QFile::link(QStringLiteral(KORP_STUDY_LIBRARY), TestFolder() + "/libRpStudy.so"));
    TfrmRpSumMgr main(Conn());
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 2;
    QString title;
    // The handler is set before the trigger because the modal window holds up that call until it
    // is closed.
    OnNextModal([&title](QWidget *window) {
        title = window->windowTitle();
        window->close();
    });
    main.actRpStudy->trigger();
    EXPECT_EQ(title, "报表分析");
    // Opening and closing the analysis must leave the current system and table set as they were.
    EXPECT_EQ(LoginGlobals().CurClassID, 1);
    EXPECT_EQ(LoginGlobals().CurTBID, 2);
}

} // namespace

// Tests written with TEST_P run only for fixtures instantiated here. RpStudyMainFlagTest needs its
// own line although it derives from the other fixture.
KORP_DB_TEST_ENGINES(RpStudyMainTest);
KORP_DB_TEST_ENGINES(RpStudyMainFlagTest);
