/*
 * Checks the functions that add, delete, renumber, rename, reorder and export units, directly on
 * the database. The fixture repeats the same unit ids in figure, note, information, total, fetch,
 * grant and tree tables, and under two kinds, so each test sees both what changed and what had to
 * stay. The kind is part of a unit's identity: id 3 of kind 2 and id 3 of kind 1 are different
 * units. Each call therefore gets a TRpDWSet of class, table set and kind. Later tests make one
 * step fail on purpose and let two connections add at the same time.
 */
#include "AdminCatalogTest.h"
#include "RpDWUnits.h"
#include "TF1Book.h"

#include <QSqlQuery>
#include <QThread>
#include <atomic>

namespace {

const QDate Jan = QDate(2024, 1, 1);

// Table set 1.1 (sub-table 1 standard with data and person twin, sub-table 2
// free-form): units 1..5 of kind 2 (甲..戊) and 1..2 of kind 1, with figures,
// notes, special values, unit information, fetch and total records, grants
// and a branch of the aggregation tree.
class RpDWUnits : public AdminCatalogTest
{
protected:
    void FillDatabase() override
    {
        AdminCatalogTest::FillDatabase();
        // The flags are bound as values, so the statement needs no boolean literal that differs
        // between engines.
        ASSERT_TRUE(Conn().ExecSQLValues("Update Rp_ZB set sIsStandardTable=? where sZBID=1", {true}));
        ASSERT_TRUE(Conn().ExecSQLValues("Update Rp_ZB set sIsStandardTable=? where sZBID=2", {false}));
        const char *names[] = {"甲", "乙", "丙", "丁", "戊"};
        for (int id = 1; id <= 5; ++id)
            InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,1,?,?,?,2)",
                       {{id, names[id - 1], id}});
        // Kind 1 reuses the ids 1 and 2, so a statement that forgets to filter by kind hits the
        // wrong unit and a test notices.
        InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,1,?,?,?,1)",
                   {{1, "取数一", 1}, {2, "取数二", 2}});

        QVector<TZBDataRow> rows;
        // Each unit's figure equals its id, and the fourth value is the kind.
        for (int id = 1; id <= 5; ++id)
            rows.append({id, Jan, Jan, 2, 1, {double(id)}});
        // A figure for id 3 under kind 1. It must survive the deletion and the renumbering of unit
        // 3 of kind 2.
        rows.append({3, Jan, Jan, 1, 1, {30.0}});
        ASSERT_TRUE(Rp().WriteZBData("Rp_SJ_1_1_1", 1, rows));
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_SJ_1_1_1P (sDWID int, sFlag int, PersonID int)"));
        // Units 3 and 4 get one person row each: 3 is the unit the tests change, 4 the neighbour
        // that must stay as it is. The notes, special values and grants below are paired the same
        // way.
        InsertRows("Insert Into Rp_SJ_1_1_1P (sDWID, sFlag, PersonID) Values (?,?,?)", {{3, 2, 1}, {4, 2, 2}});
        // Has to come before the note and special figures, which are stored in tables shared by
        // the table sets.
        ASSERT_TRUE(Rp().PrepareSharedDataTables());
        for (int id : {3, 4}) {
            ASSERT_TRUE(Rp().WriteNoteFigure({1, 1, 1, id, Jan, Jan, 2, 0, 1}, id));
            ASSERT_TRUE(Rp().WriteSpecialFigure({1, 1, 2, id, Jan, Jan, 2, 1, 1}, id));
        }
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Rp_DWInfo_1_1 (sDWID int, sFlag smallint, RP001 varchar(20))"));
        InsertRows("Insert Into Rp_DWInfo_1_1 (sDWID, sFlag, RP001) Values (?,?,?)",
                   {{3, 2, "丙信息"}, {4, 2, "丁信息"}, {3, 1, "取数信息"}});
        // Unit 3 occurs in two ways: as the owner of a record, and inside the comma list of unit
        // 1. Renumbering it has to reach both.
        InsertRows("Insert Into Rp_TotalFC (sClassID, sTBID, sZBID, sDWID, sDWIDs) Values (1,1,1,?,?)",
                   {{3, "1,2"}, {1, "1,3,5"}});
        // This table has no kind column; its rows belong to kind 1 by rule. Work on kind 2 must
        // leave it alone although the ids 1 and 3 occur there too.
        InsertRows("Insert Into Rp_FetchFC (sClassID, sTBID, sZBID, sDWID) Values (1,1,1,?)", {{1}, {3}});
        // Grants hold the unit's name and not its id, so deleting or renaming a unit has to find
        // them by name.
        InsertRows("Insert Into Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) Values (?,1,1,?,2)",
                   {{"张三", "丙"}, {"张三", "丁"}});
        // Node 10 is its own parent and thus the root, for unit 1. Node 11 below it is unit 3, and
        // node 12 below that is unit 4.
        InsertRows("Insert Into Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) Values (1,1,?,?,?,0)",
                   {{10, 10, 1}, {11, 10, 3}, {12, 11, 4}});
    }

    // Returns one entry per row and not per distinct id, so leftover or doubled rows show up in
    // the comparison. The default condition 1=1 keeps the statement valid without a filter.
    QStringList Ids(const QString &table, const QString &where = "1=1")
    {
        return Rows("Select sDWID from " + table + " where " + where + " order by sDWID");
    }

    TRpDWSet set{1, 1, 2};
};

