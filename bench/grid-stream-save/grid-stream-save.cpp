// Saves a 200 x 60 report template (merged titles and headings, borders on
// every cell, fills, fonts, number formats, page breaks) as the grid's own
// stored workbook, against two others in the same run, each writing a file:
// - the floor: compressing the same payload with zlib as the stream does and
//   writing it (grid-stream-save-floor);
// - writing the same book as .xlsx (the grid's Excel writer, over
//   libxlsxwriter) (grid-stream-save).
// The stored files must be the stream's bytes; the .xlsx must read back with
// the template's cells.

#include "../BenchBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

const int kRows = 200, kCols = 60;

void BuildTemplate(TF1Book &book)
{
    book.SetMaxRow(kRows);
    book.SetMaxCol(kCols);
    book.SetColWidth(1, 1, 4000);
    book.SetColWidth(2, kCols, 2600);
    book.SetRowHeight(1, 1, 600, false);
    book.SetRowHeight(2, 3, 400, false);

    book.SetEntry(1, 1, "2024年度单位基本情况统计表");
    book.SetSelection(1, 1, 1, kCols);
    TF1CellFormat title;
    title.SetMergeCells(true);
    title.SetFontSize(16);
    title.SetFontBold(true);
    title.SetAlignHorizontal(F1HAlignCenter);
    title.SetAlignVertical(F1VAlignCenter);
    book.SetCellFormat(title);

    TF1CellFormat heading;
    heading.SetFontBold(true);
    heading.SetAlignHorizontal(F1HAlignCenter);
    heading.SetWordWrap(true);
    heading.SetPatternStyle(1);
    heading.SetPatternFG(F1Rgb(230, 230, 230));
    book.SetSelection(2, 1, 3, kCols);
    book.SetCellFormat(heading);
    book.SetEntry(2, 1, "项目");
    for (int c = 2; c < kCols; c += 2) {
        book.SetEntry(2, c, QStringLiteral("指标%1").arg(c / 2));
        book.SetSelection(2, c, 2, c + 1);
        TF1CellFormat merge;
        merge.SetMergeCells(true);
        book.SetCellFormat(merge);
        book.SetEntry(3, c, "本期");
        book.SetEntry(3, c + 1, "上年同期");
    }

    TF1CellFormat money;
    money.SetNumberFormat("#,##0.00");
    book.SetSelection(4, 2, kRows, kCols);
    book.SetCellFormat(money);
    TF1CellFormat total;
    total.SetFontBold(true);
    total.SetPatternStyle(1);
    total.SetPatternFG(F1Rgb(166, 246, 246));
    for (int r = 4; r <= kRows; ++r) {
        book.SetText(r, 1, r % 10 == 0 ? QStringLiteral("合计") : QStringLiteral("项目%1").arg(r - 3));
        for (int c = 2; c <= kCols; ++c)
            book.SetNumber(r, c, (r * 131 + c * 17) % 100000 / 100.0);
        if (r % 10 == 0) {
            book.SetSelection(r, 1, r, kCols);
            book.SetCellFormat(total);
        }
        if (r % 50 == 0)
            book.AddRowPageBreak(r + 1);
    }

    TF1CellFormat grid;
    for (int side : {0, 1, 2, 3, -1, -2})
        grid.SetBorderStyle(side, F1LineThin);
    book.SetSelection(2, 1, kRows, kCols);
    book.SetCellFormat(grid);
    TF1CellFormat outline;
    for (int side : {0, 1, 2, 3})
        outline.SetBorderStyle(side, F1LineMedium);
    book.SetCellFormat(outline);
    book.SetActiveCell(4, 2);
}

TF1Book &Template()
{
    static TF1Book book;
    static const bool built = (BuildTemplate(book), true);
    Q_UNUSED(built);
    return book;
}

const QString &StreamPath()
{
    static const QString path = BenchFile(QStringLiteral("RpTemplet.vts"));
    return path;
}

const QString &FloorPath()
{
    static const QString path = BenchFile(QStringLiteral("RpTemplet.zlib"));
    return path;
}

const QString &XlsxPath()
{
    static const QString path = BenchFile(QStringLiteral("RpTemplet.xlsx"));
    return path;
}

// The stored workbook of the template, as the stream writes it.
const QByteArray &StreamBytes()
{
    static const QByteArray bytes = Template().WriteToBytes();
    return bytes;
}

// A side's file holds the stream's bytes.
void CheckStoredFile(benchmark::State &state, const QString &path)
{
    QFile file(path);
    BenchCheck(file.open(QIODevice::ReadOnly) && file.readAll() == StreamBytes(), path + QStringLiteral(" differs"));
    ReportChecked(state, StreamBytes().size());
}

void StreamSave(benchmark::State &state)
{
    for (auto _ : state)
        Template().Write(StreamPath(), F1FileBook);
    CheckStoredFile(state, StreamPath());
}

void ZlibSave(benchmark::State &state)
{
    static const QByteArray payload = BookPayload(StreamBytes());
    for (auto _ : state) {
        const QByteArray bytes = FloorBookStream(payload, StreamBytes());
        QFile file(FloorPath());
        BenchCheck(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush(),
                   QStringLiteral("floor write"));
    }
    CheckStoredFile(state, FloorPath());
}

void XlsxSave(benchmark::State &state)
{
    for (auto _ : state)
        Template().Write(XlsxPath(), F1FileExcel);
    TF1Book read;
    read.Read(XlsxPath());
    ReportChecked(state, CheckSameCells(read, Template()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Template().Write(StreamPath(), F1FileBook);
    Template().Write(XlsxPath(), F1FileExcel);
    const qint64 stream = QFileInfo(StreamPath()).size(), xlsx = QFileInfo(XlsxPath()).size();
    std::printf("stream %lld bytes, xlsx %lld bytes: size ratio %.2f\n", static_cast<long long>(stream),
                static_cast<long long>(xlsx), double(stream) / double(xlsx));
    RegisterBenchSides({{"StreamSave", StreamSave, 100}, {"ZlibSave", ZlibSave, 100}, {"XlsxSave", XlsxSave, 10}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"grid-stream-save", "StreamSave", "XlsxSave", "0.2"},
                                    {"grid-stream-save-floor", "StreamSave", "ZlibSave", "2"}});
}
