/*
 * Gives callers a workbook through its active sheet, with sheets, rows and columns counted from 1:
 * cell values, formats, line sizes, selection, view, page breaks and files. Most calls check their
 * arguments, then hand the work to the active sheet or to the shift, block, stream and Excel
 * helpers, so SetSheet decides what later calls touch. The selection lives in the sheet's view,
 * while FRawFirstBlock remembers its first block as requested, because the corner setters build on
 * that. SetSheet, DeleteSheets and ReadFromBytes therefore read it afresh. Refusals are thrown as
 * EF1Error.
 */
#include "TF1Book.h"

#include "TF1BookExcel.h"
#include "TF1BookStream.h"
#include "TF1NumberFormat.h"
#include "TF1SheetBlock.h"
#include "TF1SheetShift.h"

#include <QFile>
#include <cmath>

TF1Book::TF1Book(QObject *parent) : QObject(parent)
{}

TF1Book::~TF1Book() = default;

void TF1Book::CheckRowIndex(int row)
{
    if (row < 1 || row > F1MaxRows)
        throw EF1Error(QStringLiteral("行号超出范围：%1").arg(row));
}

void TF1Book::CheckColIndex(int col)
{
    if (col < 1 || col > F1MaxCols)
        throw EF1Error(QStringLiteral("列号超出范围：%1").arg(col));
}

// ---- sheets

void TF1Book::SetSheet(int sheet)
{
    if (sheet == Sheet())
        return;
    FBook.SetActiveIndex(sheet - 1);
    // The corner setters start from FRawFirstBlock, so it must follow the new sheet's selection
    // before listeners of SelChange run; otherwise the next corner edit would apply the old
    // sheet's block here.
    FRawFirstBlock = GetSelection(0);
    Q_EMIT SelChange();
}

void TF1Book::InsertSheets(int sheet, int count)
{
    Workbook().InsertSheets(sheet - 1, count);
}

void TF1Book::DeleteSheets(int sheet, int count)
{
    Workbook().DeleteSheets(sheet - 1, count);
    // The deletion may leave another sheet active, so the remembered block is taken from whichever
    // sheet is active now.
    FRawFirstBlock = GetSelection(0);
}

QString TF1Book::SheetName(int sheet) const
{
    if (sheet < 1 || sheet > NumSheets())
        throw EF1Error(QStringLiteral("工作表不存在：%1").arg(sheet));
    return FBook.SheetAt(sheet - 1).Name;
}

void TF1Book::SetSheetName(int sheet, const QString &name)
{
    if (sheet < 1 || sheet > NumSheets())
        throw EF1Error(QStringLiteral("工作表不存在：%1").arg(sheet));
    if (name.trimmed().isEmpty())
        throw EF1Error(QStringLiteral("工作表名称不能为空"));
    FBook.SheetAt(sheet - 1).Name = name;
}

void TF1Book::SetDefaultFontSize(double size)
{
    // Written as a negated test so that NaN is refused too: it fails both comparisons, and a plain
    // "size <= 0 || size > 409" would let it through.
    if (!(size > 0 && size <= 409))
        throw EF1Error(QStringLiteral("无效的字号：%1").arg(size));
    Workbook().DefaultFontSize = size;
}

// ---- cells

QString TF1Book::Entry(int row, int col) const
{
    const TF1Cell *cell = ActiveSheet().CellAt(row, col);
    if (cell && cell->IsFormula())
        return u'=' + cell->Formula;
    return Text(row, col);
}

// The raw value without the cell's number format, which FormattedText applies. An absent cell
// gives an empty string, and a formula cell gives its result, where Entry gives the formula.
QString TF1Book::Text(int row, int col) const
{
    const TF1Cell *cell = ActiveSheet().CellAt(row, col);
    return cell ? ValueText(*cell) : QString();
}

QString TF1Book::ValueText(const TF1Cell &cell)
{
    switch (cell.Type) {
    case F1TypeNumber: return TF1NumberFormat::GeneralText(cell.Number);
    // Logicals are kept in the Number field as 1 or 0, see SetLogical.
    case F1TypeLogical: return cell.Number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case F1TypeText:
    case F1TypeError: return cell.Text;
    default: return QString();
    }
}

