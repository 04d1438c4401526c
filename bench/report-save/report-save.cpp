// A report of 200 x 60 cells with 50 x 20 figures saved from the editor's
// model after every figure was changed, against updating the same rows with
// one prepared statement through the SQLite C interface, in one transaction;
// and (report-save/first) the first save of a new unit's report, against
// inserting its rows the same way. Each round writes new figures; both sides'
// stored figures are checked. Both connections write without syncing to the
// disk: the syncs of a commit would be most of either side's time, and they
// are the disk's, varying from run to run.

#include "../BenchReport.h"

#include <QCoreApplication>

namespace {

using namespace reportbench;

// The figures of a round as the operator types them (at most five decimals).
QString Typed(int row, int col, int round)
{
    return TRpEntryMgrInfo::FigureText(Figure(row, col, round));
}

// Set on both sides' connections: the file written without waiting for it.
const QString kWithoutSyncs[] = {QStringLiteral("PRAGMA synchronous=OFF"),
                                 QStringLiteral("PRAGMA journal_mode=MEMORY")};

// Every stored figure of the unit is the one typed in the round; the number compared.
std::int64_t CheckStored(int round, int32_t dwId = kDWID)
{
    BenchSqlite db(Report().Database.SqlitePath());
    QStringList columns;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    const BenchSqlite::Statement select = db.Prepare(
        QStringLiteral("SELECT sRow,%1 FROM %2 WHERE sDWID=%3").arg(columns.join(QLatin1Char(',')), kTable).arg(dwId));
    std::int64_t checked = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const int row = sqlite3_column_int(select.get(), 0);
        for (int col = 1; col <= kDataCols; ++col, ++checked)
            if (sqlite3_column_double(select.get(), col) != Typed(row, col, round).toDouble())
                BenchFail(QStringLiteral("R%1C%2 stored as %3")
                              .arg(row)
                              .arg(col)
                              .arg(sqlite3_column_double(select.get(), col)));
    }
    BenchCheck(checked == kDataRows * kDataCols, QStringLiteral("%1 figures stored").arg(checked));
    return checked;
}

int Round = 0;           // both sides count on: every round changes every figure
int32_t NewUnit = kDWID; // the unit of the last first save

// The figures of the round typed into the report's grid.
void TypeFigures(TF1Book &grid, TRpEntryMgrInfo &info, int round)
{
    for (int row = 1; row <= kDataRows; ++row)
        for (int col = 1; col <= kDataCols; ++col)
            grid.SetEntry(kFixedRows + row, kFixedCols + col, Typed(row, col, round));
    info.Modified = true;
}

void EditorSave(benchmark::State &state)
{
    static TF1Book grid;
    static const std::unique_ptr<TRpEntryMgrInfo> info = OpenReport(grid);
    // The other side has written the rows since the last run: read them
    // again, as an operator would rather than write over them.
    info->ReloadData();
    for (auto _ : state) {
        state.PauseTiming();
        TypeFigures(grid, *info, ++Round);
        state.ResumeTiming();
        if (!info->SaveData())
            BenchFail(QStringLiteral("ours: the save failed"));
    }
    ReportChecked(state, CheckStored(Round));
}

void EditorFirstSave(benchmark::State &state)
{
    TF1Book grid;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<TRpEntryMgrInfo> info = OpenReport(grid, ++NewUnit);
        TypeFigures(grid, *info, Round);
        state.ResumeTiming();
        if (!info->SaveData())
            BenchFail(QStringLiteral("ours: the first save failed"));
    }
    ReportChecked(state, CheckStored(Round, NewUnit));
}

// The floor's connection, as our side's writes.
std::unique_ptr<BenchSqlite> FloorDatabase()
{
    auto db = std::make_unique<BenchSqlite>(Report().Database.SqlitePath());
    for (const QString &pragma : kWithoutSyncs)
        db->Exec(pragma);
    return db;
}

