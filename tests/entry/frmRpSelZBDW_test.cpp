/*
 * Tests the dialog that picks the sub-table and unit of a report to open, and the deletion of a
 * unit from its unit list. Open sets the user, loads a fixed choice and hands back a dialog that
 * is not yet shown; the tests then work its two lists through their actions and search box. Units
 * 9 and 10 are stored with matching records, and Holdings counts them table by table, so a test
 * can tell a complete deletion, a refused one and one that reached too far.
 */
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpSelZBDWUnt.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

namespace {

// The open-report dialog on system 1 (人事), table set 2 (月报): sub-tables 5
// (standard) and 6 (free-form), units 9 and 10 of data kind 1 with figures,
// special values, notes, information and fetch records; unit 11 of kind 2.
class frmRpSelZBDWTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        AddCatalogue();
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, ?, ?, ?)",
                   {{11, 2, "汇总", 3}});
        AddZB(5, true);
        AddZB(6, false);
        Rp().PrepareZBDataTable(Table, 3); // true only when it was there
        // A failed ASSERT returns from this function at once and leaves the tables after it
        // unfilled.
        ASSERT_TRUE(Rp().PrepareSharedDataTables());
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_DWInfo_1_2 (sDWID int, sFlag smallint, R01 varchar(20))"));
        // Both units get one record of each sort, so that when 10 is deleted, 9 shows whether the
        // deletion kept to its unit. The records are spread over sub-tables 5 and 6.
        for (int unit : {9, 10}) {
            StoreUnitRow(unit);
            ASSERT_TRUE(Rp().WriteSpecialFigure({1, 2, 6, unit, Jan, Jan, 1, 3, 2}, unit));
            ASSERT_TRUE(Rp().WriteNoteFigure({1, 2, 5, unit, Jan, Jan, 1, 0, 1}, unit));
            InsertRows("INSERT INTO Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sFlag, sIndex, sStartDate, "
                       "sEndDate, sData) VALUES (1, 2, 5, ?, 1, 1, ?, ?, ?)",
                       {{unit, Jan, Jan, "说明"}});
            InsertRows("INSERT INTO Rp_DWInfo_1_2 (sDWID, sFlag, R01) VALUES (?, 1, ?)", {{unit, "厂"}});
            InsertRows("INSERT INTO Rp_FetchFC (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate) "
                       "VALUES (1, 2, 5, ?, ?, ?)",
                       {{unit, Jan, Jan}});
        }
    }
    void StoreUnitRow(int unit)
    {
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + Table
                                             + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1) VALUES (?,?,?,1,1,?)",
                                         {unit, Jan, Jan, unit}));
    }
    // Everything stored of a unit, table by table.
    QStringList Holdings(int unit)
    {
        // The counts stand in the order of the table list below, so the position of a wrong one
        // tells the table. A unit as filled gives seven times "1", a deleted one seven times "0".
        QStringList counts;
        for (const QString &table :
             {QStringLiteral("Rp_DW"), Table, QStringLiteral("Rp_SJ_DataSpecial"), QStringLiteral("Rp_SJ_NoteFloat"),
              QStringLiteral("Rp_SJ_NoteText"), QStringLiteral("Rp_DWInfo_1_2"), QStringLiteral("Rp_FetchFC")})
            counts << QString::number(Conn().QueryIntParam("SELECT COUNT(*) FROM " + table + " WHERE sDWID=?", unit));
        return counts;
    }
    std::unique_ptr<TfrmRpSelZBDW> Open(const QString &user)
    {
        // Has to come before the dialog is built and loaded, since the user decides which
        // sub-tables are listed and whether units can be deleted.
        LoginGlobals().CurrentUser = user;
        auto dialog = std::make_unique<TfrmRpSelZBDW>(Conn());
        // Sub-table 6 and unit 10 are each second in their list, so a correct start is row 1 in
        // both. The names are left out, for the dialog to find.
        TRpSelZBDW choice;
        choice.ClassID = 1;
        choice.TBID = 2;
        choice.ZBID = 6;
        choice.DWID = 10;
        choice.StartDate = choice.EndDate = Jan;
        dialog->Load(choice);
        return dialog;
    }
    static QStringList Lines(const TfamRpList *list)
    {
        QStringList lines;
        for (int row = 0; row < list->lbItem->count(); ++row)
            lines << list->lbItem->item(row)->text();
        return lines;
    }
};

