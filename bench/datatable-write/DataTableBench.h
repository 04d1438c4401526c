#pragma once
// What the data table benchmarks share: the table set (units x sub-tables x
// rows x columns of one period), its figures, and the module's side, which
// writes the set and reads every unit back, checking each figure.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"

#include <QDate>
#include <cstdint>

struct TableSet
{
    int units, subTables, rows, columns;

    static QString Table(int zb) { return GetZBDataTableName(1, 1, zb); }
    // Unique per cell, so a figure in the wrong place does not pass.
    static double Figure(int unit, int zb, int row, int col)
    {
        return unit * 100000.0 + zb * 1000 + row * 20 + col + 0.5;
    }

    QVector<TZBDataRow> UnitRows(int unit, int zb) const
    {
        const QDate period = BenchPeriod();
        QVector<TZBDataRow> rows;
        for (int row = 1; row <= this->rows; ++row) {
            TZBDataRow data{unit, period, period, 2, row, {}};
            for (int col = 1; col <= columns; ++col)
                data.Values << Figure(unit, zb, row, col);
            rows << data;
        }
        return rows;
    }

    // A data table as the module makes it, for the engine's date type.
    QString CreateTable(const QString &table, const QString &dateType) const
    {
        QString sql = QStringLiteral("CREATE TABLE %1 (sDWID int, sStartDate %2, sEndDate %2, sFlag smallint, sRow int")
                          .arg(table, dateType);
        for (int col = 1; col <= columns; ++col)
            sql += QStringLiteral(", C%1 float").arg(col);
        return sql
            + QStringLiteral(", CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow))")
                  .arg(table);
    }
    QString SelectUnit(int zb, const QString &unitMark, const QString &dateMark) const
    {
        QString sql = QStringLiteral("SELECT sRow");
        for (int col = 1; col <= columns; ++col)
            sql += QStringLiteral(", C%1").arg(col);
        return sql
            + QStringLiteral(" FROM %1 WHERE sDWID=%2 AND sStartDate=%3 AND sEndDate=%3 AND sFlag=2 ORDER BY sRow")
                  .arg(Table(zb), unitMark, dateMark);
    }

    // Compares one row read back with what was written; counts the figures.
    static void CheckRow(int unit, int zb, int expectedRow, int row, const double *values, int columns,
                         std::int64_t &checked)
    {
        // The messages are built only on failure: checking must cost little beside the work.
        if (row != expectedRow)
            BenchFail(
                QStringLiteral("unit %1 sub-table %2: row %3 read as %4").arg(unit).arg(zb).arg(expectedRow).arg(row));
        for (int col = 1; col <= columns; ++col)
            if (values[col - 1] != Figure(unit, zb, row, col))
                BenchFail(QStringLiteral("unit %1 sub-table %2 row %3 C%4 read as %5")
                              .arg(unit)
                              .arg(zb)
                              .arg(row)
                              .arg(col)
                              .arg(values[col - 1]));
        checked += columns;
    }

    // Every unit's rows of every sub-table, through the module, checked.
    std::int64_t ReadBack(TDMRp &rp) const
    {
        const QDate period = BenchPeriod();
        std::int64_t checked = 0;
        for (int zb = 1; zb <= subTables; ++zb)
            for (int unit = 1; unit <= units; ++unit) {
                const QVector<TZBDataRow> read = rp.ReadZBData(Table(zb), columns, unit, period, period, 2);
                if (read.size() != rows)
                    BenchFail(QStringLiteral("module read: unit %1 has %2 rows").arg(unit).arg(read.size()));
                for (int row = 1; row <= rows; ++row)
                    CheckRow(unit, zb, row, read[row - 1].Row, read[row - 1].Values.constData(), columns, checked);
            }
        return checked;
    }
};

// Our side: each repetition writes the whole set into an empty database in
// one transaction, one write per sub-table, then reads every unit back.
inline void ModuleWritesTableSet(benchmark::State &state, BenchDatabase &database, const TableSet &set)
{
    for (auto _ : state) {
        state.PauseTiming();
        database.Reset();
        std::vector<QVector<TZBDataRow>> rows(size_t(set.subTables));
        for (int zb = 1; zb <= set.subTables; ++zb)
            for (int unit = 1; unit <= set.units; ++unit)
                rows[size_t(zb - 1)] += set.UnitRows(unit, zb);
        {
            TDMConn conn;
            TDMRp rp(&conn);
            state.ResumeTiming();
            {
                TDMConnTrans trans(conn);
                for (int zb = 1; zb <= set.subTables; ++zb)
                    BenchCheck(rp.WriteZBData(TableSet::Table(zb), set.columns, rows[size_t(zb - 1)]),
                               QStringLiteral("module write"));
                BenchCheck(trans.Commit(), QStringLiteral("module commit"));
            }
            ReportChecked(state, set.ReadBack(rp));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
