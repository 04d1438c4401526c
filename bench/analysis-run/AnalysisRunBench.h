#pragma once
// analysis-run: an analysis template of 500 unit rows by 12 month columns run
// for one indicator of a 50 x 20 sub-table holding 500 units x 12 months, and
// stepped through 50 indicators; the floor is one hand-written grouped SELECT
// per indicator whose values are set into a grid. Both sides' figures are
// checked.

#include "../BenchDb.h"
#include "../BenchRatio.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpSchema_Lib.h"
#include "RpStudyAnalyseData.h"
#include "RpStudyFunction_lib.h"
#include "TF1Book.h"

#include <memory>

namespace AnalysisRun {

const int kUnits = 500, kMonths = 12, kDataRows = 50, kDataCols = 20;
const int kTitleRows = 2, kTitleCols = 2;
const int32_t kClassID = 1, kTBID = 1, kZBID = 1;
// The indicator column of every run; the stepping case walks its rows.
const int kCol = 5;
const QString kTable = GetZBDataTableName(kClassID, kTBID, kZBID);

inline QDate Month(int month)
{
    return QDate(2024, month, 1);
}

inline double Figure(int unit, int month, int row, int col)
{
    return (unit * 131 + month * 17 + row * 7 + col) % 9973 * 0.5 + 1;
}

// The run's request: units on the rows, months on the columns, the third
// values the indicators (row, kCol) of the sub-table.
inline TTempletAnalyseParam Request()
{
    QStringList units, rowNumbers, months, colNumbers, indicators;
    for (int unit = 1; unit <= kUnits; ++unit) {
        units << QString::number(unit);
        rowNumbers << QString::number(kTitleRows + unit);
    }
    for (int month = 1; month <= kMonths; ++month) {
        months << QStringLiteral("Y1,2024,M1,%1,Y1,2024,M1,%1").arg(month);
        colNumbers << QString::number(kTitleCols + month);
    }
    for (int row = 1; row <= kDataRows; ++row)
        indicators << QStringLiteral("-1,%1,%2,%3").arg(kZBID).arg(row).arg(kCol);
    TTempletAnalyseParam param;
    param.ClassID = kClassID;
    param.TBID = kTBID;
    param.ZBID = 100;
    param.RowKind = StudyKindUnit;
    param.ColKind = StudyKindDate;
    param.RowConditions = TScriptParses::WriteList(units);
    param.RowNumbers = TScriptParses::WriteList(rowNumbers);
    param.ColConditions = TScriptParses::WriteList(months);
    param.ColNumbers = TScriptParses::WriteList(colNumbers);
    param.ThirdKind = StudyKindIndicator;
    param.ThirdClassID = kClassID;
    param.ThirdTBID = kTBID;
    param.ThirdValues = TScriptParses::WriteList(indicators);
    return param;
}

inline QString Indicator(int row)
{
    return QStringLiteral("-1,%1,%2,%3").arg(kZBID).arg(row).arg(kCol);
}

// Every cell of the sheet shows the figure of indicator row.
inline std::int64_t CheckSheet(const TF1Book &sheet, int row, const char *side)
{
    std::int64_t checked = 0;
    for (int unit = 1; unit <= kUnits; ++unit)
        for (int month = 1; month <= kMonths; ++month, ++checked) {
            const double shown = sheet.Number(kTitleRows + unit, kTitleCols + month);
            if (shown != Figure(unit, month, row, kCol))
                BenchFail(QStringLiteral("%1: unit %2 month %3 row %4 shows %5")
                              .arg(side)
                              .arg(unit)
                              .arg(month)
                              .arg(row)
                              .arg(shown));
        }
    return checked;
}

// The database with the sub-table's figures, and the module's connection.
struct Database
{
    explicit Database(bool postgres) : Bench(postgres)
    {
        Conn = std::make_unique<TDMConn>();
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        TDMRp rp(Conn.get());
        QVector<TZBDataRow> rows;
        rows.reserve(kUnits * kMonths * kDataRows);
        for (int unit = 1; unit <= kUnits; ++unit)
            for (int month = 1; month <= kMonths; ++month)
                for (int row = 1; row <= kDataRows; ++row) {
                    TZBDataRow &stored = rows.emplace_back(
                        TZBDataRow{unit, Month(month), Month(month), 2, row, QVector<double>(kDataCols)});
                    for (int col = 1; col <= kDataCols; ++col)
                        stored.Values[col - 1] = Figure(unit, month, row, col);
                }
        BenchCheck(rp.WriteZBData(kTable, kDataCols, rows), QStringLiteral("figures"));
    }
    BenchDatabase Bench;
    std::unique_ptr<TDMConn> Conn;
    TTempletAnalyseParam Param = Request();
};

// Ours: the run of one indicator, from a window that has read nothing yet.
inline void RunOnce(benchmark::State &state, Database &data)
{
    std::unique_ptr<TF1Book> sheet;
    for (auto _ : state) {
        TAnalyseData run(*data.Conn);
        run.SetParam(data.Param);
        sheet = std::make_unique<TF1Book>();
        BenchCheck(run.Run(Indicator(1), *sheet).isEmpty(), QStringLiteral("ours: told something"));
    }
    ReportChecked(state, CheckSheet(*sheet, 1, "ours"));
}

// Ours: one window stepping through the 50 indicators.
inline void StepIndicators(benchmark::State &state, Database &data)
{
    std::unique_ptr<TF1Book> sheet;
    for (auto _ : state) {
        TAnalyseData run(*data.Conn);
        run.SetParam(data.Param);
        sheet = std::make_unique<TF1Book>();
        for (int row = 1; row <= kDataRows; ++row)
            BenchCheck(run.Run(Indicator(row), *sheet).isEmpty(), QStringLiteral("ours: told something"));
        BenchCheck(run.FetchCount() == kDataRows, QStringLiteral("ours: %1 statements").arg(run.FetchCount()));
    }
    ReportChecked(state, CheckSheet(*sheet, kDataRows, "ours"));
}

// The floor's statement: the indicator's figures of every unit and month.
inline QString FloorSql(const QString &rowParam, const QString &fromParam, const QString &toParam)
{
    return QStringLiteral("SELECT sDWID, sStartDate, SUM(C%1) FROM %2 WHERE sRow=%3 AND sFlag=2 AND sStartDate>=%4 "
                          "AND sStartDate<=%5 AND sEndDate=sStartDate GROUP BY sDWID, sStartDate")
        .arg(kCol)
        .arg(kTable, rowParam, fromParam, toParam);
}

// The month of a period date "2024-03-01".
inline int MonthOf(const char *date)
{
    return (date[5] - '0') * 10 + (date[6] - '0');
}

} // namespace AnalysisRun
