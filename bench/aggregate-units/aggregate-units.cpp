// The aggregation on SQLite, two ways it is used:
// - aggregate-units: 500 units x 20 sub-tables of 50 x 20 figures, one month,
//   into one total unit in one call, against one INSERT ... SELECT SUM ...
//   GROUP BY per sub-table (after deleting the old total) written by hand
//   through the SQLite C interface, in one transaction per sub-table;
// - aggregate-units/by-date: 12 months of one unit into its year, for 500
//   units one call each, each through its own object as the editor's 汇总
//   makes one, against the same statements per unit, each in its own
//   transaction.
// Every figure of every total is checked on both sides.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpSchema_Lib.h"
#include "RpTotal_Lib.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The unit case reads 500 x 50 = 25,000 source rows from each of its 20 sub-tables; the year case
// reads 500 x 12 x 50 = 300,000 rows from one sub-table.
const int kUnits = 500, kSubTables = 20, kRows = 50, kColumns = 20, kMonths = 12;
// Lies outside the source units 1 to 500, so deleting or reading the total by sDWID cannot touch a
// source row.
const int kTotalUnit = 100000;
// Sub-table 21 is outside the range the unit case walks, so the two cases do not share a data
// table.
const int kYearSubTable = kSubTables + 1; // the sub-table of the monthly figures

// A source row carries this date as both start and end. A row whose two dates differ is therefore
// a year total, and ClearTotals and the floor's period conditions depend on that.
QDate Month(int month)
{
    return QDate(2024, month, 1);
}

// Multiples of a quarter: every sum is exact.
double Figure(int unit, int zbId, int month, int row, int col)
{
    // The remainder plus one runs from 1 to 1000, so figures run from 0.25 to 250. Unit,
    // sub-table, month, row and column all 1 give 37+13+3+11+7 = 71, then 72 x 0.25 = 18.
    return ((unit * 37 + zbId * 13 + month * 3 + row * 11 + col * 7) % 1000 + 1) * 0.25;
}

