/*
 * Keeps the condition bindings of a template in step with its sheet when lines are inserted,
 * deleted or resized. On each axis Conds and Numbers are parallel lists, so an entry has to leave
 * both at once. The design info adjusts the bindings of the chosen axis and its title or data
 * count together.
 */
#include "RpStudyDesignInfo.h"

void TRpStudyAxis::LineInserted(int at)
{
    for (int &number : Numbers)
        if (number >= at)
            ++number;
}

void TRpStudyAxis::LineDeleted(int at)
{
    // Runs from the end so that a removal does not shift entries still to be visited.
    for (int i = Numbers.size() - 1; i >= 0; --i) {
        if (Numbers[i] == at) {
            Numbers.removeAt(i);
            Conds.removeAt(i);
        } else if (Numbers[i] > at) {
            --Numbers[i];
        }
    }
}

void TRpStudyAxis::Shift(int delta)
{
    for (int &number : Numbers)
        number += delta;
}

void TRpStudyAxis::CutAfter(int last)
{
    while (!Numbers.isEmpty() && Numbers.last() > last) {
        Numbers.removeLast();
        Conds.removeLast();
    }
}

void TRpStudyDesignInfo::InsertLine(bool rows, int at)
{
    Axis(rows).LineInserted(at);
    ++(at > Titles(rows) ? Datas(rows) : Titles(rows));
}

void TRpStudyDesignInfo::DeleteLine(bool rows, int at)
{
    Axis(rows).LineDeleted(at);
    --(at > Titles(rows) ? Datas(rows) : Titles(rows));
}

void TRpStudyDesignInfo::Resize(int titleRows, int titleCols, int dataRows, int dataCols)
{
    // Title lines come and go right after the titles, moving the data lines whole.
    Rows.Shift(titleRows - TitleRows);
    Cols.Shift(titleCols - TitleCols);
    // The counts are set before the cut because MaxRow and MaxCol derive from them. Going from 2
    // titles and 5 data rows to 3 and 4, bindings 3 to 7 become 4 to 8, and 8 goes.
    TitleRows = titleRows;
    TitleCols = titleCols;
    DataRows = dataRows;
    DataCols = dataCols;
    // Data lines come and go at the end.
    Rows.CutAfter(MaxRow());
    Cols.CutAfter(MaxCol());
}

QList<int> NewLineNumbers(int count)
{
    QList<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers << 3 + i;
    return numbers;
}

TRpStudyDesignInfo NewStudyDesign(const TRpStudyNewSides &sides)
{
    TRpStudyDesignInfo info;
    info.Rows = sides.Rows;
    info.Cols = sides.Cols;
    info.Rows.Numbers = NewLineNumbers(info.Rows.Conds.size());
    info.Cols.Numbers = NewLineNumbers(info.Cols.Conds.size());
    info.DataRows = info.Rows.Conds.size();
    info.DataCols = info.Cols.Conds.size();
    return info;
}
