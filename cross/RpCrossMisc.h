#pragma once

#include "CrossDMConnUnt.h"
#include "RpParams.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace RpCross {

class TfrmRpRowColData;

// The library's context for one export call: the caller's connection values,
// the engine, and whether the reports are yearly.
struct TRpMisc
{
    TCommParam ConnParam;
    TRpCrossEngine Engine = TRpCrossEngine::Server;
    bool IsYearType = true;

    // The Chinese numeral of the print macros (the base library's).
    static QString NumberToChinese(int number);
};
TRpMisc &RpMisc();

// The system and table set the last selection chose: -1, -1 at the start of
// every export call, kept while its windows ask again.
TRpSelectionPair &CurrentSelection();

// The period as the window reads it: yearly, 1 January of each date's year;
// monthly, the first day of each date's month.
void NormalizeCrossPeriod(bool yearly, QDate &startDate, QDate &endDate);

// The editor library's multi-unit 打开报表 with the name=value text; its
// result, false (the text unchanged) when the library or the export is missing.
bool CallShowRpSelZBDWMulDialog(const TRpPublicParam &param, QString &paramText);

// What the selection chose, as the window takes it.
struct TRpRowColChoice
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    QStringList DWIDs, DWNames, ZBIDs;
    QDate StartDate, EndDate;
};

// The editor library's selection started from the context, the current pair
// and, when a window is given, its units and sub-table; false when cancelled
// or unavailable (nothing changes then). The pair is updated on a choice.
bool SelectRowColData(const TfrmRpRowColData *window, const QDate &startDate, const QDate &endDate,
                      TRpRowColChoice &choice);

// The selection, then a new window shown modally or the given one refilled.
void ShowRowColAnalyze(TDMConn &conn, bool isRow, TfrmRpRowColData *window, const QDate &startDate,
                       const QDate &endDate);

} // namespace RpCross
