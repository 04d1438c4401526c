/*
 * Checks the number rules of the formula engine: how a figure becomes text, how text becomes an
 * operand, and how results are rounded and compared at fifteen digits. Fixed cases pin the known
 * edges, while seeded random values compare the arithmetic functions with the slower way through
 * text, which serves as the reference. The seeds are constants, so a failing value comes up again
 * on the next run.
 */
#include "FormulaNumbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(FormulaNumbers, FormatsFiguresWithFiveDecimals)
{
    // Halves at the sixth decimal go away from zero: 0.015625 is 1562.5 hundred-thousandths and
    // becomes 0.01563. A tiny negative figure gives "0" without a minus sign, and large figures
    // are written without an exponent.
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
    // The divisor runs from 1 to 524288, which spreads the values from about a million down to
    // about 2.
    for (int i = 0; i < 20000; ++i)
        values.push_back(spread(generator) / (1 << (i % 20)));
    // Equality is exact, not approximate: an operand one bit off its text would make formulas
    // differ from what the text gives.
    for (double value : values)
        ASSERT_EQ(FormulaOperand(value), *ParseDecimal(FormulaValueText(value))) << value;
}

TEST(FormulaNumbers, RoundsToFifteenDigitsAsTheTextReadsBack)
{
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> spread(-1e3, 1e3);
    for (int i = 0; i < 20000; ++i) {
        // The powers run from -20 to 19, and the division by 3 gives digits that do not end, so
        // rounding has work to do.
        const long double value = (long double)spread(generator) * std::pow(10.0L, i % 40 - 20) / 3;
        ASSERT_EQ(RoundTo15Digits(value), FormatGeneral15(value).toDouble()) << double(value);
    }
    EXPECT_EQ(RoundTo15Digits(0.1L + 0.2L), 0.3);
    EXPECT_EQ(RoundTo15Digits(-2.5L), -2.5);
    EXPECT_EQ(RoundTo15Digits(1e300L), 1e300);
}

// Values where the rounding's shortcuts could part from the text: next to
// every power of ten, next to halves of the fifteenth digit, integers.
TEST(FormulaNumbers, RoundsNearPowersOfTenAndHalvesAsTheTextReadsBack)
{
    std::vector<long double> values;
    for (int exponent = -30; exponent <= 30; ++exponent) {
        const long double power = std::pow(10.0L, exponent);
        // Forty neighbouring values are walked on either side, because just below a power of ten
        // the fifteenth digit is worth a tenth of what it is above.
        long double below = power, above = power;
        for (int step = 0; step < 40; ++step) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0L);
            above = std::nextafter(above, 2 * power);
        }
        for (const long double near : {1 - 1e-15L, 1 - 3e-16L, 1 + 1e-15L, 1 + 5e-16L})
            values.push_back(power * near);
        values.push_back(power * (1 + 5e-15L));   // the fifteenth digit's half
        values.push_back(power * (1 + 1.5e-14L)); // and another
        values.push_back(power * 9.999999999999995L);
    }
    std::mt19937_64 generator(5);
    std::uniform_int_distribution<qint64> digits(100000000000000, 999999999999999);
    for (int i = 0; i < 20000; ++i) {
        // A fifteen-digit integer plus 0.5 is a tie at the fifteenth digit; the power of ten then
        // moves it to other magnitudes. Its lower neighbour and its negative are tried too.
        const long double half = (digits(generator) + 0.5L) * std::pow(10.0L, i % 30 - 20);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0L));
        values.push_back(-half);
        values.push_back(std::nearbyint(half)); // an integer
    }
    for (const long double value : values)
        ASSERT_EQ(RoundTo15Digits(value), FormatGeneral15(value).toDouble()) << double(value);
}

TEST(FormulaNumbers, RoundsHalvesToTheEvenNeighbour)
{
    // nearbyint in the default rounding mode takes ties to the even neighbour, so it serves as the
    // reference: 2.5 gives 2 and -3.5 gives -4.
    for (qint64 whole = -2000; whole <= 2000; ++whole) {
        for (const long double offset : {0.0L, 0.25L, 0.5L, 0.75L, 0.4999999999L, 0.5000000001L}) {
            const long double value = whole + offset;
            ASSERT_EQ(RoundHalfEven(value), static_cast<qint64>(std::nearbyint(value))) << double(value);
        }
    }
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(-3.5L), -4);
    EXPECT_EQ(RoundHalfEven(4.5e15L), 4500000000000000);
    // 1e19 exceeds the largest qint64, about 9.22e18, so there is no result instead of an
    // overflow.
    EXPECT_FALSE(RoundHalfEven(1e19L));
}

TEST(FormulaNumbers, ParsesDecimalLiterals)
{
    // A dot may lead or trail as long as there is a digit; a lone sign or dot and an exponent are
    // refused.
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
    // The difference of 1e-16 vanishes at fifteen digits, whereas 1e-14 in the next line is one
    // unit of the fifteenth digit and counts.
    EXPECT_TRUE(EqualAt15Digits(1, 1.0000000000000001L));
    EXPECT_FALSE(EqualAt15Digits(1, 1.00000000000001L));
    EXPECT_FALSE(EqualAt15Digits(-1, 1));
    EXPECT_EQ(FormatGeneral15(-1), QStringLiteral("-1"));
    EXPECT_EQ(FormatGeneral15(0.1L + 0.2L), QStringLiteral("0.3"));
    EXPECT_EQ(RoundTo15Digits(0.1L + 0.2L), 0.3);
}

TEST(FormulaNumbers, IdListsKeepOnlyWholeNumbers)
{
    // Blanks around a number are trimmed. An empty text is refused like any other non-number,
    // which shows as the two bars side by side in the second case.
    const struct
    {
        QStringList texts;
        const char *ids, *refused;
    } cases[] = {
        {{"3", " 12 ", "-1"}, "3,12,-1", ""},
        {{"7", "1;drop table Rp_DW", "", "2.5", "x"}, "7", "1;drop table Rp_DW||2.5|x"},
        {{}, "", ""},
    };
    for (const auto &c : cases) {
        QStringList refused;
        const QList<qint32> ids = IdNumbers(c.texts, &refused);
        EXPECT_EQ(IdListSQL(ids), QString::fromUtf8(c.ids)) << c.texts.join('|').toStdString();
        EXPECT_EQ(refused.join('|'), QString::fromUtf8(c.refused)) << c.texts.join('|').toStdString();
        // The list of refused texts is optional and does not change the ids returned.
        EXPECT_EQ(IdNumbers(c.texts), ids);
    }
}

} // namespace
