/*
 * Stores options and macros as plain "name=value" lines in one list that is searched from the
 * front. Reads, tests and writes lower the name first and go through IndexOf, so the case of a
 * caller's name does not matter. Expand runs over the same list in order, and a value put in by
 * one line is searched by the later ones.
 */
#include "veAttribStrings.h"

int TAttribStrings::IndexOf(const QString &lowerName) const
{
    // The "=" ends the name, so "row" does not find "rowaftercol=1".
    const QString prefix = lowerName + QLatin1Char('=');
    for (int i = 0; i < Strings.size(); ++i)
        if (Strings[i].startsWith(prefix))
            return i;
    return -1;
}

QString TAttribStrings::GetValue(const QString &name, const QString &defaultValue) const
{
    const QString lower = name.toLower();
    const int at = IndexOf(lower);
    return at < 0 ? defaultValue : Strings[at].mid(lower.size() + 1);
}

bool TAttribStrings::HasValue(const QString &name) const
{
    return IndexOf(name.toLower()) >= 0;
}

void TAttribStrings::SetValue(const QString &name, const QString &value)
{
    const QString lower = name.toLower();
    const QString line = lower + QLatin1Char('=') + value;
    const int at = IndexOf(lower);
    if (at < 0)
        Strings << line;
    else
        Strings[at] = line;
}

QStringList TAttribStrings::Names() const
{
    QStringList names;
    for (const QString &line : Strings)
        names << line.section(QLatin1Char('='), 0, 0);
    return names;
}

QString TReportMacro::Expand(const QString &text) const
{
    QString result = text;
    for (const QString &line : Strings) {
        const int equals = line.indexOf(QLatin1Char('='));
        // For a line "=x" the search text would be a bare "&", and every one in the text would be
        // replaced.
        if (equals <= 0)
            continue;
        result.replace(QLatin1Char('&') + line.left(equals), line.mid(equals + 1), Qt::CaseSensitive);
    }
    return result;
}
