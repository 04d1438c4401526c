/*
 * Checks how comma-separated list texts are split and how the pieces are then read as integer ids,
 * as id and name pairs, and as date periods. The split cases are a parameter table compared item
 * by item, without a database. The readers return an optional, so a refused list and a valid empty
 * one are told apart by has_value.
 */
#include "RpAssistLists.h"

#include <gtest/gtest.h>

namespace {

struct ListCase
{
    const char *text;
    QStringList items;
};

class RpAssistListsTest : public ::testing::TestWithParam<ListCase>
{};

TEST_P(RpAssistListsTest, SplitsAtCommasOutsideQuotes)
{
    EXPECT_EQ(SplitAssistList(QString::fromUtf8(GetParam().text)), GetParam().items);
}

// Blank text gives no items at all, but once there is a comma an empty piece counts: "a," gives
// two items, the second empty. Inside quotes a comma belongs to the item and a doubled quote
// stands for one.
INSTANTIATE_TEST_SUITE_P(Texts, RpAssistListsTest,
                         ::testing::Values(ListCase{"", {}}, ListCase{"  ", {}}, ListCase{"1,2,3", {"1", "2", "3"}},
                                           ListCase{" 1 , 2 ", {"1", "2"}},
                                           // A unit name with a blank stays whole, quoted or not.
                                           ListCase{"第一 分厂,二厂", {"第一 分厂", "二厂"}},
                                           ListCase{"\"第一 分厂\",\"a,b\"", {"第一 分厂", "a,b"}},
                                           ListCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                                           ListCase{"a,,b", {"a", "", "b"}}, ListCase{"a,", {"a", ""}}));

TEST(RpAssistListIds, OnlyWholeIntegers)
{
    EXPECT_EQ(AssistListIds({"1", "22", "-3"}), (std::vector<qint32>{1, 22, -3}));
    EXPECT_EQ(AssistListIds({}), std::vector<qint32>{});
    // Each bad text follows a valid 1, so a single unreadable item refuses the whole list.
    // 99999999999 is all digits but exceeds the qint32 maximum of 2147483647.
    for (const char *bad : {"1.5", "x", "", "1;DROP TABLE Rp_ZB", "99999999999"})
        EXPECT_FALSE(AssistListIds({"1", QString::fromUtf8(bad)}).has_value()) << bad;
}

TEST(RpAssistCheckLists, ParallelListsOfEqualLength)
{
    const auto units = ReadCheckItems(QStringLiteral("9,10"), QStringLiteral("\"第一 分厂\",二厂"));
    ASSERT_TRUE(units.has_value());
    ASSERT_EQ(units->size(), 2u);
    EXPECT_EQ((*units)[0].ID, 9);
    EXPECT_EQ((*units)[0].Name, QStringLiteral("第一 分厂"));
    EXPECT_EQ((*units)[1].Name, QStringLiteral("二厂"));
    // Two empty texts are a valid list of no items; ReadCheckPeriods below refuses the same input.
    EXPECT_TRUE(ReadCheckItems(QString(), QString()).has_value());
    EXPECT_FALSE(ReadCheckItems(QStringLiteral("9,10"), QStringLiteral("一厂")).has_value());
    EXPECT_FALSE(ReadCheckItems(QStringLiteral("9,x"), QStringLiteral("一厂,二厂")).has_value());

    const auto periods =
        ReadCheckPeriods(QStringLiteral("2024-01-01,2024-02-01"), QStringLiteral("2024-01-01,2024-03-01"));
    ASSERT_TRUE(periods.has_value());
    ASSERT_EQ(periods->size(), 2u);
    EXPECT_EQ((*periods)[1].EndDate, QDate(2024, 3, 1));
    for (const auto &[starts, ends] :
         std::vector<std::pair<const char *, const char *>>{{"", ""},
                                                            {"2024-01-01", ""},
                                                            {"2024-01-01,2024-02-01", "2024-01-01"},
                                                            {"2024-13-01", "2024-01-01"},
                                                            {"1.1.2024", "2024-01-01"}})
        EXPECT_FALSE(ReadCheckPeriods(QString::fromUtf8(starts), QString::fromUtf8(ends)).has_value()) << starts;
}

} // namespace
