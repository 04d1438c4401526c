/*
 * Exports the fixture's grid to a workbook, reads it back with the grid's own reader and compares
 * cells, formats and page setup. SetUp fills the title and footer blocks, each test sets the range
 * and cells, and Export writes and reads the file. The title and the line of blocks below it take
 * two rows, so row r of the grid is row r + 2 of the workbook. The last test has Python's openpyxl
 * read the file too.
 */
#include "PrintFixture.h"
#include "veF1BookExcelExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class ExcelExport : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // The spaces and the tab around the title must be gone in the written cell.
        Report.Title.SetText(QStringLiteral("  2024年度统计表\t"));
        // The macro is replaced on export by the value set below, giving "单位：北京".
        Report.TitleLeft.SetText(QStringLiteral("单位：&[单位名称]"));
        Report.TitleCenter.SetText(QStringLiteral("中"));
        Report.TitleRight.SetText(QStringLiteral("右"));
        Report.FooterLeft.SetText(QStringLiteral("脚左"));
        Report.FooterCenter.SetText(QStringLiteral("脚中"));
        Report.FooterRight.SetText(QStringLiteral("脚右"));
        // Goes in with "\r\n" and is expected in the cell with "\n" alone.
        Report.Footer.SetText(QStringLiteral("注：\r\n本表金额单位为元"));
        Report.Macro.SetValue(QStringLiteral("[单位名称]"), QStringLiteral("北京"));
    }
    // Exports and reads the workbook back with the grid's reader.
    void Export(bool convert = true)
    {
        const QString fileName = Dir.filePath(QStringLiteral("导出.xlsx"));
        // A failed assertion leaves only Export, not the test that called it; Written and FileName
        // then keep their former values.
        ASSERT_TRUE(Report.ExportToExcelFile(fileName, convert));
        Written.Read(fileName);
        FileName = fileName;
    }
    // Removes the directory with its files when the fixture ends, so the workbook stays readable
    // for the whole test.
    QTemporaryDir Dir;
    QString FileName;
    TF1Book Written;
};

TEST_F(ExcelExport, BlocksSurroundTheCellsLikeOnThePage)
{
    struct Case
    {
        int MaxCol;
        int CentreCol; // 0: no centred block
        bool Right;
    };
    // One column has room for the left blocks only, two columns for left and right. Seven columns
    // put the centre block in column 4 and eight in column 5, which is MaxCol / 2 + 1 in both
    // cases.
    const Case cases[] = {{1, 0, false}, {2, 0, true}, {7, 4, true}, {8, 5, true}};
    for (const Case &c : cases) {
        Report.SetMaxRow(3);
        Report.SetMaxCol(c.MaxCol);
        Book.SetText(3, 1, QStringLiteral("末行"));
        Export();
        // Title, block line, three grid rows, footer block line and footer make seven rows.
        EXPECT_EQ(Written.MaxRow(), 7);
        EXPECT_EQ(Written.MaxCol(), c.MaxCol);
        EXPECT_EQ(Written.Text(1, 1), QStringLiteral("2024年度统计表"));
        EXPECT_EQ(Written.MergedAreaAt(1, 1), (TF1Range{1, 1, 1, c.MaxCol}));
        EXPECT_EQ(Written.Text(2, 1), QStringLiteral("单位：北京"));
        EXPECT_EQ(Written.Text(6, 1), QStringLiteral("脚左"));
        // The last grid row, 3, lands in row 5, right above the footer blocks.
        EXPECT_EQ(Written.Text(5, 1), QStringLiteral("末行"));
        if (c.Right) {
            EXPECT_EQ(Written.Text(2, c.MaxCol), QStringLiteral("右"));
            EXPECT_EQ(Written.Text(6, c.MaxCol), QStringLiteral("脚右"));
        }
        if (c.CentreCol) {
            EXPECT_EQ(Written.Text(2, c.CentreCol), QStringLiteral("中"));
            EXPECT_EQ(Written.Text(6, c.CentreCol), QStringLiteral("脚中"));
        }
        EXPECT_EQ(Written.Text(7, 1), QStringLiteral("注：\n本表金额单位为元"));
        EXPECT_EQ(Written.RowHeight(1), 800);
        EXPECT_EQ(Written.RowHeight(7), 1500);
    }
}

TEST_F(ExcelExport, FrameSidesBecomeMediumOutlineEdges)
{
    Report.SetMaxRow(2);
    Report.SetMaxCol(2);
    Report.DrawBorder = xdbTop | xdbLeft;
    Export();
    // The grid's first cell. It lies on the two sides named in DrawBorder, so those edges are
    // medium.
    const TF1CellFormat corner = Written.CellFormatAt(3, 1);
    EXPECT_EQ(corner.BorderStyle(0), F1LineMedium);
    EXPECT_EQ(corner.BorderStyle(1), F1LineMedium);
    // The grid's last cell, on the two sides left out of DrawBorder: its outer edges stay thin.
    const TF1CellFormat far = Written.CellFormatAt(4, 2);
    EXPECT_EQ(far.BorderStyle(2), F1LineThin);
    EXPECT_EQ(far.BorderStyle(3), F1LineThin);
}

