/*
 * Checks the summing wizard's choices as scheme text, the store that keeps such texts per user,
 * and the dialog that opens, runs, renames and deletes them. Choices supplies a filled state;
 * GetText turns it into entries and SetText reads them back, either completely or not at all. The
 * store tests then pass such texts through the database, and the dialog test works on rows saved
 * through the store. Monthly is not taken from the text, so a reader sets it before SetText or
 * LoadScheme.
 */
#include "KoMessageBox.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpSchemeStore.h"
#include "RpSumWizInfo.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "frmRpSchemeListUnt.h"
#include "frmRpSumDataSetupUnt.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

TRpSumWizInfo Choices()
{
    TRpSumWizInfo info;
    info.Monthly = true;
    info.ClsID = 1;
    info.TBID = 1;
    info.ClsName = "企业统计报表";
    info.TBName = "劳动工资月报";
    // Quotes and a comma here and a blank in a unit name below test the quoting of the name lists.
    info.ZBs = {{1, "职工人数"}, {2, "工资, \"总额\""}};
    info.DWs = {{1, "第一机械厂"}, {3, "光明 食品"}};
    info.StartDate = QDate(2026, 9, 1);
    info.EndDate = QDate(2026, 11, 1);
    info.TargeDWID = 6;
    info.TargeDWName = "统计汇总";
    // Called last because the periods are derived from the dates: September to November 2026 in
    // monthly mode gives three, one for each month.
    info.BuildPeriods();
    return info;
}

// Joins id and name into one text, so that two lists can be compared in one step and a failure
// prints readable items.
QStringList ItemTexts(const TRpCheckItems &items)
{
    QStringList texts;
    for (const TRpCheckItem &item : items)
        texts << QString::number(item.ID) + ":" + item.Name;
    return texts;
}

TEST(RpSumWizInfo, SchemeTextKeepsNamesWithBlanksCommasAndQuotesAndTheTargetKeys)
{
    const TRpSumWizInfo saved = Choices();
    const QString text = saved.GetText();
    EXPECT_TRUE(text.startsWith("<~clsid=~1~><~tbid=~1~><~flag=~2~>"));
    EXPECT_TRUE(text.contains("<~targedwid=~6~>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<~startdates=~2026-09-01,2026-10-01,2026-11-01~>"));
    EXPECT_TRUE(text.contains("<~targestartdate=~2026-09-01~><~targeenddate=~2026-11-01~>"));

    TRpSumWizInfo read;
    // In monthly mode the dates come from the text; with Monthly false they would be replaced by
    // the report year.
    read.Monthly = true;
    ASSERT_TRUE(read.SetText(text));
    EXPECT_EQ(ItemTexts(read.ZBs), ItemTexts(saved.ZBs));
    EXPECT_EQ(ItemTexts(read.DWs), ItemTexts(saved.DWs));
    EXPECT_EQ(read.ClsName, saved.ClsName);
    EXPECT_EQ(read.Periods.size(), 3u);
    EXPECT_EQ(read.TargeDWID, 6);
    EXPECT_EQ(read.TargeDWName, "统计汇总");
    EXPECT_EQ(read.EndDate, QDate(2026, 11, 1));
}

struct SetTextCase
{
    const char *name;
    QString text;
    bool reads;
    int32_t targetId;
};

TEST(RpSumWizInfo, SchemeTextReadsWholeOrNotAtAll)
{
    // The refused texts also carry clsid 7, and one of them target 3. If SetText stored values
    // while still reading, these would replace the 1 and 6 that Choices set.
    const SetTextCase cases[] = {
        {"no target key", "<~clsid=~1~><~tbid=~1~><~selzbname=~a~><~selzbid=~1~>", true, -1},
        {"an id that is no number", "<~clsid=~7~><~selzbname=~a,b~><~selzbid=~1,x~><~targedwid=~3~>", false, 6},
        {"fewer ids than names", "<~clsid=~7~><~seldwname=~a,b~><~seldwid=~1~>", false, 6},
        {"a date that does not read", "<~clsid=~7~><~startdates=~2026-13-01~><~enddates=~2026-13-01~>", false, 6},
    };
    for (const SetTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRpSumWizInfo info = Choices();
        EXPECT_EQ(info.SetText(c.text), c.reads);
        // A text that reads replaces the whole state: the missing target key turns 6 into -1 and
        // the missing units empty the list. A refused text keeps target 6 and both units.
        EXPECT_EQ(info.TargeDWID, c.targetId);
        EXPECT_EQ(info.ClsID, c.reads ? 1 : 1); // a refused text leaves the system too
        EXPECT_EQ(info.DWs.size(), c.reads ? 0u : 2u);
    }
}

