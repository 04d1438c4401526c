// Opens a report of the database the environment names and saves it with
// every figure set to one value, writing a line "statement" to stdout as each
// statement starts. With a stop count it halts for good before that
// statement, in the middle of the save's transaction, for its parent to kill.
//
//   entry_save_crash_helper CLASS TB ZB DW PERIOD FIGURE [STOP]
//   KORP_CRASH_DATABASE, KORP_CRASH_CATALOG, KORP_CRASH_USER: the login.

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "RpUserKind.h"
#include "TF1Book.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <cstdio>

namespace {

int StopAt = 0;
int Statements = 0;

void CountStatements(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    if (type != QtDebugMsg || qstrcmp(context.category, "korp.sql") != 0)
        return;
    std::puts("statement");
    std::fflush(stdout);
    if (++Statements == StopAt)
        for (;;)
            QThread::sleep(60);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7)
        return 2;
    TLoginGlobals &login = LoginGlobals();
    login.DataBase = qEnvironmentVariable("KORP_CRASH_DATABASE");
    login.DBCatalog = qEnvironmentVariable("KORP_CRASH_CATALOG");
    login.DBUser = qEnvironmentVariable("KORP_CRASH_USER");
    login.CurrentUser = RpAdministratorUser; // every right on the report
    TDMConn conn;
    if (!conn.Connected())
        return 3;
    TDMRp rp(&conn);
    TF1Book grid;
    TRpEntryMgrInfo info(rp, &grid);
    info.ReadOnlyText.clear();
    const QDate period = QDate::fromString(args.at(5), Qt::ISODate);
    info.OpenReport(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt(), period, period);
    for (const QPoint &cell : info.FigureCells())
        grid.SetEntry(cell.y(), cell.x(), args.at(6));
    StopAt = args.value(7).toInt();
    QLoggingCategory::setFilterRules(QStringLiteral("korp.sql.debug=true"));
    qInstallMessageHandler(CountStatements);
    info.WriteChanges();
    std::puts("saved");
    return 0;
}
