/*
 * Tests SaveTempletDesign, LoadTempletDesign and ReadTempletNames against a test database that
 * already holds a small catalogue. A typical test fills a TempletDesignInfo, stores it through the
 * fixture's Save helper, then loads it into another model or reads the Rp_ZB, Rp_BiuldItems and
 * Rp_Condition rows with SQL. The design travels in the model, while the workbook bytes, print
 * setup and grid-line flag travel in a TRpTempletSheet. The failure tests check that the caller's
 * data and the stored rows survive. Expected counts and orders lean on the three seeded
 * sub-tables, two of them in system 1, table set 1.
 */
#include "AdminCatalogTest.h"
#include "RpTempletDesignStore.h"
#include "TF1Book.h"
#include "TF1BookStream.h"
#include "TempletDesignInfo.h"

#include <QSqlQuery>

namespace {

class RpTempletDesignStore : public AdminCatalogTest
{
protected:
    // Takes the target's name from the model, so a test that cares about the stored name sets
    // info.Name first. The template is saved as public and owned by ADMIN. info is not const
    // because a successful save writes the target's numbers and public flag back into it and
    // clears Dirty.
    bool Save(TempletDesignInfo &info, const TRpTempletSheet &sheet, int32_t classId, int32_t tbId, int32_t zbId,
              QString *error = nullptr)
    {
        TRpTempletTarget target;
        target.ClassID = classId;
        target.TBID = tbId;
        target.ZBID = zbId;
        target.Name = info.Name;
        target.IsPublic = true;
        return SaveTempletDesign(Conn(), info, sheet, target, QStringLiteral("ADMIN"), error);
    }
};

// Every field of the model, as text, for comparing two models.
QStringList Fields(const TempletDesignInfo &info)
{
    // The round-trip test compares only what is listed here, so a new model field has to be added
    // to this list or its loss goes unnoticed.
    QStringList fields{QString::number(info.ClassID),
                       QString::number(info.TBID),
                       QString::number(info.ZBID),
                       info.ClassName,
                       info.TBName,
                       info.Name,
                       QString::number(info.IsPublic),
                       QString::number(info.IsStandard),
                       QString::number(info.FixedRows),
                       QString::number(info.FixedCols),
                       QString::number(info.DataRows),
                       QString::number(info.DataCols),
                       info.GeneralCondition,
                       info.DataCells.GetText(),
                       info.TotalCells.GetText(),
                       info.ReadOnlyCells.GetText(),
                       info.PersonCells.GetText(),
                       info.NoteText,
                       QString::number(info.RowIDStartRow),
                       QString::number(info.RowIDStartCol),
                       QString::number(info.ColIDStartRow),
                       QString::number(info.ColIDStartCol),
                       info.RowCheck,
                       info.ColCheck,
                       info.CellCheck,
                       info.CellCalc,
                       info.GroupExpr,
                       info.Reserve2,
                       info.ScriptVars,
                       QString::number(info.Dirty)};
    // The rule text is substituted last, when a percent sign in it can no longer be taken for a
    // placeholder. The order of the rules counts in the comparison too.
    for (const TRpDesignRule &rule : info.Conditions.Items())
        fields << QStringLiteral("cond %1:%2 %3").arg(rule.Row).arg(rule.Col).arg(rule.Text);
    for (const TRpDesignRule &rule : info.FetchWays.Items())
        fields << QStringLiteral("way %1:%2 %3").arg(rule.Row).arg(rule.Col).arg(rule.Text);
    for (const TRpDesignPersonItem &item : info.PersonItems)
        fields << QStringLiteral("item %1 %2 %3 %4 %5 %6")
                      .arg(item.ItemID, item.ItemName, item.ItemType)
                      .arg(item.ItemLen)
                      .arg(item.ItemDecimal)
                      .arg(item.Selected);
    return fields;
}

// A template the grid stores: a merged two-row title with borders over data cells formatted "0.00".
QByteArray SampleWorkbook()
{
    // The title takes rows 1 and 2 across 10 columns; the number format covers rows 3 to 12 and
    // columns 3 to 10. The bytes come from the book's own writer, which lets the round trip demand
    // an exact match.
    TF1Book book;
    book.SetMaxRow(12);
    book.SetMaxCol(10);
    book.SetText(1, 1, QStringLiteral("职工人数及工资总额"));
    book.ActiveSheet().Merge({1, 1, 2, 10});
    book.SetSelection(1, 1, 12, 10);
    TF1CellFormat borders;
    for (const int side :
         {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical, F1BorderInsideHorizontal})
        borders.SetBorderStyle(side, F1LineThin);
    book.SetCellFormat({1, 1, 12, 10}, borders);
    TF1CellFormat number;
    number.SetNumberFormat(QStringLiteral("0.00"));
    book.SetCellFormat({3, 3, 12, 10}, number);
    return book.WriteToBytes();
}

enum Fill { Empty, Full };

struct RoundTripCase
{
    const char *name;
    bool standard;
    Fill fill;
};

// The cases are saved in this order under the same number, so the first inserts the sub-table and
// the next three overwrite it, with the kind changing halfway.
const RoundTripCase kRoundTrips[] = {
    {"standard, empty", true, Empty},
    {"standard, full", true, Full},
    {"advanced, empty", false, Empty},
    {"advanced, full", false, Full},
};

// The class and table-set names match the seeded names of system 1, table set 1, because a loaded
// model carries those and Fields compares them.
TempletDesignInfo Sample(const RoundTripCase &c)
{
    TempletDesignInfo info(c.standard);
    info.ClassName = QStringLiteral("工资统计");
    info.TBName = QStringLiteral("月报");
    info.Name = QStringLiteral("职工工资表");
    if (c.fill == Empty)
        return info;
    info.FixedRows = 3;
    info.DataRows = 20;
    info.NoteText = QStringLiteral("① 本表按月报送。\r\n㈠ 单位：元");
    info.GeneralCondition = QStringLiteral("searchtype=0\r\ncondrowcount=1\r\nrelative0=\r\nfield0=A0101");
    info.ReadOnlyCells.Add(4, 3);
    info.ReadOnlyCells.Add(5, 4);
    info.PersonCells.Add(4, 3);
    // A standard template has rules for a whole row or column, with -1 in the other coordinate; an
    // advanced one has them for a single cell. Data and total cells are filled for the advanced
    // kind only, because a standard save drops them and the comparison would then fail.
    if (c.standard) {
        info.Conditions.Set(4, -1, QStringLiteral("row condition"));
        info.Conditions.Set(-1, 3, QStringLiteral("column condition"));
        info.FetchWays.Set(4, -1, QStringLiteral("way=1"));
    } else {
        info.DataCells.Add(4, 3);
        info.DataCells.Add(4, 4);
        info.TotalCells.Add(5, 4);
        info.Conditions.Set(4, 3, QStringLiteral("cell condition"));
        info.FetchWays.Set(4, 3, QStringLiteral("way=2"));
    }
    // The numeric item needs a nonzero length: stored as 0 it would load as 10 and no longer
    // compare equal.
    info.PersonItems = {{"A0101", "姓名", "S", 20, 0, "1"}, {"C0104", "工资", "N", 12, 2, "0"}};
    info.RowIDStartRow = 3;
    info.RowIDStartCol = 2;
    info.ColIDStartRow = 4;
    info.ColIDStartCol = 1;
    info.RowCheck = QStringLiteral("R3=R4+R5");
    info.ColCheck = QStringLiteral("C3=C4");
    info.CellCheck = QStringLiteral("[1]C3R4=[2]C3R4");
    info.CellCalc = QStringLiteral("C5=C3+C4");
    info.GroupExpr = QStringLiteral("sum");
    info.Reserve2 = QStringLiteral("reserve");
    info.ScriptVars = QStringLiteral("count=1\r\nname0=本月");
    return info;
}

TEST_P(RpTempletDesignStore, ASavedTemplateLoadsBackWhole)
{
    for (const RoundTripCase &c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        TempletDesignInfo saved = Sample(c);
        saved.Dirty = true;
        TRpTempletSheet sheet{SampleWorkbook(), QStringLiteral("[Page]\r\nTop=10"), c.fill == Empty};
        ASSERT_TRUE(Save(saved, sheet, 1, 1, 7));
        EXPECT_FALSE(saved.Dirty);
        EXPECT_EQ(saved.ZBID, 7);
        EXPECT_TRUE(saved.IsPublic);

        // Starts as the opposite kind, so the comparison passes only if the load sets the kind
        // from the stored row.
        TempletDesignInfo loaded(!c.standard);
        TRpTempletSheet loadedSheet;
        ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 7, loaded, loadedSheet));
        EXPECT_EQ(Fields(loaded), Fields(saved));
        EXPECT_EQ(loadedSheet.Templet, sheet.Templet);
        EXPECT_EQ(loadedSheet.PrintSetup, sheet.PrintSetup);
        EXPECT_EQ(loadedSheet.ShowGridLines, sheet.ShowGridLines);
        // The stored workbook is the grid's own.
        const TF1Workbook book = TF1BookStream::Read(loadedSheet.Templet);
        EXPECT_EQ(TF1BookStream::Write(book), sheet.Templet);
    }
}

