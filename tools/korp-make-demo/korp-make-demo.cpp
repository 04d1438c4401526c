// korp-make-demo FILE
// korp-make-demo --server
// Fills a report database made by korp-make-db with the demonstration system
// (RpDemoSystem); a database that already holds a system is left as it is.

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"
#include "RpDemoSystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "korp-make-demo: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    TDMConn::SetConnectErrorNotifier([](const QString &message) { Fail(message); });
    if (args == QStringList{QStringLiteral("--server")}) {
        if (!UseConfiguredServer())
            return Fail(QStringLiteral("%1 names no server database").arg(TvePublicVar::GetDBConfigFile()));
    } else if (args.size() == 1 && !args.first().startsWith(QLatin1Char('-')) && QFileInfo::exists(args.first())) {
        LoginGlobals().DataBase = QFileInfo(args.first()).absoluteFilePath();
        LoginGlobals().DBCatalog.clear();
    } else {
        return Fail(QStringLiteral("usage: korp-make-demo FILE | korp-make-demo --server (after korp-make-db)"));
    }
    LoginGlobals().CurrentUser = QStringLiteral("ADMIN");
    TDMConn conn;
    if (!conn.Connected())
        return 1;
    QString report;
    if (!MakeRpDemoSystem(conn, report))
        return Fail(report);
    std::printf("korp-make-demo: %s\n", qUtf8Printable(report));
    return 0;
}
