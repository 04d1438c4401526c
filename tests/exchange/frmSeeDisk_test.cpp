/*
 * Packs two units' reports into an exchange package, opens it through ExchangeShowLookDiskDlg and
 * compares the modal viewer's grid with the seeded figures. FillDatabase stores the local layouts
 * and figures, SendBothUnits turns them into the file named by Package(), and Caller hands that
 * path to the dialog. The dialog call blocks, so the checks are registered beforehand and run
 * while the viewer is open. A second test feeds files that are not packages and expects one
 * message for each instead of a viewer.
 */
#include "ExchangeDbFixture.h"
#include "KoBackup.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExchangeExports.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "SendDataUnt.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmSeeDiskUnt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A stored layout of rows x cols with the given texts.
QByteArray Layout(int rows, int cols, const QList<std::tuple<int, int, QString>> &texts)
{
    // The size counts the heading row and column too: 4 x 4 leaves 3 x 3 cells for figures.
    TF1Book book;
    book.SetMaxRow(rows);
    book.SetMaxCol(cols);
    for (const auto &[row, col, text] : texts)
        book.SetText(row, col, text);
    return book.WriteToBytes();
}

class frmSeeDiskTest : public ExchangeDbTest
{
protected:
    void FillDatabase() override
    {
        // The base fill comes first because the statements below update rows of Rp_ZB; without
        // those rows the UPDATEs would match nothing.
        ExchangeDbTest::FillDatabase();
        // 收入表: a heading row and column around 3 x 3 figures.
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sClassID=1 AND sTBID=1 AND sZBID=1",
                                         {Layout(4, 4, {{1, 2, "本月"}, {2, 1, "收入"}})}));
        // 自由表: macros in the top row, figures in (2,2) and (3,3), a total in (2,3).
        ASSERT_TRUE(Conn().ExecSQLValues(
            "UPDATE Rp_ZB SET sTemplet=?, sDataRange='2:2,3:3', sTotalRange='2:3' WHERE sClassID=1 AND sTBID=1 AND "
            "sZBID=3",
            {Layout(3, 3, {{1, 1, "&[[单位名称]]"}, {1, 2, "&[[子表名称]]"}, {1, 3, "&[负责人]"}})}));
        // A zero, a row past the data rows, cells outside the figure cells.
        ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3,
                                     {{9, May(), May(), 1, 3, {0, 2, 0}}, {9, May(), May(), 1, 9, {7, 7, 7}}}));
        // Each tuple is unit, start, end, row, column, figure. Unit 9's 4 at (3,2) lies outside
        // both sDataRange and sTotalRange, and its 0 at (3,3) tests that a zero is shown blank;
        // unit 10 has a single figure.
        InsertRows("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, "
                   "sRow, sCol, sData) VALUES (1, 1, 3, ?, ?, ?, 1, ?, ?, ?)",
                   {{9, May(), May(), 2, 2, 8},
                    {9, May(), May(), 3, 3, 0},
                    {9, May(), May(), 3, 2, 4},
                    {10, May(), May(), 2, 2, 6}});
        InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
                   "VALUES (1, 1, 'R01', ?, 'S', 10, 1)",
                   {{"负责人"}});
    }
    QString Package() const { return TestFolder() + "/数据报盘.QZP"; }
    // A failed ASSERT in here leaves just this helper, so the test that called it runs on without
    // a package.
    void SendBothUnits()
    {
        TSendData send(Exchange());
        send.ClassID = 1;
        send.ClassName = "人事";
        send.TBs = {{1, "月报"}, {2, "季报"}};
        send.DWNames = {"第一分厂", "第二 分厂"};
        // Start and end are the same month, which the viewer's title later shows as
        // 2024-05至2024-05.
        send.StartDate = send.EndDate = May();
        send.DWFlag = 1;
        ASSERT_EQ(send.Execute(Package()), TSendResult::Sent) << send.Message().toStdString();
    }
    TRpLookDiskParam Caller(const QString &file)
    {
        TRpLookDiskParam record;
        FillPublicParam(record);
        record.FileName = file;
        return record;
    }
    // The grid's cells as rows of "|"-joined texts.
    static QStringList Cells(const TF1Book &book)
    {
        // Rows and columns count from 1, and empty cells still give their separators: an empty row
        // of four columns reads "|||", one of three reads "||".
        QStringList rows;
        for (int row = 1; row <= book.MaxRow(); ++row) {
            QStringList cells;
            for (int col = 1; col <= book.MaxCol(); ++col)
                cells << book.Text(row, col);
            rows << cells.join('|');
        }
        return rows;
    }
    static void Choose(QTreeWidget *tree, const QString &name)
    {
        // The search goes below the top level because sub-tables may be nested. Exactly one hit is
        // demanded before first() is used, which must not be called on an empty list; the change
        // of current item makes the viewer refill its grid.
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        tree->setCurrentItem(found.first());
    }
};

} // namespace

