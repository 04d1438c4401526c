/*
 * Reads and writes single INI values, each through an IniFile made for that one call, so no state
 * is shared between calls. Dates and colours are read as strings and then parsed.
 */
#include "KoIniUtils.h"

#include "ColorText.h"
#include "IniFile.h"
#include "TextConvert.h"

bool TKoIniUtils::ReadBool(const QString &fileName, const QString &section, const QString &ident, bool defaultValue)
{
    return IniFile(fileName).ReadBool(section, ident, defaultValue);
}

QDateTime TKoIniUtils::ReadDateTime(const QString &fileName, const QString &section, const QString &ident,
                                    const QDateTime &defaultValue)
{
    // A missing key reads as an empty string, which fails to parse like malformed text does, so
    // one test covers both cases.
    QDateTime value;
    return TryStrToDateTime(ReadString(fileName, section, ident, QString()), value) ? value : defaultValue;
}

QString TKoIniUtils::ReadString(const QString &fileName, const QString &section, const QString &ident,
                                const QString &defaultValue)
{
    return IniFile(fileName).ReadString(section, ident, defaultValue);
}

QColor TKoIniUtils::ReadColor(const QString &fileName, const QString &section, const QString &ident,
                              const QColor &defaultValue)
{
    QColor value;
    // For a missing key the default makes a round trip through its text form; for malformed text
    // defaultValue is returned directly.
    return StringToColor(ReadString(fileName, section, ident, ColorToString(defaultValue)), value) ? value
                                                                                                   : defaultValue;
}

void TKoIniUtils::WriteBool(const QString &fileName, const QString &section, const QString &ident, bool value)
{
    IniFile(fileName).WriteBool(section, ident, value);
}

void TKoIniUtils::WriteString(const QString &fileName, const QString &section, const QString &ident,
                              const QString &value)
{
    IniFile(fileName).WriteString(section, ident, value);
}