TEST_P(RpDWUnits, AddTakesTheNextIdAndOrderOfItsKind)
{
    if (IsSkipped())
        return;
    int32_t id = 0;
    EXPECT_EQ(AddDWUnit(Conn(), set, "己", id), TRpDWAdd::Added);
    // Kind 2 ends at id 5 and order 5, so both continue with 6.
    EXPECT_EQ(id, 6);
    EXPECT_EQ(Rows("Select sDispOrder, sFlag from Rp_DW where sName='己'"), QStringList{"6 2"});
    // The same name in the same kind is refused, in another kind accepted.
    EXPECT_EQ(AddDWUnit(Conn(), set, "己", id), TRpDWAdd::NameExists);
    EXPECT_EQ(AddDWUnit(Conn(), {1, 1, 1}, "己", id), TRpDWAdd::Added);
    // Kind 1 has its own count: its highest id is 2, so the unit becomes 3 although kind 2 has
    // already reached 6.
    EXPECT_EQ(id, 3);
    // The first unit of a table set gets id 1 and order 1.
    EXPECT_EQ(AddDWUnit(Conn(), {1, 2, 2}, "新单位", id), TRpDWAdd::Added);
    EXPECT_EQ(Rows("Select sDWID, sDispOrder from Rp_DW where sTBID=2"), QStringList{"1 1"});
}

TEST_P(RpDWUnits, DeleteRemovesEverythingOfTheUnitsAndNothingElse)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(DeleteDWUnits(Conn(), set, {3, 5}));
    EXPECT_EQ(Ids("Rp_DW", "sFlag=2"), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(Ids("Rp_DW", "sFlag=1"), (QStringList{"1", "2"}));
    // "3 1" is the figure of kind 1 with the same id. Units 3 and 5 of kind 2 are gone; 1, 2 and 4
    // remain.
    EXPECT_EQ(Rows("Select sDWID, sFlag from Rp_SJ_1_1_1 order by sFlag, sDWID"),
              (QStringList{"3 1", "1 2", "2 2", "4 2"}));
    EXPECT_EQ(Ids("Rp_SJ_1_1_1P"), QStringList{"4"});
    EXPECT_EQ(Ids("Rp_SJ_NoteFloat"), QStringList{"4"});
    EXPECT_EQ(Ids("Rp_SJ_DataSpecial"), QStringList{"4"});
    EXPECT_EQ(Rows("Select sDWID, sFlag from Rp_DWInfo_1_1 order by sDWID, sFlag"), (QStringList{"3 1", "4 2"}));
    // The record owned by unit 3 is gone. The one of unit 1 stays, although its list named both
    // deleted units.
    EXPECT_EQ(Ids("Rp_TotalFC"), QStringList{"1"});
    EXPECT_EQ(Ids("Rp_FetchFC"), (QStringList{"1", "3"})); // fetch records are kind 1's
    EXPECT_EQ(Rows("Select sDWName from Rp_DWPriv"), QStringList{"丁"});
    // Unit 4's place moves up to the place of the deleted unit's parent.
    EXPECT_EQ(Rows("Select sID, sParent, sDWID from Rp_DWLevel order by sID"), (QStringList{"10 10 1", "12 10 4"}));
}

