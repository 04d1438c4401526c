/*
 * Checks where a page's texts land, in pixels, by drawing on a canvas that records each text with
 * its position and font. Draw starts a new recording, paginates and draws one page; Text then
 * looks up a recorded string and X and Y turn expected tenths of a millimetre into pixels. Titles
 * are placed upwards from the bottom of their area and footers downwards from the top of theirs,
 * which is why the expected heights subtract or add the inset. Settings must be made before Draw.
 */
#include "PrintFixture.h"
#include "RecordingCanvas.h"
#include "veReportInfo.h"

namespace {

// One cell "甲" of 25.4 x 5 mm on A4; blocks in 10-point text, which the
// recording canvas makes 20 pixels high.
class Composition : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        SetColTwips(1, 10, TwipsOf(254));
        SetRowTwips(1, 100, TwipsOf(50));
        Book.SetDefaultFontSize(10);
        Book.SetText(1, 1, QStringLiteral("甲"));
        Report.SetMaxRow(1);
        Report.SetMaxCol(1);
    }
    // The recording is replaced first, so a text found afterwards comes from this call and not
    // from an earlier one in the same test. Paginating each time lets changes to the rows or
    // breaks take effect.
    void Draw(int page = 1, TveDrawTarget target = dtPreview)
    {
        Canvas = RecordingCanvas();
        Report.Paginate();
        Report.DrawPage(Canvas, page, target);
    }
    const RecordedText &Text(const QString &text)
    {
        const RecordedText *found = Canvas.FindText(text);
        // Returned when the text was not drawn, so the test records a failure and goes on instead
        // of following a null pointer. It is static because the caller receives a reference.
        static const RecordedText none;
        EXPECT_TRUE(found) << text.toStdString();
        return found ? *found : none;
    }
    // Converts through the shared report info, so the expected positions follow the same
    // resolution as the drawing.
    static int X(int tenths) { return GetReportInfo().ToPixelsX(tenths); }
    static int Y(int tenths) { return GetReportInfo().ToPixelsY(tenths); }

    // Texts are drawn 2 x the pen width (6 pixels) inside their rectangles;
    // a line of text steps 22 pixels (20 + 2, x 1.01).
    static constexpr int kInset = 12;
    static constexpr int kLineStep = 22;
    RecordingCanvas Canvas;
};

TEST_F(Composition, BlocksSitInTheirAreas)
{
    Report.Title.SetText(QStringLiteral("标题"));
    Report.TitleLeft.SetText(QStringLiteral("左"));
    Report.TitleRight.SetText(QStringLiteral("右"));
    Report.Footer.SetText(QStringLiteral("注"));
    Report.FooterLeft.SetText(QStringLiteral("脚"));
    Report.FooterCenter.SetText(QStringLiteral("中"));
    Draw();
    // The printable width runs from 100 to 2000 tenths, the 2100 of the paper less 100 on each
    // side. Both ends are pulled in by the inset.
    const int left = X(100) + kInset, right = X(2000) - kInset;
    // Two characters of 20 pixels make the title 40 wide. The main title ends at 200 tenths, and
    // the side titles end 50 lower, at the top margin of 250.
    EXPECT_EQ(Text(QStringLiteral("标题")).TopLeft, QPoint((left + right - 40) / 2, Y(200) - kInset - kLineStep));
    EXPECT_EQ(Text(QStringLiteral("左")).TopLeft, QPoint(left, Y(250) - kInset - kLineStep));
    EXPECT_EQ(Text(QStringLiteral("右")).TopLeft, QPoint(right - 20, Y(250) - kInset - kLineStep));
    // The main footer starts 100 tenths above the paper's end. The left and centre footers start
    // at 150, directly under the printable area.
    EXPECT_EQ(Text(QStringLiteral("注")).TopLeft, QPoint(left, Y(2970 - 100) + kInset));
    EXPECT_EQ(Text(QStringLiteral("脚")).TopLeft, QPoint(left, Y(2970 - 150) + kInset));
    EXPECT_EQ(Text(QStringLiteral("中")).TopLeft, QPoint((left + right - 20) / 2, Y(2970 - 150) + kInset));
    // The cell: left-aligned text at the bottom of its row under the top margin.
    EXPECT_EQ(Text(QStringLiteral("甲")).TopLeft, QPoint(left, Y(300) - kInset - kLineStep));
}

