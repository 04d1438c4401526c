// TF1Book: column widths fitted to their texts.
#include "TF1Book.h"

#include "TF1CellPainter.h"

#include <QFontMetricsF>
#include <cmath>

void TF1Book::SetColWidthAuto(int row1, int col1, int row2, int col2, bool setDefault)
{
    const TF1Range range =
        TF1Range{std::max(1, row1), std::max(1, col1), std::min(row2, MaxRow()), std::min(col2, MaxCol())}.Normalized();
    TF1Sheet::CheckRange(range);
    // Widths are measured as the grid shows them at full size: 96 pixels an
    // inch, a character 7 pixels wide, 2 pixels in from each side.
    constexpr double pixelsPerPoint = 96.0 / 72.0, charPixels = 7, insetPixels = 5;
    std::map<int, double> widest; // column -> pixels
    const TF1Sheet &sheet = ActiveSheet();
    sheet.ForEachCell(range, [&](int row, int col, const TF1Cell &cell) {
        const TF1Range area = sheet.MergedAreaAt(row, col);
        if (!cell.HasValue() || area.Cols() > 1)
            return; // a text spread over merged columns sizes none of them
        const TF1Xf xf = CellXf(row, col);
        const QFont font = TF1CellPainter::ScreenFont(xf.Font, DefaultFontName(), DefaultFontSize(), pixelsPerPoint);
        const QString text = FormattedText(row, col);
        double pixels = 0;
        for (const QString &line : text.split(u'\n'))
            pixels = std::max(pixels, QFontMetricsF(font).horizontalAdvance(line));
        widest[col] = std::max(widest[col], pixels);
    });
    for (int col = range.Col1; col <= range.Col2; ++col) {
        const auto found = widest.find(col);
        if (found != widest.end() && found->second > 0)
            SetColWidth(col, std::min(F1MaxColWidth, int(std::ceil((found->second + insetPixels) * 256 / charPixels))));
        else if (setDefault)
            ActiveSheet().EditCol(col, [](TF1LineInfo &info) { info.Size = -1; });
    }
}
