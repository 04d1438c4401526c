/*
 * Checks the login dialog and its neighbours: the year list, the year rules, system setup and the
 * password change. The year functions are tested without a database; the Login tests run on a
 * fresh schema. A test first prepares Jq_Config, the ini file and LoginGlobals(), and then builds
 * the dialog, because the dialogs take their starting values while being constructed. Results are
 * read from LoginGlobals(), which the dialogs share, and from the stored settings.
 */
#include "IniFile.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpJqConfig.h"
#include "frmRpLoginUnt.h"
#include "frmRpModifyPassWordUnt.h"
#include "frmRpSetYearUnt.h"
#include "frmRpSysSetupUnt.h"
#include "veEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

TEST(LoginYears, TheListRunsFrom2011ToThisYear)
{
    const QStringList in2026 = LoginYearEntries(2026);
    // Both ends count: 2026 - 2011 + 1 = 16 entries. A year before 2011 gives an empty list.
    EXPECT_EQ(in2026.size(), 16);
    EXPECT_EQ(in2026.first(), "2011 年");
    EXPECT_EQ(in2026.last(), "2026 年");
    EXPECT_TRUE(LoginYearEntries(2010).isEmpty());

    struct Case
    {
        int thisYear;
        int reportYear;
        int index;
    };
    // A listed year has the index year - 2011, so 2020 gives 9. The year 2009 is not listed and
    // falls back to index 5, but with 2013 as this year the list has three entries, so the answer
    // is -1.
    const Case cases[] = {
        {2026, 2020, 9}, {2026, 2009, 5}, {2026, 2026, 15}, {2013, 2009, -1}, {2013, 2012, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reportYear);
        EXPECT_EQ(LoginYearIndex(LoginYearEntries(c.thisYear), QDate(c.reportYear, 1, 1)), c.index);
    }
}

TEST(SetYear, OnlyFourDigitYearsFrom1920To2099)
{
    // The form is checked before the range: "02026" has a value within the range and is still
    // refused for its five digits. The other cases sit on both sides of the limits 1920 and 2099.
    const std::pair<const char *, const char *> cases[] = {
        {"199", "年度只能为四位数字！"},
        {"20a6", "年度只能为四位数字！"},
        {"02026", "年度只能为四位数字！"},
        {"1919", "年度不能小于 1920 年！"},
        {"2100", "年度不能打于 2099 年！"},
        {"2099", ""},
        {"1920", ""},
    };
    for (const auto &[text, refusal] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CheckYearText(text), refusal);
    }
}

class Login : public KorpDbTest
{
protected:
    void SetUp() override
    {
        KorpDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one must ask and stop
        // before it touches the database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(CreateSchema());
    }
    IniFile Config() const { return IniFile(TestFolder() + "/KoZncfg.ini"); }
    // Call this before building a dialog, which reads the mode in its constructor. The literal
    // comes from the dialect because the engines write booleans differently.
    void SetYearly(bool yearly)
    {
        Conn().ExecSQL("Update Jq_Config Set IsYearType = " + Conn().Dialect().BoolLiteral(yearly));
    }
};

TEST_P(Login, TheLastUserKindIsPreselected)
{
    Config().WriteString("KoRp", "LoginUser", "操作员");
    TfrmRpLogin dialog(Conn());
    EXPECT_EQ(dialog.windowTitle(), "身份确认");
    EXPECT_EQ(dialog.cboUser->currentText(), "操作员");
}

TEST_P(Login, YearlyModeOffersTheYearsAndRemembersTheChoice)
{
    SetYearly(true);
    Config().WriteString("KoRp", "RpCurrYear", "2020-01-01");
    Config().WriteInteger("KoRp", "Class", 3);
    TfrmRpLogin dialog(Conn());
    // The dialog is never shown here, so isVisible() would be false for any control; isVisibleTo()
    // tells whether it would show with the dialog.
    EXPECT_TRUE(dialog.cboYear->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cboYear->currentText(), "2020 年");
    EXPECT_EQ(LoginGlobals().CurClassID, 3);
    // No TB was written to the ini file, and a missing selection is read as -1.
    EXPECT_EQ(LoginGlobals().CurTBID, -1);
    EXPECT_FALSE(LoginGlobals().IsMonthType);
    dialog.cboYear->setCurrentText("2019 年");
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LoginGlobals().CurrentUser, "管理员");
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(2019, 1, 1));
    EXPECT_EQ(Config().ReadString("KoRp", "LoginUser", ""), "管理员");
    // The chosen year is kept as a full date, the first of January, which is the form the next
    // login reads.
    EXPECT_EQ(Config().ReadString("KoRp", "RpCurrYear", ""), "2019-01-01");
}

TEST_P(Login, MonthlyModeHidesTheYearRow)
{
    SetYearly(false);
    TfrmRpLogin dialog(Conn());
    EXPECT_FALSE(dialog.cboYear->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.height(), 155);
    EXPECT_TRUE(LoginGlobals().IsMonthType);
}

