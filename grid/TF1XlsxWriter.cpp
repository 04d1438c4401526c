#include "TF1XlsxWriter.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <xlsxwriter.h>

namespace TF1XlsxWriter {

using namespace F1Xlsx;

namespace {

// libxlsxwriter reads 0 as "no colour": black is its own constant.
lxw_color_t LxwColor(uint32_t colorRef)
{
    const uint32_t rgb = RgbFromColorRef(colorRef) & 0xFFFFFF;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t LxwHAlign(int hAlign)
{
    // Grid 2..7 (left .. centre across) are libxlsxwriter's 1..6.
    return hAlign >= 2 && hAlign <= 7 ? uint8_t(hAlign - 1) : uint8_t(LXW_ALIGN_NONE);
}

uint8_t LxwVAlign(int vAlign)
{
    switch (vAlign) {
    case 1: return LXW_ALIGN_VERTICAL_TOP;
    case 2: return LXW_ALIGN_VERTICAL_CENTER;
    default: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

// Writes sides of a border: libxlsxwriter's setters per side.
void SetSide(lxw_format *f, const Side &side, void (*setStyle)(lxw_format *, uint8_t),
             void (*setColor)(lxw_format *, lxw_color_t))
{
    if (side.style <= 0 || side.style > 13)
        return;
    setStyle(f, uint8_t(side.style));
    setColor(f, LxwColor(side.color));
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *wb, const Book &book) : wb_(wb), book_(book), formats_(book.styles.size(), nullptr) {}

    void Write(const Sheet &sheet, lxw_worksheet *ws)
    {
        WriteColumns(sheet, ws);
        WriteRows(sheet, ws);
        WriteMerges(sheet, ws);
        for (const Cell &cell : sheet.cells)
            WriteCell(cell, ws);
        WriteView(sheet, ws);
        WritePage(sheet, ws);
    }

private:
    lxw_format *FormatAt(int style)
    {
        if (style <= 0 || size_t(style) >= formats_.size())
            return nullptr;
        if (!formats_[style])
            formats_[style] = NewFormat(book_.styles[style]);
        return formats_[style];
    }

    lxw_format *NewFormat(const Style &s)
    {
        lxw_format *f = workbook_add_format(wb_);
        format_set_font_name(f, s.font.name.toUtf8().constData());
        format_set_font_size(f, s.font.size);
        if (s.font.bold)
            format_set_bold(f);
        if (s.font.italic)
            format_set_italic(f);
        if (s.font.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.font.strikeout)
            format_set_font_strikeout(f);
        if (s.font.color)
            format_set_font_color(f, LxwColor(s.font.color));
        if (s.font.charset > 0 && s.font.charset < 256)
            format_set_font_charset(f, uint8_t(s.font.charset));
        if (!s.numberFormat.isEmpty() && s.numberFormat.compare(u"General", Qt::CaseInsensitive) != 0)
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        if (const uint8_t h = LxwHAlign(s.hAlign))
            format_set_align(f, h);
        format_set_align(f, LxwVAlign(s.vAlign));
        if (s.wrap)
            format_set_text_wrap(f);
        if (s.pattern > 0 && s.pattern <= 18) {
            format_set_pattern(f, uint8_t(s.pattern));
            // For a solid fill libxlsxwriter swaps the two colours back, taking
            // the background as the colour of the cell.
            const bool solid = s.pattern == 1;
            format_set_fg_color(f, LxwColor(solid ? s.patternBg : s.patternFg));
            format_set_bg_color(f, LxwColor(solid ? s.patternFg : s.patternBg));
        }
        SetSide(f, s.top, format_set_top, format_set_top_color);
        SetSide(f, s.left, format_set_left, format_set_left_color);
        SetSide(f, s.bottom, format_set_bottom, format_set_bottom_color);
        SetSide(f, s.right, format_set_right, format_set_right_color);
        return f;
    }

    // A merged area first takes its top-left cell's format everywhere; the
    // cells written after it keep their own (their edges differ).
    void WriteMerges(const Sheet &sheet, lxw_worksheet *ws)
    {
        std::map<std::pair<int, int>, int> topLeftStyles;
        for (const Area &m : sheet.merges)
            topLeftStyles[{m.r1, m.c1}] = 0;
        for (const Cell &cell : sheet.cells)
            if (auto it = topLeftStyles.find({cell.row, cell.col}); it != topLeftStyles.end())
                it->second = cell.style;
        for (const Area &m : sheet.merges)
            worksheet_merge_range(ws, m.r1 - 1, lxw_col_t(m.c1 - 1), m.r2 - 1, lxw_col_t(m.c2 - 1), "",
                                  FormatAt(topLeftStyles[{m.r1, m.c1}]));
    }

    // Every row or column with a size or a hidden flag of its own.
    template <typename SetLine>
    static void WriteLines(const std::map<int, int> &sizes, const std::set<int> &hidden, SetLine setLine)
    {
        std::set<int> lines(hidden);
        for (const auto &[line, size] : sizes)
            lines.insert(line);
        for (int line : lines) {
            const auto size = sizes.find(line);
            lxw_row_col_options options{};
            options.hidden = hidden.count(line) ? 1 : 0;
            setLine(line, size == sizes.end() ? -1 : size->second, &options);
        }
    }

    static void WriteColumns(const Sheet &sheet, lxw_worksheet *ws)
    {
        WriteLines(sheet.colWidths, sheet.hiddenCols, [ws](int col, int units, lxw_row_col_options *options) {
            worksheet_set_column_opt(ws, lxw_col_t(col - 1), lxw_col_t(col - 1),
                                     units < 0 ? LXW_DEF_COL_WIDTH : WidthCharsFromUnits(units), nullptr, options);
        });
    }

    // libxlsxwriter leaves the height out of a row of its own default height
    // (15 pt), and the row would take the sheet's default or grow with its
    // fonts: such a row gets the next double up, which reads back as the same
    // height.
    static double RowPoints(double points)
    {
        return points == LXW_DEF_ROW_HEIGHT ? std::nextafter(points, 2 * points) : points;
    }

    static void WriteRows(const Sheet &sheet, lxw_worksheet *ws)
    {
        const double defaultPoints = sheet.defaultRowHeight > 0 ? sheet.defaultRowHeight / 20.0 : LXW_DEF_ROW_HEIGHT;
        if (sheet.defaultRowHeight > 0)
            worksheet_set_default_row(ws, defaultPoints, LXW_FALSE);
        WriteLines(sheet.rowHeights, sheet.hiddenRows, [&](int row, int twips, lxw_row_col_options *options) {
            const double points = twips < 0 ? defaultPoints : RowPoints(twips / 20.0);
            worksheet_set_row_opt(ws, lxw_row_t(row - 1), points, nullptr, options);
        });
    }

    void WriteCell(const Cell &cell, lxw_worksheet *ws)
    {
        const lxw_row_t r = lxw_row_t(cell.row - 1);
        const lxw_col_t c = lxw_col_t(cell.col - 1);
        lxw_format *format = FormatAt(cell.style);
        // Excel keeps line breaks as LF; a text is written whole, however long.
        auto utf8 = [](const QString &s) {
            return QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
        };
        switch (cell.kind) {
        case CellKind::Number: worksheet_write_number(ws, r, c, cell.number, format); break;
        case CellKind::Error:
            if (IsErrorValue(cell.text)) {
                const QByteArray error = cell.text.toLatin1();
                worksheet_write_formula_str(ws, r, c, ("=" + error).constData(), format, error.constData());
                break;
            }
            [[fallthrough]];
        case CellKind::Text:
            if (cell.text.isEmpty())
                worksheet_write_blank(ws, r, c, format);
            else
                worksheet_write_string(ws, r, c, utf8(cell.text).constData(), format);
            break;
        case CellKind::Logical: worksheet_write_boolean(ws, r, c, cell.number != 0, format); break;
        case CellKind::Formula: {
            // The result written is the cell's value: none when it has none.
            const QByteArray formula = ("=" + cell.formula).toUtf8();
            if (cell.result == CellKind::Number || cell.result == CellKind::Logical)
                worksheet_write_formula_num(ws, r, c, formula.constData(), format, cell.number);
            else
                worksheet_write_formula_str(ws, r, c, formula.constData(), format, utf8(cell.text).constData());
            break;
        }
        case CellKind::Blank: worksheet_write_blank(ws, r, c, format); break;
        }
    }

    static void WriteView(const Sheet &sheet, lxw_worksheet *ws)
    {
        if (sheet.fixedRows > 0 || sheet.fixedCols > 0) {
            const int top = std::max(sheet.topRow - 1, sheet.fixedRows);
            const int left = std::max(sheet.leftCol - 1, sheet.fixedCols);
            worksheet_freeze_panes_opt(ws, lxw_row_t(sheet.fixedRows), lxw_col_t(sheet.fixedCols), lxw_row_t(top),
                                       lxw_col_t(left), 0);
        }
        // Each option only adds to the current ones: start from none.
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
        worksheet_gridlines(ws,
                            (sheet.showGridLines ? LXW_SHOW_SCREEN_GRIDLINES : 0)
                                | (sheet.page.gridLines ? LXW_SHOW_PRINT_GRIDLINES : 0));
        if (!sheet.showZeroValues)
            worksheet_hide_zero(ws);
        if (sheet.zoom != 100)
            worksheet_set_zoom(ws, uint16_t(std::clamp(sheet.zoom, 10, 400)));
    }

    template <typename T>
    static std::vector<T> BreakList(const std::vector<int> &breaks)
    {
        // A page starting at row r is a break after 0-based row r - 1; the list ends with 0.
        std::vector<T> list;
        for (int b : breaks)
            if (b > 1 && list.size() < 1023)
                list.push_back(T(b - 1));
        list.push_back(0);
        return list;
    }

    static void WritePage(const Sheet &sheet, lxw_worksheet *ws)
    {
        const PageSetup &p = sheet.page;
        if (sheet.rowBreaks.size()) {
            auto rows = BreakList<lxw_row_t>(sheet.rowBreaks);
            worksheet_set_h_pagebreaks(ws, rows.data());
        }
        if (sheet.colBreaks.size()) {
            auto cols = BreakList<lxw_col_t>(sheet.colBreaks);
            worksheet_set_v_pagebreaks(ws, cols.data());
        }
        if (p.landscape)
            worksheet_set_landscape(ws);
        if (p.paper > 0 && p.paper < 256)
            worksheet_set_paper(ws, uint8_t(p.paper));
        worksheet_set_margins(ws, p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
        lxw_header_footer_options header{}, footer{};
        header.margin = p.marginHeader;
        footer.margin = p.marginFooter;
        if (header.margin > 0)
            worksheet_set_header_opt(ws, "", &header);
        if (footer.margin > 0)
            worksheet_set_footer_opt(ws, "", &footer);
        if (p.centerH)
            worksheet_center_horizontally(ws);
        if (p.centerV)
            worksheet_center_vertically(ws);
        if (p.headings)
            worksheet_print_row_col_headers(ws);
        if (p.acrossThenDown)
            worksheet_print_across(ws);
    }

    lxw_workbook *wb_;
    const Book &book_;
    std::vector<lxw_format *> formats_;
};

// Excel refuses sheet names that are too long, carry []:*?/\ or repeat: such a
// sheet gets libxlsxwriter's own "SheetN".
const char *AcceptedSheetName(lxw_workbook *wb, const QByteArray &name)
{
    if (name.isEmpty() || workbook_validate_sheet_name(wb, name.constData()) != LXW_NO_ERROR)
        return nullptr;
    return name.constData();
}

// libxlsxwriter gives a book its own default font (Calibri 11), yet a column
// width counts characters of the book's default font: the book's font takes
// its place in the default format (the first, made by workbook_new), so that
// columns and page counts stay as the book has them.
void SetDefaultFont(lxw_workbook *wb, const Font &font)
{
    lxw_format *normal = STAILQ_FIRST(wb->formats);
    format_set_font_name(normal, font.name.toUtf8().constData());
    format_set_font_size(normal, font.size);
}

// The sheets' extents, which a workbook file does not hold, as "100x26;20x5".
QByteArray ExtentsText(const Book &book)
{
    QStringList extents;
    for (const Sheet &sheet : book.sheets)
        extents << QStringLiteral("%1x%2").arg(sheet.maxRow).arg(sheet.maxCol);
    return extents.join(u';').toUtf8();
}

} // namespace

bool Write(const Book &book, const QString &fileName, QString &error)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb) {
        error = QStringLiteral("无法创建文件 %1").arg(fileName);
        return false;
    }
    SetDefaultFont(wb, book.defaultFont);
    SheetWriter writer(wb, book);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const QByteArray name = book.sheets[i].name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, AcceptedSheetName(wb, name));
        writer.Write(book.sheets[i], ws);
        if (int(i) == book.activeSheet)
            worksheet_activate(ws);
    }
    if (book.sheets.empty())
        workbook_add_worksheet(wb, nullptr);
    const QByteArray extents = ExtentsText(book);
    workbook_set_custom_property_string(wb, kExtentsProperty, extents.constData());
    const QByteArray font = (book.defaultFont.name + u'|' + QString::number(book.defaultFont.size)).toUtf8();
    workbook_set_custom_property_string(wb, kDefaultFontProperty, font.constData());
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR) {
        error = QStringLiteral("写入文件 %1 失败：%2").arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        QFile::remove(fileName);
        return false;
    }
    return true;
}

} // namespace TF1XlsxWriter
