#pragma once
// The calculation of one sub-table for one unit and period: every line of
// its cell-calculation text computes a target cell from cells of any
// sub-table, unit and period and stores it. The formulas of a sub-table are
// parsed and compiled once per object and run for every unit and period.
#include "RpCheckCalcMemory_Lib.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TDMConn;
class TDMRp;

// What a batch calculation runs: every chosen sub-table for every chosen
// unit and period. Ids with their names (the names fill the log's headers).
struct TveCalcBatch
{
    qint32 ClassID = 0;
    qint32 TBID = 0;
    qint32 DataKind = 1;
    QString ClassName;
    QString TBName;
    std::vector<std::pair<qint32, QString>> ZBs;
    std::vector<std::pair<qint32, QString>> DWs;
    std::vector<std::pair<QDate, QDate>> Periods;
    // Whether the figures of a sub-table's unit may be written; none: all may.
    std::function<bool(qint32 zbId, qint32 dwId)> MayWrite;
};

class TveRpCalc
{
public:
    TveRpCalc(TDMConn &conn, TDMRp &rp);
    ~TveRpCalc();

    QStringList Errors;       // the log of the last run
    TveClassData Cache;       // kind 1, fitting data tables to their templates
    bool InTableOnly = false; // run only lines whose references all have two coordinates
    bool Monthly = false;     // the report mode: monthly periods, so month offsets count
    // Called at each of the six steps of a run (e.g. to move a progress bar).
    std::function<void()> OnStep;

    // True when the run logged nothing. The names fill the log's header only.
    // Raises EDatabaseError when the template cannot be read.
    bool Calculate(qint32 classId, qint32 tbId, qint32 dataFlag, qint32 zbId, qint32 dwId, const QString &className,
                   const QString &tbName, const QString &zbName, const QString &dwName, const QDate &startDate,
                   const QDate &endDate);

    // Runs Calculate for each sub-table, each unit, each period, in that
    // nesting; each report's writes are one transaction. Log gets the lines of
    // every report that logged any (header block first) and of every report
    // that may not be written. True when there are none. Raises
    // EDatabaseError when a template cannot be read.
    bool CalcZBs(const TveCalcBatch &batch, QStringList &log);
    // Told before each report of a batch (its hint, position n x 10) and
    // after the last (position = maximum = reports x 10).
    std::function<void(const QString &hint, int position, int maximum)> OnBatchProgress;
    // The hint of one report of a batch: "计算 unit,sub-table,2024-01 : 2024-03"
    // (yearly: "2024年").
    QString BatchHint(const QString &zbName, const QString &dwName, const QDate &start, const QDate &end) const;

private:
    struct Target;
    struct Expansion;
    struct CompiledZB;
    struct Run;

    const CompiledZB &Compiled(qint32 classId, qint32 tbId, qint32 zbId, bool monthly);
    void CompileLine(const QString &written, bool monthly, CompiledZB &compiled);
    void Step();
    void CalcLines(const CompiledZB &compiled, Run &run);
    bool Evaluate(const Expansion &expansion, Run &run, long double &value);
    double ReadSource(const CompiledZB &compiled, int block, qint32 row, qint32 col, Run &run, bool &error);
    void WriteTarget(const Target &target, long double value, Run &run);
    // Writes what the run holds back; a failure is kept in the run.
    void FlushWrites(Run &run);

    TDMConn &FConn;
    TDMRp &FRp;
    std::map<std::tuple<qint32, qint32, qint32, bool, bool>, std::unique_ptr<CompiledZB>> FCompiled;
    Run *FRun = nullptr; // the run whose writes are pending
};
