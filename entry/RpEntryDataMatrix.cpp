/*
 * Turns the open report's grid cells and note text into a matrix of doubles and answers reads and
 * writes on it. LoadFromGrid sizes and zeroes the matrix, copies the figure cells and then fills
 * the note numbers, which sit in an array of their own behind row 0. RpFigureOfText serves both
 * the text cells of the grid and the texts RpNotePairs finds between the marks. Writes stay in the
 * matrix; GridRow and GridCol only translate a position back to its grid cell.
 */
#include "RpEntryDataMatrix.h"

#include "FormulaNumbers.h"
#include "RpColorCfgUnt.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryNotes.h"
#include "TF1Book.h"
#include "TF1Sheet.h"

#include <QPoint>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kNoteNumbers = 10;

} // namespace

QVector<TRpNotePair> RpNotePairs(const QString &noteText)
{
    QVector<TRpNotePair> pairs;
    // Each search resumes after the last closing mark, and an opening mark without a closing one
    // ends the list. In 共『12』人 the marks stand at 1 and 4, giving From 2 and Length 2.
    for (qsizetype from = 0;;) {
        const qsizetype open = noteText.indexOf(u'『', from);
        if (open < 0)
            return pairs;
        const qsizetype close = noteText.indexOf(u'』', open + 1);
        if (close < 0)
            return pairs;
        pairs.append({open + 1, close - open - 1});
        from = close + 1;
    }
}

std::optional<double> RpFigureOfText(const QString &text)
{
    // Commas go only when they group by threes: "1,234.5" becomes "1234.5", while "12,34" reaches
    // ParseDecimal with its comma.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString plain = text.trimmed();
    if (grouped.match(plain).hasMatch())
        plain.remove(u',');
    if (const std::optional<long double> value = ParseDecimal(plain))
        return double(*value);
    return std::nullopt;
}

void TveOneTableData::Clear()
{
    FRows = FCols = 0;
    FValues.clear();
    FNoteValues.clear();
}

void TveOneTableData::SetSize(int rows, int cols)
{
    FRows = std::max(0, rows);
    FCols = std::max(0, cols);
    FValues.assign(size_t(FRows) * size_t(FCols), 0);
}

void TveOneTableData::LoadFromGrid()
{
    const TveTempletInfo &info = FInfo.TempletInfo;
    // The slots must exist before LoadNoteNumbers stores into them by index; a number the note
    // does not give stays 0.
    FNoteValues.assign(kNoteNumbers, 0);
    if (info.IsStandardTable)
        SetSize(info.DataRows, info.DataCols);
    else
        SetSize(info.GetRowCount(), info.GetColCount());
    const TF1Book &grid = *FInfo.Grid;
    for (const QPoint &cell : FInfo.FigureCells()) {
        // The point holds the column in x and the row in y. With FixedRows 3, grid row 5 of a
        // standard table is matrix row 2.
        const int row = info.IsStandardTable ? cell.y() - info.FixedRows : cell.y();
        const int col = info.IsStandardTable ? cell.x() - info.FixedCols : cell.x();
        if (!Holds(row, col))
            continue;
        // A number cell as it is; typed or pasted text as the figure it shows.
        const double value = grid.CellType(cell.y(), cell.x()) == F1TypeNumber
            ? grid.Number(cell.y(), cell.x())
            : RpFigureOfText(grid.Text(cell.y(), cell.x())).value_or(0);
        // With 4 columns, row 2, column 3 lands at index 1 * 4 + 2 = 6.
        FValues[size_t(row - 1) * size_t(FCols) + size_t(col - 1)] = value;
    }
    LoadNoteNumbers();
}

void TveOneTableData::LoadNoteNumbers()
{
    if (NoteText.isEmpty())
        return;
    const QVector<int> order = OrderedNoteMarks(FInfo.TempletInfo.NoteInfo, NumberNoteMarks);
    const QVector<TRpNotePair> pairs = RpNotePairs(NoteText);
    // The template's order decides the number a pair fills: with order 3, 1 the first pair goes to
    // number 3, at index 2. Surplus pairs or marks are passed over.
    for (qsizetype i = 0; i < pairs.size() && i < order.size(); ++i) {
        const QString text = NoteText.mid(pairs[i].From, pairs[i].Length).trimmed();
        // "-" is what the note editor accepts for a number not given.
        if (text.isEmpty() || text == QLatin1String("-"))
            continue;
        const std::optional<double> value = RpFigureOfText(text);
        if (!value)
            throw ERpEntryDataError(QStringLiteral("附注中的数字“%1”不是数字").arg(text).toStdString());
        FNoteValues[size_t(order[i] - 1)] = *value;
    }
}

double TveOneTableData::GetValue(int row, int col) const
{
    if (row == 0)
        return GetNoteValue(col);
    return Holds(row, col) ? FValues[size_t(row - 1) * size_t(FCols) + size_t(col - 1)] : 0;
}

void TveOneTableData::SetValue(int row, int col, double value)
{
    // A note column out of range falls through to Holds, which refuses row 0, so the value is
    // dropped.
    if (row == 0 && col >= 1 && col <= int(FNoteValues.size()))
        FNoteValues[size_t(col - 1)] = value;
    else if (Holds(row, col))
        FValues[size_t(row - 1) * size_t(FCols) + size_t(col - 1)] = value;
}

double TveOneTableData::GetNoteValue(int index) const
{
    return index >= 1 && index <= int(FNoteValues.size()) ? FNoteValues[size_t(index - 1)] : 0;
}

int TveOneTableData::GridRow(int row) const
{
    return FInfo.TempletInfo.IsStandardTable ? row + FInfo.TempletInfo.FixedRows : row;
}

int TveOneTableData::GridCol(int col) const
{
    return FInfo.TempletInfo.IsStandardTable ? col + FInfo.TempletInfo.FixedCols : col;
}
