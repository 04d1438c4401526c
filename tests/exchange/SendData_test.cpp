/*
 * Runs whole sends from the fixture's database into a package file and reads that file back.
 * Send() returns a filled TSendData, a test changes the database or the send's fields, and
 * Execute() then writes to Target(). A TRpPackageReader opened on the result supplies the rows to
 * compare. The tests tell three outcomes apart: Sent leaves a package, Refused means a check or
 * the unit information stopped it, and Failed means the writing went wrong; Message() holds the
 * text for the user.
 */
#include "ExchangeDbFixture.h"
#include "RpDWInfoTable.h"
#include "RpKey_Lib.h"
#include "SendDataUnt.h"
#include "StandInViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class SendDataTest : public ExchangeDbTest
{
protected:
    // 第一分厂 of both table sets, May 2024, kind 1.
    TSendData Send()
    {
        TSendData send(Exchange());
        send.ClassID = 1;
        send.ClassName = QStringLiteral("人事");
        send.TBs = {{1, QStringLiteral("月报")}, {2, QStringLiteral("季报")}};
        // Units are chosen by name because their ids differ between table sets: this one is 9 in
        // 月报 and 11 in 季报.
        send.DWNames = {QStringLiteral("第一分厂")};
        send.StartDate = send.EndDate = May();
        send.DWFlag = 1;
        // Both callbacks capture the fixture, not the local send, so they stay valid in the object
        // that is returned.
        send.Progress.SetMaximum = [this](int maximum) { Maximum = maximum; };
        send.Progress.Step = [this] { ++Steps; };
        return send;
    }
    QString Target() const { return TestFolder() + QStringLiteral("/发送/数据报盘.QZP"); }
    void SetUp() override
    {
        ExchangeDbTest::SetUp();
        // The folder has to be there before a send: a target in a missing folder makes Execute()
        // fail, which FailuresLeaveTheTargetAlone relies on.
        QDir().mkpath(QFileInfo(Target()).absolutePath());
    }
    // Unit information of 月报: the items, the table and 第一分厂's row.
    void PutUnitInformation(const QList<QVariantList> &items, const QVariantList &row)
    {
        int order = 0;
        QStringList columns;
        for (const QVariantList &item : items) {
            // An item is given as id, type, input length and whether it may be empty. The id
            // serves as name too, and the order counts up from 1 in the sequence of the list.
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, "
                                             "ItemLen, ItemInputLen, ItemAllowEmpty, ItemOrder) VALUES (1, 1, ?, "
                                             "?, ?, 10, ?, ?, ?)",
                                             {item[0], item[0], item[1], item[2], item[3], ++order}));
            columns << item[0].toString();
        }
        TRpTBFields fields;
        // Reads back the items just inserted, so the table made from them has the same columns.
        // Loading before the inserts would leave those columns out.
        fields.LoadFromDB(1, 1, Conn());
        ASSERT_TRUE(CreateDWInfoTable(Conn(), GetDWInfoTableName(1, 1), fields.Items()));
        // An empty row leaves the table in place but without the unit, which the gate tests as "no
        // row".
        if (row.isEmpty())
            return;
        // One placeholder for each column: two items give "?,?". The values are bound, while
        // column names have to go into the statement's text.
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(',');
        ASSERT_TRUE(
            Conn().ExecSQLValues(QStringLiteral("INSERT INTO Rp_DWInfo_1_1 (sDWID, sFlag, %1) VALUES (9, 1, %2)")
                                     .arg(columns.join(','), marks),
                                 row));
    }

    int Maximum = 0;
    int Steps = 0;
};

} // namespace

