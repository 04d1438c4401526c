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

// Analysis templates are Rp_ZB rows whose sReserve2 is exactly "3", the mark
// template packages carry. Ordinary sub-tables keep their 计算汇总 text in the
// same column; such a text is a list of assignments, so the formula test
// refuses a bare "3" and it is never stored. Every list of sub-tables picks
// one kind through this condition; alias qualifies the column ("n" gives
// n.sReserve2).
enum class TRpZBKind { Ordinary, Analysis };
QString ZBKindCondition(TRpZBKind kind, const QString &alias = QString());
bool IsAnalysisTempletMark(const QString &reserve2);

// (system, table set) pairs.
using TRpTBKeys = QSet<QPair<int, int>>;

QList<TRpCatalogEntry> ReadRpClasses(TDMConn &conn);
QList<TRpCatalogEntry> ReadRpTBs(TDMConn &conn, int classId);
// The ordinary sub-tables of a table set (or its analysis templates); with a
// user, only those the user may browse or modify (Rp_ZBPriv rights "B" or "M").
QList<TRpCatalogEntry> ReadRpZBs(TDMConn &conn, int classId, int tbId, const QString &onlyForUser = QString(),
                                 TRpZBKind kind = TRpZBKind::Ordinary);
// The kind of the sub-table of that number; false when there is none.
bool ReadZBKind(TDMConn &conn, int classId, int tbId, int zbId, TRpZBKind &kind);
// The highest sub-table number of a table set, of either kind; 0 when empty.
int ReadHighestZBID(TDMConn &conn, int classId, int tbId);
// The units of a kind; with a user, only those granted to him by name
// (Rp_DWPriv).
QList<TRpCatalogEntry> ReadRpDWs(TDMConn &conn, int classId, int tbId, int flag,
                                 const QString &onlyForUser = QString());

// The systems that have table sets.
QSet<int> ReadClassesWithTBs(TDMConn &conn);
// The table sets that have ordinary sub-tables, units, or units of one kind.
TRpTBKeys ReadTBsWithZBs(TDMConn &conn);
TRpTBKeys ReadTBsWithDWs(TDMConn &conn);
TRpTBKeys ReadTBsWithDWsOfFlag(TDMConn &conn, int flag);

// Whether the user belongs to the administrators' group (LoginGroup
// 管理员); false when the personnel product's login tables are missing.
bool IsInAdminGroup(TDMConn &conn, const QString &user);
// Whether the user sees every sub-table (the administrator, or a member of
// the administrators' group) rather than those granted to him.
bool SeesAllRpZBs(TDMConn &conn, const QString &user);
