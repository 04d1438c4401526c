#pragma once

#include <QString>

class TKoSysInfoUtils
{
public:
    // The computer's network name; empty when the system does not tell it.
    static QString GetComputerName();
};
