/*
 * Keeps named values in one string, Text, each entry written as <~name=~value~>. Reading and
 * writing both find an entry by searching for its key, and the typed accessors only convert to and
 * from text around GetValue and SetValue. A missing or unclosed entry reads as the caller's
 * default.
 */
#include "veStringVar.h"

#include "TextConvert.h"

#include <algorithm>

namespace {

const QString EntryEnd = QStringLiteral("~>");

// Only ASCII letters change: stored names were lower-cased byte by byte.
QString EntryKey(const QString &name)
{
    QString lower = name;
    for (QChar &ch : lower)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    // The marks on both sides make the whole name match: a search for "no" does not stop at
    // "<~node=~".
    return QStringLiteral("<~") + lower + QStringLiteral("=~");
}

} // namespace

QString TveStringVar::GetValue(const QString &name, const QString &defaultValue) const
{
    const QString key = EntryKey(name);
    const int at = Text.indexOf(key);
    if (at < 0)
        return defaultValue;
    const int valueStart = at + key.size();
    const int end = Text.indexOf(EntryEnd, valueStart);
    return end < 0 ? defaultValue : Text.mid(valueStart, end - valueStart);
}

QDate TveStringVar::GetDate(const QString &name, const QDate &defaultValue) const
{
    QDate value;
    return TryStrToDate(GetValue(name, DateToStr(defaultValue)), value) ? value : defaultValue;
}

bool TveStringVar::GetBool(const QString &name, bool defaultValue) const
{
    // The default counts only when the entry is missing; stored text other than "1", even "true",
    // reads as false.
    return GetValue(name, defaultValue ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1");
}

int64_t TveStringVar::GetInt64(const QString &name, int64_t defaultValue) const
{
    return StrToInt64Def(GetValue(name, QString::number(defaultValue)), defaultValue);
}

int64_t TveStringVar::GetCount(const QString &name) const
{
    // Limits the count to the entry openings in Text: with three of them, a stored 5000 gives 3
    // and -2 gives 0.
    return std::clamp<int64_t>(GetInt64(name, 0), 0, Text.count(QStringLiteral("<~")));
}

void TveStringVar::SetValue(const QString &name, const QString &value)
{
    const QString key = EntryKey(name);
    const int at = Text.indexOf(key);
    const int end = at < 0 ? -1 : Text.indexOf(EntryEnd, at + key.size());
    if (end < 0) {
        Text += key + value + EntryEnd;
        return;
    }
    const int valueStart = at + key.size();
    // Only the old value is replaced, so the entry keeps its place whatever the new length.
    Text.replace(valueStart, end - valueStart, value);
}

void TveStringVar::SetDate(const QString &name, const QDate &value)
{
    SetValue(name, DateToStr(value));
}

void TveStringVar::SetBool(const QString &name, bool value)
{
    SetValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TveStringVar::SetInt64(const QString &name, int64_t value)
{
    SetValue(name, QString::number(value));
}
