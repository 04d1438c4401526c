// Excel files written and read by the grid (file type 11).
#include "GridReportTemplate.h"
#include "GridTestBooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The report template with what else a workbook file keeps: text
// numbering, a negative and a logical, a long text, hidden lines, view
// switches and a page setup.
void FillTemplate(TF1Book &book)
{
    FillReportTemplate(book);
    // SetText keeps "17" as text where SetEntry would make it a number, so the file has to carry
    // the type along with the characters.
    book.SetText(5, 2, QStringLiteral("17"));
    book.SetEntry(5, 3, QStringLiteral("-0.25"));
    book.SetLogical(6, 5, true);
    book.SetText(12, 1, QString(300, QChar(u'长')));
    // The values set from here on are checked again one by one in RoundTripKeepsTheTemplate;
    // change both together.
    book.SetRowHeight(3, 400);
    book.SetRowHidden(14, true);
    book.SetColHidden(6, true);
    book.SetShowGridLines(false);
    book.SetViewScale(120);
    TF1PageSetup page;
    page.Landscape = true;
    page.PaperSize = 8;
    page.CenterHoriz = true;
    page.LeftMargin = 0.3;
    page.RightMargin = page.TopMargin = page.BottomMargin = page.HeaderMargin = page.FooterMargin = 0.1;
    book.SetPageSetup(page);
}

