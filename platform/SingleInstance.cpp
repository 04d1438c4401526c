#include "SingleInstance.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

// The message a later copy sends: "come to the front".
const QByteArray ActivateMessage = "activate\n";

// Per user and per program folder: copies installed apart do not meet.
QString LockFileName(const QString &key)
{
    const QByteArray place = (qEnvironmentVariable("USER") + QLatin1Char('|') + ProgramFolder()).toUtf8();
    const QString tag =
        QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(16));
    return QDir::temp().filePath(QStringLiteral("%1-%2.lock").arg(key, tag));
}

} // namespace

TSingleInstance::TSingleInstance(const QString &key, QObject *parent) : QObject(parent), FKey(key)
{
    connect(&FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryBecomeFirst()
{
    FLock = std::make_unique<QLockFile>(LockFileName(FKey));
    // A lock left by a copy that died is taken over (its process is gone).
    if (FLock->tryLock(0))
        return true;
    FLock.reset();
    return false;
}

QString TSingleInstance::Listen()
{
    const QString name = QStringLiteral("%1-%2").arg(FKey).arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    return FServer.listen(name) ? FServer.fullServerName() : QString();
}

bool TSingleInstance::AskToActivate(const QString &serverName, int timeoutMs)
{
    if (serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(ActivateMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    // Wait for the first copy to take the message before leaving.
    socket.waitForDisconnected(timeoutMs);
    return sent;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = FServer.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ActivateMessage)
                emit ActivateRequested();
            socket->disconnectFromServer();
        });
    }
}
