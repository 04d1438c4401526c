/*
 * Holds stateless text helpers: searching, cutting, padding, sorting, code increments, pinyin
 * matching and Chinese numerals. The 1-based positions of the interface are turned into Qt's
 * 0-based ones inside each routine, and out-of-range arguments are clamped or give an empty
 * result. SortUnique depends on SortIgnoringCase running before RemoveNeighbourDuplicates, which
 * compares neighbours only. NumberToChinese cuts a number into groups of four digits and has
 * SectionToChinese spell each group. Date, number, GBK and pinyin questions are passed on to
 * shared helpers.
 */
#include "FunStr_Lib.h"

#include "GbkCodec.h"
#include "PinyinMatch.h"
#include "TextConvert.h"

#include <QCollator>
#include <algorithm>

namespace {

bool IsAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Chinese numerals of 1..9999 inside a larger number: zeros between digits
// read as one 零, trailing zeros as nothing.
QString SectionToChinese(int section)
{
    static const QString Digits = QStringLiteral("零一二三四五六七八九");
    static const QString Units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
    QString text;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        int divisor = 1;
        for (int i = 0; i < place; ++i)
            divisor *= 10;
        // 1010 gives 一千 for place 3, notes the zero at place 2, writes 零一十 for place 1 and drops
        // the last zero: 一千零一十.
        const int digit = section / divisor % 10;
        if (digit == 0) {
            // Leading zeros find text still empty and leave no mark, so 15 gives 一十五; the 零 in
            // front of a short group is written by NumberToChinese.
            pendingZero = !text.isEmpty();
            continue;
        }
        if (pendingZero)
            text += Digits[0];
        pendingZero = false;
        text += Digits[digit] + Units[place];
    }
    return text;
}

bool SameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QChar PinyinInitialOf(const QString &text)
{
    return text.isEmpty() ? QChar() : PinyinUsualInitial(text.toUcs4().first());
}

void SortIgnoringCase(QStringList &list)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so lines that compare equal keep their order, which decides the spelling
    // RemoveNeighbourDuplicates leaves.
    std::stable_sort(list.begin(), list.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

void RemoveNeighbourDuplicates(QStringList &list)
{
    // Runs from the end, so a removal does not shift the indexes still to come. The last line of
    // an equal run survives; lists of fewer than two lines skip the loop.
    for (int i = list.size() - 2; i >= 0; --i)
        if (SameIgnoringCase(list[i], list[i + 1]))
            list.removeAt(i);
}

bool TveFunctionStr::IsAllDigits(const QString &s, bool allowMinus)
{
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(),
                       [&](QChar ch) { return IsAsciiDigit(ch) || (allowMinus && ch == QLatin1Char('-')); });
}

QString TveFunctionStr::ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern)
{
    if (oldPattern.isEmpty())
        return s;
    return QString(s).replace(oldPattern, newPattern, Qt::CaseSensitive);
}

QString TveFunctionStr::PadLeft(const QString &s, int width, QChar padChar)
{
    if (width <= 0)
        return QString();
    // Padding by the full width first lets one cut serve both cases: "7" to width 3 with "0" goes
    // through "0007" to "007", and "12345" ends as "345".
    return (QString(width, padChar) + s).right(width);
}

QString TveFunctionStr::TextAfter(const QString &s, const QString &sep)
{
    const int p = sep.isEmpty() ? -1 : s.indexOf(sep);
    return p < 0 ? s : s.mid(p + sep.size());
}

bool TveFunctionStr::HasDoubleByteChar(const QString &s)
{
    return std::any_of(s.begin(), s.end(), IsGbkDoubleByte);
}

QString TveFunctionStr::JoinList(const QStringList &list, const QString &sep)
{
    return list.join(sep);
}

bool TveFunctionStr::IsFloat(const QString &s)
{
    double value = 0;
    return TryStrToFloat(s, value);
}

bool TveFunctionStr::IsDate(const QString &s)
{
    return IsDateText(s);
}

QString TveFunctionStr::RepeatStr(const QString &s, int count)
{
    return count <= 0 ? QString() : s.repeated(count);
}

