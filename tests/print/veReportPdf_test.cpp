// A Chinese template printed through the Qt print device into a real PDF
// file, read back with pdftotext and rendered with pdftoppm.

#include "PdfText.h"
#include "PrintFixture.h"
#include "frm_PrintWaitUnt.h"
#include "vePrinterDevice.h"
#include "veReportPrinting.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Two heading rows, then 70 units with four figures each: two pages.
class PdfPrint : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // Skipping in SetUp also skips the test body. The check comes after the base setup, so the
        // fixture is complete even then.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Book.SetDefaultFontSize(10);
        // 400 + 4 x 300 = 1600 tenths, which fits the 1900 of the paper, so the columns are not
        // split over pages.
        SetColTwips(1, 1, TwipsOf(400));
        SetColTwips(2, 5, TwipsOf(300));
        // At 60 tenths a row, 2570 hold 42 rows: the two headings and 40 units. The other 30 units
        // go to the second page.
        SetRowTwips(1, 72, TwipsOf(60));
        const QStringList headings = {QStringLiteral("单位名称"), QStringLiteral("职工人数"),
                                      QStringLiteral("工资总额"), QStringLiteral("平均工资"),
                                      QStringLiteral("比上年增长")};
        for (int col = 1; col <= 5; ++col)
            Book.SetText(1, col, headings[col - 1]);
        Book.SetText(2, 1, QStringLiteral("甲"));
        for (int col = 2; col <= 5; ++col)
            Book.SetText(2, col, QString::number(col - 1));
        TF1CellFormat ruled;
        for (int side : {0, 1, 2, 3, -1, -2})
            ruled.SetBorderStyle(side, F1LineThin);
        Book.SetCellFormat(TF1Range{1, 1, 72, 5}, ruled);
        TF1CellFormat money;
        money.SetNumberFormat(QStringLiteral("#,##0.00"));
        Book.SetCellFormat(TF1Range{3, 3, 72, 4}, money);
        for (int row = 3; row <= 72; ++row) {
            Book.SetText(row, 1, QStringLiteral("第%1分公司").arg(row - 2));
            Book.SetNumber(row, 2, 100 + row);
            Book.SetNumber(row, 3, Figure(row));
            // The quotient has more than two decimals, so the number format has to round it: row 3
            // gives 3703.75 / 103, shown as 35.96.
            Book.SetNumber(row, 4, Figure(row) / (100 + row));
            Book.SetText(row, 5, QStringLiteral("%1%").arg(row % 17));
        }
        Report.SetFixedRow(2);
        Report.SetMaxRow(72);
        Report.SetMaxCol(5);
        Report.Title.SetText(QStringLiteral("2024年度工资总额统计表"));
        Report.Title.Font.Size = 18;
        Report.Title.Font.Bold = true;
        Report.TitleLeft.SetText(QStringLiteral("填报单位：&[单位名称]"));
        Report.FooterCenter.SetText(QStringLiteral("第&[页码]页 共&[总页数]页"));
        Report.Macro.SetValue(QStringLiteral("[单位名称]"), QStringLiteral("北京市统计局"));
        // Comes last, because the page list depends on the sizes and row limits set above, and the
        // tests print straight away.
        Report.Paginate();
    }
    // Gives each row a different figure with a fraction, such as 3703.75 for row 3, so a missing
    // row cannot be hidden by another one with the same value.
    static double Figure(int row) { return row * 1234.5 + 0.25; }

    QTemporaryDir Dir;
};

TEST_F(PdfPrint, EveryPageCarriesTheTitlesTheMacrosAndTheFigures)
{
    ASSERT_EQ(Report.GetPageCount(), 2);
    const QString fileName = Dir.filePath(QStringLiteral("工资.pdf"));
    {
        // The block ends the device's life before the file is read, so the tools do not open a
        // file that is still being written.
        TvePrinterDevice device(fileName);
        ASSERT_EQ(Report.PrintPagesOn(device, 1, 2, false), TvePrintResult::Printed);
    }
    const QStringList pages = PdfPages(fileName);
    ASSERT_EQ(pages.size(), 2) << pages.join(QLatin1Char('\f')).toStdString();
    for (int page = 1; page <= 2; ++page) {
        const QString &content = pages[page - 1];
        EXPECT_TRUE(content.contains(QStringLiteral("2024年度工资总额统计表"))) << page;
        EXPECT_TRUE(content.contains(Readable(QStringLiteral("填报单位：北京市统计局")))) << page;
        EXPECT_TRUE(content.contains(QStringLiteral("第%1页 共2页").arg(page))) << page;
        EXPECT_TRUE(content.contains(QStringLiteral("比上年增长"))) << page; // the repeated headings
        // An ampersand left over would mean that a macro was not expanded.
        EXPECT_FALSE(content.contains(QLatin1Char('&'))) << page;
    }
    // The text tool may put spaces between characters according to their distance on the page.
    // They are removed here and from the expected figures, so that only the characters count.
    // Joining the pages leaves open on which one a row falls.
    QString all = pages.join(QString());
    all.remove(QLatin1Char(' '));
    for (int row = 3; row <= 72; ++row) {
        EXPECT_TRUE(all.contains(QStringLiteral("第%1分公司").arg(row - 2))) << row;
        // The expected text comes from the grid's own formatting, so it includes the thousands
        // separators and the two decimals.
        EXPECT_TRUE(all.contains(Book.FormattedText(row, 3).remove(QLatin1Char(' ')))) << row;
        EXPECT_TRUE(all.contains(Book.FormattedText(row, 4).remove(QLatin1Char(' ')))) << row;
    }

    // The first page renders as an A4 picture (looked at when the layout changes).
    const QString picture = Dir.filePath(QStringLiteral("page"));
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), fileName, picture});
    // The tool adds the page number and extension to the prefix it is given, hence the pattern.
    // Exactly one file is expected because only page 1 was requested.
    const QStringList rendered = QDir(Dir.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(rendered.size(), 1);
    QImage image(Dir.filePath(rendered.first()));
    EXPECT_EQ(image.width(), 331); // 210 mm at 40 dots per inch
    EXPECT_EQ(image.height(), 468);
    // Both variables hold the path to save to. They keep a copy for viewing, since the temporary
    // directory is deleted with the fixture. QFile::copy does not overwrite, so an older PDF at
    // that path stays.
    if (qEnvironmentVariableIsSet("KORP_KEEP_PRINT_PAGE"))
        image.save(qEnvironmentVariable("KORP_KEEP_PRINT_PAGE"));
    if (qEnvironmentVariableIsSet("KORP_KEEP_PRINT_PDF"))
        QFile::copy(fileName, qEnvironmentVariable("KORP_KEEP_PRINT_PDF"));
}

TEST_F(PdfPrint, ACancelledJobLeavesNoFile)
{
    const QString fileName = Dir.filePath(QStringLiteral("取消.pdf"));
    // Presses the cancel button while the first page is being prepared. The wait window exists
    // because the last argument of PrintPagesOn is true; with false there would be no button to
    // find.
    Report.OnDrawBefore = [](int, TveDrawTarget) {
        PrintWaitWindow()->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    };
    {
        TvePrinterDevice device(fileName);
        EXPECT_EQ(Report.PrintPagesOn(device, 1, 2, true), TvePrintResult::Cancelled);
    }
    // Checked after the device is gone, so it covers what the abort leaves behind as well as what
    // the destructor might write.
    EXPECT_FALSE(QFile::exists(fileName));
}

} // namespace