// The figures of a round as numbers, row by row.
std::vector<double> RoundFigures(int round)
{
    std::vector<double> figures(kDataRows * kDataCols);
    for (int row = 1; row <= kDataRows; ++row)
        for (int col = 1; col <= kDataCols; ++col)
            figures[(row - 1) * kDataCols + col - 1] = Typed(row, col, round).toDouble();
    return figures;
}

void PreparedUpdates(benchmark::State &state)
{
    const std::unique_ptr<BenchSqlite> floor = FloorDatabase();
    BenchSqlite &db = *floor;
    QStringList sets;
    for (int col = 1; col <= kDataCols; ++col)
        sets << QStringLiteral("C%1=?%1").arg(col);
    const int key = kDataCols + 1;
    const BenchSqlite::Statement update =
        db.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE sDWID=?%3 AND sStartDate=?%4 AND sEndDate=?%4 AND sFlag=?%5 "
                                  "AND sRow=?%6")
                       .arg(kTable, sets.join(QLatin1Char(',')))
                       .arg(key)
                       .arg(key + 1)
                       .arg(key + 2)
                       .arg(key + 3));
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<double> figures = RoundFigures(++Round);
        state.ResumeTiming();
        db.Exec(QStringLiteral("BEGIN"));
        for (int row = 1; row <= kDataRows; ++row) {
            for (int col = 1; col <= kDataCols; ++col)
                sqlite3_bind_double(update.get(), col, figures[(row - 1) * kDataCols + col - 1]);
            sqlite3_bind_int(update.get(), key, kDWID);
            sqlite3_bind_text(update.get(), key + 1, BenchPeriodText(), -1, SQLITE_STATIC);
            sqlite3_bind_int(update.get(), key + 2, kFlag);
            sqlite3_bind_int(update.get(), key + 3, row);
            db.Run(update.get());
        }
        db.Exec(QStringLiteral("COMMIT"));
    }
    ReportChecked(state, CheckStored(Round));
}

void PreparedInserts(benchmark::State &state)
{
    const std::unique_ptr<BenchSqlite> floor = FloorDatabase();
    BenchSqlite &db = *floor;
    QStringList columns;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral(",C%1").arg(col);
    const BenchSqlite::Statement insert =
        db.Prepare(QStringLiteral("INSERT INTO %1 (sDWID,sStartDate,sEndDate,sFlag,sRow%2) VALUES (?,?,?,?,?%3)")
                       .arg(kTable, columns.join(QString()), QStringLiteral(",?").repeated(kDataCols)));
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<double> figures = RoundFigures(Round);
        ++NewUnit;
        state.ResumeTiming();
        db.Exec(QStringLiteral("BEGIN"));
        for (int row = 1; row <= kDataRows; ++row) {
            sqlite3_bind_int(insert.get(), 1, NewUnit);
            sqlite3_bind_text(insert.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.get(), 3, BenchPeriodText(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert.get(), 4, kFlag);
            sqlite3_bind_int(insert.get(), 5, row);
            for (int col = 1; col <= kDataCols; ++col)
                sqlite3_bind_double(insert.get(), 5 + col, figures[(row - 1) * kDataCols + col - 1]);
            db.Run(insert.get());
        }
        db.Exec(QStringLiteral("COMMIT"));
    }
    ReportChecked(state, CheckStored(Round, NewUnit));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString &pragma : kWithoutSyncs)
        BenchCheck(Report().Conn->ExecSQL(pragma), pragma);
    RegisterBenchSides({{"EditorSave", EditorSave, 10},
                        {"PreparedUpdates", PreparedUpdates, 10},
                        {"EditorFirstSave", EditorFirstSave, 10},
                        {"PreparedInserts", PreparedInserts, 10}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"report-save", "EditorSave", "PreparedUpdates", "1.5"},
                                    {"report-save/first", "EditorFirstSave", "PreparedInserts", "1.5"}});
}
