/*
 * Runs a private PostgreSQL server through its own tools, initdb and pg_ctl, with data, log and
 * socket in one temporary folder. Start has to succeed before the other calls have a server to act
 * on. Tools go through RunTool, which leaves the reason of a failure in FError, while Pause and
 * Resume signal the server's processes directly, found through /proc.
 */
#include "PgScratchCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {

QString ServerBinFolder()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    // Names in descending order: with 15 and 16 installed, 16 is tried first. A version folder
    // without initdb is passed over.
    for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return QString();
}

// The parent process id in /proc/PID/stat (the field after the command).
qint64 ParentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command stands in parentheses and may hold spaces or parentheses itself, so the fields
    // are counted from the last one. "42 (a b) S 7 ..." leaves "S 7 ...", whose field 1 is the
    // parent, 7.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

} // namespace

PgScratchCluster::PgScratchCluster() : FBin(ServerBinFolder())
{}

PgScratchCluster::~PgScratchCluster()
{
    if (FRunning) {
        // A stopped process can't act on a shutdown request, so a paused server is woken first.
        // The immediate stop skips the orderly shutdown, since the data is thrown away: FFolder is
        // removed after this body, when the server no longer uses it.
        Resume();
        PgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }
}

bool PgScratchCluster::RunTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server refuses to run as root.
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                  FBin + QLatin1Char('/') + tool}
                          + arguments);
    else
        process.start(FBin + QLatin1Char('/') + tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        FError = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PgScratchCluster::PgCtl(const QStringList &arguments)
{
    const QString folder = FFolder.path();
    // -w waits until the action is complete, so true after a start means that the server takes
    // connections. The empty listen_addresses turns TCP off, and fsync=off trades crash safety for
    // speed.
    return RunTool(
        QStringLiteral("pg_ctl"),
        QStringList{QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-l"),
                    folder + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-o"),
                    QStringLiteral("-c listen_addresses= -c unix_socket_directories=%1 -c fsync=off").arg(folder)}
            + arguments);
}

bool PgScratchCluster::Start()
{
    if (FBin.isEmpty()) {
        FError = QStringLiteral("no PostgreSQL server installed");
        return false;
    }
    if (!FFolder.isValid()) {
        FError = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = FFolder.path();
    // The temporary folder is open to its owner only. Under root the tools run as postgres, who
    // counts as "other" here and must enter the folder and create the data, log and socket in it.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther);
    // The server is started only if initdb succeeded. FRunning tells the destructor whether there
    // is a server to stop.
    FRunning = RunTool(QStringLiteral("initdb"),
                       {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-U"), User(),
                        QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                        QStringLiteral("--locale=C.UTF-8")})
        && PgCtl({QStringLiteral("start")});
    return FRunning;
}

bool PgScratchCluster::Restart()
{
    // Fast mode disconnects the clients and rolls back their open transactions instead of waiting
    // for them to leave; committed rows stay.
    return PgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("restart")});
}

void PgScratchCluster::SignalServer(int signal)
{
    QFile pidFile(FFolder.path() + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return;
    // The first line of postmaster.pid is the process id of the main server process.
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    if (postmaster <= 0)
        return;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // The server's other processes are direct children of the postmaster. Entries of /proc
        // that aren't numbers convert to 0 and are skipped.
        if (pid.toLongLong() > 0 && ParentOf(pid) == postmaster)
            ::kill(pid_t(pid.toLongLong()), signal);
    }
    ::kill(pid_t(postmaster), signal);
}

void PgScratchCluster::Pause()
{
    SignalServer(SIGSTOP);
}

void PgScratchCluster::Resume()
{
    SignalServer(SIGCONT);
}
