// The calculation of one sub-table for 500 units on SQLite, of 50 x 20 cells
// (200 formulas) and of 200 x 60 (800), against reading the same figures,
// computing the same results and writing them through the SQLite C
// interface: one prepared select per unit and one prepared update per row,
// in one transaction.
// First it calculates 2000 units and prints the memory the data cache holds
// against twice what its block limit allows.

#include "CalcBench.h"

#include <QCoreApplication>

using namespace calcbench;

namespace {

const int kUnits = 500, kMemoryUnits = 2000;
constexpr CalcShape kSmall{50, 20}, kLarge{200, 60};

template <const CalcShape &Shape>
CalcDatabase &Database()
{
    static CalcDatabase database(false, kUnits, Shape);
    return database;
}

template <const CalcShape &Shape>
void CalculateSubTable(benchmark::State &state)
{
    Database<Shape>().CalculateAll(state);
}

template <const CalcShape &Shape>
void ThroughSqlite(benchmark::State &state)
{
    CalcDatabase &database = Database<Shape>();
    database.Measure(state, [&] {
        BenchSqlite db(database.Database.SqlitePath());
        const BenchSqlite::Statement select = db.Prepare(
            QStringLiteral(
                "SELECT sRow, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10 FROM %1 WHERE sDWID=?1 AND sStartDate=?2 "
                "AND sEndDate=?2 AND sFlag=1 ORDER BY sRow")
                .arg(kTable));
        const BenchSqlite::Statement update = db.Prepare(
            QStringLiteral(
                "UPDATE %1 SET C11=?1, C12=?2, C13=?3, C14=?4 WHERE sDWID=?5 AND sStartDate=?6 AND sEndDate=?6 "
                "AND sFlag=1 AND sRow=?7")
                .arg(kTable));
        db.Exec(QStringLiteral("BEGIN"));
        std::vector<std::pair<int, std::array<double, kResults>>> results;
        double figures[kFigures];
        for (int unit = 1; unit <= database.Units; ++unit) {
            results.clear();
            sqlite3_bind_int(select.get(), 1, unit);
            sqlite3_bind_text(select.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
            while (sqlite3_step(select.get()) == SQLITE_ROW) {
                for (int col = 1; col <= kFigures; ++col)
                    figures[col - 1] = sqlite3_column_double(select.get(), col);
                results.emplace_back(sqlite3_column_int(select.get(), 0), Results(figures));
            }
            sqlite3_reset(select.get());
            for (const auto &[row, values] : results) {
                for (int k = 0; k < kResults; ++k)
                    sqlite3_bind_double(update.get(), k + 1, values[size_t(k)]);
                sqlite3_bind_int(update.get(), 5, unit);
                sqlite3_bind_text(update.get(), 6, BenchPeriodText(), -1, SQLITE_STATIC);
                sqlite3_bind_int(update.get(), 7, row);
                db.Run(update.get());
            }
        }
        db.Exec(QStringLiteral("COMMIT"));
    });
}

// The cache's bytes after kMemoryUnits units, against twice its limit's worth
// of blocks; exceeding it fails the benchmark.
void PrintCacheMemory()
{
    CalcDatabase database(false, kMemoryUnits);
    TveRpCalc one(*database.Conn, *database.Rp);
    database.Calculate(one, 1);
    const size_t block = one.Cache.BlockBytes();
    TveRpCalc calc(*database.Conn, *database.Rp);
    database.Calculate(calc, kMemoryUnits);
    const size_t bytes = calc.Cache.BlockBytes(), bound = 2 * size_t(calc.Cache.Limit) * block;
    std::printf("calc-subtable: data cache %zu bytes after %d units (bound %zu: twice %d blocks of %zu bytes)\n", bytes,
                kMemoryUnits, bound, calc.Cache.Limit, block);
    BenchCheck(bytes <= bound, QStringLiteral("the data cache outgrew its bound"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrintCacheMemory();
    Database<kSmall>();
    Database<kLarge>();
    RegisterBenchSides({{"CalculateSubTable", CalculateSubTable<kSmall>},
                        {"ThroughSqlite", ThroughSqlite<kSmall>},
                        {"CalculateSubTable200x60", CalculateSubTable<kLarge>},
                        {"ThroughSqlite200x60", ThroughSqlite<kLarge>}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"calc-subtable", "CalculateSubTable", "ThroughSqlite", "2"},
                                    {"calc-subtable/200x60", "CalculateSubTable200x60", "ThroughSqlite200x60", "2"}});
}
