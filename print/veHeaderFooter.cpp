/*
 * Converts between one text with line breaks and the stored list of lines.
 */
#include "veHeaderFooter.h"

void THeaderFooter::SetText(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Strings = normalized.split(QLatin1Char('\n'));
    // Here the split leaves an empty last entry: "a\n" gives "a" and "".
    if (normalized.isEmpty() || normalized.endsWith(QLatin1Char('\n')))
        Strings.removeLast();
}

QString THeaderFooter::Text() const
{
    QString text;
    for (const QString &line : Strings)
        text += line + QStringLiteral("\r\n");
    return text;
}
