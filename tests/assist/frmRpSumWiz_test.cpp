/*
 * Drives the total wizard end to end: settings go into the ini file, the main window's action
 * opens the wizard, and the outcome is read back from the messages shown, the ini file's return
 * section and the database. A test calls Choose before Run, because the wizard takes its units,
 * target and period from the section Choose writes. Run answers the modal windows as they appear,
 * and answers queued with Then serve the further dialogs the wizard opens. The last test builds
 * the wizard directly, to compare its labels and height by mode.
 */
#include "IniFile.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "frmRpSumMgrExeUnt.h"
#include "frmRpSumWizUnt.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

namespace {

// Finds a child by object name, which is how the tests reach controls of a window whose class
// lives in a library. EXPECT is used because gtest's fatal assertions cannot stand in a function
// that returns a value; a wrong name is reported and null is returned.
template <class Widget>
Widget *Control(QWidget *window, const char *name)
{
    auto *control = window->findChild<Widget *>(QLatin1String(name));
    EXPECT_TRUE(control) << name;
    return control;
}

QString Text(QWidget *window, const char *label)
{
    return Control<QLabel>(window, label)->text();
}

void Press(QWidget *window, const char *button)
{
    QTest::mouseClick(Control<QPushButton>(window, button), Qt::LeftButton);
}

// The total wizard as the administrator opens it from the main window.
class SumWizFromMainWindow : public WizardLibraryFixture
{
protected:
    void SetUp() override
    {
        WizardLibraryFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to ask before
        // going on. The test bodies below repeat the question for the same reason.
        if (IsSkipped())
            return;
        // The administrator is the default user here; the test about rights replaces him after
        // SetUp.
        LoginGlobals().CurrentUser = RpAdministratorUser;
        // The editor opens on the result: the real library in the program folder.
        const QString editor = TestFolder() + "/libRpEntry.so";
        // QFile::copy refuses to overwrite, so a library already in the folder has to go first.
        QFile::remove(editor);
        ASSERT_TRUE(QFile::copy(KORP_ENTRY_LIBRARY, editor));
        // Known figures in cell (2, 2) of 工资总额构成 for units 1 and 3, three months.
        const double figures[2][3] = {{1.5, 2, 3}, {10, 20, 30.25}};
        // Row 0 belongs to unit 1 and row 1 to unit 3. The sums the tests expect follow from this:
        // 6.5 for unit 1, 60.25 for unit 3, 66.75 for both.
        for (int unit = 0; unit < 2; ++unit)
            for (int month = 0; month < 3; ++month)
                SetFigure(1, 2, unit == 0 ? 1 : 3, Sep.addMonths(month), 2, 2, figures[unit][month]);
    }
    // Writes one settings section as the wizard is to find it: class 1, table 1, sub-table 2, the
    // source units as a comma list, and the target. The date mode has a section of its own and is
    // given -1 as target, since there each unit is totalled into itself.
    void Choose(const QString &section, const QString &dws, int32_t target, const QDate &start, const QDate &end)
    {
        IniFile ini(TvePublicVar::GetConfigFile());
        ini.WriteInteger(section, "ClsID", 1);
        ini.WriteInteger(section, "TBID", 1);
        ini.WriteString(section, "ZBID", "2");
        ini.WriteString(section, "DWID", dws);
        ini.WriteDate(section, "StartDate", start);
        ini.WriteDate(section, "EndDate", end);
        ini.WriteInteger(section, "TargetDWID", target);
        ini.WriteBool(section, "cboAutoCalc", false);
    }
    // Opens the wizard by the action, lets work do what the user does in it,
    // then closes it. Questions are answered yes; the editor's window is
    // noted and closed. The messages shown.
    QStringList Run(const char *action, const std::function<void(QWidget *)> &work)
    {
        TfrmRpSumMgr window(Conn());
        bool started = false;
        // The order of the branches matters. Message boxes are taken before the queued answers, so
        // a question that comes up in between does not use up an answer meant for a dialog. The
        // editor is recognised only when no answer is waiting, and any other window fails the test
        // and is closed so that the run does not hang.
        ModalWatcher watcher([&](QWidget *modal) {
            // The library's window: known by its class name and its controls' names.
            if (modal->inherits("TfrmRpSumWiz")) {
                // The watcher may report the same wizard again while it stays open; the flag makes
                // work run once.
                if (started)
                    return;
                started = true;
                EXPECT_EQ(modal->parentWidget(), &window);
                // The work is put off to the event loop so that this callback returns first. The
                // work presses buttons that open further modal windows, and the watcher has to be
                // free to answer those. Passing modal as context drops the call if the wizard is
                // gone by then.
                QTimer::singleShot(0, modal, [modal, work] {
                    work(modal);
                    Control<QPushButton>(modal, "btClose")->click();
                });
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // A box with a single button is a notice and is dismissed; one with several is a
                // question, answered by the button whose text begins with 是.
                for (QAbstractButton *button : box->buttons())
                    if (box->buttons().size() == 1 || button->text().startsWith(QStringLiteral("是")))
                        return button->click();
            } else if (!Pending.empty()) {
                // Taken off the queue before it is called, because an answer may itself queue the
                // next one with Then and then block in the dialog it opens.
                const ModalWatcher::Answer answer = Pending.front();
                Pending.pop_front();
                answer(modal);
            } else if (modal->inherits("TfrmRpEntryMgr")) {
                EditorTitles << modal->windowTitle();
                for (const QLabel *label : modal->findChildren<QLabel *>())
                    EditorCaptions << label->text();
                modal->close();
            } else {
                ADD_FAILURE() << "unexpected window: " << modal->metaObject()->className();
                modal->close();
            }
        });
        window.findChild<QAction *>(action)->trigger();
        // Without this check an action that opens nothing would pass unnoticed, since the
        // expectations inside work would not have run.
        EXPECT_TRUE(started);
        return watcher.MessageTexts();
    }
    IniFile Config() const { return IniFile(TvePublicVar::GetConfigFile()); }
    // What the user does in the next dialog the wizard opens.
    void Then(const ModalWatcher::Answer &answer) { Pending.push_back(answer); }
    // Fits an input dialog with a line edit: sets the text and accepts. The cast is static, so the
    // window it is queued for has to be a QDialog.
    ModalWatcher::Answer TypeName(const QString &name)
    {
        return [name](QWidget *input) {
            input->findChild<QLineEdit *>()->setText(name);
            static_cast<QDialog *>(input)->accept();
        };
    }

