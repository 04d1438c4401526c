#include "InRpAdminDLL_Lib.h"
#include "InRpAssistDLL_Lib.h"
#include "InRpEntryDLL_Lib.h"
#include "InRpExchangeDLL_Lib.h"
#include "InRpStudyDll_lib.h"
#include "ModalWatcher.h"
#include "ProbeLibraries.h"
#include "ProgramFolder.h"
#include "ProgramFolderFixture.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets the fields the record types here have in common. Fields left alone keep their defaults, and
// some tests rely on that: DBCatalog and FileName stay unset until a test sets them.
template <class Record>
Record Filled()
{
    Record r;
    r.DataBase = ProgramPath("Data/KoRp2003.mdb");
    r.DBPassWord = "secret";
    r.CurrentUser = "管理员";
    r.IsYearType = true;
    r.CurClassID = 3;
    r.CurTBID = 4;
    return r;
}

// Works for records that also have DWFlag, StartDate and EndDate; other types would not compile
// here and use Filled. The two dates differ, so an export that received the start date twice would
// be noticed.
template <class Record>
Record Period()
{
    Record r = Filled<Record>();
    r.DWFlag = 2;
    r.StartDate = QDate(2025, 1, 1);
    r.EndDate = QDate(2025, 12, 1);
    return r;
}

// The std::function hides the record type, which lets launchers with different records share one
// table and one loop.
struct PairCase
{
    const char *library;
    const char *exportName;
    std::function<void(TRpSelectionPair &)> call;
};

// The table is built before any test runs, but the lambdas make their records at the moment of the
// call. ProgramPath is therefore evaluated while the fixture's folder is in place.
const std::vector<PairCase> PairLaunchers = {
    {"RpEntry", "ShowRpEntryMgr", [](TRpSelectionPair &p) { CallShowRpEntryMgr(Period<TRpEntryParam>(), p); }},
    {"RpAdmin", "ShowRpDWMgr",
     [](TRpSelectionPair &p) {
         auto r = Filled<TRpDWMgrParam>();
         r.DWFlag = 2;
         CallShowRpDWMgr(r, p);
     }},
    {"RpAssist", "ShowRpCheckWiz", [](TRpSelectionPair &p) { CallShowRpCheckWiz(Period<TRpCheckParam>(), p); }},
    {"RpAssist", "ShowRpCalcWiz", [](TRpSelectionPair &p) { CallShowRpCalcWiz(Period<TRpCalcParam>(), p); }},
    {"RpAssist", "ShowRpSumWiz", [](TRpSelectionPair &p) { CallShowRpSumWiz(Period<TRpSumParam>(), p); }},
    {"RpAssist", "ShowRpSumDateWiz", [](TRpSelectionPair &p) { CallShowRpSumDateWiz(Period<TRpSumParam>(), p); }},
    {"RpStudy", "ShowRpStudyMgr", [](TRpSelectionPair &p) { CallShowRpStudyMgr(Filled<TRpStudyParam>(), p); }},
};

class LibraryLaunchers : public ::testing::Test
{
protected:
    // The libraries connect to the database the record names.
    void SetUp() override { folder.WriteFile("Data/KoRp2003.mdb", ""); }

    // Keep folder above probe: probe is constructed from folder.Path(), and members are built in
    // the order they are declared.
    ProgramFolderFixture folder;
    ProbeLibraries probe{folder.Path()};
};

TEST_F(LibraryLaunchers, PairExportsGetTheRecordAndGiveTheSelectionBack)
{
    probe.InstallAll();
    // The answer 7,8 differs from the 3,4 passed in, so a launcher that leaves the pair alone
    // cannot pass.
    ScopedEnv answer("KORP_PROBE_PAIR", "7,8");
    for (const PairCase &c : PairLaunchers) {
        SCOPED_TRACE(c.exportName);
        TRpSelectionPair pair{3, 4};
        c.call(pair);
        const QJsonObject call = probe.LastCall();
        EXPECT_EQ(call["export"].toString(), c.exportName);
        EXPECT_EQ(call["pairIn"].toString(), "3,4");
        EXPECT_EQ(call["CurrentUser"].toString(), "管理员");
        EXPECT_EQ(call["DBPassWord"].toString(), "secret");
        EXPECT_TRUE(call["IsYearType"].toBool());
        EXPECT_EQ(pair.ClassID, 7);
        EXPECT_EQ(pair.TBID, 8);
    }
    // Calls() gathers the whole loop, so a launcher that reached its export twice would show up
    // here though LastCall() looked right.
    EXPECT_EQ(probe.Calls().size(), int(PairLaunchers.size()));
}

