/*
 * Expands the chosen sub-tables, units and periods into a flat list of jobs and hands them one by
 * one to a callback that makes the output. RpBatchPeriods gives the periods, RpBatchJobs combines
 * them with the items, and RunRpBatch walks the list. The run relies on the periods of one
 * sub-table and unit standing next to each other, which the innermost loop of RpBatchJobs ensures.
 * Titles name the jobs in the result, and RpBatchFileName turns a title into a path.
 */
#include "RpEntryBatchOutput.h"

#include "RpKey_Lib.h"

#include <QDebug>
#include <QDir>
#include <exception>

namespace {

// March 2002 gives "2002-3" here, for labels, but "2002-03" in PaddedYearMonth, for titles.
QString YearMonth(const QDate &date)
{
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month());
}

QString PaddedYearMonth(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

QVector<TRpBatchPeriod> RpBatchPeriods(bool monthly, bool asOneDate, const QDate &start, const QDate &end)
{
    if (!monthly) {
        // The end is ignored here, so a span over two years still gives only the year of the
        // start.
        const QDate year = GetYearFirstDay(start);
        return {{year, year}};
    }
    // Both dates move to the first of their month, so 15 October to 3 December gives three
    // periods. An end in an earlier month than the start gives none, unless asOneDate is set.
    const QDate first = GetMonthFirstDay(start), last = GetMonthFirstDay(end);
    if (first == last || asOneDate)
        return {{first, last}};
    QVector<TRpBatchPeriod> periods;
    for (QDate month = first; month <= last; month = month.addMonths(1))
        periods.append({month, month});
    return periods;
}

QString RpBatchPeriodLabel(bool asOneDate, const QDate &start, const QDate &end)
{
    if (start == end)
        return YearMonth(start);
    if (asOneDate)
        return YearMonth(start) + QStringLiteral("<==>") + YearMonth(end);
    return GetMonthRangeText(200, start, end);
}

QString TRpBatchJob::Title(bool monthly) const
{
    QString title = QStringLiteral("%1(%2) %3(%4) ").arg(ZBName).arg(ZBID).arg(DWName).arg(DWID);
    if (monthly)
        title += Period.Start == Period.End
            ? PaddedYearMonth(Period.Start)
            : QStringLiteral("从%1至%2").arg(PaddedYearMonth(Period.Start), PaddedYearMonth(Period.End));
    return title.left(200);
}

QVector<TRpBatchJob> RpBatchJobs(const QVector<TRpBatchItem> &subTables, const QVector<TRpBatchItem> &units,
                                 const QVector<TRpBatchPeriod> &periods)
{
    QVector<TRpBatchJob> jobs;
    for (const TRpBatchItem &zb : subTables)
        for (const TRpBatchItem &dw : units)
            for (const TRpBatchPeriod &period : periods)
                jobs.append({zb.ID, zb.Name, dw.ID, dw.Name, period});
    return jobs;
}

QString RpBatchFileName(const QString &folder, const QString &title, const QString &extension)
{
    static const QString forbidden = QStringLiteral("/\\:\"*?|<>");
    QString name;
    for (const QChar c : title)
        if (!forbidden.contains(c))
            name += c;
    // A file name holds at most 255 bytes; a Chinese character takes three.
    const int room = 255 - int(extension.toUtf8().size());
    // The cut goes by UTF-16 units while the limit counts UTF-8 bytes, so the size is measured
    // again after each step. Both halves of a surrogate pair go together, since one half alone is
    // not valid text. With ".xlsx" 250 bytes remain, enough for 83 Chinese characters of three
    // bytes.
    while (name.toUtf8().size() > room)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QDir(folder).filePath(name + extension);
}

QString TRpBatchResult::Message(const QString &failedLead) const
{
    if (Succeeded())
        return QStringLiteral("处理完毕");
    QString text = failedLead + QStringLiteral("：\n") + Failed.join(u'\n');
    if (!Skipped.isEmpty())
        text += QStringLiteral("\n因此未输出：\n") + Skipped.join(u'\n');
    return text;
}

TRpBatchResult RunRpBatch(const QVector<TRpBatchJob> &jobs, bool monthly,
                          const std::function<bool(const TRpBatchJob &)> &output, const std::function<void()> &step)
{
    TRpBatchResult result;
    // Points into jobs, so output and step must leave that list unchanged during the run.
    const TRpBatchJob *failedPair = nullptr;
    for (const TRpBatchJob &job : jobs) {
        if (step)
            step();
        // After a failure the later periods of the same sub-table and unit are left out.
        if (failedPair && failedPair->ZBID == job.ZBID && failedPair->DWID == job.DWID) {
            result.Skipped << job.Title(monthly);
            continue;
        }
        // Another sub-table or unit clears the mark. If the second of three months fails, the
        // third is skipped and the next unit begins again with its first month.
        failedPair = nullptr;
        bool done = false;
        try {
            done = output(job);
        } catch (const std::exception &error) {
            qWarning().noquote() << "batch output failed:" << job.Title(monthly) << error.what();
        }
        if (done) {
            ++result.Done;
        } else {
            result.Failed << job.Title(monthly);
            failedPair = &job;
        }
    }
    return result;
}
