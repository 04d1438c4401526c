/*
 * Checks that Chinese text can be found by the first letters of its pinyin. The tests go from a
 * single character, through the question of whether a text holds wide characters, to whole
 * patterns. A character with several readings has several initials and matches any of them, while
 * PinyinUsualInitial settles on one. The functions are called directly on tables of cases, so a
 * new rule is added as a new row.
 */
#include "PinyinMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(PinyinMatchTest, InitialsOfCharacters)
{
    const struct
    {
        char32_t ch;
        const char *initials; // every initial, in order of the alphabet
        // The usual initial need not be the first in the alphabet: 行 has H and X and gives X. A
        // zero stands for a character without one, expected as a null QChar.
        char usual;
    } cases[] = {
        {U'啊', "A", 'A'},     {U'座', "Z", 'Z'},  {U'选', "X", 'X'},   {U'行', "HX", 'X'}, {U'长', "CZ", 'Z'},
        {U'重', "CZ", 'Z'},    {U'乐', "LY", 'L'}, {U'单', "CDS", 'D'}, {U'亍', "C", 'C'}, // GB2312 second level
        {U'龥', "Y", 'Y'},                                                                 // the last of the range
        {U'\u4DFF', "", '\0'},                                                             // just before the range
        {U'A', "", '\0'},      {U'　', "", '\0'},  {U'，', "", '\0'},
    };
    for (const auto &c : cases) {
        QString initials;
        // Tries the whole alphabet, so an initial too many fails as surely as one missing. The
        // letters are collected in order, which is why the table lists them alphabetically.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (PinyinCharMatches(c.ch, letter)) {
                initials += QLatin1Char(letter);
                // The same letter in lower case must match too; 'H' - 'A' + 'a' is 'h'.
                EXPECT_TRUE(PinyinCharMatches(c.ch, static_cast<char>(letter - 'A' + 'a')));
            }
        // The cast prints the code point as a number; from C++20 on, a char stream does not accept
        // a char32_t.
        EXPECT_EQ(initials, QLatin1String(c.initials)) << static_cast<uint32_t>(c.ch);
        EXPECT_EQ(PinyinUsualInitial(c.ch), c.usual ? QChar(QLatin1Char(c.usual)) : QChar())
            << static_cast<uint32_t>(c.ch);
    }
    // The wildcard and the space have a meaning only in a whole pattern, so a single character
    // refuses them.
    EXPECT_FALSE(PinyinCharMatches(U'行', '?'));
    EXPECT_FALSE(PinyinCharMatches(U'行', ' '));
}

TEST(PinyinMatchTest, DoubleByte)
{
    EXPECT_FALSE(ContainsDoubleByte(QString()));
    EXPECT_FALSE(ContainsDoubleByte(QStringLiteral("ZG 1?")));
    EXPECT_TRUE(ContainsDoubleByte(QStringLiteral("Z国")));
    // The full-width space counts as double-byte although it has no initial.
    EXPECT_TRUE(ContainsDoubleByte(QStringLiteral("　")));
}

// A pattern of initials is compared place by place. For 中国人 and "Z?R", Z takes 中, the question
// mark takes 国 and R takes 人. A pattern longer than the text fails, and so does an empty one. The
// question mark takes a full-width space as well, so "Z?G" matches where "ZG" does not.
TEST(PinyinMatchTest, MatchText)
{
    const struct
    {
        QString text;
        // Case matters by what a letter meets: "zg" matches 中国 by initials, but "A" does not match
        // an "a" in the text. One Chinese character in the pattern switches to a substring search.
        QString pattern;
        bool matches;
    } cases[] = {
        // Anchored at the start; characters past the pattern are not looked at.
        {QStringLiteral("中国人民"), QStringLiteral("ZG"), true},
        {QStringLiteral("人民中国"), QStringLiteral("ZG"), false},
        {QStringLiteral("中国"), QStringLiteral("ZG"), true},
        {QStringLiteral("中国人"), QStringLiteral("Z?R"), true},
        {QStringLiteral("中国"), QStringLiteral("zg"), true},
        {QStringLiteral("中国"), QStringLiteral("ZGR"), false},
        {QStringLiteral("中国"), QString(), false},
        {QString(), QStringLiteral("Z"), false},
        // A character of several readings matches each initial.
        {QStringLiteral("银行"), QStringLiteral("YH"), true},
        {QStringLiteral("银行"), QStringLiteral("YX"), true},
        {QStringLiteral("单位"), QStringLiteral("SW"), true},
        {QStringLiteral("长江"), QStringLiteral("CJ"), true},
        {QStringLiteral("长江"), QStringLiteral("ZJ"), true},
        {QStringLiteral("长江"), QStringLiteral("HJ"), false},
        // Spaces: a pattern space takes a space or a full-width space, and only those.
        {QStringLiteral("中 国"), QStringLiteral("Z G"), true},
        {QStringLiteral("中　国"), QStringLiteral("Z G"), true},
        {QStringLiteral("中国"), QStringLiteral("Z G"), false},
        {QStringLiteral("中　国"), QStringLiteral("ZG"), false},
        {QStringLiteral("中　国"), QStringLiteral("Z?G"), true},
        {QStringLiteral("中 国"), QStringLiteral("ZXG"), false},
        // ASCII matches itself, case-sensitive; letters never match ASCII by initial.
        {QStringLiteral("1号车间"), QStringLiteral("1HCJ"), true},
        {QStringLiteral("1号车间"), QStringLiteral("2HCJ"), false},
        {QStringLiteral("A型"), QStringLiteral("AX"), true},
        {QStringLiteral("a型"), QStringLiteral("AX"), false},
        {QStringLiteral("中-国"), QStringLiteral("Z-G"), true},
        {QStringLiteral("中国"), QStringLiteral("Z-"), false},
        // Chinese in the pattern: a plain substring anywhere, case-sensitive.
        {QStringLiteral("人民中国"), QStringLiteral("中国"), true},
        {QStringLiteral("人民中国"), QStringLiteral("国中"), false},
        {QStringLiteral("A中国b"), QStringLiteral("国b"), true},
        {QStringLiteral("A中国b"), QStringLiteral("国B"), false},
        {QStringLiteral("中国"), QStringLiteral("中国人"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PinyinMatchText(c.text, c.pattern), c.matches)
            << qPrintable(c.text) << " / " << qPrintable(c.pattern);
}

} // namespace