TEST_F(LibraryLaunchers, MissingLibraryOrExportDoesNothing)
{
    // This covers both kinds of failure in one loop: the RpAssist launchers find a library but no
    // export, while the RpEntry, RpAdmin and RpStudy launchers find no library.
    probe.InstallEmpty("RpAssist"); // a library without the exports
    for (const PairCase &c : PairLaunchers) {
        SCOPED_TRACE(c.exportName);
        TRpSelectionPair pair{3, 4};
        c.call(pair);
        EXPECT_EQ(pair.ClassID, 3);
        EXPECT_EQ(pair.TBID, 4);
    }
    CallShowRpCheckNormal(nullptr, "管理员", "conn", InspectAccess);
    EXPECT_TRUE(probe.Calls().isEmpty());
}

TEST_F(LibraryLaunchers, AFileThatIsNoLibraryDoesNothing)
{
    // The file has the name of a library but holds plain text, so the search succeeds and the
    // loading fails.
    folder.WriteFile("libRpEntry.so", "not a library");
    TRpSelectionPair pair{3, 4};
    CallShowRpEntryMgr(Period<TRpEntryParam>(), pair);
    EXPECT_EQ(pair.ClassID, 3);
    EXPECT_EQ(pair.TBID, 4);
}

TEST_F(LibraryLaunchers, RecordExportsGetTheirFields)
{
    probe.InstallAll();
    auto send = Filled<TRpSendDataParam>();
    send.StartDate = QDate(2025, 3, 1);
    send.EndDate = QDate(2025, 3, 1);
    send.DWFlag = 2;
    CallShowSendDataDlg(send);
    QJsonObject call = probe.LastCall();
    EXPECT_EQ(call["export"].toString(), "ShowSendDataDlg");
    EXPECT_EQ(call["DWFlag"].toInt(), 2);
    EXPECT_EQ(call["StartDate"].toString(), "2025-03-01");

    auto receive = Filled<TRpReciveDataParam>();
    receive.FileName = "/media/盘/数据.QZP";
    CallShowReciveDataDlg(receive);
    EXPECT_EQ(probe.LastCall()["FileName"].toString(), "/media/盘/数据.QZP");

    auto range = Filled<TRpExchangeRangeParam>();
    range.IsSend = true;
    CallShowSendRangeDlg(range);
    call = probe.LastCall();
    EXPECT_EQ(call["export"].toString(), "ShowSendRangeDlg");
    EXPECT_TRUE(call["IsSend"].toBool());
    // Neither Filled nor this test sets FileName on the sending side, so the export must see an
    // empty text and not the path of the receive call before it.
    EXPECT_EQ(call["FileName"].toString(), "");

    auto look = Filled<TRpLookDiskParam>();
    look.FileName = "/tmp/disk";
    CallShowLookDiskDlg(look);
    EXPECT_EQ(probe.LastCall()["FileName"].toString(), "/tmp/disk");

    CallShowRpExportIt(Period<TRpExportItParam>());
    EXPECT_EQ(probe.LastCall()["EndDate"].toString(), "2025-12-01");
    CallShowRpAdminMgr(Filled<TRpAdminMgrParam>());
    EXPECT_EQ(probe.LastCall()["export"].toString(), "ShowRpAdminMgr");

    // The two Wyk40 launchers take the same record type, so the export name is what tells a mix-up
    // between them.
    const std::vector<std::pair<const char *, std::function<void()>>> periodCalls = {
        {"ShowReceiveYMReportDlg", [] { CallShowReceiveYMReportDlg(Period<TRpKorpInportParam>()); }},
        {"ShowSendKoRp30Dlg", [] { CallShowSendKoRp30Dlg(Period<TRpKorpExportParam>()); }},
        {"ShowRWinWyk40Dlg", [] { CallShowRWinWyk40Dlg(Period<TRpWyk4Param>()); }},
        {"ShowSWinWyk40Dlg", [] { CallShowSWinWyk40Dlg(Period<TRpWyk4Param>()); }},
    };
    // Here call is the launcher and hides the QJsonObject of the same name outside, which is why
    // the loop asks the probe again for each check.
    for (const auto &[name, call] : periodCalls) {
        call();
        EXPECT_EQ(probe.LastCall()["export"].toString(), name);
        EXPECT_EQ(probe.LastCall()["StartDate"].toString(), "2025-01-01");
    }
}