    QStringList EditorTitles;
    QStringList EditorCaptions;
    std::deque<ModalWatcher::Answer> Pending;
};

// The whole path in unit mode: six monthly figures of two units become one row of unit 5, stored
// under the range from September to November.
TEST_P(SumWizFromMainWindow, TotalsUnitsAndMonthsIntoTheTargetChecksItAndOpensItInTheEditor)
{
    if (IsSkipped())
        return;
    Choose("KoRpSumSetup", "1,3", 5, Sep, Nov);
    const QStringList shown = Run("actRpSum", [](QWidget *wizard) {
        EXPECT_EQ(Text(wizard, "lblSteps"), "完成该操作需要 六步");
        EXPECT_EQ(Text(wizard, "lblDW2"), "市电子仪表厂");
        EXPECT_EQ(Text(wizard, "lblDataDate"), "2026-09 2026-10 2026-11 ");
        SaveGrab(wizard, "RpSumWiz");
        Press(wizard, "btStart");
    });
    // Each question is answered yes and so leads to the next step: the total, then the check, then
    // the offer to view the data, which opens the editor.
    EXPECT_EQ(shown, (QStringList{"汇总完毕，是否进行校验", "校验通过 ！", "数据汇总完毕！需要查看数据吗？"}));
    // 1.5 + 2 + 3 + 10 + 20 + 30.25 under the target and the whole range.
    QString stored = Conn().QueryStr("SELECT C2 FROM " + GetZBDataTableName(1, 1, 2) + " WHERE "
                                     + GetDWDateRowFlagWhere(5, 2, 2, Sep, Nov));
    EXPECT_EQ(stored.toDouble(), 66.75);
    // ASSERT, because the next line reads the first title.
    ASSERT_EQ(EditorTitles.size(), 1);
    EXPECT_TRUE(EditorTitles[0].contains("工资总额构成")) << EditorTitles[0].toStdString();
    EXPECT_TRUE(EditorCaptions.contains("5 市电子仪表厂")) << EditorCaptions.join(" ").toStdString();
    EXPECT_TRUE(EditorCaptions.contains("2026年9月━2026年11月")) << EditorCaptions.join(" ").toStdString();
    const IniFile ini = Config();
    EXPECT_TRUE(ini.ReadBool("RpSumReturn", "IsSuccess", false));
    EXPECT_EQ(ini.ReadInteger("RpSumReturn", "DWID", 0), 5);
    EXPECT_EQ(ini.ReadInteger("RpSumReturn", "ZBID", 0), 2);
    EXPECT_EQ(ini.ReadDate("RpSumReturn", "StartDate", QDate()), Sep);
    EXPECT_EQ(ini.ReadDate("RpSumReturn", "EndDate", QDate()), Nov);
}

// Unit 3 is both source and target, so the start is refused before anything is written.
TEST_P(SumWizFromMainWindow, RefusesATargetAmongTheSourcesAndMissingChoicesInOrder)
{
    if (IsSkipped())
        return;
    Choose("KoRpSumSetup", "1,3", 3, Sep, Sep);
    const QStringList shown = Run("actRpSum", [](QWidget *wizard) { Press(wizard, "btStart"); });
    EXPECT_EQ(shown, QStringList{"目标单位 光明食品集团 也在被汇总的单位中，请重新选择"});
    EXPECT_EQ(Figure(1, 2, 3, Sep, 2, 2).toDouble(), 10); // untouched
    // The default is true on purpose: a missing key would read as success, so the test passes only
    // if the wizard has written false.
    EXPECT_FALSE(Config().ReadBool("RpSumReturn", "IsSuccess", true));
}

TEST_P(SumWizFromMainWindow, AFailedTotalIsShownAndNeitherCheckedNorOffered)
{
    if (IsSkipped())
        return;
    Choose("KoRpSumSetup", "1,3", 5, Sep, Nov);
    // A total method that does not read stops the total of the sub-table.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sGroupExpr='@@@(' WHERE sClassID=1 AND sTBID=1 AND sZBID=2"));
    // Taken before the run, so that a failed total can be shown to leave the target's figure as it
    // was.
    const QString before = Figure(1, 2, 5, Sep, 2, 2);
    const QStringList shown = Run("actRpSum", [](QWidget *wizard) { Press(wizard, "btStart"); });
    // One message means that neither the question about checking nor the offer to view followed
    // the failure.
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].startsWith("汇总失败：")) << shown[0].toStdString();
    EXPECT_TRUE(EditorTitles.isEmpty());
    EXPECT_EQ(Figure(1, 2, 5, Sep, 2, 2), before);
    EXPECT_FALSE(Config().ReadBool("RpSumReturn", "IsSuccess", true));
}

