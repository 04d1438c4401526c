/*
 * Tests the checking wizard, mostly through the main window and the real library. Choose stores
 * the wizard's choices in the configuration file, SetCheck puts a column rule on the sub-table,
 * and the run is judged by its messages and by the log the viewer was given. The last two tests
 * look at what the wizard remembers: its empty-data option, and the table set and period handed
 * back to a caller.
 */
#include "InRpAssistDLL_Lib.h"
#include "IniFile.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "frmRpCheckWizUnt.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// 校验... of the main window through the real library, on sub-table 1.1.2
// (its first column is the sum of the others) of unit 第一机械厂.
class CheckFromMainWindow : public WizardLibraryFixture
{
protected:
    // Start and end are the same month, so a run covers exactly one report of one unit.
    void Choose(const QDate &month, bool emptyCheck)
    {
        IniFile ini(TvePublicVar::GetConfigFile());
        const QString section = "KoRpCheckSetup2";
        ini.WriteInteger(section, "ClsID", 1);
        ini.WriteInteger(section, "TBID", 1);
        ini.WriteString(section, "ZBID", "2");
        ini.WriteString(section, "DWID", "1");
        ini.WriteDate(section, "StartDate", month);
        ini.WriteDate(section, "EndDate", month);
        ini.WriteBool(section, "IsEmptyCheck", emptyCheck);
    }
};

// One run: the rule and the choices put in, the answer given to a question, and the messages and
// log expected.
struct CheckCase
{
    const char *name;
    QString colCheck;
    QDate month;
    bool emptyCheck;
    bool answerYes;
    QStringList messages;
    QString viewed; // the log opened, empty: none
};

TEST_P(CheckFromMainWindow, ChecksTellTheOutcomeAndOpenTheirLogs)
{
    if (IsSkipped())
        return;
    const QDate dec(2026, 12, 1); // no figures
    // September has figures whose first column is the sum of the others, so 1=2+3+4+5 passes and
    // 1=2 fails. December has none: the sum rule still passes there, so the failing case needs
    // 1>2. The question about missing data comes only when the option is on and figures are
    // missing, and a no after a failed check still opens the error log.
    const CheckCase cases[] = {
        {"passed", "1=2+3+4+5", Sep, true, false, {"校验通过 ！"}, ""},
        {"passed, no figures, list them",
         "1=2+3+4+5",
         dec,
         true,
         true,
         {"校验通过 ！是否要查看无数据信息"},
         "EmptyDataInfo.txt"},
        {"passed, no figures, not asked for", "1=2+3+4+5", dec, false, true, {"校验通过 ！"}, ""},
        {"failed", "1=2", Sep, true, true, {}, "CheckErr.txt"},
        {"failed, no figures, not listed",
         "1>2",
         dec,
         true,
         false,
         {"校验未通过 ！是否要查看无数据信息"},
         "CheckErr.txt"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would satisfy Viewed at once with the old path.
        QFile::remove(TestFolder() + "/viewed.txt");
        SetCheck(1, 2, "sColCheck", c.colCheck);
        Choose(c.month, c.emptyCheck);
        EXPECT_EQ(RunFromMainWindow("actRpCheck", c.answerYes), c.messages);
        if (!c.viewed.isEmpty()) {
            EXPECT_EQ(Viewed(), ViewFile(c.viewed));
        }
    }
    // The logs stay in the View folder after the loop; CheckErr.txt is read as the last failing
    // case left it.
    const QString log = ReadText(ViewFile("CheckErr.txt"));
    EXPECT_TRUE(log.contains("单位 [第一机械厂]")) << log.toStdString();
    EXPECT_TRUE(ReadText(ViewFile("EmptyDataInfo.txt")).contains("    工资总额构成"));
}

TEST_P(CheckFromMainWindow, TheWizardKeepsTheEmptyDataChoiceOfItsTableSet)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 1;
    Choose(Sep, false);
    TfrmRpCheckWiz wizard(Conn(), Rp());
    wizard.Info().Flag = 2;
    ShowActive(&wizard);
    EXPECT_EQ(wizard.windowTitle(), "校核向导");
    EXPECT_EQ(wizard.lblNumber->text(), "5.开始校核");
    EXPECT_FALSE(wizard.cbxEmpty->isChecked());
    SaveGrab(&wizard, "RpCheckWiz");
    wizard.cbxEmpty->setChecked(true);
    // Rejecting the wizard still saves the option. The read below defaults to false, so a true
    // must really have been stored.
    wizard.reject();
    EXPECT_TRUE(IniFile(TvePublicVar::GetConfigFile()).ReadBool("KoRpCheckSetup2", "IsEmptyCheck", false));

    IniFile(TvePublicVar::GetConfigFile()).WriteInteger("KoRpCheckSetup2", "TBID", 2);
    // Set to false so that the checked box below can only be the default and not the saved value.
    IniFile(TvePublicVar::GetConfigFile()).WriteBool("KoRpCheckSetup2", "IsEmptyCheck", false);
    TfrmRpCheckWiz other(Conn(), Rp());
    other.Info().Flag = 2;
    ShowActive(&other);
    EXPECT_TRUE(other.cbxEmpty->isChecked()); // saved for another table set: the default
    EXPECT_EQ(other.lblZB->text(), "未选择子表");
}

TEST_P(CheckFromMainWindow, YearlyTheReportYearIsTheCallersAndAnotherTableSetGoesBack)
{
    if (IsSkipped())
        return;
    IniFile ini(TvePublicVar::GetConfigFile());
    ini.WriteInteger("KoRpCheckSetup2", "ClsID", 1);
    ini.WriteInteger("KoRpCheckSetup2", "TBID", 1);
    // The yearly mode, the date and the table set come from this parameter block and not from the
    // main window.
    TRpCheckParam param;
    FillPublicParam(param);
    param.IsYearType = true;
    param.CurClassID = 1;
    param.CurTBID = 1;
    param.DWFlag = 2;
    param.StartDate = QDate(2004, 7, 15);
    param.EndDate = QDate(2004, 12, 31);
    // Goes in as table set 1 and comes back as the table set chosen in the wizard, even though the
    // wizard is closed by reject.
    TRpSelectionPair pair{1, 1};
    int step = 0;
    ModalWatcher watcher([&](QWidget *modal) {
        // The counter advances only for wizard windows. The first sight of the wizard opens the
        // table set selection; when the wizard shows up again after it, the last branch closes it.
        if (modal->inherits("TfrmRpWizardBase") && step++ == 0) {
            // The click opens another modal dialog, so it is put off until this handler has
            // returned and the watcher can answer that dialog.
            QTimer::singleShot(0, modal->findChild<QPushButton *>("SpeedButton2"), &QPushButton::click);
        } else if (modal->inherits("TfrmRpSelectTB")) {
            auto *tree = modal->findChild<QTreeWidget *>();
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0).endsWith("财务状况月报"))
                    tree->setCurrentItem(*it);
            modal->findChild<QPushButton *>("btOK")->click();
        } else {
            static_cast<QDialog *>(modal)->reject();
        }
    });
    CallShowRpCheckWiz(param, pair);
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_EQ(pair.TBID, 2);
    // The saved choices were of the table set: the period became the report year's first day.
    EXPECT_EQ(ini.ReadString("KoRpCheckSetup2", "StartDate", ""), "2004-01-01");
    EXPECT_EQ(ini.ReadInteger("KoRpCheckSetup2", "TBID", 0), 2);
}

KORP_DB_TEST_ENGINES(CheckFromMainWindow);

} // namespace
