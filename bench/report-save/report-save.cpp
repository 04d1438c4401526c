// A report of 200 x 60 cells with 50 x 20 figures saved from the editor's
// model after every figure was changed, against updating the same rows with
// one prepared statement through the SQLite C interface, in one transaction.
// Each round writes new figures; both sides' stored figures are checked.

#include "../BenchReport.h"

#include <QCoreApplication>

namespace {

using namespace reportbench;

// The figures of a round as the operator types them (at most five decimals).
QString Typed(int row, int col, int round)
{
    return TRpEntryMgrInfo::FigureText(Figure(row, col, round));
}

// Every stored figure is the one typed in the round; the number compared.
std::int64_t CheckStored(int round)
{
    BenchSqlite db(Report().Database.SqlitePath());
    QStringList columns;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    const BenchSqlite::Statement select = db.Prepare(
        QStringLiteral("SELECT sRow,%1 FROM %2 WHERE sDWID=%3").arg(columns.join(QLatin1Char(',')), kTable).arg(kDWID));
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

int Round = 0; // both sides count on: every round changes every figure

void EditorSave(benchmark::State &state)
{
    static TF1Book grid;
    static const std::unique_ptr<TRpEntryMgrInfo> info = OpenReport(grid);
    // The other side has written the rows since the last run: read them
    // again, as an operator would rather than write over them.
    info->ReloadData();
    for (auto _ : state) {
        state.PauseTiming();
        ++Round;
        for (int row = 1; row <= kDataRows; ++row)
            for (int col = 1; col <= kDataCols; ++col)
                grid.SetEntry(kFixedRows + row, kFixedCols + col, Typed(row, col, Round));
        info->Modified = true;
        state.ResumeTiming();
        if (!info->SaveData())
            BenchFail(QStringLiteral("ours: the save failed"));
    }
    ReportChecked(state, CheckStored(Round));
}

void PreparedUpdates(benchmark::State &state)
{
    BenchSqlite db(Report().Database.SqlitePath());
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
    std::vector<double> figures(kDataRows * kDataCols);
    for (auto _ : state) {
        state.PauseTiming();
        ++Round;
        for (int row = 1; row <= kDataRows; ++row)
            for (int col = 1; col <= kDataCols; ++col)
                figures[(row - 1) * kDataCols + col - 1] = Typed(row, col, Round).toDouble();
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Report();
    RegisterBenchSides({{"EditorSave", EditorSave, 10}, {"PreparedUpdates", PreparedUpdates, 10}});
    return RunBenchmarksWithRatios(&argc, argv, {{"report-save", "EditorSave", "PreparedUpdates", "1.5"}});
}
