#pragma once

#include "RpCatalog.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

class TDMConn;

// What a login user may do with the figures. The administrator grants each
// user sub-tables to browse ("B") or to modify ("M") in Rp_ZBPriv, and the
// units of kind 2 of a table set, by name, in Rp_DWPriv; units of other
// kinds need no grant. The administrator and the members of the login group
// 管理员 hold every right. Every window and library that lists, opens, saves,
// calculates, totals or clears figures asks here. Reads raise EDatabaseError.

enum class TRpRight { None, Browse, Modify };

// A refused action; what() is the message for the user (UTF-8).
class ERpRightsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A unit's figures in a sub-table.
struct TRpReportKey
{
    int32_t ClassID = 0, TBID = 0, ZBID = 0, DWID = 0, Flag = 0;
};

bool HoldsAllRpRights(TDMConn &conn, const QString &user);

// The sub-tables and units the user may see, in display order.
QList<TRpCatalogEntry> ReadGrantedRpZBs(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId);
QList<TRpCatalogEntry> ReadGrantedRpDWs(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId,
                                        int32_t flag);

// The user's right on the figures of a unit in a sub-table: the sub-table's
// right when the unit is granted, else none.
TRpRight ReadRpReportRight(TDMConn &conn, const QString &user, const TRpReportKey &report);
// The same, raising ERpRightsError when it is less than needed.
TRpRight RequireRpReportRight(TDMConn &conn, const QString &user, const TRpReportKey &report, TRpRight needed);
// Clearing a sub-table's figures of every unit of the kind: raises
// ERpRightsError unless the user may modify the sub-table and every unit.
void RequireRpClearRight(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId, int32_t zbId, int32_t flag);
