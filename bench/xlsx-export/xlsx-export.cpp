// A report of 200 x 60 cells with 50 x 20 figures exported from the editor to
// .xlsx (输出到 Excel), against writing the same cells (texts, numbers, the
// body's borders, a merged title row) directly with libxlsxwriter. Both files are read
// back and every cell of the report is checked in them.

#include "../BenchReport.h"
#include "RpEntryPrint.h"

#include <QApplication>
#include <cmath>
#include <xlsxwriter.h>

namespace {

using namespace reportbench;

// Rows above the report's in both files: the title, then the title blocks.
const int kRowsAbove = 2;

TF1Book &Grid()
{
    static TF1Book grid;
    return grid;
}

TRpEntryMgrInfo &Info()
{
    static const std::unique_ptr<TRpEntryMgrInfo> info = OpenReport(Grid());
    return *info;
}

// A figure cell's stored figure, which the export writes at full precision.
bool IsStoredFigure(int row, int col, double number)
{
    return row > kFixedRows && col > kFixedCols && number == Figure(row - kFixedRows, col - kFixedCols);
}

// Every cell of the report read back from the file: a text as shown, a figure
// as its number, as shown or as stored; the number of cells compared.
std::int64_t CheckWorkbook(const QString &fileName, const QString &side)
{
    TF1Book read;
    try {
        read.Read(fileName);
    } catch (const std::exception &error) {
        BenchFail(side + QStringLiteral(": the file does not read back: ") + QString::fromUtf8(error.what()));
    }
    const TF1Book &grid = Grid();
    std::int64_t checked = 0;
    for (int row = 1; row <= kGridRows; ++row) {
        for (int col = 1; col <= kGridCols; ++col, ++checked) {
            const QString shown = grid.Text(row, col);
            const int at = row + kRowsAbove;
            const bool same = read.CellType(at, col) == F1TypeNumber ? read.Number(at, col) == grid.Number(row, col)
                    || read.Number(at, col) == shown.toDouble() || IsStoredFigure(row, col, read.Number(at, col))
                                                                     : read.Text(at, col) == shown;
            if (!same)
                BenchFail(side
                          + QStringLiteral(": R%1C%2 reads back as \"%3\", not \"%4\"")
                                .arg(row)
                                .arg(col)
                                .arg(read.Text(at, col), shown));
        }
    }
    return checked;
}

void EditorExport(benchmark::State &state)
{
    TRpEntryPrint print(Info(), *Report().Conn);
    const QString fileName = BenchFile(QStringLiteral("editor.xlsx"));
    for (auto _ : state)
        BenchCheck(print.ExportToExcelFile(fileName), QStringLiteral("ours: the export failed"));
    ReportChecked(state, CheckWorkbook(fileName, QStringLiteral("ours")));
}

void DirectXlsx(benchmark::State &state)
{
    const TF1Book &grid = Grid();
    const QByteArray fileName = BenchFile(QStringLiteral("direct.xlsx")).toLocal8Bit();
    for (auto _ : state) {
        lxw_workbook *workbook = workbook_new(fileName.constData());
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format *ruled = workbook_add_format(workbook);
        format_set_border(ruled, LXW_BORDER_THIN);
        lxw_format *title = workbook_add_format(workbook);
        format_set_align(title, LXW_ALIGN_CENTER);
        worksheet_merge_range(sheet, 0, 0, 0, kGridCols - 1, Info().ZBName.toUtf8().constData(), title);
        for (int row = 1; row <= kGridRows; ++row) {
            for (int col = 1; col <= kGridCols; ++col) {
                const lxw_row_t at = lxw_row_t(row + kRowsAbove - 1);
                const lxw_col_t column = lxw_col_t(col - 1);
                const QString text = grid.Text(row, col);
                bool number = false;
                const double value = text.toDouble(&number);
                if (row > kFixedRows && col > kFixedCols)
                    worksheet_write_number(sheet, at, column, Figure(row - kFixedRows, col - kFixedCols), ruled);
                else if (text.isEmpty())
                    worksheet_write_blank(sheet, at, column, ruled);
                else if (number && std::isfinite(value))
                    worksheet_write_number(sheet, at, column, value, ruled);
                else
                    worksheet_write_string(sheet, at, column, text.toUtf8().constData(), ruled);
            }
        }
        BenchCheck(workbook_close(workbook) == LXW_NO_ERROR, QStringLiteral("libxlsxwriter could not write"));
    }
    ReportChecked(state, CheckWorkbook(QString::fromLocal8Bit(fileName), QStringLiteral("the floor")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Info();
    RegisterBenchSides({{"EditorExport", EditorExport}, {"DirectXlsx", DirectXlsx}});
    return RunBenchmarksWithRatios(&argc, argv, {{"xlsx-export", "EditorExport", "DirectXlsx", "1.5"}});
}
