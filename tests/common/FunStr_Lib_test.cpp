/*
 * Checks the text helpers of TveFunctionStr and the pinyin lookup by comparing results with fixed
 * expectations, mostly from tables of cases run in a loop that prints the failing input. The tests
 * share no state and may run in any order. Much of what they pin down is conventions a caller
 * could easily get wrong: positions count from 1, "not found" is -1 in one helper and 0 in
 * another, and empty input has its own answer in each.
 */
#include "FunStr_Lib.h"
#include "GbkCodec.h"
#include "TextConvert.h"

#include <gtest/gtest.h>

namespace {

using S = TveFunctionStr;

// Lets a case name a character by its exact GBK bytes. The text ends at the first zero byte.
QString Gbk(const char *bytes)
{
    return FromGbk(QByteArray(bytes));
}

TEST(FunStrTest, PinyinInitialOfFirstCharacter)
{
    // The codes in the remarks are the two GBK bytes read as one number: D1 B9 is 209 * 256 + 185
    // = 53689.
    EXPECT_EQ(PinyinInitialOf(QStringLiteral("啊")), QLatin1Char('A')); // 45217, first of A
    EXPECT_EQ(PinyinInitialOf(QStringLiteral("座")), QLatin1Char('Z')); // 55289, last of Z
    EXPECT_EQ(PinyinInitialOf(QStringLiteral("张三")), QLatin1Char('Z'));
    EXPECT_EQ(PinyinInitialOf(Gbk("\xD1\xA1")), QLatin1Char('X'));      // 选, between the code ranges of X and Y
    EXPECT_EQ(PinyinInitialOf(QStringLiteral("亍")), QLatin1Char('C')); // GB2312 second level
    EXPECT_EQ(PinyinInitialOf(QStringLiteral("行")), QLatin1Char('X')); // the usual of its readings
    EXPECT_EQ(PinyinInitialOf(Gbk("\xD1\xB9")), QLatin1Char('Y'));      // 53689
    // Two single-byte letters must not be taken for the two bytes of one Chinese character. Where
    // there is no initial, the result is a null character.
    EXPECT_TRUE(PinyinInitialOf(QStringLiteral("ab")).isNull());
    EXPECT_TRUE(PinyinInitialOf(QStringLiteral("a")).isNull());
    EXPECT_TRUE(PinyinInitialOf(QString()).isNull());
}

TEST(FunStrTest, MatchPinyinInitials)
{
    const struct
    {
        QString text;
        const char *pattern;
        bool matches;
    } cases[] = {
        {QStringLiteral("张三"), "ZS", true},
        {QStringLiteral("张三"), "Z?", true},
        {QStringLiteral("张三"), "?S", true},
        {QStringLiteral("张三"), "zs", true},
        {QStringLiteral("张三"), "ZSX", false},
        {QStringLiteral("张三"), "Z??", true},
        {QStringLiteral("张三"), "", true},
        {QStringLiteral("张三"), "SZ", false},
        {QString(), "", true},
        {QString(), "?", false},
        {QStringLiteral("a"), "?", false},
        // Single-byte characters take one position and keep the later initials in place.
        {QStringLiteral("1号车间"), "?HCJ", true},
        {QStringLiteral("1号车间"), "HCJ", false},
        {QStringLiteral("A型"), "?X", true},
        {QStringLiteral("A型"), "AX", false},
        // A character of several readings matches each of their initials.
        {QStringLiteral("银行"), "YH", true},
        {QStringLiteral("银行"), "YX", true},
        {QStringLiteral("亍行"), "CX", true},
        {QStringLiteral("银行"), "YS", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S::MatchPinyinInitials(c.text, QString::fromLatin1(c.pattern)), c.matches)
            << qPrintable(c.text) << " " << c.pattern;
}

TEST(FunStrTest, NumberToChinese)
{
    // Ten to nineteen drop the leading one, so 12 is 十二, yet 110 keeps it as 一百一十. A run of inner
    // zeros reads as a single 零, as in 2005 and 10001, and trailing zeros are silent. Digits are
    // grouped by four, with 万 and 亿 closing the groups.
    const struct
    {
        int n;
        QString text;
    } cases[] = {
        {0, QStringLiteral("零")},
        {7, QStringLiteral("七")},
        {10, QStringLiteral("十")},
        {12, QStringLiteral("十二")},
        {20, QStringLiteral("二十")},
        {100, QStringLiteral("一百")},
        {101, QStringLiteral("一百零一")},
        {110, QStringLiteral("一百一十")},
        {345, QStringLiteral("三百四十五")},
        {999, QStringLiteral("九百九十九")},
        {1000, QStringLiteral("一千")},
        {1100, QStringLiteral("一千一百")},
        {12345, QStringLiteral("一万二千三百四十五")},
        {-15, QStringLiteral("十五")},
        // Inner zeros and places beyond the fifth read as Chinese numerals do.
        {1001, QStringLiteral("一千零一")},
        {1010, QStringLiteral("一千零一十")},
        {2005, QStringLiteral("二千零五")},
        {10001, QStringLiteral("一万零一")},
        {10100, QStringLiteral("一万零一百")},
        {100000, QStringLiteral("十万")},
        {110000, QStringLiteral("十一万")},
        {100010, QStringLiteral("十万零一十")},
        {1000001, QStringLiteral("一百万零一")},
        {100000000, QStringLiteral("一亿")},
        {100000001, QStringLiteral("一亿零一")},
        {INT32_MIN, QStringLiteral("二十一亿四千七百四十八万三千六百四十八")},
    };
    // The sign is dropped: -15 reads as 15. For INT32_MIN the magnitude 2147483648 does not fit in
    // 32 bits, so it must be widened before it is negated.
    for (const auto &c : cases)
        EXPECT_EQ(S::NumberToChinese(c.n), c.text) << c.n;
}

TEST(FunStrTest, CompleteDateText)
{
    // Taken once and used for each case that falls back to the current day.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The results fit keeping what was typed and taking the remaining positions from 2002-01-01:
    // "20" becomes 2002-01-01 and "2004-1" becomes 2004-11-01, not January. An impossible date
    // such as 2004-02-30 gives today, and so does "17", although 1702 would be a real year. Empty
    // text stays empty.
    const struct
    {
        const char *partial;
        QString result;
    } cases[] = {
        {"2004", QStringLiteral("2004-01-01")},
        {"20", QStringLiteral("2002-01-01")},
        {"19", QStringLiteral("1902-01-01")},
        {"2004-05", QStringLiteral("2004-05-01")},
        {"2004-1", QStringLiteral("2004-11-01")},
        {"2004-05-06", QStringLiteral("2004-05-06")},
        {"17", today},
        {"1", today},
        {"0", today},
        {"2004-13", today},
        {"2004-02-30", today},
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S::CompleteDateText(QString::fromLatin1(c.partial)), c.result) << c.partial;
    QString result;
    // This overload writes its result into the second argument and must agree with the one that
    // returns it.
    S::CompleteDateText(QStringLiteral("2004"), result);
    EXPECT_EQ(result, QStringLiteral("2004-01-01"));
    EXPECT_EQ(S::TodayText(), today);
}

TEST(FunStrTest, IncrementCode)
{
    // Counting runs 0 to 9, then A to Z, from the last character, and the result is in upper case.
    // Z turns to 0 and carries: AZ gives B0, and ZZ wraps to 00 without growing. A hyphen is
    // passed over by the carry. A final 9 moves to A whatever the step, so 19 with step 5 gives 1A
    // and 09 with step 0 gives 0A.
    const struct
    {
        const char *code;
        int step;
        const char *next;
    } cases[] = {
        {"a9", 1, "AA"}, {"19", 5, "1A"}, {"A9", 1, "AA"},     {"AZ", 1, "B0"},
        {"ZZ", 1, "00"}, {"09", 0, "0A"}, {"0001", 1, "0002"}, {"A-Z", 1, "B-0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S::IncrementCode(QString::fromLatin1(c.code), c.step), QString::fromLatin1(c.next)) << c.code;
}

TEST(FunStrTest, PositionsAndCounts)
{
    // In xabyab the second ab starts at 5, counted from 1. Too few occurrences and an occurrence
    // number of 0 both give -1.
    EXPECT_EQ(S::PosOfNth(QStringLiteral("ab"), 2, QStringLiteral("xabyab")), 5);
    EXPECT_EQ(S::PosOfNth(QStringLiteral("ab"), 3, QStringLiteral("xabyab")), -1);
    EXPECT_EQ(S::PosOfNth(QStringLiteral("ab"), 0, QStringLiteral("xabyab")), -1);
    // Matches do not overlap: the search resumes after the first aa, at 3 instead of 2.
    // SubStrCount follows the same rule and finds two.
    EXPECT_EQ(S::PosOfNth(QStringLiteral("aa"), 2, QStringLiteral("aaaa")), 3);
    // Characters are counted, not GBK bytes, which would have put the second one further along.
    EXPECT_EQ(S::PosOfNth(QStringLiteral("三"), 2, QStringLiteral("张三李三")), 4);
    EXPECT_EQ(S::SubStrCount(QStringLiteral("aaaa"), QStringLiteral("aa"), false), 2);
    // The last argument set to true ignores case.
    EXPECT_EQ(S::SubStrCount(QStringLiteral("aAa"), QStringLiteral("a"), false), 2);
    EXPECT_EQ(S::SubStrCount(QStringLiteral("aAa"), QStringLiteral("a"), true), 3);
    EXPECT_EQ(S::SubStrCount(QStringLiteral("abc"), QString(), false), 0);
    // The search starts at position 3, but the answer still counts from the start of the whole
    // text. A negative start searches from the beginning, and 0 means not found, unlike the -1 of
    // PosOfNth.
    EXPECT_EQ(S::PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 3), 4);
    EXPECT_EQ(S::PosFrom(QStringLiteral("b"), QStringLiteral("abab"), -4), 2);
    EXPECT_EQ(S::PosFrom(QStringLiteral("abc"), QStringLiteral("abab"), 3), 0);
    EXPECT_EQ(S::PosFrom(QString(), QStringLiteral("abab"), 1), 0);
    // Both ends are included, so 2 to 4 takes three characters. Reversed ends give empty text.
    EXPECT_EQ(S::CopyFromTo(QStringLiteral("abcdef"), 2, 4), QStringLiteral("bcd"));
    EXPECT_EQ(S::CopyFromTo(QStringLiteral("abcdef"), 4, 2), QString());
}

TEST(FunStrTest, TextShaping)
{
    // Text longer than the width is cut on the left, so padding a code that is too long loses its
    // leading characters.
    EXPECT_EQ(S::PadLeft(QStringLiteral("12345"), 3, QLatin1Char('0')), QStringLiteral("345"));
    EXPECT_EQ(S::PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    // Splits at the first separator only. Without one the whole text comes back, so a caller
    // cannot tell the two cases apart by an empty result.
    EXPECT_EQ(S::TextAfter(QStringLiteral("a.b.c"), QStringLiteral(".")), QStringLiteral("b.c"));
    EXPECT_EQ(S::TextAfter(QStringLiteral("abc"), QStringLiteral(".")), QStringLiteral("abc"));
    EXPECT_EQ(S::TextAfter(QStringLiteral("a::b"), QStringLiteral("::")), QStringLiteral("b"));
    // Works from left to right without looking again at what it has replaced: the first two
    // letters become b and the last a is left over.
    EXPECT_EQ(S::ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(S::ReplaceAll(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("bAb"));
    EXPECT_EQ(S::ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(S::RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(S::RepeatStr(QStringLiteral("ab"), -1), QString());
    EXPECT_EQ(S::RightStr(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(S::RightStr(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    // The second argument is a set of characters, each removed wherever it stands, not a piece of
    // text to look for.
    EXPECT_EQ(S::RemoveChars(QStringLiteral("a-b c"), QStringLiteral("- ")), QStringLiteral("abc"));
    // From position 2, three characters (bcd) make way for X.
    EXPECT_EQ(S::StuffString(QStringLiteral("abcdef"), 2, 3, QStringLiteral("X")), QStringLiteral("aXef"));
    // The brackets go together with what they enclose. In the next case the closing one comes
    // first, so there is no pair and the text stays as it is.
    EXPECT_EQ(S::ReplaceBetween(QStringLiteral("a[x]b"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("Y")),
              QStringLiteral("aYb"));
    EXPECT_EQ(S::ReplaceBetween(QStringLiteral("a]x[b"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("Y")),
              QStringLiteral("a]x[b"));
    EXPECT_EQ(S::JoinList({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(",")), QStringLiteral("a,b"));
    EXPECT_EQ(S::JoinList({}, QStringLiteral(",")), QString());
}

TEST(FunStrTest, Predicates)
{
    // Empty text is not a number, whereas OnlyCharsIn accepts it because no character breaks its
    // rule. The flag set to true admits hyphens at any place, even at the end.
    EXPECT_FALSE(S::IsAllDigits(QString(), true));
    EXPECT_TRUE(S::IsAllDigits(QStringLiteral("0123"), false));
    EXPECT_FALSE(S::IsAllDigits(QStringLiteral("-12"), false));
    EXPECT_TRUE(S::IsAllDigits(QStringLiteral("1-2-"), true));
    EXPECT_FALSE(S::IsAllDigits(QStringLiteral("１２"), false)); // full-width digits are not digits here
    EXPECT_TRUE(S::OnlyCharsIn(QString(), QStringLiteral("AB")));
    EXPECT_TRUE(S::OnlyCharsIn(QStringLiteral("Z?S"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ?")));
    EXPECT_FALSE(S::OnlyCharsIn(QStringLiteral("zs"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ?")));
    EXPECT_TRUE(S::HasDoubleByteChar(QStringLiteral("ab张")));
    EXPECT_FALSE(S::HasDoubleByteChar(QStringLiteral("ab")));
    EXPECT_TRUE(S::IsFloat(QStringLiteral(" 1.5e3 ")));
    EXPECT_FALSE(S::IsFloat(QStringLiteral("1,5")));
    // Month and day may have one digit, but the day must exist: 2004 is a leap year, 2003 is not.
    EXPECT_TRUE(S::IsDate(QStringLiteral("2004-2-29")));
    EXPECT_FALSE(S::IsDate(QStringLiteral("2003-2-29")));
    // The prefix comes first and the text second; true ignores case.
    EXPECT_TRUE(S::StartsWith(QStringLiteral("ab"), QStringLiteral("ABC"), true));
    EXPECT_FALSE(S::StartsWith(QStringLiteral("ab"), QStringLiteral("ABC"), false));
}

TEST(FunStrTest, Lists)
{
    QStringList list{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
    S::SortUnique(list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("a"));
    // b and B count as the same entry. The check lowers the survivor, so it does not depend on
    // which spelling is kept.
    EXPECT_EQ(list[1].toLower(), QStringLiteral("b"));
    EXPECT_EQ(list[2], QStringLiteral("c"));
    // A line holding a single comma counts as empty, but two commas do not.
    QStringList lines{QString(), QStringLiteral(","), QStringLiteral("a"), QStringLiteral(",,")};
    S::RemoveEmptyLines(lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("a"), QStringLiteral(",,")}));
}

TEST(FunStrTest, FormatNumberUsesFiveDecimalsAsFormulaTextsDo)
{
    // 0.015625 is exactly representable and lies midway between two results, so 0.01563 shows that
    // halves round up; rounding to even would give 0.01562. Trailing zeros and a bare decimal
    // point are removed, as 120 shows.
    EXPECT_EQ(S::FormatNumber(5, 0.015625), QStringLiteral("0.01563"));
    EXPECT_EQ(S::FormatNumber(5, 120.0), QStringLiteral("120"));
    EXPECT_EQ(S::FormatNumber(5, -3.1), QStringLiteral("-3.1"));
}

} // namespace
