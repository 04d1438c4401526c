/*
 * Checks how TveRpSum computes the cells of a statistics table from a person table and a unit
 * table that are already filled. A test describes the sub-table with AddSubTable, attaches
 * conditions and fetch ways with AddCondition, and then calls the fixture's Compute, which loads
 * that description from the database, so rows added later would not count. Results come back as
 * text, one list per row, and cells that cannot be computed are listed in Failures. The expected
 * figures rest on the 30 persons of unit 01, of whom 29 have a salary.
 */
#include "DMConnUnt.h"
#include "FetchTestSupport.h"
#include "KorpDbTest.h"
#include "SqlDialect.h"
#include "veFieldManger.h"
#include "veOtherFun.h"
#include "veRpSum_Lib.h"
#include "veTempletInfo.h"

#include <QSqlQuery>

namespace {

// The stored text of a fetch way. TransExpr is left as another engine could
// have written it: the figures must come from Expr.
QString WayText(uint8_t way, const QString &table, const QString &expr, const QString &fields, int scanType = 1,
                int decimals = -1)
{
    TveFetchNumberWay stored;
    stored.Way = way;
    stored.Table = table;
    stored.Expr = expr;
    stored.TransExpr = QStringLiteral("CONVERT(Float, ") + expr + ", 102)";
    stored.Fields = fields;
    stored.ScanType = static_cast<uint8_t>(scanType);
    // A negative count means no rounding, whereas 0 rounds to a whole number. The max() below
    // keeps the -1 from being stored as a count.
    stored.UseDecimal = decimals >= 0;
    stored.DecimalCount = std::max(decimals, 0);
    return stored.GetText();
}

// Expressions name items in brackets, and the computation finds their columns through the loaded
// field lists: these two are A0131 and B0110.
const QString Salary = QStringLiteral("[月工资]");
const QString Staff = QStringLiteral("[编制人数]");

// The fetch's tables as the engine makes them: the persons of unit 01 (30,
// 0001-0014 in department 0101, 0015-0029 in 0102, 0030 in none; 0027
// without a salary) and the unit with its departments.
class RpSumTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        const QString persons = QStringLiteral("TP_RpSum"), units = QStringLiteral("TU_RpSum");
        // Just these five columns exist, so a way that needs another item fails unless the test
        // adds its column first.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE %1 (PersonID varchar(10), B0001 varchar(20), "
                                                  "B0002 varchar(20), A0107 varchar(1), A0131 float)")
                                       .arg(persons)));
        ASSERT_TRUE(Conn().ExecSQL(
            QStringLiteral("INSERT INTO %1 SELECT PersonID, B0001, B0002, A0107, A0131 FROM A01 WHERE B0001='01'")
                .arg(persons)));
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE %1 (UnitID varchar(20), B0110 float)").arg(units)));
        // The three staff figures differ, so the sum 40 + 10 + 12 = 62 shows that the departments
        // were scanned along with the unit.
        InsertRows("INSERT INTO TU_RpSum (UnitID, B0110) VALUES (?, ?)", {{"01", 40}, {"0101", 10}, {"0102", 12}});
        TveOtherFun::LoadItems(Conn(), FPersonFields, true, false, true, false, false);
        TveOtherFun::LoadItems(Conn(), FUnitFields, true, false, false, true, false);
    }

    void AddSubTable(bool standard, int dataRows, int dataCols)
    {
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable) VALUES (1, 2, 3, ?, ?, ?, 1, 1, ?)",
                   {{QStringLiteral("统计表"), dataRows, dataCols, standard}});
    }
    // A -1 leaves one direction open: (2, -1) applies to row 2, (-1, 3) to column 3, and (2, 3) to
    // that one cell. Positions count the title row and column, so figures begin at 2. An empty way
    // text means the condition brings no way of its own.
    void AddCondition(int row, int col, const QString &condition, const QString &way)
    {
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, ?, ?, ?, ?)",
                   {{row, col, condition, way}});
    }
    // The sub-table loaded as the fetch loads it, its cells computed.
    std::unique_ptr<TveRpSum> Compute(bool expectSuccess = true)
    {
        // The template belongs to the fixture, so it is still there while the test reads the
        // returned sum.
        FTemplet = std::make_unique<TveTempletInfo>(Rp());
        FTemplet->LoadTemplet(1, 2, 3);
        // The conditions get their fields and end date after loading and before the computation,
        // which turns them into queries.
        FTemplet->CellConditions.SetFields(&FPersonFields);
        FTemplet->CellConditions.SetEndDate(QDate(2024, 12, 31));
        auto sum = std::make_unique<TveRpSum>(Conn(), *FTemplet);
        sum->PersonTable = QStringLiteral("TP_RpSum");
        sum->UnitTable = QStringLiteral("TU_RpSum");
        sum->UnitFields = &FUnitFields;
        // Expressions take their end date from here, separately from the date given to the
        // conditions above.
        sum->Placeholders.EndDate = QDate(2024, 12, 31);
        // An unexpected failure prints the first failure's text; the test for an empty list keeps
        // front() from being called on nothing.
        EXPECT_EQ(sum->Compute(), expectSuccess)
            << (sum->Failures().empty() ? QString() : sum->Failures().front().Text).toStdString();
        return sum;
    }

    TveFields FPersonFields;
    TveFields FUnitFields;
    std::unique_ptr<TveTempletInfo> FTemplet;
};

