#include "TF1NumberFormat.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char *Format;
    double Value;
    const char *Expected;
};

class NumberFormatCases : public ::testing::TestWithParam<NumberCase>
{};

TEST_P(NumberFormatCases, RendersLikeTheGrid)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(TF1NumberFormat::Compile(QString::fromUtf8(c.Format)).Format(c.Value), QString::fromUtf8(c.Expected))
        << c.Format << " with " << c.Value;
}

// The ready-made list of the number format dialog, its date layouts, and
// the formats the program writes itself.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatCases,
    ::testing::Values(
        NumberCase{"General", 12.5, "12.5"}, NumberCase{"General", 1200, "1200"},
        NumberCase{"General", 1.23457, "1.23457"}, NumberCase{"General", 0.1 + 0.2, "0.3"},
        NumberCase{"General", -3, "-3"}, NumberCase{"General", 1.5e20, "1.5E+20"},
        NumberCase{"General", 1e-10, "1E-10"}, NumberCase{"General", 123456789012345678.0, "1.23456789012346E+17"},
        NumberCase{"General", 0.000123, "0.000123"}, NumberCase{"General", 1e15, "1E+15"},
        NumberCase{"General", 999999999999999, "999999999999999"}, NumberCase{"General", 1e-9, "0.000000001"},
        NumberCase{"General", -0.000003, "-0.000003"}, NumberCase{"General", 1e-300, "1E-300"},
        NumberCase{"General", 12345678.9012345678, "12345678.9012346"}, NumberCase{"@", 12.5, "12.5"},
        NumberCase{"￥#,##0;￥-#,##0", 1234.5, "￥1,235"}, NumberCase{"￥#,##0;￥-#,##0", -1234.5, "￥-1,235"},
        NumberCase{"￥#,##0;[Red]￥-#,##0", -5, "￥-5"}, NumberCase{"￥#,##0.00;￥-#,##0.00", 1234.567, "￥1,234.57"},
        NumberCase{"￥#,##0.00;[Red]￥-#,##0.00", -0.5, "￥-0.50"},
        NumberCase{"￥* _-#,##0;￥* -#,##0;￥* _-\"-\";@", 1234, "￥ 1,234"},
        NumberCase{"￥* _-#,##0;￥* -#,##0;￥* _-\"-\";@", -1234, "￥-1,234"},
        NumberCase{"￥* _-#,##0;￥* -#,##0;￥* _-\"-\";@", 0, "￥ -"},
        NumberCase{"￥* _-#,##0.00;￥* -#,##0.00;￥* _-\"-\"??;@", 1.5, "￥ 1.50"},
        NumberCase{"￥* _-#,##0.00;￥* -#,##0.00;￥* _-\"-\"??;@", 0, "￥ -  "}, NumberCase{"0", 12.5, "13"},
        NumberCase{"0", -2.5, "-3"}, NumberCase{"0.00", 2.675, "2.68"}, NumberCase{"0.00", 1, "1.00"},
        NumberCase{"#,##0", 1234567, "1,234,567"}, NumberCase{"#,##0", 0, "0"}, NumberCase{"#,##0", 999.5, "1,000"},
        NumberCase{"#,##0.00", 1234.5, "1,234.50"}, NumberCase{"$#,##0_);($#,##0)", 1234, "$1,234 "},
        NumberCase{"$#,##0_);($#,##0)", -1234, "($1,234)"}, NumberCase{"$#,##0_);[Red]($#,##0)", -7, "($7)"},
        NumberCase{"$#,##0.00_);($#,##0.00)", 0.5, "$0.50 "},
        NumberCase{"$#,##0.00_);[Red]($#,##0.00)", -1.5, "($1.50)"}, NumberCase{"#,##0;-#,##0", -5000, "-5,000"},
        NumberCase{"#,##0;[Red]-#,##0", 5000, "5,000"}, NumberCase{"#,##0.00;-#,##0.00", -0.125, "-0.13"},
        NumberCase{"#,##0.00;[Red]-#,##0.00", 1e6, "1,000,000.00"}, NumberCase{"* #,##0;* -#,##0;* \"-\";@", 5, "5"},
        NumberCase{"* #,##0;* -#,##0;* \"-\";@", -5, "-5"}, NumberCase{"* #,##0;* -#,##0;* \"-\";@", 0, "-"},
        NumberCase{"* #,##0.00;* -#,##0.00;* \"-\"??;@", 0, "-  "}, NumberCase{"0%", 0.125, "13%"},
        NumberCase{"0.00%", 0.125, "12.50%"}, NumberCase{"# ?/?", 1.5, "1 1/2"}, NumberCase{"# ?/?", 0.5, " 1/2"},
        NumberCase{"# ?/?", 2, "2    "},
        // "??" and "/" apart: "??/" would read as a trigraph.
        NumberCase{"# ??"
                   "/??",
                   3.14159, "3 14/99"},
        NumberCase{"?/?", 1.5, "3/2"}, NumberCase{"0.00E+00", 12345, "1.23E+04"},
        NumberCase{"0.00E+00", 0.00012345, "1.23E-04"}, NumberCase{"0.00E+00", 0, "0.00E+00"},
        NumberCase{"0.00E+00", 99999, "1.00E+05"}, NumberCase{"##0.0E+0", 12345, "12.3E+3"},
        NumberCase{"##0.0E+0", 1234567, "1.2E+6"}, NumberCase{"##0.0E+0", 0.001, "1.0E-3"},
        NumberCase{"yyyy-m-d", 37257, "2002-1-1"}, NumberCase{"yyyy-mm-dd", 37257, "2002-01-01"},
        NumberCase{"yyyy-mm", 37257, "2002-01"}, NumberCase{"yyyy-m", 37257, "2002-1"},
        NumberCase{"yyyy.m.d", 37257, "2002.1.1"}, NumberCase{"yyyy.mm.dd", 37257, "2002.01.01"},
        NumberCase{"yyyy.mm", 37257, "2002.01"}, NumberCase{"yyyy.m", 37257, "2002.1"},
        NumberCase{"yyyy", 37257, "2002"}, NumberCase{"yyyy年mm月dd日", 37257, "2002年01月01日"},
        NumberCase{"yyyy年m月d日", 37257, "2002年1月1日"}, NumberCase{"yyyy年mm月", 37257, "2002年01月"},
        NumberCase{"yyyy年m月", 37257, "2002年1月"}, NumberCase{"yyyymmdd", 37259, "20020103"},
        NumberCase{"yyyymm", 37257, "200201"}, NumberCase{"yy-m-d", 60, "00-2-29"},
        NumberCase{"yyyy-mm-dd hh:mm", 37257.5, "2002-01-01 12:00"}, NumberCase{"h:mm:ss", 0.75, "18:00:00"},
        NumberCase{"h:mm AM/PM", 0.75, "6:00 PM"}, NumberCase{"mmm d, yyyy", 37257, "Jan 1, 2002"},
        NumberCase{"aaaa", 37257, "星期二"}, NumberCase{"h:mm:ss.00", 0.5 + 1.25 / 86400, "12:00:01.25"},
        NumberCase{"yyyy-m-d", -1, "########"}, NumberCase{"0.#####", 12.5, "12.5"}, NumberCase{"0.#####", 5, "5."},
        NumberCase{"0.#####", 1.0 / 3, "0.33333"}, NumberCase{"###################.##########", 12.5, "12.5"},
        NumberCase{"###################.##########", 1234567.125, "1234567.125"},
        NumberCase{"###################.##########", 0.3, ".3"}, NumberCase{"###################", 12.6, "13"},
        NumberCase{"[Red]0.00", -1, "-1.00"}, NumberCase{"0.00;[Red]-0.00;\"零\"", 0, "零"},
        NumberCase{"0.00;;", 0, ""}, NumberCase{"#,##0,", 1234567, "1,235"}, NumberCase{"0.0,,", 1234567, "1.2"},
        NumberCase{"[$￥-804]#,##0", 12, "￥12"}, NumberCase{"[$-804]yyyy-m-d", 37257, "2002-1-1"},
        NumberCase{"[h]:mm:ss", 1.5, "36:00:00"}, NumberCase{"[mm]:ss", 0.5 / 24, "30:00"},
        NumberCase{"上午/下午h\"时\"mm\"分\"", 0.75, "下午6时00分"}, NumberCase{"A/P h", 0.25, "A 6"},
        NumberCase{"[>=100]\"大\"0;[<0]\"负\"0;0", 150, "大150"}, NumberCase{"[>=100]\"大\"0;[<0]\"负\"0;0", -5, "负5"},
        NumberCase{"[>=100]\"大\"0;[<0]\"负\"0;0", 7, "7"}, NumberCase{"[>=100]0", 7, "7"}, NumberCase{"\\$0", 1, "$1"},
        NumberCase{"000-0000", 1234567, "123-4567"},
        // Numbers no format can show, and the far ends of the doubles.
        NumberCase{"0;-0", qQNaN(), "#NUM!"}, NumberCase{"yyyy-mmmm-dddd", qQNaN(), "#NUM!"},
        NumberCase{"General", qInf(), "#NUM!"}, NumberCase{"0.00E+00", -qInf(), "#NUM!"},
        NumberCase{"0%", 1e308, "#NUM!"}, NumberCase{"0.00E+00", 5e-324, "4.94E-324"},
        NumberCase{"0.00E+00", 1.7976931348623157e308, "1.80E+308"}, NumberCase{"?/?", 1e20, "100000000000000000000/1"},
        NumberCase{"?/7", 1e308, "#NUM!"}, NumberCase{"#,##0,", 1e-320, "0"},
        // The nearest fraction within the digits, nine at most.
        NumberCase{"# ?????????"
                   "/?????????",
                   0.3183098861837907, " 103767361/325994779"},
        NumberCase{"# ???????????????????"
                   "/???????????????????",
                   0.3183098861837907, "           103767361/325994779          "},
        NumberCase{"?/???", 3.14159, "355/113"}, NumberCase{"# ?/?", 0.999, "1    "},
        NumberCase{"hh:mm:ss.000000000000000", 0.5 + 1.0 / 86400 / 3, "12:00:00.333333333000000"}));

