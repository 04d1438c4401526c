/*
 * Converts between TF1Workbook, the grid's model, and the F1Xlsx Book that the .xlsx reader and
 * writer work on. Writing runs from FromWorkbook through SheetOf to CellOf and StyleOf; reading
 * runs from ToWorkbook through SheetFrom to XfOf and SetCellValue. The models differ most in
 * borders: the grid stores an edge once between two cells, while a Style holds four sides of its
 * own. Formats also move between one style table in the Book and a format table per sheet.
 */
#include "TF1BookExcel.h"

#include "TF1XlsxReader.h"
#include "TF1XlsxWriter.h"

namespace TF1BookExcel {

using namespace F1Xlsx;

namespace {

// The signature of a compound file, the container of .xls workbooks.
const QByteArray kCompoundFile = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

Side SideOf(const TF1Edge &edge)
{
    return {edge.Style, edge.Color};
}

TF1Edge EdgeOf(const Side &side)
{
    return {side.style, side.color};
}

// Unset font parts are filled from the book: with a default size of 10, a format of size 0 gives a
// style of size 10. A TF1Xf holds no borders, so SheetOf adds the four sides afterwards.
Style StyleOf(const TF1Xf &xf, const TF1Workbook &workbook)
{
    Style s;
    s.hAlign = xf.HAlign;
    s.vAlign = xf.VAlign;
    s.wrap = xf.WordWrap;
    s.font.name = xf.Font.Name.isEmpty() ? workbook.DefaultFontName : xf.Font.Name;
    s.font.size = xf.Font.Size > 0 ? xf.Font.Size : workbook.DefaultFontSize;
    s.font.bold = xf.Font.Bold;
    s.font.italic = xf.Font.Italic;
    s.font.underline = xf.Font.Underline;
    s.font.strikeout = xf.Font.Strikeout;
    s.font.color = xf.Font.Color;
    s.font.charset = xf.Font.CharSet ? xf.Font.CharSet : workbook.FontCharSet;
    s.numberFormat = xf.NumberFormat;
    s.pattern = xf.PatternStyle;
    s.patternFg = xf.PatternFG;
    s.patternBg = xf.PatternBG;
    return s;
}

// Leaves out the sides, which SheetFrom puts into the edge maps, so two styles that differ only in
// borders give equal formats.
TF1Xf XfOf(const Style &s, const TF1Workbook &workbook)
{
    TF1Xf xf;
    xf.HAlign = s.hAlign;
    xf.VAlign = s.vAlign;
    xf.WordWrap = s.wrap;
    // The book's default font stays unset, so the cell follows the book.
    const bool defaultFont = s.font.name == workbook.DefaultFontName && s.font.size == workbook.DefaultFontSize;
    // Name and size are cleared only as a pair: with a default size of 10, the default font name
    // at size 12 keeps both explicit.
    xf.Font.Name = defaultFont ? QString() : s.font.name;
    xf.Font.Size = defaultFont ? 0 : s.font.size;
    xf.Font.CharSet = s.font.charset;
    xf.Font.Bold = s.font.bold;
    xf.Font.Italic = s.font.italic;
    xf.Font.Underline = s.font.underline;
    xf.Font.Strikeout = s.font.strikeout;
    xf.Font.Color = s.font.color;
    xf.NumberFormat = s.numberFormat.isEmpty() ? QStringLiteral("General") : s.numberFormat;
    xf.PatternStyle = s.pattern;
    xf.PatternFG = s.patternFg;
    xf.PatternBG = s.patternBg;
    return xf;
}

// Every cell within the extent that has something to write: a value, a
// format of its own or of its row or column, an edge, or a place in a merge.
std::set<quint32> CellsToWrite(const TF1Sheet &sheet)
{
    const TF1Range extent{1, 1, sheet.MaxRow(), sheet.MaxCol()};
    std::set<quint32> keys;
    // The filter runs before Key, so row 0, column 0 and positions past the extent, which the edge
    // loops can ask for, never become a key. The set drops duplicates and yields keys row by row,
    // left to right.
    auto add = [&](int row, int col) {
        if (extent.Contains(row, col))
            keys.insert(TF1Sheet::Key(row, col));
    };
    for (const auto &[key, cell] : sheet.Cells())
        add(TF1Sheet::KeyRow(key), TF1Sheet::KeyCol(key));
    // A top edge is also the lower side of the cell above, so both cells are listed. In a sheet of
    // 10 rows an edge at row 11 is the foot of the sheet: row 11 is filtered out and row 10
    // carries it.
    for (const auto &[key, edge] : sheet.TopEdges()) {
        add(TF1Sheet::KeyRow(key), TF1Sheet::KeyCol(key));
        add(TF1Sheet::KeyRow(key) - 1, TF1Sheet::KeyCol(key));
    }
    for (const auto &[key, edge] : sheet.LeftEdges()) {
        add(TF1Sheet::KeyRow(key), TF1Sheet::KeyCol(key));
        add(TF1Sheet::KeyRow(key), TF1Sheet::KeyCol(key) - 1);
    }
    for (const TF1Range &m : sheet.Merges())
        for (int row = m.Row1; row <= std::min(m.Row2, extent.Row2); ++row)
            for (int col = m.Col1; col <= std::min(m.Col2, extent.Col2); ++col)
                add(row, col);
    // SheetOf fills no row or column styles, so a row's format reaches the file only through its
    // cells: on a sheet of 20 columns, one formatted row lists 20 cells. Format 0 is the plain one
    // and adds none.
    for (const auto &[row, info] : sheet.Rows())
        if (info.Xf > 0)
            for (int col = 1; col <= extent.Col2; ++col)
                add(row, col);
    for (const auto &[col, info] : sheet.Cols())
        if (info.Xf > 0)
            for (int row = 1; row <= extent.Row2; ++row)
                add(row, col);
    return keys;
}

CellKind KindOf(int type)
{
    switch (type) {
    case F1TypeEmpty: return CellKind::Blank;
    case F1TypeNumber: return CellKind::Number;
    case F1TypeLogical: return CellKind::Logical;
    case F1TypeError: return CellKind::Error;
    default: return CellKind::Text;
    }
}

// A position with neither value nor formula returns early with just its place and style. For a
// formula the value's kind moves to result: one that yields 5 has kind Formula, result Number and
// number 5.
Cell CellOf(const TF1Sheet &sheet, int row, int col, int style)
{
    Cell out;
    out.row = row;
    out.col = col;
    out.style = style;
    const TF1Cell *cell = sheet.CellAt(row, col);
    if (!cell || (!cell->HasValue() && !cell->IsFormula()))
        return out;
    out.number = cell->Number;
    out.text = cell->Text;
    out.kind = KindOf(cell->Type);
    if (cell->IsFormula()) {
        out.result = out.kind;
        out.kind = CellKind::Formula;
        out.formula = cell->Formula;
    }
    return out;
}

// Both PageOf overloads fill their result by position, so each list must follow the member order
// of its target. Two swapped margins would still compile and trade values.
PageSetup PageOf(const TF1PageSetup &p)
{
    return {p.CenterHoriz,    p.CenterVert,    p.Landscape,       p.PaperSize,    p.LeftMargin,
            p.RightMargin,    p.TopMargin,     p.BottomMargin,    p.HeaderMargin, p.FooterMargin,
            p.PrintGridLines, p.PrintHeadings, p.PrintBlackWhite, p.PrintDraft,   p.PrintLeftToRight};
}

TF1PageSetup PageOf(const PageSetup &p)
{
    return {p.centerH,     p.centerV,   p.landscape,     p.paper,        p.marginLeft,
            p.marginRight, p.marginTop, p.marginBottom,  p.marginHeader, p.marginFooter,
            p.gridLines,   p.headings,  p.blackAndWhite, p.draft,        p.acrossThenDown};
}

Sheet SheetOf(const TF1Sheet &sheet, const TF1Workbook &workbook, Book &book)
{
    Sheet out;
    out.name = sheet.Name;
    out.maxRow = sheet.MaxRow();
    out.maxCol = sheet.MaxCol();
    for (quint32 key : CellsToWrite(sheet)) {
        const int row = TF1Sheet::KeyRow(key), col = TF1Sheet::KeyCol(key);
        Style style = StyleOf(sheet.FormatAt(row, col), workbook);
        style.top = SideOf(sheet.TopEdge(row, col));
        style.left = SideOf(sheet.LeftEdge(row, col));
        // At the last row this reads the edge row just past the extent. An edge between two listed
        // cells is written twice, once in each, and SheetFrom joins the two again on reading.
        style.bottom = SideOf(sheet.TopEdge(row + 1, col));
        style.right = SideOf(sheet.LeftEdge(row, col + 1));
        // The style is indexed only once its four sides are set. The index points into the Book's
        // table, which its sheets share.
        out.cells.push_back(CellOf(sheet, row, col, book.StyleIndex(style)));
    }
    // Every column's width is written: the file's default width is not ours.
    for (int col = 1; col <= out.maxCol; ++col) {
        out.colWidths[col] = sheet.ColWidth(col);
        if (sheet.ColInfo(col).Hidden)
            out.hiddenCols.insert(col);
    }
    for (const auto &[row, info] : sheet.Rows()) {
        // The map is ordered by row number, so the first row past the extent ends the loop.
        if (row > out.maxRow)
            break;
        // A negative size means the row has no height of its own and follows the default.
        if (info.Size >= 0)
            out.rowHeights[row] = info.Size;
        if (info.Hidden)
            out.hiddenRows.insert(row);
    }
    out.defaultRowHeight = sheet.DefaultRowHeight();
    // A merge that starts outside the extent is dropped and one that reaches out is cut: with 5
    // rows, rows 4 to 9 become 4 to 5.
    for (const TF1Range &m : sheet.Merges())
        if (m.Row1 <= out.maxRow && m.Col1 <= out.maxCol)
            out.merges.push_back({m.Row1, m.Col1, std::min(m.Row2, out.maxRow), std::min(m.Col2, out.maxCol)});
    const TF1SheetView &view = sheet.View;
    out.fixedRows = view.FixedRows;
    out.fixedCols = view.FixedCols;
    out.topRow = view.TopRow;
    out.leftCol = view.LeftCol;
    out.showGridLines = view.ShowGridLines;
    out.showZeroValues = view.ShowZeroValues;
    out.zoom = view.ViewScale;
    for (int b : sheet.RowBreaks)
        if (b <= out.maxRow)
            out.rowBreaks.push_back(b);
    for (int b : sheet.ColBreaks)
        if (b <= out.maxCol)
            out.colBreaks.push_back(b);
    out.page = PageOf(sheet.PageSetup);
    return out;
}

// Formula falls to the default along with Blank, so SetCellValue passes a formula's result kind
// instead.
TF1CellType TypeOf(CellKind kind)
{
    switch (kind) {
    case CellKind::Number: return F1TypeNumber;
    case CellKind::Text: return F1TypeText;
    case CellKind::Logical: return F1TypeLogical;
    case CellKind::Error: return F1TypeError;
    default: return F1TypeEmpty;
    }
}

void SetCellValue(TF1Cell &cell, const Cell &in)
{
    cell.Number = in.number;
    cell.Text = in.text;
    const bool formula = in.kind == CellKind::Formula;
    cell.Type = TypeOf(formula ? in.result : in.kind);
    if (formula)
        cell.Formula = in.formula;
}

// Sets an edge unless an earlier cell (above or to the left) already set it.
void SetEdgeOnce(TF1Sheet &sheet, bool top, int row, int col, const Side &side)
{
    // A side without a line leaves the edge alone rather than clearing it, so it cannot remove
    // what a neighbour set.
    if (side.style <= 0 || row > F1MaxRows || col > F1MaxCols)
        return;
    if (top ? sheet.TopEdge(row, col).Style == F1LineNone : sheet.LeftEdge(row, col).Style == F1LineNone) {
        if (top)
            sheet.SetTopEdge(row, col, EdgeOf(side));
        else
            sheet.SetLeftEdge(row, col, EdgeOf(side));
    }
}

std::unique_ptr<TF1Sheet> SheetFrom(const Sheet &in, const Book &book, const TF1Workbook &workbook)
{
    auto sheet = std::make_unique<TF1Sheet>();
    sheet->Name = in.name;
    // A sheet of 0 rows becomes one of 1 row; TF1BookStream refuses extents outside these limits
    // when it reads a stored book.
    sheet->SetMaxRow(std::clamp(in.maxRow, 1, F1MaxRows));
    sheet->SetMaxCol(std::clamp(in.maxCol, 1, F1MaxCols));
    if (in.defaultRowHeight > 0)
        sheet->SetDefaultRowHeight(std::min(in.defaultRowHeight, F1MaxRowHeight));
    if (in.defaultColWidth > 0)
        sheet->SetDefaultColWidth(std::min(in.defaultColWidth, F1MaxColWidth));
    // Format numbers belong to this sheet's own table, so the map cannot be shared between sheets.
    // Style 0 goes straight to the plain format 0; an index outside the style table makes at()
    // throw.
    std::map<int, int> xfOfStyle;
    auto xfOf = [&](int style) {
        auto xf = xfOfStyle.find(style);
        if (xf == xfOfStyle.end()) {
            const int own = style == 0 ? 0 : sheet->Xfs().Intern(XfOf(book.styles.at(size_t(style)), workbook));
            xf = xfOfStyle.emplace(style, own).first;
        }
        return xf->second;
    };
    for (const auto &[row, style] : in.rowStyles)
        sheet->EditRow(row, [xf = xfOf(style)](TF1LineInfo &info) { info.Xf = xf; });
    for (const auto &[col, style] : in.colStyles)
        sheet->EditCol(col, [xf = xfOf(style)](TF1LineInfo &info) { info.Xf = xf; });
    for (const Cell &c : in.cells) {
        const Style &style = book.styles.at(size_t(c.style));
        const int xf = xfOf(c.style);
        // A blank cell in the plain format gets no cell record, but its borders are still stored
        // below, since edges live outside the cells.
        if (c.kind != CellKind::Blank || xf != 0) {
            TF1Cell &cell = sheet->CellRef(c.row, c.col);
            cell.Xf = xf;
            SetCellValue(cell, c);
        }
        // A cell's own lower and right sides come first: the cell below or
        // to the right sets its upper and left side only where they are empty.
        if (style.bottom.style > 0 && c.row < F1MaxRows)
            sheet->SetTopEdge(c.row + 1, c.col, EdgeOf(style.bottom));
        if (style.right.style > 0 && c.col < F1MaxCols)
            sheet->SetLeftEdge(c.row, c.col + 1, EdgeOf(style.right));
        // The lower and right sides overwrite while these two only fill gaps, so the upper or left
        // cell wins in whichever order the cells come.
        SetEdgeOnce(*sheet, true, c.row, c.col, style.top);
        SetEdgeOnce(*sheet, false, c.row, c.col, style.left);
    }
    // This changes only the size in the column's record, so the format set from colStyles stays.
    for (const auto &[col, units] : in.colWidths)
        sheet->EditCol(col, [size = std::clamp(units, 0, F1MaxColWidth)](TF1LineInfo &info) { info.Size = size; });
    for (int col : in.hiddenCols)
        sheet->EditCol(col, [](TF1LineInfo &info) { info.Hidden = true; });
    for (const auto &[row, twips] : in.rowHeights)
        sheet->EditRow(row, [size = std::clamp(twips, 0, F1MaxRowHeight)](TF1LineInfo &info) { info.Size = size; });
    for (int row : in.hiddenRows)
        sheet->EditRow(row, [](TF1LineInfo &info) { info.Hidden = true; });
    std::vector<TF1Range> merges;
    merges.reserve(in.merges.size());
    for (const Area &m : in.merges)
        merges.push_back({m.r1, m.c1, m.r2, m.c2});
    sheet->SetMerges(std::move(merges)); // the reader keeps them apart
    // At least one row and column scroll.
    TF1SheetView &view = sheet->View;
    // Stopping one short of the grid's limit leaves room for FixedRows + 1, the first scrolling
    // row.
    view.FixedRows = std::clamp(in.fixedRows, 0, F1MaxRows - 1);
    view.FixedCols = std::clamp(in.fixedCols, 0, F1MaxCols - 1);
    // The scrolled part cannot begin inside the frozen one: with 2 frozen rows, a top row of 1
    // becomes 3.
    view.TopRow = std::clamp(std::max(in.topRow, view.FixedRows + 1), 1, F1MaxRows);
    view.LeftCol = std::clamp(std::max(in.leftCol, view.FixedCols + 1), 1, F1MaxCols);
    view.ShowGridLines = in.showGridLines;
    view.ShowZeroValues = in.showZeroValues;
    view.ViewScale = in.zoom;
    sheet->RowBreaks.insert(in.rowBreaks.begin(), in.rowBreaks.end());
    sheet->ColBreaks.insert(in.colBreaks.begin(), in.colBreaks.end());
    sheet->PageSetup = PageOf(in.page);
    return sheet;
}

Book FromWorkbook(const TF1Workbook &workbook)
{
    Book book;
    book.defaultFont.name = workbook.DefaultFontName;
    book.defaultFont.size = workbook.DefaultFontSize;
    for (int i = 0; i < workbook.SheetCount(); ++i)
        book.sheets.push_back(SheetOf(workbook.SheetAt(i), workbook, book));
    book.activeSheet = workbook.ActiveIndex();
    return book;
}

TF1Workbook ToWorkbook(const Book &book)
{
    TF1Workbook workbook;
    // The default font must be set before SheetFrom runs, because XfOf compares with it to decide
    // which cells follow the book.
    workbook.DefaultFontName = book.defaultFont.name;
    workbook.DefaultFontSize = book.defaultFont.size;
    // Returning here also keeps the upper bound of the clamp below from being -1, for which
    // std::clamp is undefined.
    if (book.sheets.empty())
        return workbook;
    workbook.RemoveAllSheets();
    for (const Sheet &sheet : book.sheets)
        workbook.AppendSheet(SheetFrom(sheet, book, workbook));
    workbook.SetActiveIndex(std::clamp(book.activeSheet, 0, workbook.SheetCount() - 1));
    return workbook;
}

} // namespace

// Only the leading bytes are compared, so other zip packages pass too and are left for the reader
// to judge. Empty input gives false.
bool IsExcelWorkbook(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) || bytes.startsWith(kCompoundFile);
}

TF1Workbook Read(const QByteArray &bytes, QString &notice)
{
    if (bytes.startsWith(kCompoundFile))
        throw EF1ReadError(QStringLiteral("这是 Excel 97-2003 工作簿(.xls)，不能直接读入：请先在 Excel 中"
                                          "另存为“Excel 工作簿(.xlsx)”，再读入该文件"));
    Book book;
    QString error;
    if (!TF1XlsxReader::Read(bytes, book, error))
        throw EF1ReadError(error);
    // Assigned only after the reader has succeeded, so its failure leaves the caller's string
    // unchanged.
    notice = book.notes.Message();
    return ToWorkbook(book);
}

// The whole Book is built in memory before the writer is called, and the workbook itself is not
// changed.
void Write(const TF1Workbook &workbook, const QString &fileName)
{
    QString error;
    if (!TF1XlsxWriter::Write(FromWorkbook(workbook), fileName, error))
        throw EF1Error(error);
}

} // namespace TF1BookExcel