TEST_P(RpTempletDesignStore, AStandardTemplateStoresNoDataOrTotalCells)
{
    TempletDesignInfo info(true);
    info.DataCells.Add(3, 3);
    info.TotalCells.Add(3, 3);
    ASSERT_TRUE(Save(info, {}, 1, 1, 7));
    // Rows joins the columns of a row with one space, so a single space means two empty columns.
    EXPECT_EQ(Rows("SELECT sDataRange, sTotalRange FROM Rp_ZB WHERE sZBID=7"), QStringList{" "});
}

TEST_P(RpTempletDesignStore, DisplayOrderOwnerAndCalculationsFollowTheSave)
{
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sDispOrder=5, sRowCalc='x', sColCalc='y', sOwnerUser='OLD' "
                               "WHERE sClassID=1 AND sTBID=1 AND sZBID=2"));
    TempletDesignInfo info(true);
    ASSERT_TRUE(Save(info, {}, 1, 1, 2)); // existing: keeps its order
    ASSERT_TRUE(Save(info, {}, 1, 1, 9)); // new: after the largest
    ASSERT_TRUE(Save(info, {}, 2, 1, 1)); // first of its table set
    // Sub-table 2 keeps order 5, while its owner becomes ADMIN and both calculation columns are
    // emptied. The new sub-table 9 gets 5 + 1 = 6. Sub-table 1 was not saved, so its owner is
    // still blank. The trailing spaces are separators in front of empty columns.
    EXPECT_EQ(Rows("SELECT sZBID, sDispOrder, sOwnerUser, sRowCalc, sColCalc FROM Rp_ZB "
                   "WHERE sClassID=1 AND sTBID=1 ORDER BY sZBID"),
              (QStringList{"1 1   ", "2 5 ADMIN  ", "9 6 ADMIN  "}));
    EXPECT_EQ(Rows("SELECT sDispOrder FROM Rp_ZB WHERE sClassID=2"), QStringList{"1"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=2"), QStringList{"1"});
}

TEST_P(RpTempletDesignStore, AFlagColumnKeepsItsValue)
{
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE Rp_ZB ADD sFlag varchar(20)"));
    // Statements prepared before the ALTER TABLE were built for the old set of columns, so they
    // are dropped before the next save.
    Conn().ForgetPrepared();
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sFlag='kept' WHERE sClassID=1 AND sTBID=1 AND sZBID=2"));
    TempletDesignInfo info(true);
    ASSERT_TRUE(Save(info, {}, 1, 1, 2));
    ASSERT_TRUE(Save(info, {}, 1, 1, 8));
    // The overwritten row keeps a value that the model has no field for; the new row 8 starts
    // without one.
    EXPECT_EQ(Rows("SELECT sZBID, sFlag FROM Rp_ZB WHERE sZBID IN (2, 8) ORDER BY sZBID"),
              (QStringList{"2 kept", "8 "}));
}

TEST_P(RpTempletDesignStore, PersonItemsAreNumberedAndANumberGetsALength)
{
    TempletDesignInfo info(true);
    info.PersonItems = {{"C0104", "工资", "N", 12, 2, "1"}, {"A0101", "姓名", "S", 20, 0, "0"}};
    ASSERT_TRUE(Save(info, {}, 1, 1, 2));
    EXPECT_EQ(Rows("SELECT sItemID, sItemOrder, sDispWidth FROM Rp_BiuldItems WHERE sZBID=2 ORDER BY sItemOrder"),
              (QStringList{"C0104 1 0", "A0101 2 0"}));
    // Zeroes both lengths directly in the table. The load then supplies 10 for the numeric item
    // and leaves the text item at 0.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_BiuldItems SET sItemLen=0 WHERE sZBID=2"));
    TRpTempletSheet sheet;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 2, info, sheet));
    ASSERT_EQ(info.PersonItems.size(), 2);
    EXPECT_EQ(info.PersonItems[0].ItemLen, 10);
    EXPECT_EQ(info.PersonItems[1].ItemLen, 0);
}

