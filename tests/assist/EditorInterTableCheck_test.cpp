#include "AssistDbFixture.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {

// The editor's 表间校验 of the open report, with libRpAssist.so in the
// program folder as an installation has it: the column check 1=2+3 of
// sub-table 5 on unit 9's January.
class EditorInterTableCheckTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sColCheck='1=2+3' WHERE sZBID=5"));
        Rp().PrepareZBDataTable(Table, 3); // false: it had to be made
        ASSERT_TRUE(Rp().TableExists(Table));
        InstallStandInViewer(TestFolder());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORP_ASSIST_LIBRARY), TestFolder() + "/libRpAssist.so"));
        // The monthly system and the table set the editor was opened on.
        LoginGlobals().IsMonthType = true;
        LoginGlobals().CurClassID = 1;
        LoginGlobals().CurTBID = 2;
    }
    // 表间校验 in the editor on unit 9's January; the message boxes it showed.
    QStringList CheckInEditor()
    {
        TfrmRpEntryMgr window(Rp());
        TRpEntryMgrInfo &info = window.EntryInfo();
        info.Flag = 1;
        info.ClassName = QStringLiteral("人事");
        info.TBName = QStringLiteral("月报");
        info.ZBName = QStringLiteral("表5");
        info.DWName = QStringLiteral("第一分厂");
        info.OpenReport(1, 2, 5, 9, Jan, Jan);
        ShowActive(&window);
        ModalWatcher watcher([](QWidget *modal) {
            SaveGrab(modal, QStringLiteral("editor-inter-table-check"));
            modal->close();
        });
        window.findChild<QAction *>("ActOInternalCheck")->trigger();
        return watcher.MessageTexts();
    }
};

} // namespace

TEST_P(EditorInterTableCheckTest, SaysPassedOrOpensTheFailures)
{
    StoreRow(1, {9, 4, 5});
    StoreRow(2, {1, 1, 0});
    EXPECT_EQ(CheckInEditor(), QStringList{QStringLiteral("校验通过")});
    EXPECT_TRUE(StandInViewerOpened(TestFolder()).isEmpty());

    ASSERT_TRUE(Conn().ExecSQL("UPDATE " + Table + " SET C1=10 WHERE sRow=2"));
    EXPECT_EQ(CheckInEditor(), QStringList());
    const QString log = QDir(TestFolder()).filePath("View/CheckErr.txt");
    EXPECT_EQ(StandInViewerOpened(TestFolder()), log);
    const QStringList lines = ReadAssistLog("CheckErr.txt");
    EXPECT_TRUE(lines.contains("单位 [第一分厂] 日期 [2024-1]==>[2024-1]")) << lines.join("|").toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"列校验: 1=2+3", "    第 2 行,    10 ≠1"}));
}

KORP_DB_TEST_ENGINES(EditorInterTableCheckTest);
