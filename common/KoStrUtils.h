#pragma once

#include <QString>
#include <QStringList>

// The string utilities of UtilsManager.StrUtils. Positions are 1-based.
class TKoStrUtils
{
public:
    static bool IsDigitChar(QChar ch);
    // Every character is a digit; true for an empty text.
    static bool IsDigits(const QString &s);
    // With useConversion: s converts to a 32-bit integer; without: IsDigits.
    static bool IsIntStr(const QString &s, bool useConversion);
    static bool IsFloatStr(const QString &s);
    static bool IsDateStr(const QString &s);
    static bool HasDoubleByteChar(const QString &s);
    static bool IsSameStr(const QString &s1, const QString &s2, bool ignoreCase);
    // Every occurrence, left to right; nothing changes when s or oldPattern is empty.
    static void ReplaceAllStr(QString &s, const QString &oldPattern, const QString &newPattern, bool ignoreCase);
    static int PosFrom(const QString &subStr, const QString &s, int startPos, bool ignoreCase);
    static int PosStr(const QString &subStr, const QString &s, bool ignoreCase);
    static QString RightStr(const QString &s, int count);
    static QString IfThenStr(bool condition, const QString &a, const QString &b);
    // The text after the first sub; when sub is absent: empty or s.
    static QString StrAfter(const QString &s, const QString &sub, bool emptyIfMissing);
    // s ending with the path separator "/".
    static QString IncludeBackslash(const QString &s);
    // Optionally sorted; then lines equal (ignoring case) to their successor go.
    static void RemoveDuplicates(QStringList &list, bool sort);
    static QString QuoteStr(const QString &s, QChar quote);
    // The SQL text literal of s.
    static QString QuoteSingle(const QString &s);
    // The text inside the quotes up to the matching closing quote, doubled quotes made single.
    static QString UnquoteStr(const QString &s, QChar quote);
    // The program folder, ending with "/".
    static QString GetExeDir();
    static void TruncAtNull(QString &s);
    static bool InStrArray(const QString &s, const QStringList &values, bool ignoreCase);
    // The next code, keeping length and case: digits, upper-case and lower-case
    // letters each count in their own range; other characters stay as they are.
    // A carry out of the first character is lost (Z9 gives A0).
    static QString IncCode(const QString &code, int step);
};
