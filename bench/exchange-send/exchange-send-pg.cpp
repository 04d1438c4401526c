// Sends one month of a table set (500 units x 20 sub-tables x 50 x 20
// figures) from the PostgreSQL report database into an own package, against
// the floor: the same rows read with COPY, written into a fresh SQLite file
// through the SQLite C interface in one transaction, then deflated in 16 KB
// blocks with zlib. Both packages are read back and checked. Wall clock: the
// server shares the work.

#include "ExchangeSendBench.h"

#include <QApplication>
#include <cstdlib>

namespace {

using namespace ExchangeSend;

BenchDatabase &Database()
{
    static BenchDatabase database(true);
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

// One COPY line: unit, row, then the figures, tab-separated.
void ReadCopyLine(const char *line, int &unit, int &row, double *figures)
{
    char *end = nullptr;
    unit = int(std::strtol(line, &end, 10));
    row = int(std::strtol(end + 1, &end, 10));
    for (int col = 0; col < kColumns; ++col)
        figures[col] = std::strtod(end + 1, &end);
}

void CopyFloor(benchmark::State &state)
{
    MeasureFromCleared(
        state, [] {},
        [] {
            BenchPg source(Database().PgConnInfo());
            FloorPackage package;
            for (int zb = 1; zb <= kSubTables; ++zb) {
                std::string sql = "COPY (SELECT sDWID, sRow";
                for (int col = 1; col <= kColumns; ++col)
                    sql += ", C" + std::to_string(col);
                sql += " FROM " + GetZBDataTableName(1, 1, zb).toStdString() + " WHERE sStartDate='" + BenchPeriodText()
                    + "' AND sEndDate='" + BenchPeriodText() + "' AND sFlag=1) TO STDOUT";
                PGresult *started = PQexec(source.Handle(), sql.c_str());
                BenchCheck(PQresultStatus(started) == PGRES_COPY_OUT, QStringLiteral("COPY out"));
                PQclear(started);
                char *line = nullptr;
                double figures[kColumns];
                int length = 0;
                while ((length = PQgetCopyData(source.Handle(), &line, 0)) > 0) {
                    int unit = 0, row = 0;
                    ReadCopyLine(line, unit, row, figures);
                    package.Insert(zb, unit, BenchPeriodText(), row, figures);
                    PQfreemem(line);
                }
                BenchCheck(length == -1, QStringLiteral("COPY end"));
                source.Check(PQgetResult(source.Handle()), "COPY");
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
    RegisterBenchSides(
        {{"ModuleSends", ModuleSends, 1, BenchClock::Wall}, {"CopyFloor", CopyFloor, 1, BenchClock::Wall}});
    const int status = RunBenchmarksWithRatios(&argc, argv, {{"exchange-send-pg", "ModuleSends", "CopyFloor", "2"}});
    ReportPeakMemory();
    return status;
}
