/*
 * Checks the aggregation of several units and months into one total unit, from the stored method
 * text to the rows written. Most cases put extra source data or a method into the fixture's
 * database, run Aggregate, and read the target back with SQL. Besides the figures, they cover
 * notes, person lists, the composition record and the calculation that can follow. The failure
 * cases run a good aggregation first, so that there is a known result to compare with after the
 * error.
 */
#include "RpKey_Lib.h"
#include "RpTotal_Lib.h"
#include "TotalDbFixture.h"

#include <cmath>

namespace {

class Aggregation : public TotalDbTest
{};

TEST_P(Aggregation, EachMethodTakesItsAggregateOfTheCell)
{
    // The expected figures follow from the fixture's formula. Cell (1,1) sums to (1 + 100) * (1 +
    // 2 + 3) * 11 = 6666; January alone is 101 * 11 = 1111, and the average over three months is
    // 6666 / 3 = 2222.
    const struct
    {
        const char *method;
        qint32 row, col;
        double expected;
    } cases[] = {
        {"", 1, 1, 6666},                // sum over both units and three months
        {"期初 = 1 ; Row", 1, 1, 1111},  // January
        {"期初 = 1 ; Row", 2, 3, 13938}, // a row not listed is summed
        {"期末 = 3 ; Col", 2, 3, 6969},  // March
        {"期末 = [2,3] ; Cell", 2, 3, 6969},
        {"平均 = [1,1] ; Cell", 1, 1, 2222}, // per month, not per unit and month
        {"平均 = 2 ; Row", 2, 1, 21 * 101 * 2},
        {"期末 = 1 ; Row\n期初 = 1 ; Row", 1, 2, 1212}, // the first period wins over the last
        {"// 注释\n期末 = 1..2 ; Row", 2, 2, 22 * 101 * 3},
    };
    // The database is shared by the cases, so each pass overwrites the method and relies on
    // Aggregate to replace the target's earlier figures.
    for (const auto &c : cases) {
        SetMethod(1, QString::fromUtf8(c.method));
        Aggregate({"1"});
        EXPECT_DOUBLE_EQ(Cell(c.row, c.col).toDouble(), c.expected) << c.method << " (" << c.row << "," << c.col << ")";
    }
}

TEST_P(Aggregation, RoundingHalvesGoToTheEvenNeighbourAndNegativeDigitsRoundToHundreds)
{
    // The fixture leaves row 3 empty, so these three values are the whole sum. 12.25 is exact in
    // binary, which makes it a true half when rounded to one digit.
    ASSERT_TRUE(
        Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, {{11, Month(2), Month(2), 2, 3, {12.25, 1250, 1350}}}));
    // 12.25 goes down to 12.2 because 2 is even; 1250 goes down to 1200 and 1350 up to 1400, as 12
    // and 14 are even. With -3 digits 1350 becomes 1000, while the second definition would have
    // left it at 1350.
    const struct
    {
        const char *method;
        qint32 col;
        double expected;
    } cases[] = {
        {"小数 = [3,1] ; 1", 1, 12.2},
        {"小数 = [3,1] ; 0", 1, 12},
        {"小数 = [3,2] ; -2", 2, 1200},
        {"小数 = [3,3] ; -2", 3, 1400},
        {"小数 = [3,3] ; -3\n小数 = [3,3] ; 2", 3, 1000}, // the first definition of a cell counts
        {"", 1, 12.25},
    };
    for (const auto &c : cases) {
        SetMethod(1, QString::fromUtf8(c.method));
        Aggregate({"1"});
        EXPECT_DOUBLE_EQ(Cell(3, c.col).toDouble(), c.expected) << c.method;
    }
}

TEST_P(Aggregation, RowsOfZerosAreNotStoredAndTheTargetIsReplaced)
{
    // Row 1 must be overwritten and row 3 must vanish: its sources add up to nothing, so a
    // leftover 9 would show that the old rows were not deleted first. Rows 1 and 2 remain.
    ASSERT_TRUE(Rp().WriteZBData(
        GetZBDataTableName(1, 1, 1), 3,
        {{kTarget, Month(1), Month(3), 2, 1, {1, 1, 1}}, {kTarget, Month(1), Month(3), 2, 3, {9, 9, 9}}}));
    Aggregate();
    EXPECT_EQ(TargetRows(), 2);
    EXPECT_EQ(Cell(1, 1), "6666");
    EXPECT_EQ(Cell(3, 1), "");
    // Kind 1 figures of the same unit stay as they were.
    EXPECT_EQ(
        Conn().QueryStr("SELECT C1 FROM Rp_SJ_1_1_1 WHERE " + GetDWDateRowFlagWhere(11, 1, 1, Month(1), Month(1))),
        "5000");
}