// GoogleTest builds a new fixture for each test, so each one writes into its own directory, which
// is removed with the fixture.
class BookExcelTest : public ::testing::Test
{
protected:
    // The names hold Chinese characters, so the literals are decoded as UTF-8 and do not depend on
    // the system's code page.
    QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(BookExcelTest, RoundTripKeepsTheTemplate)
{
    TF1Book book;
    FillTemplate(book);
    book.Write(Path("工资.xlsx"), F1FileExcel);

    TF1Book back;
    back.Read(Path("工资.xlsx"));
    EXPECT_EQ(back.MaxRow(), 40);
    EXPECT_EQ(back.MaxCol(), 8);
    for (int row = 1; row <= book.MaxRow(); ++row)
        for (int col = 1; col <= book.MaxCol(); ++col) {
            // Names the cell in the message of a failing check inside the loops.
            SCOPED_TRACE(testing::Message() << row << "," << col);
            EXPECT_EQ(back.CellType(row, col), book.CellType(row, col));
            EXPECT_EQ(back.Entry(row, col), book.Entry(row, col));
            EXPECT_EQ(back.FormattedText(row, col), book.FormattedText(row, col));
            EXPECT_EQ(back.CellXf(row, col), book.CellXf(row, col));
            EXPECT_EQ(back.MergedAreaAt(row, col), book.MergedAreaAt(row, col));
            const TF1CellFormat a = book.CellFormat(TF1Range::Cell(row, col));
            const TF1CellFormat b = back.CellFormat(TF1Range::Cell(row, col));
            for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
                EXPECT_EQ(b.BorderStyle(side), a.BorderStyle(side)) << side;
        }
    EXPECT_EQ(back.Text(12, 1).size(), 300);
    for (int col = 1; col <= 8; ++col) // whole pixels
        EXPECT_NEAR(back.ColWidth(col), book.ColWidth(col), 256 / 7) << col;
    EXPECT_EQ(back.RowHeight(1), 600);
    EXPECT_EQ(back.RowHeight(3), 400);
    EXPECT_EQ(back.RowHeight(2), book.RowHeight(2));
    EXPECT_TRUE(back.RowHidden(14));
    EXPECT_TRUE(back.ColHidden(6));
    // The neighbour of hidden column 6 must stay visible, which catches a hidden range that is
    // written one column too wide.
    EXPECT_FALSE(back.ColHidden(5));
    EXPECT_EQ(back.FixedRows(), 3);
    EXPECT_EQ(back.FixedCols(), 1);
    EXPECT_FALSE(back.ShowGridLines());
    EXPECT_FALSE(back.ShowZeroValues());
    EXPECT_EQ(back.ViewScale(), 120);
    EXPECT_EQ(back.NextRowPageBreak(1), 10);
    EXPECT_EQ(back.GetPageSetup(), book.GetPageSetup());
}

// What a workbook file can hold of a cell format: no character set, no
// outline or shadow, no pattern colours without a pattern.
TF1Xf Comparable(TF1Xf xf)
{
    // The parameter is a copy, so the book is not touched. Both sides of a comparison pass through
    // here, which makes a field the file cannot hold equal on both.
    xf.Font.CharSet = 0;
    xf.Font.Outline = xf.Font.Shadow = false;
    // The comma joins both assignments into one statement, so both depend on the condition.
    if (xf.PatternStyle == 0)
        xf.PatternFG = 0, xf.PatternBG = 0xFFFFFF;
    return xf;
}

TEST_F(BookExcelTest, RandomBooksComeBackAsTheyWereShown)
{
    // The seed decides the content, so the seed named in a failure message brings the same book
    // back.
    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        TF1Book book;
        GridTestBooks::FillRandomly(book, seed);
        book.Write(Path("random.xlsx"), F1FileExcel);
        TF1Book back;
        back.Read(Path("random.xlsx"));
        // An ASSERT, because the loop below uses the sheet numbers of one book on the other; the
        // extents are asserted for the same reason.
        ASSERT_EQ(back.NumSheets(), book.NumSheets());
        EXPECT_EQ(back.DefaultFontName(), book.DefaultFontName());
        EXPECT_EQ(back.DefaultFontSize(), book.DefaultFontSize());
        for (int sheet = 1; sheet <= book.NumSheets(); ++sheet) {
            // The cell calls below read the active sheet, so both books must be switched before
            // anything is compared or the references a and b are taken.
            book.SetSheet(sheet);
            back.SetSheet(sheet);
            EXPECT_EQ(back.SheetName(sheet), book.SheetName(sheet));
            ASSERT_EQ(back.MaxRow(), book.MaxRow());
            ASSERT_EQ(back.MaxCol(), book.MaxCol());
            const TF1Sheet &a = std::as_const(book).ActiveSheet(), &b = std::as_const(back).ActiveSheet();
            // The loops run one line past the extent because the bottom line of the last row is
            // the top edge of the row after it, and likewise on the right. With 5 rows, the lower
            // border of the sheet is found at TopEdge(6, col).
            for (int row = 1; row <= book.MaxRow() + 1; ++row)
                for (int col = 1; col <= book.MaxCol() + 1; ++col) {
                    SCOPED_TRACE(testing::Message() << row << "," << col);
                    if (row <= book.MaxRow() && col <= book.MaxCol()) {
                        EXPECT_EQ(back.CellType(row, col), book.CellType(row, col));
                        // libxlsxwriter writes 16 significant digits.
                        if (std::abs(book.CellType(row, col)) == F1TypeNumber)
                            EXPECT_NEAR(back.Number(row, col), book.Number(row, col),
                                        std::abs(book.Number(row, col)) * 1e-15);
                        else
                            EXPECT_EQ(back.Text(row, col), book.Text(row, col));
                        EXPECT_EQ(Comparable(back.CellXf(row, col)), Comparable(book.CellXf(row, col)));
                        EXPECT_EQ(b.MergedAreaAt(row, col), a.MergedAreaAt(row, col));
                    }
                    // Only edges that carry a line in the source book are compared, and only along
                    // columns inside the extent.
                    if (col <= book.MaxCol() && a.TopEdge(row, col).Style != F1LineNone) {
                        EXPECT_EQ(b.TopEdge(row, col), a.TopEdge(row, col));
                    }
                    if (row <= book.MaxRow() && a.LeftEdge(row, col).Style != F1LineNone) {
                        EXPECT_EQ(b.LeftEdge(row, col), a.LeftEdge(row, col));
                    }
                }
            for (int row = 1; row <= book.MaxRow(); ++row) // a line of size 0 shows as hidden
                EXPECT_EQ(back.RowHidden(row) ? 0 : back.RowHeight(row), book.RowHidden(row) ? 0 : book.RowHeight(row));
            for (int col = 1; col <= book.MaxCol(); ++col)
                EXPECT_NEAR(back.ColHidden(col) ? 0 : back.ColWidth(col), book.ColHidden(col) ? 0 : book.ColWidth(col),
                            256 / 7);
            EXPECT_EQ(back.FixedRows(), book.FixedRows());
            EXPECT_EQ(back.FixedCols(), book.FixedCols());
            EXPECT_EQ(back.ShowGridLines(), book.ShowGridLines());
            EXPECT_EQ(back.ShowZeroValues(), book.ShowZeroValues());
            EXPECT_EQ(back.ViewScale(), book.ViewScale());
            // The sheets are compared directly here, so every break has to match and not just the
            // next one after some row.
            EXPECT_EQ(b.RowBreaks, a.RowBreaks);
            EXPECT_EQ(b.ColBreaks, a.ColBreaks);
            EXPECT_EQ(back.GetPageSetup(), book.GetPageSetup());
        }
    }
}

