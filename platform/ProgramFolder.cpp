/*
 * Decides where the program's own files and the user's writable files live, and builds paths
 * inside those folders. DataFolder is the program folder while the user can write there, else a
 * per-user one; ProvideShippedFiles then copies in the shipped files that are not there yet. The
 * folder functions return a trailing slash, which InsideFolder relies on, and work out the place
 * anew at each call.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString WithSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (static start-up, tests).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString InsideFolder(const QString &folder, const QString &relative)
{
    QString path = relative;
    // Windows-style names are accepted: "\Data\a.ini" becomes "Data/a.ini", so joining it to the
    // folder gives no double slash.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return folder + path;
}

// Asked as the effective user, so that a read-only mount counts too.
bool UserCanWrite(const QString &folder)
{
    // Creating a file in a folder needs search permission as well as write permission.
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString PerUserFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("KoRp/");
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("KORP_HOME");
    // cleanPath drops a trailing slash, so WithSlash puts one back: "/opt/app//" gives
    // "/opt/app/".
    return WithSlash(QDir::cleanPath(home.isEmpty() ? ExecutableFolder() : home));
}

QString ProgramPath(const QString &relative)
{
    return InsideFolder(ProgramFolder(), relative);
}

QString DataFolder()
{
    const QString program = ProgramFolder();
    return UserCanWrite(program) ? program : PerUserFolder();
}

QString DataPath(const QString &relative)
{
    return InsideFolder(DataFolder(), relative);
}

bool ProvideShippedFiles(const QStringList &relatives, QString &error)
{
    const QString data = DataFolder();
    if (data == ProgramFolder())
        return true;
    // The per-user folder holds the user's figures: no one else enters it,
    // also when an earlier start made it open to all.
    if (QDir().mkpath(data))
        MakePrivate(data);
    for (const QString &relative : relatives) {
        const QString shipped = ProgramPath(relative);
        const QString own = InsideFolder(data, relative);
        // A file the user already has is kept with its changes, and a name that was not shipped is
        // passed over without an error.
        if (QFileInfo::exists(own) || !QFileInfo(shipped).isFile())
            continue;
        // The steps run in this order and stop at the first failure. QFile::copy carries over the
        // source's permissions, so MakePrivate has to follow it.
        if (!QDir().mkpath(QFileInfo(own).path()) || !QFile::copy(shipped, own) || !MakePrivate(own)) {
            error = QStringLiteral("无法把 %1 复制到 %2")
                        .arg(QDir::toNativeSeparators(shipped), QDir::toNativeSeparators(own));
            return false;
        }
    }
    return true;
}

bool MakePrivate(const QString &path)
{
    return QFile::setPermissions(path, QFileInfo(path).isDir() ? PrivateFolderPermissions : PrivateFilePermissions);
}
