/*
 * Shapes a template sheet into an analysis grid with one row or one column per unit, and sets up,
 * exports and copies the result. Both builders start from the first data cell (R, C): the line
 * just before it holds running numbers, and the lines before that form the title block, T deep.
 * They add lines when the units outnumber the template's, write the unit names as titles and cut
 * the sheet at the last unit. Rows and columns count from 1.
 */
#include "RpRowColSheet.h"

#include "KoMessageBox.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "veReportF1Book.h"

#include <QFile>
#include <QVector>
#include <algorithm>

namespace RpCross {

namespace {

TF1CellFormat FormatOf(const TF1Book &book, int row, int col)
{
    TF1CellFormat format = book.CellFormat(TF1Range::Cell(row, col));
    // Merging is left out, so that copying a look does not also carry over how the source cell was
    // joined.
    format.Undefine(TF1CellFormat::AttrMergeCells);
    return format;
}

void CopyFormat(TF1Book &book, int fromRow, int fromCol, int toRow, int toCol)
{
    book.SetCellFormat(TF1Range::Cell(toRow, toCol), FormatOf(book, fromRow, fromCol));
}

// Whether two cells' formats look alike: attributes and the four edges.
bool SameLook(const TF1CellFormat &a, const TF1CellFormat &b)
{
    // Both formats are applied to the same default record, so the comparison is of the resulting
    // looks. The edges are compared separately below.
    if (!(a.ApplyTo(TF1Xf()) == b.ApplyTo(TF1Xf())))
        return false;
    for (const int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
        if (a.BorderStyleDefined(side) != b.BorderStyleDefined(side) || a.BorderStyle(side) != b.BorderStyle(side)
            || a.BorderColorDefined(side) != b.BorderColorDefined(side) || a.BorderColor(side) != b.BorderColor(side))
            return false;
    return true;
}

// A cell's format laid on a block of cells as if on each: its edges become
// the block's inside lines too.
TF1CellFormat Tiled(TF1CellFormat format)
{
    // The bottom or right edge is preferred, and the opposite one is used only when its style is
    // undefined. A cell with just a top line therefore still gives lines between the rows of the
    // block.
    const auto inside = [&format](int side, int other, int insideSide) {
        const int from = format.BorderStyleDefined(side) ? side : other;
        if (format.BorderStyleDefined(from))
            format.SetBorderStyle(insideSide, format.BorderStyle(from));
        if (format.BorderColorDefined(from))
            format.SetBorderColor(insideSide, format.BorderColor(from));
    };
    inside(F1BorderBottom, F1BorderTop, F1BorderInsideHorizontal);
    inside(F1BorderRight, F1BorderLeft, F1BorderInsideVertical);
    return format;
}

// The next line's number: the one before plus one, or the line's place when
// the cell before holds no whole number.
void WriteNextNumber(TF1Book &book, int fromRow, int fromCol, int toRow, int toCol, int place)
{
    bool whole = false;
    // After "12" comes 13; after a blank or "A" the line gets its place instead.
    const int before = book.Text(fromRow, fromCol).trimmed().toInt(&whole);
    book.SetNumber(toRow, toCol, whole ? before + 1 : place);
}

// The title block as one cell, its text at the left and not bold.
void MergeTitleBlock(TF1Book &book, const TF1Range &block, TF1CellFormat format)
{
    format.SetAlignHorizontal(F1HAlignLeft);
    format.SetFontBold(false);
    // A block of a single cell has nothing to join.
    format.SetMergeCells(block.Row1 != block.Row2 || block.Col1 != block.Col2);
    book.SetCellFormat(block, format);
}

} // namespace

// With R = 5, C = 4 and 10 units, T is 2: titles span columns 1 to 2, numbers stand in column 3
// and the last line is 14. T below 1 means there is no room for titles, and none are written.
void BuildRowGrid(TF1Book &book, int firstDataRow, int firstDataCol, const QStringList &unitNames)
{
    const int R = firstDataRow, C = firstDataCol, T = C - 2;
    const int n = int(unitNames.size());
    if (T >= 1 && book.MaxRow() >= R) {
        // The template's title cells are split first, because each row gets its own merged block
        // below. Only the merge attribute is set in this format.
        TF1CellFormat unmerge;
        unmerge.SetMergeCells(false);
        book.SetCellFormat({R, 1, book.MaxRow(), T}, unmerge);
    }
    // Lines added after the template's last one: each copies the line before
    // (so all of them the last line's formats; the data cells the first data
    // row's), laid on all of them at once, column by column.
    const int templetLast = book.MaxRow(), lastLine = R + n - 1;
    // Rows are added only when there is a line to copy from. A template ending at row 8 with a
    // last line of 14 gets rows 9 to 14.
    if (lastLine > templetLast && templetLast >= std::max(R - 1, 1)) {
        const int first = templetLast + 1;
        const int height = book.RowHeight(templetLast);
        QVector<TF1CellFormat> formats;
        for (int j = 1; j <= book.MaxCol(); ++j)
            formats.append(j < C ? FormatOf(book, templetLast, j) : FormatOf(book, R, j));
        book.SetMaxRow(lastLine);
        book.SetRowHeight(first, lastLine, height, false);
        // Neighbouring columns of one look (the data columns, mostly) at once.
        for (int j = 1; j <= book.MaxCol();) {
            int last = j;
            // The list counts from 0, so at(last) is the column after last. If columns 4 to 9 look
            // alike, j = 4 moves last to 9, one call formats all six, and j goes on at 10.
            while (last < book.MaxCol() && SameLook(formats.at(last), formats.at(j - 1)))
                ++last;
            book.SetCellFormat({first, j, lastLine, last}, Tiled(formats.at(j - 1)));
            j = last + 1;
        }
        // With C at 2 or less there is no number column beside a title. The rows run downwards
        // because each number is read from the row just written.
        if (C > 2)
            for (int i = first; i <= lastLine; ++i)
                WriteNextNumber(book, i - 1, C - 1, i, C - 1, i - R + 1);
    }
    for (int k = 0; k < n && T >= 1; ++k) {
        const int i = R + k;
        // The format comes from column T, the last of the block; the name goes into the first
        // cell, which is the one a merged block shows.
        MergeTitleBlock(book, {i, 1, i, T}, FormatOf(book, i, T));
        book.SetText(i, 1, unitNames.at(k));
    }
    // This also cuts spare template rows: with R = 5, two units end the sheet at row 6.
    book.SetMaxRow(lastLine);
}

// Columns are added one at a time, each copying its left neighbour, so formats and numbers carry
// on from the template's last column. With R = 4 and C = 3, titles take rows 1 to 2, numbers row
// 3, and the unit at index k goes to column 3 + k.
void BuildColumnGrid(TF1Book &book, int firstDataRow, int firstDataCol, const QStringList &unitNames)
{
    const int R = firstDataRow, C = firstDataCol, T = R - 2;
    TF1CellFormat heading;
    if (T >= 1) {
        // The heading look is taken from the column left of the data, which the loop does not
        // rewrite. When the data starts in column 1 there is none, so an empty format serves.
        heading = C > 1 ? book.CellFormat({1, C - 1, T, C - 1}) : TF1CellFormat();
        heading.Undefine(TF1CellFormat::AttrMergeCells);
        heading.SetWordWrap(true);
        heading.SetAlignVertical(F1VAlignCenter);
        heading.SetFontBold(false);
        heading.SetMergeCells(false);
        // Existing headings are split over the whole data width first, so one that spans several
        // units' columns is gone before each column is merged by itself.
        if (book.MaxCol() >= C)
            book.SetCellFormat({1, C, T, book.MaxCol()}, heading);
        heading.SetMergeCells(T > 1);
    }
    for (int k = 0; k < unitNames.size(); ++k) {
        const int i = C + k;
        if (i > book.MaxCol()) {
            book.SetMaxCol(i);
            if (i > 1)
                book.SetColWidth(i, book.ColWidth(i - 1));
            // Row 1 is copied even when there is no title block. The tests on i cover data
            // starting in column 1, which has no left neighbour.
            for (int j = 1; j <= std::max(T, 1); ++j)
                if (i > 1)
                    CopyFormat(book, j, i - 1, j, i);
            if (R > 2 && i > 1) {
                CopyFormat(book, R - 1, i - 1, R - 1, i);
                WriteNextNumber(book, R - 1, i - 1, R - 1, i, k + 1);
            }
            for (int j = R; j <= book.MaxRow() && i > 1; ++j)
                CopyFormat(book, j, i - 1, j, i);
        }
        if (T >= 1) {
            book.SetCellFormat({1, i, T, i}, heading);
            book.SetText(1, i, unitNames.at(k));
        }
    }
    book.SetMaxCol(C + int(unitNames.size()) - 1);
}

// Later cells that are not blank replace earlier ones, so the title nearest the data wins. With
// firstDataRow 5, "Total" in row 1, a blank row 2 and "Male" in row 3, a column's title is "Male".
// Stopping two before the data keeps the running number out.
QString GetLineTitle(const TF1Book &templet, int line, bool isColumn, int firstDataRow, int firstDataCol)
{
    QString title;
    if (isColumn) {
        const int c = firstDataCol + line - 1;
        title = templet.Text(1, c);
        for (int r = 1; r <= firstDataRow - 2; ++r)
            if (!templet.Text(r, c).trimmed().isEmpty())
                title = templet.Text(r, c);
    } else {
        const int r = firstDataRow + line - 1;
        title = templet.Text(r, 1);
        for (int c = 1; c <= firstDataCol - 2; ++c)
            if (!templet.Text(r, c).trimmed().isEmpty())
                title = templet.Text(r, c);
    }
    title.remove(QLatin1Char('\n'));
    title.remove(QLatin1Char('\r'));
    // Spaces inside the title go too: "Unit A" becomes "UnitA".
    title.remove(QLatin1Char(' '));
    return title;
}

void ClearDataCells(TF1Book &book, int firstDataRow, int firstDataCol)
{
    // One walk over the cells that hold something, their formats kept.
    const int firstRow = std::max(firstDataRow, 1), firstCol = std::max(firstDataCol, 1);
    // When the data would start beyond the sheet's end, the range would be reversed, so nothing is
    // cleared.
    if (firstRow <= book.MaxRow() && firstCol <= book.MaxCol())
        book.ClearRange(firstRow, firstCol, book.MaxRow(), book.MaxCol(), F1ClearValues);
}

// The report keeps the pointer to the book, and the book must therefore outlive its use by the
// report.
void SetUpAnalysisReport(TveF1BookReport &report, TF1Book *book, std::function<void(int pageNumber)> fillMacros)
{
    report.F1Book = book;
    report.IsDrawBorder = true;
    report.DrawBorder = kAllDrawBorders;
    report.PrintGridLine = false;
    report.AutoPageBreak = true;
    report.SetAutoCalcRowCount(true);
    report.SetRowCountPerPage(30);
    report.SetPageOrientation(0);
    report.SetPageWidthMM(210);
    report.SetPaperHeightMM(297);
    AddCaptionMacros(report.Macro.Strings);
    // The callback is captured by value because it runs during drawing, after this function has
    // returned.
    report.OnDrawBefore = [fillMacros](int pageNumber, TveDrawTarget) { fillMacros(pageNumber); };
}

bool WriteSheetToExcel(QWidget *owner, TF1Book &book, const QString &fileName)
{
    try {
        if (QFile::exists(fileName)) {
            // Write permission is added because a read-only file cannot be removed on Windows.
            QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
            // Throwing sends this failure to the same message as a failed write. The text goes
            // through UTF-8 both ways, so the Chinese wording survives what().
            if (!QFile::remove(fileName))
                throw std::runtime_error(QStringLiteral("无法替换文件：%1").arg(fileName).toStdString());
        }
        book.Write(fileName, F1FileExcel);
        return true;
    } catch (const std::exception &error) {
        ShowError(owner, QStringLiteral("导出Excel失败：%1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

void CopySheetSelection(QWidget *owner, TF1Book &book)
{
    try {
        book.EditCopy();
    } catch (const std::exception &error) {
        ShowError(owner, QStringLiteral("复制数据失败：%1").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace RpCross