TEST_P(SumWizFromMainWindow, AnOperatorTotalsOnlyIntoWhatHeMayModify)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurrentUser = RpOperatorUser; // 从业人员情况 (1) he may only browse
    Choose("KoRpSumSetup", "1", 2, Sep, Sep);
    // Choose has set sub-table 2; this replaces it with sub-table 1, which the operator may not
    // modify.
    IniFile(TvePublicVar::GetConfigFile()).WriteString("KoRpSumSetup", "ZBID", "1");
    const QString before = Figure(1, 1, 2, Sep, 2, 2);
    const QStringList shown = Run("actRpSum", [](QWidget *wizard) { Press(wizard, "btStart"); });
    ASSERT_EQ(shown.size(), 1);
    // The wording of the refusal is left open; what counts is that no completed total is
    // announced.
    EXPECT_FALSE(shown[0].contains("汇总完毕")) << shown[0].toStdString();
    EXPECT_EQ(Figure(1, 1, 2, Sep, 2, 2), before);
    EXPECT_FALSE(Config().ReadBool("RpSumReturn", "IsSuccess", true));
}

// In date mode there is no common target: each unit's months are summed under its own number for
// the whole range, 1.5 + 2 + 3 = 6.5 for unit 1 and 10 + 20 + 30.25 = 60.25 for unit 3.
TEST_P(SumWizFromMainWindow, DateModeTotalsEachUnitsMonthsIntoItsRange)
{
    if (IsSkipped())
        return;
    Choose("KoRpSumDateSetup", "1,3", -1, Sep, Nov);
    const QStringList shown = Run("ActRpSumDate", [](QWidget *wizard) {
        EXPECT_EQ(Text(wizard, "lblSteps"), "完成该操作需要 五步");
        EXPECT_EQ(Text(wizard, "lblNumber"), "5. 开始汇总");
        EXPECT_TRUE(Control<QLabel>(wizard, "lblnum")->isHidden());
        EXPECT_TRUE(Control<QPushButton>(wizard, "btSave")->isHidden());
        Press(wizard, "btStart");
    });
    // The offer to view the data is absent in this mode, so the list ends with the result of the
    // check.
    EXPECT_EQ(shown, (QStringList{"汇总完毕，是否进行校验", "校验通过 ！"}));
    for (const auto &[unit, sum] : {std::pair{1, 6.5}, std::pair{3, 60.25}}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(Conn()
                      .QueryStr("SELECT C2 FROM " + GetZBDataTableName(1, 1, 2) + " WHERE "
                                + GetDWDateRowFlagWhere(unit, 2, 2, Sep, Nov))
                      .toDouble(),
                  sum);
    }
    // Even a completed total leaves the success flag false in this mode.
    EXPECT_FALSE(Config().ReadBool("RpSumReturn", "IsSuccess", true));
}

