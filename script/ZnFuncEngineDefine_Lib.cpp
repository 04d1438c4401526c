// The script functions on our engines (SQLite, PostgreSQL).

#include "ZnFuncDefine_Lib.h"

std::optional<QString> ZnEngineFunctionText(TZnDialect, const TZnCall &call)
{
    return ZnSqlServerFunctionText(call);
}
