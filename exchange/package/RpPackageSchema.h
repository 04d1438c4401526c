#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of an own exchange package (.QZP). The package's database is
// SQLite, so each column keeps the type word the sending side has always
// written, and the table is created with the SQLite type that word stands
// for: numeric-looking texts ("007") and dates stay text.

// What a column holds, read from its type word.
enum class TRpPackageKind { Int, Text, Date, Float };

struct TRpPackageColumn
{
    QString Name;
    QString TypeWord; // "int", "varChar(100)", "MEMO", "DateTime", "Float" ...
    bool NotNull = false;
};

struct TRpPackageTable
{
    QString Name;
    QList<TRpPackageColumn> Columns;
    QStringList Key; // empty: no key
};

// The kind a type word stands for (case ignored, blanks before "(" allowed);
// false when the word is none of the package's.
bool PackageKindOf(const QString &typeWord, TRpPackageKind &kind);
// The SQLite type of a kind: INTEGER, TEXT (dates as yyyy-MM-dd text), REAL.
QString PackageSqlType(TRpPackageKind kind);
// The declared length of a varchar word ("varChar(100)" -> 100); 0 for any other.
int PackageTextLength(const QString &typeWord);
// The creating statement; the key is the constraint "<table>_Constraint".
// Names come from this module or are ids the caller formatted.
QString PackageCreateSql(const TRpPackageTable &table);

// An item of a person or unit-information table: id, type letter, length.
struct TRpPackageItem
{
    QString ID;
    QString Type;
    int Length = 0;
};

// The fixed tables by name (Rp_TBClass, Rp_TB, Rp_TBInfo, Rp_ZB, Rp_TBItems,
// Rp_SJ_DataSpecial, Rp_SJ_NoteFloat, Rp_SJ_NoteText, DateDWInfo,
// RpExchange_Config); null for any other name.
const TRpPackageTable *PackageFixedTable(const QString &name);
// Rp_DW, with sDescript, sReserve and sReserveInt when the sending Rp_DW has sDescript.
TRpPackageTable PackageDWTable(bool withDescript);
// Rp_SJ_<c>_<t>_<z> of a standard sub-table with dataCols figure columns.
TRpPackageTable PackageDataTable(int classID, int tbID, int zbID, int dataCols);
// Rp_SJ_<c>_<t>_<z>P: the eight fixed columns, then per item (upper-cased
// id) S or C varchar(length), D DateTime, N Float; an item of another type,
// or whose id is no plain name, gets no column.
TRpPackageTable PackagePersonTable(int classID, int tbID, int zbID, const QList<TRpPackageItem> &items);
// Rp_DWInfo_<c>_<t>: sDWID, sFlag, then per item D DateTime, N Float, M Memo,
// S or C Varchar(length); an item of another type, or whose id is no plain
// name, gets no column.
TRpPackageTable PackageDWInfoTable(int classID, int tbID, const QList<TRpPackageItem> &items);
