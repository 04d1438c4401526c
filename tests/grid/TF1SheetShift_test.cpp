/*
 * Checks how a book moves its contents when ranges are inserted, deleted, moved or copied. Most
 * tests start from one small template and look up where its text, sizes, headings, page breaks,
 * borders and merged title have gone. Operations that would cut the merged title must throw, and
 * the saved bytes of the book then show whether anything changed. The last test undoes insertions
 * by deletions on randomly filled books.
 */
#include "GridTestBooks.h"
#include "TF1Book.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A small template: a merged title over B2:D3, a bordered and filled C5,
// sizes, headings and breaks on rows and columns 4 and 5.
class StructureTest : public ::testing::Test
{
protected:
    // Formats apply to the current selection, so each SetSelection has to come before its
    // SetCellFormat. The bytes are taken last, once the template is complete; taken any earlier,
    // they would differ from the untouched book.
    void SetUp() override
    {
        book.SetEntry(2, 2, "标题");
        book.SetSelection(2, 2, 3, 4);
        TF1CellFormat merge;
        merge.SetMergeCells(true);
        book.SetCellFormat(merge);
        book.SetEntry(5, 3, "12");
        book.SetSelection(5, 3, 5, 3);
        TF1CellFormat boxed;
        for (int side : {0, 1, 2, 3})
            boxed.SetBorderStyle(side, F1LineThin);
        boxed.SetPatternStyle(1);
        book.SetCellFormat(boxed);
        book.SetRowHeight(5, 600);
        book.SetColWidth(3, 4000);
        book.SetRowHeadingText(5, "1");
        book.SetColHeadingText(3, "甲");
        book.AddRowPageBreak(5);
        book.AddColPageBreak(3);
        before = book.WriteToBytes();
    }

    // Compares the whole book in its written form, so a change in a part no test names shows up
    // too.
    void ExpectUnchanged() { EXPECT_EQ(book.WriteToBytes(), before); }

    TF1Book book;
    QByteArray before;
};

TEST_F(StructureTest, InsertingRowsShiftsEverythingBelow)
{
    book.SetRowHidden(6, true);
    // Two rows go in at row 4, so everything from row 4 on moves down by two: the content of row 5
    // to row 7, the hidden row 6 to row 8.
    book.InsertRange(4, 1, 5, F1MaxCols, F1ShiftRows);
    EXPECT_TRUE(book.RowHidden(8));
    EXPECT_FALSE(book.RowHidden(6));
    EXPECT_EQ(book.Text(7, 3), "12");
    EXPECT_EQ(book.Text(5, 3), "");
    EXPECT_EQ(book.RowHeight(7), 600);
    EXPECT_EQ(book.RowHeadingText(7), "1");
    EXPECT_FALSE(book.HasRowHeadingText(5));
    EXPECT_TRUE(book.IsRowPageBreak(7));
    EXPECT_FALSE(book.IsRowPageBreak(5));
    EXPECT_EQ(book.CellXf(7, 3).PatternStyle, 1);
    // The bottom border of C7 is read as the top edge of C8, and its right border as the left edge
    // of D7.
    EXPECT_EQ(book.ActiveSheet().TopEdge(8, 3).Style, F1LineThin);
    EXPECT_EQ(book.ActiveSheet().LeftEdge(7, 4).Style, F1LineThin);
    EXPECT_EQ(book.MergedAreaAt(2, 2), (TF1Range{2, 2, 3, 4})); // above: untouched
    EXPECT_EQ(book.MaxRow(), 100);                              // the extent stays
}

TEST_F(StructureTest, InsertingInsideAMergedAreaGrowsIt)
{
    // Row 3 is the second row of the title, so the new row falls inside it and rows 2 to 3 become
    // 2 to 4.
    book.InsertRange(3, 1, 3, F1MaxCols, F1ShiftRows);
    EXPECT_EQ(book.MergedAreaAt(2, 2), (TF1Range{2, 2, 4, 4}));
    // Column 2 is the first column of the title, so the area moves instead of growing: columns 2
    // to 4 become 3 to 5, and the settings of column 3 go to column 4.
    book.InsertRange(1, 2, F1MaxRows, 2, F1ShiftCols);
    EXPECT_EQ(book.MergedAreaAt(2, 3), (TF1Range{2, 3, 4, 5}));
    EXPECT_EQ(book.Text(2, 3), "标题");
    EXPECT_EQ(book.ColWidth(4), 4000);
    EXPECT_EQ(book.ColHeadingText(4), "甲");
    EXPECT_TRUE(book.IsColPageBreak(4));
}

