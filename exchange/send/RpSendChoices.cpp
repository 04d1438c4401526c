/*
 * Reads from the database what can be sent, and turns periods and targets into text and back. The
 * choices narrow step by step: a system from SendSystems feeds SendTableSets, and the table sets
 * chosen there feed SendUnits. The remaining functions work on their arguments alone, apart from
 * the home folder that DefaultSendTarget looks up.
 */
#include "RpSendChoices.h"

#include "DMConnUnt.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace {

QList<TRpIdName> IdNames(QSqlQuery &query)
{
    QList<TRpIdName> rows;
    // Columns are read by position, so each select must give the id first and the name second.
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

} // namespace

QList<TRpIdName> SendSystems(TDMConn &conn, int32_t dwFlag)
{
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT sClassID, sName FROM Rp_TBClass WHERE sClassID IN (SELECT sClassID FROM Rp_DW WHERE "
                       "sFlag=?) ORDER BY sDispOrder, sClassID"),
        {dwFlag});
    return IdNames(query);
}

QList<TRpIdName> SendTableSets(TDMConn &conn, int32_t classId, int32_t dwFlag)
{
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT sTBID, sName FROM Rp_TB WHERE sClassID=? AND sTBID IN (SELECT sTBID FROM Rp_DW WHERE "
                       "sClassID=? AND sFlag=?) ORDER BY sDispOrder, sTBID"),
        {classId, classId, dwFlag});
    return IdNames(query);
}

QList<TRpIdName> SendUnits(TDMConn &conn, int32_t classId, const QList<TRpIdName> &tbs, int32_t dwFlag)
{
    QList<TRpIdName> units;
    for (int i = 0; i < tbs.size(); ++i) {
        QSqlQuery query = conn.OpenQuery(
            QStringLiteral("SELECT sDWID, sName FROM Rp_DW WHERE sClassID=? AND sTBID=? AND sFlag=? ORDER BY "
                           "sDispOrder, sDWID"),
            {classId, tbs[i].ID, dwFlag});
        const QList<TRpIdName> these = IdNames(query);
        if (i == 0) {
            units = these;
            continue;
        }
        // Units are matched by name, since ids may differ between table sets. If the first set has
        // A, B, C and the second C, A, the result is A, C with the first set's ids.
        QSet<QString> names;
        for (const TRpIdName &unit : these)
            names.insert(unit.Name);
        units.removeIf([&](const TRpIdName &unit) { return !names.contains(unit.Name); });
    }
    return units;
}

QString SendPeriodText(const QDate &start, const QDate &end)
{
    return start.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("至") + end.toString(QStringLiteral("yyyy-MM"));
}

std::optional<std::pair<QDate, QDate>> ReadSendPeriod(const QString &text)
{
    const QStringList months = text.trimmed().split(QStringLiteral("至"));
    if (months.size() != 2)
        return std::nullopt;
    // The added day completes the month: "2024-05" becomes 2024-05-01, while "2024-13" gives an
    // invalid date and is refused below.
    const QDate start = QDate::fromString(months[0].trimmed() + QStringLiteral("-01"), Qt::ISODate);
    const QDate end = QDate::fromString(months[1].trimmed() + QStringLiteral("-01"), Qt::ISODate);
    // The same month twice passes, as only an earlier end is refused.
    if (!start.isValid() || !end.isValid() || end < start)
        return std::nullopt;
    return std::make_pair(start, end);
}

QString SafeFileNamePart(const QString &name)
{
    static const QRegularExpression unfit(QStringLiteral("[/\\\\\\x00-\\x1f\\x7f]"));
    QString safe = name;
    safe.replace(unfit, QStringLiteral("_"));
    // Each dot is replaced, not removed, so the length stays: "..a" becomes "_.a", then "__a".
    while (safe.startsWith(QLatin1Char('.')))
        safe.replace(0, 1, QLatin1Char('_'));
    return safe;
}

QString DefaultSendTarget(const QStringList &unitNames, const QDate &today)
{
    QString name = QStringLiteral("数据报盘");
    if (!unitNames.isEmpty())
        name = SafeFileNamePart(unitNames.first()) + (unitNames.size() > 1 ? QStringLiteral("等") : QString()) + name;
    return QDir::home().filePath(name + today.toString(Qt::ISODate) + QStringLiteral(".QZP"));
}

QString SendTargetWithExtension(const QString &target)
{
    return target.endsWith(QLatin1String(".QZP"), Qt::CaseInsensitive) ? target : target + QStringLiteral(".QZP");
}
