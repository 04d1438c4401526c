#pragma once

#include <QString>
#include <cstdint>

// The network name of this computer, whole; empty when the system does not
// tell it.
QString MachineName();

// What the file system holding path tells of itself.
struct VolumeInfo
{
    QString label;
    uint32_t serial = 0;
    QString fileSystem;
};

// False when path lies on no readable file system.
bool ReadVolumeInfo(const QString &path, VolumeInfo &info);
