// The report data module on SQLite against the SQLite C interface, on the
// same rows, in two cases:
// - bulk: one table set (100 units x 10 sub-tables x 50 rows x 20 columns, a
//   tenth of a large year's set, so that the repetitions of a side take seconds)
//   written in one transaction, then every unit read back;
// - per unit: the same set saved one unit at a time, each save in its own
//   transaction, beside 400 other data tables, as data entry saves.
// The floor uses one prepared statement per table.

#include "DataTableBench.h"

#include <QCoreApplication>

namespace {

// 50,000 rows and 1,000,000 figures per repetition. TableSet::Figure keeps cells distinct up to 20
// columns and 50 rows, so a larger set needs a wider formula as well.
const TableSet kSet{100, 10, 50, 20};
const int kOtherTables = 400;

BenchDatabase &Database()
{
    // Both first uses, as an argument in ModuleBulk or after PauseTiming in the floor, come
    // outside the timed stretch, so building the database is not measured.
    static BenchDatabase database(false);
    return database;
}

// Five marks for the key columns and one per figure, 25 in all for 20 columns. The INSERT names no
// columns, so the marks follow CreateTable's order, and the table must already exist when this is
// called.
BenchSqlite::Statement PrepareInsert(BenchSqlite &db, int zb)
{
    QString marks;
    for (int col = 1; col <= kSet.columns; ++col)
        marks += QStringLiteral(",?");
    return db.Prepare(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?%2)").arg(TableSet::Table(zb), marks));
}

void InsertUnit(BenchSqlite &db, sqlite3_stmt *insert, int unit, int zb)
{
    for (int row = 1; row <= kSet.rows; ++row) {
        sqlite3_bind_int(insert, 1, unit);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the period text has to
        // stay valid until the row has been run.
        sqlite3_bind_text(insert, 2, BenchPeriodText(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, BenchPeriodText(), -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, 2);
        sqlite3_bind_int(insert, 5, row);
        // Parameters 1 to 5 are the key, so C1 binds to 6 and C20 to 25.
        for (int col = 1; col <= kSet.columns; ++col)
            sqlite3_bind_double(insert, 5 + col, TableSet::Figure(unit, zb, row, col));
        // The loop has no reset of its own: it relies on Run leaving the statement ready for the
        // next row's binds.
        db.Run(insert);
    }
}

// Every unit's rows of every sub-table through the C interface, checked.
std::int64_t ReadBack(BenchSqlite &db)
{
    std::int64_t checked = 0;
    std::vector<double> values(size_t(kSet.columns));
    for (int zb = 1; zb <= kSet.subTables; ++zb) {
        const BenchSqlite::Statement select =
            db.Prepare(kSet.SelectUnit(zb, QStringLiteral("?1"), QStringLiteral("?2")));
        for (int unit = 1; unit <= kSet.units; ++unit) {
            sqlite3_bind_int(select.get(), 1, unit);
            // SelectUnit uses the date mark for both the start and the end date, so this one bind
            // fills both.
            sqlite3_bind_text(select.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
            int row = 0;
            // An error ends this loop just as the end of the rows does; a result cut short then
            // shows as a count below 50 in the check after it.
            while (sqlite3_step(select.get()) == SQLITE_ROW) {
                for (int col = 1; col <= kSet.columns; ++col)
                    values[size_t(col - 1)] = sqlite3_column_double(select.get(), col);
                TableSet::CheckRow(unit, zb, ++row, sqlite3_column_int(select.get(), 0), values.data(), kSet.columns,
                                   checked);
            }
            if (row != kSet.rows)
                BenchFail(QStringLiteral("floor read: unit %1 has %2 rows").arg(unit).arg(row));
            // SQLite refuses new binds on a statement that has been stepped and not reset, so
            // without this the next unit could not be bound.
            sqlite3_reset(select.get());
        }
    }
    return checked;
}

void ModuleBulk(benchmark::State &state)
{
    ModuleWritesTableSet(state, Database(), kSet);
}

void FloorBulk(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Database().Reset();
        {
            BenchSqlite db(Database().SqlitePath());
            state.ResumeTiming();
            db.Exec(QStringLiteral("BEGIN"));
            for (int zb = 1; zb <= kSet.subTables; ++zb) {
                db.Exec(kSet.CreateTable(TableSet::Table(zb), QStringLiteral("DATE")));
                // Prepared after the CREATE TABLE, since SQLite resolves the table name while
                // preparing.
                const BenchSqlite::Statement insert = PrepareInsert(db, zb);
                for (int unit = 1; unit <= kSet.units; ++unit)
                    InsertUnit(db, insert.get(), unit, zb);
            }
            db.Exec(QStringLiteral("COMMIT"));
            // The read back belongs to the measured work here, as in ModuleWritesTableSet; the
            // per-unit sides pause the timer first.
            ReportChecked(state, ReadBack(db));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// An empty database with the set's tables and kOtherTables more.
void CreateTables()
{
    // Runs while the callers' timers are paused, so the per-unit case measures saves into existing
    // tables. The connection closes on return, before the measured one opens.
    Database().Reset();
    BenchSqlite db(Database().SqlitePath());
    db.Exec(QStringLiteral("BEGIN"));
    for (int zb = 1; zb <= kSet.subTables; ++zb)
        db.Exec(kSet.CreateTable(TableSet::Table(zb), QStringLiteral("DATE")));
    // The first argument is 2 where the set's tables use 1. The second moves up every 20 tables: 1
    // for tables 1 to 19, 2 from table 20, and 21 for table 400.
    for (int other = 1; other <= kOtherTables; ++other)
        db.Exec(kSet.CreateTable(GetZBDataTableName(2, 1 + other / 20, other), QStringLiteral("DATE")));
    db.Exec(QStringLiteral("COMMIT"));
}

void ModulePerUnit(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CreateTables();
        std::vector<QVector<TZBDataRow>> rows;
        // Ordered by unit first, unlike the bulk case, because the timed loop walks this list with
        // a single iterator. Unit 2's sub-table 1 is entry 10; both loops must keep the same
        // nesting or figures go to the wrong table.
        for (int unit = 1; unit <= kSet.units; ++unit)
            for (int zb = 1; zb <= kSet.subTables; ++zb)
                rows.push_back(kSet.UnitRows(unit, zb));
        {
            TDMConn conn;
            TDMRp rp(&conn);
            state.ResumeTiming();
            auto unitRows = rows.cbegin();
            for (int unit = 1; unit <= kSet.units; ++unit) {
                // One transaction per unit, covering its 10 sub-table writes, so a repetition
                // makes 100 commits.
                TDMConnTrans trans(conn);
                for (int zb = 1; zb <= kSet.subTables; ++zb)
                    BenchCheck(rp.WriteZBData(TableSet::Table(zb), kSet.columns, *unitRows++),
                               QStringLiteral("module write"));
                BenchCheck(trans.Commit(), QStringLiteral("module commit"));
            }
            state.PauseTiming();
            // Checked with the timer paused, so this case measures the saves alone.
            ReportChecked(state, kSet.ReadBack(rp));
        }
        state.ResumeTiming();
    }
}

void FloorPerUnit(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CreateTables();
        {
            BenchSqlite db(Database().SqlitePath());
            state.ResumeTiming();
            // Declared after db so that the statements are destroyed before the connection they
            // belong to. They are prepared once, inside the timed part, and reused for all 100
            // units.
            std::vector<BenchSqlite::Statement> inserts;
            for (int zb = 1; zb <= kSet.subTables; ++zb)
                inserts.push_back(PrepareInsert(db, zb));
            for (int unit = 1; unit <= kSet.units; ++unit) {
                db.Exec(QStringLiteral("BEGIN"));
                for (int zb = 1; zb <= kSet.subTables; ++zb)
                    InsertUnit(db, inserts[size_t(zb - 1)].get(), unit, zb);
                db.Exec(QStringLiteral("COMMIT"));
            }
            state.PauseTiming();
            ReportChecked(state, ReadBack(db));
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterBenchSides({{"ModuleBulk", ModuleBulk}, {"FloorBulk", FloorBulk}});
    RegisterBenchSides({{"ModulePerUnit", ModulePerUnit}, {"FloorPerUnit", FloorPerUnit}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"datatable-write", "ModuleBulk", "FloorBulk", "1.5"},
                                    {"datatable-write/per-unit", "ModulePerUnit", "FloorPerUnit", "1.5"}});
}
