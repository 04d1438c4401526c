/*
 * Checks how a design sheet and its TempletDesignInfo start out together, and how a merge that
 * reaches into the data cells is found and selected.
 */
#include "F1Types.h"
#include "TF1Book.h"
#include "TempletDesignGrid.h"
#include "TempletDesignInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TempletDesignGrid, AFreshGridHasTheDesignersDefaults)
{
    TF1Book book;
    TempletDesignInfo info(true);
    info.Dirty = true;
    info.Conditions.Set(3, -1, QStringLiteral("c"));
    book.SetText(1, 1, QStringLiteral("旧"));
    SetupNewGrid(book, info);
    // A fresh standard layout has 2 fixed and 10 data rows, and 2 fixed and 8 data columns, so the
    // sheet is 2+10=12 by 2+8=10.
    EXPECT_EQ(book.MaxRow(), 12);
    EXPECT_EQ(book.MaxCol(), 10);
    EXPECT_EQ(book.Text(1, 1), QString());
    EXPECT_EQ(book.RowHeight(1), 900);
    EXPECT_EQ(book.RowHeight(5), 400);
    EXPECT_EQ(book.ColWidth(2), 900);
    EXPECT_EQ(book.ColWidth(7), 3000);
    EXPECT_EQ(book.CellFormatAt(1, 5).AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(book.CellFormatAt(5, 1).AlignHorizontal(), F1HAlignLeft);
    EXPECT_EQ(book.CellFormatAt(2, 1).AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(book.CellFormatAt(5, 1).AlignVertical(), F1VAlignCenter);
    EXPECT_TRUE(book.CellFormatAt(5, 5).WordWrap());
    EXPECT_EQ(book.Row(), 1);
    EXPECT_EQ(book.Col(), 1);
    EXPECT_FALSE(info.Dirty);
    EXPECT_EQ(info.Conditions.Count(), 0);
}

TEST(TempletDesignGrid, AMergedDataCellIsFoundRowsFirst)
{
    TF1Book book;
    TempletDesignInfo info(true); // data rows 3..12, columns 3..10
    book.SetMaxRow(12);
    book.SetMaxCol(10);
    book.ActiveSheet().Merge({1, 1, 2, 10}); // the title: allowed
    EXPECT_FALSE(FindMergedDataCell(book, info));
    book.ActiveSheet().Merge({6, 8, 7, 9});
    book.ActiveSheet().Merge({2, 5, 5, 5}); // from the title into the data
    ASSERT_TRUE(FindMergedDataCell(book, info));
    // This merge was added last but starts in row 2, before the one in row 6, so it is the one
    // selected. Starting in a title row does not exempt it, as it runs on into data rows 3 to 5.
    EXPECT_EQ(book.GetSelection(0), (TF1Range{2, 5, 5, 5})); // entered at its first cell
    EXPECT_EQ(book.Col(), 5);
    info.IsStandard = false;
    EXPECT_FALSE(FindMergedDataCell(book, info));
}

} // namespace
