/*
 * Checks how TveFetchWriter stores a grid of computed figures for one report unit, together with a
 * record of the fetch settings. A test calls Load first, which inserts the sub-table, loads the
 * template and creates its data tables; only then can old figures be put in and a writer be made.
 * A standard sub-table keeps one database row per data row, with its figures in C1 to C3, while a
 * free-form one keeps one database row per cell.
 */
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FetchDataInfo_Lib.h"
#include "KorpDbTest.h"
#include "veFetchWriter_Lib.h"
#include "veTempletInfo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Sub-table 3 of table set 2: one title row and column, 2 x 3 figures, the
// total range all but cell (3, 3).
class FetchWriterTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        // The kinds have different highest numbers, 4 and 9, so a unit numbered across both would
        // get 10 where the test expects 5. The display orders 7 and 20 tell 8 from 21 in the same
        // way.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, ?, ?, ?)",
                   {{4, 1, "甲单位", 7}, {9, 2, "汇总", 20}});
        Info.DataStartDate = QDate(2024, 1, 1);
        Info.DataEndDate = QDate(2024, 12, 31);
        Info.PClassDB.IDs = QStringList{"1"};
        Info.DWIDs = QStringList{"01"};
        Info.ConditionText = QStringLiteral("<~condrowcount=~0~>");
    }
    void Load(bool standard)
    {
        // Positions in the range count the title row and column: 2:2 is the first figure, and the
        // absent 3:3 is C2 of data row 2.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sTotalRange) VALUES (1, 2, 3, '表', 2, 3, 1, 1, ?, ?)",
                   {{standard, "2:2,2:3,2:4,3:2,3:4"}});
        Templet = std::make_unique<TveTempletInfo>(Rp());
        Templet->LoadTemplet(1, 2, 3);
        Templet->EnsureDataTables();
    }
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery(sql);
        while (query.next()) {
            QStringList values;
            // Going through double makes figures compare alike whatever column type an engine
            // returns: 2.0 and 2 both give "2".
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("-") : QString::number(query.value(i).toDouble()));
            rows << values.join(u'|');
        }
        return rows;
    }

    TFetchDataInfo Info;
    std::unique_ptr<TveTempletInfo> Templet;
};

TEST_P(FetchWriterTest, StandardFiguresUpdatedOrInsertedWithTheRecord)
{
    Load(true);
    const QString table = GetZBDataTableName(1, 2, 3);
    // This row has the period set in Info, so Write finds it for data row 2, while data row 1 has
    // to be inserted.
    InsertRows(qPrintable("INSERT INTO " + table
                          + " (sDWID, sStartDate, sEndDate, sRow, sFlag, C1, C2, C3) "
                            "VALUES (4, ?, ?, 2, 1, 9, 9, 9)"),
               {{QDate(2024, 1, 1), QDate(2024, 12, 31)}});
    TveFetchWriter writer(Conn(), *Templet, Info);
    EXPECT_EQ(writer.ReportUnit("甲单位"), 4);
    const int added = writer.ReportUnit("新单位");
    EXPECT_EQ(added, 5) << "one above the highest of kind 1";
    EXPECT_EQ(Rows("SELECT sDispOrder, sFlag FROM Rp_DW WHERE sDWID=5"), QStringList({"8|1"}));
    // A standard grid holds the figures alone, two rows of three. The empty text is stored as 0,
    // and the 5 is left out because its cell is outside the range, so the old 9 stays.
    writer.Write(4, {{"1.25", "2", ""}, {"4", "5", "6"}});
    EXPECT_EQ(Rows("SELECT sRow, sFlag, C1, C2, C3 FROM " + table + " WHERE sDWID=4 ORDER BY sRow"),
              QStringList({"1|1|1.25|2|0", "2|1|4|9|6"}))
        << "row 2 updated in place, only its cells of the total range";
    writer.Write(4, {{"7", "7", "7"}, {"7", "7", "7"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_FetchFC WHERE sDWID=4"), QStringList({"1"})) << "the record replaced";
    QSqlQuery record = Conn().OpenQuery("SELECT sFetchSetup, sFetchConditionStr, sDBIDs FROM Rp_FetchFC");
    ASSERT_TRUE(record.next());
    TFetchDataInfo read;
    read.LoadFromParams(record.value(0).toString());
    EXPECT_EQ(read.DWIDs, Info.DWIDs);
    EXPECT_EQ(read.DataEndDate, Info.DataEndDate);
    EXPECT_EQ(record.value(1).toString(), Info.ConditionText);
    EXPECT_EQ(record.value(2).toString(), "1");
}

TEST_P(FetchWriterTest, FreeFormCellsAndAFailureKeepsTheOldFigures)
{
    Load(false);
    TveFetchWriter writer(Conn(), *Templet, Info);
    // A free-form grid includes the titles, 1 + 2 rows by 1 + 3 columns. All twelve cells are
    // filled, yet only the five in the range are stored.
    std::vector<QStringList> grid(3, QStringList(4, QStringLiteral("3")));
    writer.Write(4, grid);
    EXPECT_EQ(Rows("SELECT sRow, sCol, sFlag, sData FROM Rp_SJ_DataSpecial ORDER BY sRow, sCol"),
              QStringList({"2|2|1|3", "2|3|1|3", "2|4|1|3", "3|2|1|3", "3|4|1|3"}));
    // A record that cannot be written: the figures stay as they were.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_FetchFC"));
    grid.assign(3, QStringList(4, QStringLiteral("8")));
    EXPECT_THROW(writer.Write(4, grid), EDatabaseError);
    // A single 8 left behind would show as a second distinct value.
    EXPECT_EQ(Rows("SELECT DISTINCT sData FROM Rp_SJ_DataSpecial"), QStringList({"3"}));
}

KORP_DB_TEST_ENGINES(FetchWriterTest);

} // namespace
