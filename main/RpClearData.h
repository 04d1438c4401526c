#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class TDMConn;

// Clearing stored figures: the data of kind 2 of one period, or of a run of
// months, from a sub-table's data table, its person twin, the special-value
// and note tables and the total compositions. Definitions stay.

// The data kind cleared: the main program's report data.
inline constexpr int RpClearedDataKind = 2;

// The period to clear.
struct TRpClearPeriod
{
    QDate StartDate;
    QDate EndDate;
    bool AsOneDate = true; // one record period, not a run of months
    bool IsYearly = false;
};

struct TRpZBKey
{
    int ClassID = 0;
    int TBID = 0;
    int ZBID = 0;
    bool operator==(const TRpZBKey &other) const = default;
};

// The (start, end) pairs of the stored periods that go: the period itself,
// or each month from start to end.
QList<QPair<QDate, QDate>> ClearedPeriods(const TRpClearPeriod &period);

// The period as the dialog shows it; reportYear in yearly mode.
QString ClearPeriodLabel(const TRpClearPeriod &period, int reportYear);

// The sub-tables of a system (tbId < 0) or of a table set, in order; raises
// EDatabaseError when Rp_ZB cannot be read.
QList<TRpZBKey> ReadClearedZBs(TDMConn &conn, int classId, int tbId = -1);

// Deletes one sub-table's figures of the period; tables that do not exist
// are passed over. Runs inside the caller's transaction.
bool ClearZBData(TDMConn &conn, const TRpZBKey &zb, const TRpClearPeriod &period);

// Clears the sub-tables in one transaction: all of them, or (false) none.
bool ClearRpData(TDMConn &conn, const QList<TRpZBKey> &zbs, const TRpClearPeriod &period);
