/*
 * Seeds the report database, hands out one exchange module per fixture object and turns query
 * results into comparable text. The seeding runs from structure to data: table sets, sub-tables
 * and units come first, then the figures, notes and person details that refer to them by id. The
 * person table is created midway, because the insert after it writes to that table.
 */
#include "ExchangeDbFixture.h"

#include "RpKey_Lib.h"
#include "StandInViewer.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

void ExchangeDbTest::FillDatabase()
{
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName, sDescript) VALUES (1, 1, ?, ?)",
               {{"人事", "007"}});
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (1, ?, ?, ?)",
               {{1, 1, "月报"}, {2, 2, "季报"}});
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder, sDataRows, sDataCols, sFixedRows, "
               "sFixedCols, sIsStandardTable) VALUES (1, ?, ?, ?, ?, ?, ?, 1, 1, ?)",
               {{1, 1, "收入表", 1, 3, 3, true},
                {1, 2, "空表", 2, 3, 0, true},
                {1, 3, "自由表", 3, 2, 2, false},
                {2, 1, "附表", 1, 2, 2, false}});
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, ?, ?, 1, ?, ?)",
               {{1, 9, "第一分厂", 1}, {1, 10, "第二 分厂", 2}, {2, 11, "第一分厂", 1}, {2, 9, "第二 分厂", 2}});
    const QDate june(2024, 6, 1);
    // In each of these rows the first figure is the sum of the other two: 10 = 4 + 6, 1.25 = 1 +
    // 0.25, 3 = 2 + 1. Changing a single figure breaks the rule that SetColumnCheck sets.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3,
                                 {{9, May(), May(), 1, 1, {10, 4, 6}},
                                  {9, May(), May(), 1, 2, {1.25, 1, 0.25}},
                                  {10, May(), May(), 1, 1, {2, 1, 1}},
                                  {9, june, june, 1, 1, {3, 2, 1}},
                                  {9, May(), May(), 2, 1, {5, 5, 0}}}));
    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    // Unit 9 holds 5 in table set 1 and 99 in table set 2, so the figures of the two units sharing
    // that id can be told apart.
    InsertRows("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, sRow, "
               "sCol, sData) VALUES (1, ?, ?, ?, ?, ?, 1, 1, 1, ?)",
               {{1, 3, 9, May(), May(), 5}, {2, 1, 11, May(), May(), 7}, {2, 1, 9, May(), May(), 99}});
    InsertRows("INSERT INTO Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sIndex, sFlag, "
               "sData) VALUES (1, ?, 1, ?, ?, ?, 1, 1, ?)",
               {{1, 9, May(), May(), "007"}, {1, 9, june, june, "六月"}, {2, 9, May(), May(), "第二 分厂的说明"}});
    InsertRows("INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sIndex, sFlag, "
               "sData) VALUES (1, 2, 1, ?, ?, ?, 1, 1, ?)",
               {{11, May(), May(), 1.5}, {9, May(), May(), 2.5}});
    InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemType, sItemLen, sItemOrder) "
               "VALUES (1, 1, 1, ?, ?, ?, ?)",
               {{"a0101", "S", 20, 1}, {"A0111", "D", 0, 2}});
    // The insert below needs this table and its columns A0101 and A0111. The first item is stored
    // as "a0101", so item and column names agree only when case is ignored.
    ASSERT_TRUE(Exchange().CreatePersonTable(1, 1, 1, GetZBPersonTableName(1, 1, 1)));
    InsertRows("INSERT INTO Rp_SJ_1_1_1P (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, A0101, "
               "A0111) VALUES (?, ?, ?, 1, 1, 1, ?, ?, ?, ?)",
               {{9, May(), May(), 1, 1, "张三", QDate(1980, 2, 29)}, {10, May(), May(), 1, 1, "李四", QDate()}});
    InstallStandInViewer(TestFolder());
    // QFile::link fails if the link name is already taken, so this can succeed once per folder.
    ASSERT_TRUE(QFile::link(QStringLiteral(KORP_ASSIST_LIBRARY), TestFolder() + QStringLiteral("/libRpAssist.so")));
}

TDMRpExchange &ExchangeDbTest::Exchange()
{
    if (!FExchange)
        FExchange = std::make_unique<TDMRpExchange>(Conn(), Rp());
    return *FExchange;
}

void ExchangeDbTest::SetColumnCheck()
{
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sColCheck='1=2+3' WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
}

QStringList ExchangeDbTest::Rows(const TRpPackageReader &package, const QString &select)
{
    QStringList rows;
    QSqlQuery query(package.Database());
    // A failed select is recorded without ending the test, since the ASSERT macros cannot be used
    // in a function that returns a value. The caller gets an empty list.
    if (!query.exec(select)) {
        ADD_FAILURE() << select.toStdString();
        return rows;
    }
    while (query.next()) {
        QStringList values;
        // A null becomes the word NULL, which keeps it apart from an empty text: 9, null and ""
        // give "9|NULL|".
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
