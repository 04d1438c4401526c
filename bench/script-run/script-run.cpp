// script-run on SQLite: the floor's statements through the SQLite C interface.

#include "ScriptRunBench.h"

#include <QCoreApplication>

namespace {

ScriptRunDatabase &Database()
{
    static ScriptRunDatabase database(false);
    return database;
}

void Script(benchmark::State &state)
{
    Database().Measure(state, [] { Database().RunScript(); });
}

void Floor(benchmark::State &state)
{
    Database().Measure(state, [] {
        // A handle of the floor's own, opened on the same file the script side uses.
        BenchSqlite db(Database().Database.SqlitePath());
        // One transaction holds all the statements. Without it SQLite would commit, and sync the
        // file, after each one.
        db.Exec(QStringLiteral("BEGIN"));
        // strftime gives text, so the cast is needed to get a number: '2024' becomes 2024.
        for (const QString &sql : FloorStatements(QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)")))
            db.Exec(sql);
        db.Exec(QStringLiteral("COMMIT"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Built before any benchmark is registered, so a failed setup ends in BenchFail.
        Database();
        RegisterBenchSides({{"Script", Script}, {"Floor", Floor}});
        return RunBenchmarksWithRatios(&argc, argv, {{"script-run", "Script", "Floor", "1.5"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
