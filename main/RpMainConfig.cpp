/*
 * Opens the configuration file afresh for each call and reads or writes one value in it. Reads
 * hand the caller's default on to the file object; the three writes share one wrapper that turns
 * an exception into a logged warning. Dates are read as text and parsed here, so a malformed one
 * falls back to the default just as a missing one does.
 */
#include "RpMainConfig.h"

#include "IniFile.h"
#include "PublicVar_Lib.h"

#include <functional>

namespace RpMainConfig {

namespace {

IniFile Config()
{
    return IniFile(TvePublicVar::GetConfigFile());
}

// Opening the file and writing to it both happen inside the try, so a failure of either ends in
// the log and not at the caller.
void WriteIgnoringFailure(const std::function<void(IniFile &)> &write)
{
    try {
        IniFile config = Config();
        write(config);
    } catch (const std::exception &error) {
        qWarning("KoZncfg.ini not written: %s", error.what());
    }
}

} // namespace

QString ReadString(const QString &section, const QString &key, const QString &defaultValue)
{
    return Config().ReadString(section, key, defaultValue);
}

int ReadInteger(const QString &section, const QString &key, int defaultValue)
{
    return Config().ReadInteger(section, key, defaultValue);
}

bool ValueExists(const QString &section, const QString &key)
{
    return Config().ValueExists(section, key);
}

QDate ParseDateText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Position 10 is the first character after the date: "2009-01-07 08:30" passes with its blank,
    // while "2009-01-071" is refused instead of being cut to a valid date.
    if (trimmed.size() > 10 && trimmed[10] != QLatin1Char(' '))
        return QDate();
    return QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDate ReadDate(const QString &section, const QString &key, const QDate &defaultValue)
{
    const QDate value = ParseDateText(ReadString(section, key, QString()));
    return value.isValid() ? value : defaultValue;
}

void WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteIgnoringFailure([&](IniFile &config) { config.WriteString(section, key, value); });
}

void WriteInteger(const QString &section, const QString &key, int value)
{
    WriteIgnoringFailure([&](IniFile &config) { config.WriteInteger(section, key, value); });
}

void WriteDate(const QString &section, const QString &key, const QDate &value)
{
    WriteIgnoringFailure([&](IniFile &config) { config.WriteDate(section, key, value); });
}

} // namespace RpMainConfig
