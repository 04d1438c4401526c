/*
 * Edits a template's grid and its model together, so that sheet lines, condition bindings and
 * headings agree. A line command reads the first selection, checks merges and limits, changes the
 * grid through TF1Opr, updates Info and finally renumbers the headings. The grid comes before the
 * model because TF1Opr can still refuse. The order matters in Resize too, where the helpers
 * compare the wanted counts with the old ones in Info. TCreateTemplet lays out a new sheet on its
 * own, with two title rows and two title columns.
 */
#include "RpStudyDesigner.h"

#include "TF1Book.h"
#include "TF1CellFormat.h"

#include <algorithm>

namespace {

const int kAllSides[] = {F1BorderTop,   F1BorderLeft,           F1BorderBottom,
                         F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal};

// Thin lines of one colour on every side and between the cells.
TF1CellFormat Rules(quint32 color)
{
    TF1CellFormat format;
    for (int side : kAllSides) {
        format.SetBorderStyle(side, F1LineThin);
        format.SetBorderColor(side, color);
    }
    return format;
}

TF1CellFormat FilledAndRuled(quint32 fill)
{
    TF1CellFormat format = Rules(kStudyDataLines);
    format.SetPatternStyle(1);
    format.SetPatternFG(fill);
    return format;
}

TF1CellFormat Alignment(int hAlign, int vAlign)
{
    TF1CellFormat format;
    format.SetAlignHorizontal(hAlign);
    format.SetAlignVertical(vAlign);
    format.SetWordWrap(true);
    return format;
}

// True when the end lies before the start, as for a body without data lines: 2 title rows and no
// data give rows 3 to 2.
bool IsEmpty(const TF1Range &range)
{
    return range.Row1 > range.Row2 || range.Col1 > range.Col2;
}

} // namespace

// ---- TF1Opr

bool TF1Opr::RowIsFree(int row) const
{
    // The row is widened to take in the merged areas it touches. A merge over rows 3 and 4 makes
    // row 3 grow to 3..4, so it is not free, while a merge inside row 3 alone leaves it free. The
    // lower bound of 1 keeps the range valid on a sheet without columns.
    const TF1Range line{row, 1, row, std::max(1, F1.MaxCol())};
    const TF1Range grown = F1.ActiveSheet().GrowToMerges(line);
    return grown.Row1 == row && grown.Row2 == row;
}

bool TF1Opr::ColIsFree(int col) const
{
    const TF1Range line{1, col, std::max(1, F1.MaxRow()), col};
    const TF1Range grown = F1.ActiveSheet().GrowToMerges(line);
    return grown.Col1 == col && grown.Col2 == col;
}

bool TF1Opr::DeleteRows(int row, int count)
{
    for (int i = 0; i < count; ++i) {
        // The same index is tested and deleted on each pass, because the next row moves up into
        // it.
        if (!RowIsFree(row)) {
            Tell(QStringLiteral("有合并单元格，无法删除！"));
            return false;
        }
        F1.DeleteRange(row, 1, row, F1MaxCols, F1ShiftRows);
        F1.SetMaxRow(F1.MaxRow() - 1);
    }
    return true;
}

bool TF1Opr::DeleteCols(int col, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!ColIsFree(col)) {
            Tell(QStringLiteral("有合并单元格，无法删除！"));
            return false;
        }
        F1.DeleteRange(1, col, F1MaxRows, col, F1ShiftCols);
        F1.SetMaxCol(F1.MaxCol() - 1);
    }
    return true;
}

bool TF1Opr::InsertRows(int row, int count)
{
    // Past the last row there is nothing to split, so appending skips the merge check. Inside the
    // sheet a merge that merely starts at this row also refuses the insert.
    if (row <= F1.MaxRow() && !RowIsFree(row)) {
        Tell(QStringLiteral("有合并单元格，无法插入！"));
        return false;
    }
    F1.InsertRange(row, 1, row + count - 1, F1MaxCols, F1ShiftRows);
    F1.SetMaxRow(F1.MaxRow() + count);
    return true;
}

bool TF1Opr::InsertCols(int col, int count)
{
    if (col <= F1.MaxCol() && !ColIsFree(col)) {
        Tell(QStringLiteral("有合并单元格，无法插入！"));
        return false;
    }
    F1.InsertRange(1, col, F1MaxRows, col + count - 1, F1ShiftCols);
    F1.SetMaxCol(F1.MaxCol() + count);
    return true;
}

bool TF1Opr::InsertRowsClearHeadings(int row, int count, bool clear)
{
    if (!InsertRows(row, count))
        return false;
    for (int i = 0; clear && i < count; ++i)
        F1.SetRowHeadingText(row + i, QString());
    return true;
}

