/*
 * Drives the send wizard and the package viewer through their exports with mouse clicks, then
 * tests the functions that make the wizard's texts and file names. An export blocks while its
 * window is open, so a test first hands OnNextModal the steps to take and makes the call
 * afterwards. Meanwhile a ModalWatcher answers the message boxes and the period dialog and
 * collects the message texts in order. The chosen target leaves the steps through a captured
 * variable, and the package found there is read back to see that it holds what was ticked.
 */
#include "ExchangeDbFixture.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpExchangeExports.h"
#include "RpExportFrame.h"
#include "RpSendChoices.h"
#include "StandInViewer.h"
#include "WidgetHelpers.h"
#include "frmRpExchangeDataUnt.h"
#include "frmRpSelDateUnt.h"
#include "frmSeeDiskUnt.h"
#include "veWizardCtrl.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The user's folder is the test's while the object lives.
class HomeFolder
{
public:
    // The proposed target lies in the user's folder, so without this the wizard would write its
    // package outside the test's folder.
    explicit HomeFolder(const QString &folder) : FOld(qgetenv("HOME")) { qputenv("HOME", folder.toUtf8()); }
    ~HomeFolder() { qputenv("HOME", FOld); }

private:
    QByteArray FOld;
};

// Each item as its text with "+" for ticked or "-" for not, in list order.
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return items;
}

void PressItem(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    // Exactly one match is wanted: none would leave nothing to click, and with two the wrong one
    // might be ticked.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Answers the message boxes (OK) and the period dialog (May 2024) the wizard opens.
ModalWatcher::Answer AnswerWizardWindows()
{
    // The lambda captures nothing, so it can outlive this function. Windows of other types, such
    // as the wizard itself, are left alone.
    return [](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->accept();
        } else if (auto *dates = qobject_cast<TfrmRpSelDate *>(modal)) {
            // Start and end are filled separately; both being 2024 and 5 give the period
            // 2024-05至2024-05.
            dates->Year1->setText("2024");
            dates->Month1->setText("5");
            dates->year2->setText("2024");
            dates->Month2->setText("5");
            QTest::mouseClick(dates->Button1, Qt::LeftButton);
        }
    };
}

class frmRpExchangeDataTest : public ExchangeDbTest
{
protected:
    TRpSendDataParam Caller()
    {
        TRpSendDataParam record;
        FillPublicParam(record);
        record.IsYearType = false;
        record.CurClassID = 1;
        record.StartDate = May();
        record.DWFlag = 1;
        return record;
    }
};

} // namespace