TEST_P(Aggregation, YearlyModeSumsWhateverTheMethodSays)
{
    // Were the method applied, the cell would start from January's 1111 and be rounded to ten
    // thousands, so 6666 proves that both definitions are ignored.
    SetMethod(1, "期初 = 1 ; Row\n小数 = [1,1] ; -4");
    TveTotal total(Conn(), Rp());
    total.Monthly = false;
    Aggregate(total, {"1"});
    EXPECT_EQ(Cell(1, 1), "6666");
}

TEST_P(Aggregation, FreeFormCellsAreCombinedInTheGrid)
{
    // March alone gives 3 + 300 = 303 in cell (2,2). Cell (3,3) has no definition and is summed:
    // two units times 0.5 * (1 + 2 + 3) = 6. It is also the last cell of the grid, two data rows
    // and columns after one fixed of each.
    SetMethod(2, "期末 = [2,2] ; Cell");
    PutSpecial(11, 1, 9, 9, 7); // outside the grid
    Aggregate({"2"});
    EXPECT_EQ(Special(2, 2), "303");
    EXPECT_EQ(Special(3, 3), "6");
    EXPECT_EQ(Special(9, 9), "");
}

TEST_P(Aggregation, NotesAreSummedAndTextsJoinedUnitByUnit)
{
    // The texts go in out of order on purpose: the result must run by unit and then by month. The
    // blank text and the one with index 11 must not reach the target, which leaves a single note
    // row.
    PutNoteText(12, 2, 1, "乙二月");
    PutNoteText(11, 3, 1, "甲三月");
    PutNoteText(11, 1, 1, "甲一月");
    PutNoteText(11, 1, 2, "  ");
    PutNoteText(11, 1, 11, "不带入");
    Aggregate({"1"});
    // Note number 1 equals the month in both units, so the total is 2 * (1 + 2 + 3) = 12.
    EXPECT_EQ(Conn().QueryStr("SELECT sData FROM Rp_SJ_NoteFloat WHERE "
                              + GetZBDWFlagDateIndexWhere(1, 1, 1, kTarget, 2, 1, Month(1), Month(3))),
              "12");
    // Unit 12 has no kind 2 name, hence the empty brackets, and each part ends with a space.
    EXPECT_EQ(Conn().QueryStr("SELECT sData FROM Rp_SJ_NoteText WHERE "
                              + GetZBDWFlagDateIndexWhere(1, 1, 1, kTarget, 2, 1, Month(1), Month(3))),
              "[单位甲]甲一月 [单位甲]甲三月 []乙二月 ");
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_NoteText WHERE sDWID=20"), 1);
}

TEST_P(Aggregation, PersonListsAreNumberedByUnitThenTheirOwnOrder)
{
    // Grid cell 2:2 of the range is data cell (1,1).
    PutPerson(12, 1, 1, 1, 1, 1, "丙");
    // These two have ids and display orders that disagree, so the expected 甲 before 乙 shows that
    // sDispOrder decides and that the ids are given anew.
    PutPerson(11, 2, 1, 1, 5, 2, "乙");
    PutPerson(11, 2, 1, 1, 6, 1, "甲");
    PutPerson(11, 1, 2, 2, 1, 1, "不在范围");
    // An old person of the target, which the new list has to replace and not extend.
    InsertRows("INSERT INTO Rp_SJ_1_1_1P (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, A0101) "
               "VALUES (?, ?, ?, 2, 1, 1, 1, 1, '旧')",
               {{kTarget, Month(1), Month(3)}});
    Aggregate({"1"});
    QSqlQuery query = Conn().OpenQuery("SELECT sID, sDispOrder, A0101 FROM Rp_SJ_1_1_1P WHERE "
                                       + GetDWDateFlagWhere(kTarget, 2, Month(1), Month(3)) + " ORDER BY sID");
    QStringList persons;
    while (query.next())
        persons << query.value(0).toString() + "/" + query.value(1).toString() + "/" + query.value(2).toString();
    EXPECT_EQ(persons, QStringList({"1/1/甲", "2/2/乙", "3/3/丙"}));
}

