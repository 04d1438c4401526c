/*
 * Reads the interface font from an INI file and supplies the character-set and size tables. The
 * constructor reads the keys once and replaces unusable values with fallbacks; the height comes
 * last because measuring it needs the final face and size. GetFontSetting keeps one instance for
 * the whole process, so a changed file takes effect only after a restart.
 */
#include "KoFontSetting.h"

#include "FontSubstitution.h"
#include "IniFile.h"
#include "ProgramFolder.h"

#include <QFontMetrics>

// The row count is part of the type and repeated in the header: change both together, as too few
// rows would leave entries with a null Name.
const std::array<TKoFontCharset, 19> KoFontCharsets = {{
    {"DEFAULT_CHARSET", 1, "西方"},
    {"GB2312_CHARSET", 134, "中文(GB2312)"},
    {"CHINESEBIG5_CHARSET", 136, "中文(BIG5)"},
    {"ANSI_CHARSET", 0, "ANSI_CHARSET"},
    {"SYMBOL_CHARSET", 2, "SYMBOL_CHARSET"},
    {"SHIFTJIS_CHARSET", 128, "SHIFTJIS_CHARSET"},
    {"HANGEUL_CHARSET", 129, "HANGEUL_CHARSET"},
    {"OEM_CHARSET", 255, "OEM_CHARSET"},
    {"JOHAB_CHARSET", 130, "JOHAB_CHARSET"},
    {"HEBREW_CHARSET", 177, "HEBREW_CHARSET"},
    {"ARABIC_CHARSET", 178, "ARABIC_CHARSET"},
    {"GREEK_CHARSET", 161, "GREEK_CHARSET"},
    {"TURKISH_CHARSET", 162, "TURKISH_CHARSET"},
    {"VIETNAMESE_CHARSET", 163, "VIETNAMESE_CHARSET"},
    {"THAI_CHARSET", 222, "THAI_CHARSET"},
    {"EASTEUROPE_CHARSET", 238, "EASTEUROPE_CHARSET"},
    {"RUSSIAN_CHARSET", 204, "RUSSIAN_CHARSET"},
    {"MAC_CHARSET", 77, "MAC_CHARSET"},
    {"BALTIC_CHARSET", 186, "BALTIC_CHARSET"},
}};

const std::array<int, 16> KoFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

namespace {

const QString DefaultFace = QStringLiteral("宋体");
constexpr int Gb2312Charset = 134;

} // namespace

int FontCharsetValue(const QString &Name)
{
    for (const TKoFontCharset &charset : KoFontCharsets)
        if (Name.compare(QLatin1String(charset.Name), Qt::CaseInsensitive) == 0)
            return charset.Value;
    return Gb2312Charset;
}

TKoFontSetting::TKoFontSetting(const QString &FileName)
{
    const IniFile ini(FileName);
    const QString section = QStringLiteral("FontSetting");
    Apply = ini.ReadBool(section, QStringLiteral("Apply"), false);
    // The other members keep their initial values, an empty name and size 0, so callers must test
    // Apply before using Font().
    if (!Apply)
        return;
    ApplyToOrgTree = ini.ReadBool(section, QStringLiteral("ApplyToOrgTree"), true);
    ApplyToCodeTree = ini.ReadBool(section, QStringLiteral("ApplyToCodeTree"), true);
    FontName = ini.ReadString(section, QStringLiteral("FontName"), DefaultFace);
    if (!IsFontFamilyAvailable(FontName))
        FontName = DefaultFace;
    FontSize = ini.ReadInteger(section, QStringLiteral("FontSize"), 9);
    // A size of 4 becomes 9 while 5 is kept; there is no upper limit.
    if (FontSize < 5)
        FontSize = 9;
    // The table's values run from 0 to 255, so the narrowing to quint8 loses nothing.
    FontCharset = quint8(
        FontCharsetValue(ini.ReadString(section, QStringLiteral("FontCharset"), QStringLiteral("GB2312_CHARSET"))));
    // -1 means "not given": the height is then measured from the font, which relies on FontName
    // and FontSize being set above.
    FontHeight = ini.ReadInteger(section, QStringLiteral("FontHeight"), -1);
    if (FontHeight == -1)
        FontHeight = QFontMetrics(Font()).height();
}

QFont TKoFontSetting::Font() const
{
    return SubstitutedFont(FontName, FontSize);
}

const TKoFontSetting &GetFontSetting()
{
    static const TKoFontSetting setting(DataPath(QStringLiteral("FontCfg.ini")));
    return setting;
}
