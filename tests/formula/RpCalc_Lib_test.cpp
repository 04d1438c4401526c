/*
 * Runs cell formulas against real tables and reads back what was stored. Calculate saves the
 * formula text for sub-table 1, runs TveRpCalc for unit 7 in January and returns the log without
 * its header, so an empty list means success. Tests that need other units, data kinds or several
 * runs drive TveRpCalc themselves. Together they pin which targets are written, which lines are
 * skipped silently or logged, and what a failed read or write leaves behind.
 */
#include "FormulaDbFixture.h"
#include "RpCalc_Lib.h"
#include "RpKey_Lib.h"

#include <cmath>

namespace {

class SubTableCalc : public FormulaDbTest
{
protected:
    void SetUp() override
    {
        FormulaDbTest::SetUp();
        if (IsSkipped())
            return;
        // NAN leaves a figure without a value: Cell reads it as an empty text, which tells an
        // untouched target from a stored 0.
        PutRow(1, 7, 1, 1, {2, 3, NAN, NAN});
        PutRow(1, 7, 1, 2, {4, 5, NAN, NAN});
    }

    // Runs sub-table 1 for unit 7 in January; the log without its header.
    QStringList Calculate(const QString &text, bool inTableOnly = false, bool monthly = true)
    {
        SetCellCalc(1, text);
        TveRpCalc calc(Conn(), Rp());
        calc.InTableOnly = inTableOnly;
        calc.Monthly = monthly;
        const bool ok = calc.Calculate(1, 1, 1, 1, 7, "S", "T", "Z", "U", Month(1), Month(1));
        // The return value and the log must agree: a run succeeds exactly when nothing was logged.
        EXPECT_EQ(ok, calc.Errors.isEmpty());
        return calc.Errors.mid(1);
    }
};

TEST_P(SubTableCalc, WritesTargetsAndLaterLinesSeeThem)
{
    // The lines run in order on shared figures: 4 + 5 puts 9 into (2,3), which the second line
    // doubles to 18 before anything is read back.
    EXPECT_TRUE(Calculate("[2,3] = [2,1] + [2,2]\n[2,4] = [2,3] * 2\n[1,3] = [1,1] / 4").isEmpty());
    EXPECT_EQ(Cell(1, 7, 1, 2, 3), "9");
    EXPECT_EQ(Cell(1, 7, 1, 2, 4), "18");
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "0.5");
}

TEST_P(SubTableCalc, ValuesEnterTheExpressionAsTheirFiveDecimalText)
{
    PutRow(1, 7, 1, 3, {1234.567891, -3, 0.015625, -0.015625});
    PutRow(1, 7, 1, 4, {2.5, 1e-7, 0, 0});
    // The target (5,4) starts at 9, so the cases that expect "0" prove a write.
    PutRow(1, 7, 1, 5, {0, 0, 0, 9});
    // Each line writes cell (5,4); rows 1 and 2 hold 2 3 / 4 5.
    const std::pair<QString, QString> cases[] = {
        {"[5,4] = [3,1] * 100000", "123456789"},
        {"[5,4] = [1,1] * [3,2]", "-6"},
        {"[5,4] = [3,2] * [1,1] + [1,1] * [3,2]", "-12"},
        {"[5,4] = [3,3] * 100000", "1563"}, // a half at the sixth decimal goes away from zero
        {"[5,4] = [3,4] * 100000", "-1563"},
        {"[5,4] = [4,2] * 10000000", "0"},
        {"[5,4] = [4,1]", "2.5"},
        {"[5,4] = [3,2] - [3,2]", "0"},
        {"[5,4] = 1 - [3,2]", "4"},
        {"[5,4] = [1,1] ^ [3,2]", "0.125"},
        {"[5,4] = [1,1] / 0", "0"},
        {"[5,4] = [1,1] / [4,3]", "0"},
        {"[5,4] = [1,1] = 2", "-1"},
        {"[5,4] = [3,1] = 1234.56789", "-1"},
        {"[5,4] = [3,1] > 1234.56789", "0"},
        {"[5,4] = Round([4,1])", "2"},
        {"[5,4] = RoundTo([3,1], 2)", "1234.57"},
        {"[5,4] = Sum([1..2,1])", "6"},
        {"[5,4] = [i,1] + 0 ;i=2", "4"},
        {"[0,2] = [1,1] * 3\n[5,4] = [0,2] + 1", "7"},
        {"[5,4] = [0,11] + 1", "1"},
        {"[5,4] = [1,1,0,0,1,2]", "3"},
    };
    for (const auto &[text, figure] : cases) {
        EXPECT_EQ(Calculate(text), QStringList()) << text.toStdString();
        EXPECT_EQ(Cell(1, 7, 1, 5, 4), figure) << text.toStdString();
    }
}

