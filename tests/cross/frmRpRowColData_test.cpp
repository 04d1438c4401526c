// The row and column window on both engines: what it reads, how it lays out
// the units, its period, output and macros.

#include "CrossFixture.h"
#include "KoIniUtils.h"
#include "ModalWatcher.h"
#include "PdfText.h"
#include "WidgetHelpers.h"
#include "frmRpRowColDataUnt.h"
#include "frmRpSelDateUnt.h"
#include "veAttribStrings.h"
#include "veHeaderFooter.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace RpCross;

namespace {

// Builds a new window for each test but leaves it empty; a test chooses the mode and period
// through Fill before reading the sheet.
class RowColWindowTest : public CrossFixture
{
protected:
    void SetUp() override
    {
        CrossFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // This setting is shared beyond the fixture and some tests below turn it on, so it is put
        // back before each window is made.
        RpMisc().IsYearType = false;
        ASSERT_TRUE(ConnectAsRecorded(FModule));
        FWindow = std::make_unique<TfrmRpRowColData>(FModule);
    }
    void TearDown() override
    {
        FWindow.reset();
        CrossFixture::TearDown();
    }
    // The data cells of the sheet, a line per sheet row.
    QStringList DataCells() const
    {
        // Reads from the first data cell to the sheet's last row and column, leaving out captions
        // and titles. Two cells 100 and empty give "100|"; a row of three empty cells gives "||".
        const TF1Book &book = *FWindow->F1Rp;
        QStringList lines;
        for (int row = FWindow->FirstDataRow(); row <= book.MaxRow(); ++row) {
            QStringList cells;
            for (int col = FWindow->FirstDataCol(); col <= book.MaxCol(); ++col)
                cells << book.Text(row, col);
            lines << cells.join('|');
        }
        return lines;
    }
    TF1Book &Sheet() const { return *FWindow->F1Rp; }

