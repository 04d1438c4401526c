#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class TDMRp;
class TF1Book;

// What one look at a package shows: a sub-table of a unit, the names the
// macros stand for, and the package's period.
struct TSeeDiskChoice
{
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0;
    int32_t DWID = 0; // the unit's id in the package
    QString ClassName;
    QString TBName;
    QString ZBName;
    QString DWName;
    QDate StartDate;
    QDate EndDate;
};

// The period of a package (DateDWInfo) and the caption it gives the viewer:
// "查看报送盘", four blanks and the year (yearly) or the period text.
struct TSeeDiskPeriod
{
    QDate StartDate;
    QDate EndDate;
    QString Caption;
};
// None when the package has no period row or it does not read.
std::optional<TSeeDiskPeriod> ReadPackagePeriod(const QSqlDatabase &package);

// Draws one sub-table of one unit of a package on the local sub-table's
// layout: the local template read into the grid, set for viewing only, its
// data cells emptied and filled with the package's figures (a 0 left empty,
// a figure outside the laid-out data area skipped); on a free-form sub-table
// the macro cells name the system, table set, sub-table and unit, and the
// unit-information items. Nothing is written to either database.
class TSeeDisk
{
public:
    TSeeDisk(const QSqlDatabase &package, TDMRp &rp, TF1Book &book);

    // False (the grid as it was) when the sub-table is not defined locally.
    // Raises EDatabaseError when the local database cannot be read.
    bool Show(const TSeeDiskChoice &choice);

private:
    void LoadUnitInfo(const TSeeDiskChoice &choice);
    void ReplaceMacros();
    void FillStandard(const TSeeDiskChoice &choice);
    void FillFreeForm(const TSeeDiskChoice &choice);

    QSqlDatabase FPackage;
    TDMRp &FRp;
    TF1Book &FBook;
    int FFixedRows = 0;
    int FFixedCols = 0;
    int FDataRows = 0;
    int FDataCols = 0;
    QStringList FMacros;
    QStringList FMacroValues;
    // The free-form cells figures may go to, as "row:col".
    QStringList FFigureCells;
};
