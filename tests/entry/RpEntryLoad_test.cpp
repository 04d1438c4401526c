/*
 * Stores templates, units and figures in a test database, opens a report on a grid and checks what
 * the load puts there. The template is stored before the first open, and later changes to the
 * tables become visible through ReloadData or through a new entry object. The grid belongs to the
 * fixture and outlives the single entry objects, so a test can open a report twice and compare
 * what remains. Each test runs through the fixture's parameter and leaves early if its set-up was
 * skipped.
 */
#include "RpColorCfgUnt.h"
#include "RpEntryFixture.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryPaint.h"
#include "RpEntryPrint.h"
#include "TF1Book.h"
#include "veReportF1Book.h"

namespace {

// What opening a report shows beyond the figures: notes, title macros, the
// range colours and title fills, and the neighbouring units and sub-tables.
class RpEntryLoadTest : public RpEntryFixture
{
protected:
    // Each call makes a new entry object on the same grid, so it loads afresh even for keys that
    // were opened before.
    std::unique_ptr<TRpEntryMgrInfo> Open(int zbId) { return OpenOn(FGrid, zbId); }
    void AddUnit(int dwId, const QString &name, int order)
    {
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 1, ?, ?)",
                   {{dwId, name, order}});
    }
    // The column name is put into the statement text because a placeholder cannot stand for a
    // name; the value and the number are bound.
    void SetZB(int zbId, const char *column, const QVariant &value)
    {
        ASSERT_TRUE(
            Conn().ExecSQLValues(QStringLiteral("UPDATE Rp_ZB SET %1=? WHERE sZBID=?").arg(column), {value, zbId}));
    }
    quint32 Fill(int row, int col) { return FGrid.CellFormatAt(row, col).PatternFG(); }

    TF1Book FGrid;
};

TEST_P(RpEntryLoadTest, NotesShowTheirStoredValuesOrEmptyBrackets)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // Circled digits mark number notes and bracketed numerals mark text notes; the numeral is the
    // sIndex of the stored note. Both kinds start at 1, so ① and ㈠ are different notes in
    // different tables.
    SetZB(5, "sNoteInfo", QStringLiteral("职工①人，其中②人；说明：㈠"));
    auto info = Open(5);
    EXPECT_EQ(info->Notes.NoteText, "职工『』人，其中『』人；说明：【】");

    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sIndex, sFlag, sData) VALUES (1, 2, 5, 9, ?, ?, 1, 1, 12.3456789)",
                                     {Jan, Jan}));
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sIndex, sFlag, sData) VALUES (1, 2, 5, 9, ?, ?, 1, 1, '不含临时工')",
                                     {Jan, Jan}));
    info->ReloadData();
    // Number notes are rounded to five decimals like the figures. ② has no stored row, so its
    // brackets stay empty.
    EXPECT_EQ(info->Notes.NoteText, "职工『12.34568』人，其中『』人；说明：【不含临时工】");
}

TEST_P(RpEntryLoadTest, ANarrowedTemplateKeepsTheStoredColumnsAndRows)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // This open comes before StoreRow because the fixture's own helpers do not create the figures
    // table.
    Open(5);
    StoreRow(1, {1, 2, 3});
    StoreRow(3, {7, 8, 9});
    // The template shrinks from 3 x 3 to 2 x 2 data cells while the figures table keeps its old
    // content. With the title column the grid has 3 columns, and stored row 3 no longer has a
    // place, so it counts as hidden.
    SetZB(5, "sDataCols", 2);
    SetZB(5, "sDataRows", 2);
    auto info = Open(5);
    EXPECT_EQ(FGrid.MaxCol(), 3);
    EXPECT_EQ(FGrid.Text(3, 3), "2");
    EXPECT_EQ(info->HiddenStoredRows, 1);
    // Grid cell 3:2 is data row 1, column 1. The save may touch C1 of that row, but not its C3 or
    // the hidden row 3, which would otherwise lose figures the operator cannot see.
    FGrid.SetEntry(3, 2, QStringLiteral("11"));
    info->Modified = true;
    ASSERT_TRUE(info->SaveData());
    EXPECT_EQ(Stored(1, 1).toDouble(), 11);
    EXPECT_EQ(Stored(1, 3).toDouble(), 3);
    EXPECT_EQ(Stored(3, 3).toDouble(), 9);
}

