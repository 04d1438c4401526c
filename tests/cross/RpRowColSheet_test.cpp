// The sheet rebuild of the row and column window, on a grid alone.

#include "RpRowColSheet.h"
#include "TF1Book.h"

#include <gtest/gtest.h>

using namespace RpCross;

namespace {

// Rows 1-2 titles, title columns 1-2, number column 3, data 4-5 in rows 3-5.
void FillTemplet(TF1Book &book)
{
    book.SetMaxRow(5);
    book.SetMaxCol(5);
    book.SetEntry(1, 1, QStringLiteral("收入情况表"));
    // The blank here and the line breaks in other titles are deliberate: the line title test
    // expects them to be removed.
    book.SetEntry(1, 4, QStringLiteral("本 月"));
    book.SetEntry(1, 5, QStringLiteral("累\n计"));
    book.SetEntry(2, 4, QStringLiteral("1"));
    book.SetEntry(2, 5, QStringLiteral("2"));
    book.SetEntry(3, 1, QStringLiteral("工资"));
    book.SetEntry(4, 1, QStringLiteral("其他"));
    book.SetEntry(4, 2, QStringLiteral("奖 金"));
    book.SetEntry(5, 1, QStringLiteral("津\r\n贴"));
    // The number column counts from the first data row, so rows 3, 4 and 5 hold 1, 2 and 3.
    for (int row = 3; row <= 5; ++row)
        book.SetEntry(row, 3, QString::number(row - 2));
    // SetPattern works on the current selection, so the selection has to come first. Just the
    // first data row is filled, which lets the tests tell copied formats from the template's own.
    book.SetSelection(3, 4, 3, 5);
    book.SetPattern(1, 0xCCFFFF, 0xFFFFFF);
    // The first data row boxed, cell by cell.
    TF1CellFormat boxed;
    // The inside vertical line is needed for the edge between columns 4 and 5; the outer sides
    // alone would leave it without a border.
    for (const int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical})
        boxed.SetBorderStyle(side, 1);
    book.SetCellFormat({3, 4, 3, 5}, boxed);
    // The title cells of the first data row are made bold so that the row test can see the bold
    // being taken away.
    book.SetSelection(3, 1, 3, 2);
    book.SetFont(QStringLiteral("宋体"), 9, true, false, false, false, 0, false, false);
}