// Both ends are included, and a first above last gives an empty list.
QStringList Numbers(int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

class AggregateDatabase
{
public:
    // Declared first, so it is built before the connection that needs it and destroyed after Conn
    // and Rp, since members go in reverse order.
    BenchDatabase Database{false};
    std::unique_ptr<TDMConn> Conn;
    std::unique_ptr<TDMRp> Rp;

    AggregateDatabase()
    {
        LoginGlobals().IsMonthType = true;
        Conn = std::make_unique<TDMConn>();
        Rp = std::make_unique<TDMRp>(Conn.get());
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        BenchCheck(Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')")),
                   QStringLiteral("table set"));
        // The loop includes kYearSubTable, so the monthly sub-table gets a template row of the
        // same shape as the other twenty.
        for (int zbId = 1; zbId <= kYearSubTable; ++zbId) {
            BenchCheck(
                Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, "
                                             "sDataCols, sFixedRows, sFixedCols, sIsStandardTable) VALUES (1, 1, "
                                             "%1, 'Z', %2, %3, 1, 1, 1)")
                                  .arg(zbId)
                                  .arg(kRows)
                                  .arg(kColumns)),
                QStringLiteral("template"));
            // Only the year sub-table gets twelve months; the others hold January alone, which
            // keeps the set-up from storing twelve times the rows the unit case reads.
            const int months = zbId == kYearSubTable ? kMonths : 1;
            QVector<TZBDataRow> rows;
            for (int unit = 1; unit <= kUnits; ++unit)
                for (int month = 1; month <= months; ++month)
                    for (int row = 1; row <= kRows; ++row) {
                        // Start and end are the same month, and the 2 is the sFlag value that the
                        // floor's statements and CheckTotal ask for. A row with another flag would
                        // be missing from the floor's sums.
                        TZBDataRow data{unit, Month(month), Month(month), 2, row, QVector<double>(kColumns)};
                        // Columns count from 1 as in the names C1 to C20, while Values counts from
                        // 0.
                        for (int col = 1; col <= kColumns; ++col)
                            data.Values[col - 1] = Figure(unit, zbId, month, row, col);
                        rows << data;
                    }
            BenchCheck(Rp->WriteZBData(GetZBDataTableName(1, 1, zbId), kColumns, rows), QStringLiteral("figures"));
        }
    }

    // Removes the totals of one case, so that a side that does nothing fails.
    void ClearTotals(bool byDate)
    {
        // By date, the condition removes rows from January to December and leaves the monthly
        // ones, whose dates are equal. Otherwise it removes everything stored under kTotalUnit.
        for (int zbId = 1; zbId <= kYearSubTable; ++zbId)
            BenchCheck(Conn->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2")
                                         .arg(GetZBDataTableName(1, 1, zbId),
                                              byDate ? QStringLiteral("sEndDate<>sStartDate")
                                                     : QStringLiteral("sDWID=%1").arg(kTotalUnit))),
                       QStringLiteral("clearing the totals"));
    }

    // The figures of one total against the sums of its sources; the number checked.
    std::int64_t CheckTotal(int zbId, int unit, int firstUnit, int lastUnit, int months)
    {
        // With months = 1 this reads the January total; with 12 it reads the row set starting in
        // January and ending in December, not the single months in between.
        const QVector<TZBDataRow> rows =
            Rp->ReadZBData(GetZBDataTableName(1, 1, zbId), kColumns, unit, Month(1), Month(months), 2);
        // Checked before the figures, because the loop below would pass an empty result without
        // comparing anything, and would not notice a missing row.
        BenchCheck(rows.size() == kRows,
                   QStringLiteral("sub-table %1 unit %2 has %3 total rows").arg(zbId).arg(unit).arg(rows.size()));
        std::int64_t checked = 0;
        for (const TZBDataRow &row : rows)
            for (int col = 1; col <= kColumns; ++col) {
                // The sum is rebuilt from Figure rather than read from the database, so wrong
                // stored sources would show up too. A unit total adds 500 units of one month, a
                // year total 12 months of one unit.
                double expected = 0;
                for (int source = firstUnit; source <= lastUnit; ++source)
                    for (int month = 1; month <= months; ++month)
                        expected += Figure(source, zbId, month, row.Row, col);
                // Exact comparison works because sums of quarters of this size have no rounding in
                // a double, whatever order the database adds them in.
                if (row.Values[col - 1] != expected)
                    BenchFail(QStringLiteral("sub-table %1 unit %2 cell (%3,%4) is %5, not %6")
                                  .arg(zbId)
                                  .arg(unit)
                                  .arg(row.Row)
                                  .arg(col)
                                  .arg(row.Values[col - 1])
                                  .arg(expected));
                ++checked;
            }
        return checked;
    }
    // Returns 20 x 50 x 20 = 20,000 when all sub-tables match.
    std::int64_t CheckUnitTotals()
    {
        std::int64_t checked = 0;
        for (int zbId = 1; zbId <= kSubTables; ++zbId)
            checked += CheckTotal(zbId, kTotalUnit, 1, kUnits, 1);
        return checked;
    }
    // Each unit is its own only source here, so first and last unit are the same; 500 units x
    // 1,000 cells give 500,000.
    std::int64_t CheckYearTotals()
    {
        std::int64_t checked = 0;
        for (int unit = 1; unit <= kUnits; ++unit)
            checked += CheckTotal(kYearSubTable, unit, unit, unit, kMonths);
        return checked;
    }

    // Runs one side of a case. The check is a pointer to a member function, so both sides of a
    // case pass the same one and are held to the same totals.
    template <typename Work, typename Check>
    void Measure(benchmark::State &state, bool byDate, Work work, Check check)
    {
        for (auto _ : state) {
            // Clearing and checking happen with the clock stopped, so only work() is timed. Each
            // iteration starts without totals, and the floor's DELETE finds no rows to remove.
            state.PauseTiming();
            ClearTotals(byDate);
            state.ResumeTiming();
            try {
                work();
            } catch (const ETotalError &error) {
                BenchFail(error.Message);
            }
            state.PauseTiming();
            ReportChecked(state, (this->*check)());
            state.ResumeTiming();
        }
    }
};

// Built on the first call and then shared by all four benchmarks. They can share it because each
// iteration clears the totals of its own case first.
AggregateDatabase &Database()
{
    static AggregateDatabase database;
    return database;
}

// The hand-written floor: the old total deleted, the new one summed by the
// database, per sub-table (or unit) in one transaction.
class FloorStatements
{
public:
    explicit FloorStatements(const QString &path) : FDb(path) {}