TEST_P(RpEntryLoadTest, TitleMacrosOfAFreeFormSubTable)
{
    if (IsSkipped())
        return;
    AddZB(6, false);
    TF1Book layout;
    layout.SetMaxRow(5);
    layout.SetMaxCol(4);
    // Double brackets take a property of the report, here the unit's name. Single brackets look up
    // an item by its ItemName, and the ending "Name" asks for the text behind a code instead of
    // the code. Unknown and empty macros are left as they are.
    layout.SetEntry(1, 1, QStringLiteral("&[[单位名称]]"));
    layout.SetEntry(1, 2, QStringLiteral("&[负责人]"));
    layout.SetEntry(1, 3, QStringLiteral("&[行业Name]"));
    layout.SetEntry(1, 4, QStringLiteral("&[未定义]"));
    layout.SetEntry(2, 1, QStringLiteral("&[]"));
    SetZB(6, "sTemplet", layout.WriteToBytes());
    // The ItemID is also the column name in the unit table created below. I2 holds the code 07,
    // which is looked up in CodeItems under AB and shown as 制造业.
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, CodeID, ItemOrder) "
               "VALUES (1, 2, ?, ?, ?, ?, ?)",
               {{QStringLiteral("I1"), QStringLiteral("负责人"), QStringLiteral("S"), QString(), 1},
                {QStringLiteral("I2"), QStringLiteral("行业"), QStringLiteral("c"), QStringLiteral("AB"), 2}});
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_DWInfo_1_2 (sDWID int, sFlag int, I1 varchar(50), I2 varchar(50))"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_DWInfo_1_2 VALUES (9, 1, '王明', '07')"));
    ASSERT_TRUE(
        Conn().ExecSQL("INSERT INTO CodeItems (CodeID, CodeItemID, CodeItemName) VALUES ('AB', '07', '制造业')"));

    TRpEntryMgrInfo info(Rp(), &FGrid);
    // This test stores no unit row, so the name comes from this field, which has to be set before
    // OpenReport fills the titles.
    info.DWName = QStringLiteral("第一分厂");
    info.OpenReport(1, 2, 6, 9, Jan, Jan);
    EXPECT_EQ(FGrid.Text(1, 1), "第一分厂");
    EXPECT_EQ(FGrid.Text(1, 2), "王明");
    EXPECT_EQ(FGrid.Text(1, 3), "制造业");
    EXPECT_EQ(FGrid.Text(1, 4), "&[未定义]");
    EXPECT_EQ(FGrid.Text(2, 1), "&[]");
}

// 4:2 is read-only and a person cell, 5:3 a person cell.
TEST_P(RpEntryLoadTest, RangesAndTitlesArePainted)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    SetZB(5, "sPersonRange", QStringLiteral("4:2,5:3"));
    auto info = Open(5);
    // Resetting comes first, so that the ranges are painted over the basic fills; 3:3, in no
    // painted range, stays white.
    info->ResetFills();
    info->PaintRanges();
    const TRpRangeColors &colors = RangeColors();
    auto rgb = [](const QColor &c) { return F1Rgb(c.red(), c.green(), c.blue()); };
    // No person items: nobody can be stored, so the "nobody" colours.
    EXPECT_EQ(Fill(4, 2), rgb(colors.cFixNoPersonReadOnlyColor));
    EXPECT_EQ(Fill(5, 3), rgb(colors.cNoPersonRangeColor));
    EXPECT_EQ(Fill(3, 3), F1Rgb(255, 255, 255));
    const TF1CellFormat data = FGrid.CellFormatAt(3, 3);
    EXPECT_EQ(data.BorderStyle(0), 1);
    EXPECT_EQ(data.BorderColor(0), F1Rgb(128, 128, 128));
    // Title fills depend on the colour settings, so they are checked only when switched on.
    if (colors.gIsDrawFixedColor) {
        EXPECT_EQ(FGrid.CellFormatAt(1, 2).PatternStyle(), 15);
        EXPECT_EQ(Fill(3, 1), F1Rgb(230, 230, 230));
    }

    // With persons stored for a cell, its "persons" colour.
    const struct
    {
        QSet<quint64> withPersons;
        QColor readOnlyPerson, person;
    } cases[] = {
        {{}, colors.cFixNoPersonReadOnlyColor, colors.cNoPersonRangeColor},
        {{RpCellKey(4, 2)}, colors.cFixHavePersonReadOnlyColor, colors.cNoPersonRangeColor},
        {{RpCellKey(5, 3)}, colors.cFixNoPersonReadOnlyColor, colors.cHavePersonRangeColor},
        {{RpCellKey(4, 2), RpCellKey(5, 3)}, colors.cFixHavePersonReadOnlyColor, colors.cHavePersonRangeColor},
    };
    for (const auto &c : cases) {
        // The rounds repaint the same grid without a reset, so both cells must get their colour
        // each time, also when they go back from "persons" to "nobody". As a read-only cell, 4:2
        // has its own pair of colours, which wins over the plain person colours.
        PaintRanges(FGrid, info->TempletInfo, c.withPersons);
        EXPECT_EQ(Fill(4, 2), rgb(c.readOnlyPerson)) << c.withPersons.size();
        EXPECT_EQ(Fill(5, 3), rgb(c.person)) << c.withPersons.size();
        EXPECT_EQ(FGrid.CellFormatAt(5, 3).BorderColor(2), F1Rgb(128, 128, 128));
    }
}

