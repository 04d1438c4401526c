/*
 * Tests the calculation wizard from its settings up to a complete run. The first test checks how a
 * date range is cut into periods; the RpWizardSettings tests write saved choices to the
 * configuration file and check what the settings object and the wizard make of them. The
 * CalcFromMainWindow tests start the calculation from the main window and judge it by the stored
 * figures, the messages and the log CalcErr.txt. The global login values must be set before a
 * wizard or settings object is made, as its starting state depends on them.
 */
#include "IniFile.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpWizardInfo.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "famRpClassTreeUnt.h"
#include "frmProgressWaitUnt.h"
#include "frmRpCalcWizUnt.h"
#include "frmRpSelectTBUnt.h"
#include "frmRpSumMgrExeUnt.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// One row of the table below: the settings put in, and the periods and the text expected out. The
// text is compared for monthly rows only.
struct PeriodsCase
{
    const char *name;
    bool monthly;
    bool oneDate;
    QDate start, end;
    QStringList periods; // start..end
    QString text;
};

TEST(RpWizardInfo, BuildsOnePeriodAMonthOneForTheRangeOrOneForTheYear)
{
    // In monthly mode January to March gives three periods, or a single one from January to March
    // as one date. In yearly mode both ends fall back to the first of January of their year, so
    // 2004-07-15 to 2005-03-01 becomes 2004-01-01..2005-01-01. The text of several months ends in
    // a blank, that of a single month does not.
    const QDate jan(2004, 1, 1), mar(2004, 3, 1);
    const PeriodsCase cases[] = {
        {"months",
         true,
         false,
         jan,
         mar,
         {"2004-01-01..2004-01-01", "2004-02-01..2004-02-01", "2004-03-01..2004-03-01"},
         "2004-01 2004-02 2004-03 "},
        {"months as one date", true, true, jan, mar, {"2004-01-01..2004-03-01"}, "2004-01 <==> 2004-03"},
        {"one month", true, false, mar, mar, {"2004-03-01..2004-03-01"}, "2004-03"},
        {"a year", false, false, jan, QDate(2004, 12, 31), {"2004-01-01..2004-01-01"}, ""},
        {"two years", false, false, QDate(2004, 7, 15), QDate(2005, 3, 1), {"2004-01-01..2005-01-01"}, ""},
    };
    for (const PeriodsCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRpWizardInfo info;
        info.Monthly = c.monthly;
        info.IsOneDate = c.oneDate;
        info.StartDate = c.start;
        info.EndDate = c.end;
        info.BuildPeriods();
        QStringList periods;
        // Each period is written as start..end, so a failed comparison prints readable dates.
        for (const TRpCheckPeriod &period : info.Periods)
            periods << period.StartDate.toString(Qt::ISODate) + ".." + period.EndDate.toString(Qt::ISODate);
        EXPECT_EQ(periods, c.periods);
        if (c.monthly) {
            EXPECT_EQ(info.PeriodText(), c.text);
        }
    }
}

class RpWizardSettings : public WizardFixture
{
protected:
    IniFile Config() const { return IniFile(TvePublicVar::GetConfigFile()); }
    // Writes a complete set of saved choices for class 1. IsOneDate is stored as true, so a test
    // that needs separate months has to overwrite it afterwards.
    void Save(const QString &section, int tbId, const QString &zbs, const QString &dws, const QString &start,
              const QString &end)
    {
        IniFile ini = Config();
        ini.WriteInteger(section, "ClsID", 1);
        ini.WriteInteger(section, "TBID", tbId);
        ini.WriteString(section, "ZBID", zbs);
        ini.WriteString(section, "DWID", dws);
        ini.WriteString(section, "StartDate", start);
        ini.WriteString(section, "EndDate", end);
        ini.WriteBool(section, "IsOneDate", true);
    }
    // Reduces the items to their names, in their order, so one comparison covers both content and
    // sequence.
    static QStringList Names(const TRpCheckItems &items)
    {
        QStringList names;
        for (const TRpCheckItem &item : items)
            names << item.Name;
        return names;
    }
};

