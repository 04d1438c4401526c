/*
 * Tests the layout code on an in-memory TF1Book and a TempletDesignInfo, with no database or
 * window. RefreshTempletLayout is the centre: it sizes the book from the model, paints areas,
 * marks and headings, and drops listed cells that do not belong to their area. The range commands
 * and DeleteRanges work on the model alone, while ChangeTempletSizes also moves texts in the book
 * and is followed here by a refresh. Coordinates start at 1, and ranges run from top row and left
 * column to bottom row and right column.
 */
#include "RpTempletLayout.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"

#include <gtest/gtest.h>

namespace {

// A standard template of 2 title rows and columns, 4 data rows, 3 data columns
// (rows 3..6, columns 3..5 are the data area), and an advanced one of 5 x 4.
TempletDesignInfo Standard()
{
    TempletDesignInfo info(true);
    info.FixedRows = info.FixedCols = 2;
    info.DataRows = 4;
    info.DataCols = 3;
    return info;
}

TempletDesignInfo Advanced()
{
    // With no title rows or columns the whole 5 x 4 sheet is open, and the model's cell lists
    // decide which cells are data or totals.
    TempletDesignInfo info(false);
    info.FixedRows = info.FixedCols = 0;
    info.DataRows = 5;
    info.DataCols = 4;
    return info;
}

// Returns 0 for a cell whose pattern style is not 1, so 0 in the tests means not filled.
quint32 Fill(const TF1Book &book, int row, int col)
{
    const TF1Xf xf = book.CellXf(row, col);
    return xf.PatternStyle == 1 ? xf.PatternFG : 0;
}

TEST(RpTempletLayout, AStandardRefreshPaintsTheDataAreaAndItsMarks)
{
    TF1Book book;
    TempletDesignInfo info = Standard();
    book.SetText(4, 4, "录入的数");
    book.SetText(1, 1, "标题");
    // A standard template takes its data area from its sizes, so the refresh empties the data and
    // total lists, wherever their cells lie.
    info.DataCells.Add(1, 1);
    info.TotalCells.Add(3, 3);
    info.PersonCells.Add(3, 3);
    info.ReadOnlyCells.Add(3, 3);
    info.ReadOnlyCells.Add(4, 5);
    info.ReadOnlyCells.Add(1, 2); // a title cell carries no mark
    info.PersonCells.Add(9, 9);   // beyond the sheet
    info.Conditions.Set(4, -1, "行条件");
    info.Conditions.Set(-1, 5, "列条件");
    info.FetchWays.Set(4, -1, "取值");
    // The sizes give 2 + 4 = 6 rows and 2 + 3 = 5 columns. Of three read-only cells the title cell
    // (1, 2) is dropped, and (9, 9) leaves the person list. The text at (4, 4) lies in the data
    // area and is cleared.
    RefreshTempletLayout(book, info, true);

    EXPECT_EQ(book.MaxRow(), 6);
    EXPECT_EQ(book.MaxCol(), 5);
    EXPECT_EQ(info.DataCells.Count(), 0);
    EXPECT_EQ(info.TotalCells.Count(), 0);
    EXPECT_EQ(book.Text(4, 4), "");
    EXPECT_EQ(book.Text(1, 1), "标题");
    EXPECT_EQ(book.Text(3, 3), "备注+只读");
    EXPECT_EQ(book.Text(4, 5), "只读");
    EXPECT_EQ(info.ReadOnlyCells.Count(), 2);
    EXPECT_EQ(info.PersonCells.Count(), 1);
    EXPECT_EQ(Fill(book, 3, 3), kDataAreaColor);
    EXPECT_EQ(Fill(book, 2, 3), 0u);
    const TF1Xf data = book.CellXf(5, 4);
    EXPECT_EQ(data.HAlign, F1HAlignRight);
    EXPECT_EQ(book.CellFormat({3, 3, 6, 5}).BorderStyle(F1BorderInsideVertical), F1LineThin);
    EXPECT_EQ(book.CellFormat({3, 3, 6, 5}).BorderColor(F1BorderLeft), kDataBorderColor);
    // Conditions and fetch rules stay; their rows and columns are ticked.
    EXPECT_EQ(info.Conditions.Count(), 2);
    EXPECT_EQ(info.FetchWays.Count(), 1);
    // Headings count from the first data row or column: sheet row 4 is 4 - 2 = 2, column 5 is 5 -
    // 2 = 3.
    EXPECT_EQ(book.RowHeadingText(1), "");
    EXPECT_EQ(book.RowHeadingText(3), "1");
    EXPECT_EQ(book.RowHeadingText(4), "2√");
    EXPECT_EQ(book.ColHeadingText(5), "3√");

    // A later refresh keeps the alignment the user gave, and the marks.
    book.SetCellFormat(TF1Range::Cell(5, 4), [] {
        TF1CellFormat left;
        left.SetAlignHorizontal(F1HAlignLeft);
        return left;
    }());
    RefreshTempletLayout(book, info, false);
    EXPECT_EQ(book.CellXf(5, 4).HAlign, F1HAlignLeft);
    EXPECT_EQ(book.Text(3, 3), "备注+只读");
}

TEST(RpTempletLayout, AnAdvancedRefreshFillsItsListedCells)
{
    TF1Book book;
    TempletDesignInfo info = Advanced();
    book.SetText(2, 2, "12");
    book.SetText(1, 1, "标题");
    info.DataCells.Add(2, 2);
    info.DataCells.Add(7, 1); // beyond the sheet
    info.TotalCells.Add(3, 2);
    info.PersonCells.Add(1, 1); // neither data nor total
    info.ReadOnlyCells.Add(3, 2);
    // Row 7 is beyond the 5 rows, so one data cell is left. Cell (1, 1) is in neither list: it
    // loses its person mark but keeps its text.
    RefreshTempletLayout(book, info, true);

    EXPECT_EQ(Fill(book, 2, 2), kDataAreaColor);
    EXPECT_EQ(Fill(book, 3, 2), kTotalAreaColor);
    EXPECT_EQ(Fill(book, 1, 1), 0u);
    EXPECT_EQ(book.Text(2, 2), "");
    EXPECT_EQ(book.Text(1, 1), "标题");
    EXPECT_EQ(book.Text(3, 2), "只读");
    EXPECT_EQ(info.DataCells.Count(), 1);
    EXPECT_EQ(info.PersonCells.Count(), 0);
    EXPECT_EQ(book.RowHeadingText(1), "1");
    EXPECT_EQ(book.ColHeadingText(4), "4");
}

TEST(RpTempletLayout, NumberingWritesLabelsOnlyIntoEmptyNeighbours)
{
    TF1Book book;
    TempletDesignInfo info = Standard();
    info.RowIDStartRow = 2;
    info.RowIDStartCol = 2;
    info.ColIDStartRow = 2;
    info.ColIDStartCol = 2;
    book.SetText(2, 1, "项目");
    book.SetText(2, 2, "起始");
    // Both numberings start at (2, 2): row numbers run down column 2 from row 3, column numbers
    // along row 2 from column 3. The occupied cells (2, 1) and (2, 2) keep their text, and the
    // empty cell above the start gets the label.
    RefreshTempletLayout(book, info, true);
    EXPECT_EQ(book.Text(2, 1), "项目");
    EXPECT_EQ(book.Text(1, 2), "编\r\n\r\n号");
    EXPECT_EQ(book.Text(2, 2), "起始");
    EXPECT_EQ(book.Text(2, 3), "1");
    EXPECT_EQ(book.Text(2, 5), "3");
    EXPECT_EQ(book.Text(3, 2), "1");
    EXPECT_EQ(book.Text(6, 2), "4");
    EXPECT_EQ(book.CellType(2, 3), F1TypeText);
}

TEST(RpTempletLayout, RangeCommandsMarkCellsOfTheirKind)
{
    TempletDesignInfo standard = Standard();
    EXPECT_FALSE(MarkTotalRange(standard, {1, 1, 2, 2}));
    EXPECT_TRUE(MarkTotalRange(standard, {1, 1, 3, 3})); // raised to (3, 3)
    EXPECT_EQ(standard.TotalCells.Count(), 1);
    ToggleReadOnlyCells(standard, {2, 3, 3, 4});
    EXPECT_TRUE(standard.ReadOnlyCells.Contains(3, 4));
    EXPECT_FALSE(standard.ReadOnlyCells.Contains(2, 3));
    ToggleReadOnlyCells(standard, {3, 4, 3, 4});
    EXPECT_TRUE(standard.ReadOnlyCells.Contains(3, 3));
    EXPECT_FALSE(standard.ReadOnlyCells.Contains(3, 4));

    TempletDesignInfo advanced = Advanced();
    EXPECT_TRUE(MarkDataRange(advanced, {2, 2, 3, 3}));
    // A cell is data or total, not both: marking (3, 3) as a total takes it out of the 2 x 2 data
    // block and leaves 3. Of the 9 cells toggled next, the 4 listed ones get the person mark.
    EXPECT_TRUE(MarkTotalRange(advanced, {3, 3, 3, 3}));
    EXPECT_EQ(advanced.DataCells.Count(), 3);
    EXPECT_TRUE(advanced.TotalCells.Contains(3, 3));
    TogglePersonCells(advanced, {1, 1, 3, 3});
    EXPECT_EQ(advanced.PersonCells.Count(), 4);
    advanced.Conditions.Set(2, 2, "条件");
    advanced.FetchWays.Set(2, 2, "取值");
    advanced.Conditions.Set(4, 4, "别处");
    // Takes (2, 2) and (2, 3) out of the lists, so data cells go from 3 to 1 and person marks from
    // 4 to 2. The rules on (2, 2) go too; the condition at (4, 4) stays.
    EXPECT_TRUE(DeleteRanges(advanced, {2, 2, 2, 3}));
    EXPECT_EQ(advanced.Conditions.Count(), 1);
    EXPECT_EQ(advanced.FetchWays.Count(), 0);
    EXPECT_EQ(advanced.DataCells.Count(), 1);
    EXPECT_EQ(advanced.PersonCells.Count(), 2);
}

TEST(RpTempletLayout, NewSizesMoveTheTitlesAndEveryStoredCoordinate)
{
    const struct
    {
        int fixedRows, fixedCols, dataRows, dataCols;
        int conditionRow;  // of the row condition at old row 4
        int columnRuleCol; // of the column condition at old column 5
        int rowTitleRow;   // where "一行" of cell (4, 1) went
        int colTitleCol;   // where "一列" of cell (1, 4) went
        int readOnlyCount;
    } cases[] = {
        {2, 2, 4, 3, 4, 5, 4, 4, 1},
        {3, 2, 4, 3, 5, 5, 5, 4, 1},
        {2, 3, 4, 3, 4, 6, 4, 5, 1},
        {2, 2, 1, 3, -1, 5, 4, 4, 0}, // row 4 is now beyond the data
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixedRows * 1000 + c.fixedCols * 100 + c.dataRows * 10 + c.dataCols);
        TF1Book book;
        TempletDesignInfo info = Standard();
        RefreshTempletLayout(book, info, true);
        book.SetText(4, 1, "一行");
        book.SetText(1, 4, "一列");
        info.Conditions.Set(4, -1, "行");
        info.FetchWays.Set(4, -1, "取值");
        info.Conditions.Set(-1, 5, "列");
        info.ReadOnlyCells.Add(4, 4);
        // The first case changes nothing. A third title row moves row 4 to 5, and a third title
        // column moves column 5 to 6. In the last case the data ends at row 3, so the rules and
        // the read-only mark of row 4 go, while its title text can still be read there.
        ChangeTempletSizes(book, info, c.fixedRows, c.fixedCols, c.dataRows, c.dataCols);
        RefreshTempletLayout(book, info, true);
        // Finds the row condition by its column of -1, since its row is the value under test.
        const TRpDesignRule *row = nullptr;
        for (const TRpDesignRule &rule : info.Conditions.Items())
            if (rule.Col == -1)
                row = &rule;
        EXPECT_EQ(row ? row->Row : -1, c.conditionRow);
        EXPECT_EQ(info.FetchWays.Count(), c.conditionRow > 0 ? 1 : 0);
        EXPECT_NE(info.Conditions.Find(-1, c.columnRuleCol), nullptr);
        EXPECT_EQ(book.Text(c.rowTitleRow, 1), "一行");
        EXPECT_EQ(book.Text(1, c.colTitleCol), "一列");
        EXPECT_EQ(info.ReadOnlyCells.Count(), c.readOnlyCount);
    }
}

} // namespace
