// A report of 200 x 60 cells with 50 x 20 figures opened in the editor's
// model (template information, workbook, grid set up, the unit's figures
// read and shown), against reading the same workbook stream and the same
// rows through the SQLite C interface and loading the stream into a grid.
// Both sides' figures are checked.

#include "../BenchReport.h"

#include <QCoreApplication>

namespace {

using namespace reportbench;

void EditorOpen(benchmark::State &state)
{
    // The grid of the last round is checked once the clock has stopped.
    std::unique_ptr<TF1Book> grid;
    for (auto _ : state) {
        grid = std::make_unique<TF1Book>();
        OpenReport(*grid);
    }
    std::int64_t checked = 0;
    for (int row = 1; row <= kDataRows; ++row)
        for (int col = 1; col <= kDataCols; ++col) {
            const QString shown = grid->Text(kFixedRows + row, kFixedCols + col);
            if (shown != TRpEntryMgrInfo::FigureText(Figure(row, col)))
                BenchFail(QStringLiteral("ours: R%1C%2 shows \"%3\"").arg(row).arg(col).arg(shown));
            ++checked;
        }
    ReportChecked(state, checked);
}

void StreamAndRows(benchmark::State &state)
{
    Report(); // the database
    BenchSqlite db(Report().Database.SqlitePath());
    const BenchSqlite::Statement templet =
        db.Prepare(QStringLiteral("SELECT sTemplet FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
    QStringList columns;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    const BenchSqlite::Statement figures =
        db.Prepare(QStringLiteral("SELECT sRow,%1 FROM %2 WHERE sDWID=?1 AND sStartDate=?2 AND sEndDate=?2 AND "
                                  "sFlag=?3 ORDER BY sRow")
                       .arg(columns.join(QLatin1Char(',')), kTable));
    std::int64_t checked = 0;
    for (auto _ : state) {
        BenchCheck(sqlite3_step(templet.get()) == SQLITE_ROW, QStringLiteral("floor: no template row"));
        const QByteArray stream(static_cast<const char *>(sqlite3_column_blob(templet.get(), 0)),
                                sqlite3_column_bytes(templet.get(), 0));
        sqlite3_reset(templet.get());
        TF1Book grid;
        grid.ReadFromBytes(stream);
        BenchCheck(grid.MaxRow() == kGridRows, QStringLiteral("floor: the workbook"));
        sqlite3_bind_int(figures.get(), 1, kDWID);
        sqlite3_bind_text(figures.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
        sqlite3_bind_int(figures.get(), 3, kFlag);
        checked = 0;
        while (sqlite3_step(figures.get()) == SQLITE_ROW) {
            const int row = sqlite3_column_int(figures.get(), 0);
            for (int col = 1; col <= kDataCols; ++col) {
                if (sqlite3_column_double(figures.get(), col) != Figure(row, col))
                    BenchFail(QStringLiteral("floor: R%1C%2").arg(row).arg(col));
                ++checked;
            }
        }
        sqlite3_reset(figures.get());
        BenchCheck(checked == kDataRows * kDataCols, QStringLiteral("floor: %1 figures read").arg(checked));
    }
    ReportChecked(state, checked);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Report();
    RegisterBenchSides({{"EditorOpen", EditorOpen, 10}, {"StreamAndRows", StreamAndRows, 10}});
    return RunBenchmarksWithRatios(&argc, argv, {{"report-open", "EditorOpen", "StreamAndRows", "2"}});
}
