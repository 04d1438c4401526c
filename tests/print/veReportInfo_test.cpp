/*
 * Checks the printer and paper data that the reports draw with, and the rounding of grid sizes.
 * Printers are described by hand-made TvePrnInfo values passed to RefreshFrom or Refresh, so the
 * results do not depend on the machine. The resolution decides the pixel sizes and pen width, and
 * the printer's papers are added after a built-in list that is searched by size.
 */
#include "veReportInfo.h"
#include "veReportUnits.h"

#include <gtest/gtest.h>

namespace {

TvePrnInfo PrinterWith(std::vector<TvePrnPaperInfo> papers)
{
    TvePrnInfo printer;
    printer.Installed = true;
    printer.DpiX = printer.DpiY = 300;
    printer.Papers = std::move(papers);
    return printer;
}

TEST(ReportInfo, WithoutPrinterDrawsAt600Dots)
{
    TReportInfo info;
    info.RefreshFrom(TvePrnInfo());
    EXPECT_FALSE(info.PrinterInstalled());
    EXPECT_DOUBLE_EQ(info.PixelsPerTenthMM(), 600 / 254.0);
    EXPECT_EQ(info.PenWidth(), 6);
    // 2100 tenths x 600 / 254 = 4960.6, rounded to the nearest pixel; the height is 7015.7 before
    // rounding.
    EXPECT_EQ(info.PaperWidthPixels(), 4961);
    EXPECT_EQ(info.PaperHeightPixels(), 7016);
    EXPECT_EQ(info.Papers().Count(), 5);
}

TEST(ReportInfo, PrinterPapersFollowTheLibrarysOwn)
{
    TReportInfo info;
    info.RefreshFrom(PrinterWith({{77, QStringLiteral("A4 打印机"), 2100, 2970},
                                  {1, QStringLiteral("Letter"), 2159, 2794},
                                  {256, QStringLiteral("自定义"), 1000, 1000}}));
    ASSERT_EQ(info.Papers().Count(), 7); // the size of its own stays out
    // Two entries now have the A4 size. The code comes from the printer's entry, because printers
    // may number papers their own way, while the index stays with the built-in one.
    EXPECT_EQ(info.Papers().GetPaperCode(210, 297, false), 77);
    EXPECT_EQ(info.Papers().IndexOf(210, 297, false), 1);
    // Built-in papers take 0-4 and the printer's A4 takes 5. Tenths are rounded to whole
    // millimetres: 2159 becomes 216.
    EXPECT_EQ(info.Papers().At(6).WidthMM, 216);
    EXPECT_EQ(info.Papers().At(6).HeightMM, 279);
    EXPECT_EQ(info.PenWidth(), 3);
}

TEST(ReportInfo, PaperCodesOfSizes)
{
    TReportPapers papers;
    papers.Refresh(TvePrnInfo());
    struct Case
    {
        int Width, Height;
        bool Landscape;
        int Code, Index;
    };
    // A landscape size is swapped before the search, so 297 x 210 matches A4 only with the flag
    // set. No match gives code 256 and index -1.
    const Case cases[] = {
        {210, 297, false, 9, 1}, {297, 210, true, 9, 1},     {297, 210, false, 256, -1},
        {420, 297, true, 8, 0},  {200, 250, false, 256, -1}, {182, 257, false, 13, 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(papers.GetPaperCode(c.Width, c.Height, c.Landscape), c.Code) << c.Width << "x" << c.Height;
        EXPECT_EQ(papers.IndexOf(c.Width, c.Height, c.Landscape), c.Index) << c.Width << "x" << c.Height;
    }
    int width = 1, height = 2;
    // The argument is a list index, not a paper code: 9 lies outside the five entries and leaves
    // both outputs as they were.
    papers.GetSize(9, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    papers.GetSize(2, width, height);
    EXPECT_EQ(width, 148);
    EXPECT_EQ(height, 210);
}

TEST(ReportUnits, TwipsBecomeTenthsHalvesToEven)
{
    // 360 twips are 63.5 tenths and go up to 64, while 1080 are 190.5 and go down to 190. Negative
    // widths give 0, and 40000 gives 5780 instead of 7056, so large widths are capped.
    const std::pair<int, int> cases[] = {{0, 0},    {1440, 254}, {360, 64},    {1080, 190},
                                         {283, 50}, {-20, 0},    {40000, 5780}};
    for (const auto &[twips, tenths] : cases)
        EXPECT_EQ(TwipsToTenthMM(twips), tenths) << twips;
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
}

} // namespace
