/*
 * Tests the counting of personnel into report tables, first through two functions resolved from
 * the assist library and then through the wizard window itself. The fixture stores one sub-table
 * with a condition per row and prepares a Request, which the tests turn into parameter text or a
 * saved scheme. A run then goes from that request through the exported call into the data table,
 * and the stored counts are read back beside the result record. Windows block the call that opens
 * them, so the callbacks that answer them have to be installed beforehand.
 */
#include "FetchDataInfo_Lib.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "RpFetchScheme.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "frmRpFetchDataWizUnt.h"
#include "frmRpSchemeListUnt.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct MissingCase
{
    // The three flags say which parts of the request are filled in before it is checked; an empty
    // message stands for a request that is ready to run.
    const char *name;
    bool zb, library, unit;
    const char *message;
};

TEST(FetchMissingChoice, SubTablesThenLibrariesThenUnits)
{
    // The first case lacks all three parts and still expects only the sub-table message, which
    // pins the order of the checks: the first missing part is the one reported.
    const MissingCase cases[] = {
        {"nothing", false, false, false, "未指定统计表"},
        {"no library", true, false, true, "未指定人员库"},
        {"no unit", true, true, false, "未指定单位"},
        {"ready", true, true, true, ""},
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFetchDataInfo info;
        if (c.zb)
            info.ZBs.AddZB(1, 2, 3);
        if (c.library)
            info.PClassDB.IDs = {"1"};
        if (c.unit)
            info.DWIDs = {"01"};
        EXPECT_EQ(FetchMissingChoice(info), QString::fromUtf8(c.message));
    }
}

// Builds the condition through TveCondition and stores its GetText form, so the fixture never
// spells out the text format by hand. The value "1" selects the men and "2" the women.
QString SexCondition(const QString &value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = QStringLiteral("A0107");
    line->Compare = QStringLiteral("=");
    line->Value = value;
    return condition.GetText();
}

// A sub-table 人员表 (system 人事系统, table set 人员年报) counting the men and
// the women of the personnel fixture (rows), library 1, department 0101.
class FetchWizard : public KorpPersonnelTest
{
protected:
    // Sets the login globals along with the rows, because other tests here change the mode and the
    // user and must not influence the next one.
    void FillDatabase() override
    {
        LoginGlobals().CurrentUser = RpAdministratorUser;
        LoginGlobals().IsMonthType = true;
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName, sDispOrder) VALUES (1, '人事系统', 1)", {{}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName, sDispOrder) VALUES (1, 2, '人员年报', 1)", {{}});
        // With one fixed row above two data rows, the table positions of the data are rows 2 and
        // 3. The conditions use these positions, while the data table numbers its rows from 1, so
        // the condition for row 2 shows up in Figures as row 1.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sTotalRange) VALUES (1, 2, 3, '人员表', 2, 1, 1, 1, ?, '2:2,3:2')",
                   {{true}});
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, ?, -1, ?, '')",
                   {{2, SexCondition("1")}, {3, SexCondition("2")}});
        Request.ZBs.AddZB(1, 2, 3)->ZBName = QStringLiteral("人员表");
        Request.PClassDB.IDs = QStringList{"1"};
        Request.PClassDB.Names = QStringList{"在职人员"};
        Request.DWIDs = QStringList{"0101"};
        Request.DWNames = QStringList{"办公室"};
        Request.IsIncChild = true;
        // Start and end are the same day in March, unlike the July date that Caller supplies, so a
        // result showing March must have taken it from the request.
        Request.DataStartDate = Request.DataEndDate = QDate(2024, 3, 1);
    }
    // The counts stored for the unit, row by row.
    QStringList Figures()
    {
        QStringList rows;
        QSqlQuery query =
            Conn().OpenQuery("SELECT sRow, C1 FROM " + GetZBDataTableName(1, 2, 3) + " WHERE sFlag=1 ORDER BY sRow");
        // Going through double gives the same text whatever numeric type the engine returns for
        // the column: a stored 7 or 7.0 both read as "1:7" for row 1.
        while (query.next())
            rows << query.value(0).toString() + ":" + QString::number(query.value(1).toDouble());
        return rows;
    }
    // Export must be the exact function pointer type of the exported symbol, since the cast checks
    // nothing. A failed load is recorded but does not stop the test; callers therefore assert that
    // the pointer is not null before using it.
    template <class Export>
    Export Resolve(const char *name)
    {
        Library.setFileName(QStringLiteral(KORP_ASSIST_LIBRARY));
        EXPECT_TRUE(Library.load()) << Library.errorString().toStdString();
        return reinterpret_cast<Export>(Library.resolve(name));
    }
    TRpFetchDataParam Caller(bool yearly = false)
    {
        TRpFetchDataParam record;
        // Fills the common fields first; the assignments after it then override what this test
        // needs to control.
        FillPublicParam(record);
        record.CurrentUser = RpAdministratorUser;
        record.IsYearType = yearly;
        record.CurClassID = 1;
        record.CurTBID = 2;
        record.StartDate = QDate(2024, 7, 15);
        return record;
    }

    TFetchDataInfo Request;
    QLibrary Library;
};

