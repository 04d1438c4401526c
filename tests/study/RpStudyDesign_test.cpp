/*
 * Tests the sheet designer on its own and then the storing of its templates in a database. The
 * designer keeps two things in step, the cells of the book and the model with its bound line
 * numbers, and the first group checks both after each command, along with the message told on
 * refusal. The second group saves, loads, replaces and deletes such models. It also checks that
 * ordinary sub-tables are left alone and that a failed save changes nothing. Both groups start
 * from the same layout of three units by two indicators.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpStudyDesigner.h"
#include "RpStudyTempletStore.h"
#include "TF1Book.h"
#include "TF1CellFormat.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Three units on the rows (system 5, table set 2) and two indicators of four
// fields on the columns.
TRpStudyNewSides ThreeByTwo()
{
    // Laid out, this gives 2 title rows and 3 data rows, 2 title columns and 2 data columns: rows
    // 3 to 5 and columns 3 and 4 are bound.
    TRpStudyNewSides sides;
    sides.Rows = {QStringLiteral("单位"), {"11", "12", "13"}, {}, 5, 2};
    sides.Cols = {QStringLiteral("指标"), {"-1,1,1,1", "-1,1,1,2"}, {}, 5, 2};
    sides.RowNames = QStringList{"总厂", "一分厂", "二分厂"};
    sides.ColNames = QStringList{"产值", "利润"};
    return sides;
}

// Needs no database: the designer works on a book in memory, laid out anew before each test.
class RpStudyDesignerTest : public ::testing::Test
{
protected:
    // Also called inside the loops below to start each case afresh, so BuildNew has to replace
    // whatever the last case left on the book.
    void SetUp() override { Designer.BuildNew(ThreeByTwo()); }

    // A command on a selection; the message it told, if any.
    template <typename Command>
    QString Run(int row1, int col1, int row2, int col2, Command command)
    {
        // Cleared first, so the text returned belongs to this command alone; an empty one means
        // that nothing was refused.
        Told.clear();
        Book.SetSelection(row1, col1, row2, col2);
        command();
        return Told.join(QLatin1Char('|'));
    }
    QStringList RowHeadings()
    {
        QStringList texts;
        for (int r = 1; r <= Book.MaxRow(); ++r)
            texts << Book.RowHeadingText(r);
        return texts;
    }
    QStringList ColHeadings()
    {
        QStringList texts;
        for (int c = 1; c <= Book.MaxCol(); ++c)
            texts << Book.ColHeadingText(c);
        return texts;
    }
    // The pattern colour of a cell, 0 where no fill was set, as in the titles.
    quint32 Fill(int row, int col) { return Book.CellFormatAt(row, col).PatternFG(); }

    // The order of these members matters: Designer is built from Book and its callback writes to
    // Told, so both are declared before it.
    TF1Book Book;
    QStringList Told;
    TRpStudyDesigner Designer{Book, [this](const QString &text) { Told << text; }};
    // A reference to the designer's own model and not a copy, so it shows the state after each
    // command.
    TRpStudyDesignInfo &Info = Designer.Info;
};

TEST_F(RpStudyDesignerTest, ANewThreeByTwoSheetIsLaidOutWithItsTitles)
{
    EXPECT_EQ(Book.MaxRow(), 5);
    EXPECT_EQ(Book.MaxCol(), 4);
    // Title lines have empty headings, and the data lines count from 1 whatever their place on the
    // sheet.
    EXPECT_EQ(RowHeadings(), QStringList({"", "", "1", "2", "3"}));
    EXPECT_EQ(ColHeadings(), QStringList({"", "", "1", "2"}));
    // The second column numbers the data rows and the second row numbers the data columns; the
    // last entry checks that a data cell starts empty.
    const struct
    {
        int row, col;
        const char *text;
    } cells[] = {{1, 1, "项目"}, {1, 2, "编号"}, {2, 1, "甲"},   {3, 1, "总厂"}, {5, 1, "二分厂"}, {3, 2, "1"},
                 {5, 2, "3"},    {1, 3, "产值"}, {1, 4, "利润"}, {2, 3, "1"},    {2, 4, "2"},      {3, 3, ""}};
    for (const auto &cell : cells)
        EXPECT_EQ(Book.Entry(cell.row, cell.col), QString::fromUtf8(cell.text)) << cell.row << "," << cell.col;
    // New data cells carry the statistics fill; a row inserted later gets the plain data fill
    // instead.
    EXPECT_EQ(Fill(3, 3), kStudyStatisticsFill);
    EXPECT_EQ(Fill(1, 1), 0u);
    EXPECT_EQ(Book.CellFormatAt(4, 4).AlignHorizontal(), F1HAlignRight);
    EXPECT_EQ(Book.CellFormatAt(1, 3).AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(Book.CellFormatAt(1, 1).BorderStyle(F1BorderBottom), F1LineThin);
    EXPECT_EQ(Book.CellFormatAt(4, 4).BorderColor(F1BorderLeft), kStudyDataLines);
    EXPECT_EQ(Book.ColWidth(3), 2200);
    EXPECT_EQ(Book.ColWidth(2), 900);
    EXPECT_EQ(Book.RowHeight(2), 300);
    EXPECT_EQ(Book.RowHeight(4), 600);
    EXPECT_EQ(Book.GetSelection(0), (TF1Range{1, 1, 1, 1}));
    // Bound numbers are lines of the sheet counted from 1, titles included, so the first data row
    // is 3 and not 1.
    EXPECT_EQ(Info.Rows.Numbers, QList<int>({3, 4, 5}));
    EXPECT_EQ(Info.Cols.Numbers, QList<int>({3, 4}));
    EXPECT_EQ(Info.DataRows, 3);
    EXPECT_EQ(Info.DataCols, 2);
    EXPECT_FALSE(Info.Stored);
}

TEST_F(RpStudyDesignerTest, TitlesMergeButTheDataAreaDoesNot)
{
    // The three allowed merges cover the corner, the column titles and the row titles; none
    // touches a data cell.
    EXPECT_EQ(Run(1, 1, 2, 1, [&] { Designer.Merge(); }), "");
    EXPECT_EQ(Book.MergedAreaAt(2, 1), (TF1Range{1, 1, 2, 1}));
    EXPECT_EQ(Run(1, 3, 1, 4, [&] { Designer.Merge(); }), "");
    EXPECT_EQ(Run(3, 1, 4, 2, [&] { Designer.Merge(); }), "");
    // One range crosses from the titles into the data, one lies inside it and one is the whole
    // sheet. All contain cell (3, 3), so one check shows that no merge happened.
    for (const TF1Range &range : {TF1Range{2, 2, 3, 3}, TF1Range{3, 3, 4, 3}, TF1Range{1, 1, 5, 4}}) {
        EXPECT_EQ(Run(range.Row1, range.Col1, range.Row2, range.Col2, [&] { Designer.Merge(); }),
                  "不能合并数据区的数据");
        EXPECT_FALSE(Book.ActiveSheet().IsMergedCell(3, 3));
    }
}

// One command and the state expected after it. With rows true it works on rows, otherwise on
// columns; numbers, titles and data describe that same axis.
struct LineCase
{
    const char *name;
    bool rows;
    bool insert;
    TF1Range selection;
    const char *told;
    QList<int> numbers;
    int titles, data;
};

// Inserting and deleting rows and columns: the bindings stay on their lines.
TEST_F(RpStudyDesignerTest, InsertAndDeleteKeepTheBindingsOnTheirLines)
{
    // Lines at or after the selection move. Inserting at row 4 turns 3, 4, 5 into 3, 5, 6 and adds
    // a data row; deleting row 4 drops its binding and moves 5 up, leaving 3, 4. In the title area
    // the title count changes and all bindings shift. The last four cases are refused and keep the
    // numbers and counts of the fresh sheet.
    const LineCase cases[] = {
        {"insert a data row above the second", true, true, {4, 1, 4, 1}, "", {3, 5, 6}, 2, 4},
        {"insert a title row", true, true, {1, 2, 1, 2}, "", {4, 5, 6}, 3, 3},
        {"insert a data column", false, true, {1, 4, 1, 4}, "", {3, 5}, 2, 3},
        {"delete the second data row", true, false, {4, 1, 4, 4}, "", {3, 4}, 2, 2},
        {"delete a title row", true, false, {2, 1, 2, 1}, "", {2, 3, 4}, 1, 3},
        {"delete the first data column", false, false, {1, 3, 5, 3}, "", {3}, 2, 1},
        {"a title and a data row", true, false, {2, 1, 3, 1}, "不能同时删除标题行和数据行", {3, 4, 5}, 2, 3},
        {"a title and a data column", false, false, {1, 2, 1, 3}, "不能同时删除标题列和数据列", {3, 4}, 2, 2},
        {"two data rows", true, false, {3, 1, 4, 1}, "一次只能删除一行！", {3, 4, 5}, 2, 3},
        {"two data columns", false, false, {3, 3, 3, 4}, "只能选择删除一列！", {3, 4}, 2, 2},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString told = Run(c.selection.Row1, c.selection.Col1, c.selection.Row2, c.selection.Col2,
                                 [&] { c.insert ? Designer.InsertLine(c.rows) : Designer.DeleteLine(c.rows); });
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        // Passing true to Axis, Titles and Datas picks the rows, false the columns.
        EXPECT_EQ(Info.Axis(c.rows).Numbers, c.numbers);
        EXPECT_EQ(Info.Titles(c.rows), c.titles);
        EXPECT_EQ(Info.Datas(c.rows), c.data);
        EXPECT_EQ(Book.MaxRow(), Info.MaxRow());
        EXPECT_EQ(Book.MaxCol(), Info.MaxCol());
        // The bound names are still on the lines bound to them.
        const QMap<QString, QString> rowNames{{"11", "总厂"}, {"12", "一分厂"}, {"13", "二分厂"}};
        // Checked for row cases only. After row 4 is deleted the model pairs 3 with 11 and 4 with
        // 13, so row 4 must now read 二分厂.
        for (int i = 0; c.rows && i < Info.Rows.Numbers.size(); ++i)
            EXPECT_EQ(Book.Entry(Info.Rows.Numbers[i], 1), rowNames.value(Info.Rows.Conds[i]));
    }
    SetUp();
    Run(4, 1, 4, 1, [&] { Designer.InsertLine(true); });
    // The headings count the inserted row as a data row, although no condition is bound to it and
    // the list of conditions stays at three.
    EXPECT_EQ(RowHeadings(), QStringList({"", "", "1", "2", "3", "4"}));
    EXPECT_EQ(Fill(4, 3), kStudyDataFill) << "the new row takes the plain data fill";
    EXPECT_EQ(Info.Rows.Conds, QStringList({"11", "12", "13"}));
}

TEST_F(RpStudyDesignerTest, MergedCellsStopDeletingAndInserting)
{
    Run(1, 3, 2, 3, [&] { Designer.Merge(); }); // a column title over two rows
    // The selection is in column 1 but the merge in column 3: the whole line is searched for
    // merged cells, not just the selection.
    EXPECT_EQ(Run(2, 1, 2, 1, [&] { Designer.DeleteLine(true); }), "不能删除已合并的单元行！");
    EXPECT_EQ(Run(2, 1, 2, 1, [&] { Designer.InsertLine(true); }), "有合并单元格，无法插入！");
    EXPECT_EQ(Run(1, 3, 1, 3, [&] { Designer.DeleteLine(false); }), "不能删除已合并的单元列！");
    EXPECT_EQ(Info.TitleRows, 2);
    EXPECT_EQ(Book.MaxRow(), 5);
    // Title rows cut through the merged title are refused whole.
    Told.clear();
    // The arguments are title rows, title columns, data rows, data columns. Going from two title
    // rows to one would cut the merge over rows 1 and 2.
    EXPECT_FALSE(Designer.Resize(1, 2, 3, 2));
    EXPECT_EQ(Told, QStringList{"有合并的单元格，请先拆开后处理！"});
    // Works on the same book without the designer, so this checks the refusal of the sheet
    // operation itself, which has its own wording.
    TF1Opr opr(Book, [this](const QString &text) { Told << text; });
    Told.clear();
    EXPECT_FALSE(opr.DeleteRows(2, 1));
    EXPECT_EQ(Told, QStringList{"有合并单元格，无法删除！"});
    EXPECT_EQ(Book.MaxRow(), 5);
}

// The four new counts, then the row and column numbers that must still be bound afterwards.
struct ResizeCase
{
    const char *name;
    int titleRows, titleCols, dataRows, dataCols;
    QList<int> rows, cols;
};

// New counts: bindings move with their lines (an unbound row between bound
// rows stays unbound) and those on lines cut away go.
TEST_F(RpStudyDesignerTest, NewCountsKeepTheBindingsOnTheirLines)
{
    // Each case starts with rows 3, 5, 6 bound and four data rows. A third title row shifts them
    // to 4, 6, 7. Cutting the data to two rows ends the sheet at row 4, so only 3 survives. With
    // three title columns and one data column, columns 3 and 4 would become 4 and 5, but the sheet
    // ends at 4 and the second binding goes.
    const ResizeCase cases[] = {
        {"one more title row", 3, 2, 4, 2, {4, 6, 7}, {3, 4}},  {"one title row fewer", 1, 2, 4, 2, {2, 4, 5}, {3, 4}},
        {"data rows cut to two", 2, 2, 2, 2, {3}, {3, 4}},      {"data rows grow", 2, 2, 6, 2, {3, 5, 6}, {3, 4}},
        {"title and data columns", 2, 3, 4, 1, {3, 5, 6}, {4}},
    };
    for (const ResizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(4, 1, 4, 1, [&] { Designer.InsertLine(true); }); // rows 3, 5, 6 bound; 4 not
        Told.clear();
        ASSERT_TRUE(Designer.Resize(c.titleRows, c.titleCols, c.dataRows, c.dataCols));
        EXPECT_EQ(Info.Rows.Numbers, c.rows);
        EXPECT_EQ(Info.Cols.Numbers, c.cols);
        EXPECT_EQ(Book.MaxRow(), c.titleRows + c.dataRows);
        EXPECT_EQ(Book.MaxCol(), c.titleCols + c.dataCols);
        // The border between titles and data must follow the new count: the last title row has no
        // heading and the row below it starts at 1.
        EXPECT_EQ(Book.RowHeadingText(c.titleRows), "");
        EXPECT_EQ(Book.RowHeadingText(c.titleRows + 1), "1");
        if (!Info.Rows.Numbers.isEmpty())
            EXPECT_EQ(Book.Entry(Info.Rows.Numbers.first(), 1), QStringLiteral("总厂"));
        EXPECT_TRUE(Told.isEmpty());
    }
}

// 打开 reads the sheet from the stored bytes before it takes the model: bytes
// that are no sheet leave the designer as it was.
TEST_F(RpStudyDesignerTest, ASheetThatCannotBeReadChangesNothing)
{
    // A copy with other values, so any of them found in Info after the throw would show that the
    // model was taken too early.
    TRpStudyDesignInfo other = Info;
    other.ZBID = 9;
    other.TitleRows = 4;
    EXPECT_THROW(Designer.Load(other, QByteArray("not a sheet")), std::exception);
    // A template that has never been saved has the number -1.
    EXPECT_EQ(Info.ZBID, -1);
    EXPECT_EQ(Info.TitleRows, 2);
    EXPECT_EQ(Book.Entry(3, 1), QStringLiteral("总厂"));

    // The round trip: the bytes of one designer, loaded with its model into a second designer on
    // another book, must give the same texts, headings and bindings.
    const QByteArray stored = Designer.SheetBytes();
    TF1Book reopened;
    TRpStudyDesigner designer(reopened, [](const QString &) {});
    designer.Load(Info, stored);
    EXPECT_EQ(reopened.Entry(5, 1), QStringLiteral("二分厂"));
    EXPECT_EQ(reopened.RowHeadingText(3), QStringLiteral("1"));
    EXPECT_EQ(designer.Info.Rows.Numbers, QList<int>({3, 4, 5}));
}

TEST_F(RpStudyDesignerTest, FillsAndTheClipboardStayInTheDataArea)
{
    // The selection runs from the titles into the data. Only rows 3 and 4 of column 3 change fill;
    // row 5 lies outside and keeps the old one, and the titles stay unfilled.
    Run(1, 1, 4, 3, [&] { Designer.PaintSelection(false); });
    EXPECT_EQ(Fill(3, 3), kStudyDataFill);
    EXPECT_EQ(Fill(4, 3), kStudyDataFill);
    EXPECT_EQ(Fill(5, 3), kStudyStatisticsFill);
    EXPECT_EQ(Fill(2, 3), 0u);
    // The selection reaches past the end of the sheet and is cut down to the data area, rows 3 to
    // 5 and columns 3 to 4.
    Run(1, 1, 9, 9, [&] { Designer.ClipSelection(); });
    EXPECT_EQ(Book.GetSelection(0), (TF1Range{3, 3, 5, 4}));
}

// Runs on a database with one stored analysis template among ordinary sub-tables, so each
// operation can be checked for what it must leave alone.
class RpStudyTempletStoreTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        // Only number 2 carries the 3 in sReserve2 that saved templates get. The others hold null
        // and a different text there, and both must count as ordinary.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sPrintSetup, sReserve2) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {{5, 2, 1, 1, "产值表", "", QVariant()},
                    {5, 2, 2, 4, "旧分析", "页面", "3"},
                    {5, 2, 3, 2, "合计表", "", "[1,1]=0"}});
        // The record of sub-table 1 looks like a column binding, with row -1, so it can only be
        // spared by looking at its sub-table. The one of template 2 shows whether old conditions
        // were replaced or kept.
        InsertRows(
            "INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition) VALUES (?, ?, ?, ?, ?, ?)",
            {{5, 2, 1, -1, 3, "统计"}, {5, 2, 2, 4, 4, "留下"}});
    }
    // One text a record with its fields joined by blanks; an empty last field therefore leaves a
    // blank at the end.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery(sql);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << FieldText(query.value(i));
            rows << fields.join(' ');
        }
        return rows;
    }
    TRpStudyDesignInfo Designed(int zbId)
    {
        // Builds the model without a designer or a book; the store takes the sheet as separate
        // bytes, so the tests can pass any text for it.
        TRpStudyDesignInfo info = NewStudyDesign(ThreeByTwo());
        info.ClassID = 5;
        info.TBID = 2;
        info.ZBID = zbId;
        info.Name = QStringLiteral("单位产值");
        return info;
    }
    // Makes each insert into Rp_Condition fail, so a save breaks on its conditions. PostgreSQL
    // needs a trigger function for this, while the other branch raises the error within the
    // trigger.
    void RefuseConditionInserts()
    {
        if (IsPostgreSQL()) {
            ASSERT_TRUE(
                Conn().ExecSQL("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                               "END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(Conn().ExecSQL(
                "CREATE TRIGGER refuse BEFORE INSERT ON Rp_Condition FOR EACH ROW EXECUTE FUNCTION refuse()"));
        } else {
            ASSERT_TRUE(Conn().ExecSQL(
                "CREATE TRIGGER refuse BEFORE INSERT ON Rp_Condition BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
};

TEST_P(RpStudyTempletStoreTest, ANewTemplateGoesLastWithItsConditions)
{
    SaveStudyTemplet(Conn(), Designed(4), QByteArray("sheet"), QStringLiteral("admin"));
    // The new display order is 5, one above the highest stored order of 4, although only three
    // sub-tables exist. The user name is stored in capitals, and the blank at the end is the empty
    // page setup.
    EXPECT_EQ(Rows("SELECT sOwnerUser, sDispOrder, sName, sFixedRows, sFixedCols, sDataRows, sDataCols, sReserve2, "
                   "sPrintSetup FROM Rp_ZB WHERE sZBID = 4"),
              QStringList{"ADMIN 5 单位产值 2 2 3 2 3 "});
    EXPECT_EQ(Rows("SELECT sRow, sCol, sReserve FROM Rp_Condition WHERE sZBID = 4 ORDER BY sRow, sCol"),
              QStringList({"-1 3 I,5,2,-1,1,1,1", "-1 4 I,5,2,-1,1,1,2", "3 -1 O,11", "4 -1 O,12", "5 -1 O,13"}));
    // The template from the fixture and the new one; the ordinary sub-tables are not counted.
    EXPECT_EQ(ReadStudyTemplets(Conn(), 5, 2).size(), 2);
}

TEST_P(RpStudyTempletStoreTest, StoredConditionTextsByKind)
{
    TRpStudyDesignInfo info = Designed(4);
    const struct
    {
        const char *kind;
        int rowClass, rowTB, colClass, colTB;
        const char *body, *stored;
    } cases[] = {
        {"日期", 0, 0, 5, 2, "Y0,0,M0,6,Y0,0,M0,0", "D,Y0,0,M0,6,Y0,0,M0,0"},
        {"单位", 5, 2, 5, 2, "12", "O,12"},
        {"指标", 5, 2, 7, 9, "-1,2,4,5", "I,5,2,-1,2,4,5"},
        {"指标", 0, 0, 7, 9, "0,2,4,5", "I,7,9,0,2,4,5"},
        {"指标", 5, 2, 5, 2, "3,7,-1,2,4,5", "I,3,7,-1,2,4,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        info.Rows.ClassID = c.rowClass;
        info.Rows.TBID = c.rowTB;
        info.Cols.ClassID = c.colClass;
        info.Cols.TBID = c.colTB;
        TRpStudyAxis axis;
        axis.Kind = QString::fromUtf8(c.kind);
        EXPECT_EQ(StoredConditionText(info, axis, QString::fromUtf8(c.body)), QString::fromUtf8(c.stored));
    }
}

TEST_P(RpStudyTempletStoreTest, ReplacingKeepsOrderAndPageSetupAndLoadingReadsItAllBack)
{
    TRpStudyDesignInfo info = Designed(2);
    // Row 4 is left unbound, as after an insertion, so loading has to restore a gap and not simply
    // count up from 3.
    info.Rows.Numbers = {3, 5, 6};
    info.DataRows = 4;
    SaveStudyTemplet(Conn(), info, QByteArray("sheet"), QStringLiteral("admin"));
    // Order and page setup come from the old record, since replacing must not move the template or
    // lose its print settings.
    EXPECT_EQ(Rows("SELECT sDispOrder, sPrintSetup, sDataRows FROM Rp_ZB WHERE sZBID = 2"), QStringList{"4 页面 4"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_Condition WHERE sZBID = 2"), QStringList{"5"}) << "the old rows went";

    TRpStudyDesignInfo loaded;
    QByteArray sheet;
    ASSERT_TRUE(LoadStudyTemplet(Conn(), 5, 2, 2, loaded, sheet));
    EXPECT_EQ(sheet, QByteArray("sheet"));
    EXPECT_TRUE(loaded.Stored);
    EXPECT_EQ(loaded.Name, QStringLiteral("单位产值"));
    EXPECT_EQ(loaded.DataRows, 4);
    EXPECT_EQ(loaded.Rows.Kind, QStringLiteral("单位"));
    EXPECT_EQ(loaded.Rows.Numbers, QList<int>({3, 5, 6}));
    EXPECT_EQ(loaded.Rows.Conds, QStringList({"11", "12", "13"}));
    EXPECT_EQ(loaded.Cols.Kind, QStringLiteral("指标"));
    // Loading takes off the leading letter but leaves system and table set in the text. Such
    // six-field texts gain nothing in front when saved again.
    EXPECT_EQ(loaded.Cols.Conds, QStringList({"5,2,-1,1,1,1", "5,2,-1,1,1,2"}));
    EXPECT_EQ(loaded.Cols.ClassID, 5);
    EXPECT_EQ(loaded.Rows.TBID, 2);

    // An ordinary sub-table is neither opened nor replaced.
    EXPECT_FALSE(LoadStudyTemplet(Conn(), 5, 2, 1, loaded, sheet));
    EXPECT_THROW(SaveStudyTemplet(Conn(), Designed(1), QByteArray("x"), QStringLiteral("admin")), EDatabaseError);
    EXPECT_THROW(SaveStudyTemplet(Conn(), Designed(3), QByteArray("x"), QStringLiteral("admin")), EDatabaseError);
    EXPECT_EQ(Rows("SELECT sZBID, sName FROM Rp_ZB ORDER BY sZBID"),
              QStringList({"1 产值表", "2 单位产值", "3 合计表"}));
    EXPECT_EQ(Rows("SELECT sRow, sCol, sCondition FROM Rp_Condition WHERE sZBID = 1"), QStringList{"-1 3 统计"});
}

TEST_P(RpStudyTempletStoreTest, AFailedSaveLeavesTheStoredTemplateAsItWas)
{
    RefuseConditionInserts();
    // The old name, order and condition must all survive, so removing the old conditions and
    // writing the new record have to be undone together with the failed insert.
    EXPECT_THROW(SaveStudyTemplet(Conn(), Designed(2), QByteArray("new"), QStringLiteral("admin")), EDatabaseError);
    EXPECT_EQ(Rows("SELECT sName, sDispOrder FROM Rp_ZB WHERE sZBID = 2"), QStringList{"旧分析 4"});
    EXPECT_EQ(Rows("SELECT sCondition FROM Rp_Condition WHERE sZBID = 2"), QStringList{"留下"});
}

TEST_P(RpStudyTempletStoreTest, DeletingTakesTemplatesWithAllTheirConditionsOnly)
{
    SaveStudyTemplet(Conn(), Designed(4), QByteArray("sheet"), QStringLiteral("admin"));
    // All four numbers are passed, but only 2 and 4 are templates; 1 and 3 stay, and so does the
    // condition of 1.
    DeleteStudyTemplets(Conn(), 5, 2, {1, 2, 3, 4});
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB ORDER BY sZBID"), QStringList({"1", "3"}));
    EXPECT_EQ(Rows("SELECT sZBID, sCondition FROM Rp_Condition ORDER BY sZBID"), QStringList{"1 统计"});
}

KORP_DB_TEST_ENGINES(RpStudyTempletStoreTest);

} // namespace
