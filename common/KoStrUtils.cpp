/*
 * Static string helpers that share no state. Searches take and return 1-based positions with 0 for
 * "not found", and the shift from Qt's 0-based index is made once, in PosFrom. Quoting and
 * unquoting double and halve the inner quotes, so one undoes the other. Several other helpers just
 * pass the text on to functions used elsewhere in the program.
 */
#include "KoStrUtils.h"

#include "FunStr_Lib.h"
#include "ProgramFolder.h"
#include "TextConvert.h"

#include <algorithm>

bool TKoStrUtils::IsDigitChar(QChar ch)
{
    // ASCII digits only. QChar's own digit test also accepts other scripts, whose characters
    // IncCode could not count from '0' to '9'.
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool TKoStrUtils::IsDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), IsDigitChar);
}

bool TKoStrUtils::IsIntStr(const QString &s, bool useConversion)
{
    if (!useConversion)
        return IsDigits(s);
    int32_t value = 0;
    return TryStrToInt(s, value);
}

bool TKoStrUtils::IsFloatStr(const QString &s)
{
    return TveFunctionStr::IsFloat(s);
}

bool TKoStrUtils::IsDateStr(const QString &s)
{
    return IsDateText(s);
}

bool TKoStrUtils::HasDoubleByteChar(const QString &s)
{
    return TveFunctionStr::HasDoubleByteChar(s);
}

bool TKoStrUtils::IsSameStr(const QString &s1, const QString &s2, bool ignoreCase)
{
    return s1.compare(s2, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

void TKoStrUtils::ReplaceAllStr(QString &s, const QString &oldPattern, const QString &newPattern, bool ignoreCase)
{
    if (s.isEmpty() || oldPattern.isEmpty())
        return;
    s.replace(oldPattern, newPattern, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

int TKoStrUtils::PosFrom(const QString &subStr, const QString &s, int startPos, bool ignoreCase)
{
    if (subStr.isEmpty())
        return 0;
    // Looking for "b" in "abcb" from 3 searches from index 2, finds index 3 and returns 4. A miss
    // is -1 and so becomes 0; a start below 1 counts as 1.
    return s.indexOf(subStr, qMax(startPos, 1) - 1, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1;
}

int TKoStrUtils::PosStr(const QString &subStr, const QString &s, bool ignoreCase)
{
    return PosFrom(subStr, s, 1, ignoreCase);
}

QString TKoStrUtils::RightStr(const QString &s, int count)
{
    return TveFunctionStr::RightStr(s, count);
}

QString TKoStrUtils::IfThenStr(bool condition, const QString &a, const QString &b)
{
    return condition ? a : b;
}

QString TKoStrUtils::StrAfter(const QString &s, const QString &sub, bool emptyIfMissing)
{
    // An empty sub is treated as absent, although indexOf would find it at 0.
    const int p = sub.isEmpty() ? -1 : s.indexOf(sub);
    if (p < 0)
        return emptyIfMissing ? QString() : s;
    return s.mid(p + sub.size());
}

QString TKoStrUtils::IncludeBackslash(const QString &s)
{
    return s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/');
}

void TKoStrUtils::RemoveDuplicates(QStringList &list, bool sort)
{
    // Unsorted, only neighbours are compared: "a", "b", "a" keeps both of its "a" lines.
    if (sort)
        TveFunctionStr::SortUnique(list);
    else
        RemoveNeighbourDuplicates(list);
}

QString TKoStrUtils::QuoteStr(const QString &s, QChar quote)
{
    // The copy is needed because replace works in place. With a single quote, a'b becomes 'a''b'.
    return quote + QString(s).replace(quote, QString(2, quote)) + quote;
}

QString TKoStrUtils::QuoteSingle(const QString &s)
{
    return QuoteStr(s, QLatin1Char('\''));
}

QString TKoStrUtils::UnquoteStr(const QString &s, QChar quote)
{
    // Text not enclosed on both sides comes back untouched, with its doubled quotes still doubled.
    if (s.size() < 2 || s.front() != quote || s.back() != quote)
        return s;
    QString result;
    // The closing quote is inside the loop's range and ends it. 'a''b' gives a'b, while 'a'b'
    // stops at the second quote and gives a.
    for (int i = 1; i < s.size(); ++i) {
        if (s[i] != quote) {
            result += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == quote) {
            result += quote;
            ++i;
        } else {
            break; // the matching closing quote; the rest is dropped
        }
    }
    return result;
}

QString TKoStrUtils::GetExeDir()
{
    return ProgramFolder();
}

void TKoStrUtils::TruncAtNull(QString &s)
{
    const int p = s.indexOf(QChar(0));
    if (p >= 0)
        s.truncate(p);
}

bool TKoStrUtils::InStrArray(const QString &s, const QStringList &values, bool ignoreCase)
{
    return std::any_of(values.begin(), values.end(),
                       [&](const QString &value) { return IsSameStr(s, value, ignoreCase); });
}

QString TKoStrUtils::IncCode(const QString &code, int step)
{
    QString result = code;
    // The step is added at the last code character, and what overflows moves left as a carry.
    int carry = step;
    for (int i = result.size() - 1; i >= 0; --i) {
        const QChar ch = result[i];
        char16_t start = 'a', end = 'z';
        if (IsDigitChar(ch)) {
            start = '0';
            end = '9';
        } else if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            start = 'A';
            end = 'Z';
        } else if (ch < QLatin1Char('a') || ch > QLatin1Char('z')) {
            continue; // not a code character: kept, the carry moves on to the left
        }
        // The room left in the range is compared first, so the sum cannot pass its end.
        if (carry <= end - ch.unicode()) {
            result[i] = QChar(ch.unicode() + carry);
            break;
        }
        // Wraps past the end: B8 with step 3 has room for 1, so the digit becomes 0 + 3 - 1 - 1 =
        // 1, and the carry turns B into C, giving C1. The carry is 1 whatever the step, so the
        // count holds for steps up to the size of the range, 10 for a digit.
        result[i] = QChar(start + carry - (end - ch.unicode()) - 1);
        carry = 1;
    }
    return result;
}