// Of the stored values tried here, NULL alone shows the lines; "0" hides them just as "1" does.
// The column is therefore not read as a boolean, and hiding the lines is saved as "0".
TEST_P(RpTempletDesignStore, AnyStoredReserveHidesTheGridLines)
{
    TempletDesignInfo info(true);
    TRpTempletSheet sheet;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 1, info, sheet)); // NULL
    EXPECT_TRUE(sheet.ShowGridLines);
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 2, info, sheet)); // "0"
    EXPECT_FALSE(sheet.ShowGridLines);
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 2, 1, info, sheet)); // "1"
    EXPECT_FALSE(sheet.ShowGridLines);
    sheet.ShowGridLines = false;
    ASSERT_TRUE(Save(info, sheet, 1, 1, 1));
    EXPECT_EQ(Rows("SELECT sReserve FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=1"), QStringList{"0"});
}

TEST_P(RpTempletDesignStore, AMissingSubTableLeavesTheModel)
{
    TempletDesignInfo info(false);
    info.Name = QStringLiteral("未存");
    info.Dirty = true;
    TRpTempletSheet sheet;
    sheet.PrintSetup = QStringLiteral("kept");
    // Model and sheet hold values unlike their defaults, so a load that reset them before looking
    // for sub-table 99 would be caught.
    EXPECT_FALSE(LoadTempletDesign(Conn(), 1, 1, 99, info, sheet));
    EXPECT_EQ(info.Name, QStringLiteral("未存"));
    EXPECT_TRUE(info.Dirty);
    EXPECT_EQ(sheet.PrintSetup, QStringLiteral("kept"));
}