TEST_P(FetchWizard, ParameterTextRunsWithoutAWindowAndTheResultIsWrittenAlsoOnFailure)
{
    using Fetch = bool (*)(const TRpFetchDataParam *, const QString *, TRpFetchDataResult *);
    auto *fetch = Resolve<Fetch>("FuncRpFetchDataByPars");
    ASSERT_NE(fetch, nullptr);
    const TRpFetchDataParam record = Caller();
    TRpFetchDataResult result;
    const QString pars = Request.SaveToParams();
    ASSERT_TRUE(fetch(&record, &pars, &result));
    // 办公室 (0101): persons 0001-0014, the odd ones men.
    EXPECT_EQ(Figures(), (QStringList{"1:7", "2:7"}));
    EXPECT_TRUE(result.Fetch.Success);
    EXPECT_EQ(result.Fetch.ClassName, "人事系统");
    EXPECT_EQ(result.Fetch.TBName, "人员年报");
    EXPECT_EQ(result.Fetch.ZBID, 3);
    EXPECT_EQ(result.Fetch.ZBName, "人员表");
    EXPECT_EQ(result.Fetch.DWName, "办公室");
    EXPECT_EQ(result.Fetch.DWID, Conn().QueryInt("SELECT sDWID FROM Rp_DW WHERE sFlag=1 AND sName='办公室'"));
    // The comparison with the database would also hold if both sides were zero, so a real id is
    // demanded separately.
    EXPECT_GT(result.Fetch.DWID, 0);
    EXPECT_EQ(result.Fetch.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(result.Selection.TBID, 2);

    // No library: told, nothing runs, the result says so.
    TFetchDataInfo noLibrary;
    // Starts from the complete parameters and clears only the libraries, so that the library is
    // the single missing part.
    noLibrary.LoadFromParams(pars);
    noLibrary.PClassDB = TPClassDB();
    const QString partial = noLibrary.SaveToParams();
    // Set to true on purpose: only then does a false value after the call prove that the result is
    // written on failure too.
    result.Fetch.Success = true;
    ModalWatcher watcher;
    EXPECT_FALSE(fetch(&record, &partial, &result));
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"未指定人员库"});
    EXPECT_FALSE(result.Fetch.Success);
}