bool TF1Opr::InsertColsClearHeadings(int col, int count, bool clear)
{
    if (!InsertCols(col, count))
        return false;
    for (int i = 0; clear && i < count; ++i)
        F1.SetColHeadingText(col + i, QString());
    return true;
}

// ---- TCreateTemplet

void TCreateTemplet::Build(const QStringList &rowNames, const QStringList &colNames)
{
    // The sheet limits come first, since the steps below take their ranges from MaxRow and MaxCol.
    // FormatSheet centres every cell and sets the general sizes, so the body alignment and the
    // special sizes of column 2 and row 2 have to follow it.
    F1.SetMaxRow(rowNames.size() + 2);
    F1.SetMaxCol(colNames.size() + 2);
    FillTitles(rowNames, colNames);
    FormatSheet();
    NumberHeadings();
    DrawTitleLines();
    FormatBody();
    F1.SetColWidth(2, 900);
    F1.SetRowHeight(2, 300);
    F1.SetActiveCell(1, 1);
}

void TCreateTemplet::FillTitles(const QStringList &rowNames, const QStringList &colNames)
{
    // Names start at sheet row 3, so row 3 takes rowNames[0] and the number 1. Build has set
    // MaxRow to the name count plus 2, which keeps the index inside the list.
    for (int r = 3; r <= F1.MaxRow(); ++r) {
        F1.SetEntry(r, 1, rowNames[r - 3]);
        F1.SetEntry(r, 2, QString::number(r - 2));
    }
    for (int c = 3; c <= F1.MaxCol(); ++c) {
        F1.SetEntry(1, c, colNames[c - 3]);
        F1.SetEntry(2, c, QString::number(c - 2));
    }
    F1.SetEntry(1, 1, QStringLiteral("项目"));
    F1.SetEntry(1, 2, QStringLiteral("编号"));
    F1.SetEntry(2, 1, QStringLiteral("甲"));
}

void TCreateTemplet::FormatSheet()
{
    F1.SetColWidth(-1, 2200);
    F1.SetRowHeight(-1, -1, 600, false);
    F1.SetCellFormat({1, 1, F1.MaxRow(), F1.MaxCol()}, Alignment(F1HAlignCenter, F1VAlignCenter));
}

void TCreateTemplet::NumberHeadings()
{
    for (int r = 1; r <= F1.MaxRow(); ++r)
        F1.SetRowHeadingText(r, r <= 2 ? QString() : QString::number(r - 2));
    for (int c = 1; c <= F1.MaxCol(); ++c)
        F1.SetColHeadingText(c, c <= 2 ? QString() : QString::number(c - 2));
}

void TCreateTemplet::DrawTitleLines()
{
    // Two bands in colour 0, the title rows across the sheet and the title columns down it,
    // overlapping in the corner.
    F1.SetCellFormat({1, 1, 2, F1.MaxCol()}, Rules(0));
    F1.SetCellFormat({1, 1, F1.MaxRow(), 2}, Rules(0));
}

void TCreateTemplet::FormatBody()
{
    // Without row names or column names this range is empty and there is no body to format.
    const TF1Range body{3, 3, F1.MaxRow(), F1.MaxCol()};
    if (IsEmpty(body))
        return;
    F1.ClearRange(body.Row1, body.Col1, body.Row2, body.Col2, F1ClearValues);
    F1.SetCellFormat(body, Alignment(F1HAlignRight, F1VAlignCenter));
    F1.SetCellFormat(body, FilledAndRuled(kStudyStatisticsFill));
}

// ---- TRpStudyDesigner

TRpStudyDesigner::TRpStudyDesigner(TF1Book &book, TRpStudyTell tell) : F1(book), Tell(std::move(tell)), Opr(book, Tell)
{}

void TRpStudyDesigner::BuildNew(const TRpStudyNewSides &sides)
{
    // The model counts its data lines from the conditions and the sheet counts them from the
    // names, so each side must bring as many names as conditions. The old Info is replaced whole,
    // which puts the ids back to -1 and Stored to false.
    Info = NewStudyDesign(sides);
    TCreateTemplet(F1).Build(sides.RowNames, sides.ColNames);
}

void TRpStudyDesigner::Load(const TRpStudyDesignInfo &info, const QByteArray &sheet)
{
    F1.ReadFromBytes(sheet);
    Info = info;
    // The limits come from the model, not from the sheet just read, so Info has to be assigned
    // before them.
    F1.SetMaxRow(Info.MaxRow());
    F1.SetMaxCol(Info.MaxCol());
    RenumberHeadings();
}

QByteArray TRpStudyDesigner::SheetBytes() const
{
    return F1.WriteToBytes();
}

