// 批量输出: the periods, order, titles and file names of a run; the dialog
// opened from the editor's menu writing one workbook per report that
// openpyxl reads back, and printing without a printer into PDF files that
// pdftotext reads back, a report that cannot be loaded named.

#include "ModalWatcher.h"
#include "PdfText.h"
#include "RpEntryBatchOutput.h"
#include "RpEntryFixture.h"
#include "WidgetHelpers.h"
#include "WorkbookCells.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpPrintZBDWUnt.h"
#include "frmRpSelDateUnt.h"
#include "veReportInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <utility>

namespace {

// Tests batch output from its plain functions up to the dialog. A date range becomes periods,
// these are crossed with sub-tables and units into jobs, each job gets a title and a file name,
// and RunRpBatch passes the jobs to a callback and collects what failed or was left out. The
// dialog tests then make real files and read them back. As modal windows block their caller, those
// tests act from a ModalWatcher callback and a zero timer, both set up before the dialog opens. A
// month is represented throughout by its first day.
QDate Month(int year, int month)
{
    return QDate(year, month, 1);
}

TEST(RpBatchOutputTest, PeriodsOfARun)
{
    using Periods = QVector<TRpBatchPeriod>;
    // A yearly run ignores the months: October to December 2002 becomes the single period
    // 2002-01-01. The last case crosses a year end, and its label keeps a blank after each month,
    // the last included. A null label is not checked.
    const struct
    {
        const char *Name;
        bool Monthly, AsOneDate;
        QDate Start, End;
        Periods Expected;
        const char *Label;
    } cases[] = {
        {"yearly", false, false, Month(2002, 10), Month(2002, 12), Periods{{Month(2002, 1), Month(2002, 1)}}, nullptr},
        {"one month", true, false, Month(2002, 10), Month(2002, 10), Periods{{Month(2002, 10), Month(2002, 10)}},
         "2002-10"},
        {"as one period", true, true, Month(2002, 10), Month(2002, 12), Periods{{Month(2002, 10), Month(2002, 12)}},
         "2002-10<==>2002-12"},
        {"each month", true, false, Month(2002, 11), Month(2003, 1),
         Periods{
             {Month(2002, 11), Month(2002, 11)}, {Month(2002, 12), Month(2002, 12)}, {Month(2003, 1), Month(2003, 1)}},
         "2002-11 2002-12 2003-01 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RpBatchPeriods(c.Monthly, c.AsOneDate, c.Start, c.End), c.Expected);
        if (c.Label) {
            EXPECT_EQ(RpBatchPeriodLabel(c.AsOneDate, c.Start, c.End), QString::fromUtf8(c.Label));
        }
    }
    // A single month is written without a leading zero, unlike the months in a list, which appear
    // as 2024-01. October in the table above could not show the difference.
    EXPECT_EQ(RpBatchPeriodLabel(false, Month(2002, 3), Month(2002, 3)), QStringLiteral("2002-3"));
}

TEST(RpBatchOutputTest, ThreeMonthsTwoSubTablesTwoUnitsGiveTwelveOutputsInOrder)
{
    // The sub-table varies slowest and the month fastest, so 2 x 2 x 3 gives 12 jobs and the
    // months of one sub-table and unit stay together.
    const QVector<TRpBatchJob> jobs = RpBatchJobs({{3, "工资表"}, {4, "人数表"}}, {{12, "甲单位"}, {13, "乙单位"}},
                                                  RpBatchPeriods(true, false, Month(2002, 10), Month(2002, 12)));
    QStringList titles;
    for (const TRpBatchJob &job : jobs)
        titles << job.Title(true);
    EXPECT_EQ(titles,
              (QStringList{
                  "工资表(3) 甲单位(12) 2002-10",
                  "工资表(3) 甲单位(12) 2002-11",
                  "工资表(3) 甲单位(12) 2002-12",
                  "工资表(3) 乙单位(13) 2002-10",
                  "工资表(3) 乙单位(13) 2002-11",
                  "工资表(3) 乙单位(13) 2002-12",
                  "人数表(4) 甲单位(12) 2002-10",
                  "人数表(4) 甲单位(12) 2002-11",
                  "人数表(4) 甲单位(12) 2002-12",
                  "人数表(4) 乙单位(13) 2002-10",
                  "人数表(4) 乙单位(13) 2002-11",
                  "人数表(4) 乙单位(13) 2002-12",
              }));
}

TEST(RpBatchOutputTest, TitlesAndFileNames)
{
    const QString folder = QStringLiteral("/out");
    const QString longName = QString(120, QChar(0x8868)); // 表 x 120: 360 bytes
    // The title keeps what the user named; only the file name is filtered. Nine characters go from
    // the last case, slashes among them, so ../甲 turns into ..甲 and adds no folder level to the
    // path. The blank that ends a yearly title stays in front of the extension.
    const struct
    {
        const char *Name;
        TRpBatchJob Job;
        bool Monthly;
        QString Title, File;
    } cases[] = {
        {"one month",
         {3, "工资表", 12, "甲单位", {Month(2002, 10), Month(2002, 10)}},
         true,
         "工资表(3) 甲单位(12) 2002-10",
         "/out/工资表(3) 甲单位(12) 2002-10.xlsx"},
        {"as one period",
         {3, "工资表", 12, "甲单位", {Month(2002, 10), Month(2002, 12)}},
         true,
         "工资表(3) 甲单位(12) 从2002-10至2002-12",
         "/out/工资表(3) 甲单位(12) 从2002-10至2002-12.xlsx"},
        {"yearly ends in a blank",
         {3, "工资表", 12, "甲单位", {Month(2002, 1), Month(2002, 1)}},
         false,
         "工资表(3) 甲单位(12) ",
         "/out/工资表(3) 甲单位(12) .xlsx"},
        {"forbidden characters leave the file name only",
         {3, "a/b\\c:d\"e*f?g|h<i>j", 12, "../甲", {Month(2002, 10), Month(2002, 10)}},
         true,
         "a/b\\c:d\"e*f?g|h<i>j(3) ../甲(12) 2002-10",
         "/out/abcdefghij(3) ..甲(12) 2002-10.xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Job.Title(c.Monthly), c.Title);
        EXPECT_EQ(RpBatchFileName(folder, c.Job.Title(c.Monthly), QStringLiteral(".xlsx")), c.File);
    }
    // At most 200 characters in the title, 255 bytes in the file name.
    const TRpBatchJob longJob{3, longName, 12, longName, {Month(2002, 10), Month(2002, 10)}};
    EXPECT_EQ(longJob.Title(true).size(), 200);
    // The byte limit bites harder than the title's 200 characters, since 表 takes three bytes in
    // UTF-8. The extension needs 5 of the 255 bytes, which leaves room for 83 whole characters:
    // 249 + 5 = 254. The lower bound shows that no more is cut than necessary.
    const QString file = QFileInfo(RpBatchFileName(folder, longJob.Title(true), QStringLiteral(".xlsx"))).fileName();
    EXPECT_LE(file.toUtf8().size(), 255);
    EXPECT_GT(file.toUtf8().size(), 250);
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
}

TEST(RpBatchOutputTest, AFailureSkipsThePairsLaterMonthsAndIsNamed)
{
    const QVector<TRpBatchJob> jobs = RpBatchJobs({{3, "工资表"}}, {{12, "甲单位"}, {13, "乙单位"}},
                                                  RpBatchPeriods(true, false, Month(2002, 10), Month(2002, 12)));
    QStringList tried;
    int steps = 0;
    const TRpBatchResult result = RunRpBatch(
        jobs, true,
        [&](const TRpBatchJob &job) {
            tried << job.Title(true);
            if (job.DWID == 12 && job.Period.Start == Month(2002, 11))
                return false;
            // An exception from the callback counts as a failure of that one job, just like
            // returning false, and does not leave RunRpBatch.
            if (job.DWID == 13 && job.Period.Start == Month(2002, 12))
                throw std::runtime_error("broken");
            return true;
        },
        [&] { ++steps; });
    // The step callback runs for a skipped job too, so progress reaches the full count of 6
    // although only 5 were tried.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(tried.size(), 5); // 甲单位's December is left out
    // Done are 甲单位's October and 乙单位's October and November. 乙单位 fails in its last month, so
    // nothing of it is left to skip.
    EXPECT_EQ(result.Done, 3);
    EXPECT_EQ(result.Failed, (QStringList{"工资表(3) 甲单位(12) 2002-11", "工资表(3) 乙单位(13) 2002-12"}));
    EXPECT_EQ(result.Skipped, QStringList{"工资表(3) 甲单位(12) 2002-12"});
    // The caller supplies the heading for the failures; the skipped outputs follow under a heading
    // of their own.
    EXPECT_EQ(result.Message(QStringLiteral("打印失败")),
              QStringLiteral("打印失败：\n工资表(3) 甲单位(12) 2002-11\n工资表(3) 乙单位(13) 2002-12\n因此未输出：\n"
                             "工资表(3) 甲单位(12) 2002-12"));
    // Only a run where every output was made says so.
    EXPECT_EQ(RunRpBatch(jobs, true, [](const TRpBatchJob &) { return true; }).Message(QString()),
              QStringLiteral("处理完毕"));
}

// Adds monthly login and three months of data to the entry fixture, for the tests that run the
// real dialog.
class frmRpPrintZBDWTest : public RpEntryFixture
{
protected:
    void LogIn() override
    {
        RpEntryFixture::LogIn();
        // Makes the dialog work by month; a yearly run would fold the three months into one
        // period.
        LoginGlobals().IsMonthType = true;
    }
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
        AddZB(6, true);
        Rp().PrepareZBDataTable(Table, 3);
        // Each month stores 1000 plus its number in C1, so the figure read back from an output
        // tells which month it was made for: 1002 is February.
        for (const QDate &month : {Jan, Month(2024, 2), Month(2024, 3)})
            ASSERT_TRUE(Conn().ExecSQLValues(
                "INSERT INTO " + Table + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1) VALUES (?,?,?,1,1,?)",
                {9, month, month, 1000 + month.month()}));
    }
    // Sorted by name, so that a whole folder can be compared with a fixed list.
    static QStringList Files(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // Each test gets a new fixture and so an empty folder, which is deleted with its contents
    // afterwards. That is why the file counts can be exact.
    QTemporaryDir dir;
};

TEST_P(frmRpPrintZBDWTest, TheEditorsBatchOutputWritesOneWorkbookPerReport)
{
    TfrmRpEntryMgr editor(Rp());
    editor.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&editor);
    QStringList messages;
    QString periodLabel;
    QStringList checkedAtStart;
    bool started = false;
    const auto choose = ChooseFile(dir.path());
    {
        // One callback answers every modal window of the run, telling them apart by type. It
        // captures locals by reference, so the watcher sits in an inner block and is gone before
        // the results are checked.
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else if (auto *dates = qobject_cast<TfrmRpSelDate *>(modal)) {
                dates->Year1->setText("2024");
                dates->Month1->setText("1");
                dates->year2->setText("2024");
                dates->Month2->setText("3");
                // Unchecked, January to March stays three separate periods rather than one span.
                dates->cbxDate->setChecked(false);
                dates->Button1->click();
            } else if (qobject_cast<QFileDialog *>(modal)) {
                choose(modal);
            } else if (auto *batch = qobject_cast<TfrmRpPrintZBDW *>(modal)) {
                // The callback may see the same dialog more than once. std::exchange returns the
                // old value, so the script is scheduled at the first sighting only.
                if (std::exchange(started, true))
                    return; // the script below is at work in it
                // What the user does in the dialog, from its own event loop.
                QTimer::singleShot(0, batch, [&, batch] {
                    // Both lists go into one result, so a unit checked at the start would show up
                    // after the two sub-tables.
                    for (QListWidget *list : {batch->lbZB, batch->lbDW})
                        for (int i = 0; i < list->count(); ++i)
                            if (list->item(i)->checkState() == Qt::Checked)
                                checkedAtStart << list->item(i)->text();
                    // Brings up 请选择单位, the first of the two expected messages, and must come
                    // before the units are checked.
                    batch->Button1->click();                       // no unit checked yet
                    for (QAction *action : batch->lbDW->actions()) // the unit list's pop-up menu
                        if (action->text() == QStringLiteral("全选"))
                            action->trigger();
                    batch->btDate->click();
                    // The click returns only after the date window has been answered, so the label
                    // already shows the new range.
                    periodLabel = batch->lblDate->text();
                    SaveGrab(batch, QStringLiteral("RpPrintZBDW"));
                    batch->Button1->click();
                });
            } else {
                // An unknown window fails the test but is still closed, as leaving it open would
                // block the run.
                ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        // Comes back only when the batch dialog has closed. The script never closes it, so this
        // relies on a successful run doing so.
        editor.findChild<QAction *>(QStringLiteral("actFileBatPrint"))->trigger();
        EXPECT_TRUE(started);
    }
    // A table set opens with all its sub-tables checked and no unit.
    EXPECT_EQ(checkedAtStart, (QStringList{"表5", "表6"}));
    EXPECT_EQ(periodLabel, QStringLiteral("2024-01 2024-02 2024-03 "));
    EXPECT_EQ(messages, (QStringList{"请选择单位", "处理完毕"}));
    const QStringList files = Files(dir.path());
    // 2 sub-tables x 2 units x 3 months. 第二分厂 gets its workbooks although the rows added above are
    // for unit 9 alone.
    ASSERT_EQ(files.size(), 12) << files.join(u'\n').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("表5(5) 第一分厂(9) 2024-02.xlsx")));
    EXPECT_TRUE(files.contains(QStringLiteral("表6(6) 第二分厂(10) 2024-03.xlsx")));
    const QJsonObject cells = WorkbookCells(dir.filePath(QStringLiteral("表5(5) 第一分厂(9) 2024-02.xlsx")));
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), QStringLiteral("收入情况表"));
    EXPECT_EQ(cells["B5"].toObject()["value"].toDouble(), 1002);
}

