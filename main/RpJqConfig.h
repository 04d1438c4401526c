#pragma once

#include <QString>

class TDMConn;

// The one-row system-management table Jq_Config: the report mode, whether the
// mode may be switched, the background picture and the two passwords.
struct TRpSysConfig
{
    bool Found = false; // the table has its row
    bool IsYearType = false;
    bool AllSysType = false;
    bool HasBackPicture = false; // BackPicture is not null
    QString BackPicture;
};

// The stored mode and picture (a failed read raises the driver's error).
TRpSysConfig ReadSysConfig(TDMConn &conn);

// The password column of a user kind: AdminPass for the administrator,
// OperationPass for everyone else.
QString PassWordColumn(const QString &user);

// Whether the typed password fits the user kind's stored one: an empty text
// fits an empty or missing password, any other text the stored hash (or the
// plain text an earlier installation stored). False without the table's row,
// and when any other row does not fit.
bool StoredPassWordFits(TDMConn &conn, const QString &user, const QString &typed);

// Stores a new password of the user kind in the hash form; empty = none.
bool StorePassWord(TDMConn &conn, const QString &user, const QString &newPassWord);

bool StoreYearType(TDMConn &conn, bool isYearType);

// The picture path; a null text clears it.
bool StoreBackPicture(TDMConn &conn, const QString &path);