// 查看报送盘 on a package just made: each sub-table of each unit on the local
// layout, the database untouched.
TEST_P(frmSeeDiskTest, LookAtAPackage)
{
    SendBothUnits();
    const int rowsBefore = Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_1_1_1");
    // Rejects any other dialog so that an unexpected message cannot block the test; its text is
    // still recorded and fails the check after the call. The viewer itself is left open for the
    // handler below.
    ModalWatcher watcher([](QWidget *modal) {
        if (auto *box = qobject_cast<QDialog *>(modal); box && !qobject_cast<TfrmSeeDisk *>(modal))
            box->reject();
    });
    // Set inside the handler, since a test whose viewer never opened would otherwise pass without
    // having checked a single cell.
    bool looked = false;
    OnNextModal(
        [&](QWidget *modal) {
            auto *viewer = qobject_cast<TfrmSeeDisk *>(modal);
            ASSERT_TRUE(viewer);
            looked = true;
            EXPECT_EQ(viewer->windowTitle(), "查看报送盘    2024-05至2024-05");
            EXPECT_EQ(viewer->Tree->currentItem()->text(0), "收入表");
            EXPECT_EQ(viewer->cbDW->currentText(), "第一分厂");
            // One reference serves the whole handler: choosing another sub-table or unit must
            // refill this same book, not replace it.
            const TF1Book &book = *viewer->F1->Book();
            // A 0 is empty; row 9 lies past the three data rows.
            EXPECT_EQ(Cells(book), QStringList({"|本月||", "收入|10|4|6", "|1.25|1|0.25", "||2|"}));
            EXPECT_EQ(book.FixedRows(), 1);
            EXPECT_FALSE(book.AllowInCellEditing());
            SaveGrab(viewer, "exchange-see-disk");

            Choose(viewer->Tree, "自由表");
            // The macros named; the figure of (3,2) lies in no figure cell, (3,3) is 0.
            EXPECT_EQ(Cells(book), QStringList({"第一分厂|自由表|", "|8|", "||"}));
            SaveGrab(viewer, "exchange-see-disk-free");

            // The unit changes while the tree keeps 自由表, so the two choices are shown to be
            // independent; the next step changes the sub-table and keeps the unit.
            viewer->cbDW->setCurrentText("第二 分厂");
            EXPECT_EQ(Cells(book), QStringList({"第二 分厂|自由表|", "|6|", "||"}));
            Choose(viewer->Tree, "收入表");
            EXPECT_EQ(Cells(book), QStringList({"|本月||", "收入|2|1|1", "|||", "|||"}));
            // Ends the modal loop, which lets ExchangeShowLookDiskDlg below return.
            viewer->btnClose->click();
        },
        60000);
    auto record = Caller(Package());
    ExchangeShowLookDiskDlg(&record);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(watcher.MessageTexts().isEmpty()) << watcher.MessageTexts().join('|').toStdString();
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_1_1_1"), rowsBefore);
    // The folder used for looking at packages must hold no files once the viewer is closed.
    EXPECT_TRUE(QDir(TDMRpExchange::ExchangeDir() + "SeeDisk").entryList(QDir::Files).isEmpty());
}

// Files that are no package of ours are told and no viewer opens.
TEST_P(frmSeeDiskTest, ForeignFilesAreTold)
{
    const QString jet = TestFolder() + "/jet.mdb";
    {
        QFile file(jet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The explicit length of 20 is needed because the header contains zero bytes, at the first
        // of which a plain C string would end. The enclosing scope closes the file before it is
        // archived.
        file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048, '\0'));
    }
    TveBackupFile archive;
    // With the package title on a readable archive, the refusal has to come from the content: this
    // case expects the format message, not the unpacking one.
    archive.BackupTitle = PackageTitle;
    ASSERT_TRUE(archive.BackupFile(jet, TestFolder() + "/jet.QZP"));
    {
        QFile garbage(TestFolder() + "/garbage.QZP");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("no archive at all");
    }
    // The third file is never created; a missing file is told with the same text as one that
    // cannot be unpacked.
    const struct
    {
        const char *File;
        const char *Told;
    } cases[] = {
        {"/jet.QZP", "数据报盘文件格式不正确！"}, {"/garbage.QZP", "文件解压失败！"}, {"/none.QZP", "文件解压失败！"}};
    for (const auto &c : cases) {
        // A new watcher for each case keeps the recorded texts apart, so the comparison below also
        // proves that exactly one message came. The dialog is rejected even after a failure, or
        // the call would not return.
        ModalWatcher watcher([](QWidget *modal) {
            if (qobject_cast<TfrmSeeDisk *>(modal))
                ADD_FAILURE() << "the viewer opened";
            static_cast<QDialog *>(modal)->reject();
        });
        auto record = Caller(TestFolder() + c.File);
        ExchangeShowLookDiskDlg(&record);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{c.Told}) << c.File;
    }
}

KORP_DB_TEST_ENGINES(frmSeeDiskTest);
