/*
 * Makes pseudo-random books and compares two books by content. FillRandomly draws from a single
 * seeded generator that it hands on from sheet to sheet, so a seed stands for a whole book and an
 * added or moved draw changes what follows it. FillSheet works on the active sheet, which has to
 * be selected beforehand. ExpectSameBooks looks formats up through each sheet's own table, because
 * equal formats may sit at different indexes.
 */
#include "GridTestBooks.h"

#include <gtest/gtest.h>

namespace GridTestBooks {

namespace {

// Leading zeros, a tab, a line break and characters outside ASCII are included as harder cases for
// a writer. The draw below uses the fixed bounds 0 to 7, which must follow the length of this
// list.
const char *const Texts[] = {"单位名称", "合计", "0012", "2002-1", "a\tb", "行\n列", "x", "√"};
// Drawn with the fixed bounds 0 to 6, one for each entry.
const char *const Formats[] = {"General", "@", "0.00", "#,##0", "yyyy年m月d日", "￥#,##0;[Red]￥-#,##0", "0.#####"};

void FillSheet(TF1Book &book, QRandomGenerator &rng)
{
    // bounded() leaves out its upper limit, so hi + 1 makes both ends possible.
    auto pick = [&](int lo, int hi) { return int(rng.bounded(lo, hi + 1)); };
    book.SetMaxRow(pick(5, 60));
    book.SetMaxCol(pick(3, 20));
    const int rows = book.MaxRow(), cols = book.MaxCol();
    // Gives a block of at most 5 x 5 cells, cut at the extent: with 60 rows and r1 = 58 the last
    // row is 58 to 60.
    auto randomRange = [&] {
        const int r1 = pick(1, rows), c1 = pick(1, cols);
        return TF1Range{r1, c1, pick(r1, std::min(rows, r1 + 4)), pick(c1, std::min(cols, c1 + 4))};
    };
    for (int i = 0; i < 12; ++i) {
        // SetCellFormat(f) after the switch is given no range and works on this selection.
        book.SetSelection(randomRange());
        TF1CellFormat f;
        // Draws 6 and 7 both reach the default branch, so borders come up twice as often as any
        // other kind.
        switch (pick(0, 7)) {
        case 0:
            f.SetFontBold(true);
            f.SetFontColor(F1Rgb(255, 0, 0));
            break;
        case 1:
            f.SetAlignHorizontal(pick(1, 4));
            f.SetAlignVertical(pick(1, 3));
            f.SetWordWrap(true);
            break;
        case 2: f.SetNumberFormat(QString::fromUtf8(Formats[pick(0, 6)])); break;
        case 3:
            f.SetPatternStyle(pick(0, 18));
            f.SetPatternFG(rng.generate() & 0xFFFFFF);
            break;
        case 4:
            f.SetFontName(QStringLiteral("黑体"));
            f.SetFontSize(pick(8, 20));
            f.SetFontCharSet(134);
            break;
        case 5: f.SetMergeCells(true); break;
        default:
            // Each side is decided by its own coin toss, so a format may also end up with no
            // border set.
            for (int side : {0, 1, 2, 3, -1, -2})
                if (pick(0, 1)) {
                    f.SetBorderStyle(side, pick(0, F1LineStyleMax));
                    f.SetBorderColor(side, pick(0, 1) ? 0 : F1Rgb(128, 128, 128));
                }
        }
        book.SetCellFormat(f);
    }
    // The number of writes, not of filled cells: positions can repeat, and a later write then
    // replaces an earlier one. A 60 x 20 sheet gets 400 writes.
    for (int i = 0; i < rows * cols / 3; ++i) {
        const int r = pick(1, rows), c = pick(1, cols);
        switch (pick(0, 5)) {
        case 0: book.SetNumber(r, c, pick(-100000, 100000)); break;
        // Covers both signs and sizes from tiny fractions up to about 5e19.
        case 1: book.SetNumber(r, c, (rng.generateDouble() - 0.5) * std::pow(10.0, pick(-12, 20))); break;
        case 2: book.SetText(r, c, QString::fromUtf8(Texts[pick(0, 7)])); break;
        case 3: book.SetLogical(r, c, pick(0, 1)); break;
        case 4: book.SetEntry(r, c, QString::number(pick(0, 99))); break;
        default: {
            // Puts a formula with its result straight into the cell. The result is drawn, not
            // computed: in row 7 the formula is SUM(A1:B7) while Number is just some value from 1
            // to 9.
            TF1Cell &cell = book.ActiveSheet().CellRef(r, c);
            cell.ClearValue();
            cell.Type = F1TypeNumber;
            cell.Number = pick(1, 9);
            cell.Formula = QStringLiteral("SUM(A1:B%1)").arg(r);
        }
        }
    }
    // Breaks are drawn from 2 upwards, which is a valid range since a sheet has at least 5 rows
    // and 3 columns.
    for (int i = 0; i < 4; ++i) {
        book.SetRowHeight(pick(1, rows), pick(0, 900));
        book.SetColWidth(pick(1, cols), pick(0, 9000));
        book.SetRowHidden(pick(1, rows), true);
        book.SetColHidden(pick(1, cols), true);
        book.SetRowHeadingText(pick(1, rows), pick(0, 1) ? QString() : QString::number(i + 1) + "√");
        book.SetColHeadingText(pick(1, cols), QStringLiteral("列%1").arg(i));
        book.AddRowPageBreak(pick(2, rows));
        book.AddColPageBreak(pick(2, cols));
    }
    // Comes after the loop, so rows 1 to 3 end with this height whatever was drawn for them.
    book.SetRowHeight(1, 3, 370, true);
    book.SetShowGridLines(pick(0, 1));
    book.SetShowZeroValues(pick(0, 1));
    book.SetShowRowHeading(pick(0, 1));
    book.SetFixedRows(pick(0, 3));
    book.SetFixedCols(pick(0, 2));
    book.SetViewScale(pick(10, 400));
    book.SetTopRow(pick(1, rows));
    book.SetHdrWidth(pick(0, 900));
    book.SetSelection(randomRange());
    book.AddSelection(randomRange());
    TF1PageSetup setup;
    setup.Landscape = pick(0, 1);
    setup.PaperSize = 8;
    setup.LeftMargin = 0.3;
    setup.PrintGridLines = pick(0, 1);
    book.SetPageSetup(setup);
}

} // namespace

void FillRandomly(TF1Book &book, quint32 seed)
{
    QRandomGenerator rng(seed);
    book.SetDefaultFontName(QStringLiteral("仿宋"));
    book.SetDefaultFontSize(10.5);
    book.SetAllowDesigner(true);
    book.SetAllowDelete(false);
    book.SetShowHScrollBar(1);
    // The upper limit is excluded: one or two sheets.
    const int sheets = int(rng.bounded(1, 3));
    for (int s = 1; s <= sheets; ++s) {
        // A new book already has its first sheet, so just the second one is inserted.
        if (s > 1)
            book.InsertSheets(s, 1);
        book.SetSheet(s);
        FillSheet(book, rng);
    }
    book.SetSheetName(1, QStringLiteral("报表"));
}

namespace {

// The lines with their format by value.
std::map<int, std::pair<TF1LineInfo, TF1Xf>> Lines(const TF1Sheet &sheet, const std::map<int, TF1LineInfo> &lines)
{
    std::map<int, std::pair<TF1LineInfo, TF1Xf>> result;
    for (const auto &[index, info] : lines) {
        TF1LineInfo plain = info;
        // Blanks the table index, so that the comparison of the line infos doesn't depend on it;
        // the format itself travels beside it.
        plain.Xf = 0;
        // A negative index means no format of its own, and such a line compares equal to one whose
        // format has the default values.
        result[index] = {plain, info.Xf >= 0 ? sheet.Xfs().At(info.Xf) : TF1Xf()};
    }
    return result;
}

} // namespace

void ExpectSameBooks(const TF1Workbook &a, const TF1Workbook &b)
{
    EXPECT_EQ(a.DefaultFontName, b.DefaultFontName);
    EXPECT_EQ(a.DefaultFontSize, b.DefaultFontSize);
    EXPECT_EQ(a.FontCharSet, b.FontCharSet);
    EXPECT_TRUE(a.Options == b.Options);
    EXPECT_EQ(a.ActiveIndex(), b.ActiveIndex());
    // Asserted, not just expected: the loop below uses one index for both books.
    ASSERT_EQ(a.SheetCount(), b.SheetCount());
    for (int i = 0; i < a.SheetCount(); ++i) {
        const TF1Sheet &s = a.SheetAt(i), &t = b.SheetAt(i);
        EXPECT_EQ(s.Name, t.Name);
        EXPECT_EQ(s.MaxRow(), t.MaxRow());
        EXPECT_EQ(s.MaxCol(), t.MaxCol());
        EXPECT_EQ(s.DefaultRowHeight(), t.DefaultRowHeight());
        EXPECT_EQ(s.DefaultColWidth(), t.DefaultColWidth());
        EXPECT_TRUE(s.View == t.View);
        EXPECT_TRUE(s.PageSetup == t.PageSetup);
        // The loop below tests only x against its end, so y is valid only while both sizes agree.
        // Stopping here also skips the remaining sheets.
        ASSERT_EQ(s.Cells().size(), t.Cells().size());
        for (auto x = s.Cells().begin(), y = t.Cells().begin(); x != s.Cells().end(); ++x, ++y) {
            EXPECT_EQ(x->first, y->first);
            EXPECT_TRUE(x->second.SameValue(y->second))
                << TF1Sheet::KeyRow(x->first) << "," << TF1Sheet::KeyCol(x->first);
            EXPECT_TRUE(s.Xfs().At(x->second.Xf) == t.Xfs().At(y->second.Xf));
        }
        EXPECT_TRUE(s.TopEdges() == t.TopEdges());
        EXPECT_TRUE(s.LeftEdges() == t.LeftEdges());
        EXPECT_TRUE(s.Merges() == t.Merges());
        EXPECT_TRUE(Lines(s, s.Rows()) == Lines(t, t.Rows()));
        EXPECT_TRUE(Lines(s, s.Cols()) == Lines(t, t.Cols()));
        EXPECT_EQ(s.RowBreaks, t.RowBreaks);
        EXPECT_EQ(s.ColBreaks, t.ColBreaks);
    }
}

} // namespace GridTestBooks
