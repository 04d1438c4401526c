/*
 * Checks that a fetch request survives being written to parameter text and read back, what reading
 * makes of absent or blank entries, and which dates a new request starts with. The round trip
 * saves one filled request and loads the text into a second, so whatever the text leaves out shows
 * as a difference. The last test changes the shared login globals, which a request reads when it
 * is constructed, and resets them at its end so that later tests do not see them.
 */
#include "FetchDataInfo_Lib.h"
#include "PublicVar_Lib.h"
#include "veStringVar.h"

#include <gtest/gtest.h>

namespace {

TEST(FetchDataInfoTest, ParameterTextRoundTrip)
{
    TFetchDataInfo info;
    TveZB *zb = info.ZBs.AddZB(1, 2, 3);
    zb->ZBName = QStringLiteral("人员统计");
    // Left without a name, so that the count of 2 shows an unnamed entry is written too.
    info.ZBs.AddZB(1, 2, 4);
    info.PClassDB.IDs = QStringList{"1", "2"};
    info.PClassDB.Names = QStringList{"在职", "离退"};
    info.IncludeCondition = true;
    info.ConditionText = QStringLiteral("not kept");
    info.StartDate = QDate(2023, 1, 1);
    info.EndDate = QDate(2023, 12, 31);
    // Codes with an underscore or a blank must come back whole, neither split nor altered.
    info.DWIDs = QStringList{"01", "0_1", "02 x"};
    info.DWNames = QStringList{"示范单位", "下划线", "有空格"};
    info.IsIncChild = false;
    info.IsHighMode = true;
    info.IsSumMode = true;
    info.SumNameStr = QStringLiteral("合计");
    info.DataStartDate = QDate(2023, 12, 1);
    info.DataEndDate = QDate(2023, 12, 31);

    TFetchDataInfo read;
    read.LoadFromParams(info.SaveToParams());
    ASSERT_EQ(read.ZBs.Count(), 2);
    EXPECT_EQ(read.ZBs.GetItem(0)->ZBID, 3);
    EXPECT_EQ(read.ZBs.GetItem(0)->ZBName, "人员统计");
    EXPECT_EQ(read.PClassDB.IDs, info.PClassDB.IDs);
    EXPECT_EQ(read.PClassDB.Names, info.PClassDB.Names);
    EXPECT_TRUE(read.IncludeCondition);
    EXPECT_TRUE(read.ConditionText.isEmpty()) << "the condition is kept beside the parameters";
    EXPECT_EQ(read.StartDate, info.StartDate);
    EXPECT_EQ(read.EndDate, info.EndDate);
    EXPECT_EQ(read.DWIDs, info.DWIDs);
    EXPECT_EQ(read.DWNames, info.DWNames);
    EXPECT_FALSE(read.IsIncChild);
    EXPECT_TRUE(read.IsHighMode);
    EXPECT_TRUE(read.IsSumMode);
    EXPECT_EQ(read.SumNameStr, "合计");
    EXPECT_EQ(read.DataStartDate, info.DataStartDate);
    EXPECT_EQ(read.DataEndDate, info.DataEndDate);
    EXPECT_EQ(read.GetPClassIDsSQL(), "'1','2'");
}

TEST(FetchDataInfoTest, ReadingDefaultsAndEmptyUnitLines)
{
    TFetchDataInfo info;
    info.DataStartDate = info.DataEndDate = QDate(2022, 6, 1);
    TveStringVar text;
    // Read as comma text this is four entries: 01, an empty one, 0102 and a lone comma. The second
    // and fourth are dropped together with the names at the same positions, which leaves 甲 and 丙.
    text.SetValue("DWIDs", "01,\"\",0102,\",\"");
    text.SetValue("DWNames", "甲,乙,丙,丁");
    info.LoadFromParams(text.Text);
    EXPECT_EQ(info.DWIDs, QStringList({"01", "0102"}));
    EXPECT_EQ(info.DWNames, QStringList({"甲", "丙"})) << "a name goes with its code";
    EXPECT_TRUE(info.IsIncChild) << "absent reads as true";
    EXPECT_FALSE(info.IncludeCondition);
    EXPECT_EQ(info.StartDate, QDate::currentDate());
    EXPECT_EQ(info.DataStartDate, QDate(2022, 6, 1)) << "the report period keeps its value";
    EXPECT_EQ(info.ZBs.Count(), 0);
    EXPECT_TRUE(info.IsPClassEmpty());
    // Without ids the text is a quoted empty string and not nothing, so it can still stand inside
    // IN (...).
    EXPECT_EQ(info.GetPClassIDsSQL(), "''");
}

TEST(FetchDataInfoTest, NewRequestFollowsTheSessionsPeriod)
{
    TLoginGlobals &globals = LoginGlobals();
    globals.IsMonthType = false;
    globals.ReportDate = QDate(2021, 1, 1);
    TFetchDataInfo yearly;
    EXPECT_EQ(yearly.DataStartDate, QDate(2021, 1, 1));
    EXPECT_EQ(yearly.StartDate, QDate(2021, 1, 1));
    EXPECT_EQ(yearly.EndDate, QDate(2021, 12, 31));
    // Set before the next request is made. ReportDate is still in 2021, but a monthly request
    // takes its dates from today.
    globals.IsMonthType = true;
    TFetchDataInfo monthly;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(monthly.DataStartDate, QDate(today.year(), today.month(), 1));
    EXPECT_EQ(monthly.EndDate, today);
    EXPECT_FALSE(monthly.IsIncChild);
    ResetLoginGlobals();
}

} // namespace