QString TF1Book::FormattedText(int row, int col) const
{
    const TF1Cell *cell = ActiveSheet().CellAt(row, col);
    if (!cell)
        return QString();
    const TF1NumberFormat format = TF1NumberFormat::CompileForDisplay(ActiveSheet().Xfs().At(cell->Xf).NumberFormat);
    switch (cell->Type) {
    case F1TypeNumber: return format.Format(cell->Number);
    case F1TypeText: return format.FormatText(cell->Text);
    // Logicals and errors ignore the number format and appear as their raw text.
    default: return Text(row, col);
    }
}

double TF1Book::Number(int row, int col) const
{
    const TF1Cell *cell = ActiveSheet().CellAt(row, col);
    if (!cell)
        return 0;
    switch (cell->Type) {
    case F1TypeNumber:
    case F1TypeLogical: return cell->Number;
    // Text that reads as a plain number counts as that number, other text as 0, so a caller who
    // must tell "0" from words has to ask CellType as well.
    case F1TypeText: return TF1NumberFormat::ParsePlainNumber(cell->Text).value_or(0);
    default: return 0;
    }
}

int TF1Book::CellType(int row, int col) const
{
    const TF1Cell *cell = ActiveSheet().CellAt(row, col);
    if (!cell)
        return F1TypeEmpty;
    // A formula with a text result gives -2. A formula whose result type is empty gives 0, the
    // same as an empty cell, so the sign alone does not find every formula.
    return cell->IsFormula() ? -int(cell->Type) : int(cell->Type);
}

// Decides from the typed text what the cell will hold. The order of the tests matters: the cell's
// text format comes before the apostrophe, and the apostrophe before the number.
void TF1Book::SetEntry(int row, int col, const QString &entry)
{
    TF1Sheet &sheet = ActiveSheet();
    TF1Sheet::CheckCell(row, col);
    if (entry.isEmpty())
        return ClearRange(row, col, row, col, F1ClearValues);
    // A cell formatted as text takes the entry unchanged, so 007 keeps its zeros and a leading
    // apostrophe stays part of the text.
    const bool textCell = TF1NumberFormat::CompileForDisplay(sheet.FormatAt(row, col).NumberFormat).IsText();
    if (textCell)
        return SetText(row, col, entry);
    // Elsewhere a leading apostrophe forces text and is dropped: '12 is stored as the text 12, not
    // as a number. An apostrophe alone leaves an empty string, which SetText turns into a clear.
    if (entry.startsWith(u'\''))
        return SetText(row, col, entry.mid(1));
    if (const auto number = TF1NumberFormat::ParsePlainNumber(entry))
        return SetNumber(row, col, *number);
    SetText(row, col, entry);
}

void TF1Book::SetText(int row, int col, const QString &text)
{
    TF1Sheet &sheet = ActiveSheet();
    TF1Sheet::CheckCell(row, col);
    // Empty text is never stored as a text cell; the value is cleared instead.
    if (text.isEmpty()) {
        ClearRange(row, col, row, col, F1ClearValues);
        return;
    }
    TF1Cell &cell = sheet.CellRef(row, col);
    // The old value goes first, since clearing after the assignments would wipe the new one.
    // SetNumber and SetLogical keep the same order.
    cell.ClearValue();
    cell.Type = F1TypeText;
    cell.Text = text;
}

void TF1Book::SetNumber(int row, int col, double value)
{
    TF1Cell &cell = ActiveSheet().CellRef(row, col);
    cell.ClearValue();
    cell.Type = F1TypeNumber;
    cell.Number = value;
}

void TF1Book::SetLogical(int row, int col, bool value)
{
    TF1Cell &cell = ActiveSheet().CellRef(row, col);
    cell.ClearValue();
    cell.Type = F1TypeLogical;
    cell.Number = value ? 1 : 0;
}

void TF1Book::ClearRange(int row1, int col1, int row2, int col2, TF1ClearKind kind)
{
    ActiveSheet().ClearRange({row1, col1, row2, col2}, kind);
}

void TF1Book::EditClear(TF1ClearKind kind)
{
    for (const TF1Range &block : ActiveSheet().View.Selection)
        ActiveSheet().ClearRange(block, kind);
}

// ---- formats

