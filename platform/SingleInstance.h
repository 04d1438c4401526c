#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// One running copy of a program per user and program folder. The first copy
// holds a lock file and listens on a local server whose name it publishes; a
// later copy finds the lock taken and asks the first, through that server, to
// come to the front, waiting at most a short while.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // `key` names the program; the lock lives in the temporary folder.
    explicit TSingleInstance(const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True for the first copy: the lock is now held for the life of this object.
    bool TryBecomeFirst();

    // The first copy starts answering on a new server; its name is what a later
    // copy needs (an empty text when the server could not be started).
    QString Listen();

    // A later copy: asks the copy listening on `serverName` to come to the
    // front. False when it could not be reached within `timeoutMs`.
    static bool AskToActivate(const QString &serverName, int timeoutMs = 2000);

signals:
    void ActivateRequested();

private:
    void OnNewConnection();

    QString FKey;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer FServer;
};
