/*
 * Checks the texts and command sets around an entry window by passing plain values to free
 * functions and comparing what they return, so no database is needed. One helper builds the same
 * report for the text test, varying just the data kind and the period; the window mode passed
 * beside it decides how they are worded. The other tests cover the cell position, the commands a
 * mode hides, the commands that depend on the data kind, and the lines of the kind chooser.
 */
#include "RpEntryHeader.h"
#include "RpSelZBDW.h"

#include <gtest/gtest.h>

namespace {

TRpSelZBDW Report(int32_t flag, const QDate &start, const QDate &end)
{
    TRpSelZBDW report;
    report.Flag = flag;
    report.StartDate = start;
    report.EndDate = end;
    report.ClassID = 1;
    report.TBID = 2;
    report.ZBID = 5;
    report.DWID = 9;
    // The spaces around the class name matter: the caption is expected to show it trimmed.
    report.ClassName = QStringLiteral(" 统计 ");
    report.TBName = QStringLiteral("年报");
    report.ZBName = QStringLiteral("收入情况表");
    report.DWName = QStringLiteral("第一分厂");
    return report;
}

TEST(RpEntryHeader, TextsOfTheReport)
{
    // Equal start and end give a single month, January to March gives both months joined by a bar,
    // and with Monthly off the year stands alone. Kinds 10 to 13 add their bracketed name in a
    // totals window with TotalIsOwnUnit set; the last case drops that setting and keeps the plain
    // label for kind 13.
    const struct
    {
        int32_t flag;
        QDate start, end;
        TRpEntryWindowMode mode;
        const char *dwLabel, *period;
    } cases[] = {
        {1, {2005, 3, 1}, {2005, 3, 1}, {}, "9 第一分厂", "2005年3月"},
        {1, {2005, 1, 1}, {2005, 3, 1}, {}, "9 第一分厂", "2005年1月━2005年3月"},
        {1, {2005, 1, 1}, {2005, 1, 1}, {.Monthly = false}, "9 第一分厂", "2005 年"},
        {10,
         {2005, 3, 1},
         {2005, 3, 1},
         {.IsTotalVersion = true, .TotalIsOwnUnit = true},
         "9 第一分厂 [基层综合]",
         "2005年3月"},
        {11,
         {2005, 3, 1},
         {2005, 3, 1},
         {.IsTotalVersion = true, .TotalIsOwnUnit = true},
         "9 第一分厂 [综合汇总]",
         "2005年3月"},
        {12,
         {2005, 3, 1},
         {2005, 3, 1},
         {.IsTotalVersion = true, .TotalIsOwnUnit = true},
         "9 第一分厂 [直属综合]",
         "2005年3月"},
        {13,
         {2005, 3, 1},
         {2005, 3, 1},
         {.IsTotalVersion = true, .TotalIsOwnUnit = true},
         "9 第一分厂 [比较结果]",
         "2005年3月"},
        {13, {2005, 3, 1}, {2005, 3, 1}, {.IsTotalVersion = true}, "9 第一分厂", "2005年3月"},
    };
    for (const auto &c : cases) {
        const TRpEntryHeaderTexts texts = RpEntryHeaderTexts(Report(c.flag, c.start, c.end), c.mode);
        EXPECT_EQ(texts.DWLabel, QString::fromUtf8(c.dwLabel)) << c.flag;
        EXPECT_EQ(texts.PeriodText, QString::fromUtf8(c.period)) << c.flag;
        // From here on the texts are the same in each case: the bracketed kind goes into the unit
        // label and not into the unit panel.
        EXPECT_EQ(texts.Caption, "编辑报表 [统计，  年报，  收入情况表]");
        EXPECT_EQ(texts.UnitPanel, "第一分厂");
        EXPECT_EQ(texts.ZBLabel, "5 收入情况表");
        EXPECT_EQ(texts.ZBIDLabel, "第5表");
        EXPECT_EQ(texts.SystemPanel, "系统 [1], 套表 [2], 子表 [5]");
    }
}

TEST(RpEntryHeader, CellPositionCountsWithinTheDataArea)
{
    // Title rows and columns are subtracted: grid cell 3:2 with 2 title rows and 1 title column is
    // data cell 1:1. A title cell of a standard table has no position, while a free-form table
    // gives the grid's own numbers.
    EXPECT_EQ(RpEntryCellPosText(3, 2, true, 2, 1), "1 行,1 列");
    EXPECT_EQ(RpEntryCellPosText(5, 4, true, 2, 1), "3 行,3 列");
    EXPECT_EQ(RpEntryCellPosText(2, 3, true, 2, 1), "");
    EXPECT_EQ(RpEntryCellPosText(4, 1, true, 2, 1), "");
    EXPECT_EQ(RpEntryCellPosText(2, 3, false, 2, 1), "2 行,3 列");
}

TEST(RpEntryHeader, EachWindowModeHidesItsCommands)
{
    const QSet<QString> total = {"另存为汇总数据", "录入单位信息", "生成报送盘",   "查看上报盘", "批量输出",
                                 "上一个单位",     "下一个单位",   "表间校验 ...", "表内计算",   "表间计算 ...",
                                 "反查",           "重新取数",     "汇总 ...",     "关于",       "人员备注 ..."};
    // Without TotalIsOwnUnit the unit chooser is hidden as well.
    QSet<QString> totalOtherUnit = total;
    totalOtherUnit.insert("选单位...");
    const QSet<QString> restricted = {"另存为汇总数据", "录入单位信息", "生成报送盘",   "查看上报盘",  "批量输出",
                                      "上一个单位",     "下一个单位",   "选单位...",    "打开",        "汇总 ...",
                                      "关于",           "人员备注 ...", "表间计算 ...", "表间校验 ..."};
    const struct
    {
        TRpEntryWindowMode mode;
        QSet<QString> hidden;
    } cases[] = {
        {{}, {}},
        {{.IsTotalVersion = true, .TotalIsOwnUnit = true}, total},
        {{.IsTotalVersion = true}, totalOtherUnit},
        {{.IsPmDMode = true}, restricted},
        {{.TotalReadOnly = true}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RpEntryModeHiddenCommands(c.mode), c.hidden);
    // Read-only commands are a separate set, which is why TotalReadOnly hides nothing above.
    EXPECT_EQ(RpEntryReadOnlyCommands(), QSet<QString>({"保存", "剪切", "粘贴", "清除"}));
}

TEST(RpEntryHeader, TotalsAndFetchingFollowTheDataKind)
{
    using Shown = QList<QPair<QString, bool>>;
    EXPECT_EQ(RpEntryKindCommands(2, true),
              Shown({{"另存为汇总数据", false},
                     {"重新取数", false},
                     {"生成报送盘", false},
                     {"查看上报盘", false},
                     {"汇总 ...", true}}));
    // With the second argument false, kind 2 loses summing too. The check relies on summing being
    // the last entry of the list.
    EXPECT_EQ(RpEntryKindCommands(2, false).last(), qMakePair(QString("汇总 ..."), false));
    EXPECT_EQ(RpEntryKindCommands(1, true),
              Shown({{"另存为汇总数据", true},
                     {"重新取数", true},
                     {"生成报送盘", true},
                     {"查看上报盘", true},
                     {"汇总 ...", false}}));
}

TEST(RpEntryHeader, DataKindChooserLines)
{
    const std::pair<int32_t, int> cases[] = {{10, 0}, {12, 1}, {11, 2}, {13, 3}, {2, 0}};
    for (const auto &[flag, index] : cases) {
        EXPECT_EQ(RpTotalKindIndex(flag), index) << flag;
        if (flag >= 10) {
            EXPECT_EQ(RpTotalKindOfIndex(index), flag);
        }
    }
}

} // namespace
