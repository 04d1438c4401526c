/*
 * Looks up the computer name and a volume's serial for the rest of the program; a missing name
 * raises, while an unreadable volume gives empty text.
 */
#include "veSysInfo.h"

#include "SystemInfo.h"

#include <stdexcept>

QString TveSysInfo::GetComputerName()
{
    const QString name = MachineName();
    if (name.isEmpty())
        throw std::runtime_error("无法取得计算机名");
    return name;
}

QString TveSysInfo::GetVolumeSerial(QChar drive)
{
    return GetVolumeInfoText(drive, 1);
}

QString GetVolumeInfoText(QChar drive, int kind)
{
    VolumeInfo info;
    if (drive.toUpper() != QLatin1Char('C') || !ReadVolumeInfo(QStringLiteral("/"), info))
        return QString();
    switch (kind) {
    case 0: return info.label;
    // The serial is split into 16-bit halves, each zero-padded to four hex digits: 0x1ABCD gives
    // "0001-ABCD".
    case 1:
        return QStringLiteral("%1-%2")
            .arg(info.serial >> 16, 4, 16, QLatin1Char('0'))
            .arg(info.serial & 0xFFFF, 4, 16, QLatin1Char('0'))
            .toUpper();
    case 2: return info.fileSystem;
    default: return QString();
    }
}
