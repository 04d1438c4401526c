#pragma once
// The sub-tables of a table set that hold no figure for a unit and period
// (every value column only 0 or no value at all), listed in
// View/EmptyDataInfo.txt.
#include "RpAssistLists.h"

#include <QDate>
#include <QStringList>
#include <map>
#include <tuple>

class TDMConn;
class TDMRp;

class TCheckEmptyTable
{
public:
    TCheckEmptyTable(TDMConn &conn, TDMRp &rp);

    // The blocks of the last CheckZBs.
    QStringList Lines;
    // The report mode: the period shows in the unit line in monthly mode only.
    bool Monthly;

    // True when some sub-table is empty for some unit and period; the list
    // then replaces the old file (which goes in any case) and, with
    // openFile, is shown. A file that cannot be written is told. A database
    // error raises.
    bool CheckZBs(qint32 classId, qint32 tbId, qint32 dataKind, const TRpCheckItems &zbs, const TRpCheckItems &dws,
                  const TRpCheckPeriods &periods, bool openFile);
    bool IsZBEmpty(qint32 classId, qint32 tbId, qint32 dataKind, qint32 zbId, qint32 dwId, const QDate &startDate,
                   const QDate &endDate);

    static inline const QString LogFileName = QStringLiteral("EmptyDataInfo.txt");
    static QString FormatPeriodText(bool monthly, const QDate &startDate, const QDate &endDate);

private:
    // The test of one sub-table, made once per object: the statement, short of
    // its where-clause, and its answer for an empty report; no statement when
    // the sub-table can never be empty (no data table, no value column).
    struct ZBTest
    {
        bool standard = false;
        QString select;
        int emptyAnswer = 0;
    };
    const ZBTest &Test(qint32 classId, qint32 tbId, qint32 zbId);

    TDMConn &FConn;
    TDMRp &FRp;
    std::map<std::tuple<qint32, qint32, qint32>, ZBTest> FTests;
};