TEST_P(RpWizardSettings, SavedChoicesServeOnlyTheirTableSetAndLoseWhatIsGone)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 1;
    // Kind 2, the wizard's section; sub-table 9 and unit 3 (not granted) are dropped.
    Save("KoRpCalcSetup2", 1, "2,9,1", "3,2", "2026-11-01", "2026-09-01");
    // The other kind's section belongs to table set 2 while table set 1 is current, which is the
    // mismatch tested further down.
    Save("KoRpCalcSetup1", 2, "1", "1", "2026-09-01", "2026-09-01");

    TRpWizardInfo info;
    info.Flag = 2;
    ASSERT_TRUE(info.LoadSettings(Conn(), info.Section("KoRpCalcSetup")));
    // The saved order 2,9,1 is kept without 9, so sub-table 2 comes before sub-table 1.
    EXPECT_EQ(Names(info.ZBs), QStringList({"工资总额构成", "从业人员情况"}));
    EXPECT_EQ(Names(info.DWs), QStringList({"红星纺织有限公司"}));
    EXPECT_EQ(info.StartDate, Nov); // a start after the end: one month at the start
    EXPECT_EQ(info.EndDate, Nov);
    EXPECT_TRUE(info.IsOneDate);

    TRpWizardInfo other; // kind 1: saved for table set 2
    // A section of another table set is refused as a whole: the call returns false and the object
    // keeps its empty lists and IsOneDate false, although true was saved.
    EXPECT_FALSE(other.LoadSettings(Conn(), other.Section("KoRpCalcSetup")));
    EXPECT_TRUE(other.ZBs.empty());
    EXPECT_FALSE(other.IsOneDate);

    // Yearly: the report year, whatever was saved.
    LoginGlobals().IsMonthType = false;
    // Has to be set before the next object is made, because that object already carries this date
    // before it loads anything.
    LoginGlobals().ReportDate = QDate(2004, 1, 1);
    TRpWizardInfo yearly;
    yearly.Flag = 2;
    EXPECT_EQ(yearly.StartDate, QDate(2004, 1, 1));
    ASSERT_TRUE(yearly.LoadSettings(Conn(), yearly.Section("KoRpCalcSetup")));
    EXPECT_EQ(yearly.StartDate, QDate(2004, 1, 1));
    EXPECT_EQ(yearly.EndDate, QDate(2004, 1, 1));

    // Only the sub-tables are replaced. The units stay as loaded, so the DWID saved next is 2 and
    // no longer 3,2: the dropped unit is gone from the file as well.
    yearly.ZBs = {{2, "工资总额构成"}};
    yearly.SaveSettings("KoRpCalcSetup2");
    EXPECT_EQ(Config().ReadString("KoRpCalcSetup2", "ZBID", ""), "2");
    EXPECT_EQ(Config().ReadString("KoRpCalcSetup2", "DWID", ""), "2");
    EXPECT_EQ(Config().ReadString("KoRpCalcSetup2", "StartDate", ""), "2004-01-01");
}

TEST_P(RpWizardSettings, AnotherTableSetClearsTheChoicesAndTheStepsFollowTheState)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 1;
    Save("KoRpCalcSetup2", 1, "1,2", "1", "2026-09-01", "2026-10-01");
    // Overwrites the true that Save stored, so the date label lists September and October
    // separately.
    IniFile(TvePublicVar::GetConfigFile()).WriteBool("KoRpCalcSetup2", "IsOneDate", false);
    TfrmRpCalcWiz wizard(Conn(), Rp());
    // The kind is set before the wizard is shown; the labels checked below come from section
    // KoRpCalcSetup2, the one for kind 2.
    wizard.Info().Flag = 2;
    ShowActive(&wizard);
    EXPECT_EQ(wizard.windowTitle(), "计算向导");
    EXPECT_EQ(wizard.lblTBClass->text(), "企业统计报表 , 劳动工资月报");
    EXPECT_EQ(wizard.lblZB->text(), "选择了 2 个子表");
    EXPECT_EQ(wizard.cboTables->currentText(), "从业人员情况");
    EXPECT_EQ(wizard.lblDw->text(), "选择了 1 个单位");
    EXPECT_EQ(wizard.lblDataDate->text(), "2026-09 2026-10 ");
    EXPECT_EQ(wizard.lblNumber->text(), "5.开始计算");
    EXPECT_EQ(wizard.lblSteps->text(), "完成该操作需要 五步");
    SaveGrab(&wizard, "RpCalcWiz");

    // Picks the current table set first and then the other one. The expectations follow the second
    // choice, which empties sub-tables and units.
    for (const QString &tableSet : {QString("劳动工资月报"), QString("财务状况月报")}) {
        // The handler has to be in place before the click, because the click does not return until
        // the selection dialog is closed.
        OnNextModal([&](QWidget *modal) {
            auto *dialog = static_cast<TfrmRpSelectTB *>(modal);
            QTreeWidget *tree = dialog->famRpClassTree->veTree;
            // Walks the whole tree, since the table sets need not be top-level nodes, and compares
            // only the end of the text.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0).endsWith(tableSet))
                    tree->setCurrentItem(*it);
            dialog->btOK->click();
        });
        QTest::mouseClick(wizard.SpeedButton2, Qt::LeftButton);
    }
    EXPECT_EQ(wizard.lblTBClass->text(), "企业统计报表 , 财务状况月报");
    EXPECT_EQ(wizard.lblZB->text(), "未选择子表");
    EXPECT_FALSE(wizard.cboTables->isVisible());
    EXPECT_EQ(wizard.lblDw->text(), "未选择单位");
    // The choice also moves the global current table set, not just the wizard's own state.
    EXPECT_EQ(LoginGlobals().CurTBID, 2);

    QString shown;
    AnswerNextMessage(shown, "确定");
    QTest::mouseClick(wizard.btStart, Qt::LeftButton);
    // Starting without a sub-table gives a message instead of a run, and the wizard stays open for
    // another try.
    EXPECT_EQ(shown, "未选择子表");
    EXPECT_TRUE(wizard.isVisible());
    wizard.reject();
    // Closing by reject still saves the choices: the section now names table set 2.
    EXPECT_EQ(Config().ReadInteger("KoRpCalcSetup2", "TBID", -1), 2);
}

