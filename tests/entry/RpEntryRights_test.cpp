/*
 * Runs the report entry window and the unit chooser as an operator with narrow grants, and checks
 * that the rows of Rp_ZBPriv and Rp_DWPriv decide which reports are listed, opened, edited and
 * saved. The fixture builds the demonstration database, replaces its grants with its own and logs
 * the operator in through LoginGlobals, so a test starts from two sub-tables and one unit. The
 * window tests open a report through EntryInfo and then compare the right it got, the grid, the
 * message shown or the stored row.
 */
#include "KoMessageBox.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"
#include "RpEntryCommands.h"
#include "RpUserKind.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpSelZBDWUnt.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace {

const QDate Sep(2026, 9, 1), Oct(2026, 10, 1);

// The demonstration database; the operator may browse sub-table 1.1.1 and
// modify 1.1.2, of unit 1 (第一机械厂) only.
class RpEntryRights : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        QString report;
        ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
        // Both grant tables are emptied first, so that grants made with the demonstration data
        // cannot widen the rights; the counts of two sub-tables and one unit expected below depend
        // on it.
        ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_ZBPriv"));
        ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_DWPriv"));
        // "B" alone opens sub-table 1 with TRpRight::Browse, "B,M" opens sub-table 2 with
        // TRpRight::Modify.
        InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES (?, 1, 1, ?, ?)",
                   {{RpOperatorUser, 1, "B"}, {RpOperatorUser, 2, "B,M"}});
        // A unit is granted by its name, not its id, and for one sFlag; 2 matches the Flag that
        // the tests set before opening.
        InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES (?, 1, 1, ?, 2)",
                   {{RpOperatorUser, "第一机械厂"}});
        LoginGlobals().IsMonthType = true;
        LoginGlobals().CurrentUser = RpOperatorUser;
    }
    // Gives C1 of one September row, or -1 when there is no such row, so comparing before with
    // after also notices a row newly created by a save.
    double Stored(int zbId, int dwId, int row)
    {
        QSqlQuery query = Conn().OpenQuery(
            QStringLiteral("SELECT C1 FROM Rp_SJ_1_1_%1 WHERE sDWID=? AND sFlag=2 AND sRow=? AND sStartDate=?")
                .arg(zbId),
            {dwId, row, Sep});
        return query.next() ? query.value(0).toDouble() : -1;
    }
    // Typed into the grid and ended with Enter.
    static void Type(const QString &text)
    {
        // The focus widget is looked up again for Enter, which therefore still arrives if typing
        // has moved the focus to an editor.
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

TEST_P(RpEntryRights, TheOperatorListsOnlyWhatIsGranted)
{
    if (IsSkipped())
        return;
    TfrmRpSelZBDW dialog(Conn());
    TRpSelZBDW choice;
    choice.Flag = 2;
    choice.ClassID = 1;
    choice.TBID = 1;
    choice.StartDate = choice.EndDate = Sep;
    dialog.Load(choice);
    EXPECT_EQ(dialog.famRpZB->lbItem->count(), 2);
    ASSERT_EQ(dialog.famRpDW->lbItem->count(), 1);
    EXPECT_EQ(dialog.famRpDW->lbItem->item(0)->text(), "1 第一机械厂");
    // The administrators see every unit.
    LoginGlobals().CurrentUser = RpAdministratorUser;
    // The lists are filled by Load, so the change of user shows only after loading again.
    dialog.Load(choice);
    EXPECT_EQ(dialog.famRpDW->lbItem->count(), 5);
}

TEST_P(RpEntryRights, AnotherUnitsReportDoesNotOpen)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    TRpEntryMgrInfo &info = window.EntryInfo();
    info.Flag = 2;
    // The arguments are class, table set, sub-table, unit and the two dates: this is sub-table 2
    // of unit 1, the one with the modify right.
    info.OpenReport(1, 1, 2, 1, Sep, Sep);
    EXPECT_EQ(info.Right, TRpRight::Modify);
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is compared as
    // well.
    try {
        info.OpenReport(1, 1, 2, 2, Sep, Sep);
        ADD_FAILURE() << "unit 2 opened";
    } catch (const ERpRightsError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "您没有这张报表的权限，请向管理员申请表样授权和单位授权。");
    }
    EXPECT_EQ(info.DWID, 1); // the open report stays
    // Nor another table set's sub-table, nor its unit of the same name.
    EXPECT_THROW(info.OpenReport(1, 2, 1, 1, Sep, Sep), ERpRightsError);
    EXPECT_EQ(info.ZBID, 2);

    // The next unit is the next one granted.
    InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES (?, 1, 1, ?, 2)",
               {{RpOperatorUser, "光明食品集团"}});
    // The new grant counts at once, without reopening the report. Unit 2 is still not granted, so
    // the step from unit 1 leads to 3, and the next one returns false instead of starting over.
    ASSERT_TRUE(info.NextUnit());
    EXPECT_EQ(info.DWID, 3);
    EXPECT_EQ(info.DWName, "光明食品集团");
    EXPECT_FALSE(info.NextUnit());
    ASSERT_TRUE(info.PriorUnit());
    EXPECT_EQ(info.DWID, 1);
    ASSERT_TRUE(info.PriorSubTable());
    EXPECT_EQ(info.ZBID, 1);
}

