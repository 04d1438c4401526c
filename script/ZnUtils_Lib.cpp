/*
 * Compares names, takes item references apart, ranks value types, recognises aggregate names and
 * formats script errors, all without shared state and mostly without checking that the input is
 * well formed.
 */
#include "ZnUtils_Lib.h"

bool SameTextAscii(QStringView a, QStringView b)
{
    return CompareTextAscii(a, b) == 0;
}

int CompareTextAscii(QStringView a, QStringView b)
{
    // Folding goes to upper case, which also settles the order: "_" (95) sorts after "Z" (90). A
    // lookup in a sorted table relies on the same order.
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upper(a[i].unicode()), y = upper(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text comes first, so "Max" sorts before "MaxCurr".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void ZnRaiseError(int line, const QString &msg, const QString &token)
{
    QString text = msg;
    if (!token.isEmpty())
        text += QStringLiteral("：") + token;
    text += QStringLiteral("\r\n\r\n位于第 %1 行").arg(line);
    // The exception carries the line and the bare message beside the full text, so a handler need
    // not parse them out.
    throw TZnException(text, line, msg);
}

bool IsValidIdentifier(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

TZnTokenType PromoteNumericType(TZnTokenType a, TZnTokenType b)
{
    if (a == ttDate || b == ttDate)
        return ttDate;
    if (a == ttFloat || b == ttFloat)
        return ttFloat;
    // Any pair without a date or float ends here, so the caller must already have ruled out
    // non-numeric types.
    return ttInteger;
}

QString BoolToScriptText(bool b)
{
    return b ? QStringLiteral("T") : QStringLiteral("F");
}

bool ScriptTextToBool(const QString &s)
{
    return s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

QString GetItemSetID(const QString &ref)
{
    const qsizetype start = ref.startsWith(u'[') ? 1 : 0;
    const qsizetype dot = ref.indexOf(u'.');
    // For "[A01.A0101]" start is 1 and dot is 4, so three characters from 1 give "A01".
    return dot < 0 ? ref.mid(start) : ref.mid(start, dot - start);
}

QString GetItemID(const QString &ref)
{
    // Without a dot indexOf returns -1, so mid(0) keeps the whole text. "[A01.A0101]" first gives
    // "A0101]", and the chop then removes the bracket. An opening bracket is taken to imply a
    // closing one.
    QString id = ref.mid(ref.indexOf(u'.') + 1);
    if (ref.startsWith(u'['))
        id.chop(1);
    return id;
}

QString StripItemBrackets(const QString &ref)
{
    return ref.startsWith(u'[') ? ref.mid(1, ref.size() - 2) : ref;
}

bool IsAggregateFunction(const QString &name)
{
    static const char *const names[] = {"SUM",     "SUMCurr", "Avg",     "AvgCurr", "Min",
                                        "MinCurr", "Max",     "MaxCurr", "Count",   "CountCurr"};
    for (const char *n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsCurrentAggregate(const QString &name)
{
    // Tests the suffix only, not whether the rest is an aggregate. The length of at least 5 keeps
    // a bare "Curr" from counting.
    return name.size() >= 5 && name.right(4).compare(QLatin1String("Curr"), Qt::CaseInsensitive) == 0;
}

QString GetAggregateBaseName(const QString &name)
{
    QString base = name;
    if (IsCurrentAggregate(base))
        base.chop(4);
    static const char *const names[] = {"Sum", "Avg", "Max", "Min", "Count"};
    // Returns the spelling of the table, not the caller's: "SUMCurr" is cut to "SUM" and comes
    // back as "Sum".
    for (const char *n : names)
        if (base.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return QLatin1String(n);
    throw std::invalid_argument(("Invalid Function " + name).toStdString());
}
