#include "KoSysInfoUtils.h"

#include "SystemInfo.h"

QString TKoSysInfoUtils::GetComputerName()
{
    return MachineName();
}