TEST_P(RpDWUnits, DeleteOfFetchUnitsRemovesTheirFetchRecords)
{
    if (IsSkipped())
        return;
    // The mirror case of the test above: deleting unit 1 of kind 1 takes its fetch record, while
    // the total records and the tree, which belong to kind 2, keep their unit 1.
    ASSERT_TRUE(DeleteDWUnits(Conn(), {1, 1, 1}, {1}));
    EXPECT_EQ(Ids("Rp_FetchFC"), QStringList{"3"});
    EXPECT_EQ(Ids("Rp_TotalFC"), (QStringList{"1", "3"}));
    EXPECT_EQ(Rows("Select count(*) from Rp_DWLevel"), QStringList{"3"});
}

TEST_P(RpDWUnits, ChangeIdMovesTheUnitEverywhere)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(ChangeDWID(Conn(), set, 3, 7));
    EXPECT_EQ(Ids("Rp_DW", "sFlag=2"), (QStringList{"1", "2", "4", "5", "7"}));
    EXPECT_EQ(Rows("Select sDWID, sFlag from Rp_SJ_1_1_1 where sDWID in (3,7) order by sFlag"),
              (QStringList{"3 1", "7 2"}));
    EXPECT_EQ(Ids("Rp_SJ_1_1_1P"), (QStringList{"4", "7"}));
    EXPECT_EQ(Ids("Rp_SJ_NoteFloat"), (QStringList{"4", "7"}));
    EXPECT_EQ(Ids("Rp_SJ_DataSpecial"), (QStringList{"4", "7"}));
    EXPECT_EQ(Rows("Select sDWID, sFlag from Rp_DWInfo_1_1 order by sDWID"), (QStringList{"3 1", "4 2", "7 2"}));
    // The id is replaced inside the list at its own position, "1,3,5" becoming "1,7,5", and the
    // record owned by 3 now belongs to 7 with its list unchanged.
    EXPECT_EQ(Rows("Select sDWID, sDWIDs from Rp_TotalFC order by sDWID"), (QStringList{"1 1,7,5", "7 1,2"}));
    EXPECT_EQ(Ids("Rp_FetchFC"), (QStringList{"1", "3"}));
    // The tree node keeps its own id 11; only the unit it points to changes.
    EXPECT_EQ(Rows("Select sID, sDWID from Rp_DWLevel where sID=11"), QStringList{"11 7"});
}

TEST_P(RpDWUnits, ChangeIdOfAFetchUnitMovesItsFetchRecords)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(ChangeDWID(Conn(), {1, 1, 1}, 1, 9));
    EXPECT_EQ(Ids("Rp_FetchFC"), (QStringList{"3", "9"}));
    // The lists name units of kind 2, so their 1 is not the unit that was just renumbered to 9.
    EXPECT_EQ(Rows("Select sDWID, sDWIDs from Rp_TotalFC order by sDWID"), (QStringList{"1 1,3,5", "3 1,2"}));
}

