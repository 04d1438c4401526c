#include "KoSysInfoUtils.h"

#include "SystemInfo.h"

QString TKoSysInfoUtils::GetComputerName()
{
    // A NetBIOS-sized name, as the names derived from it were made.
    return MachineName().left(15);
}
