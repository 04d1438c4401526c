#pragma once

#include "FunStr_Lib.h"

// The application-level functions every unit reaches without creating them:
// FunctionFacade.Str.FormatNumber(5, value). The members are stateless.
class TveFunction
{
public:
    TveFunctionStr Str;
};

extern TveFunction FunctionFacade;
