/*
 * Makes a folder inside a temporary one and points KORP_HOME at it until the object goes. The old
 * value is read before it is overwritten.
 */
#include "ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ProgramFolderFixture::ProgramFolderFixture(const QString &folderName)
    : FRoot(folderName.isEmpty() ? FDir.path() : FDir.filePath(folderName)), FPreviousHome(qgetenv("KORP_HOME")),
      FHadHome(qEnvironmentVariableIsSet("KORP_HOME"))
{
    QDir().mkpath(FRoot);
    qputenv("KORP_HOME", FRoot.toUtf8());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // qgetenv gives an empty value for an unset variable too, so the flag decides between
    // restoring and unsetting.
    if (FHadHome)
        qputenv("KORP_HOME", FPreviousHome);
    else
        qunsetenv("KORP_HOME");
}

QString ProgramFolderFixture::Path(const QString &relative) const
{
    // Without a name the result is the root with a closing slash.
    return relative.isEmpty() ? FRoot + '/' : QDir(FRoot).filePath(relative);
}

QString ProgramFolderFixture::WriteFile(const QString &relative, const QByteArray &contents) const
{
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
    return path;
}
