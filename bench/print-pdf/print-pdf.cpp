// Prints a 500-row x 20-column sub-table (two heading rows repeated, ruled
// cells, about 16 A4 pages) into a PDF file through the print library, its
// pagination included, against drawing the same cell texts and grid lines
// (each edge once) with QPainter on a QPdfWriter in the same run. Both sides'
// files are read back with pdftotext: their pages and every cell's text.

#include "../BenchRatio.h"
#include "TF1Book.h"
#include "vePrinterDevice.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"
#include "veReportPrinting.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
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

// The PDF's text read back by pdftotext: as many pages as printed, every
// heading on them and every body cell's text as often as the sheet holds it.
// The number of texts checked.
std::int64_t CheckPdfText(const QString &fileName, int pages, const QString &what)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName, QStringLiteral("-")});
    BenchCheck(reader.waitForFinished(120000) && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
               what + QStringLiteral(": pdftotext could not read it"));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    BenchCheck(pages > 0 && text.count(QLatin1Char('\f')) == pages,
               what + QStringLiteral(": %1 pages read back, %2 printed").arg(text.count(QLatin1Char('\f'))).arg(pages));
    QHash<QString, int> found;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ++found[word];
    QHash<QString, int> expected;
    const TF1Book &book = Sheet();
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            const QString cell = book.FormattedText(row, col);
            if (row > kFixedRows)
                ++expected[cell];
            else
                expected.insert(cell, 1); // repeated on the pages of its columns
        }
    }
    std::int64_t checked = 0;
    for (auto cell = expected.cbegin(); cell != expected.cend(); ++cell, ++checked)
        BenchCheck(found.value(cell.key()) >= cell.value(),
                   what
                       + QStringLiteral(": \"%1\" read back %2 times, not %3")
                             .arg(cell.key())
                             .arg(found.value(cell.key()))
                             .arg(cell.value()));
    return checked;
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
    const QString fileName = BenchFile(QStringLiteral("library.pdf"));
    for (auto _ : state) {
        report.Paginate();
        TvePrinterDevice device(fileName);
        BenchCheck(report.PrintPagesOn(device, 1, report.GetPageCount(), false) == TvePrintResult::Printed,
                   QStringLiteral("the library printed nothing"));
    }
    ReportChecked(state, CheckPdfText(fileName, report.GetPageCount(), QStringLiteral("the library's PDF")));
}

// The same pages drawn by hand: cell texts, then the grid's lines, each edge
// once: a line across the page at every row edge, one down at every column edge.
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
                const int lastCol = std::min(firstCol + colsPerPage - 1, kCols);
                const int left = 100, right = left + (lastCol - firstCol + 1) * kColTenths;
                const int top = 250, bottom = top + int(rows.size()) * kRowTenths;
                int y = top;
                for (int row : rows) {
                    int x = left;
                    for (int col = firstCol; col <= lastCol; ++col) {
                        const QRect cell(QPoint(px(x), px(y)), QPoint(px(x + kColTenths), px(y + kRowTenths)));
                        painter.drawText(cell.adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignBottom,
                                         book.FormattedText(row, col));
                        x += kColTenths;
                    }
                    y += kRowTenths;
                }
                for (y = top; y <= bottom; y += kRowTenths)
                    painter.drawLine(px(left), px(y), px(right), px(y));
                for (int x = left; x <= right; x += kColTenths)
                    painter.drawLine(px(x), px(top), px(x), px(bottom));
            }
        }
        BenchCheck(painter.end(), QStringLiteral("QPainter could not finish the PDF"));
    }
    ReportChecked(state, CheckPdfText(fileName, pages, QStringLiteral("the baseline's PDF")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    GetReportInfo().RefreshFrom(TvePrnInfo()); // 600 dots per inch, as the baseline
    RegisterBenchSides({{"LibraryPdf", LibraryPdf}, {"PainterPdf", PainterPdf}});
    return RunBenchmarksWithRatios(&argc, argv, {{"print-pdf", "LibraryPdf", "PainterPdf", "2"}});
}
