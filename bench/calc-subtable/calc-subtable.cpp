// Calculates one sub-table of 50 x 20 cells with 200 calculation formulas for
// 500 units on SQLite, against writing the same results straight into the
// same rows by one prepared statement in one transaction.

#include "../BenchRatio.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "PublicVar_Lib.h"
#include "RpCalc_Lib.h"
#include "RpSchema_Lib.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const int kUnits = 500, kRows = 50, kColumns = 20;
const QDate kPeriod(2024, 1, 1);
const QString kTable = QStringLiteral("Rp_SJ_1_1_1");

void Check(bool ok, const char* what)
{
  if (!ok) {
    std::fprintf(stderr, "calc-subtable: %s failed\n", what);
    std::exit(1);
  }
}

// Four calculated columns per row: a sum over a range, a quotient, a
// condition and a rounding, 200 lines in all.
QString Formulas()
{
  QStringList lines;
  for (int row = 1; row <= kRows; ++row) {
    lines << QStringLiteral("[%1,11] = [%1,1..10]").arg(row);
    lines << QStringLiteral("[%1,12] = [%1,11] / 10").arg(row);
    lines << QStringLiteral("[%1,13] = IIF([%1,1] > [%1,2], [%1,1] - [%1,2], 0)").arg(row);
    lines << QStringLiteral("[%1,14] = Round([%1,12] * 1.17)").arg(row);
  }
  return lines.join(QLatin1Char('\n'));
}

struct Database {
  QTemporaryDir dir;
  std::unique_ptr<TDMConn> conn;
  std::unique_ptr<TDMRp> rp;
  QVector<TZBDataRow> results; // what the calculation writes, for the straight writes

  Database()
  {
    const QString path = dir.filePath(QStringLiteral("calc.db"));
    QFile(path).open(QIODevice::WriteOnly);
    LoginGlobals().DataBase = path;
    LoginGlobals().DBCatalog.clear();
    LoginGlobals().IsMonthType = true;
    conn = std::make_unique<TDMConn>();
    rp = std::make_unique<TDMRp>(conn.get());
    Check(CreateRpSchema(*conn), "schema");
    Check(conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (1, 'S')")), "system");
    Check(conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')")), "table set");
    Check(conn->ExecSQLParam(QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, "
                                            "sFixedRows, sFixedCols, sIsStandardTable, sCellCalc) "
                                            "VALUES (1, 1, 1, 'Z', %1, %2, 2, 1, 1, :calc)")
                                 .arg(kRows)
                                 .arg(kColumns),
                             Formulas()),
          "sub-table");
    QVector<TZBDataRow> rows;
    for (int unit = 1; unit <= kUnits; ++unit)
      for (int row = 1; row <= kRows; ++row) {
        TZBDataRow data{unit, kPeriod, kPeriod, 1, row, QVector<double>(kColumns, NAN)};
        for (int col = 0; col < 10; ++col)
          data.Values[col] = (unit * 37 + row * 11 + col * 7) % 1000 * 0.25;
        rows << data;
      }
    Check(rp->WriteZBData(kTable, kColumns, rows), "figures");
    Calculate();
    for (int unit = 1; unit <= kUnits; ++unit)
      results += rp->ReadZBData(kTable, kColumns, unit, kPeriod, kPeriod, 1);
  }

  void Calculate()
  {
    TveRpCalc calc(*conn, *rp);
    TDMConnTrans transaction(*conn);
    for (int unit = 1; unit <= kUnits; ++unit)
      Check(calc.Calculate(1, 1, 1, 1, unit, {}, {}, {}, {}, kPeriod, kPeriod), "calculation");
    Check(transaction.Commit(), "calculation commit");
  }

  void WriteStraight()
  {
    QSqlQuery update(conn->ADOConn());
    Check(update.prepare(QStringLiteral("UPDATE %1 SET C11=?,C12=?,C13=?,C14=? WHERE sDWID=? AND sStartDate=? AND "
                                        "sEndDate=? AND sFlag=? AND sRow=?")
                             .arg(kTable)),
          "prepare");
    TDMConnTrans transaction(*conn);
    const QString period = kPeriod.toString(Qt::ISODate);
    for (const TZBDataRow& row : results) {
      for (int col = 0; col < 4; ++col)
        update.bindValue(col, row.Values[10 + col]);
      update.bindValue(4, row.DWID);
      update.bindValue(5, period);
      update.bindValue(6, period);
      update.bindValue(7, row.Flag);
      update.bindValue(8, row.Row);
      Check(update.exec(), "straight update");
    }
    Check(transaction.Commit(), "straight commit");
  }
};

Database& Shared()
{
  static Database database;
  return database;
}

void CalculateSubTable(benchmark::State& state)
{
  Database& database = Shared();
  for (auto _ : state)
    database.Calculate();
}

void WriteResultsStraight(benchmark::State& state)
{
  Database& database = Shared();
  for (auto _ : state)
    database.WriteStraight();
}

BENCHMARK(CalculateSubTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WriteResultsStraight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  RunBenchmarksWithRatio(&argc, argv, "calc-subtable", "CalculateSubTable", "WriteResultsStraight", "3");
  return 0;
}
