/*
 * Converts between the forms an .xlsx file uses and those of the grid: colours, cell references
 * and column widths. It also gives equal styles one index and sums up in one message what a read
 * left out. The conversions keep no state. The style table does: a hash index that follows the
 * public list of styles.
 */
#include "TF1XlsxBook.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

namespace F1Xlsx {

uint32_t ColorRefFromRgb(uint32_t rrggbb)
{
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

uint32_t RgbFromColorRef(uint32_t colorRef)
{
    return ColorRefFromRgb(colorRef); // the swap is its own inverse
}

// Asked of every cell a book writes: hashed from the fields, nothing built.
size_t StyleHash::operator()(const Style &s) const
{
    const Font &f = s.font;
    return qHashMulti(0, s.hAlign, s.vAlign, s.wrap, f.name, f.size, f.bold, f.italic, f.underline, f.strikeout,
                      f.color, f.charset, s.numberFormat, s.pattern, s.patternFg, s.patternBg, s.top.style, s.top.color,
                      s.left.style, s.left.color, s.bottom.style, s.bottom.color, s.right.style, s.right.color);
}

int Book::StyleIndex(const Style &style)
{
    // The list is public, so the index is rebuilt when the sizes differ; the first of equal styles
    // keeps its number. A style changed in place leaves the sizes equal and goes unnoticed, so
    // styles may only be appended.
    if (styleIndex_.size() != styles.size()) { // styles were filled directly
        styleIndex_.clear();
        for (size_t i = 0; i < styles.size(); ++i)
            styleIndex_.try_emplace(styles[i], int(i));
    }
    auto [it, added] = styleIndex_.try_emplace(style, int(styles.size()));
    if (added)
        styles.push_back(style);
    return it->second;
}

QString ReadNotes::Message() const
{
    QStringList parts;
    if (badRefs > 0)
        parts << QStringLiteral("%1 个单元格的位置无法识别，未读入").arg(badRefs);
    if (beyondGrid > 0)
        parts << QStringLiteral("%1 个单元格超出 65536 行或 256 列，未读入").arg(beyondGrid);
    if (overlappingMerges > 0)
        parts << QStringLiteral("%1 个合并区域与其他合并区域重叠，未合并").arg(overlappingMerges);
    if (!withoutValue.empty()) {
        constexpr qsizetype named = 10;
        QString cells = withoutValue.mid(0, named).join(u'、');
        if (withoutValue.size() > named)
            cells += QStringLiteral(" 等");
        parts << QStringLiteral("%1 个公式没有保存结果，也无法计算，显示为空：%2").arg(withoutValue.size()).arg(cells);
    }
    if (!dropped.empty())
        parts << QStringLiteral("表格不支持的内容未读入：%1")
                     .arg(QStringList(dropped.begin(), dropped.end()).join(u'、'));
    return parts.join(u'；');
}

bool IsErrorValue(QStringView text)
{
    static const QStringView errors[] = {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"};
    return std::find(std::begin(errors), std::end(errors), text) != std::end(errors);
}

// Reads "AB12" as column 1 * 26 + 2 = 28 and row 12. The limits are tested after each character,
// so a long run cannot overflow an int. On false, row and col may hold partial values.
bool ParseCellRef(QStringView ref, int &row, int &col)
{
    qsizetype i = 0;
    auto skipDollar = [&] {
        if (i < ref.size() && ref[i] == u'$')
            ++i;
    };
    skipDollar();
    col = 0;
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
    }
    skipDollar();
    row = 0;
    qsizetype digits = 0;
    for (; i < ref.size() && ref[i].isDigit(); ++i, ++digits) {
        row = row * 10 + ref[i].digitValue();
        if (row > 1048576)
            return false;
    }
    return i == ref.size() && col > 0 && digits > 0 && row > 0;
}

QString CellRefText(int row, int col)
{
    QString letters;
    // Columns have no zero digit, hence the c - 1: 28 gives B, then (28 - 1) / 26 = 1 gives A, so
    // "AB".
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// An .xlsx column width counts characters of the default font's digit (7
// pixels) plus 5 pixels of padding; the grid's unit is 1/256 of a character.
constexpr double kDigitPixels = 7, kPaddingPixels = 5;

double WidthCharsFromUnits(int units)
{
    return units / 256.0;
}

int UnitsFromFileWidth(double fileWidth)
{
    if (fileWidth <= 0)
        return 0;
    // Excel's widest column is 255 characters; beyond that the figure only has to stay an int.
    const double pixels = std::round(std::min(fileWidth, 1e6) * kDigitPixels);
    // Both formulas give 1 at 12 pixels, so widths run on without a jump. A file width of 9.14 is
    // 64 pixels, (64 - 5) / 7 = 8.43 characters and 2158 units.
    const double chars = pixels < kDigitPixels + kPaddingPixels ? pixels / (kDigitPixels + kPaddingPixels)
                                                                : (pixels - kPaddingPixels) / kDigitPixels;
    return int(std::lround(chars * 256));
}

} // namespace F1Xlsx
