/*
 * Compares text with typed pinyin initials from the first character on, one pattern character for
 * each text character. A table entry holds a character's possible initials as bits and its usual
 * one as a number; characters outside the table read as 0 and match no letter. A pattern
 * containing a character from 0x80 up is searched for as plain text instead.
 */
#include "PinyinMatch.h"

#include <QList>
#include <iterator>

namespace {

#include "PinyinTable.inc"

constexpr uint32_t InitialMask = (1u << 26) - 1;

uint32_t TableEntry(char32_t ch)
{
    const char32_t index = ch - PinyinTableFirst; // wraps round below the first
    return index < std::size(PinyinTable) ? PinyinTable[index] : 0;
}

bool IsBlank(char32_t ch)
{
    return ch == U' ' || ch == U'\u3000';
}

} // namespace

uint32_t PinyinInitialBits(char32_t ch)
{
    return TableEntry(ch) & InitialMask;
}

QChar PinyinUsualInitial(char32_t ch)
{
    const uint32_t usual = TableEntry(ch) >> PinyinPrimaryShift;
    return usual == 0 ? QChar() : QChar(u'A' + usual - 1);
}

bool PinyinCharMatches(char32_t ch, char letter)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z')
        return false;
    // Bit 0 is A, so 'c' tests bit 2.
    return (PinyinInitialBits(ch) >> (upper - 'A') & 1) != 0;
}

bool ContainsDoubleByte(const QString &s)
{
    for (const QChar ch : s)
        if (ch.unicode() >= 0x80)
            return true;
    return false;
}

bool PinyinMatchText(const QString &text, const QString &pattern)
{
    if (pattern.isEmpty() || text.isEmpty())
        return false;
    if (ContainsDoubleByte(pattern))
        return text.contains(pattern, Qt::CaseSensitive);
    // In UCS-4 a surrogate pair is one character, which keeps the index in step with the pattern,
    // pure ASCII by now.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() < pattern.size())
        return false;
    for (int i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i].toLatin1();
        const char32_t w = characters[i];
        if (p == '?' || (IsBlank(w) && p == ' '))
            continue;
        if (w < 0x80 ? w != static_cast<char32_t>(p) : !PinyinCharMatches(w, p))
            return false;
    }
    // Text beyond the pattern's length is not looked at.
    return true;
}
