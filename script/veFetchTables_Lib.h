#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TDMConn;
class TveFields;

// Who a sub-table is fetched from: the persons of the chosen person libraries
// and organisation units (a unit code also picks the units below it when
// IncludeChildren), and those units.
struct TFetchPopulation
{
    QStringList PersonLibraries; // PClassID values
    QStringList UnitCodes;       // B0001 or B0002 of a person, UnitID of a unit
    bool IncludeChildren = false;
};

// The person table and the unit table a fetch computes its cells over, named
// per user and computer: one row per person (unit) with the items it needs,
// a sub-set's item taken from the latest record. The tables are dropped again
// by Drop and when the object goes.
class TveFetchTables
{
public:
    explicit TveFetchTables(TDMConn &conn);
    ~TveFetchTables();
    TveFetchTables(const TveFetchTables &) = delete;
    TveFetchTables &operator=(const TveFetchTables &) = delete;

    const QString PersonTable;
    const QString UnitTable;

    // Makes both tables anew and fills them: the person table with the
    // person's unit and department (B0001, B0002) and personItems (of person sets, B01 and unit sets, by the person's unit),
    // the unit table with unitItems when withUnits. Raises EDatabaseError
    // with the driver's text, or a Chinese text for a request that cannot
    // run (no unit chosen, an item id that is no plain name).
    void Build(const TFetchPopulation &population, const TveFields &personItems, const TveFields &unitItems,
               bool withUnits);
    // Keeps in the person table only the persons whose PersonID personQuery
    // (one column) gives. Raises EDatabaseError with the driver's text.
    void KeepPersons(const QString &personQuery);
    void Drop();

private:
    // The key columns (the first the primary key) and one column per item.
    void CreateTable(const QString &table, const QStringList &keyColumns, const QString &indexSuffix,
                     const TveFields &items);
    void FillPersons(const TFetchPopulation &population, const TveFields &items);
    void FillUnits(const TFetchPopulation &population, const TveFields &items);
    // The items of every other set: a person set's from the person's latest
    // record (by DispOrder), B01's from the unit's row, another unit set's
    // from the unit's latest record; the unit is the person's B0001.
    void CopyFromSets(const QString &table, const TveFields &items, const QString &mainSet, bool personTable);
    void Exec(const QString &sql, const QVariantList &values = {});

    TDMConn &FConn;
};
