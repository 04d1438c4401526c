/*
 * Keeps a start and an end date per kind as ISO text in the configuration file, both functions
 * building their keys the same way.
 */
#include "RpPeriodIni.h"

#include "KoIniUtils.h"
#include "PublicVar_Lib.h"

#include <QDateTime>

namespace {

const QString PeriodSection = QStringLiteral("KoRp");

QString StartKey(int32_t flag)
{
    // The kind follows the fixed digit directly: flag 3 gives RpEntryMonthDate13 for the start and
    // RpEntryMonthDate23 for the end.
    return QStringLiteral("RpEntryMonthDate1%1").arg(flag);
}

QString EndKey(int32_t flag)
{
    return QStringLiteral("RpEntryMonthDate2%1").arg(flag);
}

QDate ReadDate(const QString &key)
{
    const QDateTime today(QDate::currentDate(), QTime());
    return TKoIniUtils::ReadDateTime(TvePublicVar::GetConfigFile(), PeriodSection, key, today).date();
}

} // namespace

void LoadPeriodFromIni(int32_t flag, QDate &startDate, QDate &endDate)
{
    startDate = ReadDate(StartKey(flag));
    endDate = ReadDate(EndKey(flag));
}

void SavePeriodToIni(int32_t flag, const QDate &startDate, const QDate &endDate)
{
    const QString file = TvePublicVar::GetConfigFile();
    // An invalid date is written as empty text.
    TKoIniUtils::WriteString(file, PeriodSection, StartKey(flag), startDate.toString(Qt::ISODate));
    TKoIniUtils::WriteString(file, PeriodSection, EndKey(flag), endDate.toString(Qt::ISODate));
}
