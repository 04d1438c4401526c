#pragma once

#include "KoStrUtils.h"

// The component-level utilities every unit reaches without creating them:
// UtilsManager.StrUtils.QuoteSingle(name). The members are stateless.
class TKoUtilsMgr
{
public:
    TKoStrUtils StrUtils;
};

extern TKoUtilsMgr UtilsManager;