TEST_F(LibraryLaunchers, RowAndColumnAnalysisGetTheServerFlagOfTheRecord)
{
    probe.Install({"RpCross"});
    CallRpShowStandardRowAnalyzeDialog(Period<TRpCrossParam>());
    EXPECT_EQ(probe.LastCall()["export"].toString(), "RpShowStandardRowAnalyzeDialog");
    // The flag follows DBCatalog: Filled leaves it unset and the export gets false, while "korp"
    // below gives true.
    EXPECT_FALSE(probe.LastCall()["server"].toBool());

    auto server = Period<TRpCrossParam>();
    server.DBCatalog = "korp";
    CallRpShowStandardColAnalyzeDialog(server);
    EXPECT_EQ(probe.LastCall()["export"].toString(), "RpShowStandardColAnalyzeDialog");
    EXPECT_TRUE(probe.LastCall()["server"].toBool());
}

TEST_F(LibraryLaunchers, AuditGetsItsPlainArguments)
{
    probe.Install({"RpInspect"});
    QWidget window;
    window.setObjectName("main");
    // This launcher takes separate arguments instead of a record. The window is recognised by its
    // object name, and InspectAccess arrives as the number 2.
    CallShowRpCheckNormal(&window, "操作员", "file.db", InspectAccess);
    const QJsonObject call = probe.LastCall();
    EXPECT_EQ(call["AppWindow"].toString(), "main");
    EXPECT_EQ(call["user"].toString(), "操作员");
    EXPECT_EQ(call["connection"].toString(), "file.db");
    EXPECT_EQ(call["kind"].toInt(), 2);
}

TEST_F(LibraryLaunchers, NothingOfOneCallSurvivesIntoTheNext)
{
    probe.Install({"RpEntry"});
    TRpSelectionPair pair{3, 4};
    {
        // The inner block ends the answer before the second call, which then runs without
        // KORP_PROBE_PAIR.
        ScopedEnv answer("KORP_PROBE_PAIR", "7,8");
        auto record = Period<TRpEntryParam>();
        record.CurrentUser = "first";
        CallShowRpEntryMgr(record, pair);
    }
    auto record = Period<TRpEntryParam>();
    // Empty and false are the values a library might mistake for "not given"; if it kept the old
    // ones, "first" or true would appear below.
    record.CurrentUser = "";
    record.IsYearType = false;
    CallShowRpEntryMgr(record, pair);
    const QJsonObject next = probe.LastCall()["applied"].toObject()["next"].toObject();
    EXPECT_EQ(next["CurrentUser"].toString(), "");
    EXPECT_EQ(next["CurClassID"].toInt(), 3);
    EXPECT_EQ(next["CurTBID"].toInt(), 4);
    EXPECT_FALSE(next["IsYearType"].toBool());
    // The first call was answered with 7, so this 3 comes from the second record's CurClassID and
    // not from the pair that was passed in.
    EXPECT_EQ(pair.ClassID, 3);
}

TEST_F(LibraryLaunchers, AnExportWhoseWorkFailsStillGivesTheSelectionBack)
{
    probe.Install({"RpEntry"});
    ScopedEnv raise("KORP_PROBE_THROW", "ShowRpEntryMgr");
    ScopedEnv answer("KORP_PROBE_PAIR", "7,8");
    // The watcher has to exist before the call, because a modal message box holds the call until
    // something closes it.
    ModalWatcher watcher;
    TRpSelectionPair pair{3, 4};
    CallShowRpEntryMgr(Period<TRpEntryParam>(), pair);
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"probe failure"});
    // The failure is shown to the user and does not cost the selection: the answer 7,8 still
    // arrives.
    EXPECT_EQ(pair.ClassID, 7);
    EXPECT_EQ(pair.TBID, 8);
}