TEST_P(SubTableCalc, SkipsAndLogsAsTheLanguageSays)
{
    // A right side without a reference, as in [2,3] = 100, is skipped without a log entry, and so
    // are targets outside the 5 x 4 sub-table. In the sixth case the first line stores -2, and the
    // minus before that negative figure makes the second line an error. An unclosed comment fails
    // the text as a whole and logs three entries.
    const std::pair<QString, QStringList> cases[] = {
        {"[2,3] = 100", {}},
        {"[2,3] + [2,4] = [2,1]", {"公式错误 [2,3] + [2,4] = [2,1]"}},
        {"= [2,1]", {"公式错误 = [2,1]"}},
        {"[2,3] = [2,1] +", {"公式错误 [2,3] = [2,1] +"}},
        {"[9,1] = [1,1]\n[0,11] = [1,1]\n[1,5] = [1,1]", {}},
        {"[1,3] = -[1,1]\n[1,4] = -[1,3]", {"公式错误 [1,4] = -[1,3]"}},
        {"[1,1] = [1,2] /* open", {"无法解析 注释语句", "=======================", "[1,1] = [1,2] /* open"}},
        {"[i,3] = [i,1];i=1..2;sum:x", {"公式错误 [i,3] = [i,1];i=1..2;sum:x"}},
    };
    for (const auto &[text, log] : cases)
        EXPECT_EQ(Calculate(text), log) << text.toStdString();
    // None of the cases may have written (2,3), not even the one that assigns a constant.
    EXPECT_EQ(Cell(1, 7, 1, 2, 3), "");
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "-2");
}

TEST_P(SubTableCalc, OperandsThatJoinTheirNeighboursEvaluateAsText)
{
    // "[1,1][1,2]" reads as the text "23", as the calculator sees it.
    EXPECT_TRUE(Calculate("[1,3] = [1,1][1,2]\n[1,4] = 1[1,1]").isEmpty());
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "23");
    // The 1 before the reference joins the figure 2 to make 12; nothing is multiplied.
    EXPECT_EQ(Cell(1, 7, 1, 1, 4), "12");
}

TEST_P(SubTableCalc, WritesNoteNumbersAndZeros)
{
    // The first line stores 2 * 10 as note number 3. (1,3) is empty and reads as 0, which the
    // other two lines carry to a row that does not exist and to free-form sub-table 3.
    EXPECT_TRUE(Calculate("[0,3] = [1,1] * 10\n[3,1] = [1,3]\n[1,3,7,0,2,2] = [1,3]").isEmpty());
    EXPECT_EQ(Note(1, 7, 1, 3), "20");
    EXPECT_EQ(Cell(1, 7, 1, 3, 1), "");     // a zero makes no new row
    EXPECT_EQ(Special(3, 7, 1, 2, 2), "0"); // but a free-form cell is written
}

TEST_P(SubTableCalc, TargetsInOtherSubTablesUseTheirOwnBoundsAndStorage)
{
    // Sub-table 2 is 3 x 3, so column 4 and row 5 are skipped without a message although sub-table
    // 1 has them. The last line puts (2,2), a 5, into the free-form sub-table's last cell.
    EXPECT_TRUE(Calculate("[2,3,3] = [1,1]\n[2,3,4] = [1,1]\n[2,5,1] = [1,1]\n[3,3,3] = [2,2]").isEmpty());
    EXPECT_EQ(Cell(2, 7, 1, 3, 3), "2");
    EXPECT_EQ(Conn().QueryInt(QStringLiteral("SELECT COUNT(*) FROM Rp_SJ_1_1_2")), 1);
    EXPECT_EQ(Special(3, 7, 1, 3, 3), "5");
    // A free-form target must not bring a data table of its own into being.
    EXPECT_FALSE(Rp().TableExists(GetZBDataTableName(1, 1, 3)));
}

