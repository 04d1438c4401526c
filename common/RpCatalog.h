#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class TDMConn;

// The report catalogue the class tree shows: systems (Rp_TBClass), their table
// sets (Rp_TB), and a table set's sub-tables (Rp_ZB) and units (Rp_DW). Every
// read is in display order and raises EDatabaseError on a database error.
struct TRpCatalogEntry
{
    int ID = 0;
    QString Name;
    bool IsStandard = false; // sub-tables only
};

// (system, table set) pairs.
using TRpTBKeys = QSet<QPair<int, int>>;

QList<TRpCatalogEntry> ReadRpClasses(TDMConn &conn);
QList<TRpCatalogEntry> ReadRpTBs(TDMConn &conn, int classId);
// The sub-tables of a table set; with a user, only those the user may browse
// or modify (Rp_ZBPriv rights "B" or "M").
QList<TRpCatalogEntry> ReadRpZBs(TDMConn &conn, int classId, int tbId, const QString &onlyForUser = QString());
// The units of a kind; with a user, only those granted to him by name
// (Rp_DWPriv).
QList<TRpCatalogEntry> ReadRpDWs(TDMConn &conn, int classId, int tbId, int flag,
                                 const QString &onlyForUser = QString());

// The systems that have table sets.
QSet<int> ReadClassesWithTBs(TDMConn &conn);
// The table sets that have sub-tables, units, or units of one kind.
TRpTBKeys ReadTBsWithZBs(TDMConn &conn);
TRpTBKeys ReadTBsWithDWs(TDMConn &conn);
TRpTBKeys ReadTBsWithDWsOfFlag(TDMConn &conn, int flag);

// Whether the user belongs to the administrators' group (LoginGroup
// 管理员); false when the personnel product's login tables are missing.
bool IsInAdminGroup(TDMConn &conn, const QString &user);
// Whether the user sees every sub-table (the administrator, or a member of
// the administrators' group) rather than those granted to him.
bool SeesAllRpZBs(TDMConn &conn, const QString &user);