void TF1Book::SetCellFormat(const TF1CellFormat &format)
{
    ApplyToSelection(format);
}

void TF1Book::ApplyToSelection(const TF1CellFormat &format)
{
    for (const TF1Range &block : ActiveSheet().View.Selection)
        ActiveSheet().ApplyFormat(block, format);
}

// Reads the common format of a range and fills in the book's default font. Only attributes the
// sheet reports as defined are filled, so an undefined one stays recognisable to the caller.
TF1CellFormat TF1Book::CellFormat(const TF1Range &range) const
{
    TF1CellFormat format = ActiveSheet().ReadFormat(range);
    // A cell without a font of its own shows the book's.
    if (format.Defined(TF1CellFormat::AttrFontName) && format.FontName().isEmpty())
        format.SetFontName(FBook.DefaultFontName);
    if (format.Defined(TF1CellFormat::AttrFontSize) && format.FontSize() == 0)
        format.SetFontSize(FBook.DefaultFontSize);
    return format;
}

void TF1Book::SetCellFormat(const TF1Range &range, const TF1CellFormat &format)
{
    ActiveSheet().ApplyFormat(range, format);
}

// The defaults are put into the returned copy only. The cell keeps its empty name and zero size,
// and so goes on following later changes of the book's default font.
TF1Xf TF1Book::CellXf(int row, int col) const
{
    TF1Xf xf = ActiveSheet().FormatAt(row, col);
    if (xf.Font.Name.isEmpty())
        xf.Font.Name = FBook.DefaultFontName;
    if (xf.Font.Size == 0)
        xf.Font.Size = FBook.DefaultFontSize;
    return xf;
}

void TF1Book::SetNumberFormat(const QString &format)
{
    TF1CellFormat f;
    f.SetNumberFormat(format);
    ApplyToSelection(f);
}

// Only the three pattern attributes are set in the format handed on. SetFont and SetAlignment work
// the same way with their own groups, each in a single pass over the selected blocks.
void TF1Book::SetPattern(int style, quint32 fg, quint32 bg)
{
    TF1CellFormat f;
    f.SetPatternStyle(style);
    f.SetPatternFG(fg);
    f.SetPatternBG(bg);
    ApplyToSelection(f);
}

void TF1Book::GetPattern(int &style, quint32 &fg, quint32 &bg) const
{
    const TF1CellFormat f = GetCellFormat();
    style = f.PatternStyle();
    fg = f.PatternFG();
    bg = f.PatternBG();
}

void TF1Book::SetFont(const QString &name, double size, bool bold, bool italic, bool underline, bool strikeout,
                      quint32 color, bool outline, bool shadow)
{
    TF1CellFormat f;
    f.SetFontName(name);
    f.SetFontSize(size);
    f.SetFontBold(bold);
    f.SetFontItalic(italic);
    f.SetFontUnderline(underline);
    f.SetFontStrikeout(strikeout);
    f.SetFontColor(color);
    f.SetFontOutline(outline);
    f.SetFontShadow(shadow);
    ApplyToSelection(f);
}

void TF1Book::SetAlignment(int hAlign, bool wordWrap, int vAlign)
{
    TF1CellFormat f;
    f.SetAlignHorizontal(hAlign);
    f.SetWordWrap(wordWrap);
    f.SetAlignVertical(vAlign);
    ApplyToSelection(f);
}

// ---- rows and columns

int TF1Book::WidthUnitsToTwips(int units)
{
    return int(std::nearbyint(double(units) * 105.0 / 256.0)); // rounds half to even
}

int TF1Book::TwipsToWidthUnits(int twips)
{
    return int(std::nearbyint(double(twips) * 256.0 / 105.0));
}

void TF1Book::EditLines(bool rows, int first, int last, const std::function<void(TF1LineInfo &)> &edit)
{
    const auto check = rows ? CheckRowIndex : CheckColIndex;
    // Both ends are checked before the first edit, so a bad index leaves no line changed.
    check(first);
    check(last);
    TF1Sheet &sheet = ActiveSheet();
    for (int i = std::min(first, last); i <= std::max(first, last); ++i) {
        if (rows)
            sheet.EditRow(i, edit);
        else
            sheet.EditCol(i, edit);
    }
}

