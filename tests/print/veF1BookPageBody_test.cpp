/*
 * Draws single pages onto a recording canvas and checks which texts and lines come out. A test
 * first sets merges, borders and page breaks in the grid, then calls Range, which sets the
 * report's limits and paginates, and then Draw for one page. Positions are worked out in tenths of
 * a millimetre from the page body's corner at (100, 250), with cells 254 wide and 50 high, and At
 * turns them into pixels.
 */
#include "PrintFixture.h"
#include "RecordingCanvas.h"
#include "veReportInfo.h"

#include <algorithm>

namespace {

// Cells of 25.4 x 5 mm, each holding its own name ("B2"); pages cut by the
// sheet's breaks.
class PageBody : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        SetColTwips(1, 10, TwipsOf(254));
        SetRowTwips(1, 100, TwipsOf(50));
        for (int row = 1; row <= 100; ++row)
            for (int col = 1; col <= 6; ++col)
                Book.SetText(row, col, TF1Book::ColumnLetters(col) + QString::number(row));
    }
    // Paginates at the end, so page breaks have to be added before this call.
    void Range(int fixedRow, int fixedCol, int maxRow, int maxCol)
    {
        Report.SetFixedRow(fixedRow);
        Report.SetFixedCol(fixedCol);
        Report.SetMaxRow(maxRow);
        Report.SetMaxCol(maxCol);
        Report.Paginate();
    }
    void Draw(int page)
    {
        // Starts from an empty canvas, so the records hold the lines and texts of this page alone.
        Canvas = RecordingCanvas();
        Report.DrawPage(Canvas, page, dtPreview);
    }
    void Merge(int row1, int col1, int row2, int col2)
    {
        TF1CellFormat merged;
        merged.SetMergeCells(true);
        Book.SetCellFormat(TF1Range{row1, col1, row2, col2}, merged);
    }
    // Used after Merge on the same cells in several tests, which still expect the area to be
    // merged.
    void Borders(int row1, int col1, int row2, int col2, int style)
    {
        TF1CellFormat format;
        for (int side : {0, 1, 2, 3, -1, -2})
            format.SetBorderStyle(side, style);
        Book.SetCellFormat(TF1Range{row1, col1, row2, col2}, format);
    }
    // Lines of the geometry's pen width: cell edges.
    int EdgeCount() const
    {
        return int(std::count_if(Canvas.Lines.begin(), Canvas.Lines.end(), [](const RecordedLine &line) {
            // The frame is drawn with twice this width and so is not counted.
            return line.Pen.Width == GetReportInfo().PenWidth();
        }));
    }
    bool HasEdge(QPoint from, QPoint to) const
    {
        return std::any_of(Canvas.Lines.begin(), Canvas.Lines.end(), [&](const RecordedLine &line) {
            // The direction counts too. The tests expect edges clockwise: top to the right, right
            // side down, bottom to the left, left side up.
            return line.Pen.Width == GetReportInfo().PenWidth() && line.From == from && line.To == to;
        });
    }
    static QPoint At(int tenthsX, int tenthsY)
    {
        return {GetReportInfo().ToPixelsX(tenthsX), GetReportInfo().ToPixelsY(tenthsY)};
    }
    RecordingCanvas Canvas;
};

TEST_F(PageBody, FixedRowsAndColumnsRepeatOnEveryPage)
{
    Book.AddRowPageBreak(5);
    Range(1, 1, 8, 3);
    Draw(2);
    // Row 5 starts page 2. The fixed corner comes first, then the rest of the fixed row, the fixed
    // column downwards, and last the body row by row.
    EXPECT_EQ(Canvas.TextStrings(),
              QStringList({"A1", "B1", "C1", "A5", "A6", "A7", "A8", "B5", "C5", "B6", "C6", "B7", "C7", "B8", "C8"}));
}

