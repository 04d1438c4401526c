/*
 * Checks how cell formats, shared borders, merged areas, selections and change batches act
 * together in a book. Most tests select a range, fill a TF1CellFormat with just the attributes to
 * change, apply it with SetCellFormat and read the result with GetCellFormat. Without a range
 * argument both work on the current selection, so the selection has to be set first. An attribute
 * on which the selected cells differ reads as undefined. Each test builds its own book, so none
 * depends on another.
 */
#include "TF1Book.h"
#include "TF1Sheet.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(BookFormat, PartialFormatsChangeOnlyWhatTheyDefine)
{
    TF1Book book;
    book.SetSelection(1, 1, 2, 2);
    TF1CellFormat bold = book.CreateNewCellFormat();
    bold.SetFontBold(true);
    book.SetCellFormat(bold);
    TF1CellFormat centred;
    centred.SetAlignHorizontal(F1HAlignCenter);
    // This format defines nothing but the alignment, so the bold type applied before must survive.
    // The attributes neither format touched still read as the defaults of a new book.
    book.SetCellFormat(centred);
    const TF1CellFormat read = book.GetCellFormat();
    EXPECT_TRUE(read.FontBold());
    EXPECT_EQ(read.AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(read.AlignVertical(), F1VAlignBottom);
    EXPECT_EQ(read.FontName(), "宋体");
    EXPECT_EQ(read.FontSize(), 9);
    EXPECT_EQ(read.NumberFormat(), "General");
}

TEST(BookFormat, MixedAttributesReadUndefined)
{
    TF1Book book;
    book.SetSelection(1, 1, 1, 1);
    book.SetAlignment(F1HAlignRight, true, F1VAlignTop);
    book.SetSelection(1, 1, 1, 2);
    // A1 is right-aligned with wrapping, B1 is not. The getters then return false or 0, which
    // looks like a real value, so only Defined tells a mixed attribute from one that is off. Bold
    // is off in both cells and therefore defined.
    const TF1CellFormat read = book.GetCellFormat();
    EXPECT_FALSE(read.Defined(TF1CellFormat::AttrWordWrap));
    EXPECT_FALSE(read.WordWrap());
    EXPECT_EQ(read.AlignHorizontal(), 0);
    EXPECT_TRUE(read.Defined(TF1CellFormat::AttrFontBold));
    EXPECT_EQ(book.NumberFormat(), "General");
}

TEST(BookFormat, InvalidNumberFormatRaisesAndChangesNothing)
{
    TF1Book book;
    TF1CellFormat format;
    // The opening quote is never closed. The setter has to throw before it marks the attribute as
    // defined, or a later SetCellFormat would apply a bad format.
    EXPECT_THROW(format.SetNumberFormat("\"open"), EF1Error);
    EXPECT_FALSE(format.Defined(TF1CellFormat::AttrNumberFormat));
    // Five sections, where a number format has at most four.
    EXPECT_THROW(book.SetNumberFormat("0;0;0;0;0"), EF1Error);
    EXPECT_EQ(book.NumberFormat(), "General");
    EXPECT_THROW(format.SetBorderStyle(4, 1), EF1Error);
    EXPECT_THROW(format.SetAlignHorizontal(9), EF1Error);
}

TEST(BookFormat, BordersAreSharedEdges)
{
    TF1Book book;
    book.SetSelection(1, 1, 1, 1);
    TF1CellFormat right;
    right.SetBorderStyle(F1BorderRight, F1LineThin);
    right.SetBorderColor(F1BorderRight, 255);
    book.SetCellFormat(right);
    book.SetSelection(1, 2, 1, 2);
    // The line was set on the right of A1 and is read on the left of B1, because neighbours share
    // one edge. The right side of B1 is a different edge and stays empty.
    const TF1CellFormat b1 = book.GetCellFormat();
    EXPECT_EQ(b1.BorderStyle(F1BorderLeft), F1LineThin);
    EXPECT_EQ(b1.BorderColor(F1BorderLeft), 255u);
    EXPECT_EQ(b1.BorderStyle(F1BorderRight), F1LineNone);
}

TEST(BookFormat, OutlineAndInsideLines)
{
    TF1Book book;
    book.SetSelection(2, 2, 4, 4);
    TF1CellFormat all;
    // 0 to 3 are the outer sides of the range, -1 and -2 the lines inside it, so every cell of the
    // block gets a line on all four sides.
    for (int side : {0, 1, 2, 3, -1, -2}) {
        all.SetBorderStyle(side, F1LineThin);
        all.SetBorderColor(side, 0);
    }
    book.SetCellFormat(all);
    // Remove the top line of the middle column only: the outline is then mixed.
    book.SetSelection(2, 3, 2, 3);
    TF1CellFormat noTop;
    noTop.SetBorderStyle(F1BorderTop, F1LineNone);
    book.SetCellFormat(noTop);
    book.SetSelection(2, 2, 4, 4);
    TF1CellFormat read = book.GetCellFormat();
    // Along the top, B2 and D2 still have a thin line and C2 has none, so no single style holds
    // for the side.
    EXPECT_FALSE(read.BorderStyleDefined(F1BorderTop));
    EXPECT_EQ(read.BorderStyle(F1BorderBottom), F1LineThin);
    EXPECT_EQ(read.BorderStyle(F1BorderInsideHorizontal), F1LineThin);
    EXPECT_EQ(read.BorderStyle(F1BorderInsideVertical), F1LineThin);
    // The inside lines of the block are the outline of its middle cell.
    book.SetSelection(3, 3, 3, 3);
    read = book.GetCellFormat();
    for (int side : {0, 1, 2, 3})
        EXPECT_EQ(read.BorderStyle(side), F1LineThin) << side;
    // A single cell has no inside lines, so there is nothing to report.
    EXPECT_FALSE(read.BorderStyleDefined(F1BorderInsideHorizontal));
}

TEST(BookFormat, MergingAndSelectionGrowth)
{
    TF1Book book;
    book.SetEntry(2, 2, "title");
    book.SetSelection(2, 2, 3, 4);
    TF1CellFormat merge;
    merge.SetMergeCells(true);
    merge.SetBorderStyle(F1BorderTop, F1LineMedium);
    book.SetCellFormat(merge);
    EXPECT_EQ(book.ActiveSheet().Merges().size(), 1u);

    QSignalSpy changes(&book, &TF1Book::SelChange);
    book.SetActiveCell(5, 5);
    // The cell lies inside the area from (2, 2) to (3, 4), so the whole area is selected.
    book.SetActiveCell(3, 3);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{2, 2, 3, 4}));
    // A merged area is entered at its first cell, where typing goes.
    EXPECT_EQ(book.Row(), 2);
    EXPECT_EQ(book.Col(), 2);
    const TF1CellFormat read = book.GetCellFormat();
    EXPECT_TRUE(read.MergeCells());
    EXPECT_EQ(read.BorderStyle(F1BorderTop), F1LineMedium);
    // The top line belongs to the area as a whole, so its last cell reports it too, although it
    // lies one row below that line.
    EXPECT_EQ(book.CellFormatAt(3, 4).BorderStyle(F1BorderTop), F1LineMedium);
    EXPECT_TRUE(book.CellFormatAt(3, 4).MergeCells());

    // A selection touching the area grows over it, repeatedly.
    book.SetEntry(5, 5, "");
    book.SetSelection(5, 4, 6, 6);
    book.SetCellFormat(merge);
    book.SetSelection(1, 1, 1, 1);
    book.SetSelection(3, 1, 3, 1);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{3, 1, 3, 1}));
    // Touching the first area stretches the selection to rows 2 to 5 and columns 1 to 4. That now
    // reaches (5, 4), the corner of the second area, and it grows again to rows 2 to 6 and columns
    // 1 to 6. One pass over the areas would stop too early.
    book.SetSelection(3, 1, 5, 2);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{2, 1, 6, 6}));

    // The merge-free row test: selecting row 2 grows into row 3.
    book.SetSelection(2, 1, 2, book.MaxCol());
    EXPECT_NE(book.SelEndRow(), 2);

    // The selection grows to the whole first area, so the unmerge applies to it. The second area
    // stays, and so does the text in the first cell.
    book.SetSelection(2, 2, 2, 2);
    TF1CellFormat unmerge;
    unmerge.SetMergeCells(false);
    book.SetCellFormat(unmerge);
    EXPECT_EQ(book.ActiveSheet().Merges().size(), 1u);
    EXPECT_EQ(book.Text(2, 2), "title");
}

