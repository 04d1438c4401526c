// Saves a 200 x 60 report template (merged titles and headings, borders on
// every cell, fills, fonts, number formats, page breaks) as the grid's own
// stored workbook, against writing the same book as .xlsx with libxlsxwriter
// in the same run. Both write a file.

#include "../BenchRatio.h"
#include "TF1Book.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <xlsxwriter.h>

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

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "grid-stream-save: %s failed\n", what);
        std::exit(1);
    }
}

// Writes the active sheet of the book as an .xlsx file, the way an export
// straight from the model does: one cached xlsx format per combination of
// cell format and the four borders around the cell.
class XlsxWriter
{
public:
    explicit XlsxWriter(const TF1Book &book) : Book(book), Sheet(book.ActiveSheet()) {}

    void Write(const QString &fileName)
    {
        Workbook = workbook_new(QFile::encodeName(fileName).constData());
        Check(Workbook != nullptr, "workbook_new");
        lxw_worksheet *ws = workbook_add_worksheet(Workbook, nullptr);
        for (int c = 1; c <= Sheet.MaxCol(); ++c)
            worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), Sheet.ColWidth(c) / 256.0, nullptr);
        for (int r = 1; r <= Sheet.MaxRow(); ++r)
            if (Sheet.RowInfo(r).Size >= 0)
                worksheet_set_row(ws, lxw_row_t(r - 1), Sheet.RowHeight(r) / 20.0, nullptr);
        for (const TF1Range &m : Sheet.Merges()) {
            const QByteArray text = Book.Text(m.Row1, m.Col1).toUtf8();
            worksheet_merge_range(ws, lxw_row_t(m.Row1 - 1), lxw_col_t(m.Col1 - 1), lxw_row_t(m.Row2 - 1),
                                  lxw_col_t(m.Col2 - 1), text.constData(), Format(m.Row1, m.Col1));
        }
        for (int r = 1; r <= Sheet.MaxRow(); ++r)
            for (int c = 1; c <= Sheet.MaxCol(); ++c) {
                const TF1Range area = Sheet.MergedAreaAt(r, c);
                if (!area.IsSingleCell())
                    continue;
                lxw_format *format = Format(r, c);
                const TF1Cell *cell = Sheet.CellAt(r, c);
                if (cell && cell->Type == F1TypeNumber)
                    worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cell->Number, format);
                else if (cell && cell->Type == F1TypeText)
                    worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cell->Text.toUtf8().constData(), format);
                else if (format)
                    worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), format);
            }
        std::vector<lxw_row_t> breaks;
        for (int b : Sheet.RowBreaks)
            breaks.push_back(lxw_row_t(b - 1));
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
        Check(workbook_close(Workbook) == LXW_NO_ERROR, "workbook_close");
    }

private:
    static lxw_color_t Rgb(quint32 bgr)
    {
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }

    lxw_format *Format(int r, int c)
    {
        const TF1Edge edges[4] = {Sheet.TopEdge(r, c), Sheet.LeftEdge(r, c), Sheet.TopEdge(r + 1, c),
                                  Sheet.LeftEdge(r, c + 1)};
        QByteArray key = QByteArray::number(Sheet.XfAt(r, c));
        for (const TF1Edge &e : edges)
            key += ',' + QByteArray::number(e.Style) + ':' + QByteArray::number(e.Color);
        lxw_format *&format = Formats[key];
        if (format)
            return format;
        const TF1Xf xf = Book.CellXf(r, c);
        format = workbook_add_format(Workbook);
        const QByteArray font = xf.Font.Name.toUtf8();
        format_set_font_name(format, font.constData());
        format_set_font_size(format, xf.Font.Size);
        if (xf.Font.Bold) format_set_bold(format);
        if (xf.Font.Italic) format_set_italic(format);
        if (xf.Font.Underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (xf.Font.Strikeout) format_set_font_strikeout(format);
        if (xf.Font.Color) format_set_font_color(format, Rgb(xf.Font.Color));
        static const uint8_t hAligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                          LXW_ALIGN_RIGHT, LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS};
        static const uint8_t vAligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                          LXW_ALIGN_VERTICAL_BOTTOM};
        format_set_align(format, hAligns[xf.HAlign]);
        format_set_align(format, vAligns[xf.VAlign]);
        if (xf.WordWrap) format_set_text_wrap(format);
        const QByteArray numberFormat = xf.NumberFormat.toUtf8();
        format_set_num_format(format, numberFormat.constData());
        if (xf.PatternStyle) {
            format_set_pattern(format, uint8_t(xf.PatternStyle));
            format_set_fg_color(format, Rgb(xf.PatternFG));
            format_set_bg_color(format, Rgb(xf.PatternBG));
        }
        // The line styles of the grid are numbered as xlsx numbers them.
        format_set_top(format, uint8_t(edges[0].Style));
        format_set_left(format, uint8_t(edges[1].Style));
        format_set_bottom(format, uint8_t(edges[2].Style));
        format_set_right(format, uint8_t(edges[3].Style));
        return format;
    }

    const TF1Book &Book;
    const TF1Sheet &Sheet;
    lxw_workbook *Workbook = nullptr;
    QHash<QByteArray, lxw_format *> Formats;
};

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &StreamPath()
{
    static const QString path = Folder().filePath(QStringLiteral("RpTemplet.vts"));
    return path;
}

const QString &XlsxPath()
{
    static const QString path = Folder().filePath(QStringLiteral("RpTemplet.xlsx"));
    return path;
}

void StreamSave(benchmark::State &state)
{
    for (auto _ : state)
        Template().Write(StreamPath(), F1FileBook);
}

void XlsxSave(benchmark::State &state)
{
    for (auto _ : state)
        XlsxWriter(Template()).Write(XlsxPath());
}

BENCHMARK(StreamSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(XlsxSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Template().Write(StreamPath(), F1FileBook);
    XlsxWriter(Template()).Write(XlsxPath());
    const qint64 stream = QFileInfo(StreamPath()).size(), xlsx = QFileInfo(XlsxPath()).size();
    std::printf("stream %lld bytes, xlsx %lld bytes: size ratio %.2f\n", static_cast<long long>(stream),
                static_cast<long long>(xlsx), double(stream) / double(xlsx));
    RunBenchmarksWithRatio(&argc, argv, "grid-stream-save", "StreamSave", "XlsxSave", "0.2");
    return 0;
}
