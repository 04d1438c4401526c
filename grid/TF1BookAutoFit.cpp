// TF1Book: column widths fitted to their texts.
#include "TF1Book.h"

#include "TF1CellPainter.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Widths are measured as the grid shows them at full size: 96 pixels an
// inch, a character 7 pixels wide, 2 pixels in from each side.
constexpr double kPixelsPerPoint = 96.0 / 72.0, kCharPixels = 7, kInsetPixels = 5;

double TextPixels(const QFont &font, const QString &text)
{
    double pixels = 0;
    for (const QString &line : text.split(u'\n'))
        pixels = std::max(pixels, QFontMetricsF(font).horizontalAdvance(line));
    return pixels;
}

int WidthForPixels(double pixels)
{
    return std::min(F1MaxColWidth, int(std::ceil((pixels + kInsetPixels) * 256 / kCharPixels)));
}

} // namespace

void TF1Book::SetColWidthAuto(int row1, int col1, int row2, int col2, bool setDefault)
{
    const TF1Range range =
        TF1Range{std::max(1, row1), std::max(1, col1), std::min(row2, MaxRow()), std::min(col2, MaxCol())}.Normalized();
    TF1Sheet::CheckRange(range);
    std::map<int, double> widest; // column -> pixels
    const TF1Sheet &sheet = ActiveSheet();
    sheet.ForEachCell(range, [&](int row, int col, const TF1Cell &cell) {
        const TF1Range area = sheet.MergedAreaAt(row, col);
        if (!cell.HasValue() || area.Cols() > 1)
            return; // a text spread over merged columns sizes none of them
        const TF1Xf xf = CellXf(row, col);
        const QFont font = TF1CellPainter::ScreenFont(xf.Font, DefaultFontName(), DefaultFontSize(), kPixelsPerPoint);
        widest[col] = std::max(widest[col], TextPixels(font, FormattedText(row, col)));
    });
    for (int col = range.Col1; col <= range.Col2; ++col) {
        const auto found = widest.find(col);
        if (found != widest.end() && found->second > 0)
            SetColWidth(col, WidthForPixels(found->second));
        else if (setDefault)
            ActiveSheet().EditCol(col, [](TF1LineInfo &info) { info.Size = -1; });
    }
}

void TF1Book::WidenColsToHeadings(int col1, int col2)
{
    const QFont font = TF1CellPainter::ScreenFont(TF1Font(), DefaultFontName(), DefaultFontSize(), kPixelsPerPoint);
    for (int col = std::max(1, col1); col <= std::min(col2, MaxCol()); ++col) {
        const int width = WidthForPixels(TextPixels(font, ColHeadingText(col)));
        if (ColWidth(col) < width)
            SetColWidth(col, width);
    }
}
