// Prints a 500-row x 20-column sub-table (two heading rows repeated, ruled
// cells, about 16 A4 pages) into a PDF file through the print library,
// against drawing the same cell texts and grid lines with QPainter on a
// QPdfWriter in the same run. Both sides write a file and are checked.

#include "../BenchRatio.h"
#include "TF1Book.h"
#include "vePrinterDevice.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"
#include "veReportPrinting.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

const int kRows = 500, kCols = 20, kFixedRows = 2;
const int kColTenths = 150, kRowTenths = 40; // 15 x 4 mm cells
const int kDpi = 600;

int Twips(int tenths)
{
    return int(std::lround(tenths * 1440.0 / 254.0));
}

void BuildSheet(TF1Book &book)
{
    book.SetMaxRow(kRows);
    book.SetMaxCol(kCols);
    book.SetDefaultFontSize(9);
    book.SetColWidthTwips(1, kCols, Twips(kColTenths));
    book.SetRowHeight(1, kRows, Twips(kRowTenths), false);
    for (int col = 1; col <= kCols; ++col) {
        book.SetText(1, col, QStringLiteral("指标%1").arg(col));
        book.SetText(2, col, QStringLiteral("本期"));
    }
    for (int row = 3; row <= kRows; ++row) {
        book.SetText(row, 1, QStringLiteral("单位%1").arg(row - 2));
        for (int col = 2; col <= kCols; ++col)
            book.SetNumber(row, col, (row * 131 + col * 17) % 100000 / 100.0);
    }
    TF1CellFormat ruled;
    for (int side : {0, 1, 2, 3, -1, -2})
        ruled.SetBorderStyle(side, F1LineThin);
    book.SetCellFormat(TF1Range{1, 1, kRows, kCols}, ruled);
}

TF1Book &Sheet()
{
    static TF1Book book;
    static const bool built = (BuildSheet(book), true);
    (void)built;
    return book;
}

void LibraryPdf(benchmark::State &state)
{
    TveF1BookReport report;
    report.F1Book = &Sheet();
    report.SetFixedRow(kFixedRows);
    report.SetMaxRow(kRows);
    report.SetMaxCol(kCols);
    report.Title.SetText(QStringLiteral("2024年度统计表"));
    report.FooterCenter.SetText(QStringLiteral("第&[页码]页 共&[总页数]页"));
    report.Paginate();
    const QString fileName = BenchFile(QStringLiteral("library.pdf"));
    for (auto _ : state) {
        TvePrinterDevice device(fileName);
        BenchCheck(report.PrintPagesOn(device, 1, report.GetPageCount(), false) == TvePrintResult::Printed,
                   QStringLiteral("the library printed nothing"));
    }
    BenchCheck(QFileInfo(fileName).size() > 0, QStringLiteral("the library's PDF is empty"));
    ReportChecked(state, report.GetPageCount());
}

// The same pages drawn by hand: cell texts and the four edges of every cell.
void PainterPdf(benchmark::State &state)
{
    const TF1Book &book = Sheet();
    const QString fileName = BenchFile(QStringLiteral("painter.pdf"));
    const auto px = [](int tenths) { return int(std::lround(tenths * kDpi / 254.0)); };
    const int bodyRowsPerPage = (2970 - 250 - 150) / kRowTenths - kFixedRows;
    const int colsPerPage = (2100 - 200) / kColTenths;
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(fileName);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(9 * kDpi / 72);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 6));
        pages = 0;
        for (int firstCol = 1; firstCol <= kCols; firstCol += colsPerPage) {
            for (int firstRow = kFixedRows + 1; firstRow <= kRows; firstRow += bodyRowsPerPage) {
                if (pages++ > 0)
                    writer.newPage();
                std::vector<int> rows = {1, 2};
                for (int row = firstRow; row < firstRow + bodyRowsPerPage && row <= kRows; ++row)
                    rows.push_back(row);
                int y = 250;
                for (int row : rows) {
                    int x = 100;
                    for (int col = firstCol; col < firstCol + colsPerPage && col <= kCols; ++col) {
                        const QRect cell(QPoint(px(x), px(y)), QPoint(px(x + kColTenths), px(y + kRowTenths)));
                        painter.drawText(cell.adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignBottom,
                                         book.FormattedText(row, col));
                        painter.drawLine(cell.topLeft(), cell.topRight());
                        painter.drawLine(cell.topRight(), cell.bottomRight());
                        painter.drawLine(cell.bottomRight(), cell.bottomLeft());
                        painter.drawLine(cell.bottomLeft(), cell.topLeft());
                        x += kColTenths;
                    }
                    y += kRowTenths;
                }
            }
        }
        BenchCheck(painter.end(), QStringLiteral("QPainter could not finish the PDF"));
    }
    BenchCheck(QFileInfo(fileName).size() > 0, QStringLiteral("the baseline's PDF is empty"));
    ReportChecked(state, pages);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    GetReportInfo().RefreshFrom(TvePrnInfo()); // 600 dots per inch, as the baseline
    RegisterBenchSides({{"LibraryPdf", LibraryPdf}, {"PainterPdf", PainterPdf}});
    return RunBenchmarksWithRatios(&argc, argv, {{"print-pdf", "LibraryPdf", "PainterPdf", "3"}});
}
