/*
 * Checks the conversions between text and numbers, booleans, dates and times, mostly through
 * tables of input and expected result. In the parsing tables an empty optional or an invalid QDate
 * marks text that must be refused, and the converted value is compared only where success is
 * expected. The formatting tables fix the exact text, including the switch to exponents, dropped
 * trailing zeros and the rounding of halves.
 */
#include "TextConvert.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct IntCase
{
    const char *text;
    std::optional<int32_t> value;
};

TEST(TextConvertTest, Integers)
{
    // A leading blank is accepted but a trailing one is not. Hexadecimal text is taken as a 32-bit
    // pattern, so $FFFFFFFF gives -1, while decimal 2147483648 is one above the largest value and
    // is refused. $100000000 needs 33 bits and is refused too.
    const IntCase cases[] = {
        {"12", 12},
        {" 12", 12},
        {"+5", 5},
        {"-5", -5},
        {"$10", 16},
        {"-$10", -16},
        {"0x1A", 26},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"12 ", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const IntCase &c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), value), c.value.has_value()) << c.text;
        // After a refused text the content of value is not checked, so these cases promise nothing
        // about it.
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
    // The 64-bit range is tested at both ends and one step above the upper one.
    int64_t wide = 0;
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("9223372036854775807"), wide));
    EXPECT_EQ(wide, INT64_MAX);
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("-9223372036854775808"), wide));
    EXPECT_EQ(wide, INT64_MIN);
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), wide));
    // The same kind of bad text has two outcomes: the Def form returns the caller's default, the
    // plain form throws.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("12a"), 7), 7);
    EXPECT_THROW(StrToInt(QStringLiteral("x")), ConvertError);
}

TEST(TextConvertTest, Floats)
{
    // Unlike the integers, blanks are accepted on both sides. Digits may be missing before or
    // after the point but not on both sides, and an exponent mark needs digits. Overflow (1e400)
    // is refused, whereas underflow is accepted as zero.
    const struct
    {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {" 1.5 ", 1.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"+2", 2.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt},
        {"1e", std::nullopt},
        {"abc", std::nullopt},
        {"1e400", std::nullopt},
        {"1e-400", 0.0}, // below the smallest double: zero, as strtod reads it
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000125", 1.25e-72},
        {"1.2.3", std::nullopt},
    };
    for (const auto &c : cases) {
        double value = 0;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), value), c.value.has_value()) << c.text;
        if (c.value) {
            // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, so the last
            // bit need not match.
            EXPECT_DOUBLE_EQ(value, *c.value) << c.text;
        }
    }
}

