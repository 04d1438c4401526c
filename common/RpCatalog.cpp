/*
 * Reads the report catalogue with one statement per question and keeps nothing between calls.
 * Numbers are written into the SQL text, while user names are bound as values. Two helpers turn
 * rows into results: one builds ordered entries, the other a set of key pairs. The choice between
 * ordinary sub-tables and analysis templates comes from one shared condition, so the lists and the
 * sets of non-empty table sets agree.
 */
#include "RpCatalog.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kAdminGroup = QStringLiteral("管理员");

// Columns are taken by position: number, name, then the optional flag. A new SELECT must keep that
// order, and values must follow the order of its "?" marks.
QList<TRpCatalogEntry> ReadEntries(TDMConn &conn, const QString &sql, const QVariantList &values = {})
{
    QList<TRpCatalogEntry> entries;
    QSqlQuery query = conn.OpenQuery(sql, values);
    // Only sub-tables have a third column, the standard-table flag.
    const bool hasFlag = query.record().count() > 2;
    while (query.next())
        entries.append({query.value(0).toInt(), FieldText(query.value(1)), hasFlag && query.value(2).toBool()});
    return entries;
}

TRpTBKeys ReadKeys(TDMConn &conn, const QString &sql)
{
    TRpTBKeys keys;
    QSqlQuery query = conn.OpenQuery(sql);
    while (query.next())
        keys.insert({query.value(0).toInt(), query.value(1).toInt()});
    return keys;
}

} // namespace

QString ZBKindCondition(TRpZBKind kind, const QString &alias)
{
    const QString column = alias.isEmpty() ? QStringLiteral("sReserve2") : alias + QStringLiteral(".sReserve2");
    // In SQL a null compared with '3' is neither true nor false, so without COALESCE a sub-table
    // with a null sReserve2 would belong to neither kind.
    return kind == TRpZBKind::Analysis ? QStringLiteral("%1 = '3'").arg(column)
                                       : QStringLiteral("COALESCE(%1, '') <> '3'").arg(column);
}

bool IsAnalysisTempletMark(const QString &reserve2)
{
    return reserve2 == QLatin1String("3");
}

QList<TRpCatalogEntry> ReadRpClasses(TDMConn &conn)
{
    return ReadEntries(conn, QStringLiteral("SELECT sClassID, sName FROM Rp_TBClass ORDER BY sDispOrder"));
}

QList<TRpCatalogEntry> ReadRpTBs(TDMConn &conn, int classId)
{
    return ReadEntries(
        conn, QStringLiteral("SELECT sTBID, sName FROM Rp_TB WHERE sClassID = %1 ORDER BY sDispOrder").arg(classId));
}

QList<TRpCatalogEntry> ReadRpZBs(TDMConn &conn, int classId, int tbId, const QString &onlyForUser, TRpZBKind kind)
{
    QString sql = QStringLiteral("SELECT sZBID, sName, sIsStandardTable FROM Rp_ZB WHERE ") + GetTBWhere(classId, tbId)
        + QStringLiteral(" AND ") + ZBKindCondition(kind);
    QVariantList values;
    // An empty user means no restriction, not a user without rights.
    if (!onlyForUser.isEmpty()) {
        // The rights are tested in a subselect, so several matching Rp_ZBPriv rows still give one
        // entry. arg() replaces only numbered markers, which leaves the LIKE patterns '%B%' and
        // '%M%' intact.
        sql += QStringLiteral(" AND sZBID IN (SELECT sZBID FROM Rp_ZBPriv WHERE SClassID = %1 AND sTBID = %2 "
                              "AND upper(SOwnerUser) = upper(?) AND (Reserve LIKE '%B%' OR Reserve LIKE '%M%'))")
                   .arg(classId)
                   .arg(tbId);
        values << onlyForUser;
    }
    QList<TRpCatalogEntry> zbs = ReadEntries(conn, sql + QStringLiteral(" ORDER BY sDispOrder"), values);
    // Names are trimmed only in this list; systems, table sets and units keep theirs as read.
    for (TRpCatalogEntry &zb : zbs)
        zb.Name = zb.Name.trimmed();
    return zbs;
}