    RpCross::TDMConn FModule;
    std::unique_ptr<TfrmRpRowColData> FWindow;
};

TEST_P(RowColWindowTest, RowModeShowsTheChosenRowOfEveryReportUnitOfThePeriod)
{
    // The second argument of Fill is false for row mode and true for column mode. The third is
    // true here and false in the test for a window opened by a query.
    FWindow->Fill(January(), false, true);
    SaveGrab(FWindow.get(), QStringLiteral("cross-row-mode-%1").arg(IsPostgreSQL() ? "pg" : "sqlite"));
    // The count is of the sub-table's lines, not of the units, which also happen to be three here;
    // column mode counts 2 for the same units.
    EXPECT_EQ(FWindow->lblCount->text(), QStringLiteral("共 3 行"));
    EXPECT_EQ(FWindow->lblZBName->text(), QStringLiteral("收入情况表"));
    EXPECT_EQ(FWindow->lblLineTitle->text(), QStringLiteral("工资"));
    EXPECT_EQ(FWindow->ZBIDs(), (QStringList{"5", "6"}));
    // Kind 1's 999 and February's 555 are not read; a stored 0 shows empty.
    EXPECT_EQ(DataCells(), (QStringList{"100|", "12.5|7", "|"}));
    // The units start at sheet row 3, so the third one stands in row 5.
    EXPECT_EQ(Sheet().Text(3, 1), QStringLiteral("第一分厂"));
    EXPECT_EQ(Sheet().Text(5, 1), QStringLiteral("第三分厂"));
    EXPECT_FALSE(FWindow->btnPrior->isEnabled());

    QTest::mouseClick(FWindow->btnNext, Qt::LeftButton);
    EXPECT_EQ(FWindow->LineNumber(), 2);
    EXPECT_EQ(FWindow->lblLineTitle->text(), QStringLiteral("奖金"));
    EXPECT_EQ(DataCells(), (QStringList{"3|", "|", "|"}));
    FWindow->cbLine->setCurrentIndex(2);
    EXPECT_EQ(DataCells(), (QStringList{"|", "|", "|"}));
    EXPECT_FALSE(FWindow->btnNext->isEnabled());
    EXPECT_EQ(FWindow->btnPrior->text(), QStringLiteral("上一行"));
}

TEST_P(RowColWindowTest, ColumnModeShowsTheChosenColumnForEveryUnit)
{
    FWindow->Fill(January(), true, true);
    SaveGrab(FWindow.get(), QStringLiteral("cross-column-mode-%1").arg(IsPostgreSQL() ? "pg" : "sqlite"));
    EXPECT_EQ(FWindow->lblCount->text(), QStringLiteral("共 2 列"));
    EXPECT_EQ(FWindow->lblLineTitle->text(), QStringLiteral("本月"));
    EXPECT_EQ(FWindow->btnNext->text(), QStringLiteral("下一列"));
    // A third unit adds a column numbered after the one before.
    EXPECT_EQ(Sheet().MaxCol(), 6);
    EXPECT_EQ(Sheet().Text(2, 6), QStringLiteral("3"));
    EXPECT_EQ(Sheet().Text(1, 4), QStringLiteral("第一分厂"));
    // The layout is turned round against row mode: sheet rows are the sub-table's lines and
    // columns are the units. The 100 and 12.5 that stood below each other there are side by side
    // here.
    EXPECT_EQ(DataCells(), (QStringList{"100|12.5|", "3||", "||"}));
    QTest::mouseClick(FWindow->btnNext, Qt::LeftButton);
    // The 7 is the same figure that row mode shows as the second cell of the second unit,
    // "12.5|7".
    EXPECT_EQ(DataCells(), (QStringList{"|7|", "||", "||"}));
}

TEST_P(RowColWindowTest, PeriodLabelAndItsChangeRememberedForTheMainWindow)
{
    RpCross::TRpRowColChoice range = January();
    // Dates stand on the first of the month. The label names both months when they differ and just
    // one when they are equal, as the second Fill shows.
    range.EndDate = QDate(2024, 3, 1);
    FWindow->Fill(range, false, true);
    EXPECT_EQ(FWindow->lblPeriod->text(), QStringLiteral("2024年1月━2024年3月"));
    FWindow->Fill(January(), false, true);
    EXPECT_EQ(FWindow->lblPeriod->text(), QStringLiteral("2024年1月"));
    // isVisible is false for any child of a window not yet shown, so the window is shown before
    // the buttons are tested, and the two checks for false at the end mean something.
    ShowActive(FWindow.get());
    EXPECT_TRUE(FWindow->btnDate->isVisible());

    // Registered ahead of the trigger, since the period dialog is modal and the trigger returns
    // only after it closes.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpSelDate *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Month1->setText("2");
        dialog->Month2->setText("2");
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    FWindow->actPeriod->trigger();
    EXPECT_EQ(FWindow->StartDate(), QDate(2024, 2, 1));
    EXPECT_EQ(FWindow->lblPeriod->text(), QStringLiteral("2024年2月"));
    // The new period is read at once: January's figures are gone and February's 555 appears.
    EXPECT_EQ(DataCells(), (QStringList{"|", "555|555", "|"}));
    const QString ini = TvePublicVar::GetConfigFile();
    // The start and the end are kept under separate keys, both as year-month-day text; with one
    // month chosen they are equal.
    EXPECT_EQ(TKoIniUtils::ReadString(ini, "KoRp", "RpEntryMonthDate12", ""), "2024-02-01");
    EXPECT_EQ(TKoIniUtils::ReadString(ini, "KoRp", "RpEntryMonthDate22", ""), "2024-02-01");

    RpMisc().IsYearType = true; // yearly: no period controls
    FWindow->Fill(January(), false, true);
    EXPECT_FALSE(FWindow->btnDate->isVisible());
    EXPECT_FALSE(FWindow->lblPeriod->isVisible());
}

TEST_P(RowColWindowTest, AWindowAQueryOpenedShowsTheLatestPeriodOfItsUnits)
{
    RpMisc().IsYearType = true;
    // January is passed in, yet with false as the last argument the window moves to the latest
    // period that holds figures, February.
    FWindow->Fill(January(), false, false);
    // February's figures alone: unit 10's January row is not mixed in.
    EXPECT_EQ(FWindow->StartDate(), QDate(2024, 2, 1));
    EXPECT_EQ(DataCells(), (QStringList{"|", "555|555", "|"}));
}

TEST_P(RowColWindowTest, ChoosingAnotherSubTableStartsAtItsFirstLine)
{
    FWindow->Fill(January(), false, true);
    // Moves off the first line beforehand, so that LineNumber being 1 afterwards proves a reset
    // and not just an unchanged state.
    FWindow->cbLine->setCurrentIndex(1);
    OnNextModal([](QWidget *modal) {
        auto *picker = modal->findChild<QListWidget *>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->currentRow(), 0); // the current sub-table
        // Row 1 of the picker is the second sub-table, the one with id 6 that ZBID reports below.
        picker->setCurrentRow(1);
        static_cast<QDialog *>(modal)->accept();
    });
    FWindow->actSelectZB->trigger();
    EXPECT_EQ(FWindow->ZBID(), 6);
    EXPECT_EQ(FWindow->lblZBName->text(), QStringLiteral("支出情况表"));
    EXPECT_EQ(FWindow->LineNumber(), 1);
    EXPECT_EQ(DataCells(), (QStringList{"|", "|", "|"})); // no data table: empty
}

