#pragma once

#include <QFont>
#include <QString>
#include <array>

// A character set of the Windows font table: kept for FontCfg.ini and for
// choice lists; Qt chooses glyphs by itself.
struct TKoFontCharset
{
    const char *Name;
    int Value;
    const char *Caption; // UTF-8; the name itself where none is given
};

extern const std::array<TKoFontCharset, 19> KoFontCharsets;
// The sizes a font choice list offers.
extern const std::array<int, 16> KoFontSizes;

// The value of a character-set name (without case); 134 (GB2312) when unknown.
int FontCharsetValue(const QString &Name);

// The user's interface font, as FontCfg.ini [FontSetting] gives it. With
// Apply false nothing else is read and no font is applied.
class TKoFontSetting
{
public:
    explicit TKoFontSetting(const QString &FileName);

    int FontHeight = 0;
    int FontSize = 0;
    QString FontName;
    quint8 FontCharset = 0;
    bool Apply = false;
    bool ApplyToOrgTree = false;
    bool ApplyToCodeTree = false;

    // The font to apply: the face (substituted when it is a Windows face) at
    // FontSize points.
    QFont Font() const;
};

// The setting of this process, read from the program folder's FontCfg.ini on
// first use.
const TKoFontSetting &GetFontSetting();
