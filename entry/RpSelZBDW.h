#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

// Which report: the data kind, period, sub-table and unit with their names.
// The open-report dialog fills it in; the editor keeps the one on its grid.
struct TRpSelZBDW
{
    int32_t Flag = 1;
    QDate StartDate;
    QDate EndDate;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    int32_t DWID = -1;
    QString ClassName;
    QString TBName;
    QString ZBName;
    QString DWName;
};
