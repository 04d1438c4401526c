#include "TF1XlsxReader.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace TF1XlsxReader {

using namespace F1Xlsx;

namespace {

// The grid holds 65536 rows and 256 columns; what lies beyond is dropped.
constexpr int kMaxRows = 65536, kMaxCols = 256;
// No part of a sane workbook comes near this; it bounds what a hostile
// package can make us allocate.
constexpr zip_uint64_t kMaxPartBytes = 256u << 20;

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
    explicit ReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class Package {
public:
    explicit Package(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (source && !zip_)
            zip_source_free(source);
        zip_error_fini(&error);
        if (!zip_)
            throw ReadError(QStringLiteral("文件不是 Excel 工作簿(.xlsx)"));
    }
    ~Package() { zip_discard(zip_); }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool Has(const QString &name) const { return Locate(name) >= 0; }

    QByteArray Part(const QString &name) const
    {
        const zip_int64_t index = Locate(name);
        if (index < 0)
            throw ReadError(QStringLiteral("Excel 工作簿缺少 %1").arg(name));
        zip_stat_t stat;
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || stat.size > kMaxPartBytes)
            throw ReadError(QStringLiteral("Excel 工作簿的 %1 无法读取").arg(name));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(zip_, zip_uint64_t(index), 0),
                                                                 zip_fclose);
        if (!file || zip_fread(file.get(), data.data(), stat.size) != zip_int64_t(stat.size))
            throw ReadError(QStringLiteral("Excel 工作簿的 %1 已损坏").arg(name));
        return data;
    }

private:
    zip_int64_t Locate(const QString &name) const
    {
        return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    zip_t *zip_ = nullptr;
};

// QXmlStreamReader over one part, naming the part in its errors.
class Xml : public QXmlStreamReader {
public:
    Xml(const QByteArray &data, QString part) : QXmlStreamReader(data), part_(std::move(part)) {}

    // Steps to the next child start element of the current element; false at its end.
    bool NextChild() { return readNextStartElement(); }

    QStringView Attr(QStringView name) const
    {
        for (const QXmlStreamAttribute &a : attributes())
            if (a.name() == name)
                return a.value();
        return {};
    }
    bool HasAttr(QStringView name) const { return !Attr(name).isNull(); }
    bool BoolAttr(QStringView name, bool fallback) const
    {
        const QStringView v = Attr(name);
        return v.isNull() ? fallback : (v == u"1" || v == u"true");
    }
    double DoubleAttr(QStringView name, double fallback) const
    {
        bool ok = false;
        const double v = Attr(name).toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    }
    int IntAttr(QStringView name, int fallback) const
    {
        bool ok = false;
        const int v = Attr(name).toInt(&ok);
        return ok ? v : fallback;
    }

    void Check()
    {
        if (hasError())
            throw ReadError(QStringLiteral("Excel 工作簿的 %1 有误(第 %2 行)：%3")
                                .arg(part_).arg(lineNumber()).arg(errorString()));
    }

private:
    QString part_;
};

// ---- colours --------------------------------------------------------------

const uint32_t kIndexedColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// The default Office theme, in the order styles refer to it (light 1 first).
const uint32_t kThemeColors[12] = {
    0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
    0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080,
};

uint32_t ApplyTint(uint32_t rgb, double tint)
{
    if (tint == 0)
        return rgb;
    QColor c = QColor::fromRgb(QRgb(rgb));
    float h, s, l;
    c.getHslF(&h, &s, &l);
    l = tint < 0 ? l * float(1 + tint) : l * float(1 - tint) + float(tint);
    c.setHslF(h, s, std::clamp(l, 0.0f, 1.0f));
    return c.rgb() & 0xFFFFFF;
}

// A colour element (rgb, indexed or theme) as COLORREF; `fallback` when it
// names none or "automatic".
uint32_t ReadColor(const Xml &x, uint32_t fallback)
{
    uint32_t rgb = 0;
    bool ok = false;
    if (x.HasAttr(u"rgb")) {
        rgb = x.Attr(u"rgb").right(6).toUInt(&ok, 16);
    } else if (x.HasAttr(u"indexed")) {
        const int i = x.IntAttr(u"indexed", -1);
        ok = i >= 0 && i < 64;
        rgb = ok ? kIndexedColors[i] : 0;
    } else if (x.HasAttr(u"theme")) {
        const int i = x.IntAttr(u"theme", -1);
        ok = i >= 0 && i < 12;
        rgb = ok ? ApplyTint(kThemeColors[i], x.DoubleAttr(u"tint", 0)) : 0;
    }
    return ok ? ColorRefFromRgb(rgb) : fallback;
}

