#pragma once

#include <QDate>
#include <cstdint>

// The period of monthly mode, remembered per data kind in KoZncfg.ini
// [KoRp] RpEntryMonthDate1<kind> and RpEntryMonthDate2<kind>; a missing or
// unreadable key reads as today.
void LoadPeriodFromIni(int32_t flag, QDate &startDate, QDate &endDate);
void SavePeriodToIni(int32_t flag, const QDate &startDate, const QDate &endDate);
