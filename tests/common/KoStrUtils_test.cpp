/*
 * Checks string helpers with plain calls on short literals, without any setup shared between
 * tests. The helpers are reached as static functions through the alias U, and once through the
 * UtilsManager object. Some return a new value, while others change the string or list handed to
 * them, so those tests look at the variable again after the call. Several take a flag as last
 * argument, whose two settings are checked side by side.
 */
#include "KoStrUtils.h"
#include "KoUtilsMgr.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using U = TKoStrUtils;

TEST(KoStrUtilsTest, IntegerChecks)
{
    // With false the text must be digits only, so an empty one passes and a space or sign fails.
    // With true it must read as a number: empty fails, while " 12" and "$1F" pass.
    EXPECT_TRUE(U::IsIntStr(QString(), false));
    EXPECT_FALSE(U::IsIntStr(QString(), true));
    EXPECT_FALSE(U::IsIntStr(QStringLiteral(" 12"), false));
    EXPECT_TRUE(U::IsIntStr(QStringLiteral(" 12"), true));
    EXPECT_TRUE(U::IsIntStr(QStringLiteral("$1F"), true));
    EXPECT_FALSE(U::IsIntStr(QStringLiteral("-1"), false));
    EXPECT_TRUE(U::IsDigits(QString()));
    EXPECT_TRUE(U::IsDateStr(QStringLiteral("2004-1-5")));
    EXPECT_FALSE(U::IsFloatStr(QStringLiteral("x")));
}

TEST(KoStrUtilsTest, Quoting)
{
    EXPECT_EQ(U::QuoteStr(QStringLiteral("O'Neil"), QLatin1Char('\'')), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(U::QuoteSingle(QString()), QStringLiteral("''"));
    // Reading stops at the first quote that is not doubled: '' gives one quote, the quote after c
    // ends the text, and the rest is dropped. Text without a quote at both ends, or a lone quote,
    // comes back unchanged.
    EXPECT_EQ(U::UnquoteStr(QStringLiteral("'ab''c'd'"), QLatin1Char('\'')), QStringLiteral("ab'c"));
    EXPECT_EQ(U::UnquoteStr(QStringLiteral("'ab''c'd"), QLatin1Char('\'')), QStringLiteral("'ab''c'd"));
    EXPECT_EQ(U::UnquoteStr(QStringLiteral("'"), QLatin1Char('\'')), QStringLiteral("'"));
    EXPECT_EQ(U::UnquoteStr(U::QuoteSingle(QStringLiteral("O'Neil")), QLatin1Char('\'')), QStringLiteral("O'Neil"));
}

TEST(KoStrUtilsTest, ReplaceAndSearch)
{
    QString s = QStringLiteral("aXbxc");
    U::ReplaceAllStr(s, QStringLiteral("x"), QStringLiteral("-"), true);
    EXPECT_EQ(s, QStringLiteral("a-b-c"));
    s = QStringLiteral("aXbxc");
    U::ReplaceAllStr(s, QStringLiteral("x"), QStringLiteral("-"), false);
    EXPECT_EQ(s, QStringLiteral("aXb-c"));
    s = QStringLiteral("abc");
    // An empty search text changes nothing, rather than matching between the characters.
    U::ReplaceAllStr(s, QString(), QStringLiteral("-"), false);
    EXPECT_EQ(s, QStringLiteral("abc"));
    // Positions count from 1, so 0 is free to mean not found. PosFrom also counts from the start
    // of the text: a search from 2 in "abab" gives 3.
    EXPECT_EQ(U::PosStr(QStringLiteral("B"), QStringLiteral("abc"), true), 2);
    EXPECT_EQ(U::PosStr(QStringLiteral("B"), QStringLiteral("abc"), false), 0);
    EXPECT_EQ(U::PosFrom(QStringLiteral("A"), QStringLiteral("abab"), 2, true), 3);
    EXPECT_EQ(U::StrAfter(QStringLiteral("a.b.c"), QStringLiteral("."), false), QStringLiteral("b.c"));
    EXPECT_EQ(U::StrAfter(QStringLiteral("abc"), QStringLiteral("."), false), QStringLiteral("abc"));
    // The flag decides what a missing separator gives: the whole text or an empty one.
    EXPECT_EQ(U::StrAfter(QStringLiteral("abc"), QStringLiteral("."), true), QString());
    EXPECT_TRUE(U::InStrArray(QStringLiteral("B"), {QStringLiteral("a"), QStringLiteral("b")}, true));
    EXPECT_FALSE(U::InStrArray(QStringLiteral("B"), {QStringLiteral("a"), QStringLiteral("b")}, false));
    EXPECT_TRUE(U::IsSameStr(QStringLiteral("Abc"), QStringLiteral("aBC"), true));
}

TEST(KoStrUtilsTest, RemoveDuplicates)
{
    QStringList unsorted{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")};
    // Without sorting only neighbours are compared, so "b" and "B" with "a" between them both
    // stay. With true the list is sorted first, which brings them together.
    U::RemoveDuplicates(unsorted, false);
    EXPECT_EQ(unsorted.size(), 3);
    QStringList sorted{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")};
    U::RemoveDuplicates(sorted, true);
    EXPECT_EQ(sorted.size(), 2);
    QStringList neighbours{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")};
    U::RemoveDuplicates(neighbours, false);
    EXPECT_EQ(neighbours.size(), 2);
}

TEST(KoStrUtilsTest, IncCodeKeepsCaseAndLength)
{
    const struct
    {
        const char *code;
        const char *next;
    } cases[] = {
        {"09", "10"}, {"AZ", "BA"}, {"Z9", "A0"}, {"zz", "aa"}, {"a9", "b0"}, {"_9999", "_0000"}, {"A_9", "B_0"},
    };
    // Adding runs from the right with a carry, each place staying a digit or a letter of its case.
    // The carry passes over an underscore, so "A_9" gives "B_0", and is lost past the front, so
    // "Z9" gives "A0".
    for (const auto &c : cases)
        EXPECT_EQ(U::IncCode(QString::fromLatin1(c.code), 1), QString::fromLatin1(c.next)) << c.code;
}

TEST(KoStrUtilsTest, SmallHelpers)
{
    QString s = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    U::TruncAtNull(s);
    EXPECT_EQ(s, QStringLiteral("ab"));
    // An empty path becomes the root folder, not an empty string.
    EXPECT_EQ(U::IncludeBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(U::IncludeBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(U::IncludeBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(U::GetExeDir(), ProgramFolder());
    EXPECT_EQ(UtilsManager.StrUtils.RightStr(QStringLiteral("abc"), 1), QStringLiteral("c"));
}

} // namespace
