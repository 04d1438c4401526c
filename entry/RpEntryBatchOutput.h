#pragma once
// What one run of 批量输出 puts out: every chosen sub-table for every chosen
// unit, for one period or for each month of one, in that order; the title
// and file name of each output; and the run itself, which goes on after a
// failed output with the next unit and names every output that failed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct TRpBatchPeriod
{
    QDate Start, End;
    bool operator==(const TRpBatchPeriod &) const = default;
};

// Yearly: 1 January of the start's year. Monthly, one month or taken as one
// period: start to end. Otherwise each month of the period.
QVector<TRpBatchPeriod> RpBatchPeriods(bool monthly, bool asOneDate, const QDate &start, const QDate &end);
// "2002-10", "2002-10<==>2002-12" taken as one period, else the months
// listed ("2002-10 2002-11 2002-12 ").
QString RpBatchPeriodLabel(bool asOneDate, const QDate &start, const QDate &end);

// One report of a run.
struct TRpBatchJob
{
    int ZBID = 0;
    QString ZBName;
    int DWID = 0;
    QString DWName;
    TRpBatchPeriod Period;
    // 工资表(3) 甲单位(12) 2002-10, at most 200 characters; yearly without a period.
    QString Title(bool monthly) const;
};

struct TRpBatchItem
{
    int ID = 0;
    QString Name;
};

// Sub-table outermost, then unit, then period.
QVector<TRpBatchJob> RpBatchJobs(const QVector<TRpBatchItem> &subTables, const QVector<TRpBatchItem> &units,
                                 const QVector<TRpBatchPeriod> &periods);

// The file of a title in folder: the characters / \ : " * ? | < > left out,
// the name cut (at a whole character) so that it takes at most 255 bytes
// with its extension (".xlsx", ".pdf").
QString RpBatchFileName(const QString &folder, const QString &title, const QString &extension);

// The outcome of a run: the titles of the outputs that failed, and of those
// left out after a failure (the later periods of the same sub-table and unit).
struct TRpBatchResult
{
    int Done = 0;
    QStringList Failed;
    QStringList Skipped;
    bool Succeeded() const { return Failed.isEmpty(); }
    // "处理完毕", or the failed and skipped outputs named.
    QString Message(const QString &failedLead) const;
};

// Runs output on each job in order; an output that throws counts as failed.
// step is told before each job.
TRpBatchResult RunRpBatch(const QVector<TRpBatchJob> &jobs, bool monthly,
                          const std::function<bool(const TRpBatchJob &)> &output,
                          const std::function<void()> &step = {});