TEST_P(SubTableCalc, MonthOffsetsAndOtherUnits)
{
    PutRow(1, 7, 12, 1, {100, 0, 0, 0}); // not the period of the run
    PutRow(1, 8, 1, 1, {50, 0, 0, 0});
    // A unit of 0 means the unit of the run, and the offset 1 moves the target to February. The
    // second line adds unit 8's 50 to the unit's own 2.
    EXPECT_TRUE(Calculate("[1,1,0,1,1,3] = [1,1]\n[1,4] = [1,1,8,1,1] + [1,1,0,0,1,1]").isEmpty());
    EXPECT_EQ(Cell(1, 7, 2, 1, 3), "2");
    EXPECT_EQ(Cell(1, 7, 1, 1, 4), "52");
    // Yearly: six coordinates are system, table set, sub-table, unit, row, column.
    EXPECT_TRUE(Calculate("[1,1,1,0,2,4] = [1,1] * 3", false, false).isEmpty());
    // Read monthly, the same target would have meant unit 1 with a month offset of 0, and this
    // cell would stay empty.
    EXPECT_EQ(Cell(1, 7, 1, 2, 4), "6");
}

TEST_P(SubTableCalc, FiguresBeyondTheTemplateSurviveACalculation)
{
    // The data table holds eight figures a row; the template has four columns.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 8,
                                 {{7, Month(1), Month(1), 1, 1, {2, 3, NAN, NAN, 5, 6, 7, 8}}}));
    // The run writes column 3 of a row that has eight figures; writing the row back must not cut
    // it at the template's four columns.
    EXPECT_TRUE(Calculate("[1,3] = [1,1] + [1,2]\n[2,4] = [1,3]").isEmpty());
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "5");
    EXPECT_EQ(Cell(1, 7, 1, 1, 8), "8");
    EXPECT_EQ(Cell(1, 7, 1, 2, 4), "5");
}

TEST_P(SubTableCalc, AFailedReadLosesOnlyItsLine)
{
    // Sub-table 2's table is a view that fails when unit 7's figures are read
    // (PostgreSQL: a division by zero; SQLite: malformed JSON).
    const QString failing = IsPostgreSQL() ? "1/(sDWID-7)" : "json('no json')";
    // The table has to go first, since the view takes its name.
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists(GetZBDataTableName(1, 1, 2))));
    ASSERT_TRUE(Conn().ExecSQL("CREATE VIEW " + GetZBDataTableName(1, 1, 2)
                               + " AS SELECT sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2, " + failing
                               + " AS C3 FROM " + GetZBDataTableName(1, 1, 1)));
    // The bad line stands in the middle to show that the run goes on after it.
    const QStringList log = Calculate("[1,3] = [1,1]\n[1,4] = [2,1,1]\n[2,3] = [2,1]");
    ASSERT_EQ(log.size(), 1) << log.join("|").toStdString();
    EXPECT_TRUE(log[0].contains("读取数据出错")) << log[0].toStdString();
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "2"); // the good lines before and after it are kept
    EXPECT_EQ(Cell(1, 7, 1, 2, 3), "4");
    EXPECT_EQ(Cell(1, 7, 1, 1, 4), "");
}

TEST_P(SubTableCalc, InTableOnlyRunsSameSubTableLines)
{
    PutRow(2, 7, 1, 1, {9, NAN, NAN});
    // The first line reads sub-table 2 and is passed over silently, so (1,3) stays empty instead
    // of taking the 9.
    EXPECT_TRUE(Calculate("[1,3] = [2,1,1]\n[1,4] = [1,1]", true).isEmpty());
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "");
    EXPECT_EQ(Cell(1, 7, 1, 1, 4), "2");
}

