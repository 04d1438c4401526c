#include "DMRpUnt.h"
#include "RpSumFCModel.h"
#include "TotalDbFixture.h"

namespace {

// The quarter's total of both units, drilled back cell by cell.
class SumFCModel : public AggregatedDbTest
{
protected:
    // The defaults ask for cell (1,1) of the total unit over the quarter. The last field is true
    // for sub-table 1, the standard one, and false for the free-form one.
    static TRpSumFCPar Par(qint32 zbId = 1, qint32 row = 1, qint32 col = 1, qint32 dwId = kTarget)
    {
        return {1, 1, zbId, dwId, row, col, Month(1), Month(3), zbId == 1};
    }
    // Overwrites a kind 2 source figure in cell (1,1) after the totals were made, which shows
    // whether Load sums the sources again or repeats an old result.
    void PutFigure(qint32 dwId, int month, double figure)
    {
        ASSERT_TRUE(Rp().WriteZBFigures(GetZBDataTableName(1, 1, 1), dwId, Month(month), Month(month), 2,
                                        {{1, {{1, figure}}}}));
    }
    QStringList Row(const TRpSumFCModel &model, int row)
    {
        QStringList texts;
        for (int col = 1; col <= model.MaxCol; ++col)
            texts << model.Text(row, col);
        return texts;
    }
};

TEST_P(SumFCModel, ListsSourceUnitsByPeriodsWithTheSumsFirst)
{
    PutFigure(12, 2, 0); // a figure of 0 shows as none
    PutFigure(11, 3, 5); // March adds up to 0: no sum
    PutFigure(12, 3, -5);
    TRpSumFCModel model;
    ASSERT_TRUE(model.Load(Conn(), Par(), true, "合计", "ignored"));
    EXPECT_EQ(model.MaxRow, 3);
    EXPECT_EQ(model.MaxCol, 4);
    EXPECT_EQ(model.ColHeadings, QStringList({"(1行,1列)", "2024.1", "2024.2", "2024.3"}));
    // January adds 11 and 1100, February 22 and 0. The changed figures count although no new
    // aggregation ran.
    EXPECT_EQ(Row(model, 1), QStringList({"合计", "1111", "22", ""}));
    EXPECT_EQ(Row(model, 2), QStringList({"单位甲", "11", "22", "5"}));
    EXPECT_EQ(Row(model, 3), QStringList({"12", "1100", "空", "-5"})); // no kind 2 name: the stored id
    EXPECT_EQ(model.DWIDs, QStringList({"11", "12"}));
}

TEST_P(SumFCModel, NamesAreRefreshedAndADeletedUnitKeepsItsStoredName)
{
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_DW SET sName='单位甲新' WHERE sDWID=11"));
    TRpSumFCModel model;
    ASSERT_TRUE(model.Load(Conn(), Par(), true, "合计", ""));
    EXPECT_EQ(model.Text(2, 1), "单位甲新");
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_DW WHERE sDWID=11"));
    // With the name row gone, Load falls back on the name the aggregation wrote into the
    // composition, not on the newer one shown before.
    ASSERT_TRUE(model.Load(Conn(), Par(), true, "合计", ""));
    EXPECT_EQ(model.Text(2, 1), "单位甲");
}

TEST_P(SumFCModel, FreeFormCellsAndYearlyReports)
{
    TRpSumFCModel model;
    ASSERT_TRUE(model.Load(Conn(), Par(2, 2, 2), true, "合计", ""));
    EXPECT_EQ(Row(model, 3), QStringList({"12", "100", "200", "300"}));
    EXPECT_EQ(model.ColHeadings.first(), "(2行,2列)");

    // A yearly report shows one column; its first line is the editor's own text.
    ASSERT_TRUE(model.Load(Conn(), Par(), false, "合计", "6666"));
    EXPECT_EQ(model.MaxCol, 2);
    EXPECT_EQ(model.ColHeadings, QStringList({"(1行,1列)", "2024 年"}));
    EXPECT_EQ(Row(model, 1), QStringList({"合计", "6666"}));
    EXPECT_EQ(Row(model, 2), QStringList({"单位甲", "11"}));
}

TEST_P(SumFCModel, ACellWithoutCompositionLoadsNothing)
{
    TRpSumFCModel model;
    // A good load fills the model first, so the checks below prove that a failed one empties it.
    // Unit 11 was never a target and so has no composition.
    ASSERT_TRUE(model.Load(Conn(), Par(), true, "合计", ""));
    EXPECT_FALSE(model.Load(Conn(), Par(1, 1, 1, 11), true, "单位甲", ""));
    EXPECT_EQ(model.MaxRow, 0);
    EXPECT_EQ(model.Text(1, 1), "");
    EXPECT_FALSE(model.JumpTarget(1, 1));
}

TEST_P(SumFCModel, EachCrossingOpensItsUnitAndPeriod)
{
    TRpSumFCModel model;
    ASSERT_TRUE(model.Load(Conn(), Par(1, 2, 3), true, "合计", ""));
    // Column 1 stands for the whole quarter and column m + 1 for month m, so row 3, column 4 is
    // unit 12 in March. Rows 0 and 4 and column 5 lie outside the 3 by 4 grid.
    const struct
    {
        int row, col;
        qint32 dwId;
        int firstMonth, lastMonth; // 0: none
    } cases[] = {
        {1, 1, kTarget, 1, 3}, // the target for the editor's own period
        {1, 3, kTarget, 2, 2}, // the target for a source period
        {2, 1, 11, 1, 1},      // a source unit for the first source period
        {3, 4, 12, 3, 3},      {0, 1, 0, 0, 0}, {4, 1, 0, 0, 0}, {1, 5, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const auto jump = model.JumpTarget(c.row, c.col);
        ASSERT_EQ(jump.has_value(), c.firstMonth != 0) << c.row << "," << c.col;
        if (!jump)
            continue;
        EXPECT_EQ(jump->DWID, c.dwId);
        EXPECT_EQ(jump->DWName, model.Text(c.row, 1));
        EXPECT_EQ(jump->StartDate, Month(c.firstMonth));
        EXPECT_EQ(jump->EndDate, Month(c.lastMonth));
        EXPECT_EQ(std::make_pair(jump->Row, jump->Col), std::make_pair(2, 3));
    }
}

// Stored lists may come from another site: what is not a number never reaches the SQL.
TEST_P(SumFCModel, AStoredIdThatIsNotANumberShowsNothing)
{
    ASSERT_TRUE(Conn().ExecSQLParam("UPDATE Rp_TotalFC SET sDWIDs=:t WHERE sZBID=1", QString("11,\"12) or (1=1\"")));
    TRpSumFCModel model;
    ASSERT_TRUE(model.Load(Conn(), Par(), true, "合计", ""));
    EXPECT_EQ(Row(model, 2), QStringList({"单位甲", "11", "22", "33"}));
    EXPECT_EQ(Row(model, 3), QStringList({"12", "空", "空", "空"}));
    EXPECT_FALSE(model.JumpTarget(3, 2));
}

KORP_DB_TEST_ENGINES(SumFCModel);

} // namespace