TEST_P(frmRpPrintZBDWTest, PrintingWithoutAPrinterWritesPdfsAndNamesAReportThatFailed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The PDF route is taken only where no printer exists, so with one installed the run would
    // print on it and leave no files to check.
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write PDF files";
    // A sub-table whose workbook is gone cannot be loaded.
    AddZB(7, true);
    // The row stays, so sub-table 7 is still offered and checked in the dialog, and the failure
    // comes only when its report is loaded.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sTemplet=NULL WHERE sZBID=7"));
    QStringList messages;
    bool started = false, stillOpen = false;
    const auto choose = ChooseFile(dir.path());
    {
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else if (qobject_cast<QFileDialog *>(modal)) {
                choose(modal);
            } else if (auto *batch = qobject_cast<TfrmRpPrintZBDW *>(modal)) {
                if (std::exchange(started, true))
                    return;
                QTimer::singleShot(0, batch, [&, batch] {
                    // Only 第一分厂 is checked. With three sub-tables and one month that makes three
                    // outputs, of which the last must fail.
                    batch->lbDW->item(0)->setCheckState(Qt::Checked);
                    batch->btPrint->click();
                    // Read before Button2 closes the dialog. Without that click the modal call
                    // below would not return, since a failed run does not close it.
                    stillOpen = batch->isVisible();
                    batch->Button2->click();
                });
            } else {
                modal->close();
            }
        });
        ShowRpPrintZBDWDialog(Rp(), nullptr, {1, Jan, Jan, 1, 2, -1, -1});
    }
    ASSERT_EQ(messages.size(), 1);
    // There is no list of skipped outputs: the failed sub-table and unit had no later month.
    EXPECT_EQ(messages[0], QStringLiteral("打印失败：\n表7(7) 第一分厂(9) 2024-01"));
    EXPECT_TRUE(stillOpen); // a failed run leaves the dialog open
    // The failure neither stops the other two reports nor leaves a file of its own behind.
    EXPECT_EQ(Files(dir.path()), (QStringList{"表5(5) 第一分厂(9) 2024-01.pdf", "表6(6) 第一分厂(9) 2024-01.pdf"}));
    const QStringList pages = PdfPages(dir.filePath(QStringLiteral("表5(5) 第一分厂(9) 2024-01.pdf")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(Readable(QStringLiteral("收入情况表")))) << pages[0].toStdString();
    // 1000 + 1, the value stored for January.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1001"))) << pages[0].toStdString();
}

KORP_DB_TEST_ENGINES(frmRpPrintZBDWTest);

} // namespace