// 生成报送盘 as the user makes it: the export opens the wizard, the user
// ticks table sets, a unit and the period, takes the proposed file and
// finishes; the package holds what was chosen.
TEST_P(frmRpExchangeDataTest, MakeAPackageFromTheExport)
{
    SetColumnCheck();
    HomeFolder home(TestFolder());
    // Has to live until the wizard is closed, since the steps below read its texts and the period
    // dialog waits for its answer.
    ModalWatcher watcher(AnswerWizardWindows());
    QString target;
    OnNextModal(
        [&](QWidget *modal) {
            auto *wizard = qobject_cast<TfrmRpExchangeData *>(modal);
            ASSERT_TRUE(wizard);
            EXPECT_EQ(wizard->windowTitle(), "生成数据报盘向导");
            EXPECT_EQ(wizard->cbTBClass->currentText(), "人事");
            EXPECT_EQ(Items(wizard->clbTB), QStringList({"月报-", "季报-"}));
            // One button serves all pages: it moves on from the first two and finishes on the
            // last, where FinishMode() is true.
            QPushButton *next = wizard->veWizard->btnNext;
            QTest::mouseClick(next, Qt::LeftButton);
            // The texts count up over the whole test, so this is number 0, the missing unit number
            // 1 and the final message number 2. value() gives an empty text instead of failing
            // when a message did not come.
            EXPECT_EQ(watcher.MessageTexts().value(0), "请选择套表！");
            EXPECT_EQ(wizard->PageControl->currentIndex(), 0);

            QTest::mouseClick(wizard->btnTBAllSel, Qt::LeftButton);
            QTest::mouseClick(next, Qt::LeftButton);
            ASSERT_EQ(wizard->PageControl->currentIndex(), 1);
            // 第一分厂 is in both table sets under different ids but is listed once, as units are
            // offered by name.
            EXPECT_EQ(Items(wizard->clbDW), QStringList({"第一分厂-", "第二 分厂-"}));
            QTest::mouseClick(next, Qt::LeftButton);
            EXPECT_EQ(watcher.MessageTexts().value(1), "请选择单位！");
            PressItem(wizard->clbDW, "第一分厂");
            EXPECT_EQ(Items(wizard->clbDW), QStringList({"第一分厂+", "第二 分厂-"}));
            // The click opens the period dialog and comes back when the watcher has answered it,
            // so the label can be read at once.
            QTest::mouseClick(wizard->btnSendDate, Qt::LeftButton);
            EXPECT_EQ(wizard->lbSendDate->text(), "2024-05至2024-05");
            SaveGrab(wizard, "exchange-send-units");

            QTest::mouseClick(next, Qt::LeftButton);
            ASSERT_EQ(wizard->PageControl->currentIndex(), 2);
            EXPECT_EQ(wizard->Label2->text(), "第三步：指定数据报盘存放目录及文件名");
            target = wizard->lbDir->text();
            // The proposal is made of the user's folder, the name of the single chosen unit and
            // today's date.
            EXPECT_EQ(
                target,
                QDir(TestFolder()).filePath("第一分厂数据报盘" + QDate::currentDate().toString(Qt::ISODate) + ".QZP"));
            EXPECT_TRUE(wizard->veWizard->FinishMode());
            SaveGrab(wizard, "exchange-send-target");
            QTest::mouseClick(next, Qt::LeftButton);
        },
        120000);
    auto record = Caller();
    ExchangeShowSendDataDlg(&record);
    EXPECT_EQ(watcher.MessageTexts().value(2), "制作数据报送盘完成！")
        << watcher.MessageTexts().join('|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(target));
    TRpPackageReader package(Scratch());
    ASSERT_EQ(package.Open(target), TRpPackageOpen::Opened) << package.Detail().toStdString();
    // One tick on the name has sent the unit of each table set, with its own id 9 or 11.
    EXPECT_EQ(Rows(package, "SELECT sTBID, sDWID, sName FROM Rp_DW ORDER BY sTBID"),
              QStringList({"1|9|第一分厂", "2|11|第一分厂"}));
    EXPECT_EQ(Rows(package, "SELECT SendDate FROM DateDWInfo"), QStringList{"2024-05至2024-05"});
    package.Close();

    // 查看报送盘 on the file just made.
    bool looked = false;
    // The steps have to be registered again, as those above were for one window.
    OnNextModal(
        [&](QWidget *modal) {
            auto *viewer = qobject_cast<TfrmSeeDisk *>(modal);
            ASSERT_TRUE(viewer);
            looked = true;
            EXPECT_EQ(viewer->windowTitle(), "查看报送盘    2024-05至2024-05");
            EXPECT_EQ(viewer->cbDW->currentText(), "第一分厂");
            EXPECT_EQ(viewer->Tree->currentItem()->text(0), "收入表");
            SaveGrab(viewer, "exchange-send-then-see");
            // The export below returns only when the viewer is closed.
            viewer->btnClose->click();
        },
        60000);
    TRpLookDiskParam look;
    FillPublicParam(look);
    look.FileName = target;
    ExchangeShowLookDiskDlg(&look);
    // Shows that the steps ran; if no viewer had come up, the checks inside them would have been
    // skipped unnoticed.
    EXPECT_TRUE(looked);
}

// A check that does not pass ends the wizard with its message and no file;
// the window does not stay busy.
TEST_P(frmRpExchangeDataTest, ACheckThatFailsEndsTheWizard)
{
    SetColumnCheck();
    // 9 is not 4 + 4, so the column check set above does not pass.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, {{9, May(), May(), 1, 3, {9, 4, 4}}}));
    HomeFolder home(TestFolder());
    ModalWatcher watcher(AnswerWizardWindows());
    QString target;
    bool closed = false;
    OnNextModal(
        [&](QWidget *modal) {
            auto *wizard = qobject_cast<TfrmRpExchangeData *>(modal);
            ASSERT_TRUE(wizard);
            PressItem(wizard->clbTB, "月报");
            QTest::mouseClick(wizard->veWizard->btnNext, Qt::LeftButton);
            PressItem(wizard->clbDW, "第一分厂");
            QTest::mouseClick(wizard->btnSendDate, Qt::LeftButton);
            QTest::mouseClick(wizard->veWizard->btnNext, Qt::LeftButton);
            target = wizard->lbDir->text();
            // Connected before the last click, because that click runs the send and may end the
            // dialog. The captured flag lives until after the export has returned.
            QObject::connect(wizard, &QDialog::finished, [&closed] { closed = true; });
            QTest::mouseClick(wizard->veWizard->btnNext, Qt::LeftButton);
        },
        120000);
    auto record = Caller();
    ExchangeShowSendDataDlg(&record);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(watcher.MessageTexts().contains("校验未通过，终止制作报送盘！"))
        << watcher.MessageTexts().join('|').toStdString();
    // Makes the next check mean something: an empty path would not exist either.
    EXPECT_FALSE(target.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    // The viewer was started for the failed check, as in a send without the wizard.
    EXPECT_FALSE(StandInViewerOpened(TestFolder()).isEmpty());
}

KORP_DB_TEST_ENGINES(frmRpExchangeDataTest);

// The wizard's texts and names.
TEST(RpSendChoices, PeriodsTargetsAndNames)
{
    EXPECT_EQ(SendPeriodText(QDate(2004, 5, 1), QDate(2004, 6, 1)), "2004-05至2004-06");
    // Blanks around the text are dropped, and each month is read as its first day, so the result
    // equals the dates the text was made from.
    const auto period = ReadSendPeriod(" 2004-05至2004-06 ");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->first, QDate(2004, 5, 1));
    EXPECT_EQ(period->second, QDate(2004, 6, 1));
    // Refused are an empty text, a single month, a month 13, an end before the start and text that
    // is no date. The reader returns nothing then, so a caller has to test the result first.
    for (const char *bad : {"", "2004-05", "2004-13至2004-14", "2004-06至2004-05", "x至y"})
        EXPECT_FALSE(ReadSendPeriod(bad)) << bad;

    // The extension is compared without regard to case, so .qzp stays as typed. Another one is not
    // replaced but added to: 报盘.txt becomes 报盘.txt.QZP.
    const struct
    {
        const char *Given;
        const char *Target;
    } targets[] = {{"/a/报盘", "/a/报盘.QZP"}, {"/a/报盘.qzp", "/a/报盘.qzp"}, {"/a/报盘.txt", "/a/报盘.txt.QZP"}};
    for (const auto &t : targets)
        EXPECT_EQ(SendTargetWithExtension(t.Given), t.Target);

    // Slash, backslash and line break each become an underscore, so a unit's name cannot reach
    // into another folder; a dot inside the name stays.
    EXPECT_EQ(SafeFileNamePart("甲/乙\\丙\n.x"), "甲_乙_丙_.x");
    // Only the first dot is replaced, which is enough to keep the file from being hidden on Unix.
    EXPECT_EQ(SafeFileNamePart("..隐藏"), "_.隐藏");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Declared after the folder and so destroyed before it: HOME is set back while the folder
    // still exists.
    HomeFolder home(folder.path());
    const QDate day(2024, 5, 6);
    // Without units the name has no prefix, one unit gives its cleaned name, so 甲/厂 becomes 甲_厂,
    // and several give the first name followed by 等.
    EXPECT_EQ(DefaultSendTarget({}, day), folder.filePath("数据报盘2024-05-06.QZP"));
    EXPECT_EQ(DefaultSendTarget({"甲/厂"}, day), folder.filePath("甲_厂数据报盘2024-05-06.QZP"));
    EXPECT_EQ(DefaultSendTarget({"甲", "乙"}, day), folder.filePath("甲等数据报盘2024-05-06.QZP"));
}