bool TRpStudyDesigner::Merge()
{
    const TF1Range sel = F1.GetSelection(0);
    // Testing the bottom right corner is enough: if it lies in the data area, the selection holds
    // a data cell. With 2 title rows and columns, rows 1 to 3 by columns 1 to 3 are refused, while
    // rows 3 to 4 by columns 1 to 2 may be merged.
    if (sel.Row2 > Info.TitleRows && sel.Col2 > Info.TitleCols) {
        Tell(QStringLiteral("不能合并数据区的数据"));
        return false;
    }
    TF1CellFormat format;
    format.SetMergeCells(true);
    F1.SetCellFormat(sel, format);
    return true;
}

bool TRpStudyDesigner::InsertLine(bool rows)
{
    const TF1Range sel = F1.GetSelection(0);
    const int max = rows ? Info.MaxRow() : Info.MaxCol();
    // A selection further down than the sheet is brought back to the line just after the last,
    // which appends.
    const int at = std::min(rows ? sel.Row1 : sel.Col1, max + 1);
    const bool data = at > Info.Titles(rows);
    if (!Opr.InsertLinesClearHeadings(rows, at, 1, !data))
        return false;
    // Bindings from this line on move along, but none is added: a new data line starts without a
    // condition.
    Info.InsertLine(rows, at);
    if (data)
        PaintLine(rows, at, false);
    RenumberHeadings();
    return true;
}

bool TRpStudyDesigner::DeleteLine(bool rows)
{
    const TF1Range sel = F1.GetSelection(0);
    const int first = rows ? sel.Row1 : sel.Col1;
    const int last = rows ? sel.Row2 : sel.Col2;
    const int titles = Info.Titles(rows);
    if (first <= titles && last > titles) {
        Tell(rows ? QStringLiteral("不能同时删除标题行和数据行") : QStringLiteral("不能同时删除标题列和数据列"));
        return false;
    }
    // Any merged cell on the chosen lines stops the deletion.
    const int across = rows ? Info.MaxCol() : Info.MaxRow();
    // Stricter than TF1Opr: each crossing cell must equal its grown range, so even a merge lying
    // wholly inside the line stops the deletion. This runs before the check for several lines, so
    // a merge is the refusal told first.
    for (int k = 1; k <= across; ++k) {
        const TF1Range part = rows ? TF1Range{first, k, last, k} : TF1Range{k, first, k, last};
        if (!(F1.ActiveSheet().GrowToMerges(part) == part)) {
            Tell(rows ? QStringLiteral("不能删除已合并的单元行！") : QStringLiteral("不能删除已合并的单元列！"));
            return false;
        }
    }
    if (last > first) {
        Tell(rows ? QStringLiteral("一次只能删除一行！") : QStringLiteral("只能选择删除一列！"));
        return false;
    }
    if (first > (rows ? Info.MaxRow() : Info.MaxCol()))
        return false;
    if (!Opr.DeleteLines(rows, first, 1))
        return false;
    Info.DeleteLine(rows, first);
    // The counts are already lowered, so this index now names the line that moved up. After
    // deleting row 7 of 7 nothing is left there and the redraw is skipped.
    if (first > Info.Titles(rows) && first <= (rows ? Info.MaxRow() : Info.MaxCol()))
        RedrawLineRules(rows, first);
    RenumberHeadings();
    return true;
}

bool TRpStudyDesigner::CheckResizeFree(int titleRows, int titleCols, int dataRows, int dataCols)
{
    // Every line that goes, and the line new title lines are put before.
    const auto free = [this](bool rows, int oldTitles, int newTitles, int oldData, int newData) {
        if (newTitles > oldTitles && !Opr.LineIsFree(rows, oldTitles + 1))
            return false;
        for (int line = newTitles + 1; line <= oldTitles; ++line)
            if (!Opr.LineIsFree(rows, line))
                return false;
        // The data lines after the title change, the last ones cut.
        for (int line = newTitles + newData + 1; line <= newTitles + oldData; ++line)
            if (!Opr.LineIsFree(rows, line - (newTitles - oldTitles)))
                return false;
        return true;
    };
    if (free(true, Info.TitleRows, titleRows, Info.DataRows, dataRows)
        && free(false, Info.TitleCols, titleCols, Info.DataCols, dataCols))
        return true;
    Tell(QStringLiteral("有合并的单元格，请先拆开后处理！"));
    return false;
}

void TRpStudyDesigner::ResizeTitles(bool rows, int count)
{
    const int titles = Info.Titles(rows);
    if (count > titles)
        Opr.InsertLinesClearHeadings(rows, titles + 1, count - titles, true);
    else if (count < titles)
        Opr.DeleteLines(rows, count + 1, titles - count);
}