TEST_P(frmRpSelZBDWTest, TheListsShowTheChoiceAndWriteItBack)
{
    if (IsSkipped())
        return;
    auto dialog = Open(RpAdministratorUser);
    EXPECT_EQ(Lines(dialog->famRpZB), (QStringList{"5 表5", "6 表6"}));
    EXPECT_EQ(Lines(dialog->famRpDW), (QStringList{"9 第一分厂", "10 第二分厂"})); // kind 1 only
    EXPECT_EQ(dialog->famRpZB->lbItem->currentRow(), 1);
    EXPECT_EQ(dialog->famRpDW->lbItem->currentRow(), 1);
    EXPECT_EQ(dialog->lblDate->text(), "2024-1");
    EXPECT_EQ(dialog->famRpDW->lblSearch->text(), "输入简拼或中文");
    // Starts empty, so the ids and names checked below can only have come from Store.
    TRpSelZBDW choice;
    dialog->Store(choice);
    EXPECT_EQ(choice.ClassName, "1 人事");
    EXPECT_EQ(choice.TBName, "2 月报");
    EXPECT_EQ(choice.ZBID, 6);
    EXPECT_EQ(choice.ZBName, "表6");
    EXPECT_EQ(choice.DWID, 10);
    EXPECT_EQ(choice.DWName, "第二分厂");
    // The table set is also left in the login globals, outside the choice that Store fills.
    EXPECT_EQ(LoginGlobals().CurTBID, 2);
}

TEST_P(frmRpSelZBDWTest, AnOperatorSeesTheSubTablesGrantedAndCannotDeleteUnits)
{
    if (IsSkipped())
        return;
    // A privilege row alone grants nothing: sub-table 6 has one with an empty Reserve and stays
    // hidden, although it is the sub-table that Open loads.
    InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES (?, 1, 2, ?, ?)",
               {{RpOperatorUser, 5, "B"}, {RpOperatorUser, 6, ""}});
    auto dialog = Open(RpOperatorUser);
    EXPECT_EQ(Lines(dialog->famRpZB), QStringList{"5 表5"});
    // The action object exists for an operator as well; it is just not among the actions of the
    // list.
    EXPECT_FALSE(dialog->famRpDW->lbItem->actions().contains(dialog->famRpDW->actDelete));
    dialog->famRpDW->actDelete->trigger(); // the shortcut road is closed too
    EXPECT_EQ(Holdings(10), (QStringList{"1", "1", "1", "1", "1", "1", "1"}));
}

