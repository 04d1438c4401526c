/*
 * Tests the cells, lines, page breaks and sheets of a book without any widget. The table of
 * EntryCase rows sends typed text through a single cell and reads it back through the different
 * accessors; the format is set before the entry, because it can decide whether digits become a
 * number or stay text. The other tests each build a book of their own and walk it through a short
 * series of calls, where later checks rest on the earlier ones.
 */
#include "TF1Book.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// One typed entry with what the accessors must give back. Number is checked for texts as well:
// 0012 kept as text still reads as 12, and a text that is no number reads as 0.
struct EntryCase
{
    const char *Format; // number format of the cell before the entry
    const char *Typed;  // written through SetEntry
    int Type;
    const char *Entry;
    const char *Text;
    const char *Formatted;
    double Number;
};

class EntryCases : public ::testing::TestWithParam<EntryCase>
{};

TEST_P(EntryCases, ReadBackThroughEveryAccessor)
{
    const EntryCase &c = GetParam();
    TF1Book book;
    // SetNumberFormat takes no position and works on the selection, so the cell is made active
    // first.
    book.SetActiveCell(2, 3);
    book.SetNumberFormat(QString::fromUtf8(c.Format));
    book.SetEntry(2, 3, QString::fromUtf8(c.Typed));
    EXPECT_EQ(book.CellType(2, 3), c.Type);
    EXPECT_EQ(book.Entry(2, 3), QString::fromUtf8(c.Entry));
    EXPECT_EQ(book.Text(2, 3), QString::fromUtf8(c.Text));
    EXPECT_EQ(book.FormattedText(2, 3), QString::fromUtf8(c.Formatted));
    EXPECT_DOUBLE_EQ(book.Number(2, 3), c.Number);
}

// The rows show the rules for entries: blanks and a trailing point are dropped, a leading
// apostrophe forces text and vanishes, the format @ keeps digits as typed, and a leading equals
// sign stays plain text. Only Formatted follows the number format: 37257 shows as 2002年1月1日, and
// 1.234567 is rounded to five places.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryCases,
    ::testing::Values(EntryCase{"General", "", F1TypeEmpty, "", "", "", 0},
                      EntryCase{"0.00", "12.5", F1TypeNumber, "12.5", "12.5", "12.50", 12.5},
                      EntryCase{"General", "12.50", F1TypeNumber, "12.5", "12.5", "12.5", 12.5},
                      EntryCase{"General", " 1. ", F1TypeNumber, "1", "1", "1", 1},
                      EntryCase{"General", "-", F1TypeText, "-", "-", "-", 0},
                      EntryCase{"General", "2002-1", F1TypeText, "2002-1", "2002-1", "2002-1", 0},
                      EntryCase{"General", "'12", F1TypeText, "12", "12", "12", 12},
                      EntryCase{"General", "abc", F1TypeText, "abc", "abc", "abc", 0},
                      EntryCase{"General", "=A1+1", F1TypeText, "=A1+1", "=A1+1", "=A1+1", 0},
                      EntryCase{"@", "0012", F1TypeText, "0012", "0012", "0012", 12},
                      EntryCase{"@", "12.50", F1TypeText, "12.50", "12.50", "12.50", 12.5},
                      EntryCase{"yyyy年m月d日", "37257", F1TypeNumber, "37257", "37257", "2002年1月1日", 37257},
                      EntryCase{"0.#####", "1.234567", F1TypeNumber, "1.234567", "1.234567", "1.23457", 1.234567}));

TEST(BookCells, NumbersTextsAndLogicals)
{
    TF1Book book;
    book.SetNumber(1, 1, 1200);
    EXPECT_EQ(book.Entry(1, 1), "1200");
    book.SetText(1, 2, "12");
    EXPECT_EQ(book.CellType(1, 2), F1TypeText);
    EXPECT_EQ(book.Number(1, 2), 12);
    book.SetLogical(1, 3, true);
    EXPECT_EQ(book.CellType(1, 3), F1TypeLogical);
    EXPECT_EQ(book.Text(1, 3), "TRUE");
    EXPECT_EQ(book.Number(1, 3), 1);
    // An empty text empties the cell; it doesn't leave a text cell of length zero.
    book.SetText(1, 2, "");
    EXPECT_EQ(book.CellType(1, 2), F1TypeEmpty);
}