// Chinese numerals and names, as statistical forms print them.
INSTANTIATE_TEST_SUITE_P(
    Chinese, NumberFormatCases,
    ::testing::Values(NumberCase{"[DBNum1]G/通用格式", 123, "一百二十三"}, NumberCase{"[DBNum2]0", 123, "壹佰贰拾叁"},
                      NumberCase{"[DBNum1]0", 12, "十二"}, NumberCase{"[DBNum2]0", 12, "壹拾贰"},
                      NumberCase{"[DBNum1]0", 0, "〇"}, NumberCase{"[DBNum1]0", 10305, "一万〇三百〇五"},
                      NumberCase{"[DBNum2]0", 100000001, "壹亿零壹"}, NumberCase{"[DBNum1]0", 2000000, "二百万"},
                      NumberCase{"[DBNum2]#,##0.00", -1234.5, "-壹仟贰佰叁拾肆.伍零"},
                      NumberCase{"[DBNum1]yyyy\"年\"m\"月\"d\"日\"", 37266, "二〇〇二年一月十日"},
                      NumberCase{"[DBNum3]0", 12, "12"}, NumberCase{"[$-804]dddd", 37262, "星期日"},
                      NumberCase{"[$-804]ddd", 37262, "周日"}, NumberCase{"[$-804]mmmm", 37257, "一月"},
                      NumberCase{"[$-409]dddd", 37262, "Sunday"}));

