/*
 * Builds provider strings from the current login globals at each call, quoting every non-empty
 * value so that a ";" inside it cannot end its field.
 */
#include "RpConnStr.h"

#include "PublicVar_Lib.h"

namespace {

QString Quoted(const QString &value)
{
    // For example, a"b becomes "a""b".
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString PassWordPart(const QString &key)
{
    // An empty password leaves the key with nothing after it, not a pair of quotes.
    const QString &password = LoginGlobals().DBPassWord;
    return key + (password.isEmpty() ? QString() : Quoted(password));
}

} // namespace

QString GetAccessConnStr()
{
    return QStringLiteral("Provider=SQLite;Data Source=%1;Persist Security Info=False;")
               .arg(Quoted(LoginGlobals().DataBase))
        + PassWordPart(QStringLiteral("Database Password="));
}

QString GetServerConnStr()
{
    const TLoginGlobals &login = LoginGlobals();
    // The three values go in with one arg() call, so a "%2" inside the first is not replaced by
    // the second.
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;")
               .arg(Quoted(login.DataBase), Quoted(login.DBCatalog), Quoted(login.DBUser))
        + PassWordPart(QStringLiteral("Password="));
}
