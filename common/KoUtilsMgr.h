#pragma once

#include "KoDialogUtils.h"
#include "KoIniUtils.h"
#include "KoStrUtils.h"
#include "KoSysInfoUtils.h"
#include "KoSysUtils.h"

// The component-level utilities every unit reaches without creating them:
// UtilsManager.StrUtils.QuoteSingle(name). The members are stateless.
class TKoUtilsMgr
{
public:
    TKoStrUtils StrUtils;
    TKoDialogUtils DialogUtils;
    TKoIniUtils IniUtils;
    TKoSysInfoUtils SysInfoUtils;
    TKoSysUtils SysUtils;
};

extern TKoUtilsMgr UtilsManager;
