/*
 * Fills a schema with the demonstration system, then takes its figures through the report editor
 * and the clear-data dialog. The one test is a chain over table Rp_SJ_1_1_1: it loads unit 1's
 * September, saves a changed figure, clears the month and reloads, so each part relies on the rows
 * left by the part before. Direct SQL queries check what the grid and the dialog did.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"
#include "RpEntryMgrInfo.h"
#include "RpJqConfig.h"
#include "RpUserKind.h"
#include "TF1Book.h"
#include "famRpClassTreeUnt.h"
#include "frmRpClearDataUnt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QDate Sep(2026, 9, 1), Oct(2026, 10, 1);

// The demonstration database as the program meets it after the login.
class RpDemoDatabase : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        QString report;
        ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
        // No login runs here, so its globals are set by hand. IsMonthType is read only after the
        // demo system is made, because the mode comes from that database.
        LoginGlobals().CurrentUser = RpAdministratorUser;
        LoginGlobals().IsMonthType = !ReadSysConfig(Conn()).IsYearType;
    }
    int StoredRows(int dwId, const QDate &month)
    {
        return Conn().QueryInt(
            QStringLiteral("SELECT count(*) FROM Rp_SJ_1_1_1 WHERE sDWID=%1 AND sFlag=2 AND sStartDate=%2")
                .arg(dwId)
                .arg(Conn().Dialect().DateLiteral(month)));
    }
};

TEST_P(RpDemoDatabase, ItsReportsOpenInTheEditorAndItsMonthsClear)
{
    if (IsSkipped())
        return;
    EXPECT_TRUE(LoginGlobals().IsMonthType);
    // A month is stored with its first day as both start and end, which is why Sep is passed twice
    // below.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_SJ_1_1_1 WHERE sStartDate <> sEndDate"), 0);

    // Unit 1's September as the editor loads it: the stored figures show.
    TF1Book grid;
    TRpEntryMgrInfo info(Rp(), &grid);
    info.Flag = 2;
    info.OpenReport(1, 1, 1, 1, Sep, Sep);
    // The first figure follows the fixed rows and columns, so this cell is sRow 1, C1, and row + 1
    // is sRow 2.
    const int row = info.TempletInfo.FixedRows + 1, col = info.TempletInfo.FixedCols + 1;
    const double total =
        Conn().QueryInt("SELECT C1 FROM Rp_SJ_1_1_1 WHERE sDWID=1 AND sFlag=2 AND sRow=1 AND sStartDate="
                        + Conn().Dialect().DateLiteral(Sep));
    ASSERT_GT(total, 0);
    EXPECT_EQ(grid.Number(row, col), total);

    // A figure typed and saved changes the demo's row, it adds none.
    QString typed = QStringLiteral("77");
    ASSERT_TRUE(info.EndEditText(row + 1, col, typed));
    grid.SetEntry(row + 1, col, typed);
    ASSERT_TRUE(info.SaveData());
    EXPECT_EQ(StoredRows(1, Sep), 6);
    EXPECT_EQ(Conn().QueryInt("SELECT C1 FROM Rp_SJ_1_1_1 WHERE sDWID=1 AND sFlag=2 AND sRow=2 AND sStartDate="
                              + Conn().Dialect().DateLiteral(Sep)),
              77);

    // 清除数据 of September for the table set: September goes, October stays.
    TfrmRpClearData dialog(Conn());
    EXPECT_EQ(dialog.Period().StartDate, dialog.Period().EndDate);
    dialog.SetPeriod({Sep, Sep, true, false});
    ASSERT_TRUE(dialog.famClass->LocateTB(1, 1));
    dialog.famClass->veTree->currentItem()->setCheckState(0, Qt::Checked);
    ModalWatcher yes(AnswerYes());
    dialog.btOK->click();
    // Index 1 is the second box. value() gives an empty text if it never came, so the check fails
    // without a crash.
    EXPECT_EQ(yes.MessageTexts().value(1), QStringLiteral("清除完毕！"));
    EXPECT_EQ(StoredRows(1, Sep), 0);
    EXPECT_EQ(StoredRows(1, Oct), 6);
    info.ReloadData();
    EXPECT_TRUE(grid.Text(row, col).isEmpty());
}

KORP_DB_TEST_ENGINES(RpDemoDatabase);

} // namespace