TEST_P(RpDWUnits, AFailedStepLeavesEverythingAsItWas)
{
    if (IsSkipped())
        return;
    // Notes refuse every change from now on.
    if (IsPostgreSQL()) {
        // The function raises an exception for each row it is called for, which makes the
        // statement that touched the row fail.
        ASSERT_TRUE(Conn().ExecSQL("CREATE OR REPLACE FUNCTION korp_refuse() RETURNS trigger AS $$ BEGIN "
                                   "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(Conn().ExecSQL("CREATE TRIGGER refuse BEFORE UPDATE OR DELETE ON Rp_SJ_NoteText "
                                   "FOR EACH ROW EXECUTE FUNCTION korp_refuse()"));
        // A row trigger fires only when a row is hit. Without this note of unit 3 the change would
        // find nothing to refuse and would succeed.
        ASSERT_TRUE(Conn().ExecSQL("Insert Into Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sFlag) "
                                   "Values (1,1,1,3,2)"));
    } else {
        ASSERT_TRUE(Conn().ExecSQL("Insert Into Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sFlag) "
                                   "Values (1,1,1,3,2)"));
        // An SQLite trigger handles a single event, so update and delete need one each.
        for (const char *change : {"UPDATE", "DELETE"})
            ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON Rp_SJ_NoteText BEGIN "
                                                      "SELECT RAISE(ABORT, 'refused'); END")
                                           .arg(change)));
    }
    // Both calls must report the failure and undo the steps they had already taken. PostgreSQL
    // refuses further statements in a failed transaction until it is rolled back, so the second
    // call and the reads below also need the transaction to have been ended.
    EXPECT_FALSE(ChangeDWID(Conn(), set, 3, 7));
    EXPECT_FALSE(DeleteDWUnits(Conn(), set, {3}));
    EXPECT_EQ(Ids("Rp_DW", "sFlag=2"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Ids("Rp_SJ_1_1_1", "sFlag=2"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Rows("Select sDWName from Rp_DWPriv where sDWName='丙'"), QStringList{"丙"});
}

TEST_P(RpDWUnits, RenameCarriesTheGrants)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(RenameDWUnit(Conn(), set, 3, "丙二"));
    EXPECT_EQ(Rows("Select sName from Rp_DW where sDWID=3 and sFlag=2"), QStringList{"丙二"});
    // 丁 is filtered out because its grant is not involved; what remains is the grant that was 丙's.
    EXPECT_EQ(Rows("Select sDWName from Rp_DWPriv where sDWName<>'丁'"), QStringList{"丙二"});
    EXPECT_TRUE(DWNameExists(Conn(), set, "丙二"));
    // The last argument leaves unit 3 out of the search, so a unit does not collide with its own
    // name when it is edited.
    EXPECT_FALSE(DWNameExists(Conn(), set, "丙二", 3));
}

TEST_P(RpDWUnits, SwapExchangesTheDisplayOrder)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(SwapDWOrder(Conn(), set, 1, 2));
    QStringList names;
    // ReadDWUnits returns the units by display order, so the swap of units 1 and 2 shows in the
    // order of the names while the ids stay.
    for (const TRpDWUnit &unit : ReadDWUnits(Conn(), set))
        names << unit.Name;
    EXPECT_EQ(names, (QStringList{"乙", "甲", "丙", "丁", "戊"}));
}

TEST_P(RpDWUnits, PublicNamesAreThoseOfOtherTableSetsNotHereYet)
{
    if (IsSkipped())
        return;
    // Four cases for table set 1.1: 甲 is already there apart from its blanks, 庚 is new, 辛 is of
    // kind 1, and the last unit has no name at all. Only 庚 may be offered.
    InsertRows("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) Values (1,2,?,?,?,?)",
               {{1, " 甲 ", 1, 2}, {2, "庚", 2, 2}, {3, "辛", 3, 1}, {4, QVariant(), 4, 2}});
    EXPECT_EQ(ReadPublicDWNames(Conn(), set), QStringList{"庚"});
    // " 甲 " is 甲 without its blanks; an unnamed unit hides nothing.
    QStringList names = ReadPublicDWNames(Conn(), {1, 2, 2});
    // Both lists are sorted the same way because the order of the result is not part of this
    // check.
    names.sort();
    QStringList expected{"丁", "丙", "乙", "戊"};
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_P(RpDWUnits, CodeNamesComeFromTheirTable)
{
    if (IsSkipped())
        return;
    InsertRows("Insert Into CodeItems (CodeID, CodeItemID, CodeItemName) Values (?,?,?)", {{"AB", "01", "北京"}});
    InsertRows("Insert Into Organization (CodeID, CodeItemID, CodeItemName) Values (?,?,?)", {{"N", "01", "总部"}});
    struct Case
    {
        const char *set, *code, *name;
        bool found;
    };
    // AB is looked up in CodeItems, while "n" finds the set N of Organization despite its case. An
    // unknown code comes back as its own text, "99", and an empty code as an empty name, both
    // marked as not found.
    for (const Case &c : {Case{"AB", "01", "北京", true}, Case{"n", "01", "总部", true}, Case{"AB", "99", "99", false},
                          Case{"AB", "", "", false}}) {
        // Starts as true, so the last two cases pass only if the function really writes false.
        bool found = true;
        EXPECT_EQ(CodeItemName(Conn(), c.set, c.code, &found), QString::fromUtf8(c.name)) << c.set << c.code;
        EXPECT_EQ(found, c.found) << c.set << c.code;
    }
}

TEST_P(RpDWUnits, ExcelListHoldsTheKindsUnitsWithTheirInformation)
{
    if (IsSkipped())
        return;
    const QString file = TestFolder() + "/units.xlsx";
    QString error;
    // Without items: id and name only.
    ASSERT_TRUE(ExportDWListToExcel(Conn(), set, file, error)) << error.toStdString();
    TF1Book book;
    book.Read(file);
    EXPECT_EQ(book.MaxCol(), 2);
    // One heading row and the five units of kind 2.
    EXPECT_EQ(book.MaxRow(), 6);

    // ItemID names the column of Rp_DWInfo_1_1 to read, and ItemName becomes the heading, so one
    // row here adds a third column to the sheet.
    InsertRows("Insert Into Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
               "Values (1,1,?,?,?,20,?)",
               {{"RP001", "信息", "S", 1}});
    ASSERT_TRUE(ExportDWListToExcel(Conn(), set, file, error)) << error.toStdString();
    book.Read(file);
    EXPECT_EQ(book.MaxCol(), 3);
    EXPECT_EQ(book.Text(1, 3), "信息");
    // The heading takes row 1, so unit n stands in row n + 1 and unit 3 in row 4.
    EXPECT_EQ(book.Text(4, 1), "3");
    EXPECT_EQ(book.Text(4, 3), "丙信息"); // not kind 1's information
    EXPECT_EQ(book.MaxRow(), 6);          // kind 1's units are not listed

    EXPECT_FALSE(ExportDWListToExcel(Conn(), set, TestFolder() + "/no/such/folder/units.xlsx", error));
    EXPECT_FALSE(error.isEmpty());
}

// Two sessions adding at the same moment never get the same id: the second
// waits for the first.
TEST_P(RpDWUnits, TwoSessionsNeverTakeTheSameId)
{
    if (IsSkipped())
        return;
    int32_t first = 0;
    // The transaction stays open after the add, so whatever lock AddDWUnit takes is held until the
    // commit below.
    ASSERT_TRUE(Conn().BeginTrans());
    ASSERT_EQ(AddDWUnit(Conn(), set, "己", first), TRpDWAdd::Added);
    // Written by the other thread and read by this one, hence atomic.
    std::atomic<int32_t> second{0};
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> other(QThread::create([&] {
        // A Qt database connection may be used only in the thread that created it, so the second
        // session opens its own here.
        TDMConn conn;
        int32_t id = 0;
        if (AddDWUnit(conn, set, "庚", id) == TRpDWAdd::Added)
            second = id;
        done = true;
    }));
    other->start();
    // Gives the other session time to reach the lock; checked right after start, a false flag
    // would prove nothing.
    QThread::msleep(300);
    EXPECT_FALSE(done.load()); // held back by the first session's lock
    // The commit has to come before wait(). In the opposite order this thread would wait for the
    // other one, which is itself waiting for this transaction.
    ASSERT_TRUE(Conn().CommitTrans());
    other->wait();
    EXPECT_EQ(first, 6);
    // The second session counts on from the committed 6; had it read before the commit, it would
    // have come to 6 as well.
    EXPECT_EQ(second.load(), 7);
}

KORP_DB_TEST_ENGINES(RpDWUnits);

} // namespace
