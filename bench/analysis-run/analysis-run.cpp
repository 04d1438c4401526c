// analysis-run on SQLite: the floor's SELECT through the SQLite C interface.

#include "AnalysisRunBench.h"

#include <QCoreApplication>

namespace {

using namespace AnalysisRun;

Database &Data()
{
    static Database *data = new Database(false);
    return *data;
}

// The floor: the prepared SELECT run for each indicator row, its values set
// into the grid.
void Floor(benchmark::State &state, int indicators)
{
    BenchSqlite db(Data().Bench.SqlitePath());
    // Declared after db, so the statement is destroyed before its connection closes.
    const BenchSqlite::Statement figures = db.Prepare(FloorSql("?1", "?2", "?3"));
    std::unique_ptr<TF1Book> sheet;
    for (auto _ : state) {
        sheet = std::make_unique<TF1Book>();
        for (int row = 1; row <= indicators; ++row) {
            sqlite3_bind_int(figures.get(), 1, row);
            // The literals live as long as the program, so SQLITE_STATIC lets SQLite use them
            // without a copy; -1 means up to the terminating zero.
            sqlite3_bind_text(figures.get(), 2, "2024-01-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(figures.get(), 3, "2024-12-01", -1, SQLITE_STATIC);
            int placed = 0;
            // An error ends this loop just as the last row does; the count checked below is what
            // tells them apart.
            while (sqlite3_step(figures.get()) == SQLITE_ROW) {
                const int unit = sqlite3_column_int(figures.get(), 0);
                // The text pointer is valid only until the next step, so the month is taken from
                // it at once.
                const int month = MonthOf(reinterpret_cast<const char *>(sqlite3_column_text(figures.get(), 1)));
                sheet->SetNumber(kTitleRows + unit, kTitleCols + month, sqlite3_column_double(figures.get(), 2));
                ++placed;
            }
            // A stepped statement must be reset before new values can be bound for the next
            // indicator.
            sqlite3_reset(figures.get());
            BenchCheck(placed == kUnits * kMonths, QStringLiteral("floor: %1 values").arg(placed));
        }
    }
    // The grid holds only the last indicator, because each one writes over the same 6,000 cells.
    ReportChecked(state, CheckSheet(*sheet, indicators, "floor"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        Data();
        RegisterBenchSides({
            {"Run", [](benchmark::State &state) { RunOnce(state, Data()); }, 5},
            {"Floor", [](benchmark::State &state) { Floor(state, 1); }, 5},
            {"Step", [](benchmark::State &state) { StepIndicators(state, Data()); }, 1},
            {"StepFloor", [](benchmark::State &state) { Floor(state, kDataRows); }, 1},
        });
        return RunBenchmarksWithRatios(
            &argc, argv,
            {{"analysis-run", "Run", "Floor", "2"}, {"analysis-run/50-indicators", "Step", "StepFloor", "2"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