TEST_P(SubTableCalc, ManyUnitsWithOneObject)
{
    for (qint32 unit = 20; unit < 25; ++unit)
        PutRow(1, unit, 1, 1, {double(unit), 1, NAN, NAN});
    SetCellCalc(1, "[1,3] = [1,1] + [1,2]\n[1,4] = IIF([1,3] > 22, 1, 0)");
    // One object serves all five units, so figures kept from one call must not leak into the next.
    // Unit 21 gives 22, which is not above 22, hence 0; unit 24 gives 25, hence 1.
    TveRpCalc calc(Conn(), Rp());
    for (qint32 unit = 20; unit < 25; ++unit)
        EXPECT_TRUE(calc.Calculate(1, 1, 1, 1, unit, "", "", "", "", Month(1), Month(1)));
    EXPECT_EQ(Cell(1, 21, 1, 1, 3), "22");
    EXPECT_EQ(Cell(1, 21, 1, 1, 4), "0"); // an existing row takes the zero
    EXPECT_EQ(Cell(1, 24, 1, 1, 4), "1");
}

TEST_P(SubTableCalc, ADataKindReadsItsOwnFigures)
{
    // This row shares unit, month and row number with the one from SetUp and differs in the data
    // kind, 2 instead of 1. The third argument of Calculate picks the kind: the first run copies
    // 2, the second 40, each into its own row.
    TZBDataRow totals{7, Month(1), Month(1), 2, 1, {40, 1, NAN, NAN}};
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 4, {totals}));
    SetCellCalc(1, "[1,3] = [1,1]");
    TveRpCalc calc(Conn(), Rp());
    EXPECT_TRUE(calc.Calculate(1, 1, 1, 1, 7, "", "", "", "", Month(1), Month(1)));
    EXPECT_TRUE(calc.Calculate(1, 1, 2, 1, 7, "", "", "", "", Month(1), Month(1)));
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), "2");
    EXPECT_EQ(Conn().QueryInt(QStringLiteral("SELECT C3 FROM Rp_SJ_1_1_1 WHERE sDWID=7 AND sFlag=2")), 40);
}

TEST_P(SubTableCalc, HeaderNamesTheRun)
{
    // The empty right side is there to force an error, because the header is logged together with
    // a failure. Months appear in it without a leading zero.
    SetCellCalc(1, "[1,1] = ");
    TveRpCalc calc(Conn(), Rp());
    calc.Monthly = true;
    EXPECT_FALSE(calc.Calculate(1, 1, 1, 1, 7, "系统甲", "套表乙", "子表丙", "单位丁", Month(1), Month(3)));
    ASSERT_EQ(calc.Errors.size(), 2);
    EXPECT_EQ(calc.Errors[0],
              QString(60, '=')
                  + "\r\n系统 [系统甲],  套表 [套表乙],   子表 [子表丙]\r\n单位 [单位丁] 日期 [2024-1]==>[2024-3]\r\n"
                  + QString(60, '=') + "\r\n");
}

TEST_P(SubTableCalc, AFailedWriteIsReported)
{
    // The calculation itself can succeed; what fails is storing the second target, which lies in
    // free-form sub-table 3.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_SJ_DataSpecial"));
    const QStringList log = Calculate("[1,3] = [1,1]\n[1,3,2,2] = [1,1]");
    ASSERT_EQ(log.size(), 1) << log.join("|").toStdString();
    EXPECT_TRUE(log[0].startsWith("保存计算结果出错")) << log[0].toStdString();
    EXPECT_EQ(Cell(1, 7, 1, 1, 3), ""); // the run's writes are undone together
}

TEST_P(SubTableCalc, ReportsEachStepToTheCaller)
{
    SetCellCalc(1, "[1,3] = [1,1]");
    TveRpCalc calc(Conn(), Rp());
    int steps = 0;
    // The callback has to be set before the run; a run with this one formula line reports six
    // steps.
    calc.OnStep = [&] { ++steps; };
    EXPECT_TRUE(calc.Calculate(1, 1, 1, 1, 7, "", "", "", "", Month(1), Month(1)));
    EXPECT_EQ(steps, 6);
}

KORP_DB_TEST_ENGINES(SubTableCalc);

} // namespace