TEST_P(RpWizardSettings, ARunThatFailsIsShownClosesItsProgressWindowAndLeavesTheWizardOpen)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 1;
    Save("KoRpCalcSetup2", 1, "2", "1", "2026-09-01", "2026-09-01");
    TfrmRpCalcWiz wizard(Conn(), Rp());
    wizard.Info().Flag = 2;
    ShowActive(&wizard);
    // The tables go only after the wizard was shown with its choices loaded, so the failure
    // happens in the run itself. The view is dropped first, because some engines refuse to drop a
    // table that a view still reads.
    ASSERT_TRUE(Conn().ExecSQL("DROP VIEW IF EXISTS View_Rp_ZB"));
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_ZB"));
    QString shown;
    bool progressShown = false;
    OnNextModal([&](QWidget *box) {
        // Taken while the error box is open. Asking only after the click could not tell whether
        // the progress window had closed before or after the message.
        progressShown = GetProgressWaitHandle() != nullptr;
        shown = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    });
    QTest::mouseClick(wizard.btStart, Qt::LeftButton);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(progressShown); // closed before the error is told
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
    EXPECT_TRUE(wizard.isVisible());
}

TEST_P(RpWizardSettings, NoTableSetLeavesOnlyTheFirstStep)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    // The demonstration system has table sets 1 and 2 only, so 7 matches none.
    LoginGlobals().CurTBID = 7;
    LoginGlobals().IsMonthType = false;
    TfrmRpCalcWiz wizard(Conn(), Rp());
    EXPECT_EQ(wizard.lblTBClass->text(), "未选择套表");
    EXPECT_TRUE(wizard.SpeedButton2->isEnabled());
    for (QPushButton *button : {wizard.btSelTable, wizard.btSelDW, wizard.btSelDate, wizard.btStart})
        EXPECT_FALSE(button->isEnabled());
    // The wizard is never shown here, so isVisible would be false for any child; isVisibleTo asks
    // whether the panel would appear together with its window. The month step is gone in yearly
    // mode, hence four steps instead of five.
    EXPECT_FALSE(wizard.pnlMonth->isVisibleTo(&wizard));
    EXPECT_EQ(wizard.lblNumber->text(), "4. 开始计算");
    EXPECT_EQ(wizard.lblSteps->text(), "完成该操作需要 四步");
}

// The bodies written with TEST_P run only for a suite that is instantiated, so a new parameterized
// fixture needs such a line too.
KORP_DB_TEST_ENGINES(RpWizardSettings);