TEST_F(StructureTest, DeletingRowsAndColumns)
{
    book.DeleteRange(4, 1, 4, F1MaxCols, F1ShiftRows);
    EXPECT_EQ(book.Text(4, 3), "12");
    EXPECT_EQ(book.RowHeight(4), 600);
    EXPECT_TRUE(book.IsRowPageBreak(4));
    EXPECT_EQ(book.ActiveSheet().TopEdge(4, 3).Style, F1LineThin);
    // A merged area wholly inside the deleted band goes with it.
    book.SetColWidth(6, 1234);
    book.SetColHidden(7, true);
    book.SetColHeadingText(6, "乙");
    book.AddColPageBreak(7);
    // Columns 2 to 4 go and the rest move left by three: 5 to 2, 6 to 3, 7 to 4. The heading set
    // on column 3 goes with its column, so column 2 shows the plain letter B.
    book.DeleteRange(1, 2, F1MaxRows, 4, F1ShiftCols);
    EXPECT_TRUE(book.ActiveSheet().Merges().empty());
    EXPECT_EQ(book.Text(2, 2), "");
    EXPECT_EQ(book.ColHeadingText(2), "B");
    EXPECT_EQ(book.ColWidth(3), 1234);
    EXPECT_EQ(book.ColHeadingText(3), "乙");
    EXPECT_TRUE(book.ColHidden(4));
    // The break set on column 3 is gone and the one on column 7 is now on column 4, so it is the
    // first one found after column 1.
    EXPECT_EQ(book.NextColPageBreak(1), 4);
}

TEST_F(StructureTest, CuttingAMergedAreaRaisesAndChangesNothing)
{
    // Row 3 is only the lower half of the title in rows 2 to 3. The check after each throw also
    // proves that the next case starts from the same book.
    EXPECT_THROW(book.DeleteRange(3, 1, 3, F1MaxCols, F1ShiftRows), EF1Error);
    ExpectUnchanged();
    // Columns 4 to 5 take just the last column of the title.
    EXPECT_THROW(book.DeleteRange(1, 4, F1MaxRows, 5, F1ShiftCols), EF1Error);
    ExpectUnchanged();
    // Shifting cells down under part of the title would cut it.
    EXPECT_THROW(book.InsertRange(1, 3, 1, 3, F1ShiftVertical), EF1Error);
    ExpectUnchanged();
    EXPECT_THROW(book.DeleteRange(3, 1, 3, 2, F1ShiftHorizontal), EF1Error);
    ExpectUnchanged();
    // The source holds row 2 of the title but not row 3, so the move would tear the area apart.
    EXPECT_THROW(book.MoveRange(2, 2, 2, 4, 5, 0), EF1Error);
    ExpectUnchanged();
}

TEST_F(StructureTest, InsertingThatPushesValuesOffTheSheetRaises)
{
    book.SetEntry(F1MaxRows, 1, "last");
    before = book.WriteToBytes();
    // One new row at row 10 would push the entry in the last row past the end of the sheet. It
    // must be refused, not dropped.
    EXPECT_THROW(book.InsertRange(10, 1, 10, F1MaxCols, F1ShiftRows), EF1Error);
    EXPECT_EQ(book.Text(F1MaxRows, 1), "last");
}

TEST_F(StructureTest, ShiftingCellsMovesOnlyTheBand)
{
    book.SetEntry(5, 6, "right");
    // Only column 3 shifts, by two cells: C5 goes to C7 while F5 keeps its place.
    book.InsertRange(5, 3, 6, 3, F1ShiftVertical);
    EXPECT_EQ(book.Text(7, 3), "12");
    EXPECT_EQ(book.Text(5, 6), "right");
    EXPECT_EQ(book.RowHeight(5), 600); // cell shifts leave row properties alone
    book.DeleteRange(5, 3, 6, 3, F1ShiftVertical);
    EXPECT_EQ(book.Text(5, 3), "12");
    // The new cells in columns 1 and 2 push the rest of row 5 right by two: C5 to E5 and F5 to H5.
    book.InsertRange(5, 1, 5, 2, F1ShiftHorizontal);
    EXPECT_EQ(book.Text(5, 5), "12");
    EXPECT_EQ(book.Text(5, 8), "right");
}

