/*
 * Checks TveTempletInfo against a test database: loading a template's definition, shaping its
 * tables to match, and building the personnel items it uses. Tests write the definition rows, load
 * them into an info object, call EnsureDataTables or the item checks, and then read the database
 * back. An info object holds the definition as it was when loaded, so after a definition row
 * changes the tests load again before touching the tables. The second fixture adds message boxes,
 * which ModalWatcher answers and records.
 */
#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "veTempletInfo.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class TempletInfoTest : public KorpSchemaTest
{
protected:
    // Adds a template with 4 data rows, 2 fixed rows and 1 fixed column; the number of data
    // columns varies. A null reserve is bound as an SQL NULL of string type, while an empty one is
    // stored as an empty string.
    void AddZB(int zbId, bool standard, int dataCols, const QString &reserve = QString())
    {
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sNoteInfo, sDataRange, sReadOnlyRange, sCellCalc, sReserve) "
                   "VALUES (1, 2, ?, ?, 4, ?, 2, 1, ?, ?, ?, ?, ?, ?)",
                   {{zbId, QStringLiteral("表%1").arg(zbId), dataCols, standard, QStringLiteral("附注①"),
                     QStringLiteral("3:2,3:3,,9:9"), QStringLiteral("4:2"), QStringLiteral("C2=C3"),
                     reserve.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reserve)}});
    }
    // The id also serves as the item's name and as its sSelected value.
    void AddItem(int zbId, const char *id, const char *type, int length)
    {
        InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, "
                   "sSelected) VALUES (1, 2, ?, ?, ?, ?, ?, ?)",
                   {{zbId, id, id, type, length, id}});
    }
    QStringList Columns(const QString &table)
    {
        QStringList names;
        // The condition is never true, so no rows are fetched, but the result still describes the
        // columns. Names are lower-cased so that comparisons do not depend on the case the
        // database reports.
        const QSqlRecord record = Conn().OpenQuery("select * from " + table + " where 1=2").record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        return names;
    }
    // Returns a new object each time, so nothing from an earlier load can hide a change in the
    // database.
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
    // 4 data rows plus 2 fixed rows make 6, and 3 data columns plus 1 fixed column make 4.
    EXPECT_EQ(info->GetRowCount(), 6);
    EXPECT_EQ(info->GetColCount(), 4);
    EXPECT_TRUE(info->IsStandardTable);
    EXPECT_EQ(info->NoteInfo, "附注①");
    EXPECT_EQ(info->CellCalc, "C2=C3");
    // The empty piece between the two commas is dropped, while 9:9 is kept although the table has
    // only 6 rows and 4 columns.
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
    // Both 0 and x switch the lines off, so the text is not read as a number or flag; its presence
    // is what counts.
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
    // The second template has no conditions of its own. With loading switched off, the fetch way
    // of template 1 stays even though ZBID moves on to 2.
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
    // Five key columns, sDWID to sRow, come first, followed by one C column per data column: 5 + 3
    // = 8.
    ASSERT_EQ(Columns(table).size(), 8);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO " + table
                               + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C3) "
                                 "VALUES (1, '2024-01-01', '2024-01-01', 1, 1, 1.234567)"));
    Conn().ExecSQL("UPDATE Rp_ZB SET sDataCols = 5 WHERE sZBID = 5");
    Load(5)->EnsureDataTables();
    // Skipping the five key columns leaves the C columns, now widened from three to five.
    EXPECT_EQ(Columns(table).mid(5), QStringList({"c1", "c2", "c3", "c4", "c5"}));
    // A narrower template leaves the stored columns in place.
    Conn().ExecSQL("UPDATE Rp_ZB SET sDataCols = 2 WHERE sZBID = 5");
    Load(5)->EnsureDataTables();
    // Still 5 + 5 columns: a smaller template does not drop any, so figures stored in them are not
    // lost.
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
    // A person range is set but no items are added, so the missing person table is down to the
    // lack of items.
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
    // Eight fixed columns, sDWID to sDispOrder, plus one for each of the two items.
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
    // Past the eight fixed columns, A0102 has gone and A0103 has come. The stored row and its
    // A0101 value must survive the change.
    EXPECT_EQ(Columns(table).mid(8), QStringList({"a0101", "a0103"}));
    EXPECT_EQ(Conn().QueryStr("select A0101 from " + table), "张三");
    EXPECT_EQ(Conn().QueryInt("select count(*) from " + table), 1);
    // No table with the _Old suffix may be left behind after the reshaping.
    EXPECT_FALSE(Rp().TableExists(table + "_Old"));
}

KORP_DB_TEST_ENGINES(TempletInfoTest);