TEST_F(PageBody, AMergedAreaPrintsOnceWithTheEdgesOfItsFirstCell)
{
    Merge(2, 2, 3, 4);
    Borders(2, 2, 3, 4, F1LineThin);
    Range(0, 0, 4, 5);
    Draw(1);
    const QStringList texts = Canvas.TextStrings();
    EXPECT_TRUE(texts.contains("B2"));
    for (const char *covered : {"C2", "D2", "B3", "C3", "D3"})
        EXPECT_FALSE(texts.contains(covered)) << covered;
    // One rectangle from (Left + 254, Top + 50) to (Left + 1016, Top + 150),
    // no edges of the covered cells inside it.
    EXPECT_TRUE(HasEdge(At(354, 300), At(1116, 300)));
    EXPECT_TRUE(HasEdge(At(1116, 300), At(1116, 400)));
    EXPECT_TRUE(HasEdge(At(1116, 400), At(354, 400)));
    EXPECT_TRUE(HasEdge(At(354, 400), At(354, 300)));
    // The top side of C2 alone, from 100 + 2 * 254 to 100 + 3 * 254, must not be drawn as a piece
    // of its own.
    EXPECT_FALSE(HasEdge(At(608, 300), At(862, 300)));
    EXPECT_FALSE(HasEdge(At(862, 350), At(608, 350)));
}

TEST_F(PageBody, AMergedAreaIsCutAtThePageEnd)
{
    Merge(3, 2, 6, 3);
    Borders(3, 2, 6, 3, F1LineThin);
    // Cuts the merged rows 3 to 6 after row 4, whose lower side is at 250 + 4 * 50 = 450.
    Book.AddRowPageBreak(5);
    Range(0, 0, 8, 4);
    Draw(1);
    EXPECT_TRUE(Canvas.FindText("B3"));
    EXPECT_TRUE(HasEdge(At(354, 350), At(862, 350)));
    EXPECT_TRUE(HasEdge(At(862, 350), At(862, 450)));
    EXPECT_FALSE(HasEdge(At(862, 450), At(354, 450))); // no bottom edge where the page cuts it
    Draw(2);
    const QStringList texts = Canvas.TextStrings();
    for (const char *covered : {"B5", "C5", "B6", "C6"})
        EXPECT_FALSE(texts.contains(covered)) << covered;
    // On page 2 row 5 begins at the top, 250. The rest of the area gets neither its text again nor
    // a new top edge.
    EXPECT_FALSE(HasEdge(At(354, 250), At(862, 250)));
}

TEST_F(PageBody, AMergedTitleGrowsIntoTheBodyOnlyOnTheFirstPage)
{
    Merge(1, 1, 2, 3); // a title of fixed row 1 reaching into body row 2
    Book.AddRowPageBreak(4);
    Range(1, 0, 6, 3);
    Draw(1);
    const RecordedText *title = Canvas.FindText("A1");
    ASSERT_TRUE(title);
    // On page 1 the title covers rows 1 and 2, so it ends at 250 + 2 * 50 = 350.
    EXPECT_EQ(title->Clip.bottom(), At(0, 350).y() - 12);
    EXPECT_FALSE(Canvas.FindText("A2"));
    Draw(2);
    title = Canvas.FindText("A1");
    ASSERT_TRUE(title);
    // On page 2 row 1 is followed by row 4, so the title must keep to its fixed row and end at
    // 300.
    EXPECT_EQ(title->Clip.bottom(), At(0, 300).y() - 12);
}

TEST_F(PageBody, HiddenZerosPrintEmptyUnlessTheyAreText)
{
    Book.SetNumber(1, 1, 0);
    // Looks the same as the number beside it but is text, so hiding zeros must not touch it.
    Book.SetText(1, 2, QStringLiteral("0"));
    Book.SetShowZeroValues(false);
    Range(0, 0, 1, 2);
    Draw(1);
    EXPECT_EQ(Canvas.TextStrings(), QStringList{"0"});
}

