// Copy, cut and paste of the grid through a clipboard of its own, and
// column widths fitted to their texts.
#include "TF1Book.h"
#include "TF1Clipboard.h"

#include <gtest/gtest.h>

namespace {

// Two books share a clipboard in memory, so the tests don't touch the system's. The source block
// of 2 x 3 cells holds a plain text, a bold number with format and border, a text of digits and a
// merged pair, and it is left selected, ready to be copied.
class BookClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.SetClipboard(&clipboard);
        target.SetClipboard(&clipboard);
        source.SetEntry(1, 1, QStringLiteral("项目"));
        source.SetEntry(1, 2, QStringLiteral("12.5"));
        // SetText keeps the leading zeros, whereas SetEntry could turn the digits into a number.
        source.SetText(2, 1, QStringLiteral("0012"));
        TF1CellFormat f = source.CreateNewCellFormat();
        f.SetNumberFormat(QStringLiteral("0.00"));
        f.SetFontBold(true);
        f.SetBorderStyle(F1BorderTop, F1LineMedium);
        source.SetCellFormat(TF1Range{1, 2, 1, 2}, f);
        TF1CellFormat merge = source.CreateNewCellFormat();
        merge.SetMergeCells(true);
        source.SetCellFormat(TF1Range{2, 2, 2, 3}, merge);
        source.SetSelection(1, 1, 2, 3);
    }

    // Declared before the books, which are given its address, so that it is destroyed after them.
    TF1MemoryClipboard clipboard;
    TF1Book source, target;
};

TEST_F(BookClipboardTest, CopyGivesTabbedLinesOfTheShownTexts)
{
    source.EditCopy();
    // The text is what the cells show, hence 12.50. Empty cells keep their tabs, so both lines
    // have three columns.
    EXPECT_EQ(clipboard.Text(), QStringLiteral("项目\t12.50\t\r\n0012\t\t\r\n"));
    EXPECT_FALSE(clipboard.GridData().isEmpty());

    // Only what lies within the extent is copied; a block that then cuts a
    // merged area travels as text alone.
    source.SetMaxCol(2);
    source.EditCopy();
    EXPECT_EQ(clipboard.Text(), QStringLiteral("项目\t12.50\r\n0012\t\r\n"));
    // The merged area spans columns 2 and 3, and the new extent ends between them.
    EXPECT_TRUE(clipboard.GridData().isEmpty());
}

TEST_F(BookClipboardTest, PasteAllBringsValuesFormatsAndMerges)
{
    source.EditCopy();
    // The active cell takes the top left corner, so source cell (r, c) lands at (r + 4, c + 3):
    // the merged pair from (2, 2) goes to (6, 5).
    target.SetActiveCell(5, 4);
    target.EditPaste(F1ClearAll);
    EXPECT_EQ(target.Text(5, 4), QStringLiteral("项目"));
    EXPECT_EQ(target.CellType(5, 5), F1TypeNumber);
    EXPECT_EQ(target.FormattedText(5, 5), QStringLiteral("12.50"));
    EXPECT_TRUE(target.CellXf(5, 5).Font.Bold);
    EXPECT_EQ(target.CellType(6, 4), F1TypeText);
    EXPECT_EQ(target.MergedAreaAt(6, 5), (TF1Range{6, 5, 6, 6}));
    EXPECT_EQ(target.GetSelection(0), (TF1Range{5, 4, 6, 6}));
}

TEST_F(BookClipboardTest, PasteValuesKeepsTheTargetFormatsAndFormatsKeepTheValues)
{
    source.EditCopy();
    TF1CellFormat red = target.CreateNewCellFormat();
    red.SetFontColor(255);
    target.SetCellFormat(TF1Range{1, 1, 2, 3}, red);
    target.SetEntry(2, 1, QStringLiteral("原值"));

    target.SetActiveCell(1, 1);
    // The F1Clear constants choose here what is pasted. The values arrive, while the red font
    // stays and no bold comes along.
    target.EditPaste(F1ClearValues);
    EXPECT_EQ(target.Number(1, 2), 12.5);
    EXPECT_EQ(target.CellXf(1, 2).Font.Color, 255u);
    EXPECT_FALSE(target.CellXf(1, 2).Font.Bold);
    EXPECT_EQ(target.Text(2, 1), QStringLiteral("0012"));

    // Differs from the copied 12.5, so the check below would notice if a paste of formats brought
    // values too.
    target.SetEntry(1, 2, QStringLiteral("3"));
    target.SetActiveCell(1, 1);
    target.EditPaste(F1ClearFormats);
    EXPECT_EQ(target.Number(1, 2), 3);
    EXPECT_TRUE(target.CellXf(1, 2).Font.Bold);
}