TEST_P(RpEntryLoadTest, TheSameKeysLoadNothingAgain)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // The 8 exists on the grid alone. Opening with the same keys returns without loading and keeps
    // it; ReloadData reads the tables, finds no figure and clears it.
    FGrid.SetEntry(3, 2, QStringLiteral("8"));
    info->OpenReport(1, 2, 5, 9, Jan, Jan);
    EXPECT_EQ(FGrid.Text(3, 2), "8");
    info->ReloadData();
    EXPECT_EQ(FGrid.Text(3, 2), "");
}

TEST_P(RpEntryLoadTest, NeighbouringUnitsAndSubTablesInDisplayOrder)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    AddZB(6, false);
    AddZB(7, true); // an analysis template between them: skipped
    // The display order 5, 7, 6 differs from the order of the numbers, so a move that followed
    // sZBID would be caught.
    SetZB(5, "sDispOrder", 1);
    SetZB(7, "sDispOrder", 2);
    SetZB(7, "sReserve2", QStringLiteral("3"));
    SetZB(6, "sDispOrder", 3);
    AddUnit(9, QStringLiteral("第一分厂"), 1);
    AddUnit(10, QStringLiteral("第二分厂"), 2);
    AddUnit(11, QStringLiteral("第三分厂"), 2); // the same order as the one before it
    auto info = Open(5);
    // A move with no neighbour returns false and leaves the report on its unit.
    EXPECT_FALSE(info->PriorUnit());
    EXPECT_EQ(info->DWID, 9);
    ASSERT_TRUE(info->NextUnit());
    EXPECT_EQ(info->DWID, 10);
    EXPECT_EQ(info->DWName, "第二分厂");
    // Units 10 and 11 share order 2, so looking for a greater sDispOrder alone would jump over 11.
    ASSERT_TRUE(info->NextUnit());
    EXPECT_EQ(info->DWID, 11);
    EXPECT_FALSE(info->NextUnit());
    ASSERT_TRUE(info->PriorUnit());
    EXPECT_EQ(info->DWID, 10);

    // Moving between sub-tables keeps the unit: it is still 10 at the end. The new sub-table's
    // template is loaded as well, which the change to free form shows.
    ASSERT_TRUE(info->NextSubTable());
    EXPECT_EQ(info->ZBID, 6);
    EXPECT_EQ(info->ZBName, "表6");
    EXPECT_FALSE(info->TempletInfo.IsStandardTable);
    EXPECT_FALSE(info->NextSubTable());
    ASSERT_TRUE(info->PriorSubTable());
    EXPECT_EQ(info->ZBID, 5);
    EXPECT_EQ(info->DWID, 10);
}

TEST_P(RpEntryLoadTest, FiguresLeanRightUnlessTheTemplateAlignsThem)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // The alignment is set after opening, since ReloadData works on the formats already on the
    // grid. Cell 3:2 has none of its own and gets the right-hand default.
    TF1CellFormat centred;
    centred.SetAlignHorizontal(F1HAlignCenter);
    FGrid.SetCellFormat(TF1Range::Cell(3, 3), centred);
    StoreRow(1, {1.5, 2, 0});
    // The second load writes into cells the first one marked as text.
    for (int load = 1; load <= 2; ++load) {
        info->ReloadData();
        EXPECT_EQ(FGrid.CellFormatAt(3, 2).AlignHorizontal(), F1HAlignRight) << load;
        EXPECT_EQ(FGrid.CellFormatAt(3, 3).AlignHorizontal(), F1HAlignCenter) << load;
        EXPECT_EQ(FGrid.Text(3, 2), "1.5") << load;
    }
}

TEST_P(RpEntryLoadTest, TheReportTakesTheTemplatesPageSettings)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    // The margin goes into sPrintSetup before the report is opened and must come back in the
    // print's own report once PrepareReport has run.
    TveF1BookReport chosen;
    chosen.Margin.Left = 321;
    SetZB(5, "sPrintSetup", chosen.SaveSettings());
    TRpEntryMgrInfo info(Rp(), &FGrid);
    info.OpenReport(1, 2, 5, 9, Jan, Jan);
    TRpEntryPrint print(info, Conn());
    print.PrepareReport();
    EXPECT_EQ(print.Report().Margin.Left, 321);
}

KORP_DB_TEST_ENGINES(RpEntryLoadTest);

} // namespace