    void Total(int zbId, int target, const QString &units, int months)
    {
        const QString table = GetZBDataTableName(1, 1, zbId);
        QStringList columns, sums, periods;
        // Both lists are filled in the same order, since INSERT ... SELECT pairs columns by
        // position: C7 receives SUM(C7).
        for (int col = 1; col <= kColumns; ++col) {
            columns << QStringLiteral("C%1").arg(col);
            sums << QStringLiteral("SUM(C%1)").arg(col);
        }
        // Each month is matched on both dates, so a stored January to December total of the same
        // unit is never summed as a source.
        for (int month = 1; month <= months; ++month)
            periods << QStringLiteral("(sStartDate='%1' AND sEndDate='%1')").arg(SqlDialect::DateText(Month(month)));
        const QString start = SqlDialect::DateText(Month(1)), end = SqlDialect::DateText(Month(months));
        // Delete and insert belong to one transaction, so the old total does not vanish without
        // its successor being stored.
        FDb.Exec(QStringLiteral("BEGIN"));
        // The dates are part of the key because in the year case the target is also the source
        // unit; deleting by sDWID alone would remove the months about to be summed.
        FDb.Exec(QStringLiteral("DELETE FROM %1 WHERE sDWID=%2 AND sStartDate='%3' AND sEndDate='%4' AND sFlag=2")
                     .arg(table)
                     .arg(target)
                     .arg(start, end));
        // Each arg call fills the lowest numbers still open: table and columns take %1 and %2, the
        // target %3, the last call %4 to %8. Grouping by sRow yields one total row for each of the
        // 50 rows.
        FDb.Exec(
            QStringLiteral("INSERT INTO %1 (sDWID,sStartDate,sEndDate,sFlag,sRow,%2) SELECT %3,'%4','%5',2,sRow,%6 "
                           "FROM %1 WHERE sFlag=2 AND sDWID IN (%7) AND (%8) GROUP BY sRow")
                .arg(table, columns.join(QLatin1Char(',')))
                .arg(target)
                .arg(start, end, sums.join(QLatin1Char(',')), units, periods.join(QStringLiteral(" OR "))));
        FDb.Exec(QStringLiteral("COMMIT"));
    }

private:
    BenchSqlite FDb;
};

QStringList MonthTexts()
{
    QStringList texts;
    for (int month = 1; month <= kMonths; ++month)
        texts << SqlDialect::DateText(Month(month));
    return texts;
}

// The same one-element list serves as period starts and period ends, so the sources are January
// alone, and the total is stored for January too.
void AggregateUnits(benchmark::State &state)
{
    AggregateDatabase &database = Database();
    const QStringList start{SqlDialect::DateText(Month(1))};
    database.Measure(
        state, false,
        [&] {
            TveTotal total(*database.Conn, *database.Rp);
            total.AggregatePeriods(1, 1, Numbers(1, kSubTables), Numbers(1, kUnits), start, start, Month(1), Month(1),
                                   kTotalUnit);
        },
        &AggregateDatabase::CheckUnitTotals);
}

void FloorUnits(benchmark::State &state)
{
    AggregateDatabase &database = Database();
    database.Measure(
        state, false,
        [&] {
            // Opened inside the timed work, so the cost of the floor's own connection counts in
            // each iteration, as building the TveTotal does on the other side.
            FloorStatements floor(database.Database.SqlitePath());
            const QString units = Numbers(1, kUnits).join(QLatin1Char(','));
            for (int zbId = 1; zbId <= kSubTables; ++zbId)
                floor.Total(zbId, kTotalUnit, units, 1);
        },
        &AggregateDatabase::CheckUnitTotals);
}

void AggregateByDate(benchmark::State &state)
{
    AggregateDatabase &database = Database();
    const QStringList months = MonthTexts();
    const QStringList subTable{QString::number(kYearSubTable)};
    database.Measure(
        state, true,
        [&] {
            // As the editor's 汇总 runs it: an object per call.
            for (int unit = 1; unit <= kUnits; ++unit) {
                TveTotal total(*database.Conn, *database.Rp);
                total.Monthly = true;
                // The unit is both source and target. Its total can sit beside its months because
                // the period differs: Month(1) to Month(12) against equal dates.
                total.AggregatePeriods(1, 1, subTable, {QString::number(unit)}, months, months, Month(1),
                                       Month(kMonths), unit);
            }
        },
        &AggregateDatabase::CheckYearTotals);
}

// One connection serves all 500 units, but each Total call commits its own transaction.
void FloorByDate(benchmark::State &state)
{
    AggregateDatabase &database = Database();
    database.Measure(
        state, true,
        [&] {
            FloorStatements floor(database.Database.SqlitePath());
            for (int unit = 1; unit <= kUnits; ++unit)
                floor.Total(kYearSubTable, unit, QString::number(unit), kMonths);
        },
        &AggregateDatabase::CheckYearTotals);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Builds the database before any benchmark runs, so set-up is not part of the first
        // measurement and an exception from it reaches the handler below.
        Database();
        RegisterBenchSides({{"AggregateUnits", AggregateUnits}, {"FloorUnits", FloorUnits}});
        RegisterBenchSides({{"AggregateByDate", AggregateByDate}, {"FloorByDate", FloorByDate}});
        // The sides are looked up by name, so these strings have to match the ones registered
        // above.
        return RunBenchmarksWithRatios(&argc, argv,
                                       {{"aggregate-units", "AggregateUnits", "FloorUnits", "2"},
                                        {"aggregate-units/by-date", "AggregateByDate", "FloorByDate", "2"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
