#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The pinyin initial ("A" to "Z") of the usual reading of text's first
// character; the null character for ASCII, symbols and characters of no reading.
QChar PinyinInitialOf(const QString &text);

// Sorts in the user's language order without regard to case, as string lists sort.
void SortIgnoringCase(QStringList &list);
// Removes every line equal, ignoring case, to the line after it.
void RemoveNeighbourDuplicates(QStringList &list);

// The string routines every library reaches through FunctionFacade.Str.
// Positions are 1-based, as in every stored text that names a position;
// lengths count characters unless a routine says bytes.
class TveFunctionStr
{
public:
    // False for an empty text; else every character is a digit, or "-" when allowed.
    static bool IsAllDigits(const QString &s, bool allowMinus);
    // Case-sensitive, left to right, non-overlapping; an empty pattern changes nothing.
    static QString ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern);
    // Left-padded to width; a longer text keeps its last width characters.
    static QString PadLeft(const QString &s, int width, QChar padChar);
    // The text after the first sep; s itself when sep does not occur.
    static QString TextAfter(const QString &s, const QString &sep);
    static bool HasDoubleByteChar(const QString &s);
    static QString JoinList(const QStringList &list, const QString &sep);
    static bool IsFloat(const QString &s);
    static bool IsDate(const QString &s);
    static QString RepeatStr(const QString &s, int count);
    static int SubStrCount(const QString &s, const QString &sub, bool ignoreCase);
    static QString RightStr(const QString &s, int count);
    static int IfThenInt(bool condition, int a, int b);
    static QString IfThenStr(bool condition, const QString &a, const QString &b);
    // Position of the n-th non-overlapping occurrence; -1 when there are fewer or n < 1.
    static int PosOfNth(const QString &subStr, int n, const QString &s);
    // Position at or after startPos (below 1 counts as 1); 0 when absent or subStr is empty.
    static int PosFrom(const QString &subStr, const QString &s, int startPos);
    // Characters from..to inclusive.
    static QString CopyFromTo(const QString &s, int from, int to);
    // Today as yyyy-MM-dd.
    static QString TodayText();
    static QString RemoveChars(const QString &s, const QString &chars);
    // Every character of s occurs in allowed; true for an empty s.
    static bool OnlyCharsIn(const QString &s, const QString &allowed);
    static bool ConsistsOf(const QString &s, const QString &allowed) { return OnlyCharsIn(s, allowed); }
    // Sorted without regard to case, then lines equal (ignoring case) to their successor removed.
    static void SortUnique(QStringList &list);
    // Deletes the lines that are empty or exactly ",".
    static void RemoveEmptyLines(QStringList &list);
    // The value with at most `decimals` decimals, as the pattern "0.##..." writes it.
    static QString FormatNumber(int decimals, double value);

    static bool StartsWith(const QString &subText, const QString &text, bool ignoreCase);
    static bool StartsText(const QString &subText, const QString &text, bool ignoreCase)
    {
        return StartsWith(subText, text, ignoreCase);
    }
    static QString StuffString(const QString &s, int start, int count, const QString &subText);
    // Replaces the span from the first startMark to the end of the first endMark when
    // the start mark comes first; else s unchanged.
    static QString ReplaceBetween(const QString &s, const QString &startMark, const QString &endMark,
                                  const QString &newText);
    // Base-36 increment of an upper-cased code that keeps its length.
    static QString IncrementCode(const QString &code, int step);

    // Matches the pinyin initials of text's characters, position by position, against
    // pattern (a character of several readings has each of their initials); "?"
    // matches any character, also past the end of text.
    static bool MatchPinyinInitials(const QString &text, const QString &pattern);
    // The integer in Chinese numerals, sign dropped: 1001 gives 一千零一.
    static QString NumberToChinese(int n);
    // Completes a partly typed date with the rest of "2002-01-01"; today when that is no date.
    static QString CompleteDateText(const QString &partial);
    static void CompleteDateText(const QString &partial, QString &result) { result = CompleteDateText(partial); }
};
