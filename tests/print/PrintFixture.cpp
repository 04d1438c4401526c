/*
 * Puts the report on a 210 x 297 mm geometry, binds it to the fixture's grid and turns paginated
 * pages into short strings. SetUp has to run before a test paginates or draws.
 */
#include "PrintFixture.h"

#include "veReportInfo.h"

#include <cmath>

int TwipsOf(int tenths)
{
    // Rounded to the nearest twip: 254 tenths give 1440, 50 give 283 (from 283.46).
    return int(std::lround(tenths * 1440.0 / 254.0));
}

void PrintFixture::SetUp()
{
    // A reference to the shared geometry, so what one test changed is set anew here.
    TReportInfo &info = GetReportInfo();
    info.PaperWidthMM = 210;
    info.PaperHeightMM = 297;
    info.Orientation = 0;
    info.RefreshFrom(TvePrnInfo());
    Report.F1Book = &Book;
}

void PrintFixture::SetColTwips(int first, int last, int twips)
{
    Book.SetColWidthTwips(first, last, twips);
}

void PrintFixture::SetRowTwips(int first, int last, int twips)
{
    Book.SetRowHeight(first, last, twips, false);
}

QStringList PrintFixture::PageTexts() const
{
    QStringList texts;
    for (int i = 0; i < Report.Pages().Count(); ++i) {
        const TveF1BookReportPage &page = *Report.Pages().GetPage(i);
        texts << QStringLiteral("rows %1-%2 cols %3-%4")
                     .arg(page.StartRow)
                     .arg(page.EndRow)
                     .arg(page.StartCol)
                     .arg(page.EndCol);
    }
    return texts;
}
