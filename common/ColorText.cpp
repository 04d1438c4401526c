/*
 * Turns colours into settings text and back through a packed number with blue in the high byte and
 * red in the low one. Both directions share one table of names: writing searches it by value and
 * reading by name, before either turns to the numeric form. Alpha is not kept.
 */
#include "ColorText.h"

#include "TextConvert.h"

#include <array>

namespace {

struct NamedColor
{
    const char *name;
    uint32_t bgr;
};

constexpr std::array<NamedColor, 20> NamedColors = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// Red 255, green 128, blue 0 gives 0x0080FF, which ColorToString writes as "$000080FF".
uint32_t ToBgr(const QColor &color)
{
    return static_cast<uint32_t>(color.blue()) << 16 | static_cast<uint32_t>(color.green()) << 8
        | static_cast<uint32_t>(color.red());
}

} // namespace

QString ColorToString(const QColor &color)
{
    const uint32_t bgr = ToBgr(color);
    for (const NamedColor &named : NamedColors)
        if (named.bgr == bgr)
            return QString::fromLatin1(named.name);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString &text, QColor &color)
{
    for (const NamedColor &named : NamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            // The shift binds tighter than the mask, so each argument is one byte, red first.
            color = QColor(named.bgr & 0xFF, named.bgr >> 8 & 0xFF, named.bgr >> 16 & 0xFF);
            return true;
        }
    }
    // On failure the caller's colour is left untouched. A negative number fails too: -1 has FF as
    // its high byte.
    int32_t value = 0;
    // The high byte marks system and palette colours, which have no fixed value here.
    if (!TryStrToInt(text, value) || (static_cast<uint32_t>(value) >> 24) != 0)
        return false;
    color = QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
    return true;
}