TEST_P(SumWizFromMainWindow, SavesASchemeAndRunsSchemesInABatchOverTheChosenPeriod)
{
    if (IsSkipped())
        return;
    Choose("KoRpSumSetup", "1,3", 5, Sep, Sep);
    const QString septemberBefore = Figure(1, 2, 5, Sep, 2, 2);
    QStringList shown = Run("actRpSum", [this](QWidget *wizard) {
        // The second name holds the separator ~> and is refused with the first of the two expected
        // messages, so 乙 is still free for the scheme saved below.
        for (const QString name : {"甲", "乙~>"}) {
            Then(TypeName(name));
            Press(wizard, "btSave");
        }
        // A scheme kept from another session totals the target into itself.
        TRpSumWizInfo intoItself;
        // Loads the scheme just saved as 甲, whose target is unit 5, and adds unit 5 to its
        // sources. Saved as 乙 it is a scheme the wizard must refuse when it runs.
        ASSERT_TRUE(intoItself.LoadScheme(Conn(), 1));
        intoItself.DWs.push_back({5, "市电子仪表厂"});
        ASSERT_TRUE(intoItself.SaveScheme(Conn(), "乙"));
        // A cancelled period runs nothing.
        Then([this](QWidget *list) {
            Control<QListWidget>(list, "lbWay")->selectAll();
            // Queued from inside the list's answer, before the click, because the click opens the
            // period dialog and does not return until that is closed.
            Then([](QWidget *period) { static_cast<QDialog *>(period)->reject(); });
            Control<QPushButton>(list, "btBatch")->click();
        });
        Press(wizard, "btnLoad");
        // Both over 2026-10..2026-11: 甲 runs, 乙 stops the batch.
        Then([this](QWidget *list) {
            Control<QListWidget>(list, "lbWay")->selectAll();
            Then([](QWidget *period) {
                const QList<QLineEdit *> edits = period->findChildren<QLineEdit *>();
                ASSERT_EQ(edits.size(), 4);
                // The year fields are known by their four characters. Of the other two, the second
                // edit is the starting month and gets 10, the remaining one gets 11.
                for (QLineEdit *edit : edits)
                    edit->setText(edit->text().size() == 4 ? "2026" : edit == edits[1] ? "10" : "11");
                period->findChild<QCheckBox *>()->setChecked(false);
                for (QPushButton *button : period->findChildren<QPushButton *>())
                    if (button->text() == "确定")
                        return button->click();
            });
            Control<QPushButton>(list, "btBatch")->click();
        });
        Press(wizard, "btnLoad");
        // The batch has to leave the wizard usable, whether it was cancelled or stopped by a
        // failing scheme.
        EXPECT_TRUE(wizard->isEnabled());
    });
    EXPECT_EQ(shown,
              (QStringList{"方案名称中不能含有 ~>",
                           "执行汇总方案 乙 失败：目标单位 市电子仪表厂 也在被汇总的单位中，请重新选择"}));
    // The cancelled batch wrote nothing, neither for September nor for today.
    EXPECT_EQ(Figure(1, 2, 5, Sep, 2, 2), septemberBefore);
    // Today is checked as well, in case a cancelled dialog's own dates were taken for the period.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Conn().QueryStr("SELECT C2 FROM " + GetZBDataTableName(1, 1, 2) + " WHERE "
                              + GetDWDateRowFlagWhere(5, 2, 2, today, today)),
              QString());
    // The scheme was saved for September alone, so a row for October to November shows that the
    // chosen period replaced the saved one: 2 + 3 + 20 + 30.25 = 55.25.
    EXPECT_EQ(Conn()
                  .QueryStr("SELECT C2 FROM " + GetZBDataTableName(1, 1, 2) + " WHERE "
                            + GetDWDateRowFlagWhere(5, 2, 2, Oct, Nov))
                  .toDouble(),
              2 + 3 + 20 + 30.25);
    EXPECT_TRUE(Config().ReadBool("RpSumReturn", "IsSuccess", false)); // 甲 ran
}