namespace {

// Every line back to the sheet's default size.
void ResetSizes(std::map<int, TF1LineInfo> &lines)
{
    // A Size of -1 stands for the sheet's default. It must be set before the erase, because a line
    // that only had its own size becomes plain just then and can be dropped from the map; lines
    // that are still not plain keep their entry.
    for (auto &[index, info] : lines)
        info.Size = -1;
    std::erase_if(lines, [](const auto &line) { return line.second.IsPlain(); });
}

} // namespace

int TF1Book::ColWidth(int col) const
{
    CheckColIndex(col);
    return ActiveSheet().ColWidth(col);
}

void TF1Book::SetColWidth(int col1, int col2, int width)
{
    // Column -1 addresses the sheet's default width: col2 is ignored, and columns with a width of
    // their own lose it, so the new default applies to them too.
    if (col1 == -1) {
        ActiveSheet().SetDefaultColWidth(width);
        ResetSizes(ActiveSheet().Cols());
        return;
    }
    if (width < 0 || width > F1MaxColWidth)
        throw EF1Error(QStringLiteral("列宽超出范围：%1").arg(width));
    EditLines(false, col1, col2, [&](TF1LineInfo &info) { info.Size = width; });
}

int TF1Book::ColWidthTwips(int col) const
{
    return WidthUnitsToTwips(ColWidth(col));
}

void TF1Book::SetColWidthTwips(int col1, int col2, int twips)
{
    // The range check runs on the converted width: 26775 twips are exactly the 65280 units
    // allowed, while 26776 become 65282 and are refused, with the units shown in the message. A
    // col1 of -1 sets the default here as well.
    SetColWidth(col1, col2, TwipsToWidthUnits(twips));
}

int TF1Book::RowHeight(int row) const
{
    CheckRowIndex(row);
    return ActiveSheet().RowHeight(row);
}

void TF1Book::SetRowHeight(int row1, int row2, int height, bool defaultFlag)
{
    // As with columns, -1 sets the default height and drops the rows' own heights; row2 and
    // defaultFlag are not used then.
    if (row1 == -1) {
        ActiveSheet().SetDefaultRowHeight(height);
        ResetSizes(ActiveSheet().Rows());
        return;
    }
    if (height < 0 || height > F1MaxRowHeight)
        throw EF1Error(QStringLiteral("行高超出范围：%1").arg(height));
    EditLines(true, row1, row2, [&](TF1LineInfo &info) {
        info.Size = height;
        info.DefaultFlag = defaultFlag;
    });
}

bool TF1Book::RowHeightDefaultFlag(int row) const
{
    return ActiveSheet().RowInfo(row).DefaultFlag;
}

bool TF1Book::ColHidden(int col) const
{
    return ActiveSheet().ColInfo(col).Hidden;
}

void TF1Book::SetColHidden(int col1, int col2, bool hidden)
{
    EditLines(false, col1, col2, [&](TF1LineInfo &info) { info.Hidden = hidden; });
}

bool TF1Book::RowHidden(int row) const
{
    return ActiveSheet().RowInfo(row).Hidden;
}

void TF1Book::SetRowHidden(int row1, int row2, bool hidden)
{
    EditLines(true, row1, row2, [&](TF1LineInfo &info) { info.Hidden = hidden; });
}

