/*
 * Runs a whole batch of calculations over two sub-tables, two units and two months and checks the
 * order, the progress, the log and the stored results. SetUp seeds the figures and fills the
 * batch; a test may then shrink it or set MayWrite before Run hands it to CalcZBs. Run itself
 * checks the progress positions, so each test that uses it also covers them. Failing or forbidden
 * reports must not stop the others.
 */
#include "FormulaDbFixture.h"
#include "RpCalc_Lib.h"

namespace {

// Sub-tables 1 and 2 of units 7 and 8, January and February.
class CalcBatch : public FormulaDbTest
{
protected:
    void SetUp() override
    {
        FormulaDbTest::SetUp();
        // A skip in the base's SetUp returns just from that function, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        for (qint32 dw : {7, 8})
            for (int month : {1, 2}) {
                // Unit 7 in February holds 7 and 2 here and 70 and 2 in sub-table 2. The third
                // column starts at 0, so an untouched target reads "0".
                PutRow(1, dw, month, 1, {double(dw), double(month), 0, 0});
                PutRow(2, dw, month, 1, {double(dw * 10), double(month), 0});
            }
        batch.ClassID = 1;
        batch.TBID = 1;
        batch.DataKind = 1;
        batch.ClassName = "S";
        batch.TBName = "T";
        batch.ZBs = {{1, "甲表"}, {2, "乙表"}};
        batch.DWs = {{7, "一厂"}, {8, "二 厂"}};
        batch.Periods = {{Month(1), Month(1)}, {Month(2), Month(2)}};
    }

    // Runs the batch; the hints told, in order.
    QStringList Run(bool &ok, QStringList &log)
    {
        TveRpCalc calc(Conn(), Rp());
        calc.Monthly = true;
        QStringList hints;
        int last = -1;
        const int reports = int(batch.ZBs.size() * batch.DWs.size() * batch.Periods.size());
        // A report counts for ten: 2 x 2 x 2 reports make a maximum of 80, with positions 0, 10,
        // up to 80. That is one call more than there are reports; it carries no hint and is left
        // out of the list.
        calc.OnBatchProgress = [&](const QString &hint, int position, int maximum) {
            EXPECT_EQ(maximum, reports * 10);
            EXPECT_EQ(position, last + 1 == 0 ? 0 : last + 10) << hint.toStdString();
            last = position;
            if (!hint.isEmpty())
                hints << hint;
        };
        ok = calc.CalcZBs(batch, log);
        EXPECT_EQ(last, reports * 10);
        return hints;
    }

    TveCalcBatch batch;
};

TEST_P(CalcBatch, RunsSubTableUnitPeriodInThatNestingAndStoresEveryReport)
{
    if (IsSkipped())
        return;
    SetCellCalc(1, "[1,3] = [1,1] + [1,2]");
    SetCellCalc(2, "[1,3] = [1,1] * [1,2]");
    bool ok = false;
    QStringList log;
    const QStringList hints = Run(ok, log);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.isEmpty());
    // The sub-table is the outermost loop and the period the innermost.
    EXPECT_EQ(hints,
              QStringList({
                  "计算 一厂,甲表,2024-01 : 2024-01",
                  "计算 一厂,甲表,2024-02 : 2024-02",
                  "计算 二 厂,甲表,2024-01 : 2024-01",
                  "计算 二 厂,甲表,2024-02 : 2024-02",
                  "计算 一厂,乙表,2024-01 : 2024-01",
                  "计算 一厂,乙表,2024-02 : 2024-02",
                  "计算 二 厂,乙表,2024-01 : 2024-01",
                  "计算 二 厂,乙表,2024-02 : 2024-02",
              }));
    for (qint32 dw : {7, 8})
        for (int month : {1, 2}) {
            EXPECT_EQ(Cell(1, dw, month, 1, 3), QString::number(dw + month));
            // Unit 8 in February: 80 * 2 = 160.
            EXPECT_EQ(Cell(2, dw, month, 1, 3), QString::number(dw * 10 * month));
        }
}

TEST_P(CalcBatch, LogsAHeaderBlockAndTheLinesOfEveryFailingReportAndGoesOn)
{
    if (IsSkipped())
        return;
    SetCellCalc(1, "[1,3] = [1,1] +* [1,2]");
    SetCellCalc(2, "[1,3] = [1,1] * [1,2]");
    // One period is left, so the broken formula of sub-table 1 fails twice, once for each unit:
    // two headers and two lines make four entries.
    batch.Periods.resize(1);
    bool ok = true;
    QStringList log;
    Run(ok, log);
    EXPECT_FALSE(ok);
    ASSERT_EQ(log.size(), 4);
    const QString rule(60, '=');
    EXPECT_EQ(log[0],
              rule + "\r\n系统 [S],  套表 [T],   子表 [甲表]\r\n单位 [一厂] 日期 [2024-1]==>[2024-1]\r\n" + rule
                  + "\r\n");
    EXPECT_EQ(log[1], "公式错误 [1,3] = [1,1] +* [1,2]");
    EXPECT_TRUE(log[2].contains("单位 [二 厂]"));
    EXPECT_EQ(log[3], log[1]);
    EXPECT_EQ(Cell(2, 8, 1, 1, 3), "80"); // the sub-table after the failing one is calculated
}

TEST_P(CalcBatch, ReportsTheUserMayNotWriteAreLoggedAndLeftAlone)
{
    if (IsSkipped())
        return;
    SetCellCalc(1, "[1,3] = [1,1] + [1,2]");
    batch.ZBs.resize(1);
    // Unit 8 is refused for both months, yet the log names the pair of sub-table and unit once.
    // The refused reports still move the progress on, as Run expects.
    batch.MayWrite = [](qint32 zbId, qint32 dwId) { return !(zbId == 1 && dwId == 8); };
    bool ok = true;
    QStringList log;
    Run(ok, log);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log, QStringList({"无权计算: 子表 [甲表], 单位 [二 厂]"}));
    EXPECT_EQ(Cell(1, 7, 2, 1, 3), "9");
    // The seeded 0 is still there; a calculation would have stored 8 + 2 = 10.
    EXPECT_EQ(Cell(1, 8, 2, 1, 3), "0");
}

TEST_P(CalcBatch, YearlyHintShowsTheYear)
{
    if (IsSkipped())
        return;
    // Monthly is not set at first, and the hint then shows the year alone; the same object
    // switches to months once it is.
    TveRpCalc calc(Conn(), Rp());
    EXPECT_EQ(calc.BatchHint("甲表", "一厂", QDate(2024, 1, 1), QDate(2024, 1, 1)), "计算 一厂,甲表,2024年");
    calc.Monthly = true;
    EXPECT_EQ(calc.BatchHint("甲表", "一厂", QDate(2024, 3, 1), QDate(2024, 3, 1)), "计算 一厂,甲表,2024-03 : 2024-03");
}

KORP_DB_TEST_ENGINES(CalcBatch);

} // namespace