// 计算... of the main window through the real library.
class CalcFromMainWindow : public WizardLibraryFixture
{
protected:
    // Leaves the wizard ready to start: sub-table 1.1.2, which the operator may modify, with units
    // 1 and 2 and the months September and October. That makes four reports for each run.
    void SetUp() override
    {
        WizardLibraryFixture::SetUp();
        if (IsSkipped())
            return;
        IniFile ini(TvePublicVar::GetConfigFile());
        const QString section = "KoRpCalcSetup2";
        ini.WriteInteger(section, "ClsID", 1);
        ini.WriteInteger(section, "TBID", 1);
        ini.WriteString(section, "ZBID", "2");
        ini.WriteString(section, "DWID", "1,2");
        ini.WriteString(section, "StartDate", "2026-09-01");
        ini.WriteString(section, "EndDate", "2026-10-01");
    }
};

TEST_P(CalcFromMainWindow, StoresTheResultsSaysSoAndKeepsAnOlderLog)
{
    if (IsSkipped())
        return;
    SetCellCalc(1, 2, "[2,1] = [2,2] + [2,3] + [2,4] + [2,5]");
    // Adds up columns 2 to 5 of row 2 as stored before the run, the same cells the formula names.
    const QString sum =
        QString::number(Figure(1, 2, 2, Oct, 2, 2).toDouble() + Figure(1, 2, 2, Oct, 2, 3).toDouble()
                        + Figure(1, 2, 2, Oct, 2, 4).toDouble() + Figure(1, 2, 2, Oct, 2, 5).toDouble());
    // Clears the target cell, so the expected sum can only come from the calculation.
    SetFigure(1, 2, 2, Oct, 2, 1, 0);
    QDir().mkpath(TestFolder() + "/View");
    QFile old(ViewFile("CalcErr.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A run without errors must leave this text alone; it is compared again at the end.
    old.write("older");
    old.close();

    EXPECT_EQ(RunFromMainWindow("actRpCalc"), QStringList({"计算完毕！"}));
    EXPECT_EQ(Figure(1, 2, 2, Oct, 2, 1).toDouble(), sum.toDouble());
    EXPECT_EQ(ReadText(ViewFile("CalcErr.txt")), "older");
}

TEST_P(CalcFromMainWindow, WritesTheErrorsOfEveryReportAndOpensThemWithoutAMessage)
{
    if (IsSkipped())
        return;
    // The operator sequence +* makes the formula unreadable, so each report yields one error line.
    SetCellCalc(1, 2, "[2,1] = [2,2] +* 1");
    EXPECT_EQ(RunFromMainWindow("actRpCalc"), QStringList());
    EXPECT_EQ(Viewed(), ViewFile("CalcErr.txt"));
    const QString log = ReadText(ViewFile("CalcErr.txt"));
    EXPECT_EQ(log.count("公式错误 [2,1] = [2,2] +* 1"), 4); // two units, two months
    EXPECT_TRUE(log.contains("单位 [红星纺织有限公司] 日期 [2026-10]==>[2026-10]")) << log.toStdString();
}

TEST_P(CalcFromMainWindow, ALogThatCannotBeWrittenIsToldAndNotOpened)
{
    if (IsSkipped())
        return;
    SetCellCalc(1, 2, "[2,1] = [2,2] +* 1");
    // A directory now has the log's name, so no file can be opened there for writing. The inner
    // directory x keeps it from being empty, so a plain directory removal would fail as well.
    ASSERT_TRUE(QDir().mkpath(ViewFile("CalcErr.txt") + "/x"));
    const QStringList messages = RunFromMainWindow("actRpCalc");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("无法写入文件 ")) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/viewed.txt"));
}

TEST_P(CalcFromMainWindow, ABrowseOnlySubTableIsNotCalculated)
{
    if (IsSkipped())
        return;
    // Sub-table 1 is granted with B alone, without M, so the operator may look at it but not
    // calculate it.
    IniFile(TvePublicVar::GetConfigFile()).WriteString("KoRpCalcSetup2", "ZBID", "1");
    SetCellCalc(1, 1, "[2,1] = [2,2] + 1");
    // The formula would change this cell if it ran, so the figure is kept for comparison.
    const QString before = Figure(1, 1, 1, Sep, 2, 1);
    EXPECT_EQ(RunFromMainWindow("actRpCalc"), QStringList());
    EXPECT_EQ(Figure(1, 1, 1, Sep, 2, 1), before);
    // The refusal goes to the log, naming sub-table and unit, and no message box appears.
    EXPECT_TRUE(ReadText(ViewFile("CalcErr.txt")).startsWith("无权计算: 子表 [从业人员情况], 单位 [第一机械厂]"));
}

KORP_DB_TEST_ENGINES(CalcFromMainWindow);

} // namespace
