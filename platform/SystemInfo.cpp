#include "SystemInfo.h"

#include <QStorageInfo>
#include <QSysInfo>
#include <sys/statvfs.h>

QString MachineName()
{
    return QSysInfo::machineHostName();
}

bool ReadVolumeInfo(const QString &path, VolumeInfo &info)
{
    const QStorageInfo storage(path);
    struct statvfs stats = {};
    if (!storage.isValid() || !storage.isReady() || statvfs(path.toLocal8Bit().constData(), &stats) != 0)
        return false;
    info.label = storage.name();
    info.serial = static_cast<uint32_t>(stats.f_fsid);
    info.fileSystem = QString::fromLatin1(storage.fileSystemType());
    return true;
}