int TveFunctionStr::SubStrCount(const QString &s, const QString &sub, bool ignoreCase)
{
    if (sub.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int count = 0;
    // Each search starts behind the last hit, so "aa" occurs once in "aaa". An empty sub would
    // never advance, hence the test above.
    for (int p = s.indexOf(sub, 0, cs); p >= 0; p = s.indexOf(sub, p + sub.size(), cs))
        ++count;
    return count;
}

QString TveFunctionStr::RightStr(const QString &s, int count)
{
    return count <= 0 ? QString() : s.right(count);
}

int TveFunctionStr::IfThenInt(bool condition, int a, int b)
{
    return condition ? a : b;
}

QString TveFunctionStr::IfThenStr(bool condition, const QString &a, const QString &b)
{
    return condition ? a : b;
}

int TveFunctionStr::PosOfNth(const QString &subStr, int n, const QString &s)
{
    if (n < 1 || subStr.isEmpty())
        return -1;
    // Starts one length before the text so that the first search begins at 0. For the second "ab"
    // in "ababab", p goes -2, 0, 2 and the result is 3.
    int p = -subStr.size();
    for (int found = 0; found < n; ++found) {
        p = s.indexOf(subStr, p + subStr.size());
        if (p < 0)
            return -1;
    }
    return p + 1;
}

int TveFunctionStr::PosFrom(const QString &subStr, const QString &s, int startPos)
{
    if (subStr.isEmpty())
        return 0;
    // indexOf gives -1 for no hit, which the added 1 turns into 0.
    return s.indexOf(subStr, qMax(startPos, 1) - 1) + 1;
}

QString TveFunctionStr::CopyFromTo(const QString &s, int from, int to)
{
    from = qMax(from, 1);
    return to < from ? QString() : s.mid(from - 1, to - from + 1);
}

QString TveFunctionStr::TodayText()
{
    return DateToStr(QDate::currentDate());
}

QString TveFunctionStr::RemoveChars(const QString &s, const QString &chars)
{
    QString result;
    for (QChar ch : s)
        if (!chars.contains(ch))
            result += ch;
    return result;
}

bool TveFunctionStr::OnlyCharsIn(const QString &s, const QString &allowed)
{
    return std::all_of(s.begin(), s.end(), [&](QChar ch) { return allowed.contains(ch); });
}

void TveFunctionStr::SortUnique(QStringList &list)
{
    if (list.size() < 2)
        return;
    SortIgnoringCase(list);
    RemoveNeighbourDuplicates(list);
}

void TveFunctionStr::RemoveEmptyLines(QStringList &list)
{
    list.removeIf([](const QString &line) { return line.isEmpty() || line == QLatin1String(","); });
}

QString TveFunctionStr::FormatNumber(int decimals, double value)
{
    return FormatDecimals(value, decimals);
}

bool TveFunctionStr::StartsWith(const QString &subText, const QString &text, bool ignoreCase)
{
    return text.startsWith(subText, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString TveFunctionStr::StuffString(const QString &s, int start, int count, const QString &subText)
{
    start = qMax(start, 1);
    // "abcdef" with start 3, count 2 and "X" gives "ab" + "X" + "ef". A count of 0 or less only
    // inserts, and a start past the end appends.
    return s.left(start - 1) + subText + s.mid(start - 1 + qMax(count, 0));
}

QString TveFunctionStr::ReplaceBetween(const QString &s, const QString &startMark, const QString &endMark,
                                       const QString &newText)
{
    const int start = s.indexOf(startMark);
    const int end = s.indexOf(endMark);
    if (start < 0 || end < 0 || start >= end)
        return s;
    return s.left(start) + newText + s.mid(end + endMark.size());
}

QString TveFunctionStr::IncrementCode(const QString &code, int step)
{
    QString result = code.toUpper();
    if (step <= 0)
        step = 1;
    for (int i = result.size() - 1; i >= 0; --i) {
        const QChar ch = result[i];
        const bool digit = IsAsciiDigit(ch);
        if (!digit && (ch < QLatin1Char('A') || ch > QLatin1Char('Z')))
            continue; // other characters stay; the carry moves on to the left
        // With step 1, "A8" becomes "A9", "A9" becomes "AA" and "AZ" becomes "B0": only a Z turns
        // to 0 and carries. A carry out of the first character is dropped, so "ZZ" becomes "00".
        const int bound = digit ? '9' : 'Z';
        if (step <= bound - ch.unicode()) {
            result[i] = QChar(ch.unicode() + step);
            break;
        }
        if (digit) {
            result[i] = QLatin1Char('A'); // digits run on into letters without a carry
            break;
        }
        result[i] = QLatin1Char('0');
        step = 1;
    }
    return result;
}

bool TveFunctionStr::MatchPinyinInitials(const QString &text, const QString &pattern)
{
    // A text this short fails even a pattern of "?" alone, while an empty pattern matches any
    // text.
    if (GbkLength(text) < 2 && !pattern.isEmpty())
        return false;
    // Character by character, so single-byte characters keep later initials in place.
    const QList<uint> characters = text.toUcs4();
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('?'))
            continue;
        // Text beyond the end of pattern is not looked at, so a pattern matches as a prefix.
        if (i >= characters.size() || !PinyinCharMatches(characters[i], pattern[i].toLatin1()))
            return false;
    }
    return true;
}

QString TveFunctionStr::NumberToChinese(int n)
{
    static const QString GroupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
    // Widened before qAbs, since the lowest int has no positive counterpart in 32 bits.
    qint64 value = qAbs(static_cast<qint64>(n));
    if (value == 0)
        return QStringLiteral("零");
    QList<int> groups; // of four digits, lowest first
    for (; value > 0; value /= 10000)
        groups.append(static_cast<int>(value % 10000));
    QString text;
    bool pendingZero = false;
    for (int g = groups.size() - 1; g >= 0; --g) {
        if (groups[g] == 0) {
            pendingZero = true;
            continue;
        }
        // A 零 is due after an all-zero group or before a group without thousands: 100010 has the
        // groups 10 and 10 and gives 一十万零一十, which the last step shortens to 十万零一十.
        if (!text.isEmpty() && (pendingZero || groups[g] < 1000))
            text += QStringLiteral("零");
        pendingZero = false;
        text += SectionToChinese(groups[g]) + GroupUnits[g];
    }
    if (text.startsWith(QStringLiteral("一十")))
        text.remove(0, 1);
    return text;
}

QString TveFunctionStr::CompleteDateText(const QString &partial)
{
    if (partial.isEmpty())
        return QString();
    static const QString Pattern = QStringLiteral("2002-01-01");
    // Years 0xxx to 17xx are not completed.
    const bool refused = partial[0] < QLatin1Char('1') || partial == QLatin1String("1")
        || (partial.size() >= 2 && partial[0] == QLatin1Char('1') && partial[1] < QLatin1Char('8'));
    // The pattern supplies the characters not typed yet: "199" gets "2-01-01" and becomes
    // 1992-01-01. "2015-3" becomes 2015-31-01, which is no date, so today is returned.
    const QString result = refused ? QString() : partial + Pattern.mid(partial.size());
    return IsDate(result) ? result : TodayText();
}
