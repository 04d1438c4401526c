/*
 * Holds the grid colours of the process in one static object, filled from the settings file the
 * first time they are asked for. A single table of keys and member pointers drives both reading
 * and writing, so a colour is stored under the key it is read from. Standard exceptions during
 * either are logged and go no further.
 */
#include "RpColorCfgUnt.h"

#include "ColorText.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"

#include <QtDebug>

namespace {

const QString ColorSection = QStringLiteral("KoRp");

// The colour settings by key, in the order they are read and written.
struct ColorKey
{
    const char *key;
    QColor TRpRangeColors::*color;
};

// A further colour needs a field in TRpRangeColors and a row here; loading and saving then include
// it.
const ColorKey ColorKeys[] = {
    {"cReadOnlyRangeColor", &TRpRangeColors::cReadOnlyRangeColor},
    {"cNoPersonRangeColor", &TRpRangeColors::cNoPersonRangeColor},
    {"cHavePersonRangeColor", &TRpRangeColors::cHavePersonRangeColor},
    {"cFixNoPersonReadOnlyColor", &TRpRangeColors::cFixNoPersonReadOnlyColor},
    {"cFixHavePersonReadOnlyColor", &TRpRangeColors::cFixHavePersonReadOnlyColor},
};

const QString DrawFixedKey = QStringLiteral("gIsDrawFixedColor");

// The bare storage, without loading. LoadRangeColors must use this: calling RangeColors would
// re-enter the static initialiser that is running it.
TRpRangeColors &Colors()
{
    static TRpRangeColors colors;
    return colors;
}

} // namespace

TRpRangeColors &RangeColors()
{
    static const bool loaded = (LoadRangeColors(), true);
    Q_UNUSED(loaded);
    return Colors();
}

void GetColorCfgFolder(QString &Folder)
{
    Folder = DataFolder();
}

void LoadRangeColors()
{
    TRpRangeColors &colors = Colors();
    try {
        const IniFile ini(TvePublicVar::GetConfigFile());
        for (const ColorKey &entry : ColorKeys) {
            QColor color;
            // The present colour, as text, is the fallback for a missing key; a text that cannot
            // be parsed leaves the colour unchanged.
            if (StringToColor(
                    ini.ReadString(ColorSection, QString::fromLatin1(entry.key), ColorToString(colors.*entry.color)),
                    color))
                colors.*entry.color = color;
        }
        colors.gIsDrawFixedColor = ini.ReadBool(ColorSection, DrawFixedKey, colors.gIsDrawFixedColor);
    } catch (const std::exception &error) {
        qWarning() << "editor colours not read:" << error.what();
    }
}

void SaveRangeColors()
{
    // RangeColors loads first, so a save before any other use does not write the built-in colours
    // over the user's.
    const TRpRangeColors &colors = RangeColors();
    try {
        IniFile ini(TvePublicVar::GetConfigFile());
        for (const ColorKey &entry : ColorKeys)
            ini.WriteString(ColorSection, QString::fromLatin1(entry.key), ColorToString(colors.*entry.color));
        ini.WriteBool(ColorSection, DrawFixedKey, colors.gIsDrawFixedColor);
    } catch (const std::exception &error) {
        qWarning() << "editor colours not saved:" << error.what();
    }
}