TEST_P(RowColWindowTest, ExcelOutputIsReadBackAndAFailureIsShown)
{
    FWindow->Fill(January(), false, true);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("行列分析.xlsx"));
    {
        // The watcher answers the file dialog with this path, and the inner scope ends it before
        // another watcher is needed.
        ModalWatcher watcher(ChooseFile(xlsx));
        FWindow->actExcel->trigger();
    }
    QProcess python;
    // The workbook is read back by a separate Python script, so the check does not depend on the
    // code that wrote it.
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    ASSERT_TRUE(python.waitForFinished(60'000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()["sheets"]
                                  .toArray()[0]
                                  .toObject()["cells"]
                                  .toObject();
    // Searching the cells as one JSON text ignores their positions and whether a figure was stored
    // as number or text. It is a substring search, so a longer number containing 100 would also
    // match.
    const QString dump = QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact));
    for (const char *text : {"第一分厂", "第二分厂", "收入情况表", "12.5", "100"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text << " in " << dump.toStdString();

    // A file that cannot be written: the reason is shown.
    QStringList shown;
    {
        // Records the text of message boxes but closes whatever modal window appears, so the
        // export cannot hang.
        ModalWatcher watcher([&shown](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                shown << box->text();
            modal->close();
        });
        // The folder in the path does not exist, so the file cannot be created. The call must
        // return false and show exactly one message.
        EXPECT_FALSE(FWindow->ExportToExcelFile(dir.filePath(QStringLiteral("无此目录/表.xlsx"))));
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("导出Excel失败"))) << shown[0].toStdString();
}

TEST_P(RowColWindowTest, PrintedPagesCarryTheLineAndTheMacros)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Printing is checked through the PDF file written when no printer is installed, so a machine
    // with one cannot run this test.
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    FWindow->Fill(January(), false, true);
    FWindow->cbLine->setCurrentIndex(1);
    // The title and footer are set after this call, so they are what gets printed whatever
    // PreparePrint itself puts there.
    FWindow->PreparePrint();
    TveF1BookReport &report = FWindow->F1Rep();
    // Adding 汉字 to a macro writes its number in Chinese characters: sub-table id 5 prints as 五 and
    // page 1 as 一. Both dates print as 2024年1月 because the period is a single month.
    report.TitleCenter.SetText(QStringLiteral("&[子表名称] 表号&[子表编号,汉字] &[起始日期]至&[截止日期]"));
    report.FooterCenter.SetText(QStringLiteral("第&[子表页号,汉字]页 单位&[单位编号]"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("行列.pdf"));
    {
        ModalWatcher watcher(ChooseFile(pdf));
        report.Print(false);
    }
    const QStringList pages = PdfPages(pdf);
    // Exactly one page is expected, and the texts below are looked for on it.
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages[0];
    for (const QString &expected :
         {QStringLiteral("第2 行:奖金"), QStringLiteral("收入情况表 表号五 2024年1月至2024年1月"),
          QStringLiteral("第一页 单位2"), QStringLiteral("第一分厂"), QStringLiteral("3")})
        EXPECT_TRUE(text.contains(Readable(expected))) << expected.toStdString() << " in " << text.toStdString();
}

} // namespace

KORP_DB_TEST_ENGINES(RowColWindowTest);
