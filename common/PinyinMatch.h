#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

// Pinyin initials of the CJK ideographs U+4E00..U+9FA5, from the Unicode
// reading table the build turns into a compact table. A character of several
// readings has each of their initials, so 行 is found under H and X.

// One bit per initial: bit 0 is A, bit 25 is Z; 0 for any other character.
uint32_t PinyinInitialBits(char32_t ch);
// The initial of the character's usual reading ("A".."Z"); null when it has none.
QChar PinyinUsualInitial(char32_t ch);
// True when letter is an ASCII letter (either case) that is an initial of ch.
bool PinyinCharMatches(char32_t ch, char letter);
// True when a character of s takes two bytes in GBK (is not plain ASCII).
bool ContainsDoubleByte(const QString &s);

// Finds a name by what the user types: a pattern with Chinese in it is looked
// for anywhere in the text; otherwise the pattern is read from the start of the
// text, position by position: "?" takes any character, a letter the pinyin
// initial of a Chinese character (either case), a space a space or full-width
// space, and any other ASCII character itself.
bool PinyinMatchText(const QString &text, const QString &pattern);