TEST_F(BookClipboardTest, PlainTextPastesAsEntries)
{
    // Three lines with two tabs each: a 3 x 3 block.
    clipboard.Set(QStringLiteral("1\t2\t3\r\n甲\t\t-\r\n4.50\t'7\t\r\n"), QByteArray());
    target.SetActiveCell(2, 2);
    target.EditPaste(F1ClearAll);
    // Without grid data the pieces are entered as if typed: 4.50 becomes the number 4.5, while a
    // lone minus and '7 become texts.
    EXPECT_EQ(target.CellType(2, 2), F1TypeNumber);
    EXPECT_EQ(target.Number(2, 4), 3);
    EXPECT_EQ(target.Text(3, 2), QStringLiteral("甲"));
    EXPECT_EQ(target.CellType(3, 3), F1TypeEmpty);
    EXPECT_EQ(target.CellType(3, 4), F1TypeText);
    EXPECT_EQ(target.Number(4, 2), 4.5);
    EXPECT_EQ(target.CellType(4, 3), F1TypeText);
    EXPECT_EQ(target.GetSelection(0), (TF1Range{2, 2, 4, 4}));

    target.SetActiveCell(F1MaxRows, 1);
    // Three lines don't fit below the last row. The paste is refused as a whole, and the next
    // check finds that even the first line was not written.
    EXPECT_THROW(target.EditPaste(F1ClearAll), EF1Error);
    EXPECT_EQ(target.CellType(F1MaxRows, 1), F1TypeEmpty);
}

TEST_F(BookClipboardTest, CutClearsTheSource)
{
    source.EditCut();
    EXPECT_EQ(source.CellType(1, 1), F1TypeEmpty);
    // Cutting takes the formats away along with the values.
    EXPECT_FALSE(source.CellXf(1, 2).Font.Bold);
    target.EditPaste(F1ClearAll);
    EXPECT_EQ(target.Text(1, 1), QStringLiteral("项目"));
}

TEST(BookAutoFit, WidensToTheLongestTextAndResetsEmptyColumns)
{
    TF1Book book;
    book.SetEntry(1, 1, QStringLiteral("短"));
    book.SetEntry(2, 1, QStringLiteral("一个相当长的单元格文字"));
    book.SetEntry(1, 2, QStringLiteral("短"));
    book.SetColWidth(3, 9000);
    book.SetColWidthAuto(1, 1, 10, 3, true);
    // Eleven characters against one; the factor of 4 leaves room for padding and for differences
    // between fonts.
    EXPECT_GT(book.ColWidth(1), book.ColWidth(2) * 4);
    EXPECT_GT(book.ColWidth(2), 256);
    // Column 3 has no text in the ten rows, so its 9000 goes back to the default.
    EXPECT_EQ(book.ColWidth(3), TF1Sheet::DefaultColWidthUnits);
}

TEST(BookAutoFit, HeadingsWidenNarrowerColumnsOnly)
{
    TF1Book book;
    book.SetColWidth(1, 256);
    book.SetColWidth(2, 9000);
    book.SetColHeadingText(1, QStringLiteral("(12行,3列)"));
    book.SetColHeadingText(2, QStringLiteral("短"));
    book.WidenColsToHeadings(1, 2);
    EXPECT_GT(book.ColWidth(1), 256 * 6);
    // The short heading would fit a narrower column, but this call doesn't shrink one.
    EXPECT_EQ(book.ColWidth(2), 9000);
}

TEST(ClipText, SplitsLinesAndCells)
{
    // CR LF, a lone LF and a lone CR each end a line. The blank line counts, and the final CR
    // opens no further one: 4 in all.
    EXPECT_EQ(TF1ClipText::Split(QStringLiteral("a\tb\r\nc\n\nd\r")).size(), 4u);
    EXPECT_TRUE(TF1ClipText::Split(QString()).empty());
    EXPECT_EQ(TF1ClipText::Join({{"a", "b"}, {"", "c"}}), QStringLiteral("a\tb\r\n\tc\r\n"));
}

} // namespace