TEST_F(BookExcelTest, TextsWithLineBreaksAreWrittenWholeWithLf)
{
    TF1Book book;
    // 302 characters with the line break in the middle. They come back as 301, since the pair CR
    // LF is read as a single LF.
    const QString text = QString(150, QChar(u'甲')) + QStringLiteral("\r\n") + QString(150, QChar(u'乙'));
    book.SetText(1, 1, text);
    book.Write(Path("long.xlsx"), F1FileExcel);
    TF1Book back;
    back.Read(Path("long.xlsx"));
    // replace() changes the string in place, so it works on a copy of the constant.
    EXPECT_EQ(back.Text(1, 1), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(BookExcelTest, AWorkbookOfSeveralSheetsKeepsThemAll)
{
    TF1Book book;
    // A new book has one sheet; with two more inserted the loop finds three.
    book.InsertSheets(2, 2);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        book.SetSheet(sheet);
        // The values 10, 20 and 30 tell the sheets apart, so 30 on sheet 3 also shows that the
        // order was kept.
        book.SetEntry(1, 1, QString::number(sheet * 10));
    }
    book.Write(Path("three.xlsx"), F1FileExcel);
    TF1Book back;
    back.Read(Path("three.xlsx"));
    ASSERT_EQ(back.NumSheets(), 3);
    back.SetSheet(3);
    EXPECT_EQ(back.Number(1, 1), 30);
}

TEST_F(BookExcelTest, AFileThatIsNoWorkbookLeavesTheBookAsItWas)
{
    QFile text(Path("表.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("单位,金额\r\n");
    text.close();
    QFile broken(Path("broken.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Begins like a ZIP archive, as an .xlsx file does, and goes on with filler. A check of the
    // first bytes alone would let it through, so the error has to come from the unpacking.
    broken.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    broken.close();

    TF1Book book;
    FillTemplate(book);
    // The stored bytes stand for the whole book, so one comparison shows that a failed read
    // changed no part of it that is stored.
    const QByteArray before = book.WriteToBytes();
    for (const char *name : {"表.xlsx", "broken.xlsx", "missing.xlsx"}) {
        EXPECT_THROW(book.Read(Path(name)), EF1ReadError) << name;
        EXPECT_EQ(book.WriteToBytes(), before) << name;
    }
}

TEST_F(BookExcelTest, AnXlsFileIsToldToBeSavedAsXlsx)
{
    QFile xls(Path("旧.xls"));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    xls.close();
    TF1Book book;
    // Caught by hand because the text of the message is checked: it has to name .xlsx as the way
    // out. FAIL ends the test if nothing is thrown.
    try {
        book.Read(Path("旧.xls"));
        FAIL() << "an .xls file was read";
    } catch (const EF1ReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(".xlsx"))) << e.what();
    }
}

TEST_F(BookExcelTest, WritingWhereNoFileCanBeMadeRaises)
{
    TF1Book book;
    // The directories no/folder do not exist, and Write has to report that instead of creating
    // them or returning quietly.
    EXPECT_THROW(book.Write(Path("no/folder/x.xlsx"), F1FileExcel), EF1Error);
}

} // namespace
