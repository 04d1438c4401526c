// Sends one month of a table set (500 units x 20 sub-tables x 50 x 20
// figures) from the SQLite report database into an own package, against
// the floor: the same rows read and written into a fresh SQLite file
// through the SQLite C interface in one transaction, then deflated in 16 KB
// blocks with zlib. Both packages are read back and checked.

#include "ExchangeSendBench.h"

#include <QApplication>

namespace {

using namespace ExchangeSend;

BenchDatabase &Database()
{
    static BenchDatabase database(false);
    static const bool made = [] {
        TDMConn conn;
        MakeDatabase(conn);
        return true;
    }();
    (void)made;
    return database;
}

void ModuleSends(benchmark::State &state)
{
    TDMConn conn;
    MeasureFromCleared(
        state, [] { QFile::remove(Target()); }, [&] { Send(conn); }, CheckPackage);
}

void SqliteFloor(benchmark::State &state)
{
    MeasureFromCleared(
        state, [] {},
        [] {
            BenchSqlite source(Database().SqlitePath());
            FloorPackage package;
            for (int zb = 1; zb <= kSubTables; ++zb) {
                QString sql = QStringLiteral("SELECT sDWID, sRow");
                for (int col = 1; col <= kColumns; ++col)
                    sql += QStringLiteral(", C%1").arg(col);
                auto select =
                    source.Prepare(sql
                                   + QStringLiteral(" FROM %1 WHERE sStartDate=?1 AND sEndDate=?1 AND sFlag=1")
                                         .arg(GetZBDataTableName(1, 1, zb)));
                sqlite3_bind_text(select.get(), 1, BenchPeriodText(), -1, SQLITE_STATIC);
                double figures[kColumns];
                while (sqlite3_step(select.get()) == SQLITE_ROW) {
                    for (int col = 0; col < kColumns; ++col)
                        figures[col] = sqlite3_column_double(select.get(), 2 + col);
                    package.Insert(zb, sqlite3_column_int(select.get(), 0), BenchPeriodText(),
                                   sqlite3_column_int(select.get(), 1), figures);
                }
            }
            package.Finish();
        },
        [] { return FloorPackage::CheckOutput(); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Database();
    RegisterBenchSides({{"ModuleSends", ModuleSends}, {"SqliteFloor", SqliteFloor}});
    const int status = RunBenchmarksWithRatios(&argc, argv, {{"exchange-send", "ModuleSends", "SqliteFloor", "2"}});
    ReportPeakMemory();
    return status;
}
