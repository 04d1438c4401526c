#pragma once

#include <QString>
#include <QStringList>

class TRpEntryMgrInfo;
class TveOneTableData;

// The sub-table's in-table calculation: each line "[r,c] = expression" of its
// cell calculation text that names only cells of this sub-table is computed
// on the data matrix and written at once into the grid (or, for [0,k], into
// note number k of the note text), so that later lines see earlier results.
class TveOneTableCalc
{
public:
    TveOneTableCalc(TveOneTableData &data, TRpEntryMgrInfo &info) : FData(data), FInfo(info) {}

    // The cell calculation lines that name no other sub-table, comments removed.
    void LoadFormulas();
    const QStringList &Formulas() const { return FFormulas; }
    // Each formula line numbered from 1: "1>   [3,2]=[1,2]+[2,2]".
    QString FormulasText() const;

    // Computes the formulas in order; Errors (cleared first) gets
    // "计算公式: " + line + " 错误!" for every line that could not be computed
    // whole. True when it got any.
    bool Run(QStringList &errors);
    // Whether the last run changed a cell of the grid or the note text.
    bool Changed() const { return FChanged; }

    // One expanded line; false when it cannot be computed or its target is
    // outside the figures.
    bool CalcLine(const QString &line);
    // Puts a value into the 『』 pair of note number Index; "0" empties it.
    void WriteNoteNumber(const QString &valueText, int index);

private:
    bool WriteCell(int row, int col, const QString &text);

    TveOneTableData &FData;
    TRpEntryMgrInfo &FInfo;
    QStringList FFormulas;
    bool FChanged = false;
};
