/*
 * Runs the report checks on a test database and compares the messages they leave, for normal
 * figures, for missing or unreadable ones and for a database that fails midway. The database tests
 * write figures and formulas first, then build a TveRpCheck on the connection and run it.
 * CheckOneZB returns whether the report passed and leaves its findings in Messages, with the
 * header block as first entry. Where the mode matters, Monthly is set before the run, because it
 * decides the header's period and whether month offsets in references count.
 */
#include "AssistDbFixture.h"
#include "PublicVar_Lib.h"
#include "RpCheck_Lib.h"
#include "frmProgressWaitUnt.h"

#include <QDir>

namespace {

class RpCheckTest : public AssistDbTest
{
protected:
    // Unit 9's January report of a sub-table checked: the lines without the header block.
    QStringList CheckJanuary(qint32 zbId, const QDate &month = Month(1))
    {
        // A new checker for every call, so lines of an earlier case cannot mix into this one. The
        // result must agree with Messages: passed exactly when there is no line, which makes a
        // formula that cannot be parsed a failure too.
        TveRpCheck check(Conn(), Rp());
        const bool passed = check.CheckOneZB(1, 1, 1, zbId, 9, "人事", "月报", "收入表", "第一分厂", month, month);
        EXPECT_EQ(passed, check.Messages.isEmpty());
        QStringList lines = check.Messages;
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
    // Rows 1 to 3 of unit 9's January in sub-table 1, row 2 as given.
    void Figures(const QVector<double> &row2)
    {
        // Row 1 satisfies 1=2+3 (5 = 2+3) and row 3 satisfies it with zeros, so for that formula
        // only row 2 decides. For 1=2, row 1 fails in every case with 5 ≠2, which shows that the
        // check ran even when row 2 passes.
        PutRow(1, 9, 1, 1, {5, 2, 3});
        PutRow(1, 9, 1, 2, row2);
        PutRow(1, 9, 1, 3, {0, 0, 0});
    }
};

struct OneZBCase
{
    const char *name;
    const char *rowCheck, *colCheck, *cellCheck;
    QVector<double> row2; // rows 1 {5, 2, 3} and 3 {0, 0, 0}
    QStringList lines;
};

} // namespace

// Row, column and cell checks on one report, figures written as "0.#####".
TEST_P(RpCheckTest, OneSubTableOneUnitOnePeriod)
{
    const QString rule(23, QLatin1Char('='));
    // A column check compares columns within each row, and a row check compares rows within each
    // column: 1>=2 with row 2 {1, 4, 5} passes in column 1 (5 against 1) and fails in columns 2
    // and 3. Both sides are rounded to five decimals before comparing, so 1.000004 equals
    // 1.000001, and 0.000005 rounds up to 0.00001. A negative tie rounds away from zero: -0.015625
    // is written as -0.01563. In the expanded cell check i=3 compares 0 with 0 and gives no line.
    const std::vector<OneZBCase> cases{
        {"column check fails in row 2", "", "1=2+3", "", {10, 4, 5}, {"列校验: 1=2+3", "    第 2 行,    10 ≠9"}},
        {"row 2 excepted", "", "1=2+3;2", "", {10, 4, 5}, {}},
        {"a range", "", "1=2..3", "", {10, 4, 5}, {"列校验: 1=2..3", "    第 2 行,    10 ≠9"}},
        {"row check over the columns",
         "1>=2",
         "",
         "",
         {1, 4, 5},
         {"行校验: 1>=2", "    第 2 列,    2 <=4", "    第 3 列,    3 <=5"}},
        {"equal at five decimals", "", "1=2", "", {1.000004, 1.000001, 0}, {"列校验: 1=2", "    第 1 行,    5 ≠2"}},
        {"unequal at five decimals",
         "",
         "1=2",
         "",
         {1.00001, 1.00002, 0},
         {"列校验: 1=2", "    第 1 行,    5 ≠2", "    第 2 行,    1.00001 ≠1.00002"}},
        {"a tie at the sixth decimal rounds up on both sides",
         "",
         "1=2",
         "",
         {0.000005, 0.00001, 0},
         {"列校验: 1=2", "    第 1 行,    5 ≠2"}},
        {"a negative figure's text",
         "",
         "1=2",
         "",
         {-0.015625, 0, 0},
         {"列校验: 1=2", "    第 1 行,    5 ≠2", "    第 2 行,    -0.01563 ≠0"}},
        {"cell check passes", "", "", "[2,1]=[2,2]+[2,3]", {9, 4, 5}, {}},
        {"cell check fails", "", "", "[2,1]=[2,2]+[2,3]", {10, 4, 5}, {"表间校验:  [2,1]=[2,2]+[2,3]  ==>  10≠9"}},
        {"expanded cell check, two of three fail",
         "",
         "",
         "[i,2]>=[i,3];i=1..3",
         {10, 4, 5},
         {"表间校验: [i,2]>=[i,3];i=1..3", "    [1,2]>=[1,3]  ==>  2<=3", "    [2,2]>=[2,3]  ==>  4<=5"}},
        {"no reference", "", "", "1=2", {10, 4, 5}, {}},
        {"outside the sub-table reads 0", "", "", "[7,1]+[1,9]=0", {10, 4, 5}, {}},
        {"formula error", "", "1=2+", "", {10, 4, 5}, {"公式错误 1=2+"}},
        {"cell formula error", "", "", "[2,1]=[2,", {10, 4, 5}, {"公式错误 [2,1]=[2,"}},
        {"comments that do not parse",
         "",
         "",
         "[1,1]=0 /* open",
         {10, 4, 5},
         {"无法解析 注释语句", rule, "[1,1]=0 /* open"}},
        {"row comments that do not parse",
         "1=1 /* open",
         "",
         "",
         {10, 4, 5},
         {"无法解析 行校验公式", rule, "1=1 /* open"}},
        {"a broken line does not stop the next",
         "",
         "1=2+\n1=2+3",
         "",
         {10, 4, 5},
         {"公式错误 1=2+", "列校验: 1=2+3", "    第 2 行,    10 ≠9"}},
    };
    // The cases share one database, so the figures and all three formulas are set again before
    // each run; a formula left from the case before would add its own lines.
    for (const OneZBCase &c : cases) {
        SCOPED_TRACE(c.name);
        Figures(c.row2);
        SetChecks(1, c.rowCheck, c.colCheck, c.cellCheck);
        const QStringList lines = CheckJanuary(1);
        EXPECT_EQ(lines, c.lines) << lines.join(" | ").toStdString();
    }
}

// The header block names the system, table set, sub-table, unit and, in
// monthly mode, the period; no formula at all: nothing.
TEST_P(RpCheckTest, HeaderBlockAndNoFormulas)
{
    // Row 2 would fail 1=2+3 (10 against 9), but no formula is set yet, so the run passes and not
    // even a header is written.
    Figures({10, 4, 5});
    TveRpCheck check(Conn(), Rp());
    EXPECT_TRUE(check.CheckOneZB(1, 1, 1, 1, 9, "人事", "月报", "收入表", "第一分厂", Month(1), Month(3)));
    EXPECT_TRUE(check.Messages.isEmpty());
    SetChecks(1, "", "1=2+3", "");
    TveRpCheck monthly(Conn(), Rp());
    monthly.Monthly = true;
    EXPECT_FALSE(monthly.CheckOneZB(1, 1, 1, 1, 9, "人事", "月报", "收入表", "第一分厂", Month(1), Month(1)));
    const QString rule(60, QLatin1Char('='));
    // The header is a single entry of Messages with line breaks inside, which is why the other
    // tests can drop it by removing one element.
    EXPECT_EQ(monthly.Messages.value(0),
              rule
                  + "\n系统 [人事],  套表 [月报],   子表 [收入表]\n单位 [第一分厂] 日期 "
                    "[2024-1]==>[2024-1]\n"
                  + rule + "\n");
    TveRpCheck yearly(Conn(), Rp());
    yearly.Monthly = false;
    EXPECT_FALSE(yearly.CheckOneZB(1, 1, 1, 1, 9, "人事", "月报", "收入表", "第一分厂", Month(1), Month(1)));
    EXPECT_EQ(yearly.Messages.value(0),
              rule + "\n系统 [人事],  套表 [月报],   子表 [收入表]\n单位 [第一分厂]\n" + rule + "\n");
}

// A free-form sub-table's row check runs over its data and fixed columns;
// a unit and period without figures reads 0 everywhere.
TEST_P(RpCheckTest, FreeFormAndMissingFigures)
{
    // The one figure is 7 in row 1, column 3. Row 2 has none and reads 0, so 1=2 fails in column 3
    // alone.
    PutSpecial(3, 9, 1, 1, 3, 7);
    SetChecks(3, "1=2", "", "");
    EXPECT_EQ(CheckJanuary(3), QStringList({"行校验: 1=2", "    第 3 列,    7 ≠0"}));
    SetChecks(1, "", "1=2+3", "[1,1]=0");
    // No figures were put for May, so both formulas compare 0 with 0 and pass.
    EXPECT_EQ(CheckJanuary(1, Month(5)), QStringList());
}

// Figures that cannot be read give their own line per formula, and the run
// goes on.
TEST_P(RpCheckTest, FiguresThatCannotBeRead)
{
    // The row formula fails in its comment, before any figure is needed. The column and cell
    // formulas parse and fail later, when the dropped table is read, each with its own wording.
    // All three messages in this order show that no failure ends the run.
    SetChecks(3, "1=1 /* open", "1=2", "[1,1]=0");
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE IF EXISTS Rp_SJ_DataSpecial"));
    EXPECT_EQ(CheckJanuary(3),
              QStringList({"无法解析 行校验公式", QString(23, '='), "1=1 /* open", "在校验公式 1=2 时,无法读取数据",
                           "校验公式 [1,1]=0 时,读取数据出错"}));
}

// Month offsets of references count in monthly mode only.
TEST_P(RpCheckTest, MonthOffsetsInMonthlyModeOnly)
{
    // January holds 5 and February 8 in cell [1,1]. The reference with offset -1, checked for
    // February, reads January in monthly mode and gives 5≠8. With Monthly off the offset is
    // ignored, both sides read 8 and the check passes.
    PutRow(1, 9, 1, 1, {5, 0, 0});
    PutRow(1, 9, 2, 1, {8, 0, 0});
    // February's [1,1] against the month before.
    SetChecks(1, "", "", "[1,1,1,0,-1,1,1]=[1,1]");
    for (const bool monthly : {true, false}) {
        SCOPED_TRACE(monthly);
        TveRpCheck check(Conn(), Rp());
        check.Monthly = monthly;
        check.CheckOneZB(1, 1, 1, 1, 9, "人事", "月报", "收入表", "第一分厂", Month(2), Month(2));
        // mid(1) skips the header and gives an empty list when Messages is empty, so the passing
        // mode needs no separate branch.
        EXPECT_EQ(check.Messages.mid(1),
                  monthly ? QStringList{"表间校验:  [1,1,1,0,-1,1,1]=[1,1]  ==>  5≠8"} : QStringList{});
    }
}

// The period of the progress hint.
TEST(RpCheckPeriodText, MonthsOrTheYear)
{
    // A period that starts and ends in the same month is written once; in yearly mode only the
    // year appears.
    EXPECT_EQ(CheckPeriodText(true, QDate(2024, 3, 1), QDate(2024, 3, 1)), "2024-03");
    EXPECT_EQ(CheckPeriodText(true, QDate(2024, 3, 1), QDate(2024, 5, 1)), "2024-03:2024-05");
    EXPECT_EQ(CheckPeriodText(false, QDate(2024, 1, 1), QDate(2024, 1, 1)), "2024年");
}

// A database error ends the run with an exception; the progress window
// closes all the same.
TEST_P(RpCheckTest, ADatabaseErrorClosesTheProgressWindow)
{
    SetChecks(1, "", "1=2+3", "");
    // The view goes first, since PostgreSQL refuses to drop a table that a view still depends on.
    ASSERT_TRUE(Conn().ExecSQL("DROP VIEW IF EXISTS View_Rp_ZB"));
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_ZB"));
    TveRpCheck check(Conn(), Rp());
    const TRpCheckItems units{{9, "第一分厂"}};
    const TRpCheckPeriods january{{Month(1), Month(1)}};
    EXPECT_THROW(check.CheckZBs(1, 1, 1, "人事", "月报", {{1, "收入表"}}, units, january, true), std::exception);
    // The handle must be null again although the run was left by an exception; otherwise the
    // window would stay open with nobody left to close it. The same checker then runs CheckTBs, so
    // the outer entry point is covered as well.
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
    EXPECT_THROW(check.CheckTBs(1, 1, "人事", {{1, "月报"}}, units, january, true, true), std::exception);
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
}

KORP_DB_TEST_ENGINES(RpCheckTest);
