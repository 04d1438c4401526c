#pragma once
// The aggregation of figures (data kind 2) of several units over several
// periods into one target unit and period, sub-table by sub-table: each cell
// takes the sum of its sources, or the first period's value, the last
// period's or the average per period where the sub-table's total method says
// so, rounded where it says so. Free-form cells, note numbers, note texts
// and person lists are combined too, and the sources are recorded in
// Rp_TotalFC for the drill-back of a total cell.
#include "RpCheckCalcFormula_Lib.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <stdexcept>

class TDMConn;
class TDMRp;

// An aggregation that could not be done, with its message for the user. The
// sub-table it stopped at is left as it was; those before it keep their totals.
class ETotalError : public std::runtime_error
{
public:
    explicit ETotalError(const QString &message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

class TveTotal
{
public:
    // Scratch tables are made on first use, private to the connection, and
    // kept for the object's life: run many aggregations through one object.
    TveTotal(TDMConn &conn, TDMRp &rp);
    ~TveTotal();
    TveTotal(const TveTotal &) = delete;
    TveTotal &operator=(const TveTotal &) = delete;

    qint32 ClassID = 0;
    qint32 TBID = 0;
    QDate StartDate;
    QDate EndDate;
    qint32 TargetDWID = 0;
    // The total method of the sub-table being aggregated.
    TveParseTotalData FirstData;
    TveParseTotalData LastData;
    TveParseTotalData AverageData;
    TveParseRoundData RoundData;

    bool CalcAfter = false;  // calculate each sub-table on the target afterwards
    bool InTableOnly = true; // handed to that calculation
    bool Monthly = true;     // the session's mode; yearly: every cell is summed
    // The progress display: position out of maximum (sub-tables x 20).
    std::function<void(int position, int maximum)> OnProgress;
    // The log lines of the calculations afterwards, sub-table after sub-table.
    QStringList CalcErrors;

    // Aggregates every sub-table of zbIds in order; each in one transaction,
    // written only when all of it was computed. The units are ids in decimal,
    // the source periods pairs of dates (yyyy-MM-dd) line for line; the first
    // pair is the first period, the last the last. Returns 1. Raises
    // ETotalError on bad input, a sub-table that cannot be read or whose total
    // method is wrong, a data table that lacks columns, or a database error.
    int AggregatePeriods(qint32 classId, qint32 tbId, const QStringList &zbIds, const QStringList &dwIds,
                         const QStringList &startDates, const QStringList &endDates, const QDate &startDate,
                         const QDate &endDate, qint32 targetDwId);

private:
    struct TableInfo;
    struct Sources;
    struct Aggregates;

    void AggregateZB(qint32 zbId, const Sources &sources);
    TableInfo ReadTableInfo(qint32 zbId);
    void ReadMethod(const TableInfo &info);
    void ReadNames(const Sources &sources);
    void AggregateStandard(qint32 zbId, const TableInfo &info, const Sources &sources);
    void AggregateFreeForm(qint32 zbId, const TableInfo &info, const Sources &sources);
    void AggregateNoteNumbers(qint32 zbId, const Sources &sources);
    void AggregateNoteTexts(qint32 zbId, const Sources &sources);
    void AggregatePersons(qint32 zbId, const TableInfo &info, const Sources &sources);
    void WriteComposition(qint32 zbId, const Sources &sources);
    void Calculate(const QList<qint32> &zbIds);

    // The grouped sums of a source table through a scratch table: over all
    // periods, and over the first and the last where the method asks for them.
    // keys: the grouping columns (one: a row of values; two: a cell).
    Aggregates Collect(const QString &scratch, const QStringList &keys, const QStringList &values, const QString &from,
                       const QString &where, const Sources &sources, bool byMethod);
    // The aggregate a cell takes, rounded as the method says.
    double CellValue(const Aggregates &aggregates, qint32 row, qint32 col) const;
    // Makes the scratch tables once, outside any transaction (a rollback
    // would take them away); the figures' table grows to the widest sub-table.
    void PrepareScratch(int dataCols);
    void Exec(const QString &sql, const QVariantList &values = {});
    void Progress(int position, int count) const;

    TDMConn &FConn;
    TDMRp &FRp;
    QString FTmd, FTmdE, FTmdNF;
    int FTmdCols = -1; // value columns of the figures' scratch table; -1: not made yet
    bool FSharedMade = false;
    QHash<qint32, QString> FNames; // source unit names of the run
};