TEST_F(Composition, APageOutsideTheListDrawsNothing)
{
    Report.Title.SetText(QStringLiteral("标题"));
    Draw(2);
    EXPECT_TRUE(Canvas.Texts.empty());
    EXPECT_TRUE(Canvas.Lines.empty());
}

TEST_F(Composition, CentringMovesTheCellsAndNotTheBlocks)
{
    Report.TitleLeft.SetText(QStringLiteral("左"));
    Report.SetHortCenter(true);
    Draw();
    EXPECT_EQ(Text(QStringLiteral("左")).TopLeft.x(), X(100) + kInset);
    // The cell's 254 tenths are centred on the whole paper: (2100 - 254) / 2 = 923.
    EXPECT_EQ(Text(QStringLiteral("甲")).TopLeft.x(), X((2100 - 254) / 2) + kInset);
    // The shift is worked out for the drawing and does not stay in the margin, or a second draw
    // would start from the moved position.
    EXPECT_EQ(Report.Margin.Left, 100);
}

TEST_F(Composition, AutomaticFooterFollowsTheCells)
{
    // Five rows of 5 mm under a top margin of 25 mm: the bottom margin
    // becomes 2970 - 250 - 250 = 2470, the footer area 2470 + 100 - 150.
    Report.SetMaxRow(5);
    Report.SetAutoFooterPos(true);
    Report.Footer.SetText(QStringLiteral("注"));
    Report.FooterLeft.SetText(QStringLiteral("脚"));
    Draw();
    // 2970 - 2470 = 500 tenths is where the fifth row ends, 250 + 5 x 50, so the side footer
    // follows the cells directly and the main footer comes 50 below it.
    EXPECT_EQ(Text(QStringLiteral("脚")).TopLeft.y(), Y(2970 - 2470) + kInset);
    EXPECT_EQ(Text(QStringLiteral("注")).TopLeft.y(), Y(2970 - 2420) + kInset);
    EXPECT_EQ(Report.Margin.Bottom, 150);
}

TEST_F(Composition, MacrosAreExpandedAfterTheirAmpersand)
{
    // Breaks at 2 and 3 give three pages of one row, so page 3 holds row 3 alone.
    Book.AddRowPageBreak(2);
    Book.AddRowPageBreak(3);
    Report.SetMaxRow(3);
    // The last page number has no ampersand and must be printed as it stands.
    Report.FooterRight.SetText(QStringLiteral("第&[页码]页 共&[总页数]页 [页码]"));
    Report.Macro.SetValue(QStringLiteral("[单位名称]"), QStringLiteral("北京"));
    Report.Macro.SetValue(QStringLiteral("[Unit]"), QStringLiteral("x"));
    Report.FooterLeft.SetText(QStringLiteral("&[单位名称]&[Unit]&[unit]"));
    QStringList before;
    // The page macro already has its value when this handler runs, so the handler can read it or
    // build on it.
    Report.OnDrawBefore = [&](int page, TveDrawTarget) {
        before << Report.Macro.GetValue(QStringLiteral("[页码]"), {}) + QLatin1Char('/') + QString::number(page);
    };
    QString bounds;
    Report.OnDrawOnePageEx = [&](int count, int page, int startRow, int startCol, int endRow, int endCol,
                                 TReportMacro &, TveDrawTarget) {
        bounds = QStringLiteral("%1/%2: %3,%4-%5,%6")
                     .arg(page)
                     .arg(count)
                     .arg(startRow)
                     .arg(startCol)
                     .arg(endRow)
                     .arg(endCol);
    };
    Draw(3);
    EXPECT_EQ(before, QStringList{"3/3"});
    EXPECT_EQ(bounds, QStringLiteral("3/3: 3,1-3,1"));
    // The ampersand disappears together with the name it introduces. A name that finds no value
    // keeps both.
    EXPECT_TRUE(Canvas.FindText(QStringLiteral("第3页 共3页 [页码]")));
    // Names are stored in lower case: only a lower-case text matches them.
    EXPECT_TRUE(Canvas.FindText(QStringLiteral("北京&[Unit]x")));
}