TEST_F(PageBody, EdgeRules)
{
    struct Case
    {
        const char *Name;
        bool LineStyle, GridLine, GridLineNoFixed;
        int BorderStyle;
        int Edges;
    };
    // A page of one fixed row and column and 2 x 2 body cells: 9 cells.
    const Case cases[] = {
        {"no borders", false, false, false, F1LineNone, 0},
        {"cell borders", false, false, false, F1LineThin, 36},
        {"line styles draw inner edges once", true, false, false, F1LineDashed, 24},
        {"line styles and grid lines draw every side", true, true, false, F1LineDashed, 36},
        {"grid lines in the body only", false, false, true, F1LineNone, 16},
    };
    for (const Case &c : cases) {
        Report.IsPrintLineStyle = c.LineStyle;
        Report.PrintGridLine = c.GridLine;
        Report.PrintGridLineNoFixedRect = c.GridLineNoFixed;
        Report.IsDrawBorder = false;
        // The cases share one grid, so each sets the borders of all nine cells again, F1LineNone
        // included.
        Borders(1, 1, 3, 3, c.BorderStyle);
        Range(1, 1, 3, 3);
        Draw(1);
        EXPECT_EQ(EdgeCount(), c.Edges) << c.Name;
    }
}

TEST_F(PageBody, FrameSidesOutsideDrawBorderAreWhite)
{
    Report.DrawBorder = xdbTop | xdbBottom;
    Range(0, 0, 2, 2);
    Draw(1);
    QStringList frame;
    // The frame's lines are told by their double pen width. All four sides are drawn, and those
    // not in DrawBorder only change colour.
    for (const RecordedLine &line : Canvas.Lines)
        if (line.Pen.Width == 2 * GetReportInfo().PenWidth())
            frame << line.Pen.Color.name();
    EXPECT_EQ(frame, QStringList({"#ffffff", "#000000", "#ffffff", "#000000"})); // left, top, right, bottom
}

TEST_F(PageBody, EmptyRuledRowsFillAShortLastPage)
{
    Report.SetAutoCalcRowCount(false);
    Report.SetRowCountPerPage(20);
    Report.SetDrawNullRow(true);
    Range(2, 0, 60, 1);
    // Rows 3 to 60 are 58 body rows at 18 a page: three full pages up to row 56 and a fourth with
    // rows 57 to 60.
    ASSERT_EQ(Report.GetPageCount(), 4);
    ASSERT_EQ(*Report.Pages().GetPage(3), (TveF1BookReportPage{57, 1, 60, 1}));
    // DrawPage counts pages from 1, GetPage from 0, so this is the page checked above.
    Draw(4);
    // Rows 61 .. 74 ruled empty (20 - 2 fixed rows = 18 on the page), each
    // 5 mm high, and the frame around all of them.
    EXPECT_EQ(EdgeCount(), 14 * 4);
    // Top margin, two fixed rows, four filled and 14 empty ones: 250 + 100 + 200 + 700 = 1250
    // tenths.
    const int frameBottom = 250 + 2 * 50 + 4 * 50 + 14 * 50;
    EXPECT_TRUE(std::any_of(Canvas.Lines.begin(), Canvas.Lines.end(), [&](const RecordedLine &line) {
        return line.Pen.Width == 2 * GetReportInfo().PenWidth() && line.From.y() == At(0, frameBottom).y()
            && line.To.y() == At(0, frameBottom).y();
    }));
}

TEST_F(PageBody, DrawingLeavesTheSelectionAlone)
{
    // Set before merging, paginating and drawing, so a move by any of them would be noticed. The
    // active cell is expected at the selection's first corner, row 4 and column 2.
    Book.SetSelection(4, 2, 5, 3);
    Merge(2, 2, 3, 3);
    Range(1, 1, 8, 4);
    Draw(1);
    EXPECT_EQ(Book.GetSelection(0), (TF1Range{4, 2, 5, 3}));
    EXPECT_EQ(Book.Row(), 4);
    EXPECT_EQ(Book.Col(), 2);
}

} // namespace
