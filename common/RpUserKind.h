#pragma once

#include <QString>
#include <QStringList>

// The two kinds of user of the system. There are no named accounts: the
// chosen kind's text is the login user's name, and it travels to every
// library as the current user of the public record.
inline const QString RpAdministratorUser = QStringLiteral("管理员");
inline const QString RpOperatorUser = QStringLiteral("操作员");

// In the order the login dialog offers them.
inline QStringList RpUserKinds()
{
    return {RpAdministratorUser, RpOperatorUser};
}

// Administrator rights go with the administrator's name, compared without case.
inline bool IsRpAdministrator(const QString &user)
{
    return user.compare(RpAdministratorUser, Qt::CaseInsensitive) == 0;
}