TEST(RpSumWizInfo, YearlySchemeTakesTheReportYearAndNamesWithTheEntryEndAreFound)
{
    // The report date is global state that SetText reads in yearly mode, so it must be set before
    // the call. The saved text holds dates of 2026, yet all four dates become 2004-01-01.
    LoginGlobals().ReportDate = QDate(2004, 1, 1);
    TRpSumWizInfo info = Choices();
    info.Monthly = false;
    ASSERT_TRUE(info.SetText(Choices().GetText()));
    for (const QDate &date : {info.StartDate, info.EndDate, info.TargeStartDate, info.TargeEndDate})
        EXPECT_EQ(date, QDate(2004, 1, 1));
    EXPECT_TRUE(info.NameBreakingText().isEmpty());
    info.DWs.push_back({9, "甲~>乙"});
    EXPECT_EQ(info.NameBreakingText(), "甲~>乙");
}

class RpSumSchemes : public WizardFixture
{
protected:
    // Every call builds a new store, so what is read back comes from the database and not from an
    // object kept since the save. The user given here limits listing, reading, saving and renaming
    // to that user's schemes.
    TRpSchemeStore Store(const QString &user = RpOperatorUser)
    {
        return TRpSchemeStore(Conn(), TRpSchemeTable::Total, user);
    }
    QStringList Listed(const QString &user = RpOperatorUser)
    {
        QStringList rows;
        for (const TRpScheme &scheme : Store(user).List())
            rows << QString::number(scheme.ID) + ":" + scheme.Name;
        return rows;
    }
    // Inserts of a scheme of this name fail, as a full disk or a broken
    // server would make them.
    void RefuseInsertsNamed(const QString &name)
    {
        // PostgreSQL triggers can only call a function, so one is created first; the other engine
        // takes the condition and the refusal inside the trigger itself.
        if (IsPostgreSQL()) {
            ASSERT_TRUE(
                Conn().ExecSQL("CREATE FUNCTION refuse_scheme() RETURNS trigger AS $$ BEGIN IF NEW.sName = '" + name
                               + "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(Conn().ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON Rp_TotalDataSetup FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_scheme()"));
        } else {
            ASSERT_TRUE(Conn().ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON Rp_TotalDataSetup WHEN NEW.sName = '"
                                       + name + "' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
};

TEST_P(RpSumSchemes, SavingNumbersPerUserReplacesByNameAndKeepsTheOldSchemeWhenTheInsertFails)
{
    if (IsSkipped())
        return;
    // The administrator's scheme has the same name and is saved first. The operator's first scheme
    // still gets id 1, so both the numbering and the uniqueness of names are per user.
    ASSERT_TRUE(Store(RpAdministratorUser).Save("月度", {"<~clsid=~9~>", {}}));
    ASSERT_TRUE(Store().Save("月度", {"<~clsid=~1~>", {}}));
    ASSERT_TRUE(Store().Save("季度", {"<~clsid=~2~>", {}}));
    EXPECT_EQ(Listed(), (QStringList{"1:月度", "2:季度"}));
    ASSERT_TRUE(Store().Save("月度", {"<~clsid=~3~>", {}}));
    EXPECT_EQ(Listed(), (QStringList{"1:月度", "2:季度"})); // the id is kept
    EXPECT_EQ(Store().Read(1)->Setup, "<~clsid=~3~>");
    EXPECT_EQ(Store(RpAdministratorUser).Read(1)->Setup, "<~clsid=~9~>"); // another user's is untouched
    EXPECT_FALSE(Store().Read(3).has_value());

    // Installed only after 季度 exists. Replacing a scheme goes through an insert, which the trigger
    // now refuses, and the old row must still be there with clsid 2: removal and insert have to
    // succeed or fail together.
    RefuseInsertsNamed("季度");
    EXPECT_FALSE(Store().Save("季度", {"<~clsid=~4~>", {}}));
    EXPECT_EQ(Store().Read(2)->Setup, "<~clsid=~2~>");

    // A refused rename changes nothing, and the accepted one keeps id 2, as the listing afterwards
    // shows.
    EXPECT_EQ(Store().Rename(2, "月度"), TRpSchemeStore::TRename::NameInUse);
    EXPECT_EQ(Store().Rename(2, "年度"), TRpSchemeStore::TRename::Renamed);
    EXPECT_EQ(Listed(), (QStringList{"1:月度", "2:年度"}));
    EXPECT_EQ(Listed(RpAdministratorUser), (QStringList{"1:月度"}));
}

TEST_P(RpSumSchemes, WizardStateGoesThroughTheStoreAndBack)
{
    if (IsSkipped())
        return;
    const TRpSumWizInfo saved = Choices();
    ASSERT_TRUE(saved.SaveScheme(Conn(), "三个月"));
    TRpSumWizInfo read;
    read.Monthly = true;
    // Set to a value other than the saved one, so the 2 found after loading can only come from the
    // scheme.
    read.Flag = 1;
    ASSERT_TRUE(read.LoadScheme(Conn(), 1));
    EXPECT_EQ(read.Flag, 2);
    EXPECT_EQ(read.GetText(), saved.GetText());
    EXPECT_FALSE(read.LoadScheme(Conn(), 2));
}

// The dialog's button, a message it may show answered with OK.
QString Click(QPushButton *button)
{
    QString shown;
    // Prepared before the click, because a message box blocks the click until it is closed. If no
    // message appears, the returned text stays empty.
    AnswerNextMessage(shown, QStringLiteral("确定"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(50);
    return shown;
}

TEST_P(RpSumSchemes, DialogOpensOneRunsSelectedOnesRenamesAndDeletes)
{
    if (IsSkipped())
        return;
    for (const char *name : {"甲", "乙", "丙"})
        ASSERT_TRUE(Store().Save(name, {"<~clsid=~1~>", {}}));
    // Must not show up in the operator's dialog, where exactly three rows are expected.
    ASSERT_TRUE(Store(RpAdministratorUser).Save("别人的", {"", {}}));

    TRpSumDataSetupPar par;
    // This handler runs while ShowRpSumDataSetup blocks, and the windows opened inside it are
    // modal too. Each inner answer is therefore registered just before the click that opens its
    // window.
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSchemeList *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "汇总方案");
        ASSERT_EQ(dialog->lbWay->count(), 3);
        EXPECT_EQ(dialog->lbWay->item(2)->text(), "丙");
        // Nothing chosen: each button says so and the dialog stays.
        dialog->lbWay->clearSelection();
        // clearSelection leaves the current item in place, so the current row is unset separately;
        // a button that goes by the current row would otherwise still find a scheme.
        dialog->lbWay->setCurrentRow(-1);
        EXPECT_EQ(Click(dialog->btBatch), "请选择汇总方案");
        EXPECT_EQ(Click(dialog->btOpen), "请选择汇总方案");
        EXPECT_TRUE(dialog->isVisible());
        // Renaming to a name in use is refused, to a new one kept.
        dialog->lbWay->setCurrentRow(1);
        QString refused;
        OnNextModal([&refused](QWidget *input) {
            input->findChild<QLineEdit *>()->setText("甲");
            // The refusal appears only after the name is accepted, so its answer must be waiting
            // before accept is called.
            AnswerNextMessage(refused, QStringLiteral("确定"));
            static_cast<QDialog *>(input)->accept();
        });
        QTest::mouseClick(dialog->btRename, Qt::LeftButton);
        EXPECT_EQ(refused, "方案 甲 已经存在");
        OnNextModal([](QWidget *input) {
            input->findChild<QLineEdit *>()->setText("乙二");
            static_cast<QDialog *>(input)->accept();
        });
        QTest::mouseClick(dialog->btRename, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(dialog->lbWay->item(1)->text(), "乙二");
        // Deleting asks first.
        dialog->lbWay->setCurrentRow(0);
        QString asked;
        AnswerNextMessage(asked, QStringLiteral("是(&Y)"));
        QTest::mouseClick(dialog->btDelete, Qt::LeftButton);
        EXPECT_EQ(asked, "此操作不可恢复，要继续吗？");
        ASSERT_EQ(dialog->lbWay->count(), 2);
        SaveGrab(dialog, "RpSumDataSetup");
        // Two rows are left after the deletion, and the batch button takes all selected ones.
        dialog->lbWay->selectAll();
        QTest::mouseClick(dialog->btBatch, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpSumDataSetup(Conn(), par, nullptr));
    EXPECT_TRUE(par.IsBatch);
    // Deleting 甲 does not renumber the others: the batch holds ids 2 and 3 in list order.
    ASSERT_EQ(par.Schemes.size(), 2);
    EXPECT_EQ(par.Schemes[0].Name, "乙二");
    EXPECT_EQ(par.Schemes[1].ID, 3);
    EXPECT_EQ(Listed(), (QStringList{"2:乙二", "3:丙"}));

    // 打开 and a double-click give the current one.
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSchemeList *>(modal);
        // visualItemRect is in viewport coordinates, so the clicks go to the viewport. The single
        // click makes the row current and the double-click then accepts it.
        const QPoint second = dialog->lbWay->visualItemRect(dialog->lbWay->item(1)).center();
        QTest::mouseClick(dialog->lbWay->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(dialog->lbWay->viewport(), Qt::LeftButton, {}, second);
    });
    ASSERT_TRUE(ShowRpSumDataSetup(Conn(), par, nullptr));
    // par still holds the two schemes of the batch run, so a cleared flag and a single entry show
    // that the dialog fills it anew.
    EXPECT_FALSE(par.IsBatch);
    ASSERT_EQ(par.Schemes.size(), 1);
    EXPECT_EQ(par.Schemes[0].ID, 3);
}

KORP_DB_TEST_ENGINES(RpSumSchemes);

} // namespace
