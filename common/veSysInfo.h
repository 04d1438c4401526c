#pragma once

#include <QChar>
#include <QString>

class TveSysInfo
{
public:
    // Raises std::runtime_error when the system does not tell the name.
    static QString GetComputerName();
    static QString GetVolumeSerial(QChar drive);
};

// Of the volume of drive (a letter; "C" is the root file system, other letters
// name no volume here): kind 0 the label, 1 the serial as "1A2B-3C4D", 2 the
// file-system name; empty when the volume cannot be read or for another kind.
QString GetVolumeInfoText(QChar drive, int kind);
