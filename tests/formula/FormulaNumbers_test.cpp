#include "FormulaNumbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(FormulaNumbers, FormatsFiguresWithFiveDecimals)
{
    const std::pair<double, const char *> cases[] = {
        {1234.567891, "1234.56789"},
        {2.5, "2.5"},
        {-3, "-3"},
        {1e-7, "0"},
        {-1e-7, "0"},
        {0, "0"},
        {0.015625, "0.01563"},
        {-0.015625, "-0.01563"},
        {0.000005, "0.00001"},
        {100, "100"},
        {123456789012.5, "123456789012.5"},
        {1e20, "100000000000000000000"},
        {-0.1, "-0.1"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FormulaValueText(value), QString::fromLatin1(text)) << value;
}

TEST(FormulaNumbers, OperandIsWhatTheTextReadsAs)
{
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    std::vector<double> values = {0.015625, 2.675, 1.005, 1e15 + 0.25, 9.87654321e13, -4.4e-6};
    for (int i = 0; i < 20000; ++i)
        values.push_back(spread(generator) / (1 << (i % 20)));
    for (double value : values)
        ASSERT_EQ(FormulaOperand(value), *ParseDecimal(FormulaValueText(value))) << value;
}

TEST(FormulaNumbers, RoundsToFifteenDigitsAsTheTextReadsBack)
{
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> spread(-1e3, 1e3);
    for (int i = 0; i < 20000; ++i) {
        const long double value = (long double)spread(generator) * std::pow(10.0L, i % 40 - 20) / 3;
        ASSERT_EQ(RoundTo15Digits(value), FormatGeneral15(value).toDouble()) << double(value);
    }
    EXPECT_EQ(RoundTo15Digits(0.1L + 0.2L), 0.3);
    EXPECT_EQ(RoundTo15Digits(-2.5L), -2.5);
    EXPECT_EQ(RoundTo15Digits(1e300L), 1e300);
}

TEST(FormulaNumbers, ParsesDecimalLiterals)
{
    EXPECT_EQ(*ParseDecimal(u"-12.5"), -12.5L);
    EXPECT_EQ(*ParseDecimal(u"5."), 5.0L);
    EXPECT_EQ(*ParseDecimal(u".25"), 0.25L);
    EXPECT_FALSE(ParseDecimal(u"-"));
    EXPECT_FALSE(ParseDecimal(u"."));
    EXPECT_FALSE(ParseDecimal(u"1e5"));
}

TEST(FormulaNumbers, ComparesAtFifteenDigits)
{
    EXPECT_TRUE(EqualAt15Digits(0.1L + 0.2L, 0.3L));
    EXPECT_TRUE(EqualAt15Digits(1, 1.0000000000000001L));
    EXPECT_FALSE(EqualAt15Digits(1, 1.00000000000001L));
    EXPECT_FALSE(EqualAt15Digits(-1, 1));
    EXPECT_EQ(FormatGeneral15(-1), QStringLiteral("-1"));
    EXPECT_EQ(FormatGeneral15(0.1L + 0.2L), QStringLiteral("0.3"));
    EXPECT_EQ(RoundTo15Digits(0.1L + 0.2L), 0.3);
}

} // namespace
