#include "AssistDbFixture.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "TextViewerWindow.h"
#include "WidgetHelpers.h"

#include <QDir>
#include <QLibrary>

namespace {

// libRpAssist.so loaded by its path, as the exchange library and the editor
// load it, asked whether reports pass their checks.
class RpAssistExportTest : public AssistDbTest
{
protected:
    void FillDatabase() override
    {
        AssistDbTest::FillDatabase();
        PutRow(1, 9, 1, 2, {10, 4, 5});
        PutRow(1, 10, 1, 2, {9, 4, 5});
        SetChecks(1, "", "1=2+3", "");
    }
    template <class Export>
    Export Resolve(const char *name)
    {
        FLibrary.setFileName(QStringLiteral(KORP_ASSIST_LIBRARY));
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        return reinterpret_cast<Export>(FLibrary.resolve(name));
    }
    template <class Record>
    Record Caller()
    {
        Record record;
        FillPublicParam(record);
        record.CurrentUser = QStringLiteral("管理员");
        record.IsYearType = false;
        record.CurClassID = 1;
        record.CurTBID = 1;
        record.DWFlag = 1;
        return record;
    }
    TRpCheckTBsParam TBs(const QString &dwIds, const QString &dwNames)
    {
        TRpCheckTBsParam record = Caller<TRpCheckTBsParam>();
        record.TBIDs = "1";
        record.TBNames = "月报";
        record.DWIDs = dwIds;
        record.DWNames = dwNames;
        record.StartDates = "2024-01-01";
        record.EndDates = "2024-01-01";
        record.ClassName = "人事";
        record.ErrorFile = true;
        record.ShowProgress = true;
        return record;
    }
    bool CheckTBs(const TRpCheckTBsParam &record)
    {
        auto *check = Resolve<bool (*)(const TRpCheckTBsParam *)>("FuncRpCheckTBs");
        return check && check(&record);
    }
    bool CheckZBs(const TRpCheckZBsParam &record)
    {
        auto *check = Resolve<bool (*)(const TRpCheckZBsParam *)>("FuncRpCheckZBs");
        return check && check(&record);
    }

    QLibrary FLibrary;
};

} // namespace

// A passing unit: true, no log, no viewer; a failing one: false, the log in
// View/ laid out under the caption and shown.
TEST_P(RpAssistExportTest, TableSetsPassOrTheirFailuresAreShown)
{
    EXPECT_TRUE(CheckTBs(TBs("10", "第二分厂")));
    EXPECT_TRUE(ReadAssistLog("CheckErr.txt").isEmpty());
    TRpCheckTBsParam none = TBs("9", "第一分厂");
    none.TBIDs = none.TBNames = QString();
    EXPECT_TRUE(CheckTBs(none));
    EXPECT_TRUE(ReadAssistLog("CheckErr.txt").isEmpty());
    EXPECT_TRUE(ViewerOpened().isEmpty());

    // The unit name with a blank stays whole, quoted or not.
    EXPECT_FALSE(CheckTBs(TBs("10,9", "第二分厂,第一 分厂")));
    const QString rule(60, QLatin1Char('='));
    EXPECT_EQ(
        ReadAssistLog("CheckErr.txt"),
        QStringList({"[正在校验数据，请稍候 ... ]", "", rule, "系统 [人事],  套表 [月报],   子表 [收入表]",
                     "单位 [第一 分厂] 日期 [2024-1]==>[2024-1]", rule, "", "列校验: 1=2+3", "    第 2 行,    10 ≠9"}));
    const QString opened = ViewerOpened();
    EXPECT_EQ(opened, QDir(TestFolder()).filePath("View/CheckErr.txt"));
    // The program's viewer shows the log as written.
    TTextViewerWindow viewer(opened);
    ShowActive(&viewer);
    SaveGrab(&viewer, "check-log-viewer");
    EXPECT_TRUE(viewer.Message().isEmpty()) << viewer.Message().toStdString();
    EXPECT_TRUE(viewer.Text().contains("列校验: 1=2+3\n    第 2 行,    10 ≠9")) << viewer.Text().toStdString();
}

// A yearly caller's log names no period in its header blocks.
TEST_P(RpAssistExportTest, YearlyHeaderBlocks)
{
    TRpCheckTBsParam record = TBs("9", "第一分厂");
    record.IsYearType = true;
    EXPECT_FALSE(CheckTBs(record));
    const QStringList lines = ReadAssistLog("CheckErr.txt");
    EXPECT_EQ(lines.value(4), "单位 [第一分厂]") << lines.join("|").toStdString();
    EXPECT_FALSE(ViewerOpened().isEmpty());
}

// Without ErrorFile a failing check leaves the old log alone; a log that
// cannot be written is told, and the viewer not started.
TEST_P(RpAssistExportTest, ErrorFileAndALogThatCannotBeWritten)
{
    TRpCheckZBsParam record = Caller<TRpCheckZBsParam>();
    record.TBID = 1;
    record.ZBIDs = "1,2";
    record.ZBNames = "收入表,支出表";
    record.DWIDs = "9";
    record.DWNames = "第一分厂";
    record.StartDates = record.EndDates = "2024-01-01";
    record.ClassName = "人事";
    record.TBName = "月报";
    const QString log = TvePublicVar::GetViewPath() + "CheckErr.txt";
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    EXPECT_FALSE(CheckZBs(record));
    EXPECT_EQ(ReadAssistLog("CheckErr.txt"), QStringList{"earlier"});

    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QDir().mkpath(log + "/blocked")); // a folder in the log's place
    record.ErrorFile = true;
    ModalWatcher watcher;
    EXPECT_FALSE(CheckZBs(record));
    ASSERT_EQ(watcher.MessageTexts().size(), 1);
    EXPECT_TRUE(watcher.MessageTexts()[0].startsWith("无法写入文件")) << watcher.MessageTexts()[0].toStdString();
    EXPECT_TRUE(ViewerOpened().isEmpty());
}

// Records that do not read give false and touch nothing: ids reach the
// statements only as integers.
TEST_P(RpAssistExportTest, RecordsThatDoNotReadGiveFalse)
{
    struct Case
    {
        const char *name;
        std::function<void(TRpCheckTBsParam &)> spoil;
    };
    const std::vector<Case> cases{
        {"an id that is no integer", [](TRpCheckTBsParam &r) { r.TBIDs = "1) or (1=1"; }},
        {"a statement in the ids", [](TRpCheckTBsParam &r) { r.DWIDs = "9;DROP TABLE Rp_ZB"; }},
        {"names fewer than ids", [](TRpCheckTBsParam &r) { r.DWIDs = "9,10"; }},
        {"no period", [](TRpCheckTBsParam &r) { r.StartDates = r.EndDates = ""; }},
        {"a date that is none", [](TRpCheckTBsParam &r) { r.StartDates = "2024-02-30"; }},
        {"ends fewer than starts", [](TRpCheckTBsParam &r) { r.StartDates = "2024-01-01,2024-02-01"; }},
        {"a database that does not open",
         [this](TRpCheckTBsParam &r) {
             r.DataBase = TestFolder() + "/missing/KoRp.db";
             r.DBCatalog = r.DBUser = "";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRpCheckTBsParam record = TBs("10", "第二分厂");
        c.spoil(record);
        ModalWatcher watcher(AnswerYes());
        EXPECT_FALSE(CheckTBs(record));
    }
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_ZB"), 3);
    EXPECT_TRUE(ReadAssistLog("CheckErr.txt").isEmpty());
}

KORP_DB_TEST_ENGINES(RpAssistExportTest);
