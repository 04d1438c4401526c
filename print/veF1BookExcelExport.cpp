// The printed rectangle of a grid report as an .xlsx workbook laid out like a
// page: title and header rows above the cells, footer rows below, the
// frame's sides as outline edges and the report's page setup. It is built in
// a hidden grid and written with the grid's Excel writer.

#include "veF1BookExcelExport.h"

#include "TF1Book.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QFileDialog>
#include <cmath>

// Looks for an exact match and does not swap the sides: 297 x 420 gives 8, while 420 x 297 falls
// through to 9. The export therefore turns a landscape paper upright first.
int ExcelPaperCode(int widthMM, int heightMM)
{
    struct Paper
    {
        int Width, Height, Code;
    };
    const Paper papers[] = {{297, 420, 8}, {148, 210, 11}, {250, 354, 12}, {182, 257, 13}, {378, 279, 39}};
    for (const Paper &paper : papers)
        if (paper.Width == widthMM && paper.Height == heightMM)
            return paper.Code;
    return 9;
}

// Judges the text, not the value: "12" gets plain digits, "12.50" the format with decimals, and
// "0.5" or "-0.25" an empty result, which tells ConvertNumbers to leave the cell's format alone.
QString ConvertedNumberFormat(const QString &text)
{
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return QStringLiteral("###################");
    const QString whole = text.left(point);
    if (whole.isEmpty() || whole == QLatin1String("0") || whole == QLatin1String("-0"))
        return QString();
    return QStringLiteral("###################.##########");
}

namespace {

enum class BlockAlign { Left, Centre, Right };

// Block text for a cell: macros expanded, outer blanks and control
// characters trimmed, lines broken the way a workbook breaks them.
QString CellTextOf(const THeaderFooter &block, const TReportMacro &macro)
{
    // Macros come first, so blanks that a value brings to either end are trimmed too.
    QString text = macro.Expand(block.JoinedLines());
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] <= QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] <= QLatin1Char(' '))
        --last;
    return text.mid(first, last - first).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Sets font attributes only; the callers add alignment, wrapping and merging before they apply it.
TF1CellFormat FontFormat(const TveReportFont &font)
{
    TF1CellFormat format;
    format.SetFontName(font.Name);
    format.SetFontSize(font.Size);
    format.SetFontBold(font.Bold);
    format.SetFontItalic(font.Italic);
    format.SetFontUnderline(font.Underline);
    format.SetFontStrikeout(font.StrikeOut);
    format.SetFontColor(quint32(font.Color));
    format.SetFontOutline(false);
    format.SetFontShadow(false);
    return format;
}

// One block in one cell of a header or footer row.
void PutBlock(TF1Book &sheet, int row, int col, const THeaderFooter &block, const TReportMacro &macro, BlockAlign align)
{
    sheet.SetText(row, col, CellTextOf(block, macro));
    TF1CellFormat format = FontFormat(block.Font);
    format.SetAlignHorizontal(align == BlockAlign::Left         ? F1HAlignLeft
                                  : align == BlockAlign::Centre ? F1HAlignCenter
                                                                : F1HAlignRight);
    format.SetAlignVertical(F1VAlignCenter);
    format.SetWordWrap(false);
    sheet.SetCellFormat(TF1Range{row, col, row, col}, format);
}

// The left, centre and right blocks of a header or footer row of cols columns.
void PutBlockRow(TF1Book &sheet, int row, int cols, const THeaderFooter &left, const THeaderFooter &centre,
                 const THeaderFooter &right, const TReportMacro &macro)
{
    PutBlock(sheet, row, 1, left, macro, BlockAlign::Left);
    // Narrow reports drop blocks instead of overwriting them: one column shows only the left, two
    // show left and right. From three on the centre goes to cols / 2 + 1, which is column 2 of 3
    // and column 3 of 4; with two columns that would be the right block's cell.
    if (cols > 1)
        PutBlock(sheet, row, cols, right, macro, BlockAlign::Right);
    if (cols > 2)
        PutBlock(sheet, row, cols / 2 + 1, centre, macro, BlockAlign::Centre);
}

