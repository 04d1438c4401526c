#pragma once

#include "RpCatalog.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <stdexcept>

// A parameter text whose unit ids cannot be read.
class ERpSelZBDWMulError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One sub-table, several units and a period, as another library asks for
// them and gets them back: a name=value text (Flag, StartDate, EndDate, ClsID,
// TBID, ZBID, ClsName, TBName, ZBName, DWList and DWListID, the last two one
// line per unit).
struct TRpSelZBDWMul
{
    int32_t Flag = 0;
    QDate StartDate{1899, 12, 30};
    QDate EndDate{1899, 12, 30};
    int32_t ClsID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0;
    QString ClsName;
    QString TBName;
    QString ZBName;
    QList<TRpCatalogEntry> Units; // names with their ids

    // A key absent or unreadable keeps the field; the units are those the
    // text lists (none without DWList). Raises ERpSelZBDWMulError for an id
    // that is no whole number or more ids than names.
    void LoadFromParamText(const QString &text);
    QString SaveToParamText() const;
};