TEST_P(RpTempletDesignStore, AFetchRuleWithoutItsConditionIsNotStored)
{
    TempletDesignInfo info(true);
    info.Conditions.Set(4, -1, QStringLiteral("c4"));
    info.FetchWays.Set(4, -1, QStringLiteral("w4"));
    // Row 5 has a fetch rule but no condition. A stored row carries both texts, and without a
    // condition none is written.
    info.FetchWays.Set(5, -1, QStringLiteral("w5"));
    ASSERT_TRUE(Save(info, {}, 1, 1, 2));
    EXPECT_EQ(Rows("SELECT sRow, sCol, sCondition, sFetchSetup FROM Rp_Condition WHERE sZBID=2"),
              QStringList{"4 -1 c4 w4"});
}

TEST_P(RpTempletDesignStore, ARuleStaysOnItsRowAfterAnInsertionAboveAndASave)
{
    TempletDesignInfo info(true);
    info.Conditions.Set(5, -1, QStringLiteral("row five"));
    info.FetchWays.Set(5, -1, QStringLiteral("sum"));
    info.TotalCells.Add(5, 4);
    ASSERT_TRUE(Save(info, {}, 1, 1, 2));
    TRpTempletSheet sheet;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 2, info, sheet));
    // Moves the rule from row 5 to row 6 and raises DataRows from the default 10 to 11. The second
    // save must replace the stored rules, or the old one at row 5 would make the count below 2.
    info.InsertRow(4); // a data row above it
    ASSERT_TRUE(Save(info, {}, 1, 1, 2));
    TempletDesignInfo reloaded(true);
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 2, reloaded, sheet));
    ASSERT_EQ(reloaded.Conditions.Count(), 1);
    EXPECT_EQ(reloaded.Conditions.GetItem(0).Row, 6);
    ASSERT_NE(reloaded.FetchWays.Find(6, -1), nullptr);
    EXPECT_EQ(reloaded.FetchWays.Find(6, -1)->Text, QStringLiteral("sum"));
    EXPECT_EQ(reloaded.DataRows, 11);
}