TEST_P(Aggregation, CompositionRecordsUnitsNamesAndPeriods)
{
    Aggregate();
    for (const qint32 zbId : {1, 2}) {
        EXPECT_EQ(Composition("sDWIDs", zbId), "11,12");
        EXPECT_EQ(Composition("sDWNames", zbId), "单位甲,12"); // a unit without a kind 2 name keeps its id
        EXPECT_EQ(Composition("sStartDates", zbId), "2024-01-01,2024-02-01,2024-03-01");
        EXPECT_EQ(Composition("sEndDates", zbId), "2024-01-01,2024-02-01,2024-03-01");
    }
    // A second run must replace the records: the count stays at one for each of the two
    // sub-tables.
    Aggregate();
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TotalFC"), 2);
}

TEST_P(Aggregation, CalculationAfterwardsRunsOnTheTarget)
{
    // Row 3 sums to nothing, so the 6667 in cell (3,3) can only come from this formula, which
    // reads the fresh total 6666 + 1.
    ASSERT_TRUE(Conn().ExecSQLParam("UPDATE Rp_ZB SET sCellCalc=:t WHERE sZBID=1", QString("[3,3] = [1,1] + 1")));
    TveTotal total(Conn(), Rp());
    total.CalcAfter = true;
    QList<std::pair<int, int>> progress;
    total.OnProgress = [&](int position, int maximum) { progress.append({position, maximum}); };
    Aggregate(total, {"1"});
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{10, 20}, {20, 20}}));
    EXPECT_EQ(Cell(3, 3), "6667");
    EXPECT_TRUE(total.CalcErrors.isEmpty()) << total.CalcErrors.join('\n').toStdString();
}

// A failure leaves the target's figures, notes and composition as they were.
TEST_P(Aggregation, FailuresAreReportedAndLeaveTheTargetIntact)
{
    // This good run sets the state that must survive the failures below.
    Aggregate({"1"});
    ASSERT_EQ(Cell(1, 1), "6666");
    const int notes = Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_NoteFloat WHERE sDWID=20");
    ASSERT_GT(notes, 0);
    // A later step fails (the note texts cannot be read) after the figures were replaced.
    PutNoteText(11, 1, 1, "x");
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE Rp_SJ_NoteText RENAME TO Rp_SJ_NoteText_Kept"));
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_SJ_NoteText (sClassID int)"));
    // With unit 11 at zero for January, a new total would be 6666 - 11 = 6655. Without this change
    // a target that was wrongly replaced would look the same as an intact one.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, {{11, Month(1), Month(1), 2, 1, {0, 0, 0}}}));

    const struct
    {
        const char *what;
        QStringList zbIds, units;
        const char *method;
    } cases[] = {
        {"database error", {"1"}, {"11", "12"}, ""},
        {"no units", {"1"}, {}, ""},
        {"unit id not a number", {"1"}, {"11", "12 or 1=1"}, ""},
        {"missing sub-table", {"7"}, {"11"}, ""},
        {"syntax error in the method", {"1"}, {"11"}, "合计 = 3 ; Row"},
    };
    for (const auto &c : cases) {
        SetMethod(1, QString::fromUtf8(c.method));
        TveTotal total(Conn(), Rp());
        EXPECT_THROW(Aggregate(total, c.zbIds, c.units), ETotalError) << c.what;
        EXPECT_EQ(Cell(1, 1), "6666") << c.what;
        EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_NoteFloat WHERE sDWID=20"), notes) << c.what;
        EXPECT_EQ(Composition("sDWIDs"), "11,12") << c.what;
    }
    SetMethod(1, "合计 = 3 ; Row");
    TveTotal total(Conn(), Rp());
    // The message is checked as well: it names the sub-table, lists the allowed keywords and
    // repeats the faulty line.
    try {
        Aggregate(total, {"1"}, {"11"});
        ADD_FAILURE() << "no error";
    } catch (const ETotalError &error) {
        EXPECT_EQ(error.Message, "子表“主表”的汇总方式有错误：汇总方式错误,只能为 期初,期末,平均,小数\n合计 = 3 ; Row");
    }
}

TEST_P(Aggregation, AShortDataTableIsReportedNotTruncated)
{
    Aggregate({"1"});
    // The sub-table now claims five data columns while its data table was written with three, so
    // the run has to stop before the target changes.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sDataCols=5 WHERE sZBID=1"));
    TveTotal total(Conn(), Rp());
    EXPECT_THROW(Aggregate(total, {"1"}), ETotalError);
    EXPECT_EQ(Cell(1, 1), "6666");
}

KORP_DB_TEST_ENGINES(Aggregation);

} // namespace
