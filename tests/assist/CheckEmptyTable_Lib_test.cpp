#include "AssistDbFixture.h"
#include "CheckEmptyTable_Lib.h"
#include "DMRpUnt.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "frmProgressWaitUnt.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

class CheckEmptyTableTest : public AssistDbTest
{
protected:
    void FillDatabase() override
    {
        AssistDbTest::FillDatabase();
        // The free-form case without figures runs before any PutSpecial call, so the shared tables
        // have to be made here and not by that helper.
        ASSERT_TRUE(Rp().PrepareSharedDataTables());
    }
    bool IsEmpty(qint32 zbId, qint32 dwId, qint32 dataKind = 1)
    {
        // A new checker for each question, so nothing it may have kept from the previous case can
        // affect the answer.
        TCheckEmptyTable empty(Conn(), Rp());
        return empty.IsZBEmpty(1, 1, dataKind, zbId, dwId, Month(1), Month(1));
    }
};

struct EmptyCase
{
    const char *name;
    qint32 zbId;
    std::function<void()> fill; // unit 9's January
    bool empty;
};

} // namespace

// A sub-table is empty for a unit and period when each value column holds
// only 0 or nothing; a missing data table or one without value columns never is.
TEST_P(CheckEmptyTableTest, WhatCountsAsEmpty)
{
    const QString table = GetZBDataTableName(1, 1, 1);
    // The order matters, because the cases share one database and their rows stay. "no table" has
    // to come before the first PutRow on sub-table 1, and the cases with a figure come last for
    // their sub-table, since the figure would make later ones non-empty.
    const std::vector<EmptyCase> cases{
        {"no table", 1, [] {}, false},
        {"no rows", 1,
         [this] {
             // This row belongs to unit 10. It brings the data table into being while unit 9 still
             // has no rows, which turns the answer from false to true.
             PutRow(1, 10, 1, 1, {4, 5, 6});
         },
         true},
        {"all zero", 1,
         [this] {
             PutRow(1, 9, 1, 1, {0, 0, 0});
             PutRow(1, 9, 1, 2, {0, 0, 0});
         },
         true},
        {"0 and NULL", 1,
         [&] {
             // Only C1 is given, so the other value columns stay NULL. PutRow takes plain numbers
             // and has no way to leave one out.
             ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + table
                                                  + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1) "
                                                    "VALUES (9, ?, ?, 1, 3, 0)",
                                              {Month(1), Month(1)}));
         },
         true},
        {"figures of another data kind", 1,
         [this] {
             // Stored under data kind 2, while IsEmpty asks for kind 1 by default.
             PutRow(1, 9, 1, 4, {1, 2, 3}, 2);
         },
         true},
        {"one figure", 1,
         [this] {
             // A fraction below 1 is still a figure; rounding it to a whole number would lose it.
             PutRow(1, 9, 1, 2, {0, 0, 0.5});
         },
         false},
        {"no value column", 2,
         [this] {
             // Sub-table 2 is used because sub-table 1 already has a data table with value columns
             // by now.
             ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + GetZBDataTableName(1, 1, 2)
                                        + " (sDWID int, sStartDate date, sEndDate date, sFlag int, sRow int)"));
         },
         false},
        {"free-form without figures", 3, [] {}, true},
        {"free-form with a 0", 3, [this] { PutSpecial(3, 9, 1, 1, 1, 0); }, true},
        {"free-form with a figure", 3, [this] { PutSpecial(3, 9, 1, 2, 2, 7); }, false},
    };
    for (const EmptyCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        EXPECT_EQ(IsEmpty(c.zbId, 9), c.empty);
    }
}

// One block per unit and period with empty sub-tables, in the list's order;
// without any, the old list goes and the answer is false.
TEST_P(CheckEmptyTableTest, TheListOfEmptySubTables)
{
    // In January unit 9 lacks only 自由表 and unit 10 lacks nothing; in February to March both units
    // lack both sub-tables. Two units times two periods make four combinations, of which three
    // give a block.
    PutRow(1, 9, 1, 1, {5, 0, 0});
    PutRow(1, 10, 1, 1, {5, 0, 0});
    PutSpecial(3, 10, 1, 1, 1, 2);
    const TRpCheckItems zbs{{1, "收入表"}, {3, "自由表"}};
    const TRpCheckItems dws{{9, "第一分厂"}, {10, "第二 分厂"}};
    const QString rule(68, QLatin1Char('='));

    TCheckEmptyTable monthly(Conn(), Rp());
    // Monthly puts the period in the heading: a single month as 2024.01, a longer one as
    // 2024.02-2024.03.
    monthly.Monthly = true;
    EXPECT_TRUE(monthly.CheckZBs(1, 1, 1, zbs, dws, {{Month(1), Month(1)}, {Month(2), Month(3)}}, true));
    const QStringList expected{rule,
                               "第一分厂    2024.01    下列表中无数据：",
                               "    自由表",
                               rule,
                               "第一分厂    2024.02-2024.03    下列表中无数据：",
                               "    收入表",
                               "    自由表",
                               rule,
                               "第二 分厂    2024.02-2024.03    下列表中无数据：",
                               "    收入表",
                               "    自由表"};
    EXPECT_EQ(ReadAssistLog("EmptyDataInfo.txt"), expected);
    EXPECT_EQ(monthly.Lines, expected);
    EXPECT_EQ(ViewerOpened(), QDir(TestFolder()).filePath("View/EmptyDataInfo.txt"));

    TCheckEmptyTable yearly(Conn(), Rp());
    yearly.Monthly = false;
    // The final false keeps the viewer shut, though the log is still written.
    EXPECT_TRUE(yearly.CheckZBs(1, 1, 1, zbs, {{9, "第一分厂"}}, {{Month(1), Month(1)}}, false));
    // The new list replaces the earlier one and isn't added to it; without Monthly the heading
    // carries no period.
    EXPECT_EQ(ReadAssistLog("EmptyDataInfo.txt"),
              QStringList({rule, "第一分厂        下列表中无数据：", "    自由表"}));
    EXPECT_TRUE(ViewerOpened().isEmpty());

    // Both units have the 5 in January, so nothing is empty. The viewer stays shut even though the
    // last argument asks for it.
    EXPECT_FALSE(yearly.CheckZBs(1, 1, 1, {{1, "收入表"}}, dws, {{Month(1), Month(1)}}, true));
    EXPECT_FALSE(QFile::exists(TvePublicVar::GetViewPath() + "EmptyDataInfo.txt"));
    EXPECT_TRUE(ViewerOpened().isEmpty());
}

// A database error ends the run with an exception; the progress window
// closes all the same.
TEST_P(CheckEmptyTableTest, ADatabaseErrorClosesTheProgressWindow)
{
    ASSERT_TRUE(Conn().ExecSQL("DROP VIEW IF EXISTS View_Rp_ZB"));
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_ZB"));
    TCheckEmptyTable empty(Conn(), Rp());
    EXPECT_THROW(empty.CheckZBs(1, 1, 1, {{1, "收入表"}}, {{9, "第一分厂"}}, {{Month(1), Month(1)}}, true),
                 std::exception);
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
}

KORP_DB_TEST_ENGINES(CheckEmptyTableTest);