// ---- styles ---------------------------------------------------------------

QString BuiltInNumberFormat(int id)
{
    static const QHash<int, QString> formats = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
        {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ??" "/??"},
        {14, "yyyy-m-d"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"}, {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "yyyy-m-d h:mm"},
        {27, "yyyy\"年\"m\"月\""}, {28, "m\"月\"d\"日\""}, {29, "m\"月\"d\"日\""}, {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""}, {32, "h\"时\"mm\"分\""}, {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "上午/下午h\"时\"mm\"分\""}, {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""}, {36, "yyyy\"年\"m\"月\""},
        {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mm:ss.0"},
        {48, "##0.0E+0"}, {49, "@"}, {50, "yyyy\"年\"m\"月\""}, {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""}, {53, "m\"月\"d\"日\""}, {54, "m\"月\"d\"日\""},
        {55, "上午/下午h\"时\"mm\"分\""}, {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""}, {58, "m\"月\"d\"日\""},
    };
    return formats.value(id, QStringLiteral("General"));
}

int IndexIn(QStringView name, std::initializer_list<const char16_t *> names, int fallback)
{
    int i = 0;
    for (const char16_t *n : names) {
        if (name == QStringView(n))
            return i;
        ++i;
    }
    return fallback;
}

int PatternNumber(QStringView name)
{
    return IndexIn(name, {u"none", u"solid", u"mediumGray", u"darkGray", u"lightGray", u"darkHorizontal",
                          u"darkVertical", u"darkDown", u"darkUp", u"darkGrid", u"darkTrellis",
                          u"lightHorizontal", u"lightVertical", u"lightDown", u"lightUp", u"lightGrid",
                          u"lightTrellis", u"gray125", u"gray0625"}, 0);
}

int BorderNumber(QStringView name)
{
    return IndexIn(name, {u"none", u"thin", u"medium", u"dashed", u"dotted", u"thick", u"double", u"hair",
                          u"mediumDashed", u"dashDot", u"mediumDashDot", u"dashDotDot",
                          u"mediumDashDotDot", u"slantDashDot"}, 0);
}

int HAlignNumber(QStringView name)
{
    if (name == u"distributed")
        return 6;
    return 1 + IndexIn(name, {u"general", u"left", u"center", u"right", u"fill", u"justify",
                              u"centerContinuous"}, 0);
}

int VAlignNumber(QStringView name)
{
    if (name == u"top")
        return 1;
    return name.isEmpty() || name == u"bottom" ? 3 : 2;  // centre, justify, distributed
}

struct Fill {
    int pattern = 0;
    uint32_t fg = 0, bg = 0xFFFFFF;
};

struct Borders {
    Side top, left, bottom, right;
};

class StylesParser {
public:
    // Grid styles indexed by the workbook's cell format (xf) index.
    std::vector<int> xfStyles;

    void Parse(Xml &x, Book &book)
    {
        if (!x.NextChild())
            return;
        while (x.NextChild()) {
            const QStringView name = x.name();
            if (name == u"numFmts")
                ReadList(x, [&] { numFmts_[x.IntAttr(u"numFmtId", -1)] = x.Attr(u"formatCode").toString();
                                  x.skipCurrentElement(); });
            else if (name == u"fonts")
                ReadList(x, [&] { fonts_.push_back(ReadFont(x)); });
            else if (name == u"fills")
                ReadList(x, [&] { fills_.push_back(ReadFill(x)); });
            else if (name == u"borders")
                ReadList(x, [&] { borders_.push_back(ReadBorders(x)); });
            else if (name == u"cellXfs")
                ReadList(x, [&] { xfStyles.push_back(book.StyleIndex(ReadXf(x))); });
            else
                x.skipCurrentElement();
        }
    }

private:
    template <typename F>
    static void ReadList(Xml &x, F readItem)
    {
        while (x.NextChild())
            readItem();
    }

    static Font ReadFont(Xml &x)
    {
        Font f;
        while (x.NextChild()) {
            const QStringView n = x.name();
            if (n == u"b") f.bold = x.BoolAttr(u"val", true);
            else if (n == u"i") f.italic = x.BoolAttr(u"val", true);
            else if (n == u"strike") f.strikeout = x.BoolAttr(u"val", true);
            else if (n == u"u") f.underline = x.Attr(u"val") != u"none";
            else if (n == u"sz") f.size = x.DoubleAttr(u"val", f.size);
            else if (n == u"name") f.name = x.Attr(u"val").toString();
            else if (n == u"charset") f.charset = x.IntAttr(u"val", 0);
            else if (n == u"color") f.color = ReadColor(x, 0);
            x.skipCurrentElement();
        }
        return f;
    }

    static Fill ReadFill(Xml &x)
    {
        Fill fill;
        while (x.NextChild()) {
            if (x.name() != u"patternFill") {  // gradients are not kept
                x.skipCurrentElement();
                continue;
            }
            fill.pattern = PatternNumber(x.Attr(u"patternType"));
            while (x.NextChild()) {
                if (x.name() == u"fgColor") fill.fg = ReadColor(x, fill.fg);
                else if (x.name() == u"bgColor") fill.bg = ReadColor(x, fill.bg);
                x.skipCurrentElement();
            }
        }
        return fill;
    }

    static Borders ReadBorders(Xml &x)
    {
        Borders b;
        while (x.NextChild()) {
            const QStringView n = x.name();
            Side *side = n == u"top" ? &b.top : n == u"bottom" ? &b.bottom
                       : (n == u"left" || n == u"start") ? &b.left
                       : (n == u"right" || n == u"end") ? &b.right : nullptr;
            if (side) {
                side->style = BorderNumber(x.Attr(u"style"));
                while (x.NextChild()) {
                    if (x.name() == u"color")
                        side->color = ReadColor(x, 0);
                    x.skipCurrentElement();
                }
            } else {
                x.skipCurrentElement();
            }
        }
        return b;
    }

    Style ReadXf(Xml &x) const
    {
        Style s;
        if (const int font = x.IntAttr(u"fontId", 0); font >= 0 && size_t(font) < fonts_.size())
            s.font = fonts_[font];
        if (const int fill = x.IntAttr(u"fillId", 0); fill >= 0 && size_t(fill) < fills_.size()) {
            s.pattern = fills_[fill].pattern;
            s.patternFg = fills_[fill].fg;
            s.patternBg = fills_[fill].bg;
        }
        if (const int border = x.IntAttr(u"borderId", 0); border >= 0 && size_t(border) < borders_.size()) {
            const Borders &b = borders_[border];
            s.top = b.top, s.left = b.left, s.bottom = b.bottom, s.right = b.right;
        }
        const int numFmt = x.IntAttr(u"numFmtId", 0);
        s.numberFormat = numFmts_.count(numFmt) ? numFmts_.at(numFmt) : BuiltInNumberFormat(numFmt);
        while (x.NextChild()) {
            if (x.name() == u"alignment") {
                s.hAlign = HAlignNumber(x.Attr(u"horizontal"));
                s.vAlign = VAlignNumber(x.Attr(u"vertical"));
                s.wrap = x.BoolAttr(u"wrapText", false);
            }
            x.skipCurrentElement();
        }
        return s;
    }

    std::map<int, QString> numFmts_;
    std::vector<Font> fonts_;
    std::vector<Fill> fills_;
    std::vector<Borders> borders_;
};

// ---- shared strings -------------------------------------------------------

// Excel writes control characters as _xHHHH_ (and a literal "_x" that
// looks like one as _x005F_x).
QString Unescaped(QString text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!text.contains(u"_x"))
        return text;
    QString out;
    qsizetype from = 0;
    for (auto m = escape.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += QChar(match.captured(1).toUShort(nullptr, 16));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of a string item (<si> or <is>): its plain text or its runs,
// without phonetic hints.
QString ReadStringItem(Xml &x)
{
    QString text;
    while (x.NextChild()) {
        if (x.name() == u"t")
            text += Unescaped(x.readElementText());
        else if (x.name() == u"r")
            text += ReadStringItem(x);
        else
            x.skipCurrentElement();
    }
    return text;
}

std::vector<QString> ReadSharedStrings(Xml &x)
{
    std::vector<QString> strings;
    if (x.NextChild())
        while (x.NextChild()) {
            if (x.name() == u"si")
                strings.push_back(ReadStringItem(x));
            else
                x.skipCurrentElement();
        }
    return strings;
}

// ---- worksheet ------------------------------------------------------------

class SheetParser {
public:
    SheetParser(Sheet &sheet, const std::vector<QString> &strings, const std::vector<int> &xfStyles)
        : sheet_(sheet), strings_(strings), xfStyles_(xfStyles) {}

    void Parse(Xml &x)
    {
        if (!x.NextChild())
            return;
        while (x.NextChild()) {
            const QStringView n = x.name();
            if (n == u"dimension") ReadDimension(x);
            else if (n == u"sheetViews") ReadViews(x);
            else if (n == u"sheetFormatPr") ReadFormatDefaults(x);
            else if (n == u"cols") ReadCols(x);
            else if (n == u"sheetData") ReadRows(x);
            else if (n == u"mergeCells") ReadMerges(x);
            else if (n == u"printOptions") ReadPrintOptions(x);
            else if (n == u"pageMargins") ReadMargins(x);
            else if (n == u"pageSetup") ReadPageSetup(x);
            else if (n == u"rowBreaks") ReadBreaks(x, sheet_.rowBreaks);
            else if (n == u"colBreaks") ReadBreaks(x, sheet_.colBreaks);
            else x.skipCurrentElement();
        }
    }

private:
    void Extend(int row, int col)
    {
        sheet_.maxRow = std::max(sheet_.maxRow, std::min(row, kMaxRows));
        sheet_.maxCol = std::max(sheet_.maxCol, std::min(col, kMaxCols));
    }

    void ReadDimension(Xml &x)
    {
        const QStringView ref = x.Attr(u"ref");
        const qsizetype colon = ref.indexOf(u':');
        int row, col;
        if (ParseCellRef(colon < 0 ? ref : ref.mid(colon + 1), row, col) && (row > 1 || col > 1))
            Extend(row, col);
        x.skipCurrentElement();
    }

    void ReadViews(Xml &x)
    {
        while (x.NextChild()) {
            if (x.name() != u"sheetView") {
                x.skipCurrentElement();
                continue;
            }
            sheet_.showGridLines = x.BoolAttr(u"showGridLines", true);
            sheet_.showZeroValues = x.BoolAttr(u"showZeros", true);
            sheet_.zoom = std::clamp(x.IntAttr(u"zoomScale", 100), 10, 400);
            while (x.NextChild()) {
                if (x.name() == u"pane" && x.Attr(u"state").startsWith(u"frozen")) {
                    sheet_.fixedRows = std::clamp(x.IntAttr(u"ySplit", 0), 0, kMaxRows);
                    sheet_.fixedCols = std::clamp(x.IntAttr(u"xSplit", 0), 0, kMaxCols);
                    int row, col;
                    if (ParseCellRef(x.Attr(u"topLeftCell"), row, col)) {
                        sheet_.topRow = std::min(row, kMaxRows);
                        sheet_.leftCol = std::min(col, kMaxCols);
                    }
                }
                x.skipCurrentElement();
            }
        }
    }

    void ReadFormatDefaults(Xml &x)
    {
        if (x.BoolAttr(u"customHeight", false) || x.HasAttr(u"defaultRowHeight"))
            sheet_.defaultRowHeight = int(std::lround(x.DoubleAttr(u"defaultRowHeight", 0) * 20));
        x.skipCurrentElement();
    }

    void ReadCols(Xml &x)
    {
        while (x.NextChild()) {
            if (x.name() == u"col") {
                const int first = std::max(1, x.IntAttr(u"min", 1));
                const int last = std::min(kMaxCols, x.IntAttr(u"max", first));
                const bool hidden = x.BoolAttr(u"hidden", false);
                const bool hasWidth = x.HasAttr(u"width");
                const int units = UnitsFromFileWidth(x.DoubleAttr(u"width", 0));
                for (int c = first; c <= last; ++c) {
                    if (hasWidth && !(hidden && units == 0))
                        sheet_.colWidths[c] = units;
                    if (hidden)
                        sheet_.hiddenCols.insert(c);
                }
            }
            x.skipCurrentElement();
        }
    }

    void ReadRows(Xml &x)
    {
        int row = 0;
        while (x.NextChild()) {
            if (x.name() != u"row") {
                x.skipCurrentElement();
                continue;
            }
            row = x.IntAttr(u"r", row + 1);
            const bool inSheet = row >= 1 && row <= kMaxRows;
            if (inSheet && x.HasAttr(u"ht"))
                sheet_.rowHeights[row] = int(std::lround(x.DoubleAttr(u"ht", 0) * 20));
            if (inSheet && x.BoolAttr(u"hidden", false))
                sheet_.hiddenRows.insert(row);
            int col = 0;
            while (x.NextChild()) {
                if (x.name() != u"c") {
                    x.skipCurrentElement();
                    continue;
                }
                int cellRow, cellCol;
                if (ParseCellRef(x.Attr(u"r"), cellRow, cellCol))
                    col = cellCol;
                else
                    cellRow = row, ++col;  // a cell without a reference follows the one before
                Cell cell = ReadCell(x);
                if (cellRow >= 1 && cellRow <= kMaxRows && col >= 1 && col <= kMaxCols) {
                    cell.row = cellRow;
                    cell.col = col;
                    Extend(cellRow, col);
                    sheet_.cells.push_back(std::move(cell));
                }
            }
        }
    }

    Cell ReadCell(Xml &x)
    {
        Cell cell;
        const int xf = x.IntAttr(u"s", 0);
        cell.style = xf >= 0 && size_t(xf) < xfStyles_.size() ? xfStyles_[xf] : 0;
        const QString type = x.Attr(u"t").toString();
        QString value, formula;
        bool hasValue = false;
        while (x.NextChild()) {
            if (x.name() == u"v") {
                value = x.readElementText();
                hasValue = true;
            } else if (x.name() == u"f") {
                formula = x.readElementText();
            } else if (x.name() == u"is") {
                value = ReadStringItem(x);
                hasValue = true;
            } else {
                x.skipCurrentElement();
            }
        }
        if (!hasValue && formula.isEmpty())
            return cell;
        if (type == u"s") {
            bool ok = false;
            const qulonglong i = value.toULongLong(&ok);
            if (!ok || i >= strings_.size())
                throw ReadError(QStringLiteral("Excel 工作簿的共享文本编号 %1 无效").arg(value));
            cell.kind = CellKind::Text;
            cell.text = strings_[i];
        } else if (type == u"inlineStr" || type == u"str" || type == u"d") {
            cell.kind = CellKind::Text;
            cell.text = value;
        } else if (type == u"b") {
            cell.kind = CellKind::Logical;
            cell.number = value.trimmed() == u"1" ? 1 : 0;
        } else if (type == u"e") {
            cell.kind = CellKind::Error;
            cell.text = value;
        } else {
            bool ok = false;
            cell.number = value.toDouble(&ok);
            cell.kind = ok && std::isfinite(cell.number) ? CellKind::Number : CellKind::Blank;
        }
        if (!formula.isEmpty()) {
            cell.formulaIsText = cell.kind == CellKind::Text || cell.kind == CellKind::Error;
            cell.kind = CellKind::Formula;
            cell.formula = formula;
        }
        if (cell.kind == CellKind::Text && cell.text.isEmpty())
            cell.kind = CellKind::Blank;
        return cell;
    }

    void ReadMerges(Xml &x)
    {
        while (x.NextChild()) {
            const QStringView ref = x.Attr(u"ref");
            const qsizetype colon = ref.indexOf(u':');
            Area a;
            if (x.name() == u"mergeCell" && colon > 0 && ParseCellRef(ref.left(colon), a.r1, a.c1)
                && ParseCellRef(ref.mid(colon + 1), a.r2, a.c2)) {
                if (a.r1 > a.r2) std::swap(a.r1, a.r2);
                if (a.c1 > a.c2) std::swap(a.c1, a.c2);
                if (a.r2 <= kMaxRows && a.c2 <= kMaxCols && (a.r1 != a.r2 || a.c1 != a.c2)) {
                    sheet_.merges.push_back(a);
                    Extend(a.r2, a.c2);
                }
            }
            x.skipCurrentElement();
        }
    }

    void ReadPrintOptions(Xml &x)
    {
        PageSetup &p = sheet_.page;
        p.centerH = x.BoolAttr(u"horizontalCentered", false);
        p.centerV = x.BoolAttr(u"verticalCentered", false);
        p.gridLines = x.BoolAttr(u"gridLines", false);
        p.headings = x.BoolAttr(u"headings", false);
        x.skipCurrentElement();
    }

    void ReadMargins(Xml &x)
    {
        PageSetup &p = sheet_.page;
        p.marginLeft = x.DoubleAttr(u"left", p.marginLeft);
        p.marginRight = x.DoubleAttr(u"right", p.marginRight);
        p.marginTop = x.DoubleAttr(u"top", p.marginTop);
        p.marginBottom = x.DoubleAttr(u"bottom", p.marginBottom);
        p.marginHeader = x.DoubleAttr(u"header", p.marginHeader);
        p.marginFooter = x.DoubleAttr(u"footer", p.marginFooter);
        x.skipCurrentElement();
    }

    void ReadPageSetup(Xml &x)
    {
        PageSetup &p = sheet_.page;
        p.paper = x.IntAttr(u"paperSize", p.paper);
        p.landscape = x.Attr(u"orientation") == u"landscape";
        p.acrossThenDown = x.Attr(u"pageOrder") == u"overThenDown";
        p.blackAndWhite = x.BoolAttr(u"blackAndWhite", false);
        p.draft = x.BoolAttr(u"draft", false);
        x.skipCurrentElement();
    }

    // A break with id n ends a page after 0-based row n - 1: the next page starts at row n + 1.
    static void ReadBreaks(Xml &x, std::vector<int> &breaks)
    {
        while (x.NextChild()) {
            const int id = x.IntAttr(u"id", -1);
            if (x.name() == u"brk" && id > 0 && id < kMaxRows)
                breaks.push_back(id + 1);
            x.skipCurrentElement();
        }
    }

    Sheet &sheet_;
    const std::vector<QString> &strings_;
    const std::vector<int> &xfStyles_;
};

// ---- workbook -------------------------------------------------------------

QString ResolveTarget(const QString &base, QString target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != u".") {
            parts << p;
        }
    }
    return parts.join(u'/');
}

std::map<QString, QString> ReadRelationships(const Package &package, const QString &relsPart,
                                             const QString &base)
{
    std::map<QString, QString> targets;
    if (!package.Has(relsPart))
        return targets;
    Xml x(package.Part(relsPart), relsPart);
    if (x.NextChild())
        while (x.NextChild()) {
            if (x.name() == u"Relationship" && x.Attr(u"TargetMode") != u"External")
                targets[x.Attr(u"Id").toString()] = ResolveTarget(base, x.Attr(u"Target").toString());
            x.skipCurrentElement();
        }
    x.Check();
    return targets;
}

struct SheetEntry {
    QString name, part;
};

// The workbook part's sheets in tab order, and the active tab.
std::vector<SheetEntry> ReadWorkbook(const Package &package, const QString &workbookPart, int &activeTab)
{
    const QString base = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    const QString rels = base + "_rels/" + workbookPart.mid(base.size()) + ".rels";
    const auto targets = ReadRelationships(package, rels, base);
    std::vector<SheetEntry> sheets;
    Xml x(package.Part(workbookPart), workbookPart);
    if (x.NextChild())
        while (x.NextChild()) {
            if (x.name() == u"bookViews") {
                while (x.NextChild()) {
                    if (x.name() == u"workbookView")
                        activeTab = x.IntAttr(u"activeTab", 0);
                    x.skipCurrentElement();
                }
            } else if (x.name() == u"sheets") {
                while (x.NextChild()) {
                    const auto target = targets.find(x.Attr(u"id").toString());
                    // Chart sheets and other non-worksheets carry no cells.
                    if (x.name() == u"sheet" && target != targets.end() && target->second.contains(u"worksheets/"))
                        sheets.push_back({x.Attr(u"name").toString(), target->second});
                    x.skipCurrentElement();
                }
            } else {
                x.skipCurrentElement();
            }
        }
    x.Check();
    return sheets;
}

QString WorkbookPartName(const Package &package)
{
    for (const auto &[id, target] : ReadRelationships(package, QStringLiteral("_rels/.rels"), QString()))
        if (target.endsWith(u".xml") && target.contains(u"workbook", Qt::CaseInsensitive))
            return target;
    return QStringLiteral("xl/workbook.xml");
}

void ApplyExtents(const QString &text, Book &book)
{
    const QStringList extents = text.split(u';');
    for (qsizetype i = 0; i < extents.size() && size_t(i) < book.sheets.size(); ++i) {
        const QStringList parts = extents[i].split(u'x');
        const int rows = parts.value(0).toInt(), cols = parts.value(1).toInt();
        if (parts.size() == 2 && rows >= 1 && rows <= kMaxRows && cols >= 1 && cols <= kMaxCols) {
            book.sheets[size_t(i)].maxRow = rows;
            book.sheets[size_t(i)].maxCol = cols;
        }
    }
}

void ApplyDefaultFont(const QString &text, Book &book)
{
    const QStringList parts = text.split(u'|');
    bool ok = false;
    const double size = parts.value(1).toDouble(&ok);
    if (parts.size() == 2 && !parts[0].isEmpty() && ok && size > 0 && size < 410) {
        book.defaultFont.name = parts[0];
        book.defaultFont.size = size;
    }
}

// The custom properties of our own files.
void ApplyCustomProperties(const QByteArray &customXml, Book &book)
{
    QXmlStreamReader x(customXml);
    if (!x.readNextStartElement())
        return;
    while (x.readNextStartElement()) {
        const QString name = x.attributes().value(QLatin1String("name")).toString();
        const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name == QLatin1String(kExtentsProperty))
            ApplyExtents(text, book);
        else if (name == QLatin1String(kDefaultFontProperty))
            ApplyDefaultFont(text, book);
    }
}