TEST_P(RpEntryRights, BrowseOnlyOpensReadOnlyAndNothingIsSaved)
{
    if (IsSkipped())
        return;
    const double before = Stored(1, 1, 2);
    TfrmRpEntryMgr window(Rp());
    TRpEntryMgrInfo &info = window.EntryInfo();
    info.Flag = 2;
    info.OpenReport(1, 1, 1, 1, Sep, Sep);
    EXPECT_EQ(info.Right, TRpRight::Browse);
    ShowActive(&window);
    window.GridWidget()->setFocus();
    TF1Book &book = *window.GridWidget()->Book();
    // Grid positions count the fixed rows and columns, so this is data row 2, column 1: the C1
    // that Stored(1, 1, 2) reads.
    const int row = info.TempletInfo.FixedRows + 2, col = info.TempletInfo.FixedCols + 1;
    const QString shown = book.Text(row, col);
    book.SetActiveCell(row, col);
    Type(QStringLiteral("77"));
    EXPECT_EQ(book.Text(row, col), shown);
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("actFileSave"))->isEnabled());

    // Figures that reach the grid another way are not saved either.
    QString typed = QStringLiteral("77");
    // EndEditText accepts the figure here despite the browse right, which leaves the refusal to
    // SaveData.
    ASSERT_TRUE(info.EndEditText(row, col, typed));
    book.SetEntry(row, col, typed);
    QString said;
    // The answer is arranged before SaveData, since the message box is modal and would hold up the
    // test.
    AnswerNextMessage(said, QStringLiteral("确定"));
    EXPECT_FALSE(window.SaveData());
    EXPECT_EQ(said, "您对这张报表只有浏览权限，不能修改其中的数据。");
    EXPECT_EQ(Stored(1, 1, 2), before);

    // Nor is a total written over it.
    TRpEntryCommands commands(info, Rp(), &window, [] { return true; });
    ModalWatcher refused;
    EXPECT_FALSE(commands.AggregateMonths({Sep.toString(Qt::ISODate), Oct.toString(Qt::ISODate)}, Sep, Oct));
    EXPECT_EQ(refused.MessageTexts(), QStringList{"您对这张报表只有浏览权限，不能修改其中的数据。"});
}

TEST_P(RpEntryRights, TheModifyRightSaves)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    TRpEntryMgrInfo &info = window.EntryInfo();
    info.Flag = 2;
    info.OpenReport(1, 1, 2, 1, Sep, Sep);
    ShowActive(&window);
    window.GridWidget()->setFocus();
    TF1Book &book = *window.GridWidget()->Book();
    // One column further than in the browse test, hence C2 in the query below.
    const int row = info.TempletInfo.FixedRows + 2, col = info.TempletInfo.FixedCols + 2;
    book.SetActiveCell(row, col);
    Type(QStringLiteral("77"));
    EXPECT_TRUE(window.SaveData());
    QSqlQuery query =
        Conn().OpenQuery("SELECT C2 FROM Rp_SJ_1_1_2 WHERE sDWID=1 AND sFlag=2 AND sRow=2 AND sStartDate=?", {Sep});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toDouble(), 77);
}

KORP_DB_TEST_ENGINES(RpEntryRights);

} // namespace