// What one combination of reporting mode and wizard mode should show. An empty target goes with
// the date mode, where that label is hidden and its text is not compared.
struct StepsCase
{
    const char *name;
    bool monthly;
    bool unitMode;
    QString steps, target, run;
    int height;
};

TEST_P(SumWizFromMainWindow, StepsAreNumberedByModeAndReportingMode)
{
    if (IsSkipped())
        return;
    const StepsCase cases[] = {
        {"monthly unit mode", true, true, "完成该操作需要 六步", "5.目标单位", "6.开始汇总", 450},
        {"yearly", false, true, "完成该操作需要 五步", "4.目标单位", "5. 开始汇总", 390},
        {"monthly date mode", true, false, "完成该操作需要 五步", "", "5. 开始汇总", 400},
    };
    for (const StepsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The login globals are set before the wizard is built, as the yearly case takes its start
        // date from ReportDate.
        LoginGlobals().IsMonthType = c.monthly;
        LoginGlobals().ReportDate = QDate(2026, 1, 1);
        TfrmRpSumWiz wizard(Conn(), Rp(), c.unitMode, "KoRpSumSetup");
        // The window has to be shown first: isVisible is false for a child of a hidden window.
        ShowActive(&wizard);
        EXPECT_EQ(wizard.lblSteps->text(), c.steps);
        EXPECT_EQ(wizard.lblnum->isVisible(), c.unitMode);
        if (c.unitMode) {
            EXPECT_EQ(wizard.lblnum->text(), c.target);
        }
        EXPECT_EQ(wizard.lblNumber->text(), c.run);
        EXPECT_EQ(wizard.pnlMonth->isVisible(), c.monthly);
        EXPECT_EQ(wizard.height(), c.height);
        if (!c.monthly) {
            EXPECT_EQ(wizard.SumInfo().StartDate, QDate(2026, 1, 1));
        }
        // The three heights differ, so each case gets a picture of its own name.
        SaveGrab(&wizard, QStringLiteral("RpSumWiz-%1").arg(c.height));
        wizard.reject();
    }
}

KORP_DB_TEST_ENGINES(SumWizFromMainWindow);

} // namespace