TEST_P(FetchWizard, WizardReadsASchemeRunsItAndGivesWhatWasFetched)
{
    // Advanced total mode: both departments into one unit 合计.
    Request.DWIDs = {"0101", "0102"};
    Request.DWNames = {"办公室", "统计科"};
    Request.IsHighMode = true;
    Request.IsSumMode = true;
    Request.SumNameStr = "合计";
    ASSERT_TRUE(SaveFetchScheme(Conn(), Request, "两个科"));
    using Show = void (*)(const TRpFetchDataParam *, TRpFetchDataResult *);
    auto *show = Resolve<Show>("ShowRpFetchDataWiz");
    ASSERT_NE(show, nullptr);

    // The two passes differ only in the answer to the final question. It decides whether the
    // result reports a fetch, while the counts are stored in both.
    for (const bool see : {false, true}) {
        SCOPED_TRACE(see);
        QStringList steps;
        ModalWatcher watcher([&](QWidget *modal) {
            if (modal->inherits("TfrmRpFetchDataWiz")) {
                // A non-empty list marks the wizard as already handled, so seeing the same window
                // again does not start a second run.
                if (!steps.isEmpty())
                    return;
                steps << modal->findChild<QLabel *>("lblSteps")->text();
                // The clicks are postponed to the wizard's own event loop. Clicking Button2 opens
                // the scheme list as a nested window, which this same callback answers, and the
                // label is read only after that click returns.
                QTimer::singleShot(0, modal, [modal, &steps] {
                    modal->findChild<QPushButton *>("Button2")->click(); // 读取方案
                    steps << modal->findChild<QLabel *>("lblDw")->text();
                    SaveGrab(modal, "RpFetchDataWiz");
                    modal->findChild<QPushButton *>("Button4")->click(); // 开始
                });
            } else if (modal->inherits("TfrmRpSchemeList")) {
                modal->findChild<QListWidget *>("lbWay")->setCurrentRow(0);
                modal->findChild<QPushButton *>("btOpen")->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // Matches the beginning of the button text, so anything following the first
                // character does not matter. The handler returns straight after the click because
                // the box may be closing.
                for (QAbstractButton *button : box->buttons())
                    if (button->text().startsWith(see ? QStringLiteral("是") : QStringLiteral("否")))
                        return button->click();
            } else {
                ADD_FAILURE() << "unexpected window: " << modal->metaObject()->className();
                // Closes the stray window so that the blocked call can return and the test fails
                // instead of hanging.
                modal->close();
            }
        });
        const TRpFetchDataParam record = Caller();
        TRpFetchDataResult result;
        show(&record, &result);
        EXPECT_EQ(steps, (QStringList{"完成该操作需要 五步", "定义了 2 个单位; 生成统计单位 合计; 包含下级单位数据;"}));
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"数据生成完毕！需要查看数据吗？"});
        // Persons 0001-0028 with a sex, the odd ones men; written either way.
        EXPECT_EQ(Figures(), (QStringList{"1:14", "2:14"}));
        EXPECT_EQ(result.Fetch.Success, see);
        EXPECT_EQ(result.Fetch.DWName, see ? "合计" : "");
    }
}

struct StepsCase
{
    // The flag goes into the login globals; the rest is what the window must then show, including
    // its height.
    const char *name;
    bool monthly;
    const char *steps, *run;
    int height;
};

TEST_P(FetchWizard, StepsFollowTheReportingModeAndAYearlySchemeTakesTheReportDate)
{
    ASSERT_TRUE(SaveFetchScheme(Conn(), Request, "月度"));
    // Without the month step the yearly wizard has four steps instead of five, the run label is
    // renumbered from 5 to 4, and the window is 60 lower.
    const StepsCase cases[] = {{"monthly", true, "完成该操作需要 五步", "5. 开始取数", 420},
                               {"yearly", false, "完成该操作需要 四步", "4. 开始取数", 360}};
    for (const StepsCase &c : cases) {
        SCOPED_TRACE(c.name);
        LoginGlobals().IsMonthType = c.monthly;
        LoginGlobals().ReportDate = QDate(2026, 1, 1);
        // Created after the globals are set, with a fresh window for each mode.
        TfrmRpFetchDataWiz wizard(Conn(), Rp());
        ShowActive(&wizard);
        EXPECT_EQ(wizard.lblSteps->text(), c.steps);
        EXPECT_EQ(wizard.lblNumber->text(), c.run);
        EXPECT_EQ(wizard.pnlMonth->isVisible(), c.monthly);
        EXPECT_EQ(wizard.height(), c.height);
        EXPECT_EQ(wizard.lblZB->text(), "未定义");
        EXPECT_FALSE(wizard.btSave->isEnabled());
        OnNextModal([](QWidget *list) {
            static_cast<TfrmRpSchemeList *>(list)->lbWay->setCurrentRow(0);
            static_cast<TfrmRpSchemeList *>(list)->btOpen->click();
        });
        wizard.Button2->click();
        // The scheme was saved with March 2024. The monthly wizard keeps that date, whereas the
        // yearly one replaces it with the report date, 1 January 2026.
        EXPECT_EQ(wizard.Info().DataStartDate, c.monthly ? QDate(2024, 3, 1) : QDate(2026, 1, 1));
        EXPECT_EQ(wizard.lblZB->text(), "定义了 1 个需要统计的子表");
        EXPECT_EQ(wizard.lblPersonClass->text(), "定义了 1 个人员库");
        EXPECT_EQ(wizard.lblDw->text(), "生成一个单位; 包含下级单位数据");
        EXPECT_TRUE(wizard.btSave->isEnabled());
        SaveGrab(&wizard, QStringLiteral("RpFetchDataWiz-%1").arg(c.height));
        wizard.reject();
    }
}

// GoogleTest runs a TEST_P body only for parameters supplied by an instantiation, so a new fixture
// of this kind needs its own line.
KORP_DB_TEST_ENGINES(FetchWizard);

} // namespace
