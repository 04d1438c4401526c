#pragma once

// A throw-away PostgreSQL cluster of one test (as scripts/pg-scratch runs the
// test server): initdb'd in a temporary folder, listening on a Unix socket
// there only, removed when the object goes. It can be restarted, and paused
// (every server process stopped by SIGSTOP) to play a server that no longer
// answers.

#include <QString>
#include <QTemporaryDir>

class PgScratchCluster
{
public:
    PgScratchCluster();
    ~PgScratchCluster();

    // False (with the reason in Error()) when no server could be started,
    // e.g. when no PostgreSQL server is installed.
    bool Start();
    bool Restart();
    void Pause();
    void Resume();

    QString SocketFolder() const { return FFolder.path(); }
    QString User() const { return QStringLiteral("korp"); }
    QString Error() const { return FError; }

private:
    bool PgCtl(const QStringList &arguments);
    bool RunTool(const QString &tool, const QStringList &arguments);
    void SignalServer(int signal);

    QTemporaryDir FFolder;
    QString FBin;
    QString FError;
    bool FRunning = false;
};
