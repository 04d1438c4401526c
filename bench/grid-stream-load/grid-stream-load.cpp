// Loading a report template from our stored stream, and freeing it, against
// two others in the same run:
// - the floor: inflating the same payload and building its cells and border
//   pieces into lists, freed again (grid-stream-load-floor);
// - loading the same template from an Excel workbook (grid-stream-load).
// Each side's cells are checked against the template's.
#include "../BenchBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 200, kCols = 60;

// A 200 x 60 template: a merged title, heading rows, a bordered data area of
// texts and numbers, sized rows and columns.
void FillTemplate(TF1Book &book)
{
    book.SetMaxRow(kRows);
    book.SetMaxCol(kCols);
    book.SetEntry(1, 1, QStringLiteral("全部职工工资及津贴补贴统计表"));
    TF1CellFormat title = book.CreateNewCellFormat();
    title.SetMergeCells(true);
    title.SetAlignHorizontal(F1HAlignCenter);
    title.SetFontSize(16);
    title.SetFontBold(true);
    book.SetCellFormat(TF1Range{1, 1, 1, kCols}, title);
    TF1CellFormat frame = book.CreateNewCellFormat();
    for (int side :
         {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal})
        frame.SetBorderStyle(side, F1LineThin);
    book.SetCellFormat(TF1Range{3, 1, kRows, kCols}, frame);
    TF1CellFormat head = book.CreateNewCellFormat();
    head.SetPatternStyle(1);
    head.SetPatternFG(F1Rgb(230, 230, 230));
    head.SetWordWrap(true);
    book.SetCellFormat(TF1Range{3, 1, 4, kCols}, head);
    TF1CellFormat money = book.CreateNewCellFormat();
    money.SetNumberFormat(QStringLiteral("#,##0.00"));
    book.SetCellFormat(TF1Range{5, 2, kRows, kCols}, money);
    for (int col = 1; col <= kCols; ++col) {
        book.SetEntry(3, col, QStringLiteral("栏目%1").arg(col));
        book.SetText(4, col, QString::number(col));
        book.SetColWidth(col, col == 1 ? 3000 : 1500);
    }
    for (int row = 5; row <= kRows; ++row) {
        book.SetEntry(row, 1, QStringLiteral("单位%1").arg(row - 4));
        for (int col = 2; col <= kCols; ++col)
            book.SetNumber(row, col, row * 100.25 + col);
    }
    book.SetRowHeight(1, 600);
    book.SetRowHeight(3, 4, 500, false);
    book.SetFixedRows(4);
    book.SetFixedCols(1);
}

struct Template
{
    TF1Book book;
    QByteArray stream, workbook;
    Template()
    {
        FillTemplate(book);
        stream = book.WriteToBytes();
        QTemporaryDir dir;
        const QString path = dir.filePath("template.xlsx");
        book.Write(path, F1FileExcel);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        workbook = file.readAll();
    }
};

const Template &Files()
{
    static const Template files;
    return files;
}

void Load(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        auto book = std::make_unique<TF1Book>();
        book->ReadFromBytes(bytes);
        benchmark::DoNotOptimize(book->MaxRow());
    }
    TF1Book book;
    book.ReadFromBytes(bytes);
    ReportChecked(state, CheckSameCells(book, Files().book));
}

void FromStream(benchmark::State &state)
{
    Load(state, Files().stream);
}
void FromExcel(benchmark::State &state)
{
    Load(state, Files().workbook);
}

void Inflate(benchmark::State &state)
{
    std::int64_t checked = 0;
    for (auto _ : state) {
        const BookFloorReader floor(Files().stream);
        if (checked == 0) {
            state.PauseTiming();
            checked = CheckFloorBook(floor, Files().book);
            state.ResumeTiming();
        }
    }
    ReportChecked(state, checked);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Files();
    RegisterBenchSides({{"FromStream", FromStream, 200}, {"Inflate", Inflate, 200}, {"FromExcel", FromExcel, 10}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"grid-stream-load", "FromStream", "FromExcel", "0.1"},
                                    {"grid-stream-load-floor", "FromStream", "Inflate", "1.3"}});
}
