/*
 * Deletes folder trees depth first: DeleteTree empties a folder, or removes it when it is already
 * empty, and DeleteDir runs it a second time when the emptied folder itself has to go too.
 */
#include "DirFileManger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TDirFileManger::DeleteTree(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return false;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty()) {
        QDir().rmdir(folder);
        return true;
    }
    for (const QFileInfo &entry : entries) {
        // isDir() is also true for a link to a folder; the link test sends such an entry to
        // QFile::remove, which takes away the link alone.
        if (entry.isDir() && !entry.isSymLink()) {
            DeleteTree(entry.absoluteFilePath());
            QDir().rmdir(entry.absoluteFilePath());
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    return true;
}

bool TDirFileManger::DeleteDir(const QString &folder, bool twoPass)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const bool deleted = DeleteTree(folder);
    // An empty folder is already gone after the first pass.
    if (twoPass && deleted && QFileInfo::exists(folder))
        return DeleteDir(folder, false);
    return deleted;
}