TEST_P(RpTempletDesignStore, AFailedSaveLeavesTheOldTemplate)
{
    TempletDesignInfo old(true);
    old.Name = QStringLiteral("旧表");
    old.Conditions.Set(4, -1, QStringLiteral("old"));
    ASSERT_TRUE(Save(old, {}, 1, 1, 2));
    // The last step of the save fails: its table is gone.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_Condition"));
    TempletDesignInfo changed = old;
    changed.Name = QStringLiteral("新表");
    changed.DataRows = 30;
    changed.Dirty = true;
    QString error;
    // The old name and the 10 data rows survive only if the earlier steps of the save are rolled
    // back. The transaction must also be closed, or later statements would run inside it.
    EXPECT_FALSE(Save(changed, {}, 1, 1, 2, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(changed.Dirty);
    EXPECT_FALSE(Conn().InTransaction());
    EXPECT_EQ(Rows("SELECT sName, sDataRows FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=2"),
              QStringList{"旧表 10"});
}

TEST_P(RpTempletDesignStore, SubTableZeroIsRefused)
{
    TempletDesignInfo info(true);
    info.Dirty = true;
    // The first element spells out the tuple type so that the others can be plain brace lists. The
    // cases are a zero and a negative sub-table number, a negative system and a zero table set.
    for (const auto &[classId, tbId, zbId] : {std::tuple{1, 1, 0}, {1, 1, -1}, {-1, 1, 3}, {1, 0, 3}}) {
        QString error;
        EXPECT_FALSE(Save(info, {}, classId, tbId, zbId, &error));
        EXPECT_EQ(error, QStringLiteral("表号只能为正整数"));
    }
    EXPECT_TRUE(info.Dirty);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_ZB"), QStringList{"3"});
}

TEST_P(RpTempletDesignStore, ADamagedCellListIsReportedByName)
{
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sReadOnlyRange='3:x' WHERE sZBID=2"));
    TempletDesignInfo info(true);
    TRpTempletSheet sheet;
    // A damaged list is reported by an exception, unlike a missing sub-table, for which the load
    // returns false. FAIL catches the case where nothing is thrown.
    try {
        LoadTempletDesign(Conn(), 1, 1, 2, info, sheet);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("sReadOnlyRange")));
    }
    EXPECT_EQ(info.Name, QStringLiteral("未命名表"));
}

TEST_P(RpTempletDesignStore, NamesOfAMissingSystemAreEmpty)
{
    QString className, tbName;
    ReadTempletNames(Conn(), 1, 2, className, tbName);
    EXPECT_EQ(className, QStringLiteral("工资统计"));
    EXPECT_EQ(tbName, QStringLiteral("年报"));
    // Reuses the filled strings, so they come out empty only if the call clears them for a system
    // it cannot find.
    ReadTempletNames(Conn(), 7, 1, className, tbName);
    EXPECT_TRUE(className.isEmpty());
    EXPECT_TRUE(tbName.isEmpty());
}

KORP_DB_TEST_ENGINES(RpTempletDesignStore);

} // namespace
