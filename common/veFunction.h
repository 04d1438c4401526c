#pragma once

#include "FunStr_Lib.h"
#include "veFunCalc.h"
#include "veFunDialog.h"
#include "veOtherFun.h"
#include "veSysInfo.h"

// The application-level functions every unit reaches without creating them:
// FunctionFacade.Str.FormatNumber(5, value). The members are stateless.
class TveFunction
{
public:
    TveFunctionDialog Dialog;
    TveFunctionStr Str;
    TveSysInfo SysInfo;
    TveFunctionCalc Calc;
    TveOtherFun Other;
};

extern TveFunction FunctionFacade;
