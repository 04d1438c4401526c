#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class TDMConn;
class TveFields;
class TveTempletInfo;

// The person lists of one fetched sub-table: for every cell of the total
// range that is also in the person range and has a condition, the persons
// of the fetch's person table that meet it, one row each in the person-list
// table (sID 1, 2, 3 ..., sDispOrder 1, 11, 21 ...) with the template's
// person items: a code item as its code's name, an empty value as NULL.
class TveFetchPersonLists
{
public:
    // sources: the items the person table carries (report variables among
    // them), not owned.
    TveFetchPersonLists(TDMConn &conn, const TveTempletInfo &templet, const TveFields &sources);

    // The person items whose source the person table must carry.
    QStringList SourceItems() const;
    // Replaces the lists of those cells under the report unit and period.
    // Raises EDatabaseError with the driver's text.
    void Write(int32_t dwId, const QString &personTable, const QDate &startDate, const QDate &endDate);

private:
    struct TColumn
    {
        QString Name;   // the person-list table's column
        QString Source; // the person table's column
        QString Type;   // the source's type letter
        QString CodeID; // of a code item
    };
    QList<TColumn> Columns() const;

    TDMConn &FConn;
    const TveTempletInfo &FTemplet;
    const TveFields &FSources;
};
