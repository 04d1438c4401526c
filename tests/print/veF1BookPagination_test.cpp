/*
 * Checks how a report cuts its grid into pages. The tests set fixed rows and columns, the last row
 * and column, and any breaks, then call Paginate and compare PageTexts, which gives one entry per
 * page with its first and last body row and column. Everything that affects the layout is set
 * before Paginate, because that call builds the page list. An end one below its start, as in "cols
 * 1-0", means a page without body cells in that direction.
 */
#include "PrintFixture.h"

namespace {

// A4 portrait with the default margins: 1900 x 2570 tenths to print on.
class Pagination : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // TwipsOf takes tenths of a millimetre: 254 is one inch, or 1440 twips. Seven such columns
        // take 1778 of the 1900 tenths; an eighth would need 2032.
        SetColTwips(1, 20, TwipsOf(254));
        SetRowTwips(1, 100, TwipsOf(50));
    }
    void Range(int fixedRow, int fixedCol, int maxRow, int maxCol)
    {
        Report.SetFixedRow(fixedRow);
        Report.SetFixedCol(fixedCol);
        Report.SetMaxRow(maxRow);
        Report.SetMaxCol(maxCol);
    }
    // Switches from cutting by height to cutting by a number of rows, which includes the fixed
    // rows repeated on the page.
    void CountMode(int rowsPerPage)
    {
        Report.SetAutoCalcRowCount(false);
        Report.SetRowCountPerPage(rowsPerPage);
    }
};

TEST_F(Pagination, ASheetThatFitsIsOnePage)
{
    Range(2, 1, 10, 5);
    Report.Paginate();
    EXPECT_EQ(PageTexts(), QStringList{"rows 3-10 cols 2-5"});
    EXPECT_EQ(Report.Macro.GetValue(QStringLiteral("[总页数]"), {}), QStringLiteral("1"));
}

TEST_F(Pagination, ColumnsAreCutByWidth)
{
    struct Case
    {
        const char *Name;
        std::function<void(TF1Book &)> Arrange;
        QStringList Pages;
    };
    // Hiding column 3 leaves seven visible columns in 1-8. A first column of 2000 tenths is wider
    // than the paper's 1900, so the page begun for it is closed empty, the column gets the next
    // one, and the width count starts again at column 2.
    const Case cases[] = {
        {"seven columns of 25.4 mm fit", [](TF1Book &) {}, {"rows 1-1 cols 1-7", "rows 1-1 cols 8-10"}},
        {"a hidden column adds nothing",
         [](TF1Book &book) { book.SetColHidden(3, true); },
         {"rows 1-1 cols 1-8", "rows 1-1 cols 9-10"}},
        {"a sheet break starts a page",
         [](TF1Book &book) { book.AddColPageBreak(4); },
         {"rows 1-1 cols 1-3", "rows 1-1 cols 4-10"}},
        {"a wide first column gets a page of its own, after one without columns",
         [](TF1Book &book) { book.SetColWidthTwips(1, 1, TwipsOf(2000)); },
         {"rows 1-1 cols 1-0", "rows 1-1 cols 1-1", "rows 1-1 cols 2-8", "rows 1-1 cols 9-10"}},
    };
    for (const Case &c : cases) {
        // A new book for each case keeps breaks and widths from carrying over. The report holds a
        // pointer to it, so the book must live through Paginate.
        TF1Book book;
        book.SetColWidthTwips(1, 20, TwipsOf(254));
        c.Arrange(book);
        Report.F1Book = &book;
        Range(0, 0, 1, 10);
        Report.Paginate();
        EXPECT_EQ(PageTexts(), c.Pages) << c.Name;
    }
}

// Columns 1-2 are fixed, so the body starts at 3, and the break there closes a page that holds no
// body column yet.
TEST_F(Pagination, ABreakRightAfterTheFixedColumnsGivesAPageWithoutBodyColumns)
{
    Book.AddColPageBreak(3);
    Range(0, 2, 1, 5);
    Report.Paginate();
    EXPECT_EQ(PageTexts(), QStringList({"rows 1-1 cols 3-2", "rows 1-1 cols 3-5"}));
}