bool ReadZBKind(TDMConn &conn, int classId, int tbId, int zbId, TRpZBKind &kind)
{
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("SELECT sReserve2 FROM Rp_ZB WHERE ") + GetZBWhere(classId, tbId, zbId));
    // When there is no such row, kind keeps the caller's value, so the result must be tested
    // before kind is used.
    if (!query.next())
        return false;
    kind = IsAnalysisTempletMark(FieldText(query.value(0))) ? TRpZBKind::Analysis : TRpZBKind::Ordinary;
    return true;
}

int ReadHighestZBID(TDMConn &conn, int classId, int tbId)
{
    // MAX over no rows is null, which COALESCE turns into 0. There is no kind condition because
    // both kinds share one numbering: ordinary 1 and 2 with a template 7 give 7.
    return conn.QueryInt(QStringLiteral("SELECT COALESCE(MAX(sZBID), 0) FROM Rp_ZB WHERE ")
                         + GetTBWhere(classId, tbId));
}

QList<TRpCatalogEntry> ReadRpDWs(TDMConn &conn, int classId, int tbId, int flag, const QString &onlyForUser)
{
    // The same condition serves both Rp_DW and Rp_DWPriv, so both need the columns it names.
    // Within it units are matched by name, ignoring case, not by sDWID: a unit renamed in Rp_DW
    // alone drops out of the user's list.
    const QString where = GetTBFlagWhere(classId, tbId, flag);
    QString sql = QStringLiteral("SELECT sDWID, sName FROM Rp_DW WHERE ") + where;
    QVariantList values;
    if (!onlyForUser.isEmpty()) {
        sql += QStringLiteral(" AND lower(sName) IN (SELECT lower(sDWName) FROM Rp_DWPriv WHERE %1 "
                              "AND upper(SOwnerUser) = upper(?))")
                   .arg(where);
        values << onlyForUser;
    }
    return ReadEntries(conn, sql + QStringLiteral(" ORDER BY sDispOrder"), values);
}

QSet<int> ReadClassesWithTBs(TDMConn &conn)
{
    QSet<int> classes;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT DISTINCT sClassID FROM Rp_TB"));
    while (query.next())
        classes.insert(query.value(0).toInt());
    return classes;
}

TRpTBKeys ReadTBsWithZBs(TDMConn &conn)
{
    // A table set that holds nothing but analysis templates is left out.
    return ReadKeys(conn,
                    QStringLiteral("SELECT DISTINCT sClassID, sTBID FROM Rp_ZB WHERE ")
                        + ZBKindCondition(TRpZBKind::Ordinary));
}

TRpTBKeys ReadTBsWithDWs(TDMConn &conn)
{
    return ReadKeys(conn, QStringLiteral("SELECT DISTINCT sClassID, sTBID FROM Rp_DW"));
}

TRpTBKeys ReadTBsWithDWsOfFlag(TDMConn &conn, int flag)
{
    return ReadKeys(conn, QStringLiteral("SELECT DISTINCT sClassID, sTBID FROM Rp_DW WHERE sFlag = %1").arg(flag));
}

bool IsInAdminGroup(TDMConn &conn, const QString &user)
{
    // The tables are checked first because a query on a missing one would raise an error instead
    // of answering false.
    if (!conn.TableExists(QStringLiteral("LoginUsers")) || !conn.TableExists(QStringLiteral("LoginGroup")))
        return false;
    // The group name is bound to the first "?" and the user to the second; only the user is
    // compared without regard to case.
    QSqlQuery members = conn.OpenQuery(QStringLiteral("SELECT count(*) FROM LoginUsers u JOIN LoginGroup g "
                                                      "ON u.GroupID = g.GroupID "
                                                      "WHERE g.GroupName = ? AND upper(u.UserName) = upper(?)"),
                                       {kAdminGroup, user});
    return members.next() && members.value(0).toInt() > 0;
}

bool SeesAllRpZBs(TDMConn &conn, const QString &user)
{
    // The test on the name comes first, so the login tables are queried only for users it does not
    // accept.
    return IsRpAdministrator(user) || IsInAdminGroup(conn, user);
}
