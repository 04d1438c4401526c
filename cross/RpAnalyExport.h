#pragma once

#include "CrossDMConnUnt.h"
#include "RpParams.h"

namespace RpCross {

// One call of a query export: a copy of the caller's record, the engine its
// flag names (the low byte), and this library's connection for the call.
// The windows of these calls work in yearly mode.
class TRpAnalyExport
{
public:
    TRpAnalyExport(const TSQLSRParam &param, int32_t engineFlag);

    // Under the hourglass; a failure is shown once, as "连接数据失败：" and the
    // driver's text, and gives false.
    bool Connect();
    // 常规分析: the query, then the units' sub-tables one unit at a time.
    void ShowNormalAnalyze();
    // 行分析 and 列分析: the query, then the row and column window.
    void ShowRowAnalyze() { ShowRowColAnalyzeByQuery(false); }
    void ShowColAnalyze() { ShowRowColAnalyzeByQuery(true); }

private:
    void ShowRowColAnalyzeByQuery(bool isColumn);

    TSQLSRParam FParam;
    TRpCrossEngine FEngine;
    TDMConn FConn;
};

} // namespace RpCross