// A block over the whole width of its row.
void PutWideBlock(TF1Book &sheet, int row, int cols, const THeaderFooter &block, const TReportMacro &macro, int hAlign,
                  int vAlign, bool wrap)
{
    sheet.SetText(row, 1, CellTextOf(block, macro));
    TF1CellFormat format = FontFormat(block.Font);
    // The text sits in column 1 and the merge stretches it over the row.
    format.SetMergeCells(true);
    format.SetAlignHorizontal(hAlign);
    format.SetAlignVertical(vAlign);
    format.SetWordWrap(wrap);
    sheet.SetCellFormat(TF1Range{row, 1, row, cols}, format);
}

// Texts that read as numbers become numbers; a text-formatted cell ("@")
// keeps its text, and a zero the grid hides stays empty.
void ConvertNumbers(TF1Book &sheet, bool hideZeros)
{
    for (int row = 1; row <= sheet.MaxRow(); ++row) {
        for (int col = 1; col <= sheet.MaxCol(); ++col) {
            const int type = sheet.CellType(row, col);
            // Types other than plain text and number, negative ones included, are left as copied.
            if (type != F1TypeText && type != F1TypeNumber)
                continue;
            const QString text = sheet.Text(row, col);
            if (text == QLatin1String("0")) {
                // Only a numeric zero is cleared; a text "0" stays a text.
                if (hideZeros && type == F1TypeNumber)
                    sheet.ClearRange(row, col, row, col, F1ClearValues);
                continue;
            }
            const QString ownFormat = sheet.CellXf(row, col).NumberFormat;
            bool isNumber = false;
            // The parse follows the C locale, so "1,234" stays text; "inf" and "nan" do parse but
            // are turned away below as not finite.
            const double value = text.toDouble(&isNumber);
            if (ownFormat == QLatin1String("@") || !isNumber || !std::isfinite(value))
                continue;
            sheet.SetNumber(row, col, value);
            // A format the cell already had wins; only "General" is replaced by one chosen from
            // the text.
            if (ownFormat != QLatin1String("General"))
                continue;
            const QString chosen = ConvertedNumberFormat(text);
            if (chosen.isEmpty())
                continue;
            TF1CellFormat format;
            format.SetNumberFormat(chosen);
            sheet.SetCellFormat(TF1Range{row, col, row, col}, format);
        }
    }
}

// The host's figures over what the cells were copied with; rows moved down
// by the rows above the report.
void PutFigures(TF1Book &sheet, const std::vector<TveExportFigure> &figures, int rowOffset, int rows, int cols)
{
    for (const TveExportFigure &figure : figures) {
        // Positions count from the report's first cell. One outside the printed range would land
        // on the rows around it: row rows + 1 would hit the footer blocks. A figure that is not
        // finite is skipped, and its cell keeps what it had.
        if (figure.Row < 1 || figure.Row > rows || figure.Col < 1 || figure.Col > cols || !std::isfinite(figure.Value))
            continue;
        const int row = figure.Row + rowOffset;
        sheet.SetNumber(row, figure.Col, figure.Value);
        TF1CellFormat format;
        format.SetNumberFormat(figure.NumberFormat);
        sheet.SetCellFormat(TF1Range::Cell(row, figure.Col), format);
    }
}

} // namespace

