// analysis-run on PostgreSQL: the floor's SELECT prepared through libpq.

#include "AnalysisRunBench.h"

#include <QCoreApplication>
#include <cstdlib>
#include <string>

namespace {

using namespace AnalysisRun;

// The object is allocated once and not deleted, so its destructor does not run during static
// destruction at exit.
Database &Data()
{
    static Database *data = new Database(true);
    return *data;
}

void Floor(benchmark::State &state, int indicators)
{
    BenchPg db(Data().Bench.PgConnInfo());
    // Prepared once outside the timed loop. The casts type the two date parameters, and the null
    // type list leaves the server to infer the type of $1 from its comparison with sRow.
    db.Check(PQprepare(db.Handle(), "figures", FloorSql("$1", "$2::date", "$3::date").toUtf8().constData(), 3, nullptr),
             "prepare");
    std::unique_ptr<TF1Book> sheet;
    for (auto _ : state) {
        sheet = std::make_unique<TF1Book>();
        for (int row = 1; row <= indicators; ++row) {
            // Kept in a named variable because values only points into it until the call returns.
            const std::string rowText = std::to_string(row);
            const char *values[] = {rowText.c_str(), "2024-01-01", "2024-12-01"};
            const auto figures =
                db.Check(PQexecPrepared(db.Handle(), "figures", 3, values, nullptr, nullptr, 0), "figures");
            const int placed = PQntuples(figures.get());
            // The SELECT has no ORDER BY, so each value is placed by its own keys: unit 1 in March
            // goes to row 2+1 = 3, column 2+3 = 5.
            for (int i = 0; i < placed; ++i)
                sheet->SetNumber(kTitleRows + std::atoi(PQgetvalue(figures.get(), i, 0)),
                                 kTitleCols + MonthOf(PQgetvalue(figures.get(), i, 1)),
                                 std::strtod(PQgetvalue(figures.get(), i, 2), nullptr));
            // One group per unit and month makes 500 x 12 = 6,000.
            BenchCheck(placed == kUnits * kMonths, QStringLiteral("floor: %1 values").arg(placed));
        }
    }
    // Each indicator overwrites the same cells, so the last iteration's sheet must show the last
    // row run, which equals the indicator count.
    ReportChecked(state, CheckSheet(*sheet, indicators, "floor"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        Data();
        RegisterBenchSides({
            {"Run", [](benchmark::State &state) { RunOnce(state, Data()); }, 5, BenchClock::Wall},
            {"Floor", [](benchmark::State &state) { Floor(state, 1); }, 5, BenchClock::Wall},
            {"Step", [](benchmark::State &state) { StepIndicators(state, Data()); }, 1, BenchClock::Wall},
            {"StepFloor", [](benchmark::State &state) { Floor(state, kDataRows); }, 1, BenchClock::Wall},
        });
        return RunBenchmarksWithRatios(
            &argc, argv,
            {{"analysis-run-pg", "Run", "Floor", "2"}, {"analysis-run-pg/50-indicators", "Step", "StepFloor", "2"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
