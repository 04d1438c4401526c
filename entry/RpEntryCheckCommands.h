#pragma once

#include "F1Types.h"
#include "RpEntryCalc.h"
#include "RpEntryCheck.h"
#include "RpEntryDataMatrix.h"
#include "TF1CellFormat.h"

#include <vector>

class TRpEntryMgrInfo;

// The editor's in-table check and calculation on the open report: the runs
// behind 表内校验, 单步执行, 全部执行 and 表内计算, the result lines, and the
// red (left side) and yellow (right side) marks of a failing line's cells.
class TRpEntryCheckCommands
{
public:
    explicit TRpEntryCheckCommands(TRpEntryMgrInfo &info);

    // The lines of the last check run.
    const std::vector<TRpCheckMessage> &Messages() const { return FMessages; }

    // 表内校验 (formulas read afresh, from the first), 单步执行 (from the one
    // after the last step, up to the next failure) and 全部执行; a run without
    // failures lists "校验通过!!!" ("校验通过" for a step). Raises
    // ERpEntryDataError for a note number that is no number.
    void Check();
    void Step();
    void CheckAll();

    // Marks the cells of a result line's failures on the grid, after taking
    // the marks of the line before away.
    void Mark(const TRpCheckMessage &message);
    // Gives the marked cells back the fill they had.
    void ClearMarks();
    // 关闭 of the panel: no marks, no matrix.
    void Close();

    // The calculation; with an undo step "计算" over a standard table's data
    // area. The report is marked modified only when a figure or the note text
    // changed. Gives the error lines, and writes them to "CalcErr.txt" in the
    // Temp folder (left as it was when there are none).
    QStringList Calculate(bool undoStep);
    QString CalcLogFile() const;

    QString CheckFormulasText();
    QString CalcFormulasText();

private:
    // The grid's figures and the report's note numbers.
    void LoadData();
    void Run(bool stopAtFailure, const QString &passed);
    void MarkCells(const TvePointArray &cells, quint32 color);

    TRpEntryMgrInfo &FInfo;
    TveOneTableData FData;
    TveOneTableCheck FCheck;
    TveOneTableCalc FCalc;
    std::vector<TRpCheckMessage> FMessages;
    struct Marked
    {
        TF1Range Cell;
        TF1CellFormat Format;
    };
    std::vector<Marked> FMarked;
};
