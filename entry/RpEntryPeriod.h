#pragma once

#include <QDate>
#include <cstdint>

struct TRpSelDateParam;

// The period the editor opens with: both dates on the first day of their
// months; in yearly mode the report date becomes 1 January of the start's year.
void NormalizeEntryPeriod(QDate &startDate, QDate &endDate);

// The period of monthly mode, remembered per data kind in KoZncfg.ini
// [KoRp] RpEntryMonthDate1<kind> and RpEntryMonthDate2<kind>; a missing or
// unreadable key reads as today.
void LoadPeriodFromIni(int32_t flag, QDate &startDate, QDate &endDate);
void SavePeriodToIni(int32_t flag, const QDate &startDate, const QDate &endDate);

// The month-range dialog opened on startDate to endDate; false when cancelled.
bool ChooseEntryMonths(const QDate &startDate, const QDate &endDate, TRpSelDateParam &chosen);