void TRpStudyDesigner::ResizeData(bool rows, int count)
{
    // The title lines have their new count here.
    const int max = rows ? F1.MaxRow() : F1.MaxCol();
    // Still the old count, from which the difference is worked out. Growing only raises the sheet
    // limit and paints the added lines, since nothing follows them that would have to move.
    const int data = Info.Datas(rows);
    if (count > data) {
        rows ? F1.SetMaxRow(max + count - data) : F1.SetMaxCol(max + count - data);
        for (int line = max + 1; line <= max + count - data; ++line)
            PaintLine(rows, line, false);
    } else if (count < data) {
        Opr.DeleteLines(rows, max - (data - count) + 1, data - count);
    }
}

bool TRpStudyDesigner::Resize(int titleRows, int titleCols, int dataRows, int dataCols)
{
    if (!CheckResizeFree(titleRows, titleCols, dataRows, dataCols))
        return false;
    ResizeTitles(true, titleRows);
    ResizeTitles(false, titleCols);
    // The titles first: new data lines are painted from the new first data line.
    Info.Resize(titleRows, titleCols, Info.DataRows, Info.DataCols);
    ResizeData(true, dataRows);
    ResizeData(false, dataCols);
    // The data counts reach the model last, because ResizeData needs the old ones to find how many
    // lines to add or cut.
    Info.Resize(titleRows, titleCols, dataRows, dataCols);
    RenumberHeadings();
    return true;
}

void TRpStudyDesigner::PaintLine(bool rows, int index, bool statistics)
{
    // Spans the data area of the other direction only, leaving the title cells as they are. It is
    // empty when that direction has no data lines.
    const TF1Range line = rows ? TF1Range{index, Info.TitleCols + 1, index, Info.MaxCol()}
                               : TF1Range{Info.TitleRows + 1, index, Info.MaxRow(), index};
    if (!IsEmpty(line))
        F1.SetCellFormat(line, FilledAndRuled(statistics ? kStudyStatisticsFill : kStudyDataFill));
}

void TRpStudyDesigner::RedrawLineRules(bool rows, int index)
{
    const TF1Range line = rows ? TF1Range{index, Info.TitleCols + 1, index, Info.MaxCol()}
                               : TF1Range{Info.TitleRows + 1, index, Info.MaxRow(), index};
    // Only borders are set here, with no pattern or fill colour, unlike PaintLine.
    if (!IsEmpty(line))
        F1.SetCellFormat(line, Rules(kStudyDataLines));
}

void TRpStudyDesigner::PaintSelection(bool statistics)
{
    // The selection is intersected with the data area. Rows 1 to 4 under 2 title rows paint rows 3
    // and 4, and a selection wholly in the titles paints nothing.
    const TF1Range sel = F1.GetSelection(0);
    const TF1Range data{std::max(sel.Row1, Info.TitleRows + 1), std::max(sel.Col1, Info.TitleCols + 1),
                        std::min(sel.Row2, Info.MaxRow()), std::min(sel.Col2, Info.MaxCol())};
    if (!IsEmpty(data))
        F1.SetCellFormat(data, FilledAndRuled(statistics ? kStudyStatisticsFill : kStudyDataFill));
}

TF1Range ClipToDataArea(const TF1Range &sel, int titleRows, int titleCols, int maxRow, int maxCol)
{
    const TF1Range clipped{std::max(sel.Row1, titleRows + 1), std::max(sel.Col1, titleCols + 1),
                           std::min(sel.Row2, maxRow), std::min(sel.Col2, maxCol)};
    // The result is never empty, unlike the range in PaintSelection: an end before the start is
    // raised to it. With 2 title rows, a selection of rows 1 to 2 becomes row 3, and one starting
    // below the last row shrinks to its first row.
    return {clipped.Row1, clipped.Col1, std::max(clipped.Row1, clipped.Row2), std::max(clipped.Col1, clipped.Col2)};
}

void TRpStudyDesigner::ClipSelection()
{
    F1.SetSelection(ClipToDataArea(F1.GetSelection(0), Info.TitleRows, Info.TitleCols, Info.MaxRow(), Info.MaxCol()));
}

void TRpStudyDesigner::RenumberHeadings()
{
    // The numbers come from the model's counts, so Info must be up to date before this is called.
    for (int r = 1; r <= Info.MaxRow(); ++r)
        F1.SetRowHeadingText(r, r <= Info.TitleRows ? QString() : QString::number(r - Info.TitleRows));
    for (int c = 1; c <= Info.MaxCol(); ++c)
        F1.SetColHeadingText(c, c <= Info.TitleCols ? QString() : QString::number(c - Info.TitleCols));
    // A deleted line's heading moved up past the sheet.
    F1.ResetRowHeadingText(Info.MaxRow() + 1);
    F1.ResetColHeadingText(Info.MaxCol() + 1);
}