// Builds the sheet two rows lower than the report: title in row 1, title blocks in row 2, the
// cells from row 3, then a row of footer blocks and the wide footer. With 10 printed rows the
// cells fill rows 3 to 12 and the footers rows 13 and 14. The result is false when there is
// nothing to print, or when building or writing the workbook throws a standard exception.
bool TveF1BookReport::ExportToExcelFile(const QString &fileName, bool convertNumbers)
{
    if (FMaxRow < 1 || FMaxCol < 1 || !F1Book)
        return false;
    // Must precede the block texts, because CellTextOf expands the macros as the blocks are
    // placed.
    SetDateTimeMacros();
    const TF1Book &source = *F1Book;
    const int rows = FMaxRow, cols = FMaxCol;
    try {
        TF1Book sheet;
        sheet.SetDefaultFontName(source.DefaultFontName());
        sheet.SetDefaultFontSize(source.DefaultFontSize());
        sheet.SetMaxRow(rows + 4);
        sheet.SetMaxCol(cols);
        // The footer row takes the height of the row under the printed ones.
        for (int row = 1; row <= rows + 1; ++row)
            sheet.SetRowHeight(row + 2, source.RowHeight(row));
        for (int row = 1; row <= rows; ++row)
            sheet.SetRowHidden(row + 2, source.RowHidden(row));
        for (int col = 1; col <= cols; ++col) {
            sheet.SetColWidth(col, source.ColWidth(col));
            sheet.SetColHidden(col, source.ColHidden(col));
        }
        // From here on the changes go to the copy; the report's own grid is only read.
        sheet.CopyRange(3, 1, rows + 2, cols, source.SheetHandle(), 1, 1, rows, cols);
        sheet.SetRowHeight(1, 800);
        sheet.SetRowHeight(rows + 4, 1500);
        PutWideBlock(sheet, 1, cols, Title, Macro, F1HAlignCenter, F1VAlignCenter, false);
        PutBlockRow(sheet, 2, cols, TitleLeft, TitleCenter, TitleRight, Macro);
        PutBlockRow(sheet, rows + 3, cols, FooterLeft, FooterCenter, FooterRight, Macro);
        PutWideBlock(sheet, rows + 4, cols, Footer, Macro, F1HAlignLeft, F1VAlignTop, true);

        TF1CellFormat outline;
        const std::pair<int, unsigned> sides[] = {{0, xdbTop}, {1, xdbLeft}, {2, xdbBottom}, {3, xdbRight}};
        for (const auto &[side, frameSide] : sides) {
            // A side that the report frames gets a medium line, another a thin one; with
            // IsDrawBorder off all four are thin.
            outline.SetBorderStyle(side, IsDrawBorder && (DrawBorder & frameSide) ? F1LineMedium : F1LineThin);
            outline.SetBorderColor(side, 0);
        }
        outline.SetPatternStyle(0);
        outline.SetPatternFG(0xFFFFFF);
        outline.SetPatternBG(0xFFFFFF);
        sheet.SetCellFormat(TF1Range{3, 1, rows + 2, cols}, outline);

        const TReportInfo &info = GetReportInfo();
        TF1PageSetup page;
        page.CenterHoriz = HortCenter();
        page.CenterVert = VertCenter();
        page.Landscape = info.Orientation == 1;
        // The paper is turned upright for the lookup: a landscape paper of 420 x 297 is asked for
        // as 297 x 420 and gives 8, while Landscape carries the turn.
        page.PaperSize = info.Orientation == 1 ? ExcelPaperCode(info.PaperHeightMM, info.PaperWidthMM)
                                               : ExcelPaperCode(info.PaperWidthMM, info.PaperHeightMM);
        page.LeftMargin = 0.3;
        page.RightMargin = page.TopMargin = page.BottomMargin = page.HeaderMargin = page.FooterMargin = 0.1;
        sheet.SetPageSetup(page);

        if (convertNumbers)
            ConvertNumbers(sheet, !source.ShowZeroValues());
        // Comes after the conversion, so a figure of zero is not cleared and its own number format
        // is the last one set.
        if (ExportFigures)
            PutFigures(sheet, ExportFigures(), 2, rows, cols);
        sheet.Write(fileName, F1FileExcel);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString AskExcelFileName(QWidget *parent, const QString &caption, const QString &objectName)
{
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel 文件(*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An accepted dialog without a file counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
