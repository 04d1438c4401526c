#pragma once
// The editor's commands that run the engines and the sibling libraries on the
// open report: the inter-table check and calculation wizards, the check of
// the open sub-table, a new fetch, the aggregation of months into one period,
// and the output, exchange and unit-information commands. Each command first
// settles unsaved typing and stops when that save fails, so that nothing runs
// on figures other than those the operator sees.

#include "FetchDataInfo_Lib.h"
#include "RpParams.h"
#include "RpSumFCModel.h"

#include <QDate>
#include <functional>
#include <optional>

class QWidget;
class TDMRp;
class TRpEntryMgrInfo;
struct TRpSelZBDW;

// The record of the check of the open sub-table and unit over its period.
TRpCheckZBsParam MakeCheckZBsParam(const TRpSelZBDW &info);
// The record of 生成报送盘: monthly, the first days of the report's start and
// end months; yearly, the session's report date as both dates.
TRpSendDataParam MakeSendDataParam(const TRpSelZBDW &info, bool monthly, const QDate &reportDate);

// The total cell at grid (row, col) of the open report, counted as the
// composition records count it (a standard sub-table from its data area);
// none outside the sub-table's figures.
std::optional<TRpSumFCPar> TotalCellAt(const TRpEntryMgrInfo &info, int row, int col);

// The request a fetch record keeps, narrowed to the open sub-table and, when
// its units were fetched one report unit each, to the open unit (by name).
void MakeRefetchInfo(const TRpSelZBDW &info, const QString &fetchSetup, const QString &conditionText,
                     TFetchDataInfo &request);

// The help document of a sub-table: RpHelp/<system>-<table set>-<sub-table>
// as .doc, .htm or .html, else the general 填报说明 (.chm, .doc, .htm, .html)
// of the program folder; empty when there is none.
QString RpEntryHelpFile(int32_t classId, int32_t tbId, int32_t zbId);

// 反查 of a fetched report's cell (grid row and column): the persons or
// units it counts listed; a cell outside the statistics area, hand-keyed
// figures, no rows and a failure each say so.
void ReLookFetchedCell(QWidget *owner, TRpEntryMgrInfo &info, TDMRp &rp, int row, int col);

class TRpEntryCommands
{
public:
    // querySave: the window's question before a command that needs the stored
    // figures; false when the report could not be saved.
    TRpEntryCommands(TRpEntryMgrInfo &info, TDMRp &rp, QWidget *owner, std::function<bool()> querySave);

    // Which commands the open report offers.
    bool CanFetch() const;
    bool CanTotal() const;

    void OutCheck();      // 表间校验 ...
    void OutCalc();       // 表间计算 ...
    void InternalCheck(); // 表间校验 of the open sub-table
    // 重新取数: the open sub-table fetched again as its fetch record says
    // (only the open unit unless the fetch summed its units into one) and
    // reloaded. True when the figures were fetched; a failure is shown and
    // the stored figures stay.
    bool FetchData();
    void Total();          // 汇总 ...
    void MakeDisk();       // 生成报送盘
    void ViewDisk();       // 查看上报盘
    void EditDWInfo();     // 录入单位信息
    void UqSend();         // 保存数据到上报库
    void ShowHelp();       // 内容
    void ShowCalculator(); // 计算器: the desktop's calculator

    // 汇总 once the months are chosen: aggregates the open unit's months
    // (first days, yyyy-MM-dd) into startDate..endDate and shows the total.
    // False, with the reason shown and the grid left as it was, when the
    // aggregation failed.
    bool AggregateMonths(const QStringList &months, const QDate &startDate, const QDate &endDate);

private:
    template <class Record>
    Record PeriodRecord() const;

    TRpEntryMgrInfo &FInfo;
    TDMRp &FRp;
    QWidget *FOwner;
    std::function<bool()> FQuerySave;
};