TEST_P(frmRpSelZBDWTest, DeletingAUnitTakesAllItHasAndNothingElse)
{
    if (IsSkipped())
        return;
    auto dialog = Open(RpAdministratorUser);
    TfamRpListDW *units = dialog->famRpDW;
    ASSERT_TRUE(units->lbItem->actions().contains(units->actDelete));
    QString shown;
    // Armed before trigger(), which blocks while the question is open. The first round answers no
    // and must leave all seven counts at one.
    AnswerNextMessage(shown, QStringLiteral("否(&N)"));
    units->actDelete->trigger();
    EXPECT_EQ(shown, "此操作不可恢复，要继续吗？");
    EXPECT_EQ(Holdings(10), (QStringList{"1", "1", "1", "1", "1", "1", "1"}));

    AnswerNextMessage(shown, QStringLiteral("是(&Y)"));
    units->actDelete->trigger();
    EXPECT_EQ(Holdings(10), (QStringList{"0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Holdings(9), (QStringList{"1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(Lines(units), QStringList{"9 第一分厂"});
    // An empty filter lists all units again, so a unit that had merely been taken off the visible
    // lines would reappear here.
    units->Filter(QString()); // the deleted unit does not come back
    EXPECT_EQ(Lines(units), QStringList{"9 第一分厂"});
}

TEST_P(frmRpSelZBDWTest, ARefusedDeleteChangesNothingAndSaysWhy)
{
    if (IsSkipped())
        return;
    // Sub-table 7's data table is a view, which no database lets one delete from.
    AddZB(7, true);
    // Takes the name a data table of sub-table 7 would have, so deleting the unit runs into it.
    // Its one row carries unit 10, the unit being deleted, and has no table beneath it.
    ASSERT_TRUE(
        Conn().ExecSQL("CREATE VIEW " + GetZBDataTableName(1, 2, 7) + " AS SELECT 10 AS sDWID, 1 AS sFlag, 1 AS sRow"));
    auto dialog = Open(RpAdministratorUser);
    // Two boxes follow one another: the question, answered yes, and then the failure message,
    // whose text is kept before it is closed. Both handlers run inside trigger(), while these
    // strings are still alive.
    QString question, failure;
    AnswerNextMessage(question, QStringLiteral("是(&Y)"));
    OnNextModal([&failure](QWidget *box) {
        failure = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    });
    dialog->famRpDW->actDelete->trigger();
    EXPECT_TRUE(failure.startsWith("单位 第二分厂 没有删除")) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("数据库的原文"))) << failure.toStdString();
    // The wording differs from engine to engine, so only the word "view" is looked for, in either
    // case.
    EXPECT_TRUE(failure.contains(QStringLiteral("view"), Qt::CaseInsensitive)) << failure.toStdString();
    // Whatever was deleted before the refusal must have been undone, or one of the seven counts
    // would be zero.
    EXPECT_EQ(Holdings(10), (QStringList{"1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(Lines(dialog->famRpDW), (QStringList{"9 第一分厂", "10 第二分厂"}));
}

TEST_P(frmRpSelZBDWTest, KeysMoveTheListWhileSearchingAndEnterOpens)
{
    if (IsSkipped())
        return;
    auto dialog = Open(RpAdministratorUser);
    // The dialog has to be on screen: isVisible() is false for a child of a hidden window, and the
    // keys below are typed into its search box.
    ShowActive(dialog.get());
    TfamRpList *units = dialog->famRpDW;
    units->actFind->trigger();
    EXPECT_TRUE(units->pnlSearch->isVisible());
    SaveGrab(dialog.get(), QStringLiteral("entry-open-dialog-search"));
    // Both units match, and the selection goes to the first match, row 0, although the dialog was
    // loaded with unit 10 on row 1.
    units->Edit1->setText(QStringLiteral("分厂"));
    EXPECT_EQ(units->lbItem->currentRow(), 0);
    QTest::keyClick(units->Edit1, Qt::Key_Down);
    EXPECT_EQ(units->lbItem->currentRow(), 1);
    QTest::keyClick(units->Edit1, Qt::Key_Up);
    EXPECT_EQ(units->lbItem->currentRow(), 0);
    // Enter with no unit chosen neither opens nor asks; with one it opens.
    units->Edit1->setText(QStringLiteral("无此单位"));
    QTest::keyClick(units->Edit1, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the value of a dialog not yet finished, so it proves something only
    // together with the visibility check above.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The initials of 第二 leave unit 10 alone, those of 第一 being "DY". With a line selected again,
    // the same key now accepts the dialog.
    units->Edit1->setText(QStringLiteral("DE"));
    QTest::keyClick(units->Edit1, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

KORP_DB_TEST_ENGINES(frmRpSelZBDWTest);

} // namespace