TEST_F(Composition, WordBreakKeepsAnOverWideCharacterOnItsOwnLine)
{
    // Leaves 50 tenths, or 118 pixels, less 12 on each side: 94 pixels. A character at size 100 is
    // 200 pixels wide, so neither fits, and each still gets a line.
    Report.Margin.Left = 1000;
    Report.Margin.Right = 1050;
    Report.TitleLeft.SetText(QStringLiteral("甲乙"));
    Report.TitleLeft.Font.Size = 100;
    Draw();
    const RecordedText &first = Text(QStringLiteral("甲"));
    const RecordedText &second = Text(QStringLiteral("乙"));
    EXPECT_EQ(first.TopLeft.x(), second.TopLeft.x());
    EXPECT_EQ(second.TopLeft.y() - first.TopLeft.y(), 204); // (200 + 2) x 1.01
}

TEST_F(Composition, SelfAdaptNeverShrinksBelowSizeFour)
{
    Report.Margin.Left = 1000;
    Report.Margin.Right = 1050;
    Report.TitleLeft.SetText(QStringLiteral("一二三四五六七八九十"));
    Report.TitleLeft.TextFormat = xtcSelfAdapt;
    Report.TitleLeft.Font.Size = 30;
    Report.TitleCenter.SetText(QStringLiteral("一"));
    Report.TitleCenter.TextFormat = xtcSelfAdapt;
    Report.TitleCenter.Font.Size = 60;
    Draw();
    // Ten characters, each twice the font size in pixels, need 100 pixels at size 5 and 80 at size
    // 4, so 4 is the first size that fits into 94.
    EXPECT_EQ(Text(QStringLiteral("一二三四五六七八九十")).Font.Size, 4);
    // One character in 94 pixels of room shrinks until it fits: 2 x 47.
    EXPECT_EQ(Text(QStringLiteral("一")).Font.Size, 47);
    // The smaller size applies to the drawing alone; the block keeps the size that was set.
    EXPECT_EQ(Report.TitleLeft.Font.Size, 30);
}

TEST_F(Composition, PrinterAdjustmentMovesTheWholePrintoutOnlyOnThePrinter)
{
    Report.TitleLeft.SetText(QStringLiteral("左"));
    // The adjustments are in whole millimetres, while the margins are in tenths: 2 moves right
    // from 100 to 120, and -1 moves up from 250 to 240.
    Report.Margin.PrintOffsetHorz = 2;
    Report.Margin.PrintOffsetVert = -1;
    Draw(1, dtPreview);
    EXPECT_EQ(Text(QStringLiteral("左")).TopLeft, QPoint(X(100) + kInset, Y(250) - kInset - kLineStep));
    EXPECT_EQ(Text(QStringLiteral("甲")).TopLeft, QPoint(X(100) + kInset, Y(300) - kInset - kLineStep));
    Draw(1, dtPrinter);
    EXPECT_EQ(Text(QStringLiteral("左")).TopLeft, QPoint(X(120) + kInset, Y(240) - kInset - kLineStep));
    EXPECT_EQ(Text(QStringLiteral("甲")).TopLeft, QPoint(X(120) + kInset, Y(290) - kInset - kLineStep));
    // Centred cells move with the adjustment too.
    Report.SetHortCenter(true);
    Draw(1, dtPrinter);
    EXPECT_EQ(Text(QStringLiteral("甲")).TopLeft.x(), X((2100 - 254) / 2 + 20) + kInset);
    EXPECT_EQ(Report.Margin.Left, 100);
}

TEST_F(Composition, ThePrintersOffsetMovesThePaperOrigin)
{
    Report.TitleLeft.SetText(QStringLiteral("左"));
    // Draw would replace the canvas and lose the offset, so its steps are repeated here with the
    // offset set in between.
    Canvas = RecordingCanvas();
    Canvas.Offset = QPoint(100, 50);
    Report.Paginate();
    Report.DrawPage(Canvas, 1, dtPrinter);
    // 100 pixels at 600 dots per inch are 42 tenths of a millimetre.
    EXPECT_EQ(Text(QStringLiteral("左")).TopLeft.x(), X(100 - 42) + kInset);
}

} // namespace