// The chosen unit of each table set, the period and the kind are sent; the
// other unit that shares an id in the other table set is not, nor its notes.
TEST_P(SendDataTest, ChosenUnitsPeriodAndKind)
{
    SetColumnCheck();
    TSendData send = Send();
    ASSERT_EQ(send.Execute(Target()), TSendResult::Sent) << send.Message().toStdString();
    EXPECT_EQ(Maximum, 4 + 10);
    EXPECT_GE(Steps, 4);

    TRpPackageReader package(Scratch());
    ASSERT_EQ(package.Open(Target()), TRpPackageOpen::Opened) << package.Detail().toStdString();
    for (const char *table :
         {"Rp_TBClass", "Rp_TB", "Rp_TBInfo", "Rp_ZB", "Rp_DW", "Rp_TBItems", "Rp_SJ_1_1_1", "Rp_SJ_1_1_1P",
          "Rp_SJ_1_1_2", "Rp_SJ_DataSpecial", "Rp_SJ_NoteFloat", "Rp_SJ_NoteText", "DateDWInfo", "RpExchange_Config"})
        EXPECT_TRUE(package.TableExists(table)) << table;
    // The table set does not ask for unit information here, so no such table is written;
    // UnitInformationTable covers the other side.
    EXPECT_FALSE(package.TableExists("Rp_DWInfo_1_1"));
    // The zeros of 007 show that the text was not turned into a number on its way into the
    // package.
    EXPECT_EQ(Rows(package, "SELECT sClassID, sName, sDescript FROM Rp_TBClass"), QStringList{"1|人事|007"});
    EXPECT_EQ(Rows(package, "SELECT sTBID, sZBID, sName FROM Rp_ZB ORDER BY sTBID, sZBID"),
              QStringList({"1|1|收入表", "1|2|空表", "1|3|自由表", "2|1|附表"}));
    // The send asks for kind 1 and the package carries 2 in sFlag; the other tables below show the
    // same change.
    EXPECT_EQ(Rows(package, "SELECT sTBID, sDWID, sFlag, sName FROM Rp_DW ORDER BY sTBID"),
              QStringList({"1|9|2|第一分厂", "2|11|2|第一分厂"}));
    // The columns are unit, start, end, flag, row and then the figures, so the first line is unit
    // 9, flag 2, row 1 with 10, 4 and 6.
    EXPECT_EQ(Rows(package, "SELECT * FROM Rp_SJ_1_1_1 ORDER BY sRow"),
              QStringList({"9|2024-05-01|2024-05-01|2|1|10|4|6", "9|2024-05-01|2024-05-01|2|2|1.25|1|0.25"}));
    // A sub-table without rows still gets its table in the package.
    EXPECT_EQ(Rows(package, "SELECT * FROM Rp_SJ_1_1_2"), QStringList());
    EXPECT_EQ(Rows(package, "SELECT sTBID, sZBID, sDWID, sFlag, sData FROM Rp_SJ_DataSpecial ORDER BY sTBID"),
              QStringList({"1|3|9|2|5", "2|1|11|2|7"}));
    EXPECT_EQ(Rows(package, "SELECT sDWID, sFlag, A0101, A0111 FROM Rp_SJ_1_1_1P"), QStringList{"9|2|张三|1980-02-29"});
    EXPECT_EQ(Rows(package, "SELECT sTBID, sDWID, sData FROM Rp_SJ_NoteText"), QStringList{"1|9|007"});
    EXPECT_EQ(Rows(package, "SELECT sTBID, sDWID, sData FROM Rp_SJ_NoteFloat"), QStringList{"2|11|1.5"});
    EXPECT_EQ(Rows(package, "SELECT SendDate, DWName, IsYearReport FROM DateDWInfo"),
              QStringList{"2024-05至2024-05|第一分厂|0"});
    EXPECT_EQ(Rows(package, "SELECT sVersion, IsBaseVersion FROM RpExchange_Config"), QStringList{"2.0|1"});
}

// A yearly send writes the year twice and takes the rows of 1 January.
TEST_P(SendDataTest, YearlyPeriodText)
{
    const QDate year(2024, 1, 1);
    // The values are unit, start, end, kind, row number and the three figures. Row number 3 sets
    // this row apart from the May rows 1 and 2, so the query on sRow below shows which period was
    // taken.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, {{9, year, year, 1, 3, {3, 1, 2}}}));
    TSendData send = Send();
    send.TBs = {{1, QStringLiteral("月报")}};
    send.StartDate = send.EndDate = year;
    send.IsYearReport = true;
    ASSERT_EQ(send.Execute(Target()), TSendResult::Sent) << send.Message().toStdString();
    TRpPackageReader package(Scratch());
    ASSERT_EQ(package.Open(Target()), TRpPackageOpen::Opened);
    EXPECT_EQ(Rows(package, "SELECT SendDate, IsYearReport FROM DateDWInfo"), QStringList{"2024至2024|1"});
    EXPECT_EQ(Rows(package, "SELECT sRow FROM Rp_SJ_1_1_1"), QStringList{"3"});
    // The note of 月报 belongs to May and so stays out of a send for 1 January.
    EXPECT_TRUE(Rows(package, "SELECT * FROM Rp_SJ_NoteText").isEmpty());
}

namespace {

struct GateCase
{
    const char *Name;
    const char *Descript;      // Rp_TB.sDescript of 月报; nullptr: NULL
    QList<QVariantList> Items; // id, type, input length, empty allowed
    QVariantList Row;          // 第一分厂's values; empty: no row
    // True expects Sent and a file at the target; false expects Refused, the fixed message and no
    // file.
    bool Passes;
};

} // namespace