TEST_F(StructureTest, MovingARangeWithItsMerge)
{
    // Past the extent: kept, and shown once the extent is raised.
    book.MoveRange(1, 1, 5, 4, 100, 0);
    // The move adds 100 to each row and 0 to each column, so B2 lands on B102 and C5 on C105.
    EXPECT_EQ(book.Text(102, 2), "标题");
    EXPECT_EQ(book.MergedAreaAt(102, 3), (TF1Range{102, 2, 103, 4}));
    EXPECT_EQ(book.Text(105, 3), "12");
    EXPECT_EQ(book.CellXf(105, 3).PatternStyle, 1);
    EXPECT_EQ(book.ActiveSheet().TopEdge(105, 3).Style, F1LineThin);
    EXPECT_EQ(book.Text(2, 2), "");
    // A move clears its source, so the pattern and the border must be gone from the old place as
    // well as the text.
    EXPECT_EQ(book.CellXf(5, 3).PatternStyle, 0);
    EXPECT_EQ(book.ActiveSheet().TopEdge(5, 3).Style, F1LineNone);
    book.SetMaxRow(110);
    EXPECT_EQ(book.FormattedText(105, 3), "12");
    // An offset of -1 would put row 1 on row 0, which does not exist.
    EXPECT_THROW(book.MoveRange(1, 1, 2, 2, -1, 0), EF1Error);
}

TEST_F(StructureTest, OverlappingMoveKeepsEverything)
{
    // B2:D5 goes to C3:E6, and the two share C3:D5. A move that wrote cells before reading them
    // all would overwrite its own source there.
    book.MoveRange(2, 2, 5, 4, 1, 1);
    EXPECT_EQ(book.Text(3, 3), "标题");
    EXPECT_EQ(book.Text(6, 4), "12");
    EXPECT_EQ(book.MergedAreaAt(3, 3), (TF1Range{3, 3, 4, 5}));
}

TEST_F(StructureTest, CopyingFromAnotherBook)
{
    TF1Book hidden;
    // The source starts at row 1 and lands at row 3, so rows grow by two and columns stay: B2
    // comes out at B4, C5 at C7.
    hidden.CopyRange(3, 1, 0, 0, book.SheetHandle(), 1, 1, 5, 4);
    EXPECT_EQ(hidden.Text(4, 2), "标题");
    EXPECT_EQ(hidden.MergedAreaAt(4, 2), (TF1Range{4, 2, 5, 4}));
    EXPECT_EQ(hidden.CellXf(7, 3).PatternStyle, 1);
    EXPECT_EQ(hidden.ActiveSheet().LeftEdge(7, 4).Style, F1LineThin);
    EXPECT_EQ(book.Text(2, 2), "标题"); // the source stays
    // The range starts at C3, inside the title in B2:D3, so copying it would take a part of the
    // merged area.
    EXPECT_THROW(hidden.CopyRange(1, 1, 0, 0, book.SheetHandle(), 3, 3, 5, 5), EF1Error);
}

TEST(Structure, RandomBooksSurviveInsertThenDelete)
{
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TF1Book book;
        GridTestBooks::FillRandomly(book, seed);
        book.SetSheet(1);
        const QByteArray before = book.WriteToBytes();
        // Insert at a line no merged area spans, so the deletion cuts nothing.
        auto freeLine = [&](bool rows) {
            // An area over rows 3 to 5 rules out 4 and 5, but not 3 or 6, since inserting there
            // splits nothing. The search ends at the latest just past the last merged area.
            for (int at = 2;; ++at)
                if (std::none_of(book.ActiveSheet().Merges().begin(), book.ActiveSheet().Merges().end(),
                                 [&](const TF1Range &m) {
                                     return rows ? m.Row1 < at && m.Row2 >= at : m.Col1 < at && m.Col2 >= at;
                                 }))
                    return at;
        };
        for (TF1ShiftKind kind : {F1ShiftRows, F1ShiftCols}) {
            const int at = freeLine(kind == F1ShiftRows);
            const TF1Range band =
                kind == F1ShiftRows ? TF1Range{at, 1, at + 1, F1MaxCols} : TF1Range{1, at, F1MaxRows, at + 1};
            book.InsertRange(band.Row1, band.Col1, band.Row2, band.Col2, kind);
            // The same band is deleted that was just inserted, so each pass should hand the next
            // kind a restored sheet.
            book.DeleteRange(band.Row1, band.Col1, band.Row2, band.Col2, kind);
        }
        // Borders at the seam may be repeated, everything else comes back.
        TF1Book reread;
        reread.ReadFromBytes(before);
        for (int r = 1; r <= book.MaxRow(); ++r)
            for (int c = 1; c <= book.MaxCol(); ++c) {
                // The first differing cell ends the whole test, later seeds included, so one shift
                // error does not print thousands of lines.
                ASSERT_EQ(book.Entry(r, c), reread.Entry(r, c)) << r << "," << c;
                ASSERT_TRUE(book.CellXf(r, c) == reread.CellXf(r, c)) << r << "," << c;
            }
        EXPECT_TRUE(book.ActiveSheet().Merges() == reread.ActiveSheet().Merges());
    }
}

} // namespace
