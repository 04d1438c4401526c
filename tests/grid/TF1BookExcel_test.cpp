// Excel files written and read by the grid (file type 11).
#include "TF1Book.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A small formatted template: titles, merged heading, numbers, borders.
void FillTemplate(TF1Book &book)
{
    book.SetMaxRow(30);
    book.SetMaxCol(6);
    book.SetEntry(1, 1, QStringLiteral("职工工资统计表"));
    TF1CellFormat title = book.CreateNewCellFormat();
    title.SetMergeCells(true);
    title.SetAlignHorizontal(F1HAlignCenter);
    title.SetFontName(QStringLiteral("黑体"));
    title.SetFontSize(16);
    title.SetFontBold(true);
    book.SetCellFormat(TF1Range{1, 1, 1, 6}, title);

    TF1CellFormat frame = book.CreateNewCellFormat();
    for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
        frame.SetBorderStyle(side, F1LineMedium);
    for (int side : {F1BorderInsideVertical, F1BorderInsideHorizontal})
        frame.SetBorderStyle(side, F1LineThin);
    frame.SetPatternStyle(1);
    frame.SetPatternFG(F1Rgb(166, 246, 246));
    book.SetCellFormat(TF1Range{3, 1, 6, 6}, frame);
    TF1CellFormat money = book.CreateNewCellFormat();
    money.SetNumberFormat(QStringLiteral("#,##0.00"));
    money.SetWordWrap(true);
    money.SetAlignVertical(F1VAlignCenter);
    book.SetCellFormat(TF1Range{4, 2, 6, 6}, money);

    book.SetEntry(3, 1, QStringLiteral("单位"));
    book.SetText(4, 1, QStringLiteral("1"));  // numbering stays text
    book.SetEntry(4, 2, QStringLiteral("1234.5"));
    book.SetEntry(5, 2, QStringLiteral("-0.25"));
    book.SetLogical(6, 3, true);
    book.SetText(6, 1, QString(300, QChar(u'长')));
    book.SetColWidth(1, 3000);
    book.SetColWidth(2, 6, 1800);
    book.SetRowHeight(1, 800);
    book.SetRowHeight(3, 400);
    book.SetRowHidden(8, true);
    book.SetColHidden(5, true);
    book.SetFixedRows(3);
    book.SetFixedCols(1);
    book.SetShowGridLines(false);
    book.SetShowZeroValues(false);
    book.SetViewScale(120);
    book.AddRowPageBreak(20);
    TF1PageSetup page;
    page.Landscape = true;
    page.PaperSize = 8;
    page.CenterHoriz = true;
    page.LeftMargin = 0.3;
    page.RightMargin = page.TopMargin = page.BottomMargin = page.HeaderMargin = page.FooterMargin = 0.1;
    book.SetPageSetup(page);
}

class BookExcelTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(back.MaxRow(), 30);
    EXPECT_EQ(back.MaxCol(), 6);
    for (int row = 1; row <= book.MaxRow(); ++row)
        for (int col = 1; col <= book.MaxCol(); ++col) {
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
    EXPECT_EQ(back.Text(6, 1).size(), 300);
    for (int col = 1; col <= 6; ++col)  // whole pixels
        EXPECT_NEAR(back.ColWidth(col), book.ColWidth(col), 256 / 7) << col;
    EXPECT_EQ(back.RowHeight(1), 800);
    EXPECT_EQ(back.RowHeight(3), 400);
    EXPECT_EQ(back.RowHeight(2), book.RowHeight(2));
    EXPECT_TRUE(back.RowHidden(8));
    EXPECT_TRUE(back.ColHidden(5));
    EXPECT_FALSE(back.ColHidden(4));
    EXPECT_EQ(back.FixedRows(), 3);
    EXPECT_EQ(back.FixedCols(), 1);
    EXPECT_FALSE(back.ShowGridLines());
    EXPECT_FALSE(back.ShowZeroValues());
    EXPECT_EQ(back.ViewScale(), 120);
    EXPECT_EQ(back.NextRowPageBreak(1), 20);
    EXPECT_EQ(back.GetPageSetup(), book.GetPageSetup());
}

TEST_F(BookExcelTest, TextsWithLineBreaksAreWrittenWholeWithLf)
{
    TF1Book book;
    const QString text = QString(150, QChar(u'甲')) + QStringLiteral("\r\n") + QString(150, QChar(u'乙'));
    book.SetText(1, 1, text);
    book.Write(Path("long.xlsx"), F1FileExcel);
    TF1Book back;
    back.Read(Path("long.xlsx"));
    EXPECT_EQ(back.Text(1, 1), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(BookExcelTest, AWorkbookOfSeveralSheetsKeepsThemAll)
{
    TF1Book book;
    book.InsertSheets(2, 2);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        book.SetSheet(sheet);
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
    broken.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'));
    broken.close();

    TF1Book book;
    FillTemplate(book);
    const QByteArray before = book.WriteToBytes();
    for (const char *name : {"表.xlsx", "broken.xlsx", "missing.xlsx"}) {
        EXPECT_THROW(book.Read(Path(name)), EF1ReadError) << name;
        EXPECT_EQ(book.WriteToBytes(), before) << name;
    }
}

TEST_F(BookExcelTest, WritingWhereNoFileCanBeMadeRaises)
{
    TF1Book book;
    EXPECT_THROW(book.Write(Path("no/folder/x.xlsx"), F1FileExcel), EF1Error);
}

} // namespace
