// script-run on PostgreSQL: the floor's statements through libpq.

#include "ScriptRunBench.h"

#include <QCoreApplication>

namespace {

ScriptRunDatabase &Database()
{
    // Built on the first call and shared by both sides, so script and floor work on the same
    // database.
    static ScriptRunDatabase database(true);
    return database;
}

void Script(benchmark::State &state)
{
    Database().Measure(state, [] { Database().RunScript(); });
}

void Floor(benchmark::State &state)
{
    Database().Measure(state, [] {
        // The floor opens its own connection inside the measured lambda, so connecting is part of
        // each run of it.
        BenchPg db(Database().Database.PgConnInfo());
        for (const QString &sql : FloorStatements(QStringLiteral("EXTRACT(YEAR FROM %1)")))
            db.Exec(sql.toStdString());
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Called early so that an exception from the constructor reaches the handler below, not a
        // running benchmark.
        Database();
        RegisterBenchSides({{"Script", Script, 1, BenchClock::Wall}, {"Floor", Floor, 1, BenchClock::Wall}});
        return RunBenchmarksWithRatios(&argc, argv, {{"script-run-pg", "Script", "Floor", "1.5"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