TEST_F(ExcelExport, TextsThatAreNumbersBecomeNumbers)
{
    struct Case
    {
        QString Text;
        bool TextFormatted;
        int Type;
        QString Shown; // the written cell's number format, or its text
    };
    // Digits after the point choose the longer format, a whole number the shorter one, and values
    // between -1 and 1 get General. A cell formatted as text keeps its leading zeros, and a lone
    // "0" stays text.
    const Case cases[] = {
        {QStringLiteral("12.50"), false, F1TypeNumber, QStringLiteral("###################.##########")},
        {QStringLiteral("1200"), false, F1TypeNumber, QStringLiteral("###################")},
        {QStringLiteral("0.5"), false, F1TypeNumber, QStringLiteral("General")},
        {QStringLiteral("-0.25"), false, F1TypeNumber, QStringLiteral("General")},
        {QStringLiteral("007"), true, F1TypeText, QStringLiteral("007")},
        {QStringLiteral("一二"), false, F1TypeText, QStringLiteral("一二")},
        {QStringLiteral("0"), false, F1TypeText, QStringLiteral("0")},
    };
    Report.SetMaxRow(int(std::size(cases)));
    Report.SetMaxCol(1);
    int row = 0;
    for (const Case &c : cases) {
        ++row;
        if (c.TextFormatted) {
            TF1CellFormat text;
            text.SetNumberFormat(QStringLiteral("@"));
            Book.SetCellFormat(TF1Range{row, 1, row, 1}, text);
        }
        Book.SetText(row, 1, c.Text);
    }
    Export();
    // Counting starts at 2 because the first case was written to row 3.
    row = 2;
    for (const Case &c : cases) {
        ++row;
        EXPECT_EQ(Written.CellType(row, 1), c.Type) << c.Text.toStdString();
        if (c.Type == F1TypeNumber) {
            // Compares the value and not the spelling: "12.50" is read back as 12.5.
            EXPECT_DOUBLE_EQ(Written.Number(row, 1), c.Text.toDouble()) << c.Text.toStdString();
            EXPECT_EQ(Written.CellXf(row, 1).NumberFormat, c.Shown) << c.Text.toStdString();
        } else {
            EXPECT_EQ(Written.Text(row, 1), c.Shown) << c.Text.toStdString();
        }
    }
}

TEST_F(ExcelExport, AHiddenZeroStaysEmpty)
{
    Book.SetNumber(1, 1, 0);
    // The cell holds the number 0, but since zeros are not shown it must be written as empty, not
    // as 0.
    Book.SetShowZeroValues(false);
    Report.SetMaxRow(1);
    Report.SetMaxCol(1);
    Export();
    EXPECT_EQ(Written.CellType(3, 1), F1TypeEmpty);
}

TEST_F(ExcelExport, LongTextsAreWrittenWhole)
{
    // 302 characters with a line break near the end, so both a cut and a lost break would show.
    const QString longText = QString(300, QChar(u'统')) + QStringLiteral("\n末");
    Book.SetText(1, 1, longText);
    Report.SetMaxRow(1);
    Report.SetMaxCol(1);
    Export();
    EXPECT_EQ(Written.Text(3, 1), longText);
}

TEST_F(ExcelExport, PageSetupFollowsThePaper)
{
    struct Paper
    {
        int Width, Height, Code;
    };
    // The order of the sides counts: 297 x 420 gives 8, while 420 x 297 gives 9, the same as the
    // unlisted 200 x 250.
    for (const Paper &paper : {Paper{297, 420, 8}, Paper{420, 297, 9}, Paper{378, 279, 39}, Paper{200, 250, 9}})
        EXPECT_EQ(ExcelPaperCode(paper.Width, paper.Height), paper.Code) << paper.Width << "x" << paper.Height;
    // The landscape page of 420 x 297 is still expected as code 8, so the export has to look up
    // the sides in portrait order and mark the turn by Landscape alone.
    Report.SetPageOrientation(1);
    Report.SetPageWidthMM(420);
    Report.SetPaperHeightMM(297);
    Report.SetHortCenter(true);
    Report.SetMaxRow(1);
    Report.SetMaxCol(1);
    Export();
    const TF1PageSetup page = Written.GetPageSetup();
    EXPECT_TRUE(page.Landscape);
    EXPECT_EQ(page.PaperSize, 8);
    EXPECT_TRUE(page.CenterHoriz);
    EXPECT_FALSE(page.CenterVert);
}

TEST_F(ExcelExport, AnEmptyRangeOrABadFileWritesNothing)
{
    // A range without rows has nothing to export, and the call returns false.
    Report.SetMaxRow(0);
    EXPECT_FALSE(Report.ExportToExcelFile(Dir.filePath(QStringLiteral("空.xlsx")), true));
    Report.SetMaxRow(2);
    // The range is valid this time; the export fails because the directory in the path does not
    // exist.
    EXPECT_FALSE(Report.ExportToExcelFile(Dir.filePath(QStringLiteral("无此目录/表.xlsx")), true));
}

TEST_F(ExcelExport, AnotherSpreadsheetProgramReadsTheWorkbook)
{
    // The system's Python, which the Debian package of openpyxl serves.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // /usr/bin is tried first, then the search path; without any python3 the test is skipped.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    Book.SetText(1, 1, QStringLiteral("12.50"));
    Book.SetText(1, 2, QStringLiteral("工资"));
    Report.SetMaxRow(1);
    Report.SetMaxCol(2);
    Export();
    QProcess process;
    // With "-c" the first argument after the script is sys.argv[1], here the workbook. A3 and B3
    // are the grid's first row, A1 the title.
    process.start(
        python,
        {QStringLiteral("-c"),
         QStringLiteral("import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "print(repr(ws['A3'].value), ws['A3'].number_format, ws['B3'].value, ws['A1'].value)"),
         FileName});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Only a missing module skips the test; any other script error leaves the output different and
    // fails the comparison below.
    if (process.exitCode() != 0 && process.readAllStandardError().contains("No module named"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // repr prints 12.5 without quotes, which shows that the cell holds a number and not the text
    // "12.50".
    EXPECT_EQ(out, QStringLiteral("12.5 ###################.########## 工资 2024年度统计表"));
}

} // namespace