struct TCellCase
{
    // Row and Col are positions in the whole sheet, so the first figure is (2, 2).
    int Row;
    int Col;
    double Value;
    const char *What;
};

TEST_P(RpSumTest, StandardTableCellsByRowAndColumnWaysAndConditions)
{
    // Rows 2 to 4 meet columns 2 to 4, and column 2 has neither condition nor way, so it shows
    // what each row does alone. As the expected figures show, way 0 counts, 1 sums, 2 takes the
    // maximum and 4 the average.
    AddSubTable(true, 3, 3);
    AddCondition(2, -1, ConditionText("A0107", "1"), QString());
    AddCondition(3, -1, ConditionText("A0107", "2"), WayText(1, "A01", Salary, "A0131", 1, 0));
    AddCondition(4, -1, QString(), WayText(4, "A01", Salary, "A0131", 1, 1));
    AddCondition(-1, 3, ConditionText("B0002", "0101"), WayText(0, QString(), QString(), QString()));
    AddCondition(-1, 4, ConditionText("B0002", "0102"), WayText(2, "A01", Salary, "A0131"));
    const auto sum = Compute();
    // Where both lines aggregate, the two figures are averaged: cell (3, 4) is the women's sum in
    // 0102, 44177, and their maximum, 7214, giving 25695.5. Each figure is taken over the persons
    // who meet both the row's and the column's condition.
    const TCellCase cases[] = {
        {2, 2, 14, "men, no way: counted"},
        {2, 3, 7, "men of 0101, a counting column"},
        {2, 4, 6762.5, "the column's maximum alone"},
        {3, 2, 73605, "the row's rounded sum of the women"},
        {3, 3, 29428, "a counting column takes the row's sum"},
        {3, 4, (44177 + 7214.0) / 2.0, "(Sum + Max)/2.0 where both aggregate"},
        {4, 2, 5273.1, "the average (of 29 salaries) rounded to one decimal"},
        {4, 3, 4128.8, "over the column's condition"},
        {4, 4, (6257.3 + 7364.5) / 2.0, "(Avg + Max)/2.0"},
    };
    // This has to be fatal, because the loop below indexes the rows.
    ASSERT_EQ(sum->Results().size(), 3u);
    for (const TCellCase &c : cases) {
        // A standard table returns only its data cells, hence the 2 taken off: cell (2, 2) is
        // Results()[0][0].
        const QString text = sum->Results()[c.Row - 2][c.Col - 2];
        bool number = false;
        EXPECT_NEAR(text.toDouble(&number), c.Value, 1e-6) << c.What << " " << text.toStdString();
        EXPECT_TRUE(number) << c.What;
    }
    EXPECT_EQ(sum->Results()[0][0], "14") << "a count is a whole number, never rounded";
}