TEST_F(LibraryLaunchers, AnExportThatRaisesIsReportedAndTheCallerGoesOn)
{
    probe.Install({"RpInspect"});
    ScopedEnv raise("KORP_PROBE_THROW", "ShowRpCheckNormal");
    ModalWatcher watcher;
    CallShowRpCheckNormal(nullptr, "管理员", "conn", InspectAccess);
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"probe failure"});

    // Dropping the variable while its guard is alive lets the same library be called again, which
    // shows that one failure does not spoil later calls.
    qunsetenv("KORP_PROBE_THROW");
    CallShowRpCheckNormal(nullptr, "管理员", "conn", InspectAccess);
    EXPECT_EQ(probe.LastCall()["export"].toString(), "ShowRpCheckNormal");
}

TEST_F(LibraryLaunchers, TheLibraryTakesThePublicPartAndHandsItOn)
{
    probe.Install({"RpStudy"});
    QWidget window;
    window.setObjectName("caller");
    auto record = Filled<TRpStudyParam>();
    // The lower-case name comes back in capitals, so the check sees the value the library applied
    // and not just an echo of the record.
    record.CurrentUser = "zhang san";
    record.AppWindowHandle = &window;
    // A selection of -1 must pass through as it is, neither raised to 0 nor replaced by a default.
    record.CurClassID = -1;
    record.CurTBID = -1;
    TRpSelectionPair pair{-1, -1};
    CallShowRpStudyMgr(record, pair);
    const QJsonObject applied = probe.LastCall()["applied"].toObject();
    EXPECT_EQ(applied["user"].toString(), "ZHANG SAN");
    // monthly is the opposite of IsYearType: true gives false here, and the second call with false
    // gives true.
    EXPECT_FALSE(applied["monthly"].toBool());
    const QJsonObject next = applied["next"].toObject();
    EXPECT_EQ(next["CurrentUser"].toString(), "ZHANG SAN");
    EXPECT_TRUE(next["IsYearType"].toBool());
    EXPECT_EQ(next["AppWindow"].toString(), "caller");
    EXPECT_EQ(next["DataBase"].toString(), record.DataBase);
    EXPECT_EQ(next["CurClassID"].toInt(), -1);
    EXPECT_EQ(next["CurTBID"].toInt(), -1);
    EXPECT_EQ(pair.ClassID, -1);
    EXPECT_EQ(pair.TBID, -1);

    record.IsYearType = false;
    CallShowRpStudyMgr(record, pair);
    EXPECT_TRUE(probe.LastCall()["applied"].toObject()["monthly"].toBool());
    EXPECT_FALSE(probe.LastCall()["applied"].toObject()["next"].toObject()["IsYearType"].toBool());
}

TEST_F(LibraryLaunchers, TheAdministratorsExportRefusesAnOperator)
{
    probe.Install({"RpAdmin"});
    ModalWatcher watcher;
    auto record = Filled<TRpAdminMgrParam>();
    record.CurrentUser = "操作员";
    CallShowRpAdminMgr(record);
    // The refusal comes before the export's work, so the probe has recorded nothing. The same
    // record with the administrator's name gets through below.
    EXPECT_TRUE(probe.Calls().isEmpty());
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"只有管理员才能使用此功能。"});

    record.CurrentUser = "管理员";
    CallShowRpAdminMgr(record);
    EXPECT_EQ(probe.LastCall()["export"].toString(), "ShowRpAdminMgr");
}

TEST_F(LibraryLaunchers, AnUnreachableDatabaseStopsTheExportBeforeItsWork)
{
    probe.Install({"RpEntry"});
    ModalWatcher watcher;
    auto record = Period<TRpEntryParam>();
    // SetUp creates KoRp2003.mdb and not this file, so the connection fails while the library
    // itself loads normally.
    record.DataBase = folder.Path("Data/missing.mdb");
    TRpSelectionPair pair{3, 4};
    CallShowRpEntryMgr(record, pair);
    EXPECT_TRUE(probe.Calls().isEmpty());
    EXPECT_EQ(pair.ClassID, 3);
    EXPECT_EQ(pair.TBID, 4);
}

} // namespace
