/*
 * Tries target as an address, then as a program, then as a file for the desktop to open; the first
 * reading that fits decides, even when starting it fails.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool ShellOpenFile(const QString &target, const QString &parameters)
{
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    const QUrl url(target, QUrl::StrictMode);
    // An existing file wins over an address of the same spelling, and a one-letter scheme, as in
    // C:/x, is not taken for an address.
    if (!file.exists() && url.isValid() && url.scheme().size() > 1)
        return QDesktopServices::openUrl(url);
    const bool isPath = target.contains(QLatin1Char('/'));
    const QString program = isPath ? (file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString())
                                   : QStandardPaths::findExecutable(target);
    if (!program.isEmpty())
        return QProcess::startDetached(program, QProcess::splitCommand(parameters));
    return file.exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