// Letters count from A = 1 and have no zero digit, hence the n - 1 in each step. For 28 the
// remainder of 27 gives B, then n = 1 gives A, so the result is AB; 26 gives Z, and 256 gives IV.
// Zero or less gives an empty string.
QString TF1Book::ColumnLetters(int col)
{
    QString letters;
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString TF1Book::ColHeadingText(int col) const
{
    CheckColIndex(col);
    return ActiveSheet().ColInfo(col).Heading.value_or(ColumnLetters(col));
}

void TF1Book::SetColHeadingText(int col, const QString &text)
{
    // An empty text is stored as a heading too and shows blank; only ResetColHeadingText brings
    // the letters back. Row headings follow the same rule with their numbers.
    EditLines(false, col, col, [&](TF1LineInfo &info) { info.Heading = text; });
}

void TF1Book::ResetColHeadingText(int col)
{
    EditLines(false, col, col, [](TF1LineInfo &info) { info.Heading.reset(); });
}

bool TF1Book::HasColHeadingText(int col) const
{
    return ActiveSheet().ColInfo(col).Heading.has_value();
}

QString TF1Book::RowHeadingText(int row) const
{
    CheckRowIndex(row);
    return ActiveSheet().RowInfo(row).Heading.value_or(QString::number(row));
}

void TF1Book::SetRowHeadingText(int row, const QString &text)
{
    EditLines(true, row, row, [&](TF1LineInfo &info) { info.Heading = text; });
}

void TF1Book::ResetRowHeadingText(int row)
{
    EditLines(true, row, row, [](TF1LineInfo &info) { info.Heading.reset(); });
}

bool TF1Book::HasRowHeadingText(int row) const
{
    return ActiveSheet().RowInfo(row).Heading.has_value();
}

// ---- selection

TF1Range TF1Book::GetSelection(int index) const
{
    const auto &blocks = ActiveSheet().View.Selection;
    if (index < 0 || index >= int(blocks.size()))
        throw EF1Error(QStringLiteral("选择区域不存在：%1").arg(index));
    return blocks[size_t(index)];
}

// The selection setters end here. SelChange goes out only when the blocks or the active cell
// really differ, so repeating a selection is silent.
void TF1Book::StoreSelection(std::vector<TF1Range> blocks, int row, int col)
{
    TF1SheetView &view = ActiveSheet().View;
    if (view.Selection == blocks && view.Row == row && view.Col == col)
        return;
    view.Selection = std::move(blocks);
    view.Row = row;
    view.Col = col;
    Q_EMIT SelChange();
}

void TF1Book::SetActiveCell(int row, int col)
{
    TF1Sheet::CheckCell(row, col);
    const TF1Range block = ActiveSheet().GrowToMerges(TF1Range::Cell(row, col));
    // Here the remembered block is the grown one: entering a merged area selects it whole, and a
    // later corner edit starts from the whole area.
    FRawFirstBlock = block;
    // A merged area is entered at its first cell, which holds its text.
    const TF1Range area = ActiveSheet().MergedAreaAt(row, col);
    StoreSelection({block}, area.Row1, area.Col1);
}

void TF1Book::SetSelection(int row1, int col1, int row2, int col2)
{
    const TF1Range raw{row1, col1, row2, col2};
    TF1Sheet::CheckRange(raw);
    // The block is remembered as requested, before growth. With B2:C3 merged, selecting A1:B2
    // grows to A1:C3; a following SetSelEndRow(1) starts from A1:B2 and gives A1:B1, where the
    // grown block would give A1:C1. Storing it after the check keeps the old one when the range is
    // refused.
    FRawFirstBlock = raw;
    const TF1Range block = ActiveSheet().GrowToMerges(raw);
    // The active cell stays when it lies in the new block.
    const TF1SheetView &view = ActiveSheet().View;
    const bool keep = block.Contains(view.Row, view.Col);
    StoreSelection({block}, keep ? view.Row : block.Row1, keep ? view.Col : block.Col1);
}

// The first block stays as it was, so FRawFirstBlock is left alone. The active cell moves to the
// top left of the added block. A block already selected is appended again.
void TF1Book::AddSelection(const TF1Range &range)
{
    TF1Sheet::CheckRange(range);
    const TF1Range block = ActiveSheet().GrowToMerges(range);
    std::vector<TF1Range> blocks = ActiveSheet().View.Selection;
    blocks.push_back(block);
    StoreSelection(std::move(blocks), block.Row1, block.Col1);
}

// Moves one edge of the first block; field names the edge. Each call is checked by itself, so a
// caller setting several edges in turn needs a valid range after every step.
void TF1Book::SetSelectionCorner(int TF1Range::*field, int value)
{
    TF1Range raw = FRawFirstBlock;
    raw.*field = value;
    TF1Sheet::CheckRange(raw);
    FRawFirstBlock = raw;
    // StoreSelection compares against the stored blocks, so the change is made on a copy; editing
    // them in place would hide the change and suppress SelChange.
    std::vector<TF1Range> blocks = ActiveSheet().View.Selection;
    blocks[0] = ActiveSheet().GrowToMerges(raw);
    const TF1SheetView &view = ActiveSheet().View;
    // Only the first block counts here: an active cell lying in another block moves to the first
    // block's top left.
    const bool keep = blocks[0].Contains(view.Row, view.Col);
    const int row = keep ? view.Row : blocks[0].Row1;
    const int col = keep ? view.Col : blocks[0].Col1;
    StoreSelection(std::move(blocks), row, col);
}

void TF1Book::SetSelStartRow(int row)
{
    SetSelectionCorner(&TF1Range::Row1, row);
}
void TF1Book::SetSelStartCol(int col)
{
    SetSelectionCorner(&TF1Range::Col1, col);
}
void TF1Book::SetSelEndRow(int row)
{
    SetSelectionCorner(&TF1Range::Row2, row);
}
void TF1Book::SetSelEndCol(int col)
{
    SetSelectionCorner(&TF1Range::Col2, col);
}

// ---- view

void TF1Book::SetTopRow(int row)
{
    CheckRowIndex(row);
    ActiveSheet().View.TopRow = row;
}

void TF1Book::SetLeftCol(int col)
{
    CheckColIndex(col);
    ActiveSheet().View.LeftCol = col;
}

void TF1Book::SetFixedRow(int row)
{
    CheckRowIndex(row);
    ActiveSheet().View.FixedRow = row;
}

void TF1Book::SetFixedCol(int col)
{
    CheckColIndex(col);
    ActiveSheet().View.FixedCol = col;
}

void TF1Book::SetFixedRows(int rows)
{
    // This is a count, not a row number as in SetFixedRow: 0 is accepted, and the upper limit
    // leaves at least one row outside the fixed part.
    if (rows < 0 || rows >= F1MaxRows)
        throw EF1Error(QStringLiteral("冻结行数超出范围：%1").arg(rows));
    ActiveSheet().View.FixedRows = rows;
}

void TF1Book::SetFixedCols(int cols)
{
    if (cols < 0 || cols >= F1MaxCols)
        throw EF1Error(QStringLiteral("冻结列数超出范围：%1").arg(cols));
    ActiveSheet().View.FixedCols = cols;
}

void TF1Book::SetViewScale(int percent)
{
    if (percent < 10 || percent > 400)
        throw EF1Error(QStringLiteral("显示比例超出范围：%1").arg(percent));
    ActiveSheet().View.ViewScale = percent;
}

void TF1Book::SetHdrWidth(int twips)
{
    if (twips < 0 || twips > 8192)
        throw EF1Error(QStringLiteral("标题宽度超出范围：%1").arg(twips));
    ActiveSheet().View.HdrWidth = twips;
}

void TF1Book::SetHdrHeight(int twips)
{
    if (twips < 0 || twips > 8192)
        throw EF1Error(QStringLiteral("标题高度超出范围：%1").arg(twips));
    ActiveSheet().View.HdrHeight = twips;
}

// ---- structure

void TF1Book::InsertRange(int row1, int col1, int row2, int col2, TF1ShiftKind shift)
{
    TF1SheetShift::Insert(ActiveSheet(), {row1, col1, row2, col2}, shift);
}

void TF1Book::DeleteRange(int row1, int col1, int row2, int col2, TF1ShiftKind shift)
{
    TF1SheetShift::Delete(ActiveSheet(), {row1, col1, row2, col2}, shift);
}

// Swapped corners are accepted and put in order here; InsertRange and DeleteRange pass theirs on
// as given.
void TF1Book::MoveRange(int row1, int col1, int row2, int col2, int rowOffset, int colOffset)
{
    TF1SheetBlock::Move(ActiveSheet(), TF1Range{row1, col1, row2, col2}.Normalized(), rowOffset, colOffset);
}

void TF1Book::CopyRange(int destRow1, int destCol1, int destRow2, int destCol2, const TF1Sheet *source, int srcRow1,
                        int srcCol1, int srcRow2, int srcCol2)
{
    // The source alone fixes the size of the copy; of the destination only the top left cell is
    // used.
    Q_UNUSED(destRow2);
    Q_UNUSED(destCol2);
    if (!source)
        throw EF1Error(QStringLiteral("没有源工作表"));
    const TF1SheetBlock block =
        TF1SheetBlock::Extract(*source, TF1Range{srcRow1, srcCol1, srcRow2, srcCol2}.Normalized());
    block.PasteInto(ActiveSheet(), destRow1, destCol1, F1ClearAll);
}

// ---- page breaks

void TF1Book::AddRowPageBreak(int row)
{
    CheckRowIndex(row);
    ActiveSheet().RowBreaks.insert(row);
}

void TF1Book::RemoveRowPageBreak(int row)
{
    // No index check is needed, as erasing a row without a break does nothing. Adding a break
    // twice likewise keeps just one.
    ActiveSheet().RowBreaks.erase(row);
}

void TF1Book::AddColPageBreak(int col)
{
    CheckColIndex(col);
    ActiveSheet().ColBreaks.insert(col);
}

void TF1Book::RemoveColPageBreak(int col)
{
    ActiveSheet().ColBreaks.erase(col);
}

void TF1Book::ClearPageBreaks()
{
    ActiveSheet().RowBreaks.clear();
    ActiveSheet().ColBreaks.clear();
}

namespace {

// The first break at or after from, or 0 for none, which cannot be mistaken for a line because
// those start at 1. With breaks at 10 and 25, from 10 gives 10, from 11 gives 25 and from 26 gives
// 0, so a loop must continue at the found break plus one.
int NextBreak(const std::set<int> &breaks, int from)
{
    const auto it = breaks.lower_bound(from);
    return it == breaks.end() ? 0 : *it;
}

} // namespace

int TF1Book::NextRowPageBreak(int from) const
{
    return NextBreak(ActiveSheet().RowBreaks, from);
}

int TF1Book::NextColPageBreak(int from) const
{
    return NextBreak(ActiveSheet().ColBreaks, from);
}

void TF1Book::SetPageSetup(const TF1PageSetup &setup)
{
    // All six margins are tested before the setup is stored, so a refusal keeps the old one. The
    // negated condition also catches NaN.
    const double margins[] = {setup.LeftMargin,   setup.RightMargin,  setup.TopMargin,
                              setup.BottomMargin, setup.HeaderMargin, setup.FooterMargin};
    for (double margin : margins)
        if (!(margin >= 0 && margin < 100))
            throw EF1Error(QStringLiteral("页边距超出范围：%1").arg(margin));
    ActiveSheet().PageSetup = setup;
}

// ---- files

QByteArray TF1Book::WriteToBytes() const
{
    return TF1BookStream::Write(FBook);
}

// The bytes themselves decide the format. Reading goes into a local book first, so when it throws,
// the current book, its selection and an edit in progress remain untouched.
void TF1Book::ReadFromBytes(const QByteArray &bytes)
{
    QString notice;
    TF1Workbook book =
        TF1BookExcel::IsExcelWorkbook(bytes) ? TF1BookExcel::Read(bytes, notice) : TF1BookStream::Read(bytes);
    CancelEdit(); // its cell is gone with the old book
    FBook = std::move(book);
    // Only the Excel reader is given the notice to fill; for a stored workbook it is empty, which
    // removes the notice of an earlier read.
    FReadNotice = notice;
    // Both signals wait until the book and the remembered block belong together, and BookReplaced
    // goes first, so its listeners learn of the new book before they hear of a selection in it.
    FRawFirstBlock = GetSelection(0);
    Q_EMIT BookReplaced();
    Q_EMIT SelChange();
}

void TF1Book::Write(const QString &fileName, TF1FileType type) const
{
    if (type == F1FileExcel)
        return TF1BookExcel::Write(FBook, fileName);
    if (type != F1FileBook)
        throw EF1Error(QStringLiteral("不支持的文件类型：%1").arg(int(type)));
    QFile file(fileName);
    // The bytes are made before the file is opened, since opening for writing empties an existing
    // file; a failure while making them leaves it intact.
    const QByteArray bytes = WriteToBytes();
    // Writes are buffered, so the flush belongs to the test: a full disk may show only there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw EF1Error(QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString()));
}

// The file name's extension plays no part, as ReadFromBytes looks at the content. A file that
// cannot be opened raises EF1ReadError, before anything in the book changes.
void TF1Book::Read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EF1ReadError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName, file.errorString()));
    ReadFromBytes(file.readAll());
}
