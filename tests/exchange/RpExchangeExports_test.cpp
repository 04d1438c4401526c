/*
 * Calls the exchange exports with filled records and checks which window each one opens, with what
 * arguments and under which report date. The fixture swaps the real windows for recorders that
 * append to a shared list, and puts the defaults back afterwards. One test walks a table of calls,
 * one lets a window throw, and one loads the built library and looks the exports up by name.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpExchangeExports.h"
#include "RpExportFrame.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QLibrary>
#include <functional>
#include <stdexcept>

namespace {

// What the injected windows were shown, and the report date when they were.
struct TShown
{
    QString Window;
    TSendDataParam Send;
    QString FileName;
    int Mode = -1;
    bool Packed = false;
    bool UseGiven = false;
    QDate ReportDate;
};

// Replaces the windows in the table that RpExchangeWindows() refers to, so no dialog opens and
// each call leaves an entry in Shown. The replacements capture this fixture, so they must not
// outlive it.
class RpExchangeExportsTest : public KorpSchemaTest
{
protected:
    void SetUp() override
    {
        KorpSchemaTest::SetUp();
        TRpExchangeWindows &windows = RpExchangeWindows();
        // Seen adds the entry and returns it, and the argument is then stored in it. Members a
        // window does not receive keep their neutral values, which lets the test compare every
        // member for every window.
        windows.SendWizard = [this](TDMRpExchange &, const TSendDataParam &send) { Seen("send").Send = send; };
        windows.ReceiveWizard = [this](const QString &file) { Seen("receive").FileName = file; };
        windows.TemplateDialog = [this](const QString &file, int mode) {
            TShown &shown = Seen("templates");
            shown.FileName = file;
            shown.Mode = mode;
        };
        windows.DiskViewer = [this](TDMRpExchange &, const QString &file, bool packed, bool useGiven) {
            TShown &shown = Seen("viewer");
            shown.FileName = file;
            shown.Packed = packed;
            shown.UseGiven = useGiven;
        };
        windows.ReceiveYMWizard = [this] { Seen("receive 2001"); };
        windows.ReceiveWyk40Wizard = [this] { Seen("receive 4.0"); };
    }
    void TearDown() override
    {
        // The recorders point to this object, so the defaults go back before the fixture is torn
        // down. A call made later through a left-over recorder would reach a destroyed object.
        RpExchangeWindows() = DefaultExchangeWindows();
        KorpSchemaTest::TearDown();
    }
    TShown &Seen(const char *window)
    {
        // The report date is read here, while the export is still running, because the test wants
        // the date the window itself would see. The returned reference holds only until the next
        // entry is added, as the list may then move its items.
        Shown.push_back({QString::fromLatin1(window), {}, {}, -1, false, false, LoginGlobals().ReportDate});
        return Shown.back();
    }

public:
    // The caller's record on system 1 and table set 2.
    template <class Record>
    Record Caller(bool yearly)
    {
        // The common fields are filled first and the ones that matter here are set over them. This
        // helper is public because the lambdas in the tests reach it through a reference to the
        // base fixture, where protected access is not allowed.
        Record record;
        FillPublicParam(record);
        record.IsYearType = yearly;
        record.CurClassID = 1;
        record.CurTBID = 2;
        return record;
    }

protected:
    QList<TShown> Shown;
};

// Marks the cases in which the export must not move the report date to the start of the year.
const QDate Before(1999, 9, 9);
// A day in mid-year, so that rounding down to 1 January 2004 is visible in the result.
const QDate Start(2004, 7, 15);

TEST_P(RpExchangeExportsTest, EachExportOpensItsWindowWithItsRecord)
{
    struct Case
    {
        const char *what;
        bool yearly;
        std::function<void(RpExchangeExportsTest &, bool)> call;
        TShown expected;
    };
    // Each of these lambdas builds a fresh record, sets the fields its export reads and passes the
    // address. The record lives only until the lambda returns, which is enough as the recorders
    // copy what they keep.
    const auto send = [](RpExchangeExportsTest &t, bool yearly) {
        auto record = t.Caller<TRpSendDataParam>(yearly);
        record.StartDate = Start;
        record.DWFlag = 1;
        ExchangeShowSendDataDlg(&record);
    };
    // The unit name travels beside the record, not in it, and is expected back in Send.Extra.
    const auto sendEx = [](RpExchangeExportsTest &t, bool yearly) {
        auto record = t.Caller<TRpSendDataParam>(yearly);
        record.StartDate = Start;
        record.DWFlag = 3;
        ExchangeShowSendDataDlgEx(&record, QStringLiteral("甲单位"));
    };
    const auto receive = [](RpExchangeExportsTest &t, bool yearly) {
        auto record = t.Caller<TRpReciveDataParam>(yearly);
        record.StartDate = Start;
        record.FileName = QStringLiteral("/x/甲.QZP");
        ExchangeShowReciveDataDlg(&record);
    };
    const auto range = [](bool isSend) {
        return [isSend](RpExchangeExportsTest &t, bool yearly) {
            auto record = t.Caller<TRpExchangeRangeParam>(yearly);
            record.FileName = QStringLiteral("t.QZP");
            record.IsSend = isSend;
            ExchangeShowSendRangeDlg(&record);
        };
    };
    // The form number picks the export: 0 passes the record alone and expects Packed to be true, 1
    // passes false for it, and 2 passes false and then true for UseGiven.
    const auto look = [](int form) {
        return [form](RpExchangeExportsTest &t, bool yearly) {
            auto record = t.Caller<TRpLookDiskParam>(yearly);
            record.FileName = QStringLiteral("d.QZP");
            if (form == 0)
                ExchangeShowLookDiskDlg(&record);
            else if (form == 1)
                ExchangeShowLookDiskExDlg(&record, false);
            else
                ExchangeShowLookDiskEx2Dlg(&record, false, true);
        };
    };
    const auto inport = [](RpExchangeExportsTest &t, bool yearly) {
        auto record = t.Caller<TRpKorpInportParam>(yearly);
        record.StartDate = Start;
        ExchangeShowReceiveYMReportDlg(&record);
    };
    const auto wyk = [](bool receive) {
        return [receive](RpExchangeExportsTest &t, bool yearly) {
            auto record = t.Caller<TRpWyk4Param>(yearly);
            record.StartDate = Start;
            receive ? ExchangeShowRWinWyk40Dlg(&record) : ExchangeShowSWinWyk40Dlg(&record);
        };
    };
    const auto korp30 = [](RpExchangeExportsTest &t, bool yearly) {
        auto record = t.Caller<TRpKorpExportParam>(yearly);
        record.StartDate = Start;
        ExchangeShowSendKoRp30Dlg(&record);
    };
    const QDate year(2004, 1, 1);
    // The braces after "send" hold DWFlag, Format and Extra. A monthly send leaves the date alone,
    // while a yearly one turns 2004-07-15 into 2004-01-01. The receiving exports and the older
    // formats use the year's first day even for a monthly record. For ShowSendKoRp30Dlg the yearly
    // flag instead selects the format, 1 for yearly and 2 for monthly.
    const QList<Case> cases = {
        {"ShowSendDataDlg monthly", false, send, {"send", {1, 0, ""}, {}, -1, false, false, Before}},
        {"ShowSendDataDlg yearly", true, send, {"send", {1, 0, ""}, {}, -1, false, false, year}},
        {"ShowSendDataDlgEx monthly", false, sendEx, {"send", {3, 0, "甲单位"}, {}, -1, false, false, Before}},
        {"ShowSendDataDlgEx yearly", true, sendEx, {"send", {3, 0, "甲单位"}, {}, -1, false, false, year}},
        {"ShowReciveDataDlg", false, receive, {"receive", {}, "/x/甲.QZP", -1, false, false, year}},
        {"ShowSendRangeDlg send", true, range(true), {"templates", {}, "t.QZP", 0, false, false, Before}},
        {"ShowSendRangeDlg receive", true, range(false), {"templates", {}, "t.QZP", 1, false, false, Before}},
        {"ShowLookDiskDlg", true, look(0), {"viewer", {}, "d.QZP", -1, true, false, Before}},
        {"ShowLookDiskExDlg", true, look(1), {"viewer", {}, "d.QZP", -1, false, false, Before}},
        {"ShowLookDiskEx2Dlg", true, look(2), {"viewer", {}, "d.QZP", -1, false, true, Before}},
        {"ShowReceiveYMReportDlg", false, inport, {"receive 2001", {}, {}, -1, false, false, year}},
        {"ShowRWinWyk40Dlg", false, wyk(true), {"receive 4.0", {}, {}, -1, false, false, year}},
        {"ShowSWinWyk40Dlg", false, wyk(false), {"send", {2, 3, ""}, {}, -1, false, false, year}},
        {"ShowSendKoRp30Dlg yearly", true, korp30, {"send", {2, 1, ""}, {}, -1, false, false, year}},
        {"ShowSendKoRp30Dlg monthly", false, korp30, {"send", {2, 2, ""}, {}, -1, false, false, year}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Shown.clear();
        LoginGlobals().ReportDate = Before;
        c.call(*this, c.yearly);
        // Exactly one window may open per call. The check has to stop the test, because front() on
        // an empty list is undefined.
        ASSERT_EQ(Shown.size(), 1);
        const TShown &shown = Shown.front();
        EXPECT_EQ(shown.Window, c.expected.Window);
        EXPECT_EQ(shown.Send.DWFlag, c.expected.Send.DWFlag);
        EXPECT_EQ(shown.Send.Format, c.expected.Send.Format);
        EXPECT_EQ(shown.Send.Extra, c.expected.Send.Extra);
        EXPECT_EQ(shown.FileName, c.expected.FileName);
        EXPECT_EQ(shown.Mode, c.expected.Mode);
        EXPECT_EQ(shown.Packed, c.expected.Packed);
        EXPECT_EQ(shown.UseGiven, c.expected.UseGiven);
        // The frame starts every call from the load values: a date not set is not the year's.
        if (c.expected.ReportDate == Before)
            EXPECT_NE(shown.ReportDate, year);
        else
            EXPECT_EQ(shown.ReportDate, c.expected.ReportDate);
    }
    EXPECT_TRUE(ConnectErrors().isEmpty());
}

TEST_P(RpExchangeExportsTest, AWindowThatFailsLeavesTheNextCallWhole)
{
    int calls = 0;
    // Overrides the fixture's recorder for this test, throwing on the first call and returning
    // normally on the second.
    RpExchangeWindows().ReceiveWizard = [&calls](const QString &) {
        if (++calls == 1)
            throw std::runtime_error("the window failed");
    };
    auto record = Caller<TRpReciveDataParam>(false);
    record.StartDate = Start;
    // The frame tells the failure in a box.
    QString told;
    // The handler has to be in place before the export is called: a modal box blocks inside that
    // call, and only rejecting it lets the call return.
    OnNextModal([&told](QWidget *box) {
        told = box->windowTitle();
        static_cast<QDialog *>(box)->reject();
    });
    // The exception must end inside the export. The second call then has to reach the window
    // again, which the count of 2 proves.
    EXPECT_NO_THROW(ExchangeShowReciveDataDlg(&record));
    EXPECT_FALSE(told.isEmpty());
    EXPECT_NO_THROW(ExchangeShowReciveDataDlg(&record));
    EXPECT_EQ(calls, 2);
    // No record: nothing opens.
    EXPECT_NO_THROW(ExchangeShowReciveDataDlg(nullptr));
    // The count is unchanged, so a null record was turned away before the window was reached.
    EXPECT_EQ(calls, 2);
}

TEST_P(RpExchangeExportsTest, TheLibraryExportsAllElevenByName)
{
    QLibrary library(QStringLiteral(KORP_EXCHANGE_LIBRARY));
    // Loading has to succeed before names are resolved. On failure the loader's own text goes into
    // the test output.
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    for (const char *name : {"ShowSendDataDlg", "ShowSendDataDlgEx", "ShowReciveDataDlg", "ShowSendRangeDlg",
                             "ShowLookDiskDlg", "ShowLookDiskExDlg", "ShowLookDiskEx2Dlg", "ShowReceiveYMReportDlg",
                             "ShowRWinWyk40Dlg", "ShowSWinWyk40Dlg", "ShowSendKoRp30Dlg"})
        EXPECT_NE(library.resolve(name), nullptr) << name;
    // Only the exports are visible: the frame's units stay inside.
    EXPECT_EQ(library.resolve("_Z24ExchangeShowLookDiskDlgPK16TRpLookDiskParam"), nullptr);
    // A window this library does not hold yet: the export runs and opens nothing.
    auto *look = reinterpret_cast<void (*)(const TRpLookDiskParam *)>(library.resolve("ShowLookDiskDlg"));
    // The address was cast from an untyped symbol, so the compiler cannot check the signature. It
    // has to match the export's, and a null must stop the test before the call.
    ASSERT_NE(look, nullptr);
    auto record = Caller<TRpLookDiskParam>(false);
    look(&record);
    // After this the function pointer may no longer be used.
    library.unload();
}

} // namespace

KORP_DB_TEST_ENGINES(RpExchangeExportsTest);
