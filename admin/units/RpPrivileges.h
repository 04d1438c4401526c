#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class TDMConn;

// The template and unit rights of the personnel product's login users:
// browse and modify rights per sub-table (Rp_ZBPriv) and the units of kind 2
// granted per table set (Rp_DWPriv, by unit name). Members of the login group
// "管理员" hold every right and have no rows. Reads raise EDatabaseError;
// every change runs in one transaction and false means nothing changed.

struct TRpLoginUser
{
    int32_t ID = 0;
    QString Name;
};

struct TRpLoginGroup
{
    int32_t ID = 0;
    QString Name;
    QVector<TRpLoginUser> Users;
};

// The groups with their users, and the users of no known group.
struct TRpLoginTree
{
    QVector<TRpLoginGroup> Groups;
    QVector<TRpLoginUser> Ungrouped;
};
TRpLoginTree ReadLoginTree(TDMConn &conn);
QStringList ReadGroupMemberNames(TDMConn &conn, int32_t groupId);
bool IsAdministratorGroup(const QString &groupName);

// A sub-table.
struct TRpZBKey
{
    int32_t ClassID = 0, TBID = 0, ZBID = 0;
    bool operator<(const TRpZBKey &other) const;
};

// Rights as shown ("浏览", "修改", "浏览,修改") from the stored Reserve ("B",
// "M", "B,M"; empty shows 浏览), and back.
QString ZBRightsShown(const QString &reserve);
QString ZBRightsStored(const QString &shown);

// The user's stored rights by sub-table (stored form).
QMap<TRpZBKey, QString> ReadZBRights(TDMConn &conn, const QString &user);
// For every user, the rights of the changed sub-tables become those given
// (shown form; empty: none); the rights of other sub-tables stay, unless
// replaceAll: then they go.
bool SaveZBRights(TDMConn &conn, const QStringList &users, const QMap<TRpZBKey, QString> &changes,
                  bool replaceAll = false);
// Administrators hold every right: their rows go.
bool ClearZBRights(TDMConn &conn, const QStringList &users);

// The units (kind 2) granted to the user in the table set, by name.
QStringList ReadDWGrants(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId);
// Grants (or takes back) the named units of the table set for every user;
// other grants stay. Names are matched without case.
bool SetDWGrants(TDMConn &conn, const QStringList &users, int32_t classId, int32_t tbId, const QStringList &names,
                 bool granted);
