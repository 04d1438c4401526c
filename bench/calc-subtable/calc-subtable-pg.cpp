// The calculation of one sub-table (50 x 20 cells, 200 formulas) for 200
// units on PostgreSQL, against one select of the unit's figures and one
// multi-row update of its results per unit, through libpq, in one
// transaction.

#include "CalcBench.h"

#include <QCoreApplication>
#include <cstdlib>

using namespace calcbench;

namespace {

const int kUnits = 200;

// The static is built on the first call and then shared, so both sides work on the same table;
// each must therefore start from cleared result columns.
CalcDatabase &Database()
{
    static CalcDatabase database(true, kUnits);
    return database;
}

void CalculateSubTable(benchmark::State &state)
{
    Database().CalculateAll(state);
}

void SelectAndUpdate(benchmark::State &state)
{
    CalcDatabase &database = Database();
    // Connected and prepared before the timing, as our side's connection is.
    BenchPg db(database.Database.PgConnInfo());
    const std::string table = kTable.toStdString();
    // $2 serves as both start and end date. sRow comes first in the select list, so result column
    // 0 is the row number and C1..C10 sit at 1..10.
    db.Check(PQprepare(db.Handle(), "figures",
                       ("SELECT sRow, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10 FROM " + table
                        + " WHERE sDWID=$1 AND sStartDate=$2 AND sEndDate=$2 AND sFlag=1 ORDER BY sRow")
                           .c_str(),
                       2, nullptr),
             "prepare");
    database.Measure(state, [&] {
        db.Exec("BEGIN");
        double figures[kFigures];
        for (int unit = 1; unit <= database.Units; ++unit) {
            const std::string unitText = std::to_string(unit);
            const char *parameters[] = {unitText.c_str(), BenchPeriodText()};
            const auto rows =
                db.Check(PQexecPrepared(db.Handle(), "figures", 2, parameters, nullptr, nullptr, 0), "select");
            // All rows of a unit go into one statement. Row 1 of unit 1, for example, has figures
            // 13.75, 15.5 and so on, summing to 216.25, and adds (1,216.25,21.625,0,25), each
            // result cast. A unit without rows would leave VALUES empty, a syntax error.
            std::string update = "UPDATE " + table + " SET C11=v.a, C12=v.b, C13=v.c, C14=v.d FROM (VALUES ";
            for (int row = 0; row < PQntuples(rows.get()); ++row) {
                for (int col = 1; col <= kFigures; ++col)
                    figures[col - 1] = std::strtod(PQgetvalue(rows.get(), row, col), nullptr);
                update += row == 0 ? "(" : ",(";
                update += PQgetvalue(rows.get(), row, 0);
                for (double value : Results(figures)) {
                    update += ",";
                    AppendNumber(update, value);
                    // A bare literal would be typed integer or numeric by its spelling; the cast
                    // makes every result column of v double precision.
                    update += "::float8";
                }
                update += ")";
            }
            update += ") AS v(r, a, b, c, d) WHERE sDWID=" + unitText + " AND sStartDate='" + BenchPeriodText()
                + "' AND sEndDate='" + BenchPeriodText() + "' AND sFlag=1 AND sRow=v.r";
            db.Exec(update);
        }
        db.Exec("COMMIT");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Fills the database here, so that its cost stays out of the first side's timing.
    Database();
    // Wall time, because the server works in its own process and this process's CPU time would
    // miss it.
    RegisterBenchSides({{"CalculateSubTable", CalculateSubTable, 1, BenchClock::Wall},
                        {"SelectAndUpdate", SelectAndUpdate, 1, BenchClock::Wall}});
    return RunBenchmarksWithRatios(&argc, argv, {{"calc-subtable-pg", "CalculateSubTable", "SelectAndUpdate", "2"}});
}