TEST_P(Login, AWrongPasswordKeepsTheDialogOpen)
{
    ASSERT_TRUE(StorePassWord(Conn(), "管理员", "秘密"));
    TfrmRpLogin dialog(Conn());
    ModalWatcher watcher;
    // The first click tries the empty box and the second a wrong text; both are refused with the
    // same message.
    dialog.btOK->click();
    dialog.edtPass->setText("错误");
    dialog.btOK->click();
    EXPECT_EQ(watcher.MessageTexts(), (QStringList{"身份确认失败！", "身份确认失败！"}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // A refused login must not be remembered as the last user.
    EXPECT_FALSE(Config().ValueExists("KoRp", "LoginUser"));
}

// The user kind is preselected, so typing starts in the password box; one
// Enter there checks once, and the typed text shows as stars.
TEST_P(Login, TypingStartsInThePasswordBoxAndOneEnterChecksOnce)
{
    ASSERT_TRUE(StorePassWord(Conn(), "管理员", "秘密"));
    TfrmRpLogin dialog(Conn());
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus is given to the active window, so the focus check below means nothing before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtPass);
    QTest::keyClicks(dialog.edtPass, "wrong");
    EXPECT_EQ(dialog.edtPass->displayText(), "*****");
    {
        ModalWatcher watcher;
        QTest::keyClick(dialog.edtPass, Qt::Key_Return);
        // A second check set off by the same Enter might come late. The wait lies inside the
        // watcher's block, so its message would be counted.
        QTest::qWait(50);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"身份确认失败！"});
    }
    EXPECT_TRUE(dialog.isVisible());
    dialog.edtPass->setText("秘密");
    QTest::keyClick(dialog.edtPass, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_P(Login, AnOperatorWithoutPasswordGetsInWithAnEmptyBox)
{
    TfrmRpLogin dialog(Conn());
    dialog.cboUser->setCurrentText("操作员");
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LoginGlobals().CurrentUser, "操作员");
}

TEST_P(Login, ADamagedRememberedYearIsReportedAndThisYearTaken)
{
    SetYearly(true);
    Config().WriteString("KoRp", "RpCurrYear", "not a date");
    Config().WriteInteger("KoRp", "TB", 8);
    // The message comes from the dialog's constructor, so the watcher must be there first.
    ModalWatcher watcher;
    TfrmRpLogin dialog(Conn());
    EXPECT_EQ(watcher.MessageTexts().size(), 1);
    // The fallback is the first of January of this year, and the damaged year does not stop the
    // other settings from loading: TB is still 8.
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(LoginGlobals().CurTBID, 8);
    EXPECT_EQ(dialog.cboYear->count(), LoginYearEntries(QDate::currentDate().year()).size());
}

TEST_P(Login, SetYearChangesTheReportDate)
{
    LoginGlobals().ReportDate = QDate(2020, 1, 1);
    TfrmRpSetYear dialog;
    dialog.edYear->setText("1919");
    ModalWatcher watcher;
    EXPECT_FALSE(dialog.CheckYear());
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"年度不能小于 1920 年！"});
    dialog.edYear->setText("2099");
    EXPECT_TRUE(dialog.CheckYear());
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(2099, 1, 1));
}

TEST_P(Login, SystemSetupChecksTheYearAndStoresTheMode)
{
    LoginGlobals().IsMonthType = false;
    LoginGlobals().ReportDate = QDate(2020, 1, 1);
    TfrmRpSysSetup dialog(Conn());
    // The panel checks below use isVisible(), which needs a dialog that is shown.
    dialog.show();
    EXPECT_EQ(dialog.edtYear->text(), "2020");
    dialog.rbMonth->setChecked(true);
    EXPECT_FALSE(dialog.pnlYear->isVisible());
    dialog.rbYear->setChecked(true);
    EXPECT_TRUE(dialog.pnlYear->isVisible());
    const struct
    {
        const char *year;
        const char *refusal;
    } refused[] = {
        {"202", "当前年份必须为四位年"},
        {"0000", "年度不能小于 1920 年！"},
        {"1919", "年度不能小于 1920 年！"},
        {"2100", "年度不能打于 2099 年！"},
    };
    for (const auto &c : refused) {
        dialog.edtYear->setText(c.year);
        // A new watcher for each case keeps the messages of the earlier cases out of the
        // comparison.
        ModalWatcher watcher;
        EXPECT_FALSE(dialog.Save()) << c.year;
        EXPECT_EQ(watcher.MessageTexts(), QStringList{c.refusal}) << c.year;
        // "0000" has four digits and fails on the range instead. In each refused case the report
        // date stays at 2020.
        EXPECT_EQ(LoginGlobals().ReportDate, QDate(2020, 1, 1));
    }
    dialog.edtYear->setText("2021");
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(2021, 1, 1));
    // Saving the monthly mode sets IsMonthType in the globals and clears the opposite flag,
    // IsYearType, in the database.
    dialog.rbMonth->setChecked(true);
    EXPECT_TRUE(dialog.Save());
    EXPECT_TRUE(LoginGlobals().IsMonthType);
    EXPECT_FALSE(ReadSysConfig(Conn()).IsYearType);
}

TEST_P(Login, PasswordChangeChecksAndStoresTheUsersOwnPassword)
{
    LoginGlobals().CurrentUser = "操作员";
    ASSERT_TRUE(StorePassWord(Conn(), "管理员", "admin"));
    TfrmRpModifyPassWord dialog(Conn());
    ModalWatcher watcher;
    dialog.edtNewPass->setText("a");
    dialog.edtNewPass2->setText("b");
    // The two new passwords are compared before the old one. When they match, "x" fails as the old
    // password, and then the empty text fits because this user has none stored.
    EXPECT_FALSE(dialog.SavePassWord());
    dialog.edtNewPass2->setText("a");
    dialog.edtOldPass->setText("x");
    EXPECT_FALSE(dialog.SavePassWord());
    dialog.edtOldPass->setText("");
    EXPECT_TRUE(dialog.SavePassWord());
    EXPECT_EQ(watcher.MessageTexts(), (QStringList{"新密码不匹配", "原密码不匹配", "密码修改成功!"}));
    EXPECT_TRUE(StoredPassWordFits(Conn(), "操作员", "a"));
    // The change went to the current user and left the administrator's password alone.
    EXPECT_TRUE(StoredPassWordFits(Conn(), "管理员", "admin"));
}

// TEST_P bodies run only when their fixture is instantiated; this does it for the database
// engines.
KORP_DB_TEST_ENGINES(Login);

} // namespace