// A title merged on each of many lines beside one tall area: every cell
// finds its own area, whichever row the look starts from, and an unmerge
// takes only the areas it touches.
TEST(BookFormat, ManyMergedLinesAndATallArea)
{
    TF1Book book;
    book.SetMaxRow(600);
    TF1Sheet &sheet = book.ActiveSheet();
    sheet.Merge({2, 5, 400, 6}); // tall, starting above the lines
    for (int row = 10; row <= 500; ++row)
        sheet.Merge({row, 1, row, 3});
    // Cells inside an area are paired with cells just outside one: rows 9 and 501 around the
    // lines, row 401 below the tall area. A cell outside is its own area.
    const struct
    {
        int row, col;
        TF1Range area;
    } cases[] = {{10, 2, {10, 1, 10, 3}},  {500, 3, {500, 1, 500, 3}}, {2, 5, {2, 5, 400, 6}},
                 {400, 6, {2, 5, 400, 6}}, {399, 5, {2, 5, 400, 6}},   {401, 5, {401, 5, 401, 5}},
                 {9, 1, {9, 1, 9, 1}},     {501, 2, {501, 2, 501, 2}}};
    for (const auto &c : cases) {
        EXPECT_EQ(sheet.MergedAreaAt(c.row, c.col), c.area) << c.row << "," << c.col;
        EXPECT_EQ(sheet.IsMergedCell(c.row, c.col), c.area != TF1Range::Cell(c.row, c.col)) << c.row;
    }
    EXPECT_TRUE(book.CellFormat({300, 1, 300, 3}).MergeCells());
    // One row of the tall area is only a part of it, so the range cuts it.
    EXPECT_TRUE(sheet.CutsMerge({300, 5, 300, 6}));
    // Column 3 brings in the line of row 300 and column 5 the tall area, which gives rows 2 to 400
    // and columns 1 to 6. The lines from row 10 to 400 then lie wholly inside, so it ends there.
    EXPECT_EQ(sheet.GrowToMerges({300, 3, 300, 5}), (TF1Range{2, 1, 400, 6}));

    sheet.Unmerge({380, 1, 390, 5}); // the tall area and eleven lines
    // Rows 10 to 500 make 491 lines. The tall area goes as a whole though only rows 380 to 390
    // were touched, and with it the eleven lines, leaving 480.
    EXPECT_EQ(sheet.Merges().size(), 491u - 11u);
    EXPECT_FALSE(sheet.IsMergedCell(300, 5));
    EXPECT_FALSE(sheet.IsMergedCell(385, 2));
    EXPECT_TRUE(sheet.IsMergedCell(379, 2));
    EXPECT_TRUE(sheet.IsMergedCell(391, 2));
}