TEST(RpRowColSheet, RowModeGivesEveryUnitOneMergedTitledLine)
{
    // The last row is 2 plus the number of units: one unit cuts the five template rows to 3, three
    // keep them at 5, and five extend them to 7. This covers removing, keeping and adding lines.
    const struct
    {
        int units;
        int maxRow;
        QStringList numbers; // of the number column, from the first data row
    } cases[] = {
        {1, 3, {"1"}},
        {3, 5, {"1", "2", "3"}},
        {5, 7, {"1", "2", "3", "4", "5"}},
    };
    for (const auto &c : cases) {
        TF1Book book;
        FillTemplet(book);
        QStringList names;
        for (int k = 0; k < c.units; ++k)
            names << QStringLiteral("单位%1").arg(k + 1);
        // The two numbers are the first data row and the first data column. Title and number cells
        // are located from them, so they must match the template.
        BuildRowGrid(book, 3, 4, names);
        EXPECT_EQ(book.MaxRow(), c.maxRow) << c.units;
        EXPECT_EQ(book.MaxCol(), 5);
        QStringList numbers;
        for (int k = 0; k < c.units; ++k) {
            const int row = 3 + k;
            EXPECT_EQ(book.Text(row, 1), names[k]);
            // The unit's name spans both title columns, and the number column 3 stays outside the
            // merged area.
            EXPECT_EQ(book.MergedAreaAt(row, 1), (TF1Range{row, 1, row, 2})) << row;
            EXPECT_EQ(book.CellFormatAt(row, 1).AlignHorizontal(), F1HAlignLeft) << row;
            EXPECT_FALSE(book.CellFormatAt(row, 1).FontBold()) << row;
            numbers << book.Text(row, 3);
            // Added lines carry the first data row's fills; the template's keep theirs.
            EXPECT_EQ(book.CellFormatAt(row, 5).PatternFG(), row == 3 || row > 5 ? 0xCCFFFFu : 0u) << row;
            // Row 3 is the model and rows above 5 are added ones, so these must have the full box
            // in both data columns. Rows 4 and 5 come from the template, which gave them no
            // borders.
            if (row == 3 || row > 5) {
                for (const int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
                    for (const int col : {4, 5})
                        EXPECT_EQ(book.CellFormatAt(row, col).BorderStyle(side), 1) << row << ":" << col << " " << side;
            }
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(book.Text(1, 1), QStringLiteral("收入情况表"));
    }
}

TEST(RpRowColSheet, ColumnModeGivesEveryUnitOneColumn)
{
    // The last column is 3 plus the number of units, so one unit leaves 4 columns and four units
    // leave 7.
    const struct
    {
        int units;
        int maxCol;
        QStringList numbers; // of the number row, from the first data column
    } cases[] = {{1, 4, {"1"}}, {2, 5, {"1", "2"}}, {4, 7, {"1", "2", "3", "4"}}};
    for (const auto &c : cases) {
        TF1Book book;
        FillTemplet(book);
        QStringList names;
        for (int k = 0; k < c.units; ++k)
            names << QStringLiteral("单位%1").arg(k + 1);
        BuildColumnGrid(book, 3, 4, names);
        EXPECT_EQ(book.MaxCol(), c.maxCol) << c.units;
        EXPECT_EQ(book.MaxRow(), 5);
        QStringList numbers;
        for (int k = 0; k < c.units; ++k) {
            EXPECT_EQ(book.Text(1, 4 + k), names[k]);
            // Unit names can be longer than a data column is wide, so the title cells must wrap.
            EXPECT_TRUE(book.CellFormatAt(1, 4 + k).WordWrap());
            numbers << book.Text(2, 4 + k);
            // The template fills columns 4 and 5 of row 3, so a fill in columns 6 and 7 shows that
            // added columns take over the format.
            EXPECT_EQ(book.CellFormatAt(3, 4 + k).PatternFG(), 0xCCFFFFu) << k;
        }
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(RpRowColSheet, NoTitleBlockWhenTheDataStartsInTheFirstTwoLines)
{
    for (const int firstData : {1, 2}) {
        TF1Book book;
        book.SetMaxRow(3);
        book.SetMaxCol(3);
        book.SetEntry(1, 1, QStringLiteral("标题"));
        BuildRowGrid(book, 2, firstData, {"甲", "乙", "丙"});
        EXPECT_EQ(book.MaxRow(), 4);
        EXPECT_EQ(book.Text(2, 1), QString()) << firstData;
        EXPECT_EQ(book.MergedAreaAt(2, 1), (TF1Range{2, 1, 2, 1}));

        // The same case turned round, with the first data row now being the small number.
        TF1Book columns;
        columns.SetMaxRow(3);
        columns.SetMaxCol(3);
        columns.SetEntry(1, 1, QStringLiteral("标题"));
        BuildColumnGrid(columns, firstData, 2, {"甲", "乙", "丙"});
        EXPECT_EQ(columns.MaxCol(), 4);
        EXPECT_EQ(columns.Text(1, 2), QString()) << firstData;
        EXPECT_EQ(columns.Text(1, 1), QStringLiteral("标题"));
    }
}

TEST(RpRowColSheet, TheLineTitleIsTheLastNonEmptyTitleCellWithoutBlanks)
{
    TF1Book book;
    FillTemplet(book);
    const struct
    {
        int line;
        bool isColumn;
        const char *title;
    } cases[] = {{1, false, "工资"}, {2, false, "奖金"}, {3, false, "津贴"}, {1, true, "本月"}, {2, true, "累计"}};
    for (const auto &c : cases)
        EXPECT_EQ(GetLineTitle(book, c.line, c.isColumn, 3, 4), QString::fromUtf8(c.title)) << c.line;
}

TEST(RpRowColSheet, ClearingEmptiesTheDataCellsOnly)
{
    TF1Book book;
    FillTemplet(book);
    // The value sits in the data area, while the two numbers checked below lie just left of it and
    // just above it, so clearing one line too many would show.
    book.SetEntry(4, 5, QStringLiteral("12.5"));
    ClearDataCells(book, 3, 4);
    EXPECT_EQ(book.Text(4, 5), QString());
    EXPECT_EQ(book.Text(4, 3), QStringLiteral("2"));
    EXPECT_EQ(book.Text(2, 5), QStringLiteral("2"));
}

} // namespace