TEST(TextConvertTest, Booleans)
{
    // The expected results alternate between true and false, so a call that left the variable
    // untouched would be noticed. A number counts as true when it is not zero, words are read
    // without regard to case, and "yes" is not among them.
    bool value = false;
    EXPECT_TRUE(TryStrToBool(QStringLiteral("2"), value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(TryStrToBool(QStringLiteral("0"), value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(TryStrToBool(QStringLiteral("true"), value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(TryStrToBool(QStringLiteral("FALSE"), value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(TryStrToBool(QStringLiteral("yes"), value));
}

TEST(TextConvertTest, LenientDates)
{
    // A text with only month and day takes the current year, so the expected date for "12-5" has
    // to be built at run time.
    const int thisYear = QDate::currentDate().year();
    // Blanks around the parts and one trailing dash are tolerated, and the two-digit year 04
    // becomes 2004. With two parts the first is the month, so "2004-13" fails instead of being
    // read as year and month. Days are checked against the calendar: 29 February passes in 2004
    // but not in 2003.
    const struct
    {
        const char *text;
        QDate date;
    } cases[] = {
        {"2004-01-05", QDate(2004, 1, 5)},
        {"2004-1-5", QDate(2004, 1, 5)},
        {" 2004 - 1 - 5 ", QDate(2004, 1, 5)},
        {"2004-1-5-", QDate(2004, 1, 5)},
        {"04-1-5", QDate(2004, 1, 5)},
        {"12-5", QDate(thisYear, 12, 5)},
        {"2004-02-29", QDate(2004, 2, 29)},
        {"2003-02-29", QDate()},
        {"2004-13-01", QDate()},
        {"2004-13", QDate()},
        {"2004/1/5", QDate()},
        {"2004-1-5 x", QDate()},
        {"2004", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases) {
        QDate date;
        EXPECT_EQ(TryStrToDate(QString::fromLatin1(c.text), date), c.date.isValid()) << c.text;
        if (c.date.isValid()) {
            EXPECT_EQ(date, c.date) << c.text;
        }
    }
}

TEST(TextConvertTest, DateTimes)
{
    QDateTime value;
    // Milliseconds after a colon are accepted but dropped, giving 10:20:30.000; after a point they
    // are kept, giving 10:20:30.123.
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("2004-01-02 10:20:30:123"), value));
    EXPECT_EQ(value, QDateTime(QDate(2004, 1, 2), QTime(10, 20, 30)));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("2004-01-02 10:20:30.123"), value));
    EXPECT_EQ(value, QDateTime(QDate(2004, 1, 2), QTime(10, 20, 30, 123)));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("2004-01-02"), value));
    EXPECT_EQ(value, QDateTime(QDate(2004, 1, 2), QTime(0, 0)));
    // A time alone is placed on 1899-12-30, the zero day of Delphi's TDateTime.
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("10:20"), value));
    EXPECT_EQ(value, QDateTime(QDate(1899, 12, 30), QTime(10, 20)));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("2004-01-02 25:00"), value));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("abc"), value));
}

TEST(TextConvertTest, GeneralFloatText)
{
    // Fifteen significant digits are written, which hides the binary error of 0.1 + 0.2
    // (0.30000000000000004). Trailing zeros are dropped. Exponent form begins at 1E15 and at
    // values below 0.0001, so 123456789012345 stays plain while 0.00001 becomes 1E-5.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.1 + 0.2, "0.3"}, {1e20, "1E20"},
        {1.5e-6, "1.5E-6"}, {0.0001, "0.0001"},
        {0.00001, "1E-5"},  {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},     {-2.5, "-2.5"},
        {0.0, "0"},         {1.0 / 3, "0.333333333333333"},
        {100.0, "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(TextConvertTest, DecimalsRoundHalvesAwayFromZero)
{
    // 0.015625 is 1/64 and exact in binary, so at five decimals it is a true half and moves away
    // from zero to 0.01563, or to -0.01563 when negative. The decimals argument is an upper limit:
    // trailing zeros are removed, so 100.0 gives "100". A carry may reach the whole part, as
    // 9.999995 gives "10", and a negative value that rounds to zero loses its sign.
    const struct
    {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {0.015625, 5, "0.01563"},
        {-0.015625, 5, "-0.01563"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {-0.5, 0, "-1"},
        {0.1 + 0.2, 5, "0.3"},
        {123.45, 5, "123.45"},
        {100.0, 5, "100"},
        {0.0, 5, "0"},
        {0.000004, 5, "0"},
        {-0.000004, 5, "0"},
        {0.000005, 5, "0.00001"},
        {9.999995, 5, "10"},
        {0.999999, 5, "1"},
        {-1234.5678912, 5, "-1234.56789"},
        {1e20, 5, "100000000000000000000"},
        // The double below 129809.495 stays below at 18 digits.
        {129809.495, 2, "129809.49"},
        {1e-7, 5, "0"},
        {7.0, 0, "7"},
        // Just below the half, but its 18 digits computed in extended precision end in 5000.
        {23057.922165, 5, "23057.92217"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDecimals(c.value, c.decimals), QString::fromLatin1(c.text)) << c.text;
}

} // namespace
