/*
 * Checks TveStringVar, which keeps named values in one string, Text, as entries of the form
 * <~name=~value~>. Setters replace an existing entry where it stands or append a new one, and
 * getters search the same text and fall back to the caller's default. Names are lower-cased on
 * writing and on lookup, but the text handed to the constructor is taken as it is.
 */
#include "veStringVar.h"

#include <gtest/gtest.h>

namespace {

TEST(StringVarTest, EmptyBagGivesDefaults)
{
    TveStringVar bag;
    EXPECT_EQ(bag.GetValue(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(bag.GetBool(QStringLiteral("a"), true));
    EXPECT_EQ(bag.GetInt64(QStringLiteral("a"), 42), 42);
    EXPECT_EQ(bag.GetDate(QStringLiteral("a"), QDate(2004, 1, 1)), QDate(2004, 1, 1));
    bag.SetInt64(QStringLiteral("ZBCount"), 3);
    EXPECT_EQ(bag.Text, QStringLiteral("<~zbcount=~3~>"));
}

TEST(StringVarTest, WritesInPlaceAndAppends)
{
    TveStringVar bag;
    bag.SetInt64(QStringLiteral("ZBCount"), 3);
    bag.SetValue(QStringLiteral("ZBName0"), QStringLiteral("工资"));
    EXPECT_EQ(bag.Text, QStringLiteral("<~zbcount=~3~><~zbname0=~工资~>"));
    bag.SetValue(QStringLiteral("Margin"), QStringLiteral("10"));
    bag.SetValue(QStringLiteral("MARGIN"), QStringLiteral("12"));
    // The new value is longer than the old one, yet the entry stays first and those after it move
    // along intact.
    bag.SetInt64(QStringLiteral("zbcount"), 10);
    EXPECT_EQ(bag.Text, QStringLiteral("<~zbcount=~10~><~zbname0=~工资~><~margin=~12~>"));
    const TveStringVar back(bag.Text);
    EXPECT_EQ(back.GetValue(QStringLiteral("ZBNAME0"), QString()), QStringLiteral("工资"));
    EXPECT_EQ(back.GetInt64(QStringLiteral("ZBCount"), 0), 10);
}

TEST(StringVarTest, TypedValues)
{
    TveStringVar bag(QStringLiteral("<~e=~~><~t=~true~><~n=~12a~><~d=~2003-02-30~><~big=~9223372036854775807~>"));
    // An entry that is present but empty gives the empty string; the default is for absent
    // entries.
    EXPECT_EQ(bag.GetValue(QStringLiteral("e"), QStringLiteral("d")), QString());
    // A present value decides even when it is not understood: both the empty text and the word
    // true read as false, despite the default.
    EXPECT_FALSE(bag.GetBool(QStringLiteral("e"), true));
    EXPECT_FALSE(bag.GetBool(QStringLiteral("t"), true));
    // Numbers and dates behave differently from booleans: 12a and 30 February cannot be parsed, so
    // the default is returned.
    EXPECT_EQ(bag.GetInt64(QStringLiteral("n"), 5), 5);
    EXPECT_EQ(bag.GetInt64(QStringLiteral("big"), 5), INT64_MAX);
    EXPECT_EQ(bag.GetDate(QStringLiteral("d"), QDate(2004, 1, 1)), QDate(2004, 1, 1));
    bag.SetDate(QStringLiteral("d"), QDate(2004, 2, 29));
    EXPECT_EQ(bag.GetDate(QStringLiteral("d"), QDate()), QDate(2004, 2, 29));
    EXPECT_TRUE(bag.Text.contains(QStringLiteral("<~d=~2004-02-29~>")));
    bag.SetBool(QStringLiteral("t"), true);
    EXPECT_TRUE(bag.GetBool(QStringLiteral("t"), false));
}

TEST(StringVarTest, ACountIsBoundedByTheEntriesTheTextHolds)
{
    const struct
    {
        const char *text;
        int64_t count;
    } cases[] = {
        {"<~n=~$7FFFFFFFFFFFFFFF~>", 1},
        {"<~n=~3~><~a0=~x~>", 2},
        {"<~n=~1~><~a0=~x~><~a1=~y~>", 1},
        {"<~n=~-4~>", 0},
        {"<~n=~x~>", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TveStringVar(QString::fromLatin1(c.text)).GetCount(QStringLiteral("N")), c.count) << c.text;
}

TEST(StringVarTest, UnclosedAndCutEntries)
{
    TveStringVar bag(QStringLiteral("<~a=~1"));
    EXPECT_EQ(bag.GetValue(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    // The unclosed entry is not recognised, so the new one is appended behind it and the broken
    // text stays.
    bag.SetValue(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(bag.Text, QStringLiteral("<~a=~1<~a=~2~>"));
    TveStringVar cut;
    // Values are not escaped, so a closing mark inside one ends it early and y is lost on reading.
    cut.SetValue(QStringLiteral("v"), QStringLiteral("x~>y"));
    EXPECT_EQ(cut.GetValue(QStringLiteral("v"), QString()), QStringLiteral("x"));
    // The lookup searches for a lower-case a and misses the upper-case name in the given text.
    TveStringVar upper(QStringLiteral("<~A=~1~>"));
    EXPECT_EQ(upper.GetValue(QStringLiteral("A"), QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace
