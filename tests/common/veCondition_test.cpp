/*
 * Pins down the stored text formats and lookup rules of conditions, grid cells and number-fetching
 * rules. Most tests parse a stored text, write it again and compare the result exactly, including
 * the defaults filled in for missing parts. The SQL test builds conditions on rows and columns,
 * gives the list its fields and end date, and compares the generated text for two database
 * dialects. The lookup tests use duplicates on purpose, because the lists differ in which of two
 * equal entries they find or delete.
 */
#include "SearchCond_Lib.h"
#include "veCondition_Lib.h"
#include "veFieldManger.h"

#include <gtest/gtest.h>

namespace {

TEST(TveConditionTest, TextsReadAndWriteByteForByte)
{
    const struct
    {
        // A null written means that the text must come back exactly as it was stored.
        const char *stored, *written;
    } cases[] = {
        {"<~searchtype=~0~><~condrowcount=~2~><~relative0=~~><~field0=~A0107~><~compare0=~=~><~value0=~1~>"
         "<~flag0=~0~><~relative1=~and~><~field1=~A0111~><~compare1=~>=~><~value1=~35~><~flag1=~8~>"
         "<~filterexpr=~~>",
         nullptr},
        {"<~searchtype=~1~><~condrowcount=~1~><~relative0=~or~><~field0=~A0124~><~compare0=~=~><~value0=~群众~>"
         "<~flag0=~0~><~filterexpr=~非 1~>",
         nullptr},
        // a missing Relative is "and", a missing Flag and SearchType 0
        {"<~condrowcount=~1~><~field0=~A0107~><~compare0=~=~><~value0=~1~>",
         "<~searchtype=~0~><~condrowcount=~1~><~relative0=~and~><~field0=~A0107~><~compare0=~=~><~value0=~1~>"
         "<~flag0=~0~><~filterexpr=~~>"},
        // no CondRowCount: no lines, an empty text
        {"<~searchtype=~1~><~field0=~A0107~><~filterexpr=~1~>", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        TveCondition condition;
        condition.SetText(QString::fromUtf8(c.stored));
        EXPECT_EQ(condition.GetText(), QString::fromUtf8(c.written ? c.written : c.stored)) << c.stored;
    }
    // Equal text alone would not show that the parts reached the right members, so the second case
    // is read again and its members are checked.
    TveCondition read;
    read.SetText(QString::fromUtf8(cases[1].stored));
    EXPECT_TRUE(read.SearchType);
    EXPECT_EQ(read.FilterExpr, "非 1");
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->Value, "群众");
}

TEST(TveConditionTest, SqlOfRowsColumnsAndCells)
{
    TveFields fields;
    // The types are needed to build the SQL: the C item A0107 is compared with a quoted '1', while
    // the D item A0111 can be turned into a difference of years.
    for (const auto &[id, type] : {std::pair{"A0107", "C"}, {"A0131", "N"}, {"A0111", "D"}}) {
        TveField *field = fields.Add();
        field->ItemID = id;
        field->ItemType = type;
        field->SetID = "A01";
    }
    TveConditions conditions;
    conditions.SetFields(&fields);
    conditions.SetEndDate(QDate(2024, 12, 1));
    const auto form = TPersonnelSqlForm::SqlServer;

    TveCondition *row = conditions.Add();
    // Col is left unset, which makes this a condition on the whole of row 5. The lookups use -1
    // for the unset side.
    row->Row = 5;
    row->SetText("<~condrowcount=~1~><~field0=~A0107~><~compare0=~=~><~value0=~1~>");
    TveCondition *col = conditions.Add();
    col->Col = 3;
    // Flag 8 compares years instead of dates: the value 35 becomes the year of the end date minus
    // the year of A0111, >= 35.
    col->SetText("<~condrowcount=~1~><~field0=~A0111~><~compare0=~>=~><~value0=~35~><~flag0=~8~>");
    // Has a filter expression but no lines, to show that the expression alone produces no SQL.
    TveCondition *empty = conditions.Add();
    empty->Row = 7;
    empty->FilterExpr = "1";
    empty->SearchType = true;

    const QString rowSql = "( (A0107 = '1') )", colSql = "( (((Year('2024-12-01')-Year(A0111)>=35))) )";
    EXPECT_EQ(conditions.GetRowColSQL(5, 3, form), rowSql + " and " + colSql);
    EXPECT_EQ(conditions.GetRowColSQL(6, 3, form), colSql) << "the column alone, without \" and \"";
    EXPECT_EQ(conditions.GetRowColSQL(5, 4, form), rowSql);
    EXPECT_EQ(conditions.GetRowColSQL(6, 4, form), "");
    EXPECT_EQ(conditions.GetRowColSQL(7, 4, form), "") << "no lines: no SQL, FilterExpr or not";
    EXPECT_EQ(conditions.GetCellSQL(5, -1, form), rowSql);
    // GetCellSQL wants one condition with exactly this row and column. It does not combine the row
    // 5 and column 3 conditions as GetRowColSQL does.
    EXPECT_EQ(conditions.GetCellSQL(5, 3, form), "");
    // SQLite has no Year function, so the same condition is written with strftime and a cast to
    // integer.
    EXPECT_EQ(conditions.GetRowColSQL(5, 3, TPersonnelSqlForm::SQLite),
              rowSql
                  + " and ( (((CAST(strftime('%Y', '2024-12-01') AS INTEGER)-CAST(strftime('%Y', A0111) AS "
                    "INTEGER)>=35))) )");

    // A condition added later takes the list's items and dates.
    TveCondition *late = conditions.Add();
    late->Col = 9;
    // This value is a placeholder that is replaced by the list's end date, so the result also
    // proves that the late condition received it.
    late->SetText("<~condrowcount=~1~><~field0=~A0111~><~compare0=~=~><~value0=~数字截止日期~>");
    EXPECT_EQ(conditions.GetCellSQL(-1, 9, form), "( ((A0111='2024-12-01')) )");

    row->Add()->Field = "a0131";
    // A0111 is used by two conditions but listed once, in order of first use, and the lower-case
    // a0131 keeps its spelling.
    EXPECT_EQ(conditions.GetFieldNames(), QStringList({"A0107", "A0111", "a0131"}));
}

TEST(TveConditionsTest, FoundAndDeletedFromTheFirst)
{
    TveConditions conditions;
    TveCondition *first = conditions.Add();
    first->Row = 2;
    TveCondition *second = conditions.Add();
    second->Row = 2;
    second->Add()->Field = "A0101";
    EXPECT_EQ(conditions.FindRow(2), first);
    EXPECT_EQ(conditions.Find(2, -1), first);
    // Only Row was set to 2, and a search by column must not match on it.
    EXPECT_EQ(conditions.FindCol(2), nullptr);
    conditions.Delete(2, -1);
    ASSERT_EQ(conditions.Count(), 1);
    EXPECT_EQ(conditions.GetItem(0), second);

    TveCondition copy;
    copy.Assign(second);
    // Assigning null is ignored, so the copy keeps what it took from second.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Row, 2);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->Field, "A0101");
}

TEST(TveGridCellsTest, TextsAndDirections)
{
    const struct
    {
        const char *text;
        int count;
        const char *written;
    } cases[] = {
        {"3:2,3:2", 2, "3:2,3:2"},  // no duplicate check
        {"3:2,,5:1", 2, "3:2,5:1"}, // the cells after an empty entry are kept
        {"", 0, ""},
        {"12:1,1:12", 2, "12:1,1:12"},
    };
    for (const auto &c : cases) {
        TveGridCells cells;
        cells.SetText(c.text);
        EXPECT_EQ(cells.Count(), c.count) << c.text;
        EXPECT_EQ(cells.GetText(), c.written) << c.text;
    }
    // Reading stops with an exception at the first entry that is not two numbers. Cells already
    // read are kept, and "5:1" after the bad entry is never reached.
    for (const char *damaged : {"3:2,a:b,5:1", "3:2,4", "3:2,4:"}) {
        TveGridCells cells;
        EXPECT_THROW(cells.SetText(damaged), EGridCellsError) << damaged;
        EXPECT_EQ(cells.GetText(), "3:2") << "the cells before it stay";
    }

    TveGridCells cells;
    cells.SetText("3:2,3:2,4:2,3:5");
    EXPECT_EQ(cells.Find(3, 2), cells.GetItem(0));
    // Add normally returns the cell that is already there. The third argument used further down
    // forces a duplicate.
    EXPECT_EQ(cells.Add(3, 2), cells.GetItem(0));
    cells.Delete(3, 2);
    EXPECT_EQ(cells.GetText(), "3:2,4:2,3:5") << "the last of two is deleted";
    cells.Add(3, 2, true);
    EXPECT_EQ(cells.Count(), 4);
    // The second number of a cell is its column: this removes both 3:2 cells and 4:2, leaving 3:5
    // for the row deletion.
    cells.DeleteCol(2);
    EXPECT_EQ(cells.GetText(), "3:5");
    cells.DeleteRow(3);
    EXPECT_EQ(cells.GetText(), "");
}

TEST(TveFetchNumberWayTest, TextsWithDefaultsAndTheOldUnitScan)
{
    // An empty text yields this complete set, in which ScanType is 1 and not 0.
    const QString defaults = "<~way=~0~><~expr=~~><~transexpr=~~><~fields=~~><~table=~~><~usedecimal=~0~>"
                             "<~decimalcount=~0~><~issearchdw=~0~><~scantype=~1~>";
    const struct
    {
        const char *stored, *written;
    } cases[] = {
        {"", nullptr},
        {"<~way=~1~><~expr=~[A0131]*2~><~transexpr=~A0131*2~><~fields=~A0131,A0201~><~table=~A01~>"
         "<~usedecimal=~1~><~decimalcount=~2~><~issearchdw=~0~><~scantype=~8~>",
         ""},
        {"<~issearchdw=~1~><~scantype=~1~>",
         "<~way=~0~><~expr=~~><~transexpr=~~><~fields=~~><~table=~~><~usedecimal=~0~><~decimalcount=~0~>"
         "<~issearchdw=~0~><~scantype=~4~>"},
    };
    for (const auto &c : cases) {
        TveFetchNumberWay way;
        way.SetText(QString::fromUtf8(c.stored));
        // Null stands for the defaults, an empty string for "same as stored", and other text for
        // itself.
        const QString expected = c.written == nullptr ? defaults : *c.written ? QString(c.written) : QString(c.stored);
        EXPECT_EQ(way.GetText(), expected) << c.stored;
    }

    TveFetchNumberWay units;
    // Names only some of the parts, in contrast to the complete texts above.
    units.SetText("<~way=~4~><~usedecimal=~1~><~decimalcount=~3~><~scantype=~2~>");
    EXPECT_TRUE(units.UseDecimal);
    EXPECT_EQ(units.DecimalCount, 3);
    TveFetchNumberWay pasted;
    pasted.Assign(units);
    EXPECT_EQ(pasted.ScanType, 2) << "a pasted rule keeps its population";
    EXPECT_EQ(pasted.GetText(), units.GetText());

    QString name = "unchanged";
    const char *names[] = {"Count", "Sum", "Max", "Min", "Avg"};
    for (uint8_t w = 0; w < 5; ++w) {
        units.Way = w;
        units.GetAggregateName(name);
        EXPECT_EQ(name, names[w]);
    }
    // 5 has no aggregate name. The routine then leaves its argument alone, so "Avg" from the last
    // pass of the loop remains.
    units.Way = 5;
    units.GetAggregateName(name);
    EXPECT_EQ(name, "Avg");
}

TEST(TveFetchNumberWaysTest, FoundAndDeletedFromTheLast)
{
    TveFetchNumberWays ways;
    TveFetchNumberWay *first = ways.AddWay(2, 3);
    // AddWay reuses the rule of an occupied cell. Only Add, with Row and Col set by hand, can
    // create the second one.
    EXPECT_EQ(ways.AddWay(2, 3), first);
    TveFetchNumberWay *second = ways.Add();
    second->Row = 2;
    second->Col = 3;
    EXPECT_EQ(ways.Find(2, 3), second) << "the later of two";
    first->Fields = "A0131,A0201";
    // The empty entry and the quoted comma add no name, and A0201 is listed once although both
    // rules use it.
    second->Fields = "A0201,,\",\"";
    EXPECT_EQ(ways.GetFieldNames(), QStringList({"A0131", "A0201"}));
    // Removes the later rule, the same one that Find returns.
    ways.Delete(2, 3);
    ASSERT_EQ(ways.Count(), 1);
    EXPECT_EQ(ways.GetItem(0), first);
    EXPECT_EQ(ways.Find(3, 2), nullptr);
}

} // namespace