Book ReadBook(const QByteArray &bytes)
{
    const Package package(bytes);
    const QString workbookPart = WorkbookPartName(package);
    if (!package.Has(workbookPart))
        throw ReadError(QStringLiteral("文件不是 Excel 工作簿(.xlsx)"));
    Book book;
    int activeTab = 0;
    const std::vector<SheetEntry> entries = ReadWorkbook(package, workbookPart, activeTab);
    if (entries.empty())
        throw ReadError(QStringLiteral("Excel 工作簿中没有工作表"));

    const QString base = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    std::vector<QString> strings;
    if (const QString part = base + "sharedStrings.xml"; package.Has(part)) {
        Xml x(package.Part(part), part);
        strings = ReadSharedStrings(x);
        x.Check();
    }
    StylesParser styles;
    if (const QString part = base + "styles.xml"; package.Has(part)) {
        Xml x(package.Part(part), part);
        styles.Parse(x, book);
        x.Check();
        if (!styles.xfStyles.empty())  // the workbook's own default
            book.defaultFont = book.styles[size_t(styles.xfStyles.front())].font;
    }
    for (const SheetEntry &entry : entries) {
        Sheet &sheet = book.sheets.emplace_back();
        sheet.name = entry.name;
        Xml x(package.Part(entry.part), entry.part);
        SheetParser(sheet, strings, styles.xfStyles).Parse(x);
        x.Check();
    }
    if (const QString part = QStringLiteral("docProps/custom.xml"); package.Has(part))
        ApplyCustomProperties(package.Part(part), book);
    book.activeSheet = std::clamp(activeTab, 0, int(book.sheets.size()) - 1);
    return book;
}

} // namespace

bool Read(const QByteArray &bytes, Book &book, QString &error)
{
    try {
        book = ReadBook(bytes);
        return true;
    } catch (const ReadError &e) {
        error = QString::fromStdString(e.what());
        return false;
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("Excel 工作簿太大，无法读取");
        return false;
    }
}

} // namespace TF1XlsxReader