TEST(NumberFormat, TextUnderFormats)
{
    EXPECT_EQ(TF1NumberFormat::Compile("@").FormatText("0012"), "0012");
    EXPECT_EQ(TF1NumberFormat::Compile("0.00").FormatText("abc"), "abc");
    EXPECT_EQ(TF1NumberFormat::Compile("yyyy-m-d").FormatText("abc"), "abc");
    EXPECT_EQ(TF1NumberFormat::Compile("0;-0;0;\"编号\"@").FormatText("12"), "编号12");
    EXPECT_EQ(TF1NumberFormat::Compile("￥* _-#,##0;￥* -#,##0;￥* _-\"-\";@").FormatText("abc"), "abc");
}

TEST(NumberFormat, KindsAndColours)
{
    EXPECT_TRUE(TF1NumberFormat::Compile("@").IsText());
    EXPECT_FALSE(TF1NumberFormat::Compile("0;@").IsText());
    EXPECT_TRUE(TF1NumberFormat::Compile("general").IsGeneral());
    const TF1NumberFormat red = TF1NumberFormat::Compile("￥#,##0;[Red]￥-#,##0");
    EXPECT_EQ(red.ColorFor(-1), qint64(F1Rgb(255, 0, 0)));
    EXPECT_EQ(red.ColorFor(1), -1);
    EXPECT_EQ(TF1NumberFormat::Compile("[Blue]0").ColorFor(1), qint64(F1Rgb(0, 0, 255)));
    EXPECT_EQ(TF1NumberFormat::Compile("[Color3]0").ColorFor(1), qint64(F1Rgb(255, 0, 0)));
    EXPECT_EQ(TF1NumberFormat::Compile("[Color10]0.0").Format(2), "2.0");
    EXPECT_THROW(TF1NumberFormat::Compile("[Color57]0"), EF1Error);
}