// Unit information is asked for only where the table set says so, and then
// must be there and complete.
TEST_P(SendDataTest, UnitInformationGate)
{
    const QList<QVariantList> number{{"R01", "N", 3, 0}};
    // A value is measured only if sDescript is "1", the item may not be empty, its input length is
    // above 0 and its type is not M. With length 3, the number 12 has two digits and is refused,
    // while 123 passes. A date has to be there, and a null one is refused. Without a row for the
    // unit the send is refused as well.
    const GateCase cases[] = {
        {"not asked for", nullptr, number, {}, true},
        {"no row", "1", number, {}, false},
        {"a number shorter than its input length", "1", number, {12}, false},
        {"a number of its input length", "1", number, {123}, true},
        {"a text shorter than its input length", "1", {{"R02", "S", 3, 0}}, {"ab"}, false},
        {"a code of its input length", "1", {{"R03", "C", 2, 0}}, {"01"}, true},
        {"an empty date", "1", {{"R04", "D", 1, 0}}, {QVariant(QMetaType::fromType<QDate>())}, false},
        {"a date", "1", {{"R04", "D", 1, 0}}, {QDate(2024, 1, 2)}, true},
        {"a long text is not looked at", "1", {{"R05", "M", 5, 0}}, {QString()}, true},
        {"an item that may be empty", "1", {{"R06", "S", 3, 1}}, {QString()}, true},
        {"an item without input length", "1", {{"R07", "S", 0, 0}}, {QString()}, true},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one database and one target, so the items, the information table and the
        // file of the case before have to go first.
        ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_TBItems"));
        ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists("Rp_DWInfo_1_1")));
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_TB SET sDescript=? WHERE sTBID=1",
                                         {c.Descript ? QVariant(QString::fromLatin1(c.Descript)) : QVariant()}));
        PutUnitInformation(c.Items, c.Row);
        // A package left by a passing case would make the file check wrong for a refused one.
        QFile::remove(Target());
        TSendData send = Send();
        const TSendResult result = send.Execute(Target());
        EXPECT_EQ(result, c.Passes ? TSendResult::Sent : TSendResult::Refused) << send.Message().toStdString();
        EXPECT_EQ(QFileInfo::exists(Target()), c.Passes);
        if (!c.Passes) {
            EXPECT_EQ(send.Message(), "【第一分厂】未录单位信息或单位信息不完整，终止制作报送盘！");
        }
    }
}

// The unit information of the chosen unit travels with its items' columns.
TEST_P(SendDataTest, UnitInformationTable)
{
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_TB SET sDescript='1' WHERE sTBID=1"));
    // The M item holds 007 as text and comes back with its zeros, next to the number 123.
    PutUnitInformation({{"R01", "N", 3, 0}, {"R05", "M", 0, 0}}, {123, "007"});
    TSendData send = Send();
    ASSERT_EQ(send.Execute(Target()), TSendResult::Sent) << send.Message().toStdString();
    TRpPackageReader package(Scratch());
    ASSERT_EQ(package.Open(Target()), TRpPackageOpen::Opened);
    EXPECT_EQ(Rows(package, "SELECT * FROM Rp_DWInfo_1_1"), QStringList{"9|2|123|007"});
}

// A check that does not pass, or a missing wizards library, stops the send
// before anything is written; the library is named.
TEST_P(SendDataTest, ChecksStopTheSend)
{
    SetColumnCheck();
    // The column check wants the first figure to be the sum of the other two: 9 is not 4 + 4,
    // whereas the rows 10 = 4 + 6 and 1.25 = 1 + 0.25 pass in ChosenUnitsPeriodAndKind.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, {{9, May(), May(), 1, 3, {9, 4, 4}}}));
    TSendData send = Send();
    EXPECT_EQ(send.Execute(Target()), TSendResult::Refused);
    EXPECT_EQ(send.Message(), "校验未通过，终止制作报送盘！");
    EXPECT_EQ(StandInViewerOpened(TestFolder()), QDir(TestFolder()).filePath("View/CheckErr.txt"));
    EXPECT_FALSE(QFileInfo::exists(Target()));

    ASSERT_TRUE(QFile::remove(TestFolder() + "/libRpAssist.so"));
    // The same object runs a second time. Its message starts anew, as the first line appears once
    // and is followed by the name of the library.
    EXPECT_EQ(send.Execute(Target()), TSendResult::Refused);
    EXPECT_EQ(send.Message(), "校验未通过，终止制作报送盘！\n未找到校验程序库 libRpAssist.so。");
    EXPECT_FALSE(QFileInfo::exists(Target()));
    // A refused send leaves no working files behind in the exchange folder either.
    EXPECT_TRUE(QDir(TDMRpExchange::ExchangeDir()).entryList(QDir::Files).isEmpty());
}

// A target that cannot be written, or a row that does not go in, fails the
// send: the old target stays as it was and the failures are told once.
TEST_P(SendDataTest, FailuresLeaveTheTargetAlone)
{
    {
        // The inner block closes the file, so its content is on disk before a send meets it.
        QFile old(Target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old package");
    }
    if (!IsPostgreSQL()) {
        // Only SQLite keeps a text in a date column.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_SJ_1_1_1P SET A0111='no date' WHERE sDWID=9"));
        TSendData send = Send();
        EXPECT_EQ(send.Execute(Target()), TSendResult::Failed);
        EXPECT_TRUE(send.Message().startsWith("制作数据报送盘失败！\nRp_SJ_1_1_1P表填充数据出错！"))
            << send.Message().toStdString();
        // Takes the bad value out again, so that the next send can fail for its missing folder and
        // not for this row.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_SJ_1_1_1P SET A0111=NULL WHERE sDWID=9"));
    }
    TSendData send = Send();
    EXPECT_EQ(send.Execute(TestFolder() + "/没有的目录/数据报盘.QZP"), TSendResult::Failed);
    EXPECT_TRUE(send.Message().startsWith("制作数据报送盘失败！")) << send.Message().toStdString();
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old package");
}

KORP_DB_TEST_ENGINES(SendDataTest);
