/*
 * Installs a shell script named Editor that writes its first argument to a record file, then waits
 * for that file to learn what the script was started with. Both sides get the file's name from
 * ViewerRecord.
 */
#include "StandInViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString ViewerRecord(const QString &folder)
{
    return folder + QStringLiteral("/viewer-arguments.txt");
}
} // namespace

void InstallStandInViewer(const QString &programFolder)
{
    QFile viewer(programFolder + QStringLiteral("/Editor"));
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    // The text goes to a .part file that is then renamed, so a record that exists is complete.
    viewer.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.part\" && mv \"%1.part\" \"%1\"\n")
                     .arg(ViewerRecord(programFolder))
                     .toUtf8());
    viewer.close();
    viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString StandInViewerOpened(const QString &programFolder)
{
    const QString record = ViewerRecord(programFolder);
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 3000))
        return QString();
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString path = QString::fromUtf8(file.readAll());
    file.close();
    // Removed so that the next call waits for a new start instead of reading this one again.
    QFile::remove(record);
    return path;
}
