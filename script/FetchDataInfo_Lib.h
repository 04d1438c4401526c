#pragma once

#include "RpKey_Lib.h"

#include <QDate>
#include <QString>
#include <QStringList>

// A fetch request: which sub-tables are filled from which person libraries
// and organisation units, under which further person condition, for which
// report period. Its parameter text is what a fetch record and a fetch
// scheme keep, so a re-fetch repeats the request.
class TFetchDataInfo
{
public:
    // Empty lists; the condition period the last year up to today, the report
    // period this month (monthly mode) or the session's report year.
    TFetchDataInfo();

    TveZBs ZBs;
    TPClassDB PClassDB;
    bool IncludeCondition = false;
    QString ConditionText; // a saved search condition ("<~...") or a personnel script
    QDate StartDate;       // the condition period
    QDate EndDate;
    QStringList DWIDs;   // organisation unit codes
    QStringList DWNames; // their names, line for line
    bool IsIncChild = false;
    bool IsHighMode = false;
    bool IsSumMode = false;
    QString SumNameStr;
    QDate DataStartDate; // the report period
    QDate DataEndDate;

    // The library ids each in single quotes, joined by ","; "''" for none.
    QString GetPClassIDsSQL() const;
    bool IsPClassEmpty() const { return PClassDB.IDs.isEmpty(); }
    // Everything but ConditionText. Reading drops every unit code that is
    // empty or a lone comma together with its name; IsIncChild reads true
    // when absent, the report period keeps its value.
    void LoadFromParams(const QString &params);
    QString SaveToParams() const;
};