TEST_P(RpSumTest, FreeFormCellsScanUnitsOnlyForUnitItems)
{
    AddSubTable(false, 1, 4);
    // The last argument is the scan type. Type 2 with a unit item reads the unit table, while the
    // type 4 further down does not stop a salary from being summed over the persons.
    AddCondition(2, 2, QString(), WayText(1, "B01", Staff, "B0110", 2));
    AddCondition(2, 3, QString(), WayText(0, QString(), QString(), QString(), 4));
    AddCondition(2, 4, QString(), WayText(0, QString(), QString(), QString(), 8));
    AddCondition(2, 5, QString(), WayText(1, "A01", Salary, "A0131", 4));
    AddCondition(1, 1, ConditionText("B0002", "0101"), QString());
    const auto sum = Compute();
    // A free-form result includes the title row and column, so one data row and four data columns
    // give 2 by 5, and cell (2, 2) is Results()[1][1].
    ASSERT_EQ(sum->Results().size(), 2u);
    ASSERT_EQ(sum->Results()[1].size(), 5);
    EXPECT_EQ(sum->Results()[1][1].toDouble(), 62) << "the staff of every unit of the unit table";
    EXPECT_EQ(sum->Results()[1][2], "1") << "the units of code set N";
    EXPECT_EQ(sum->Results()[1][3], "2") << "the departments of code set M";
    EXPECT_EQ(sum->Results()[1][4].toDouble(), 152919) << "a person item: summed over the persons";
    EXPECT_EQ(sum->Results()[0][0], "14") << "a cell condition without a way counts its persons";
    // Cell (1, 2) has no condition at all and counts all 30 persons.
    EXPECT_EQ(sum->Results()[0][1], "30") << "every cell is computed";
}

TEST_P(RpSumTest, FailedCellsAreNamedAndOthersStillComputed)
{
    AddSubTable(true, 2, 1);
    // The person table has no column for the post's date.
    AddCondition(2, -1, QString(), WayText(2, "A02", "[任职时间]", "A0205"));
    // This name is in no field list, so the failure text can name it, whereas the cell above fails
    // in the database.
    AddCondition(3, -1, QString(), WayText(1, "A01", "[没有的指标]", QString()));
    AddCondition(-1, 2, ConditionText("A0107", "2"), QString());
    const auto sum = Compute(false);
    // Both cells are reported, so the first failure does not end the computation.
    ASSERT_EQ(sum->Failures().size(), 2u);
    EXPECT_EQ(sum->Failures()[0].Row, 2);
    EXPECT_EQ(sum->Failures()[0].Col, 2);
    EXPECT_FALSE(sum->Failures()[0].Text.isEmpty()) << "the driver's text";
    EXPECT_EQ(sum->Failures()[1].Row, 3);
    EXPECT_TRUE(sum->Failures()[1].Text.contains("没有的指标")) << sum->Failures()[1].Text.toStdString();
    // A failed cell stays empty, which keeps it apart from a true zero.
    EXPECT_EQ(sum->Results()[0][0], "") << "no failure becomes a figure";
}

TEST_P(RpSumTest, NobodyGivesZeroInEveryCell)
{
    // Only the person table is emptied. The unit table keeps its three rows, yet the count with
    // scan type 4 must be 0 too.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DELETE FROM TP_RpSum")));
    AddSubTable(false, 1, 1);
    AddCondition(2, 2, QString(), WayText(0, QString(), QString(), QString(), 4));
    const auto sum = Compute();
    for (const QStringList &row : sum->Results())
        EXPECT_EQ(row, QStringList({"0", "0"}));
}

TEST_P(RpSumTest, EndDateOfThePeriodIsBound)
{
    AddSubTable(false, 1, 1);
    // Persons who started work before the end of the period, by a day count.
    AddCondition(2, 2, QString(), WayText(1, "A01", "IIF([参加工作时间] <= :#EndDate, 1, 0)", "A0141"));
    // The column is added in the engine's own date type, since the fixture's table has none for
    // this item.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("ALTER TABLE TP_RpSum ADD A0141 ") + Conn().Dialect().DateTimeType()));
    InsertRows("UPDATE TP_RpSum SET A0141=? WHERE PersonID IN ('0001', '0002')", {{QDate(2030, 1, 1)}});
    InsertRows("UPDATE TP_RpSum SET A0141=? WHERE PersonID NOT IN ('0001', '0002')", {{QDate(2000, 1, 1)}});
    const auto sum = Compute();
    // The two persons dated 2030 are past the end of 2024 and add 0, and the other 28, dated 2000,
    // add 1 each.
    EXPECT_EQ(sum->Results()[1][1].toDouble(), 28);
}

KORP_DB_TEST_ENGINES(RpSumTest);

} // namespace
