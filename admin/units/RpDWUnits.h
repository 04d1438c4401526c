#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class TDMConn;

// The reporting units of a table set (Rp_DW) as the unit manager changes
// them. Every change runs in one transaction: it is written whole or not at
// all, and false means nothing changed. Reads raise EDatabaseError.

// A table set and the unit kind (sFlag) a window works on.
struct TRpDWSet
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t Flag = 2;

    QString SetWhere() const;     // sClassID=.. and sTBID=..
    QString SetFlagWhere() const; // .. and sFlag=..
    QString UnitWhere(int32_t dwId) const;
};

struct TRpDWUnit
{
    int32_t DWID = 0;
    QString Name;
    QString Descript;
};

// Older databases lack Rp_DW's sDescript, sReserve and sReserveInt: they are added.
void EnsureDWColumns(TDMConn &conn);

// The units of the set in display order.
QVector<TRpDWUnit> ReadDWUnits(TDMConn &conn, const TRpDWSet &set);

// A name used by another unit of the set (exceptId: the unit being renamed).
bool DWNameExists(TDMConn &conn, const TRpDWSet &set, const QString &name, int32_t exceptId = -1);
bool DWIDExists(TDMConn &conn, const TRpDWSet &set, int32_t dwId);

enum class TRpDWAdd { Added, NameExists, Failed };
// Adds a unit last in display order with the highest id of the set + 1 (1
// for the first), both read under a lock of Rp_DW so that two sessions never
// take the same id. The name is checked again under the lock.
TRpDWAdd AddDWUnit(TDMConn &conn, const TRpDWSet &set, const QString &name, int32_t &newId);

// The unit's new name; its unit grants (Rp_DWPriv, which name units) follow it.
bool RenameDWUnit(TDMConn &conn, const TRpDWSet &set, int32_t dwId, const QString &newName);

// Deletes the units with all that belongs to them: their unit information,
// figures of every sub-table and person twin, special values, notes, fetch
// records (kind 1) or total records (other kinds), unit grants and, for the
// aggregation kind 2, their places in the aggregation tree (Rp_DWLevel; a
// place's children move up to its parent). On failure (a statement refused
// or a table that could not be read) nothing is deleted and error gets the
// database's text.
bool DeleteDWUnits(TDMConn &conn, const TRpDWSet &set, const QVector<int32_t> &ids, QString *error = nullptr);

// Gives a unit another id everywhere it is stored: Rp_DW, unit information,
// figures, person twins, special values, notes, fetch records (kind 1) or
// total records with their lists of source units (other kinds), and the
// aggregation tree (kind 2). The same id changes nothing.
bool ChangeDWID(TDMConn &conn, const TRpDWSet &set, int32_t oldId, int32_t newId);

// Exchanges the display order of two units.
bool SwapDWOrder(TDMConn &conn, const TRpDWSet &set, int32_t dwId1, int32_t dwId2);

bool StoreDWDescript(TDMConn &conn, const TRpDWSet &set, int32_t dwId, const QString &text);

// The distinct names of units of the kind in other table sets that the set
// does not have yet, names compared without leading and trailing blanks.
QStringList ReadPublicDWNames(TDMConn &conn, const TRpDWSet &set);

// The name of a code of a code set: from Organization for the unit and
// department sets "N" and "M" (without case), from CodeItems otherwise.
// Empty for an empty code; the code itself (found false) when there is none.
QString CodeItemName(TDMConn &conn, const QString &codeSet, const QString &code, bool *found = nullptr);

// The unit list of a table set as an Excel workbook: id, name and the
// unit-information items whose id begins with "R" and have a column, codes
// shown by name and dates as yyyy-mm-dd; only units of the set's kind, each
// with its own kind's information. False with error set when the file cannot
// be written; raises EDatabaseError when the units cannot be read.
bool ExportDWListToExcel(TDMConn &conn, const TRpDWSet &set, const QString &fileName, QString &error);

// Unit names, one per line (UTF-8). False with error when the file cannot be written.
bool WriteDWNamesFile(const QString &fileName, const QStringList &names, QString &error);
