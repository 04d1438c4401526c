/*
 * Reads the login groups and users and keeps two sorts of grants for a user: rights on sub-tables
 * in Rp_ZBPriv and units by name in Rp_DWPriv. Rights are stored as letters and shown as words,
 * and the two ZBRights functions translate between them. Both save methods work in one transaction
 * for all given users, delete the old row before inserting the new one, and commit only if every
 * statement succeeded.
 */
#include "RpPrivileges.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>

namespace {

const QString Browse = QStringLiteral("浏览");
const QString Modify = QStringLiteral("修改");
// Unit grants are read and written for this sFlag only; grants of other kinds are left untouched.
constexpr int32_t GrantKind = 2;

QVector<TRpLoginUser> ReadUsers(TDMConn &conn, const QString &sql)
{
    QVector<TRpLoginUser> users;
    QSqlQuery query = conn.OpenQuery(sql);
    while (query.next())
        users.append({query.value(0).toInt(), FieldText(query.value(1))});
    return users;
}

} // namespace

TRpLoginTree ReadLoginTree(TDMConn &conn)
{
    TRpLoginTree tree;
    QSqlQuery groups = conn.OpenQuery(QStringLiteral("SELECT GroupID,GroupName FROM LoginGroup ORDER BY GroupID"));
    while (groups.next())
        tree.Groups.append({groups.value(0).toInt(), FieldText(groups.value(1)), {}});
    // The groups are read in full first, then each is filled in place by a query of its own.
    for (TRpLoginGroup &group : tree.Groups)
        group.Users = ReadUsers(
            conn,
            QStringLiteral("Select UserID,UserName From LoginUsers Where GroupID=%1 ORDER BY UserID").arg(group.ID));
    // The inner IS NOT NULL matters: a single NULL in a NOT IN list keeps the condition from ever
    // being true, and users whose group id matches no group would then be missing.
    tree.Ungrouped = ReadUsers(conn,
                               QStringLiteral("SELECT UserID,UserName FROM LoginUsers WHERE GroupID IS NULL OR "
                                              "GroupID NOT IN (SELECT GroupID FROM LoginGroup WHERE GroupID IS "
                                              "NOT NULL) ORDER BY UserID"));
    return tree;
}

QStringList ReadGroupMemberNames(TDMConn &conn, int32_t groupId)
{
    QStringList names;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select UserName From LoginUsers Where GroupID=%1").arg(groupId));
    while (query.next())
        names << FieldText(query.value(0));
    return names;
}

bool IsAdministratorGroup(const QString &groupName)
{
    return groupName == QStringLiteral("管理员");
}

// Gives QMap its order: class first, then table set, then sub-table. All three take part, so keys
// that differ in any of them stay separate entries.
bool TRpZBKey::operator<(const TRpZBKey &other) const
{
    return std::tie(ClassID, TBID, ZBID) < std::tie(other.ClassID, other.TBID, other.ZBID);
}

// "B,M" becomes "浏览,修改". Other letters are dropped, and a text that yields no word is shown as
// "浏览", so a stored row means at least browsing.
QString ZBRightsShown(const QString &reserve)
{
    QStringList shown;
    for (const QString &letter : reserve.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (letter.trimmed() == QLatin1String("B"))
            shown << Browse;
        else if (letter.trimmed() == QLatin1String("M"))
            shown << Modify;
    }
    return shown.isEmpty() ? Browse : shown.join(QLatin1Char(','));
}

// Looks for the words anywhere in the text and always writes B before M: "修改,浏览" gives "B,M". A
// text with neither word gives an empty result, which SaveZBRights takes as no right at all.
QString ZBRightsStored(const QString &shown)
{
    QStringList letters;
    if (shown.contains(Browse))
        letters << QStringLiteral("B");
    if (shown.contains(Modify))
        letters << QStringLiteral("M");
    return letters.join(QLatin1Char(','));
}

QMap<TRpZBKey, QString> ReadZBRights(TDMConn &conn, const QString &user)
{
    QMap<TRpZBKey, QString> rights;
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("Select SClassID,STBID,SZBID,Reserve From Rp_ZBPriv Where SOwnerUser=?"), {user});
    // If two rows have the same key, the one read last stays in the map.
    while (query.next())
        rights.insert({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()},
                      FieldText(query.value(3)));
    return rights;
}

bool SaveZBRights(TDMConn &conn, const QStringList &users, const QMap<TRpZBKey, QString> &changes, bool replaceAll)
{
    TDMConnTrans trans(conn);
    bool ok = true;
    for (const QString &user : users) {
        // Clears all of the user's rows first, also those for sub-tables that the changes do not
        // mention. Here and below ok stands last in the condition, so each statement runs even
        // after an earlier one failed.
        if (replaceAll)
            ok = conn.ExecSQLValues(QStringLiteral("Delete From Rp_ZBPriv Where SOwnerUser=?"), {user}) && ok;
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            const TRpZBKey &key = change.key();
            ok = conn.ExecSQLValues(QStringLiteral("Delete From Rp_ZBPriv Where SOwnerUser=? and ")
                                        + GetZBWhere(key.ClassID, key.TBID, key.ZBID),
                                    {user})
                && ok;
            // The old row is already deleted, so an empty text simply leaves the user without a
            // row for this sub-table.
            const QString stored = ZBRightsStored(change.value());
            if (!stored.isEmpty())
                ok =
                    conn.ExecSQLValues(QStringLiteral("Insert Into Rp_ZBPriv (SOwnerUser,SClassID,sTBID,sZBID,Reserve) "
                                                      "Values (?,%1,%2,%3,?)")
                                           .arg(key.ClassID)
                                           .arg(key.TBID)
                                           .arg(key.ZBID),
                                       {user, stored})
                    && ok;
        }
    }
    return ok && trans.Commit();
}

bool ClearZBRights(TDMConn &conn, const QStringList &users)
{
    // With no changes to apply, replaceAll leaves just the one delete for each user.
    return SaveZBRights(conn, users, {}, true);
}

QStringList ReadDWGrants(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId)
{
    QStringList names;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select sDWName From Rp_DWPriv Where SOwnerUser=? AND ")
                                         + GetTBFlagWhere(classId, tbId, GrantKind),
                                     {user});
    while (query.next())
        names << FieldText(query.value(0));
    return names;
}

bool SetDWGrants(TDMConn &conn, const QStringList &users, int32_t classId, int32_t tbId, const QStringList &names,
                 bool granted)
{
    TDMConnTrans trans(conn);
    const QString where = GetTBFlagWhere(classId, tbId, GrantKind);
    bool ok = true;
    for (const QString &user : users) {
        for (const QString &name : names) {
            // Deleting first serves both cases: it is the whole work of a withdrawal, and it keeps
            // a repeated grant from adding a second row. Case is ignored here, so a grant stored
            // as "Abc" is replaced by a new one for "ABC", in the new spelling.
            ok = conn.ExecSQLValues(
                     QStringLiteral("Delete From Rp_DWPriv Where SOwnerUser=? and lower(sDWName)=lower(?) "
                                    "and ")
                         + where,
                     {user, name})
                && ok;
            if (granted)
                ok =
                    conn.ExecSQLValues(QStringLiteral("Insert Into Rp_DWPriv (SOwnerUser,SClassID,sTBID,sDWName,sFlag) "
                                                      "Values (?,%1,%2,?,%3)")
                                           .arg(classId)
                                           .arg(tbId)
                                           .arg(GrantKind),
                                       {user, name})
                    && ok;
        }
    }
    return ok && trans.Commit();
}
