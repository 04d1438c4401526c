// korp-make-db [--if-missing] [--people SCRIPT] FILE
// korp-make-db --server [--people SCRIPT]
// Creates the report database FILE (SQLite): the report schema with its
// views and first rows, and the personnel product's tables, empty but for
// the program's two users in its login tables. On an
// existing database only what is missing is added; with --if-missing an
// existing file is left untouched. With --server the same goes into the
// PostgreSQL database that the program folder's KoZnDBcfg.ini names, reached
// as the program reaches it (the database itself must exist). With --people
// the personnel data of SCRIPT (one statement a line) go into a database
// that holds no persons yet, for a demonstration.

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"
#include "RpSchema_Lib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "korp-make-db: %s\n", qUtf8Printable(message));
    return 1;
}

// The schema, then the persons of the people script when one is given.
int FillDatabase(TDMConn &conn, const QString &where, const QString &peopleScript)
{
    if (!CreateRpSchema(conn) || !InsertRpLoginUsers(conn))
        return Fail(QStringLiteral("the schema could not be created in ") + where);
    if (peopleScript.isEmpty())
        return 0;
    QFile file(peopleScript);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + peopleScript);
    QString error;
    if (!LoadPersonnelData(conn, QString::fromUtf8(file.readAll()), &error))
        return Fail(QStringLiteral("the persons of %1 could not be put into %2:\n%3").arg(peopleScript, where, error));
    return 0;
}

int MakeServerDatabase(const QString &peopleScript)
{
    if (!UseConfiguredServer())
        return Fail(
            QStringLiteral("%1 names no server database ([Login] Database)").arg(TvePublicVar::GetDBConfigFile()));
    const TLoginGlobals &login = LoginGlobals();
    TDMConn conn;
    if (!conn.Connected())
        return 1;
    const QString where = QStringLiteral("%1 on %2").arg(login.DBCatalog, login.DataBase);
    if (const int failed = FillDatabase(conn, where, peopleScript))
        return failed;
    std::printf("korp-make-db: report schema ready in %s\n", qUtf8Printable(where));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    TDMConn::SetConnectErrorNotifier([](const QString &message) { Fail(message); });
    const QString usage = QStringLiteral(
        "usage: korp-make-db [--if-missing] [--people SCRIPT] FILE | korp-make-db --server [--people SCRIPT]");
    QString peopleScript;
    const int people = args.indexOf(QStringLiteral("--people"));
    if (people >= 0) {
        if (people + 1 >= args.size())
            return Fail(usage);
        peopleScript = QFileInfo(args.at(people + 1)).absoluteFilePath();
        args.remove(people, 2);
    }
    if (args == QStringList{QStringLiteral("--server")})
        return MakeServerDatabase(peopleScript);
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return Fail(usage);

    const QString path = QFileInfo(args.first()).absoluteFilePath();
    const bool exists = QFileInfo::exists(path);
    if (exists && ifMissing)
        return 0;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Fail(QStringLiteral("cannot create the folder of ") + path);
    // A new database is built beside its place and moved there when whole.
    const QString target = exists ? path : path + QStringLiteral(".new");
    QFile::remove(path + QStringLiteral(".new"));
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite))
        return Fail(QStringLiteral("cannot write ") + target);
    file.close();

    LoginGlobals().DataBase = target;
    LoginGlobals().DBCatalog.clear();
    {
        TDMConn conn;
        if (!conn.Connected())
            return 1;
        if (const int failed = FillDatabase(conn, target, peopleScript))
            return failed;
    }
    if (!exists && !QFile::rename(target, path))
        return Fail(QStringLiteral("cannot move the new database to ") + path);
    return 0;
}
