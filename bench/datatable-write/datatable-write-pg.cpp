// The report data module on PostgreSQL against COPY of the same rows: one
// table set (20 units x 10 sub-tables x 50 rows x 20 columns, a
// twenty-fifth of a large year's set, as the module's row-at-a-time writes
// take seconds even so) written in one transaction, then every unit read
// back, by a prepared statement on the floor's side.

#include "DataTableBench.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

// Each repetition covers 10,000 rows and 200,000 figures. 20 columns and 50 rows are also the
// limits within which TableSet::Figure stays unique: it steps 20 per row, so with a column 21, row
// 1 C21 and row 2 C1 would both end in 41.5, and a row 51 would run into the next sub-table's row
// 1.
const TableSet kSet{20, 10, 50, 20};

BenchDatabase &Database()
{
    // Built on the first call. main makes that call before the benchmarks run, so the setup falls
    // outside the measured loops.
    static BenchDatabase database(true);
    return database;
}

// One sub-table's rows in COPY's text format.
std::string CopyText(int zb)
{
    std::string text;
    for (int unit = 1; unit <= kSet.units; ++unit)
        for (int row = 1; row <= kSet.rows; ++row) {
            // COPY is given no column list, so the fields must follow the column order of
            // CreateTable. The flag 2 is the one SelectUnit filters on; another value would make
            // the read find no rows.
            text += std::to_string(unit) + '\t' + BenchPeriodText() + '\t' + BenchPeriodText() + "\t2\t"
                + std::to_string(row);
            for (int col = 1; col <= kSet.columns; ++col) {
                // The tab goes before each figure, so the line ends without one; a trailing tab
                // would count as an extra column and COPY would reject the row.
                text += '\t';
                AppendNumber(text, TableSet::Figure(unit, zb, row, col));
            }
            text += '\n';
        }
    return text;
}

void ModuleWrites(benchmark::State &state)
{
    ModuleWritesTableSet(state, Database(), kSet);
}

void Copy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Database().Reset();
        {
            BenchPg db(Database().PgConnInfo());
            state.ResumeTiming();
            db.Exec("BEGIN");
            for (int zb = 1; zb <= kSet.subTables; ++zb) {
                db.Exec(kSet.CreateTable(TableSet::Table(zb), QStringLiteral("DATE")).toStdString());
                db.Exec("COPY " + TableSet::Table(zb).toStdString() + " FROM STDIN");
                const std::string text = CopyText(zb);
                BenchCheck(PQputCopyData(db.Handle(), text.data(), int(text.size())) == 1
                               && PQputCopyEnd(db.Handle(), nullptr) == 1,
                           QStringLiteral("COPY data"));
                // The first result carries the outcome of the COPY. The null that must follow
                // marks the command as finished, and libpq needs it fetched before the connection
                // takes the next command.
                db.Check(PQgetResult(db.Handle()), "COPY");
                BenchCheck(PQgetResult(db.Handle()) == nullptr, QStringLiteral("COPY end"));
            }
            db.Exec("COMMIT");
            std::int64_t checked = 0;
            std::vector<double> values(size_t(kSet.columns));
            for (int zb = 1; zb <= kSet.subTables; ++zb) {
                // A table name cannot be a parameter, so each sub-table needs its own statement,
                // and the names (select1 to select10) must differ because they all live on one
                // connection.
                const std::string name = "select" + std::to_string(zb);
                db.Check(
                    PQprepare(db.Handle(), name.c_str(),
                              kSet.SelectUnit(zb, QStringLiteral("$1"), QStringLiteral("$2")).toStdString().c_str(), 2,
                              nullptr),
                    "prepare");
                for (int unit = 1; unit <= kSet.units; ++unit) {
                    const std::string unitText = std::to_string(unit);
                    const char *parameters[] = {unitText.c_str(), BenchPeriodText()};
                    const auto rows = db.Check(
                        PQexecPrepared(db.Handle(), name.c_str(), 2, parameters, nullptr, nullptr, 0), "select");
                    if (PQntuples(rows.get()) != kSet.rows)
                        BenchFail(QStringLiteral("floor read: unit %1").arg(unit));
                    for (int row = 0; row < kSet.rows; ++row) {
                        // Result column 0 is sRow, so C1 is result column 1 and lands in
                        // values[0].
                        for (int col = 1; col <= kSet.columns; ++col)
                            values[size_t(col - 1)] = std::strtod(PQgetvalue(rows.get(), row, col), nullptr);
                        TableSet::CheckRow(unit, zb, row + 1, std::atoi(PQgetvalue(rows.get(), row, 0)), values.data(),
                                           kSet.columns, checked);
                    }
                }
            }
            ReportChecked(state, checked);
            // The timer stops before the block ends, which keeps closing the connection out of the
            // measurement.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Database();
    // Wall clock, because the server works in another process whose CPU time this process's clock
    // would not show.
    RegisterBenchSides({{"ModuleWrites", ModuleWrites, 1, BenchClock::Wall}, {"Copy", Copy, 1, BenchClock::Wall}});
    return RunBenchmarksWithRatios(&argc, argv, {{"datatable-write-pg", "ModuleWrites", "Copy", "2"}});
}
