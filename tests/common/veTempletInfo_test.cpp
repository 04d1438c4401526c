#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "veTempletInfo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class TempletInfoTest : public KorpSchemaTest
{
protected:
    void AddZB(int zbId, bool standard, int dataCols, const QString &reserve = QString())
    {
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sNoteInfo, sDataRange, sReadOnlyRange, sCellCalc, sReserve) "
                   "VALUES (1, 2, ?, ?, 4, ?, 2, 1, ?, ?, ?, ?, ?, ?)",
                   {{zbId, QStringLiteral("表%1").arg(zbId), dataCols, standard, QStringLiteral("附注①"),
                     QStringLiteral("3:2,3:3,,9:9"), QStringLiteral("4:2"), QStringLiteral("C2=C3"),
                     reserve.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reserve)}});
    }
    void AddItem(int zbId, const char *id, const char *type, int length)
    {
        InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, "
                   "sSelected) VALUES (1, 2, ?, ?, ?, ?, ?, ?)",
                   {{zbId, id, id, type, length, id}});
    }
    QStringList Columns(const QString &table)
    {
        QStringList names;
        const QSqlRecord record = Conn().OpenQuery("select * from " + table + " where 1=2").record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        return names;
    }
    std::unique_ptr<TveTempletInfo> Load(int zbId)
    {
        auto info = std::make_unique<TveTempletInfo>(Rp());
        info->LoadTemplet(1, 2, zbId);
        return info;
    }
};

TEST_P(TempletInfoTest, LoadsTheDefinition)
{
    if (IsSkipped())
        return;
    AddZB(7, true, 3);
    InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
               "VALUES (1, 2, 7, ?, ?, ?, ?)",
               {{3, -1, "", "way=1\r\nexpr=A01.X"}, {-1, 2, "searchtype=0\r\ncondrowcount=0", ""}});
    AddItem(7, "A0101", "S", 20);
    const auto info = Load(7);
    EXPECT_EQ(info->GetRowCount(), 6);
    EXPECT_EQ(info->GetColCount(), 4);
    EXPECT_TRUE(info->IsStandardTable);
    EXPECT_EQ(info->NoteInfo, "附注①");
    EXPECT_EQ(info->CellCalc, "C2=C3");
    EXPECT_EQ(info->DataRange.GetText(), "3:2,3:3,9:9");
    EXPECT_EQ(info->ReadOnlyRange.GetText(), "4:2");
    EXPECT_TRUE(info->ShowGridLines);
    EXPECT_EQ(info->CellConditions.Count(), 1);
    ASSERT_EQ(info->FetchWays.Count(), 1);
    EXPECT_EQ(info->FetchWays.GetItem(0)->Row, 3);
    ASSERT_EQ(info->BuildItems.GetCount(), 1);
    EXPECT_EQ(info->BuildItems.GetField(0)->ItemLen, 20);
}

TEST_P(TempletInfoTest, GridLinesShowOnlyWithoutReserveText)
{
    if (IsSkipped())
        return;
    const struct
    {
        int zb;
        const char *reserve;
        bool lines;
    } cases[] = {{1, "", true}, {2, "0", false}, {3, "x", false}};
    for (const auto &c : cases) {
        AddZB(c.zb, true, 1, QString::fromUtf8(c.reserve));
        EXPECT_EQ(Load(c.zb)->ShowGridLines, c.lines) << c.reserve;
    }
}

TEST_P(TempletInfoTest, WithoutConditionsLoadingKeepsThePreviousOnes)
{
    if (IsSkipped())
        return;
    AddZB(1, true, 1);
    AddZB(2, true, 1);
    InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sFetchSetup) VALUES (1, 2, 1, 3, 2, ?)",
               {{"way=1"}});
    TveTempletInfo info(Rp());
    info.LoadTemplet(1, 2, 1);
    info.LoadConditions = false;
    info.LoadTemplet(1, 2, 2);
    EXPECT_EQ(info.FetchWays.Count(), 1);
    EXPECT_EQ(info.ZBID, 2);
}

TEST_P(TempletInfoTest, DataTableFollowsTheTemplateAndKeepsFigures)
{
    if (IsSkipped())
        return;
    const QString table = GetZBDataTableName(1, 2, 5);
    AddZB(5, true, 3);
    Load(5)->EnsureDataTables();
    ASSERT_EQ(Columns(table).size(), 8);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO " + table
                               + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C3) "
                                 "VALUES (1, '2024-01-01', '2024-01-01', 1, 1, 1.234567)"));
    Conn().ExecSQL("UPDATE Rp_ZB SET sDataCols = 5 WHERE sZBID = 5");
    Load(5)->EnsureDataTables();
    EXPECT_EQ(Columns(table).mid(5), QStringList({"c1", "c2", "c3", "c4", "c5"}));
    // A narrower template leaves the stored columns in place.
    Conn().ExecSQL("UPDATE Rp_ZB SET sDataCols = 2 WHERE sZBID = 5");
    Load(5)->EnsureDataTables();
    EXPECT_EQ(Columns(table).size(), 10);
    QSqlQuery stored = Conn().OpenQuery("select C3 from " + table);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toDouble(), 1.234567);
}

TEST_P(TempletInfoTest, FreeFormTablesHaveNoDataTableAndNoItemsNoPersonTable)
{
    if (IsSkipped())
        return;
    AddZB(6, false, 4);
    InsertRows("UPDATE Rp_ZB SET sPersonRange = ? WHERE sZBID = 6", {{"3:2"}});
    Load(6)->EnsureDataTables();
    EXPECT_FALSE(Rp().TableExists(GetZBDataTableName(1, 2, 6)));
    EXPECT_FALSE(Rp().TableExists(GetZBPersonTableName(1, 2, 6)));
}

TEST_P(TempletInfoTest, PersonTableIsReshapedKeepingRowsAndKeptItems)
{
    if (IsSkipped())
        return;
    const QString table = GetZBPersonTableName(1, 2, 8);
    AddZB(8, true, 1);
    AddItem(8, "A0101", "S", 20);
    AddItem(8, "A0102", "N", 0);
    Load(8)->EnsureDataTables();
    ASSERT_EQ(Columns(table).size(), 10);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO " + table
                               + " (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, A0101, A0102) "
                                 "VALUES (1, '2024-01-01', '2024-01-01', 1, 1, 1, 1, 1, '张三', 5)"));
    // Unchanged: nothing happens.
    Load(8)->EnsureDataTables();
    EXPECT_EQ(Conn().QueryStr("select A0101 from " + table), "张三");

    // The string item grows, the number item is replaced by a date item.
    Conn().ExecSQL("UPDATE Rp_BiuldItems SET sItemLen = 30 WHERE sItemID = 'A0101'");
    Conn().ExecSQL("DELETE FROM Rp_BiuldItems WHERE sItemID = 'A0102'");
    AddItem(8, "A0103", "D", 0);
    Load(8)->EnsureDataTables();
    EXPECT_EQ(Columns(table).mid(8), QStringList({"a0101", "a0103"}));
    EXPECT_EQ(Conn().QueryStr("select A0101 from " + table), "张三");
    EXPECT_EQ(Conn().QueryInt("select count(*) from " + table), 1);
    EXPECT_FALSE(Rp().TableExists(table + "_Old"));
}

KORP_DB_TEST_ENGINES(TempletInfoTest);

} // namespace