TEST(BookCells, ClearingValuesKeepsFormats)
{
    TF1Book book;
    book.SetSelection(1, 1, 2, 2);
    book.SetNumberFormat("0.00");
    book.SetEntry(1, 1, "3");
    book.ClearRange(1, 1, 2, 2, F1ClearValues);
    EXPECT_EQ(book.CellType(1, 1), F1TypeEmpty);
    EXPECT_EQ(book.CellXf(1, 1).NumberFormat, "0.00");
    book.SetEntry(1, 1, "3");
    // Works on the selection made at the start. With the format gone, 3 is no longer shown as
    // 3.00.
    book.EditClear(F1ClearFormats);
    EXPECT_EQ(book.FormattedText(1, 1), "3");
    book.EditClear(F1ClearAll);
    // Cells without value and format are taken out of the table, not kept as empty entries.
    EXPECT_TRUE(book.ActiveSheet().Cells().empty());
}

TEST(BookCells, WritesBeyondTheExtentAreKept)
{
    TF1Book book;
    book.SetMaxRow(10);
    // The extent of 10 rows doesn't limit writing, and writing doesn't enlarge it. Only F1MaxRows
    // and F1MaxCols are hard limits.
    book.SetEntry(20, 1, "x");
    EXPECT_EQ(book.Text(20, 1), "x");
    EXPECT_EQ(book.MaxRow(), 10);
    EXPECT_THROW(book.SetEntry(F1MaxRows + 1, 1, "x"), EF1Error);
    EXPECT_THROW(book.SetMaxCol(F1MaxCols + 1), EF1Error);
}

TEST(BookCells, RowsColumnsAndHeadings)
{
    TF1Book book;
    book.SetColWidth(2, 3, 3000);
    EXPECT_EQ(book.ColWidth(3), 3000);
    // 3000 units at 256 for 7 pixels make 82 pixels, and 15 twips each give 1230.
    EXPECT_EQ(book.ColWidthTwips(3), 1230);
    book.SetRowHeight(4, 5, 400, true);
    EXPECT_EQ(book.RowHeight(5), 400);
    EXPECT_TRUE(book.RowHeightDefaultFlag(5));
    // -1 addresses the whole sheet: row 4 loses its own height, and row 9, which had none, follows
    // too.
    book.SetRowHeight(-1, -1, 300, false);
    EXPECT_EQ(book.RowHeight(4), 300);
    EXPECT_EQ(book.RowHeight(9), 300);
    book.SetColWidth(-1, -1, 2200);
    EXPECT_EQ(book.ColWidth(2), 2200);
    book.SetRowHidden(3, true);
    book.SetColHidden(1, 2, true);
    EXPECT_TRUE(book.RowHidden(3));
    EXPECT_TRUE(book.ColHidden(2));
    EXPECT_FALSE(book.ColHidden(3));

    EXPECT_EQ(book.ColHeadingText(28), "AB");
    EXPECT_EQ(book.ColHeadingText(256), "IV");
    EXPECT_EQ(book.RowHeadingText(7), "7");
    // An empty heading counts as a text that was set; only the reset brings the number back.
    book.SetRowHeadingText(7, "");
    EXPECT_TRUE(book.HasRowHeadingText(7));
    EXPECT_EQ(book.RowHeadingText(7), "");
    book.ResetRowHeadingText(7);
    EXPECT_EQ(book.RowHeadingText(7), "7");
}

TEST(BookCells, PageBreaks)
{
    TF1Book book;
    book.AddRowPageBreak(10);
    book.AddRowPageBreak(30);
    book.AddColPageBreak(5);
    // The search includes the row it starts from, and 0 means that no break follows.
    EXPECT_EQ(book.NextRowPageBreak(1), 10);
    EXPECT_EQ(book.NextRowPageBreak(10), 10);
    EXPECT_EQ(book.NextRowPageBreak(11), 30);
    EXPECT_EQ(book.NextRowPageBreak(31), 0);
    EXPECT_TRUE(book.IsColPageBreak(5));
    book.RemoveRowPageBreak(10);
    EXPECT_EQ(book.NextRowPageBreak(1), 30);
    book.ClearPageBreaks();
    EXPECT_EQ(book.NextColPageBreak(1), 0);
}

TEST(BookCells, Sheets)
{
    TF1Book book;
    book.SetEntry(1, 1, "first");
    book.InsertSheets(1, 1);
    EXPECT_EQ(book.NumSheets(), 2);
    EXPECT_EQ(book.Sheet(), 2); // the active sheet moved behind the new one
    book.DeleteSheets(2, 1);
    EXPECT_EQ(book.NumSheets(), 1);
    // Sheet 2 was the one that held the text, so the sheet left over is the inserted, empty one.
    EXPECT_EQ(book.Text(1, 1), "");
    // A book keeps at least one sheet.
    EXPECT_THROW(book.DeleteSheets(1, 1), EF1Error);
}

} // namespace