// A sub-table on the personnel data set whose conditions name items
// unbuilt in a built set (A0188 of A01) and in a set without a table yet
// (A0505 of A05).
class TempletItemsTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable) VALUES (1, 2, 3, '人员表', 2, 2, 1, 1, ?)",
                   {{true}});
        // The setup text is produced by TveFetchNumberWay itself, so it has the format the loader
        // parses. Its field A0131 turns up in the gathered items without any test asking for it.
        TveFetchNumberWay way;
        way.Way = 1;
        way.Expr = QStringLiteral("[月工资]");
        way.Fields = QStringLiteral("A0131");
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, -1, 3, '', ?)",
                   {{way.GetText()}});
    }
    // Must be called before Load, which reads the conditions only once. The condition covers a
    // whole row, so the column is -1.
    void AddCondition(int row, const QString &field)
    {
        TveCondition condition;
        TveCondItem *line = condition.Add();
        line->Field = field;
        line->Compare = QStringLiteral("=");
        line->Value = QStringLiteral("1");
        InsertRows(
            "INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition) VALUES (1, 2, 3, ?, -1, ?)",
            {{row, condition.GetText()}});
    }
    std::unique_ptr<TveTempletInfo> Load()
    {
        auto info = std::make_unique<TveTempletInfo>(Rp());
        info->LoadTemplet(1, 2, 3);
        return info;
    }
    // Gives the catalogue's mark for the item, which is separate from whether the column exists;
    // Readable tests the latter.
    QString Built(const QString &item)
    {
        return Conn().QueryStrParam("SELECT Selected FROM SetItems WHERE ItemID=?", item);
    }
    bool Readable(const QString &sql)
    {
        try {
            // A missing table or column makes the query throw, which is the answer wanted here.
            // finish ends the query at once, so no open result is left on the connection.
            Conn().OpenQuery(sql).finish();
            return true;
        } catch (const EDatabaseError &) {
            return false;
        }
    }
};

TEST_P(TempletItemsTest, ItemsAreGatheredAlsoWithoutConditions)
{
    auto info = Load();
    // The passed names are merged with those of the template: _1 is left out, a0107 is
    // upper-cased, and A0131, which the fetch way also uses, appears once.
    EXPECT_TRUE(info->CheckItemsBuilt({"_1", "a0107", "A0131"}));
    EXPECT_EQ(info->Items, QStringList({"A0107", "A0131"})) << "a fetch way's items, a variable left out";
    // An id unknown to the catalogue makes the check fail and is reported in ItemErr.txt.
    EXPECT_FALSE(info->CheckItemsBuilt({"A0999"}));
    QFile log(TvePublicVar::GetViewPath() + QStringLiteral("ItemErr.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).startsWith(QStringLiteral("以下指标不存在"))) << "A0999";
}

TEST_P(TempletItemsTest, UnbuiltItemsAreBuiltWhenTheUserAgrees)
{
    AddCondition(2, "A0188");
    AddCondition(3, "A0505");
    auto info = Load();
    {
        // A watcher without an answer argument declines the question. The block ends it before the
        // next watcher starts, so the two do not compete for the same message box.
        ModalWatcher no;
        EXPECT_FALSE(info->BuildMissingItems("示范单位", "人员表", {}));
        ASSERT_EQ(no.MessageTexts().size(), 1);
        EXPECT_EQ(no.MessageTexts()[0],
                  QStringLiteral("[示范单位], [人员表]\n以下指标未建库\n"
                                 "人员基本情况(A01)  曾用名(A0188)\n"
                                 "奖惩信息(A05)  奖惩名称(A0505)\n是否现在构库？"));
        EXPECT_FALSE(Readable("SELECT A0188 FROM A01")) << "nothing built on No";
    }
    ModalWatcher yes(AnswerYes());
    // Building succeeds and the result is still false; true means that nothing had to be built.
    // The two messages are the question and the report of success.
    EXPECT_FALSE(info->BuildMissingItems("示范单位", "人员表", {})) << "the caller starts again";
    ASSERT_EQ(yes.MessageTexts().size(), 2);
    EXPECT_EQ(yes.MessageTexts()[1], QStringLiteral("[示范单位], [人员表]\n构建数据库指标成功！"));
    EXPECT_TRUE(Readable("SELECT A0188 FROM A01"));
    // A05 had no table at all, so it is created with its standard columns as well as the item.
    EXPECT_TRUE(Readable("SELECT PersonID, DispOrder, State, State2, StateLast, A0505 FROM A05"));
    EXPECT_EQ(Built("A0188"), "1");
    EXPECT_EQ(Built("A0505"), "1");
    EXPECT_EQ(Conn().QueryStr("SELECT Selected FROM SetTable WHERE SetID='A05'"), "1");
    EXPECT_TRUE(info->BuildMissingItems("示范单位", "人员表", {})) << "all built now";
    // The gathered list is sorted and joins the fetch way's A0131 with the fields of the two
    // conditions.
    EXPECT_EQ(info->Items, QStringList({"A0131", "A0188", "A0505"}));
}

TEST_P(TempletItemsTest, AnItemIsMarkedBuiltOnlyWhenItsColumnWasMade)
{
    AddCondition(2, "A0188");
    AddCondition(3, "A0505");
    // The catalogue says A05 has its table; it has none.
    InsertRows("UPDATE SetTable SET Selected='1' WHERE SetID=?", {{"A05"}});
    ModalWatcher yes(AnswerYes());
    EXPECT_FALSE(Load()->BuildMissingItems("示范单位", "人员表", {}));
    ASSERT_EQ(yes.MessageTexts().size(), 2);
    EXPECT_TRUE(yes.MessageTexts()[1].startsWith(QStringLiteral("[示范单位], [人员表]\n构建数据库指标失败！")))
        << yes.MessageTexts()[1].toStdString();
    // Items are marked one by one as their columns are made, so a later failure does not undo
    // A0188, and A0505 stays unmarked.
    EXPECT_EQ(Built("A0188"), "1") << "built before the failure";
    EXPECT_NE(Built("A0505"), "1");
}

KORP_DB_TEST_ENGINES(TempletItemsTest);

} // namespace
