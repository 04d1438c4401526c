/*
 * Deletes stored figures for a chosen period. ReadClearedZBs yields the sub-table keys that
 * ClearRpData takes, and ClearRpData runs ClearZBData for each key inside one transaction.
 * ClearedPeriods turns the period into date pairs for both the deletion and the label's month
 * list, so the two agree on the months.
 */
#include "RpClearData.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpCatalog.h"

#include <QVariantList>

namespace {

constexpr int LabelLength = 200;

} // namespace

QList<QPair<QDate, QDate>> ClearedPeriods(const TRpClearPeriod &period)
{
    // Equal dates also count as one period and keep their exact day.
    if (period.AsOneDate || period.IsYearly || period.StartDate == period.EndDate)
        return {{period.StartDate, period.EndDate}};
    QList<QPair<QDate, QDate>> months;
    // Counting starts on the first of the start month, so 15 January to 10 March gives 1 January,
    // 1 February and 1 March, each as both start and end.
    for (QDate month(period.StartDate.year(), period.StartDate.month(), 1); month <= period.EndDate;
         month = month.addMonths(1))
        months.append({month, month});
    return months;
}

QString ClearPeriodLabel(const TRpClearPeriod &period, int reportYear)
{
    const auto yearMonth = [](const QDate &date) { return QStringLiteral("%1.%2").arg(date.year()).arg(date.month()); };
    if (period.IsYearly)
        return QString::number(reportYear) + QStringLiteral(" 年");
    // Single months are not zero-padded (2024.3), unlike those in the list below (2024.03).
    if (period.StartDate == period.EndDate)
        return yearMonth(period.StartDate);
    if (period.AsOneDate)
        return yearMonth(period.StartDate) + QStringLiteral(" - ") + yearMonth(period.EndDate);
    QString label;
    for (const auto &month : ClearedPeriods(period))
        label += month.first.toString(QStringLiteral("yyyy.MM "));
    // Each month takes eight characters with its trailing space, so 25 months fit before the cut.
    return label.left(LabelLength);
}

QList<TRpZBKey> ReadClearedZBs(TDMConn &conn, int classId, int tbId)
{
    // Analysis templates hold no figures.
    QString sql = QStringLiteral("SELECT sClassID, sTBID, sZBID FROM Rp_ZB WHERE sClassID=%1 AND ").arg(classId)
        + ZBKindCondition(TRpZBKind::Ordinary);
    // Zero still selects a table set; only a negative id widens the query to the whole class.
    if (tbId >= 0)
        sql += QStringLiteral(" AND sTBID=%1").arg(tbId);
    QSqlQuery query = conn.OpenQuery(sql + QStringLiteral(" ORDER BY sClassID, sTBID, sZBID"));
    QList<TRpZBKey> zbs;
    while (query.next())
        zbs.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return zbs;
}

bool ClearZBData(TDMConn &conn, const TRpZBKey &zb, const TRpClearPeriod &period)
{
    // The period's dates are bound: "(sStartDate=? AND sEndDate=?) OR ...".
    QStringList terms;
    QVariantList dates;
    // Two dates are added per term, in placeholder order: three months give three terms and six
    // values.
    for (const auto &[start, end] : ClearedPeriods(period)) {
        terms << QStringLiteral("(sStartDate=? AND sEndDate=?)");
        dates << start << end;
    }
    // The outer brackets keep the OR terms together; without them AND would bind tighter and later
    // periods would escape the key and kind conditions.
    const QString periodCondition = QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    const QString key =
        QStringLiteral("sClassID=%1 AND sTBID=%2 AND sZBID=%3").arg(zb.ClassID).arg(zb.TBID).arg(zb.ZBID);
    const QString kind = QStringLiteral("sFlag=%1").arg(RpClearedDataKind);

    // Shared tables need the key to pick out the sub-table's rows, while the last two tables are
    // named after the sub-table and need no key. Only the period condition has placeholders, so
    // one date list serves every statement.
    const struct
    {
        QString table;
        QString condition;
    } deletes[] = {
        {QStringLiteral("Rp_SJ_DataSpecial"), key + QStringLiteral(" AND ") + kind},
        {QStringLiteral("Rp_SJ_NoteFloat"), key + QStringLiteral(" AND ") + kind},
        {QStringLiteral("Rp_SJ_NoteText"), key + QStringLiteral(" AND ") + kind},
        // A total composition belongs to the period whatever the data kind.
        {QStringLiteral("Rp_TotalFC"), key},
        {GetZBDataTableName(zb.ClassID, zb.TBID, zb.ZBID), kind},
        {GetZBPersonTableName(zb.ClassID, zb.TBID, zb.ZBID), kind},
    };
    // Stops at the first failure, so that its error is the one reported.
    for (const auto &step : deletes) {
        if (conn.TableExists(step.table)
            && !conn.ExecSQLValues(QStringLiteral("DELETE FROM ") + step.table + QStringLiteral(" WHERE ")
                                       + step.condition + QStringLiteral(" AND ") + periodCondition,
                                   dates))
            return false;
    }
    return true;
}

bool ClearRpData(TDMConn &conn, const QList<TRpZBKey> &zbs, const TRpClearPeriod &period)
{
    TDMConnTrans transaction(conn);
    // A failure returns before Commit, so deletions already made for earlier sub-tables are not
    // kept.
    for (const TRpZBKey &zb : zbs)
        if (!ClearZBData(conn, zb, period))
            return false;
    return transaction.Commit();
}
