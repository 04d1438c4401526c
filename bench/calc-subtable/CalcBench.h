#pragma once
// What the calculation benchmarks share: one sub-table of rows x columns cells
// (50 x 20, or 200 x 60) whose four calculation formulas per row fill columns
// 11..14 of every row from columns 1..10, its figures for a number of units,
// and our side, which calculates the units through the module. Each side
// starts from empty result columns and every result is checked against the
// formulas' values.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpCalc_Lib.h"
#include "RpSchema_Lib.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace calcbench {

const int kFigures = 10, kResults = 4;
const QString kTable = GetZBDataTableName(1, 1, 1);

// The sub-table's figure rows and columns.
struct CalcShape
{
    int rows;
    int columns;
};

// Four calculated columns per row: a sum over a range, a quotient, a
// condition and a rounding.
inline QString Formulas(int rows)
{
    QStringList lines;
    for (int row = 1; row <= rows; ++row) {
        lines << QStringLiteral("[%1,11] = [%1,1..10]").arg(row);
        lines << QStringLiteral("[%1,12] = [%1,11] / 10").arg(row);
        lines << QStringLiteral("[%1,13] = IIF([%1,1] > [%1,2], [%1,1] - [%1,2], 0)").arg(row);
        lines << QStringLiteral("[%1,14] = Round([%1,12] * 1.17)").arg(row);
    }
    return lines.join(QLatin1Char('\n'));
}

inline double Figure(int unit, int row, int col)
{
    return (unit * 37 + row * 11 + col * 7) % 1000 * 0.25;
}

// What the formulas make of a row's figures C1..C10.
inline std::array<double, kResults> Results(const double *figures)
{
    double sum = 0;
    for (int col = 0; col < kFigures; ++col)
        sum += figures[col];
    const double share = sum / 10;
    return {sum, share, figures[0] > figures[1] ? figures[0] - figures[1] : 0, std::nearbyint(share * 1.17)};
}

// The report schema with the sub-table and the figures of `units` units, kind 1.
class CalcDatabase
{
public:
    CalcDatabase(bool postgres, int units, CalcShape shape = {50, 20})
        : Units(units), Rows(shape.rows), Columns(shape.columns), Database(postgres)
    {
        LoginGlobals().IsMonthType = true;
        Conn = std::make_unique<TDMConn>();
        Rp = std::make_unique<TDMRp>(Conn.get());
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        BenchCheck(
            Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (1, 'S')"))
                && Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')"))
                && Conn->ExecSQLParam(QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, "
                                                     "sDataCols, sFixedRows, sFixedCols, sIsStandardTable, sCellCalc) "
                                                     "VALUES (1, 1, 1, 'Z', %1, %2, 2, 1, TRUE, :calc)")
                                          .arg(Rows)
                                          .arg(Columns),
                                      Formulas(Rows)),
            QStringLiteral("template"));
        QVector<TZBDataRow> rows;
        for (int unit = 1; unit <= units; ++unit)
            for (int row = 1; row <= Rows; ++row) {
                TZBDataRow data{unit, BenchPeriod(), BenchPeriod(), 1, row, QVector<double>(Columns, NAN)};
                for (int col = 1; col <= kFigures; ++col)
                    data.Values[col - 1] = Figure(unit, row, col);
                rows << data;
            }
        BenchCheck(Rp->WriteZBData(kTable, Columns, rows), QStringLiteral("figures"));
    }

    // Calculates units 1..units through the module, in one transaction.
    void Calculate(TveRpCalc &calc, int units)
    {
        TDMConnTrans transaction(*Conn);
        for (int unit = 1; unit <= units; ++unit)
            if (!calc.Calculate(1, 1, 1, 1, unit, {}, {}, {}, {}, BenchPeriod(), BenchPeriod()))
                BenchFail(QStringLiteral("calculation: ") + calc.Errors.join(QLatin1Char(' ')));
        BenchCheck(transaction.Commit(), QStringLiteral("calculation commit"));
    }

    void ClearResults()
    {
        BenchCheck(Conn->ExecSQL(QStringLiteral("UPDATE %1 SET C11=NULL, C12=NULL, C13=NULL, C14=NULL").arg(kTable)),
                   QStringLiteral("clearing the results"));
        // PostgreSQL keeps the old rows of every update until a vacuum: each
        // repetition starts from the same table, not a growing one.
        if (Database.IsPostgreSQL())
            BenchCheck(Conn->ExecSQL(QStringLiteral("VACUUM ") + kTable), QStringLiteral("vacuum"));
    }

    // Every unit's results against the formulas; the number of values checked.
    std::int64_t CheckResults()
    {
        std::int64_t checked = 0;
        for (int unit = 1; unit <= Units; ++unit) {
            const QVector<TZBDataRow> rows = Rp->ReadZBData(kTable, Columns, unit, BenchPeriod(), BenchPeriod(), 1);
            if (rows.size() != Rows)
                BenchFail(QStringLiteral("unit %1 has %2 rows").arg(unit).arg(rows.size()));
            for (const TZBDataRow &row : rows) {
                const auto expected = Results(row.Values.constData());
                for (int k = 0; k < kResults; ++k) {
                    const double value = row.Values[kFigures + k];
                    if (!(std::abs(value - expected[size_t(k)]) <= 1e-9 * std::max(1.0, std::abs(value))))
                        BenchFail(QStringLiteral("unit %1 row %2 C%3 is %4, not %5")
                                      .arg(unit)
                                      .arg(row.Row)
                                      .arg(kFigures + 1 + k)
                                      .arg(value)
                                      .arg(expected[size_t(k)]));
                    ++checked;
                }
            }
        }
        return checked;
    }

    // Runs one side's repetitions: from empty results, then checked.
    template <typename Work>
    void Measure(benchmark::State &state, Work work)
    {
        MeasureFromCleared(
            state, [this] { ClearResults(); }, work, [this] { return CheckResults(); });
    }

    // Our side: a calculation object made and run over every unit.
    void CalculateAll(benchmark::State &state)
    {
        Measure(state, [this] {
            TveRpCalc calc(*Conn, *Rp);
            Calculate(calc, Units);
        });
    }

    const int Units, Rows, Columns;
    BenchDatabase Database;
    std::unique_ptr<TDMConn> Conn;
    std::unique_ptr<TDMRp> Rp;
};

} // namespace calcbench
