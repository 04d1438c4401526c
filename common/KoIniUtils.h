#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

// One value of an INI file per call: the file is read (or written) afresh each
// time. Write failures raise IniFileError.
class TKoIniUtils
{
public:
    static bool ReadBool(const QString &fileName, const QString &section, const QString &ident, bool defaultValue);
    // The default when the key is missing or its text is not a date.
    static QDateTime ReadDateTime(const QString &fileName, const QString &section, const QString &ident,
                                  const QDateTime &defaultValue);
    static QString ReadString(const QString &fileName, const QString &section, const QString &ident,
                              const QString &defaultValue);
    // The default when the key is missing or its text is not a colour.
    static QColor ReadColor(const QString &fileName, const QString &section, const QString &ident,
                            const QColor &defaultValue);
    static void WriteBool(const QString &fileName, const QString &section, const QString &ident, bool value);
    static void WriteString(const QString &fileName, const QString &section, const QString &ident,
                            const QString &value);
};
