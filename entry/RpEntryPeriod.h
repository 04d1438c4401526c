#pragma once

#include "RpPeriodIni.h"

#include <QDate>
#include <cstdint>

struct TRpSelDateParam;

// The period the editor opens with: both dates on the first day of their
// months; in yearly mode the report date becomes 1 January of the start's year.
void NormalizeEntryPeriod(QDate &startDate, QDate &endDate);

// The month-range dialog opened on startDate to endDate; false when cancelled.
bool ChooseEntryMonths(const QDate &startDate, const QDate &endDate, TRpSelDateParam &chosen);
