/*
 * Reads the bytes of an .xlsx package into a Book. The package is opened and measured first, then
 * the workbook part gives the sheets; shared strings, theme and styles are read before the sheets
 * because cells refer to them by number. One parser per sheet gathers the cells, computes formulas
 * saved without results and hands the cells over in row order, and custom properties are applied
 * last. The sheets share one context with the styles, notes and record count. Failures found on
 * the way are thrown from any depth as one exception type and become an error text at the entry
 * point.
 */
#include "TF1XlsxReader.h"

#include "TF1NumberFormat.h"
#include "TF1XlsxFormula.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace TF1XlsxReader {

using namespace F1Xlsx;

namespace {

// The grid holds 65536 rows and 256 columns; what lies beyond is dropped.
constexpr int kMaxRows = 65536, kMaxCols = 256;
// Excel's own sheet size: a row or column number beyond it is not a cell.
constexpr int kFileRows = 1048576;
// No workbook a statistician sends comes near these; they bound what a
// hostile package can make us unpack, hold and walk through. The byte caps
// are checked against the sizes the package states before anything is
// unpacked (no part is unpacked past its stated size), so a package that
// would swell is refused at once, however many names it gives one part.
constexpr zip_uint64_t kMaxBookBytes = 128u << 20; // all parts of a package, unpacked
constexpr zip_uint64_t kMaxPartBytes = 64u << 20;  // one part, unpacked
constexpr size_t kMaxBookRecords = 2'000'000;      // cells, merged areas and page breaks of one book
// The cell and row elements of one sheet, kept or not: blanks and cells
// beyond the grid hold nothing, but each takes its time.
constexpr size_t kMaxPartCells = kMaxBookRecords;
constexpr size_t kMaxPartRows = 1048576; // Excel's own rows
constexpr size_t kMaxSheets = 1024;
constexpr int kMaxStyleItems = 65536; // of each list of the styles part

// Carries the message for the user as UTF-8 in a std::string; Read turns it back into a QString.
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
    explicit ReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

const QString kTooLarge = QStringLiteral("Excel 工作簿太大，无法读取");
// Day 0 of the 1904 date system is day 1462 of the 1900 one.
constexpr double k1904Days = 1462;
// Shared strings and inline strings both report this feature; being one text, it appears once in
// the set of dropped features.
const QString kRichText = QStringLiteral("单元格内分段的文字格式");
// Rounds of computing formulas saved without results, and the cells they
// may read in all.
constexpr int kMaxRounds = 16;
// Checked before each round and also inside each walk over an area, where a single large sum could
// otherwise go far past it.
constexpr size_t kMaxReads = 20'000'000;
// A row or column number that is none: out of Excel's range, or unreadable.
constexpr int kNoLine = -1;

// A zip archive held open for the time of one read. Every part is looked up, measured and unpacked
// through here, so the byte caps hold for all the readers below.
class Package
{
public:
    explicit Package(const QByteArray &bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // With the 0, libzip neither copies nor frees the bytes, so they must stay alive and
        // unchanged as long as the Package.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // On success the archive owns the source; on failure it is still ours to free.
        if (source && !zip_)
            zip_source_free(source);
        zip_error_fini(&error);
        if (!zip_)
            throw ReadError(QStringLiteral("文件不是 Excel 工作簿(.xlsx)"));
        if (StatedBytes() > kMaxBookBytes) {
            // The destructor does not run for a constructor that throws, so the archive is closed
            // here.
            zip_discard(zip_);
            throw ReadError(kTooLarge);
        }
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
        // A part that does not state its size is refused, since the caps and the buffer both
        // depend on it.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw ReadError(QStringLiteral("Excel 工作簿的 %1 无法读取").arg(name));
        // unpacked_ never exceeds the cap, because this test comes before the addition, so the
        // unsigned subtraction cannot wrap. With 100 MB already read, a further part of 30 MB is
        // refused against the 128 MB limit.
        if (stat.size > kMaxPartBytes || stat.size > kMaxBookBytes - unpacked_)
            throw ReadError(kTooLarge);
        unpacked_ += stat.size;
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(zip_, zip_uint64_t(index), 0),
                                                                zip_fclose);
        // The buffer is uninitialized, so only a read of the full stated size lets it out;
        // anything shorter counts as damage.
        if (!file || zip_fread(file.get(), data.data(), stat.size) != zip_int64_t(stat.size))
            throw ReadError(QStringLiteral("Excel 工作簿的 %1 已损坏").arg(name));
        return data;
    }

private:
    // What the parts say they unpack to, all together; each entry counts,
    // even one whose data another entry shares. Stops once past the cap.
    zip_uint64_t StatedBytes() const
    {
        zip_uint64_t total = 0;
        const zip_int64_t entries = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < entries && total <= kMaxBookBytes; ++i) {
            zip_stat_t stat;
            // total is at most the cap when this runs and grows by at most the cap plus 1, so an
            // absurd stated size cannot wrap the sum. An entry that states no size adds nothing
            // here; Part refuses it.
            if (zip_stat_index(zip_, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
                total += std::min(stat.size, kMaxBookBytes + 1);
        }
        return total;
    }

    zip_int64_t Locate(const QString &name) const
    {
        // Names match without regard to case, and a part that is not there gives a negative index.
        return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    zip_t *zip_ = nullptr;
    mutable zip_uint64_t unpacked_ = 0; // bytes of the parts read so far
};

// QXmlStreamReader over one part, naming the part in its errors.
class Xml : public QXmlStreamReader
{
public:
    Xml(const QByteArray &data, QString part) : QXmlStreamReader(data), part_(std::move(part)) {}

    // Steps to the next child start element of the current element; false at its end.
    bool NextChild() { return readNextStartElement(); }

    QStringView Attr(QStringView name) const
    {
        // name() is the name without its prefix, so asking for "id" also finds r:id. An absent
        // attribute gives a null view, by which HasAttr and BoolAttr recognize it. The view holds
        // only until the reader moves on, so callers that read further copy it first.
        for (const QXmlStreamAttribute &a : attributes())
            if (a.name() == name)
                return a.value();
        return {};
    }
    bool HasAttr(QStringView name) const { return !Attr(name).isNull(); }
    bool BoolAttr(QStringView name, bool fallback) const
    {
        // The fallback is for an absent attribute only; a value other than 1 or true is false.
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
        // NextChild returns false on malformed XML just as at the end of an element, so the
        // parsing loops simply run out. A part must therefore be checked after its loops, or half
        // of it would pass for the whole.
        if (hasError())
            throw ReadError(
                QStringLiteral("Excel 工作簿的 %1 有误(第 %2 行)：%3").arg(part_).arg(lineNumber()).arg(errorString()));
    }

private:
    QString part_;
};

// ---- colours --------------------------------------------------------------

const uint32_t kIndexedColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// A theme's colours in the order styles refer to them: light 1, dark 1,
// light 2, dark 2, six accents, hyperlink, followed hyperlink.
using ThemeColors = std::array<uint32_t, 12>;

// The default Office theme, for a book without a theme of its own.
constexpr ThemeColors kOfficeTheme = {
    0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
    0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080,
};

// The colour scheme of a theme part. The part lists dark before light; a
// system colour counts by the value it last had.
ThemeColors ReadTheme(Xml &x)
{
    // Slots the part does not name, or whose value cannot be read, keep the default theme's
    // colour.
    ThemeColors colors = kOfficeTheme;
    static const std::array<QStringView, 12> names = {u"lt1",     u"dk1",     u"lt2",     u"dk2",
                                                      u"accent1", u"accent2", u"accent3", u"accent4",
                                                      u"accent5", u"accent6", u"hlink",   u"folHlink"};
    while (!x.atEnd()) {
        // Walks the elements at every depth and looks only for slot names, so the wrappers around
        // the colour scheme need no code.
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto slot = std::find(names.begin(), names.end(), x.name());
        if (slot == names.end())
            continue;
        while (x.NextChild()) {
            bool ok = false;
            const uint32_t rgb = (x.name() == u"sysClr" ? x.Attr(u"lastClr") : x.Attr(u"val")).toUInt(&ok, 16);
            if (ok)
                colors[size_t(slot - names.begin())] = rgb & 0xFFFFFF;
            x.skipCurrentElement();
        }
    }
    return colors;
}

uint32_t ApplyTint(uint32_t rgb, double tint)
{
    if (tint == 0)
        return rgb;
    QColor c = QColor::fromRgb(QRgb(rgb));
    float h, s, l;
    c.getHslF(&h, &s, &l);
    // A negative tint scales the lightness towards black, a positive one moves it towards white:
    // lightness 0.5 becomes 0.375 with -0.25, and 0.5 * 0.6 + 0.4 = 0.7 with 0.4.
    l = tint < 0 ? l * float(1 + tint) : l * float(1 - tint) + float(tint);
    c.setHslF(h, s, std::clamp(l, 0.0f, 1.0f));
    return c.rgb() & 0xFFFFFF;
}

// A colour element (rgb, indexed or theme) as COLORREF; `fallback` when it
// names none or "automatic".
uint32_t ReadColor(const Xml &x, const ThemeColors &theme, uint32_t fallback)
{
    uint32_t rgb = 0;
    bool ok = false;
    if (x.HasAttr(u"rgb")) {
        // The last six digits leave out a leading alpha: FFFF0000 reads as 0xFF0000 and is
        // returned as COLORREF 0x0000FF.
        rgb = x.Attr(u"rgb").right(6).toUInt(&ok, 16);
    } else if (x.HasAttr(u"indexed")) {
        const int i = x.IntAttr(u"indexed", -1);
        // An index of 64 or above has no entry in the table and gives the fallback.
        ok = i >= 0 && i < 64;
        rgb = ok ? kIndexedColors[i] : 0;
    } else if (x.HasAttr(u"theme")) {
        const int i = x.IntAttr(u"theme", -1);
        ok = i >= 0 && i < 12;
        rgb = ok ? ApplyTint(theme[size_t(i)], x.DoubleAttr(u"tint", 0)) : 0;
    }
    return ok ? ColorRefFromRgb(rgb) : fallback;
}

// ---- styles ---------------------------------------------------------------

QString BuiltInNumberFormat(int id)
{
    static const QHash<int, QString> formats = {
        {0, "General"},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13,
         "# ??"
         "/??"},
        {14, "yyyy-m-d"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "yyyy-m-d h:mm"},
        {27, "yyyy\"年\"m\"月\""},
        {28, "m\"月\"d\"日\""},
        {29, "m\"月\"d\"日\""},
        {30, "m-d-yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""},
        {32, "h\"时\"mm\"分\""},
        {33, "h\"时\"mm\"分\"ss\"秒\""},
        {34, "上午/下午h\"时\"mm\"分\""},
        {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {36, "yyyy\"年\"m\"月\""},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
        {50, "yyyy\"年\"m\"月\""},
        {51, "m\"月\"d\"日\""},
        {52, "yyyy\"年\"m\"月\""},
        {53, "m\"月\"d\"日\""},
        {54, "m\"月\"d\"日\""},
        {55, "上午/下午h\"时\"mm\"分\""},
        {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, "yyyy\"年\"m\"月\""},
        {58, "m\"月\"d\"日\""},
    };
    return formats.value(id, QStringLiteral("General"));
}

int IndexIn(QStringView name, std::initializer_list<const char16_t *> names, int fallback)
{
    // The position in the list is the number returned, so the lists below must keep their order:
    // "dashed" is fourth among the borders and gives 3.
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
    return IndexIn(name,
                   {u"none", u"solid", u"mediumGray", u"darkGray", u"lightGray", u"darkHorizontal", u"darkVertical",
                    u"darkDown", u"darkUp", u"darkGrid", u"darkTrellis", u"lightHorizontal", u"lightVertical",
                    u"lightDown", u"lightUp", u"lightGrid", u"lightTrellis", u"gray125", u"gray0625"},
                   0);
}

int BorderNumber(QStringView name)
{
    return IndexIn(name,
                   {u"none", u"thin", u"medium", u"dashed", u"dotted", u"thick", u"double", u"hair", u"mediumDashed",
                    u"dashDot", u"mediumDashDot", u"dashDotDot", u"mediumDashDotDot", u"slantDashDot"},
                   0);
}

int HAlignNumber(QStringView name)
{
    // The grid has no number of its own for distributed text, so it counts as justified.
    if (name == u"distributed")
        return 6;
    // The grid counts from 1, so "center" at index 2 becomes 3 and an unknown or absent name
    // becomes 1, general.
    return 1 + IndexIn(name, {u"general", u"left", u"center", u"right", u"fill", u"justify", u"centerContinuous"}, 0);
}

int VAlignNumber(QStringView name)
{
    if (name == u"top")
        return 1;
    // An absent name means bottom, the default of the file format.
    return name.isEmpty() || name == u"bottom" ? 3 : 2; // centre, justify, distributed
}

struct Fill
{
    int pattern = 0;
    uint32_t fg = 0, bg = 0xFFFFFF;
};

struct Borders
{
    Side top, left, bottom, right;
    bool diagonal = false; // a line from corner to corner, which the grid cannot draw
};

// Turns the styles part into grid styles. Each cell format points by index into the fonts, fills
// and borders and by number to its number format, so these lists must come before cellXfs in the
// part. xfStyles and xfDropped grow together, one entry for each cell format, and different
// formats may lead to the same grid style.
class StylesParser
{
public:
    // Grid styles indexed by the workbook's cell format (xf) index, and
    // what each format holds that the grid has no place for.
    std::vector<int> xfStyles;
    // Kept with the format and not reported at once: a feature reaches the notes only when StyleOf
    // meets a cell, row or column that uses the format.
    std::vector<QStringList> xfDropped;

    explicit StylesParser(const ThemeColors &theme) : theme_(theme) {}

    void Parse(Xml &x, Book &book)
    {
        // The first step enters the root element; the loop then visits its children.
        if (!x.NextChild())
            return;
        while (x.NextChild()) {
            const QStringView name = x.name();
            if (name == u"numFmts")
                ReadList(x, [&] {
                    numFmts_[x.IntAttr(u"numFmtId", -1)] = x.Attr(u"formatCode").toString();
                    x.skipCurrentElement();
                });
            else if (name == u"fonts")
                ReadList(x, [&] { fonts_.push_back(ReadFont(x)); });
            else if (name == u"fills")
                ReadList(x, [&] { fills_.push_back(ReadFill(x)); });
            else if (name == u"borders")
                ReadList(x, [&] { borders_.push_back(ReadBorders(x)); });
            else if (name == u"cellXfs")
                ReadList(x, [&] { xfStyles.push_back(book.StyleIndex(ReadXf(x, xfDropped.emplace_back()))); });
            else
                x.skipCurrentElement();
        }
    }

private:
    // Excel itself holds at most 64000 cell formats.
    template <typename F>
    static void ReadList(Xml &x, F readItem)
    {
        // readItem must consume its element to the end; otherwise the next NextChild would step
        // into that element instead of past it.
        for (int items = 0; x.NextChild(); ++items) {
            if (items == kMaxStyleItems)
                throw ReadError(kTooLarge);
            readItem();
        }
    }

    Font ReadFont(Xml &x) const
    {
        // An element without val switches its property on, which is why the fallback is true. A
        // bare u element underlines too, since only "none" turns it off.
        Font f;
        while (x.NextChild()) {
            const QStringView n = x.name();
            if (n == u"b")
                f.bold = x.BoolAttr(u"val", true);
            else if (n == u"i")
                f.italic = x.BoolAttr(u"val", true);
            else if (n == u"strike")
                f.strikeout = x.BoolAttr(u"val", true);
            else if (n == u"u")
                f.underline = x.Attr(u"val") != u"none";
            else if (n == u"sz")
                f.size = x.DoubleAttr(u"val", f.size);
            else if (n == u"name")
                f.name = x.Attr(u"val").toString();
            else if (n == u"charset")
                f.charset = x.IntAttr(u"val", 0);
            else if (n == u"color")
                f.color = ReadColor(x, theme_, 0);
            x.skipCurrentElement();
        }
        return f;
    }

    Fill ReadFill(Xml &x) const
    {
        Fill fill;
        while (x.NextChild()) {
            if (x.name() != u"patternFill") { // gradients are not kept
                x.skipCurrentElement();
                continue;
            }
            fill.pattern = PatternNumber(x.Attr(u"patternType"));
            // Colours that are absent or automatic keep the defaults of Fill, black on white.
            while (x.NextChild()) {
                if (x.name() == u"fgColor")
                    fill.fg = ReadColor(x, theme_, fill.fg);
                else if (x.name() == u"bgColor")
                    fill.bg = ReadColor(x, theme_, fill.bg);
                x.skipCurrentElement();
            }
        }
        return fill;
    }

    Borders ReadBorders(Xml &x) const
    {
        Borders b;
        while (x.NextChild()) {
            const QStringView n = x.name();
            // start and end are other names for two of the sides and are taken as left and right.
            Side *side = n == u"top"              ? &b.top
                : n == u"bottom"                  ? &b.bottom
                : (n == u"left" || n == u"start") ? &b.left
                : (n == u"right" || n == u"end")  ? &b.right
                                                  : nullptr;
            if (n == u"diagonal")
                b.diagonal = BorderNumber(x.Attr(u"style")) != 0;
            if (side) {
                side->style = BorderNumber(x.Attr(u"style"));
                while (x.NextChild()) {
                    if (x.name() == u"color")
                        side->color = ReadColor(x, theme_, 0);
                    x.skipCurrentElement();
                }
            } else {
                x.skipCurrentElement();
            }
        }
        return b;
    }

    Style ReadXf(Xml &x, QStringList &dropped) const
    {
        Style s;
        // An index outside its list is ignored, so the style keeps the default font; fills and
        // borders are treated the same way.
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
            if (b.diagonal)
                dropped << QStringLiteral("斜线");
        }
        const int numFmt = x.IntAttr(u"numFmtId", 0);
        // A format spelled out in the file wins over the built-in one of the same number.
        s.numberFormat = numFmts_.count(numFmt) ? numFmts_.at(numFmt) : BuiltInNumberFormat(numFmt);
        while (x.NextChild()) {
            if (x.name() == u"alignment") {
                s.hAlign = HAlignNumber(x.Attr(u"horizontal"));
                s.vAlign = VAlignNumber(x.Attr(u"vertical"));
                s.wrap = x.BoolAttr(u"wrapText", false);
                // 255 is no angle but the mark for letters stacked one below another.
                if (x.IntAttr(u"textRotation", 0) == 255)
                    dropped << QStringLiteral("竖排文字");
                else if (x.IntAttr(u"textRotation", 0) != 0)
                    dropped << QStringLiteral("倾斜文字");
            }
            x.skipCurrentElement();
        }
        return s;
    }

    const ThemeColors &theme_;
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
    // Texts without an escape skip the regular expression.
    if (!text.contains(u"_x"))
        return text;
    QString out;
    qsizetype from = 0;
    for (auto m = escape.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        // _x000D_ becomes a carriage return. In _x005F_x000D_ the first seven characters give an
        // underscore and the search goes on after them, where x000D_ no longer matches, so the
        // text reads _x000D_.
        out += QChar(match.captured(1).toUShort(nullptr, 16));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of a string item (<si> or <is>): its plain text or the text of
// its runs, without phonetic hints. Runs hold no runs: anything nested
// deeper is skipped, not followed, so no nesting can exhaust the stack.
// `formatted` is set when a run carries a format of its own.
QString ReadStringItem(Xml &x, bool &formatted)
{
    QString text;
    while (x.NextChild()) {
        if (x.name() == u"t") {
            text += Unescaped(x.readElementText());
        } else if (x.name() == u"r") {
            while (x.NextChild()) {
                if (x.name() == u"t")
                    text += Unescaped(x.readElementText());
                else {
                    formatted = formatted || x.name() == u"rPr";
                    x.skipCurrentElement();
                }
            }
        } else {
            x.skipCurrentElement();
        }
    }
    return text;
}

std::vector<QString> ReadSharedStrings(Xml &x, ReadNotes &notes)
{
    // Cells refer to these texts by position, so every item is kept, empty ones included; dropping
    // one would shift all that follow.
    std::vector<QString> strings;
    bool formatted = false;
    if (x.NextChild())
        while (x.NextChild()) {
            if (x.name() != u"si")
                x.skipCurrentElement();
            else if (strings.size() == kMaxBookRecords)
                throw ReadError(kTooLarge);
            else
                strings.push_back(ReadStringItem(x, formatted));
        }
    if (formatted)
        notes.dropped.insert(kRichText);
    return strings;
}

// ---- worksheet ------------------------------------------------------------

// Keeps each merged area that overlaps none kept before it, taking them from
// the top down, then left to right. A sweep over the rows holds the kept
// areas that reach the current row by their first column: they cannot
// overlap, so there are at most 256 and one neighbour tells whether a new
// area meets any of them.
std::vector<Area> DisjointAreas(std::vector<Area> areas, int &overlapping)
{
    std::sort(areas.begin(), areas.end(),
              [](const Area &a, const Area &b) { return std::tie(a.r1, a.c1) < std::tie(b.r1, b.c1); });
    std::vector<Area> kept;
    std::map<int, Area> open;
    for (const Area &a : areas) {
        // An area that ended above this row can meet neither this one nor any later one, since
        // later ones start no higher.
        std::erase_if(open, [&](const auto &entry) { return entry.second.r2 < a.r1; });
        // The neighbour is the open area with the largest first column that is not right of the
        // new one; those further left end even sooner. With columns 1-2 and 5-6 open, a new area
        // over 2-3 finds the first of them, whose last column 2 reaches its first column 2, so the
        // new one is left out.
        const auto after = open.upper_bound(a.c2);
        if (after != open.begin() && std::prev(after)->second.c2 >= a.c1) {
            ++overlapping;
            continue;
        }
        open.emplace(a.c1, a);
        kept.push_back(a);
    }
    return kept;
}

// What every sheet of a book reads against: the shared strings and styles,
// the book (for its notes and styles), its date system and its count of records.
struct BookContext
{
    // The references point at locals of ReadBook, which outlive the context.
    const std::vector<QString> &strings;
    const std::vector<int> &xfStyles;
    const std::vector<QStringList> &xfDropped;
    Book &book;
    bool date1904;
    ReadNotes &notes = book.notes;
    // Counts over the whole book, so many sheets cannot each use the full limit.
    size_t records = 0;
    std::map<int, bool> dateStyles; // by grid style, as found

    bool IsDateStyle(int style)
    {
        // A number format is compiled once for each style, not once for each cell; a new entry
        // starts as false and gets its answer below.
        const auto [it, added] = dateStyles.try_emplace(style);
        if (added)
            it->second = TF1NumberFormat::CompileForDisplay(book.styles[size_t(style)].numberFormat).IsDate();
        return it->second;
    }

    // The style itself when it shows dates, else the same with a date format.
    int DateStyle(int style, bool withTime)
    {
        if (IsDateStyle(style))
            return style;
        // A copy, since the style found may belong to other cells. StyleIndex adds it only when no
        // equal style exists.
        Style dated = book.styles[size_t(style)];
        dated.numberFormat = withTime ? QStringLiteral("yyyy-m-d h:mm:ss") : QStringLiteral("yyyy-m-d");
        return book.StyleIndex(dated);
    }

    void AddRecords(size_t count)
    {
        records += count;
        if (records > kMaxBookRecords)
            throw ReadError(kTooLarge);
    }
};

// Reads one worksheet part into one Sheet and is used once. Cells go first into a map ordered by
// row and column, because elements may repeat a cell or come out of order and because formulas
// look their cells up there. Only at the end of Parse do cells and merged areas reach the sheet;
// the other settings are written to it directly.
class SheetParser
{
public:
    SheetParser(Sheet &sheet, BookContext &book) : sheet_(sheet), book_(book) {}

    void Parse(Xml &x)
    {
        if (!x.NextChild())
            return;
        while (x.NextChild()) {
            const QStringView n = x.name();
            if (n == u"dimension")
                ReadDimension(x);
            else if (n == u"sheetViews")
                ReadViews(x);
            else if (n == u"sheetFormatPr")
                ReadFormatDefaults(x);
            else if (n == u"cols")
                ReadCols(x);
            else if (n == u"sheetData")
                ReadRows(x);
            else if (n == u"mergeCells")
                ReadMerges(x);
            else if (n == u"printOptions")
                ReadPrintOptions(x);
            else if (n == u"pageMargins")
                ReadMargins(x);
            else if (n == u"pageSetup")
                ReadPageSetup(x);
            else if (n == u"rowBreaks")
                ReadBreaks(x, sheet_.rowBreaks);
            else if (n == u"colBreaks")
                ReadBreaks(x, sheet_.colBreaks);
            else if (n == u"dataValidations")
                Drop(x, QStringLiteral("下拉列表(数据有效性)"));
            else
                x.skipCurrentElement();
        }
        // Formulas may read cells further down, so computing waits for the whole part. It must
        // come before the loop below, which moves the cells out of the map.
        ComputeMissingResults();
        // The map's order gives the row-major order that Sheet::cells promises.
        for (auto &[at, cell] : cells_)
            sheet_.cells.push_back(std::move(cell));
        sheet_.merges = DisjointAreas(std::move(merges_), book_.notes.overlappingMerges);
    }

private:
    void Extend(int row, int col)
    {
        // The extent only grows and stops at the grid: a dimension ending at ZZ70000 gives 65536
        // rows and 256 columns.
        sheet_.maxRow = std::max(sheet_.maxRow, std::min(row, kMaxRows));
        sheet_.maxCol = std::max(sheet_.maxCol, std::min(col, kMaxCols));
    }

    // The grid style of a cell format of the file, noting what it holds that
    // the grid has no place for.
    int StyleOf(int xf)
    {
        // An unknown number falls back to style 0, the default.
        if (xf < 0 || size_t(xf) >= book_.xfStyles.size())
            return 0;
        for (const QString &feature : book_.xfDropped[size_t(xf)])
            book_.notes.dropped.insert(feature);
        return book_.xfStyles[size_t(xf)];
    }

    // A height in points as twips; what no row can be is held within reach of an int.
    static int TwipsAttr(const Xml &x, QStringView name)
    {
        // A twip is 1/20 of a point: 15 points give 300. The clamp keeps the product at 20,000,000
        // or less.
        return int(std::lround(std::clamp(x.DoubleAttr(name, 0), 0.0, 1e6) * 20));
    }

    void Drop(Xml &x, const QString &feature)
    {
        book_.notes.dropped.insert(feature);
        x.skipCurrentElement();
    }

    void ReadDimension(Xml &x)
    {
        const QStringView ref = x.Attr(u"ref");
        const qsizetype colon = ref.indexOf(u':');
        int row, col;
        // Only the far corner matters. A1 alone is passed over because an empty sheet states it
        // too and would otherwise gain a row and a column.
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
                // Only frozen panes count their splits in rows and columns; for others ySplit and
                // xSplit are distances in twips.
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
        // customHeight without a height gives 0, which leaves the grid's own height in force.
        if (x.BoolAttr(u"customHeight", false) || x.HasAttr(u"defaultRowHeight"))
            sheet_.defaultRowHeight = TwipsAttr(x, u"defaultRowHeight");
        // The default width counts its padding; the base width counts digits alone.
        if (x.HasAttr(u"defaultColWidth"))
            sheet_.defaultColWidth = UnitsFromFileWidth(x.DoubleAttr(u"defaultColWidth", 0));
        else if (x.HasAttr(u"baseColWidth"))
            sheet_.defaultColWidth = int(std::lround(std::clamp(x.DoubleAttr(u"baseColWidth", 0), 0.0, 255.0) * 256));
        x.skipCurrentElement();
    }

    void ReadCols(Xml &x)
    {
        while (x.NextChild()) {
            if (x.name() == u"col") {
                const int first = std::max(1, x.IntAttr(u"min", 1));
                // An entry may run to column 16384; the limit keeps the loop to the grid's 256
                // columns.
                const int last = std::min(kMaxCols, x.IntAttr(u"max", first));
                const bool hidden = x.BoolAttr(u"hidden", false);
                const bool hasWidth = x.HasAttr(u"width");
                const int units = UnitsFromFileWidth(x.DoubleAttr(u"width", 0));
                const int style = StyleOf(x.IntAttr(u"style", 0));
                for (int c = first; c <= last; ++c) {
                    // A hidden column may be saved with width 0. That width is not stored, so the
                    // column has the default width once it is shown.
                    if (hasWidth && !(hidden && units == 0))
                        sheet_.colWidths[c] = units;
                    if (hidden)
                        sheet_.hiddenCols.insert(c);
                    // A formatted column belongs to the sheet even without cells, so the extent
                    // grows to reach it.
                    if (style > 0) {
                        sheet_.colStyles[c] = style;
                        Extend(1, c);
                    }
                }
            }
            x.skipCurrentElement();
        }
    }

    // A row or cell without a number follows the one before it; a number
    // that is not one of Excel's rows or columns makes no cell.
    void ReadRows(Xml &x)
    {
        int row = 0;
        while (x.NextChild()) {
            if (x.name() != u"row") {
                x.skipCurrentElement();
                continue;
            }
            if (++rowElements_ > kMaxPartRows)
                throw ReadError(kTooLarge);
            // After an unreadable number row is kNoLine and NextLine keeps it there, so unnumbered
            // rows that follow do not land in a wrong place.
            row = x.HasAttr(u"r") ? LineNumber(x.Attr(u"r")) : NextLine(row);
            const bool inSheet = row >= 1 && row <= kMaxRows;
            if (inSheet && x.HasAttr(u"ht"))
                sheet_.rowHeights[row] = TwipsAttr(x, u"ht");
            if (inSheet && x.BoolAttr(u"hidden", false))
                sheet_.hiddenRows.insert(row);
            const int style = StyleOf(x.IntAttr(u"s", 0));
            // The style of a row counts only together with customFormat.
            if (inSheet && style > 0 && x.BoolAttr(u"customFormat", false)) {
                sheet_.rowStyles[row] = style;
                Extend(row, 1);
            }
            // Rows off the grid are still read, so that their filled cells are counted in the
            // notes.
            ReadRowCells(x, row);
        }
    }

    void ReadRowCells(Xml &x, int row)
    {
        int col = 0;
        while (x.NextChild()) {
            if (x.name() != u"c") {
                x.skipCurrentElement();
                continue;
            }
            if (++cellElements_ > kMaxPartCells)
                throw ReadError(kTooLarge);
            // A cell's own reference wins over the number of its row. In row 1, the cells A1, one
            // unnumbered, D1 and one unnumbered take columns 1, 2, 4 and 5.
            int cellRow = row;
            if (!x.HasAttr(u"r"))
                col = NextLine(col);
            else if (!ParseCellRef(x.Attr(u"r"), cellRow, col))
                cellRow = col = kNoLine;
            // Read even when the cell will not be kept: the reader must get past the element, and
            // a shared formula written out beyond the grid may serve cells within it.
            Cell cell = ReadCell(x, cellRow, col);
            if (cellRow == kNoLine || col == kNoLine) {
                ++book_.notes.badRefs;
            } else if (cellRow > kMaxRows || col > kMaxCols) {
                if (cell.kind != CellKind::Blank)
                    ++book_.notes.beyondGrid;
            } else {
                Keep(cellRow, col, std::move(cell));
            }
        }
    }

    // A later element of the same cell replaces the earlier one; a blank
    // without a format holds nothing.
    void Keep(int row, int col, Cell cell)
    {
        const std::pair at(row, col);
        if (cell.kind == CellKind::Blank && cell.style == 0) {
            // An earlier element may have filled this cell, so its entry goes and its record is
            // given back.
            if (cells_.erase(at))
                --book_.records;
            return;
        }
        cell.row = row;
        cell.col = col;
        Extend(row, col);
        // Only a new key counts as a record; replacing a cell does not.
        const auto [it, added] = cells_.insert_or_assign(at, std::move(cell));
        if (added)
            book_.AddRecords(1);
    }

    // Formulas saved without their result (as scripts and libraries write
    // them) are computed once when of a common form; a formula reading
    // another such cell waits for a later round. What stays without a value
    // is named in the notes.
    void ComputeMissingResults()
    {
        // Pointers into the map stay valid, as std::map does not move its entries and nothing is
        // added or erased during the rounds.
        std::vector<std::pair<const std::pair<int, int>, Cell> *> pending;
        for (auto &entry : cells_)
            if (entry.second.kind == CellKind::Formula && entry.second.result == CellKind::Blank)
                pending.push_back(&entry);
        // Cells read by the rounds, bounded so a sheet of huge sums cannot freeze the import.
        size_t reads = 0;
        const F1XlsxFormula::Cells cells{
            [&](int row, int col) {
                ++reads;
                return NumberAt(row, col);
            },
            [&](const Area &area, const std::function<void(double)> &take) { return NumbersIn(area, take, reads); }};
        // With A1 reading B1, B1 reading C1 and C1 a number, the first round fails on A1 and
        // computes B1, and the second computes A1. A result counts at once, so formulas that only
        // read cells before them in row order finish in one round.
        for (int round = 0; round < kMaxRounds && !pending.empty() && reads < kMaxReads; ++round) {
            const size_t before = pending.size();
            // The predicate does the work: it stores the result and has the entry leave the list.
            std::erase_if(pending, [&](auto *entry) {
                const std::optional<double> value = F1XlsxFormula::Evaluate(entry->second.formula, cells);
                if (value) {
                    entry->second.result = CellKind::Number;
                    entry->second.number = *value;
                }
                return value.has_value();
            });
            // A round that computes nothing changes nothing the next one could use, as with
            // formulas that read each other in a circle.
            if (pending.size() == before)
                break;
        }
        for (const auto *entry : pending)
            book_.notes.withoutValue << sheet_.name + u'!' + CellRefText(entry->first.first, entry->first.second);
    }

    // The number a cell gives a formula; nothing for text, errors and
    // formulas without a value yet.
    std::optional<double> NumberAt(int row, int col) const
    {
        // A cell with no entry counts as 0, like an empty one.
        const auto it = cells_.find({row, col});
        if (it == cells_.end())
            return 0.0;
        const Cell &c = it->second;
        // A formula stands for its result here. If that is still Blank it is unknown, not empty,
        // so the test below lets only real blanks be 0.
        const CellKind kind = c.kind == CellKind::Formula ? c.result : c.kind;
        if (kind == CellKind::Blank && c.kind != CellKind::Formula)
            return 0.0;
        return kind == CellKind::Number || kind == CellKind::Logical ? std::optional(c.number) : std::nullopt;
    }

    bool NumbersIn(const Area &area, const std::function<void(double)> &take, size_t &reads) const
    {
        // The map runs row by row, so between the two corners it also passes cells beside the
        // area: for B2:C3 it meets D2 and A3, which the column test skips. They count as reads,
        // since passing them takes time too.
        const auto end = cells_.upper_bound({area.r2, area.c2});
        for (auto it = cells_.lower_bound({area.r1, area.c1}); it != end; ++it) {
            // Past the limit the area has no value, and the loop over the rounds stops as well.
            if (++reads > kMaxReads)
                return false;
            if (it->first.second < area.c1 || it->first.second > area.c2)
                continue;
            const Cell &c = it->second;
            if (c.kind == CellKind::Formula && c.result == CellKind::Blank)
                return false;
            // Logicals and texts are skipped here, though NumberAt takes a single logical as 1 or
            // 0.
            if ((c.kind == CellKind::Formula ? c.result : c.kind) == CellKind::Number)
                take(c.number);
        }
        return true;
    }

    // A row or column number from 1 to Excel's last, else kNoLine.
    static int LineNumber(QStringView text)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= 1 && n <= kFileRows ? n : kNoLine;
    }

    // The line after `line` (0 before the first), kNoLine after Excel's last
    // or after a line that was no line.
    static int NextLine(int line) { return line >= 0 && line < kFileRows ? line + 1 : kNoLine; }

    // A shared formula is written out in its first cell; the cells it also
    // fills name it by its number and read it moved to their place.
    QString ReadFormula(Xml &x, int row, int col)
    {
        // The attributes are read first, because readElementText moves the reader past them.
        const bool shared = x.Attr(u"t") == u"shared";
        const QString index = x.Attr(u"si").toString();
        QString formula = x.readElementText();
        if (!shared)
            return formula;
        if (!formula.isEmpty()) {
            // Remembered with its own cell, from which the distances of the others are measured.
            sharedFormulas_[index] = {formula, row, col};
            return formula;
        }
        const auto master = sharedFormulas_.find(index);
        // A formula A2*2 written in B2 is read in B5 as moved by 3 rows and 0 columns, A5*2.
        // Without a first cell or a valid place the formula is empty, and ReadCell goes by the
        // stored value alone.
        return master == sharedFormulas_.end() || row < 1 || col < 1
            ? QString()
            : F1XlsxFormula::Shifted(master->second.formula, row - master->second.row, col - master->second.col);
    }

    Cell ReadCell(Xml &x, int row, int col)
    {
        Cell cell;
        cell.style = StyleOf(x.IntAttr(u"s", 0));
        // Copied, because the children are read before it is used.
        const QString type = x.Attr(u"t").toString();
        QString value, formula;
        bool hasValue = false;
        while (x.NextChild()) {
            if (x.name() == u"v") {
                value = x.readElementText();
                hasValue = true;
            } else if (x.name() == u"f") {
                formula = ReadFormula(x, row, col);
            } else if (x.name() == u"is") {
                bool formatted = false;
                value = ReadStringItem(x, formatted);
                if (formatted)
                    book_.notes.dropped.insert(kRichText);
                hasValue = true;
            } else {
                x.skipCurrentElement();
            }
        }
        // Only a format, if that: the cell stays Blank and Keep decides whether to hold it.
        if (!hasValue && formula.isEmpty())
            return cell;
        if (type == u"s") {
            bool ok = false;
            const qulonglong i = value.toULongLong(&ok);
            // A wrong number means a damaged book, so the read fails rather than show a wrong
            // text.
            if (!ok || i >= book_.strings.size())
                throw ReadError(QStringLiteral("Excel 工作簿的共享文本编号 %1 无效").arg(value));
            cell.kind = CellKind::Text;
            cell.text = book_.strings[i];
        } else if (type == u"d") {
            ReadIsoDate(value, cell);
        } else if (type == u"inlineStr" || type == u"str") {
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
            // With a formula but no value the text is empty, does not parse and leaves Blank.
            cell.kind = ok && std::isfinite(cell.number) ? CellKind::Number : CellKind::Blank;
            // Only the style tells a date from a plain number. Value 0 in a 1904 book is
            // 1904-01-01 and becomes 1462.
            if (cell.kind == CellKind::Number && book_.date1904 && book_.IsDateStyle(cell.style))
                cell.number += k1904Days;
        }
        // An empty text without a formula holds nothing. With a formula it stays Text, so a result
        // of "" is not taken for an absent one.
        if (cell.kind == CellKind::Text && cell.text.isEmpty() && formula.isEmpty())
            cell.kind = CellKind::Blank;
        if (IsErrorValue(formula)) { // an error value written as a formula of itself
            cell.kind = CellKind::Error;
            cell.text = formula;
        } else if (!formula.isEmpty()) {
            // Until here kind described the stored value; now it becomes the result, and Blank
            // marks the formula for ComputeMissingResults.
            cell.result = hasValue ? cell.kind : CellKind::Blank;
            cell.kind = CellKind::Formula;
            cell.formula = formula;
        }
        return cell;
    }

    // A date written as ISO text ("2024-03-05T08:30:00") becomes the number
    // the grid shows dates as; text that is no date stays text.
    void ReadIsoDate(const QString &value, Cell &cell)
    {
        const QDateTime at = QDateTime::fromString(value, Qt::ISODate);
        const QTime time = QTime::fromString(value, Qt::ISODate);
        if (!at.isValid() && !time.isValid()) {
            cell.kind = CellKind::Text;
            cell.text = value;
            return;
        }
        // Text that is a time alone has day 0. No 1904 shift is needed, as the text names the date
        // itself.
        const double day = at.isValid() ? TF1NumberFormat::DateToSerial(at.date()) : 0;
        const QTime clock = at.isValid() ? at.time() : time;
        cell.kind = CellKind::Number;
        // 08:30 is 30,600,000 ms, or 0.3542 of a day.
        cell.number = day + clock.msecsSinceStartOfDay() / 86400000.0;
        // Without a date format the cell would show a bare number.
        cell.style = book_.DateStyle(cell.style, clock.msecsSinceStartOfDay() != 0);
    }

    void ReadMerges(Xml &x)
    {
        while (x.NextChild()) {
            const QStringView ref = x.Attr(u"ref");
            const qsizetype colon = ref.indexOf(u':');
            Area a;
            if (x.name() == u"mergeCell" && colon > 0 && ParseCellRef(ref.left(colon), a.r1, a.c1)
                && ParseCellRef(ref.mid(colon + 1), a.r2, a.c2)) {
                if (a.r1 > a.r2)
                    std::swap(a.r1, a.r2);
                if (a.c1 > a.c2)
                    std::swap(a.c1, a.c2);
                // An area of one cell merges nothing, and one that leaves the grid is not cut down
                // but skipped.
                if (a.r2 <= kMaxRows && a.c2 <= kMaxCols && (a.r1 != a.r2 || a.c1 != a.c2)) {
                    book_.AddRecords(1);
                    merges_.push_back(a);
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
        // Margins that are absent keep the defaults of PageSetup.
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
    void ReadBreaks(Xml &x, std::vector<int> &breaks)
    {
        while (x.NextChild()) {
            const int id = x.IntAttr(u"id", -1);
            if (x.name() == u"brk" && id > 0 && id < kMaxRows) {
                book_.AddRecords(1);
                breaks.push_back(id + 1);
            }
            x.skipCurrentElement();
        }
    }

    Sheet &sheet_;
    BookContext &book_;
    std::map<std::pair<int, int>, Cell> cells_; // by row, then column
    size_t rowElements_ = 0, cellElements_ = 0; // as read, kept or not
    std::vector<Area> merges_;
    struct SharedFormula
    {
        QString formula;
        int row, col;
    };
    std::map<QString, SharedFormula> sharedFormulas_; // by number
};

// ---- workbook -------------------------------------------------------------

QString ResolveTarget(const QString &base, QString target)
{
    // A target with a leading slash counts from the root of the package, others from the folder of
    // the part that names them: "../comments1.xml" seen from xl/worksheets/ is xl/comments1.xml.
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

std::map<QString, QString> ReadRelationships(const Package &package, const QString &relsPart, const QString &base)
{
    std::map<QString, QString> targets;
    // A part without relationships need not have this file, which is no error.
    if (!package.Has(relsPart))
        return targets;
    Xml x(package.Part(relsPart), relsPart);
    if (x.NextChild())
        while (x.NextChild()) {
            // External targets are links out of the package and name no part.
            if (x.name() == u"Relationship" && x.Attr(u"TargetMode") != u"External")
                targets[x.Attr(u"Id").toString()] = ResolveTarget(base, x.Attr(u"Target").toString());
            x.skipCurrentElement();
        }
    x.Check();
    return targets;
}

struct SheetEntry
{
    QString name, part;
    bool hidden = false;
};

struct WorkbookPart
{
    std::vector<SheetEntry> sheets; // in tab order
    int activeTab = 0;
    bool date1904 = false; // dates count days from 1904-01-01
};

WorkbookPart ReadWorkbook(const Package &package, const QString &workbookPart, ReadNotes &notes)
{
    // For xl/workbook.xml the base is xl/ and the relationships are in xl/_rels/workbook.xml.rels.
    // Without a slash lastIndexOf gives -1, so the base is empty.
    const QString base = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    const QString rels = base + "_rels/" + workbookPart.mid(base.size()) + ".rels";
    const auto targets = ReadRelationships(package, rels, base);
    WorkbookPart book;
    Xml x(package.Part(workbookPart), workbookPart);
    if (x.NextChild())
        while (x.NextChild()) {
            if (x.name() == u"workbookPr") {
                book.date1904 = x.BoolAttr(u"date1904", false);
                x.skipCurrentElement();
            } else if (x.name() == u"bookViews") {
                while (x.NextChild()) {
                    if (x.name() == u"workbookView")
                        book.activeTab = x.IntAttr(u"activeTab", 0);
                    x.skipCurrentElement();
                }
            } else if (x.name() == u"sheets") {
                while (x.NextChild()) {
                    // Sheets name their part through r:id, which Attr finds without the prefix;
                    // sheetId is a different attribute.
                    const auto target = targets.find(x.Attr(u"id").toString());
                    // Chart sheets and other non-worksheets carry no cells.
                    if (book.sheets.size() == kMaxSheets)
                        throw ReadError(QStringLiteral("Excel 工作簿的工作表超过 %1 个，无法读取").arg(kMaxSheets));
                    if (x.name() == u"sheet" && target != targets.end() && target->second.contains(u"worksheets/"))
                        book.sheets.push_back({x.Attr(u"name").toString(), target->second,
                                               x.HasAttr(u"state") && x.Attr(u"state") != u"visible"});
                    x.skipCurrentElement();
                }
            } else if (x.name() == u"definedNames") {
                while (x.NextChild()) {
                    if (x.Attr(u"name").compare(u"_xlnm.Print_Titles", Qt::CaseInsensitive) == 0)
                        notes.dropped.insert(QStringLiteral("打印标题"));
                    x.skipCurrentElement();
                }
            } else {
                x.skipCurrentElement();
            }
        }
    x.Check();
    return book;
}

QString WorkbookPartName(const Package &package)
{
    // The package may name its main part freely; the usual path serves when no relationship fits.
    for (const auto &[id, target] : ReadRelationships(package, QStringLiteral("_rels/.rels"), QString()))
        if (target.endsWith(u".xml") && target.contains(u"workbook", Qt::CaseInsensitive))
            return target;
    return QStringLiteral("xl/workbook.xml");
}

void ApplyExtents(const QString &text, Book &book)
{
    const QStringList extents = text.split(u';');
    // Entries go to the sheets in order: with "100x26;20x5" the first has 100 rows and 26 columns.
    // They replace the extent gathered from the cells, and an entry that is malformed or off the
    // grid leaves its sheet as it was.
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
    // value(1) gives an empty text when there is no second part, so ok is false then.
    const double size = parts.value(1).toDouble(&ok);
    if (parts.size() == 2 && !parts[0].isEmpty() && ok && size > 0 && size < 410) {
        book.defaultFont.name = parts[0];
        book.defaultFont.size = size;
    }
}

// The custom properties of our own files.
void ApplyCustomProperties(const QByteArray &customXml, Book &book)
{
    // Errors in this part are not raised: reading stops and what was applied before stays.
    QXmlStreamReader x(customXml);
    if (!x.readNextStartElement())
        return;
    while (x.readNextStartElement()) {
        const QString name = x.attributes().value(QLatin1String("name")).toString();
        // The value sits in a child element that names its type, so the text of children must be
        // included.
        const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name == QLatin1String(kExtentsProperty))
            ApplyExtents(text, book);
        else if (name == QLatin1String(kDefaultFontProperty))
            ApplyDefaultFont(text, book);
    }
}

// The tab a book opens at: the active one, unless it is hidden (the grid
// shows every sheet), then the first that is not.
int OpeningTab(const std::vector<SheetEntry> &entries, int activeTab)
{
    if (activeTab >= 0 && size_t(activeTab) < entries.size() && !entries[size_t(activeTab)].hidden)
        return activeTab;
    const auto visible = std::find_if(entries.begin(), entries.end(), [](const SheetEntry &e) { return !e.hidden; });
    // When every sheet is hidden the first one opens.
    return visible == entries.end() ? 0 : int(visible - entries.begin());
}

// Comments hang on a sheet by a relationship of their own.
bool HasComments(const Package &package, const QString &sheetPart)
{
    const qsizetype slash = sheetPart.lastIndexOf(u'/');
    const QString base = sheetPart.left(slash + 1);
    const auto targets = ReadRelationships(package, base + "_rels/" + sheetPart.mid(slash + 1) + ".rels", base);
    // The relationship's target is tested, not its type: a part whose path contains "comments"
    // counts.
    return std::any_of(targets.begin(), targets.end(),
                       [](const auto &t) { return t.second.contains(u"comments", Qt::CaseInsensitive); });
}

Book ReadBook(const QByteArray &bytes)
{
    const Package package(bytes);
    const QString workbookPart = WorkbookPartName(package);
    if (!package.Has(workbookPart))
        throw ReadError(QStringLiteral("文件不是 Excel 工作簿(.xlsx)"));
    Book book;
    const WorkbookPart workbook = ReadWorkbook(package, workbookPart, book.notes);
    const std::vector<SheetEntry> &entries = workbook.sheets;
    if (entries.empty())
        throw ReadError(QStringLiteral("Excel 工作簿中没有工作表"));

    const QString base = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    std::vector<QString> strings;
    if (const QString part = base + "sharedStrings.xml"; package.Has(part)) {
        Xml x(package.Part(part), part);
        strings = ReadSharedStrings(x, book.notes);
        x.Check();
    }
    // Read before the styles, which turn theme colours into plain ones as they are parsed.
    ThemeColors theme = kOfficeTheme;
    if (const QString part = base + "theme/theme1.xml"; package.Has(part)) {
        Xml x(package.Part(part), part);
        theme = ReadTheme(x);
        x.Check();
    }
    StylesParser styles(theme);
    if (const QString part = base + "styles.xml"; package.Has(part)) {
        Xml x(package.Part(part), part);
        styles.Parse(x, book);
        x.Check();
        // The first cell format is the one cells without a number use, so its font becomes the
        // book's default.
        if (!styles.xfStyles.empty()) // the workbook's own default
            book.defaultFont = book.styles[size_t(styles.xfStyles.front())].font;
    }
    BookContext context{strings, styles.xfStyles, styles.xfDropped, book, workbook.date1904};
    std::set<QString> partsRead;
    for (const SheetEntry &entry : entries) {
        // A second sheet on the same part is refused as damage. Names are compared in lower case
        // because Locate ignores case.
        if (!partsRead.insert(entry.part.toLower()).second)
            throw ReadError(QStringLiteral("Excel 工作簿已损坏：多个工作表共用 %1").arg(entry.part));
        // The reference holds only until the next sheet is added; the parser is gone by then.
        Sheet &sheet = book.sheets.emplace_back();
        sheet.name = entry.name;
        Xml x(package.Part(entry.part), entry.part);
        SheetParser(sheet, context).Parse(x);
        x.Check();
        if (HasComments(package, entry.part))
            book.notes.dropped.insert(QStringLiteral("批注"));
        if (entry.hidden)
            book.notes.dropped.insert(QStringLiteral("工作表的隐藏(照常显示)"));
    }
    // Last, because the extents need the sheets in place and both properties override what was
    // read from the other parts.
    if (const QString part = QStringLiteral("docProps/custom.xml"); package.Has(part))
        ApplyCustomProperties(package.Part(part), book);
    book.activeSheet = OpeningTab(entries, workbook.activeTab);
    return book;
}

} // namespace

bool Read(const QByteArray &bytes, Book &book, QString &error)
{
    try {
        // Assigned only when the whole read succeeded, so after a failure the caller's book is as
        // it was, with the reason in error.
        book = ReadBook(bytes);
        return true;
    } catch (const ReadError &e) {
        error = QString::fromStdString(e.what());
        return false;
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported like a book over the limits.
        error = kTooLarge;
        return false;
    }
}

} // namespace TF1XlsxReader
