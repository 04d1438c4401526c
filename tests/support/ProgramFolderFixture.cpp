#include "ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ProgramFolderFixture::ProgramFolderFixture()
    : FPreviousHome(qgetenv("KORP_HOME")), FHadHome(qEnvironmentVariableIsSet("KORP_HOME"))
{
    qputenv("KORP_HOME", FDir.path().toUtf8());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    if (FHadHome)
        qputenv("KORP_HOME", FPreviousHome);
    else
        qunsetenv("KORP_HOME");
}

QString ProgramFolderFixture::Path(const QString &relative) const
{
    return relative.isEmpty() ? FDir.path() + '/' : FDir.filePath(relative);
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
