/*
 * Writes a list of lines as a text file in the View folder, replacing the old one, and hands its
 * path to the program's editor. WriteAssistLog returns the path OpenAssistLog needs, or an empty
 * string after showing the reason for the failure.
 */
#include "RpAssistLog.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"
#include "ShellOpen.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

// View/ + the name; empty with the reason when View/ cannot be made.
QString LogPath(const QString &fileName, QString &error)
{
    try {
        return TvePublicVar::GetViewPath() + fileName;
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        return QString();
    }
}

void RemoveFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return;
    // Windows refuses to delete a read-only file, so the owner's write permission is added first.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.remove())
        qWarning().noquote() << "old log not deleted:" << path << file.errorString();
}

} // namespace

void RemoveAssistLog(const QString &fileName)
{
    QString error;
    const QString path = LogPath(fileName, error);
    if (!path.isEmpty())
        RemoveFile(path);
}

QString WriteAssistLog(const QString &fileName, const QStringList &lines)
{
    QString error;
    QString path = LogPath(fileName, error);
    if (!path.isEmpty()) {
        RemoveFile(path);
        QFile file(path);
        // The flush brings out a write error still hidden in the buffer while it can be reported;
        // an empty list still writes one line break.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0 && file.flush())
            return path;
        error = file.errorString();
    }
    const QString where = path.isEmpty() ? fileName : QDir::toNativeSeparators(path);
    qWarning().noquote() << "log not written:" << where << error;
    ShowMessageBox(RpAppWindow(), QStringLiteral("无法写入文件 %1：%2").arg(where, error), NoticeCaption,
                   MB_OK | MB_ICONWARNING);
    return QString();
}

void OpenAssistLog(const QString &path)
{
    // The quotes keep a path with spaces one argument.
    ShellOpenFile(TvePublicVar::GetEditorExe(), QLatin1Char('"') + path + QLatin1Char('"'));
}
