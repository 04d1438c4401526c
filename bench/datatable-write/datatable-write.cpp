// Writes and reads back one table set (500 units x 20 sub-tables x 50 rows
// x 20 columns) through the report data module on SQLite, against plain
// prepared inserts and selects in one transaction on the same rows.

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "PublicVar_Lib.h"

#include "../BenchRatio.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int kUnits = 500, kSubTables = 20, kRows = 50, kColumns = 20;
const QDate kPeriod(2024, 1, 1);

QVector<TZBDataRow> UnitRows(int unit)
{
    QVector<TZBDataRow> rows;
    for (int row = 1; row <= kRows; ++row) {
        TZBDataRow data{unit, kPeriod, kPeriod, 2, row, {}};
        for (int col = 0; col < kColumns; ++col)
            data.Values << (unit * 1000 + row * kColumns + col) * 0.5;
        rows << data;
    }
    return rows;
}

// A fresh, empty database file for one run.
QString NewDatabase(QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "datatable-write: %s failed\n", what);
        std::exit(1);
    }
}

void ThroughTheModule(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        LoginGlobals().DataBase = NewDatabase(dir, QStringLiteral("module.db"));
        LoginGlobals().DBCatalog.clear();
        {
            TDMConn conn;
            TDMRp rp(&conn);
            state.ResumeTiming();
            {
                TDMConnTrans trans(conn);
                for (int zb = 1; zb <= kSubTables; ++zb) {
                    QVector<TZBDataRow> rows;
                    for (int unit = 1; unit <= kUnits; ++unit)
                        rows += UnitRows(unit);
                    Check(rp.WriteZBData(GetZBDataTableName(1, 1, zb), kColumns, rows), "module write");
                }
                Check(trans.Commit(), "module commit");
            }
            for (int zb = 1; zb <= kSubTables; ++zb) {
                for (int unit = 1; unit <= kUnits; ++unit) {
                    const QVector<TZBDataRow> rows =
                        rp.ReadZBData(GetZBDataTableName(1, 1, zb), kColumns, unit, kPeriod, kPeriod, 2);
                    Check(rows.size() == kRows, "module read");
                    benchmark::DoNotOptimize(rows);
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void PlainPreparedStatements(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
            db.setDatabaseName(NewDatabase(dir, QStringLiteral("plain.db")));
            Check(db.open(), "plain open");
            state.ResumeTiming();
            QSqlQuery query(db);
            Check(db.transaction(), "plain begin");
            for (int zb = 1; zb <= kSubTables; ++zb) {
                const QString table = GetZBDataTableName(2, 1, zb);
                QString columns, marks;
                for (int col = 1; col <= kColumns; ++col) {
                    columns += QStringLiteral(", C%1 float").arg(col);
                    marks += QStringLiteral(",?");
                }
                Check(query.exec(QStringLiteral("CREATE TABLE %1 (sDWID int, sStartDate DATE, sEndDate DATE, sFlag "
                                                "smallint, sRow int%2, CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, "
                                                "sStartDate, sEndDate, sFlag, sRow))")
                                     .arg(table, columns)),
                      "plain create");
                Check(query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?%2)").arg(table, marks)), "plain prepare");
                for (int unit = 1; unit <= kUnits; ++unit) {
                    for (const TZBDataRow &row : UnitRows(unit)) {
                        query.bindValue(0, row.DWID);
                        query.bindValue(1, kPeriod.toString(Qt::ISODate));
                        query.bindValue(2, kPeriod.toString(Qt::ISODate));
                        query.bindValue(3, row.Flag);
                        query.bindValue(4, row.Row);
                        for (int col = 0; col < kColumns; ++col)
                            query.bindValue(5 + col, row.Values.at(col));
                        Check(query.exec(), "plain insert");
                    }
                }
            }
            Check(db.commit(), "plain commit");
            for (int zb = 1; zb <= kSubTables; ++zb) {
                QSqlQuery select(db);
                select.setForwardOnly(true);
                select.prepare(QStringLiteral("SELECT * FROM %1 WHERE sDWID=? AND sStartDate=? AND sEndDate=? AND "
                                              "sFlag=? ORDER BY sRow")
                                   .arg(GetZBDataTableName(2, 1, zb)));
                for (int unit = 1; unit <= kUnits; ++unit) {
                    select.bindValue(0, unit);
                    select.bindValue(1, kPeriod.toString(Qt::ISODate));
                    select.bindValue(2, kPeriod.toString(Qt::ISODate));
                    select.bindValue(3, 2);
                    Check(select.exec(), "plain select");
                    QVector<double> values;
                    while (select.next()) {
                        for (int col = 0; col < kColumns; ++col)
                            values << select.value(5 + col).toDouble();
                    }
                    Check(values.size() == kRows * kColumns, "plain read");
                    benchmark::DoNotOptimize(values);
                }
            }
            state.PauseTiming();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        state.ResumeTiming();
    }
}

BENCHMARK(ThroughTheModule)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(PlainPreparedStatements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RunBenchmarksWithRatio(&argc, argv, "datatable-write", "ThroughTheModule", "PlainPreparedStatements", "1.5");
    return 0;
}
