/*
 * Exercises SaveAsTotalData, which copies the report of a unit (sFlag 1) to the aggregation unit
 * of the same name (sFlag 2), making that unit when there is none. Prepare sets up a sub-table
 * with its tables, the test stores source figures for unit 9, Save runs the copy and Rows reads
 * the result back as text. Prepare has to come first, because the source rows go into tables it
 * makes.
 */
#include "RpEntryFixture.h"
#include "RpEntryTotalSave.h"
#include "veTempletInfo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class RpEntryTotalSaveTest : public RpEntryFixture
{
protected:
    void FillDatabase() override { AddCatalogue(); }
    // The report of unit 9 (第一分厂), data kind 1, on sub-table zbId.
    TRpSelZBDW Report(int zbId, int dwId = 9)
    {
        TRpSelZBDW report;
        report.ClassID = 1;
        report.TBID = 2;
        report.ZBID = zbId;
        report.DWID = dwId;
        report.StartDate = report.EndDate = Jan;
        return report;
    }
    // The sub-table with its tables, as opening it in the editor makes them.
    void Prepare(int zbId, bool standard)
    {
        // The sub-table must be in the catalogue before LoadTemplet can read it, and
        // EnsureDataTables works from what was loaded.
        AddZB(zbId, standard);
        TveTempletInfo info(Rp());
        info.LoadTemplet(1, 2, zbId);
        info.EnsureDataTables();
        ASSERT_TRUE(Rp().PrepareSharedDataTables());
    }
    // Loads the sub-table afresh for each copy, so a repeated save carries nothing over in memory.
    // The result is the id of the aggregation unit written to.
    int32_t Save(int zbId, int dwId = 9)
    {
        TveTempletInfo info(Rp());
        info.LoadTemplet(1, 2, zbId);
        return SaveAsTotalData(Rp(), Report(zbId, dwId), info);
    }
    // Turns each record into its fields joined by one space: sRow 1 with the figures 1.234567, 2
    // and 3 becomes "1 1.234567 2 3". A NULL field gives an empty text between the spaces. The
    // order is that of the query, so one that can give several rows needs its own ORDER BY.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery(sql);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            rows << fields.join(u' ');
        }
        return rows;
    }
    QStringList TotalUnits() { return Rows("SELECT sDWID, sName, sDispOrder FROM Rp_DW WHERE sFlag=2 ORDER BY sDWID"); }
};

TEST_P(RpEntryTotalSaveTest, FiguresAndNotesGoToTheAggregationUnitOfTheSameName)
{
    if (IsSkipped())
        return;
    // An ASSERT inside Prepare leaves only Prepare; the wrapper makes the test stop too.
    ASSERT_NO_FATAL_FAILURE(Prepare(5, true));
    // Six decimals would show any rounding on the way. Row 2 is left out, and the copy must not
    // invent it.
    StoreRow(1, {1.234567, 2, 3});
    StoreRow(3, {0, 0, 9});
    // After the two dates come the data kind 1, row 0 and the number of the note, here 3, which is
    // found again as sIndex.
    ASSERT_TRUE(Rp().WriteNoteFigure({1, 2, 5, 9, Jan, Jan, 1, 0, 3}, 7.5));
    ASSERT_TRUE(Rp().WriteNoteText({1, 2, 5, 9, Jan, Jan, 1, 0, 2}, QStringLiteral("说明")));

    EXPECT_EQ(Save(5), 1) << "the first aggregation unit of the table set";
    EXPECT_EQ(TotalUnits(), QStringList{"1 第一分厂 1"});
    const QString figures = "SELECT sRow, C1, C2, C3 FROM " + Table + " WHERE sDWID=1 AND sFlag=2 ORDER BY sRow";
    EXPECT_EQ(Rows(figures), QStringList({"1 1.234567 2 3", "3 0 0 9"}));
    EXPECT_EQ(Rows("SELECT sIndex, sData FROM Rp_SJ_NoteFloat WHERE sDWID=1 AND sFlag=2"), QStringList{"3 7.5"});
    EXPECT_EQ(Rows("SELECT sIndex, sData FROM Rp_SJ_NoteText WHERE sDWID=1 AND sFlag=2"), QStringList{"2 说明"});

    // Again, after a change: the rows are replaced, the unit is reused.
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM " + Table + " WHERE sDWID=9 AND sRow=3"));
    // If the copy merely wrote over matching rows, the former row 3 (0 0 9) would survive in unit
    // 1; its absence shows that the old rows are deleted first.
    EXPECT_EQ(Save(5), 1);
    EXPECT_EQ(Rows(figures), QStringList{"1 1.234567 2 3"});
    EXPECT_EQ(Rows("SELECT sIndex, sData FROM Rp_SJ_NoteFloat WHERE sDWID=1 AND sFlag=2"), QStringList{"3 7.5"});
    EXPECT_EQ(TotalUnits(), QStringList{"1 第一分厂 1"});

    // Another unit gets the next id and place.
    EXPECT_EQ(Save(5, 10), 2);
    EXPECT_EQ(TotalUnits(), QStringList({"1 第一分厂 1", "2 第二分厂 2"}));
}

TEST_P(RpEntryTotalSaveTest, FreeFormCellsAndPersonRowsAreCopied)
{
    if (IsSkipped())
        return;
    // The item has to exist before Prepare, as the person table made there needs its A0101 column.
    InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, "
               "sItemOrder) VALUES (1, 2, 6, ?, ?, ?, ?, ?)",
               {{"A0101", "姓名", "S", 20, 1}});
    // An aggregation unit of that name is already there with id 4 and place 7, so the copy has to
    // return 4 and not make a unit 1.
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, 4, 2, ?, 7)",
               {{"第一分厂"}});
    ASSERT_NO_FATAL_FAILURE(Prepare(6, false));
    // The last three numbers in the braces are data kind 1, row 3 and column 2.
    ASSERT_TRUE(Rp().WriteSpecialFigure({1, 2, 6, 9, Jan, Jan, 1, 3, 2}, 42));
    const QString persons = GetZBPersonTableName(1, 2, 6);
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + persons
                                         + " (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, A0101) "
                                           "VALUES (9, ?, ?, 1, 1, 2, 77, 1, ?)",
                                     {Jan, Jan, QStringLiteral("张三")}));

    EXPECT_EQ(Save(6), 4) << "the aggregation unit found by name";
    EXPECT_EQ(Rows("SELECT sRow, sCol, sData FROM Rp_SJ_DataSpecial WHERE sDWID=4 AND sFlag=2"), QStringList{"3 2 42"});
    EXPECT_EQ(Rows("SELECT sRow, sCol, sID, sDispOrder, A0101 FROM " + persons + " WHERE sDWID=4 AND sFlag=2"),
              QStringList{"1 2 77 1 张三"});
}

TEST_P(RpEntryTotalSaveTest, AFailedCopyChangesNothing)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(Prepare(5, true));
    StoreRow(1, {1, 2, 3});
    // Without this table the copy ends in a database error, and whatever it had written by then
    // must be rolled back.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_SJ_NoteText"));
    EXPECT_THROW(Save(5), EDatabaseError);
    // Limited to sFlag 2, since the source row of unit 9 is still in the same table.
    EXPECT_TRUE(Rows("SELECT sRow FROM " + Table + " WHERE sFlag=2").isEmpty());
    EXPECT_TRUE(TotalUnits().isEmpty()) << "the new unit went back too";
}

KORP_DB_TEST_ENGINES(RpEntryTotalSaveTest);

} // namespace
