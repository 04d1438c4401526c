/*
 * Turns one code value into a condition line of the template, placed right after the last line
 * that has one, then titles it and grows the book and the model to reach it, with both limits
 * tested before anything is written.
 */
#include "RpTempletCodeConditions.h"

#include "RpDesignConditions.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"
#include "veCondition_Lib.h"

namespace {

// The title column (row) beside the data: the last but one of several.
int32_t TitleLine(int32_t fixed)
{
    return fixed > 1 ? fixed - 1 : fixed;
}

} // namespace

TRpCodeAppend AppendCodeCondition(TempletDesignInfo &info, TF1Book &book, bool rowConditions, const QString &itemId,
                                  const QString &code, const QString &name)
{
    // With four title rows and no condition yet, a standard template gets row 5; the next code
    // gets row 6.
    const int32_t row = rowConditions ? LastConditionRow(info) + 1 : TitleLine(info.FixedRows);
    const int32_t col = rowConditions ? TitleLine(info.FixedCols) : LastConditionCol(info) + 1;
    if (row > kDesignMaxRows)
        return TRpCodeAppend::TooManyRows;
    if (col > kDesignMaxCols)
        return TRpCodeAppend::TooManyCols;

    // A row condition holds for any column, a column condition for any row.
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = itemId;
    line->Compare = QStringLiteral("=");
    line->Value = code;
    info.Conditions.Set(rowConditions ? row : -1, rowConditions ? -1 : col, condition.GetText());

    if (rowConditions && book.MaxRow() < row)
        book.SetMaxRow(row);
    if (!rowConditions && book.MaxCol() < col)
        book.SetMaxCol(col);
    if (book.Text(row, col).isEmpty())
        book.SetText(row, col, name);
    // Only grows: 4 title rows and row 9 make 5 data rows, while a larger count stays.
    if (info.FixedRows + info.DataRows < row)
        info.DataRows = row - info.FixedRows;
    if (info.FixedCols + info.DataCols < col)
        info.DataCols = col - info.FixedCols;
    info.Dirty = true;
    return TRpCodeAppend::Added;
}