TEST_F(Pagination, RowsAreCutByHeightAroundRepeatedRows)
{
    // 2570 tenths hold the two fixed rows and 49 rows of 5 mm.
    Range(2, 0, 100, 3);
    Report.Paginate();
    EXPECT_EQ(PageTexts(), QStringList({"rows 3-51 cols 1-3", "rows 52-100 cols 1-3"}));
}

// Fixing all three rows would leave no body to page, so the fixed count reads 0 after Paginate.
TEST_F(Pagination, FixedRowsAsManyAsTheLastRowBecomeBodyRows)
{
    Range(3, 0, 3, 3);
    Report.Paginate();
    EXPECT_EQ(Report.FixedRow(), 0);
    EXPECT_EQ(PageTexts(), QStringList{"rows 1-3 cols 1-3"});
}

TEST_F(Pagination, RowsCutByCount)
{
    struct Case
    {
        const char *Name;
        int FixedRow, RowsPerPage, MaxRow;
        std::vector<int> Breaks;
        QStringList RowBands;
    };
    // Ten rows less two fixed ones leave eight body rows a page: 3-10, 11-18. A break restarts the
    // count, so 14 is followed by 14-21 and 22-29.
    const Case cases[] = {
        {"no breaks", 2, 10, 30, {}, {"3-10", "11-18", "19-26", "27-30"}},
        {"a break at 14", 2, 10, 30, {14}, {"3-10", "11-13", "14-21", "22-29", "30-30"}},
        {"no more rows than fixed ones: only breaks cut", 2, 2, 30, {14}, {"3-13", "14-30"}},
        {"no rows at all", 0, 10, 0, {}, {"1-0"}},
    };
    for (const Case &c : cases) {
        TF1Book book;
        for (int row : c.Breaks)
            book.AddRowPageBreak(row);
        Report.F1Book = &book;
        Range(c.FixedRow, 0, c.MaxRow, 1);
        CountMode(c.RowsPerPage);
        Report.Paginate();
        QStringList bands;
        // Keeps the second word of "rows 3-10 cols 1-1", since the columns do not matter here.
        for (const QString &page : PageTexts())
            bands << page.section(QLatin1Char(' '), 1, 1);
        EXPECT_EQ(bands, c.RowBands) << c.Name;
    }
}

TEST_F(Pagination, PageOrder)
{
    Book.AddRowPageBreak(3);
    Book.AddColPageBreak(3);
    Book.AddColPageBreak(5);
    Range(0, 0, 4, 6);
    // True goes across all column bands before moving down to the next rows; false goes down
    // first. Two row bands by three column bands make six pages either way.
    Report.SetRowAfterCol(true);
    Report.Paginate();
    EXPECT_EQ(PageTexts(),
              QStringList({"rows 1-2 cols 1-2", "rows 1-2 cols 3-4", "rows 1-2 cols 5-6", "rows 3-4 cols 1-2",
                           "rows 3-4 cols 3-4", "rows 3-4 cols 5-6"}));
    EXPECT_EQ(Report.Macro.GetValue(QStringLiteral("[总页数]"), {}), QStringLiteral("6"));
    Report.SetRowAfterCol(false);
    Report.Paginate();
    EXPECT_EQ(PageTexts(),
              QStringList({"rows 1-2 cols 1-2", "rows 3-4 cols 1-2", "rows 1-2 cols 3-4", "rows 3-4 cols 3-4",
                           "rows 1-2 cols 5-6", "rows 3-4 cols 5-6"}));
}

TEST_F(Pagination, SheetBreaksAreIgnoredWithoutAutoPageBreak)
{
    Book.AddRowPageBreak(3);
    Report.AutoPageBreak = false;
    Range(0, 0, 4, 2);
    Report.Paginate();
    EXPECT_EQ(PageTexts(), QStringList{"rows 1-4 cols 1-2"});
}

TEST_F(Pagination, WithoutAGridNothingChanges)
{
    Report.F1Book = nullptr;
    Report.Paginate();
    EXPECT_EQ(Report.GetPageCount(), 0);
}

} // namespace
