#pragma once

#include <QDate>
#include <QString>

// The main program's values in KoZncfg.ini. Reads fall back to their
// defaults; failed writes are passed over (the program goes on without them).
namespace RpMainConfig {

QString ReadString(const QString &section, const QString &key, const QString &defaultValue);
int ReadInteger(const QString &section, const QString &key, int defaultValue);
bool ValueExists(const QString &section, const QString &key);

// A date written as "yyyy-MM-dd", with or without a time after it; invalid
// when the text is no such date.
QDate ParseDateText(const QString &text);
QDate ReadDate(const QString &section, const QString &key, const QDate &defaultValue);

void WriteString(const QString &section, const QString &key, const QString &value);
void WriteInteger(const QString &section, const QString &key, int value);
void WriteDate(const QString &section, const QString &key, const QDate &value);

} // namespace RpMainConfig