// Changes inside a batch wake the views once, when the outermost batch
// ends; a batch that changed nothing says nothing.
TEST(BookFormat, ChangesInABatchAreAnnouncedOnce)
{
    TF1Book book;
    QSignalSpy changes(&book, &TF1Book::Changed);
    {
        const TF1Book::TChangeBatch outer(book);
        for (int row = 1; row <= 50; ++row) {
            // Each inner batch ends within the loop, yet the count must still be 0 afterwards,
            // since only the end of the outer one announces. A batch ends when its object leaves
            // the scope, hence the braces.
            const TF1Book::TChangeBatch inner(book);
            book.SetNumber(row, 1, row);
        }
        EXPECT_EQ(changes.count(), 0);
    }
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(book.Number(50, 1), 50);
    {
        const TF1Book::TChangeBatch quiet(book);
        EXPECT_EQ(book.Text(1, 1), QStringLiteral("1"));
    }
    EXPECT_EQ(changes.count(), 1);
    // Outside a batch a change is announced at once.
    book.SetNumber(2, 2, 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST(BookFormat, SelectionCornersInAnyOrder)
{
    TF1Book book;
    book.SetSelStartCol(5);
    book.SetSelStartRow(3);
    book.SetSelEndCol(7);
    book.SetSelEndRow(4);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{3, 5, 4, 7}));
    // The end row is now above the start row 3, and the range is put in order as rows 1 to 3. The
    // former end row 4 is dropped.
    book.SetSelEndRow(1);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{1, 5, 3, 7}));
}

TEST(BookFormat, WholeRowsAndColumnsCarryTheirFormat)
{
    TF1Book book;
    book.SetSelection(1, 2, F1MaxRows, 2); // column B
    TF1CellFormat fill;
    fill.SetPatternStyle(1);
    fill.SetPatternFG(F1Rgb(166, 246, 246));
    book.SetCellFormat(fill);
    // No cell was ever filled in row 60000; the format comes from the column.
    EXPECT_EQ(book.CellXf(60000, 2).PatternFG, F1Rgb(166, 246, 246));
    book.SetSelection(3, 1, 3, F1MaxCols); // row 3
    TF1CellFormat bold;
    bold.SetFontBold(true);
    book.SetCellFormat(bold);
    EXPECT_TRUE(book.CellXf(3, 200).Font.Bold);
    EXPECT_FALSE(book.CellXf(3, 200).PatternStyle);
    // Where the row and the column cross, both apply.
    EXPECT_TRUE(book.CellXf(3, 2).Font.Bold);
    EXPECT_EQ(book.CellXf(3, 2).PatternStyle, 1);
    // Only row 3 is bold, so over the whole sheet the attribute is mixed.
    book.SetSelection(1, 1, F1MaxRows, F1MaxCols);
    EXPECT_FALSE(book.GetCellFormat().Defined(TF1CellFormat::AttrFontBold));
}

} // namespace
