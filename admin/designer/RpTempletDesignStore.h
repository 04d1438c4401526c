#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TDMConn;
class TempletDesignInfo;

// A sub-table's template as the report definition tables hold it: the Rp_ZB
// row, its person items (Rp_BiuldItems) and its conditions with their fetch
// rules (Rp_Condition).

// What the grid and the print object add to the model in a stored template.
struct TRpTempletSheet
{
    QByteArray Templet;        // the workbook in the grid's stored form (TF1BookStream)
    QString PrintSetup;        // the print object's settings text
    bool ShowGridLines = true; // stored in sReserve: "" shown, "0" hidden
};

// Where a save puts the template.
struct TRpTempletTarget
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString Name;
    bool IsPublic = false;
};

// Reads the sub-table into info and sheet: false, both untouched, when it has
// no row. The model is reset before it takes the stored values; numeric
// person items stored without a length read as length 10; a non-empty
// sReserve hides the grid lines; fetch rules are read with their conditions.
// A refused read raises EDatabaseError; an unreadable cell list raises
// std::runtime_error naming the column. Nothing is written to the model
// before everything was read.
bool LoadTempletDesign(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, TempletDesignInfo &info,
                       TRpTempletSheet &sheet);

// Replaces the sub-table of the target by the template, in one transaction:
// the Rp_ZB row (keeping an existing row's sDispOrder and sFlag, else placed
// last in its table set), its person items numbered 1..n, and one condition
// row per condition with the fetch rule at the same position. sOwnerUser is
// ownerUser; sRowCalc and sColCalc are left empty; a standard template stores
// no data or total cells. On success the model takes the target's ids, name
// and public mark and is no longer dirty; on failure nothing is changed in
// the database or the model and error holds the driver's text. A target
// without a system, table set or a sub-table number above 0 is refused.
bool SaveTempletDesign(TDMConn &conn, TempletDesignInfo &info, const TRpTempletSheet &sheet,
                       const TRpTempletTarget &target, const QString &ownerUser, QString *error = nullptr);

// The names of a system and a table set; empty for one that does not exist.
// Raises EDatabaseError when the names cannot be read.
void ReadTempletNames(TDMConn &conn, int32_t classId, int32_t tbId, QString &className, QString &tbName);
