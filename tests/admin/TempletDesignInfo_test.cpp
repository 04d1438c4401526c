/*
 * Checks the model behind a template sheet: its sizes, cell lists and rules, and how these follow
 * changes of rows and columns. Two helpers turn lists and rules into text, so one comparison
 * covers both content and order. A rule belongs to a whole row when its column is -1 and to a
 * whole column when its row is -1, and that -1 has to survive the shifts. The tests that move or
 * cut rules start from one filled standard template.
 */
#include "TempletDesignInfo.h"

#include <gtest/gtest.h>

namespace {

QString Cells(const TRpDesignCells &cells)
{
    return cells.GetText();
}

// "row:col=text" of each rule, in list order.
QString Rules(const TRpDesignRules &rules)
{
    QStringList entries;
    for (const TRpDesignRule &rule : rules.Items())
        entries << QStringLiteral("%1:%2=%3").arg(rule.Row).arg(rule.Col).arg(rule.Text);
    return entries.join(u' ');
}

TEST(TempletDesignInfo, ResetGivesEachKindItsFreshLayout)
{
    TempletDesignInfo standard(true);
    EXPECT_EQ(standard.FixedRows, 2);
    EXPECT_EQ(standard.FixedCols, 2);
    EXPECT_EQ(standard.DataRows, 10);
    EXPECT_EQ(standard.DataCols, 8);
    EXPECT_EQ(standard.RowIDStartRow, 2);
    EXPECT_EQ(standard.ColIDStartCol, 2);
    EXPECT_EQ(standard.Name, QStringLiteral("未命名表"));
    EXPECT_EQ(standard.ZBID, -1);

    // The advanced kind starts without title rows: its 12 by 10 data cells cover the same sheet as
    // the standard 2+10 by 2+8, and both id starts are -1.
    TempletDesignInfo advanced(false);
    EXPECT_EQ(advanced.FixedRows, 0);
    EXPECT_EQ(advanced.DataRows, 12);
    EXPECT_EQ(advanced.DataCols, 10);
    EXPECT_EQ(advanced.RowIDStartRow, -1);
    EXPECT_EQ(advanced.ColIDStartCol, -1);

    // Reset keeps the ids, names, kind, Reserve2 and the script variables.
    advanced.ClassID = 3;
    advanced.ClassName = QStringLiteral("工资统计");
    advanced.Reserve2 = QStringLiteral("r2");
    advanced.ScriptVars = QStringLiteral("vars");
    advanced.RowCheck = QStringLiteral("A1=B1");
    // ZBID is not among the ids that Reset keeps: it must fall back to -1, as in a fresh template.
    advanced.ZBID = 4;
    advanced.Dirty = true;
    advanced.DataCells.Add(1, 1);
    advanced.Conditions.Set(1, 1, QStringLiteral("c"));
    advanced.Reset();
    EXPECT_EQ(advanced.ClassID, 3);
    EXPECT_EQ(advanced.ClassName, QStringLiteral("工资统计"));
    EXPECT_EQ(advanced.Reserve2, QStringLiteral("r2"));
    EXPECT_EQ(advanced.ScriptVars, QStringLiteral("vars"));
    EXPECT_TRUE(advanced.RowCheck.isEmpty());
    EXPECT_EQ(advanced.ZBID, -1);
    EXPECT_FALSE(advanced.Dirty);
    EXPECT_EQ(advanced.DataCells.Count(), 0);
    EXPECT_EQ(advanced.Conditions.Count(), 0);
}

TEST(TempletDesignInfo, CountsAreCappedAtTheSheet)
{
    TempletDesignInfo info(true);
    info.FixedRows = 10;
    info.DataRows = 65535;
    info.FixedCols = 1;
    info.DataCols = 255;
    // 10+65535 gives 65545, so the row count is cut to 65536, while 1+255 columns just reach 256
    // uncut.
    EXPECT_EQ(info.RowCount(), 65536);
    EXPECT_EQ(info.ColCount(), 256);
}

TEST(TempletDesignInfo, DataAndTotalCellsFollowTheKind)
{
    TempletDesignInfo standard(true); // data rows 3..12, columns 3..10
    EXPECT_TRUE(standard.IsDataCell(3, 3));
    // In the standard kind the position alone decides, so the last data cell counts as a total
    // cell though TotalCells is empty. The advanced kind below asks its lists instead.
    EXPECT_TRUE(standard.IsTotalCell(12, 10));
    EXPECT_FALSE(standard.IsDataCell(2, 3));
    EXPECT_FALSE(standard.IsDataCell(3, 11));
    EXPECT_TRUE(standard.InDataRect(3, 3, 12, 10));
    EXPECT_FALSE(standard.InDataRect(2, 3, 12, 10));

    TempletDesignInfo advanced(false);
    advanced.DataCells.Add(2, 2);
    advanced.TotalCells.Add(5, 5);
    EXPECT_TRUE(advanced.IsDataCell(2, 2));
    EXPECT_FALSE(advanced.IsDataCell(5, 5));
    EXPECT_TRUE(advanced.IsTotalCell(5, 5));
    EXPECT_TRUE(advanced.InSheet(12, 10));
    EXPECT_FALSE(advanced.InSheet(13, 1));
    EXPECT_FALSE(advanced.InSheet(0, 1));
}

TEST(TempletDesignInfo, CellListsKeepTheirStoredForm)
{
    TRpDesignCells cells;
    EXPECT_TRUE(cells.SetText(QStringLiteral("3:2,3:2,4:5")));
    EXPECT_EQ(cells.Count(), 3); // stored duplicates stay
    EXPECT_EQ(Cells(cells), QStringLiteral("3:2,3:2,4:5"));
    EXPECT_TRUE(cells.SetText(QStringLiteral("3:2,,5:1")));
    EXPECT_EQ(Cells(cells), QStringLiteral("3:2")); // reading stops at an empty entry
    EXPECT_TRUE(cells.SetText(QString()));
    EXPECT_EQ(cells.Count(), 0);
    EXPECT_EQ(Cells(cells), QString());
    // A malformed entry makes SetText fail, but what was read before it stays: 1:1 is kept and 3:3
    // is not reached. An empty entry, as above, ends the reading without failure.
    EXPECT_FALSE(cells.SetText(QStringLiteral("1:1,x:2,3:3")));
    EXPECT_EQ(Cells(cells), QStringLiteral("1:1"));

    cells.Add(1, 1); // no duplicate by a command
    cells.Add(2, 2);
    EXPECT_EQ(Cells(cells), QStringLiteral("1:1,2:2"));
    cells.Toggle(1, 1);
    cells.Toggle(4, 4);
    EXPECT_EQ(Cells(cells), QStringLiteral("2:2,4:4"));
}

// A standard template: row rules (column -1) and column rules (row -1).
TempletDesignInfo StandardWithRules()
{
    TempletDesignInfo info(true); // data rows 3..12, columns 3..10
    info.Conditions.Set(4, -1, QStringLiteral("row4"));
    info.Conditions.Set(6, -1, QStringLiteral("row6"));
    info.Conditions.Set(-1, 5, QStringLiteral("col5"));
    info.FetchWays.Set(6, -1, QStringLiteral("way6"));
    info.FetchWays.Set(-1, 5, QStringLiteral("way5"));
    info.ReadOnlyCells.Add(6, 5);
    info.PersonCells.Add(4, 3);
    info.TotalCells.Add(6, 4);
    return info;
}

TEST(TempletDesignInfo, AnInsertedRowMovesEveryRuleBelowIt)
{
    TempletDesignInfo info = StandardWithRules();
    info.InsertRow(5);
    // Row 6 moves to 7 while row 4, above the new line, stays. The column rule keeps its -1, which
    // is a marker and not a row to shift.
    EXPECT_EQ(Rules(info.Conditions), QStringLiteral("4:-1=row4 7:-1=row6 -1:5=col5"));
    EXPECT_EQ(Rules(info.FetchWays), QStringLiteral("7:-1=way6 -1:5=way5"));
    EXPECT_EQ(Cells(info.ReadOnlyCells), QStringLiteral("7:5"));
    EXPECT_EQ(Cells(info.PersonCells), QStringLiteral("4:3"));
    EXPECT_EQ(Cells(info.TotalCells), QStringLiteral("7:4"));
    EXPECT_EQ(info.DataRows, 11);
    EXPECT_TRUE(info.Dirty);
}

TEST(TempletDesignInfo, AnInsertedColumnMovesEveryRuleRightOfIt)
{
    TempletDesignInfo info = StandardWithRules();
    info.InsertCol(5);
    // The new column takes position 5, so the rule that stood there moves to 6.
    EXPECT_EQ(Rules(info.Conditions), QStringLiteral("4:-1=row4 6:-1=row6 -1:6=col5"));
    EXPECT_EQ(Rules(info.FetchWays), QStringLiteral("6:-1=way6 -1:6=way5"));
    EXPECT_EQ(Cells(info.ReadOnlyCells), QStringLiteral("6:6"));
    EXPECT_EQ(Cells(info.TotalCells), QStringLiteral("6:4"));
    EXPECT_EQ(info.DataCols, 9);
}

TEST(TempletDesignInfo, DeletedRowsTakeTheirRulesAndMoveTheOthersUp)
{
    TempletDesignInfo info = StandardWithRules();
    info.DeleteRows(4, 5);
    // Rows 4 and 5 go with their rules, and row 6 moves up by two to 4. The person cell at 4:3
    // disappears with its row.
    EXPECT_EQ(Rules(info.Conditions), QStringLiteral("4:-1=row6 -1:5=col5"));
    EXPECT_EQ(Rules(info.FetchWays), QStringLiteral("4:-1=way6 -1:5=way5"));
    EXPECT_EQ(Cells(info.ReadOnlyCells), QStringLiteral("4:5"));
    EXPECT_EQ(Cells(info.PersonCells), QString());
    EXPECT_EQ(info.DataRows, 8);

    info.DeleteCols(5, 5);
    EXPECT_EQ(Rules(info.Conditions), QStringLiteral("4:-1=row6"));
    EXPECT_EQ(Rules(info.FetchWays), QStringLiteral("4:-1=way6"));
    EXPECT_EQ(Cells(info.TotalCells), QStringLiteral("4:4"));
    EXPECT_EQ(info.DataCols, 7);
}

TEST(TempletDesignInfo, DeletingAsManyLinesAsTheDataHoldsLeavesOne)
{
    for (const int count : {7, 8, 9}) {
        TempletDesignInfo info(true);
        // With 8 data columns, deleting 7 leaves 1. Deleting 8 or 9 (columns 3 to 10 or 3 to 11)
        // would leave none, so the count is held at 1.
        info.DeleteCols(3, 3 + count - 1);
        EXPECT_EQ(info.DataCols, count < 8 ? 8 - count : 1) << count;
    }
}

struct ResizeCase
{
    int fixedRows, fixedCols, dataRows, dataCols;
    const char *conditions;
    const char *readOnly;
};

// From 2/2/10/8 with the rules of StandardWithRules.
const ResizeCase kResizeCases[] = {
    {3, 2, 10, 8, "5:-1=row4 7:-1=row6 -1:5=col5", "7:5"}, // a title row more: row rules move down
    {2, 3, 10, 8, "4:-1=row4 6:-1=row6 -1:6=col5", "6:6"}, // a title column more
    {1, 2, 10, 8, "3:-1=row4 5:-1=row6 -1:5=col5", "5:5"}, // a title row less
    {2, 2, 3, 8, "4:-1=row4 -1:5=col5", ""},               // fewer data rows: row 6 is beyond
    {2, 2, 10, 2, "4:-1=row4 6:-1=row6", ""},              // fewer data columns: column 5 is beyond
};

TEST(TempletDesignInfo, NewSizesMoveAndCutTheRules)
{
    for (const ResizeCase &c : kResizeCases) {
        SCOPED_TRACE(c.conditions);
        TempletDesignInfo info = StandardWithRules();
        // Data starts right after the fixed lines, so a changed title size shifts the rules by the
        // difference, and a smaller data size cuts those beyond the new end. With 3 data rows the
        // data ends at row 2+3=5 and row 6 drops out; with 2 data columns it ends at column 4.
        info.SetSizes(c.fixedRows, c.fixedCols, c.dataRows, c.dataCols);
        EXPECT_EQ(Rules(info.Conditions), QString::fromUtf8(c.conditions));
        EXPECT_EQ(Cells(info.ReadOnlyCells), QString::fromUtf8(c.readOnly));
        EXPECT_EQ(info.FixedRows, c.fixedRows);
        EXPECT_EQ(info.DataCols, c.dataCols);
    }
}

TEST(TempletDesignInfo, RulesAreOnePerPosition)
{
    TRpDesignRules rules;
    rules.Set(3, -1, QStringLiteral("a"));
    rules.Set(3, -1, QStringLiteral("b"));
    rules.Set(-1, 3, QStringLiteral("c"));
    EXPECT_EQ(Rules(rules), QStringLiteral("3:-1=b -1:3=c"));
    ASSERT_NE(rules.Find(-1, 3), nullptr);
    // Find matches row and column together, so a rule for row 3 and one for column 3 do not make
    // one for cell 3:3.
    EXPECT_EQ(rules.Find(3, 3), nullptr);
    rules.Delete(3, -1);
    EXPECT_EQ(Rules(rules), QStringLiteral("-1:3=c"));
}

} // namespace