TEST(NumberFormat, InvalidCodesRaise)
{
    for (const char *code : {"\"abc", "[Red", "0;0;0;0;0", "0.0.0", "0E", "abc", "yyyy-0", "[Purple]0", "0\\", "0;@;0",
                             "0*", "[>>100]0", "[hm]"})
        EXPECT_THROW(TF1NumberFormat::Compile(QString::fromUtf8(code)), EF1Error) << code;
    EXPECT_FALSE(TF1NumberFormat::IsValid("\"abc"));
    // What a file brings and the grid cannot read shows as General.
    EXPECT_EQ(TF1NumberFormat::CompileForDisplay("[Purple]0.0").Format(1.25), "1.25");
    EXPECT_TRUE(TF1NumberFormat::IsValid("0.00"));
}

TEST(NumberFormat, PlainNumbers)
{
    struct Case
    {
        const char *Text;
        std::optional<double> Value;
    };
    for (const Case &c : {Case{"12.50", 12.5}, Case{" -3 ", -3.0}, Case{"1.", 1.0}, Case{".5", 0.5},
                          Case{"1e3", 1000.0}, Case{"+7", 7.0}, Case{"-", std::nullopt}, Case{"2002-1", std::nullopt},
                          Case{"1,000", std::nullopt}, Case{"12%", std::nullopt}, Case{"TRUE", std::nullopt},
                          Case{"", std::nullopt}, Case{"0x10", std::nullopt}, Case{"1e999", std::nullopt}})
        EXPECT_EQ(TF1NumberFormat::ParsePlainNumber(QString::fromUtf8(c.Text)), c.Value) << c.Text;
}

TEST(NumberFormat, DateSerials)
{
    EXPECT_EQ(TF1NumberFormat::SerialToDate(37257), QDate(2002, 1, 1));
    EXPECT_EQ(TF1NumberFormat::SerialToDate(1), QDate(1900, 1, 1));
    EXPECT_EQ(TF1NumberFormat::SerialToDate(61), QDate(1900, 3, 1));
    EXPECT_FALSE(TF1NumberFormat::SerialToDate(60).isValid());
    for (const QDate &d : {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2002, 1, 1)})
        EXPECT_EQ(TF1NumberFormat::SerialToDate(int(TF1NumberFormat::DateToSerial(d))), d);
}

} // namespace
