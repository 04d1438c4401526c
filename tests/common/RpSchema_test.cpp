/*
 * Checks that the schema is created with its tables, views, keys and first row, and that deleting
 * a system, a table set or a sub-table removes what hangs below it and nothing else. The first
 * fixture starts from a complete schema, and its Catalogue fills two systems of the same shape so
 * that a delete in one can be compared with the other. The second fixture starts from an empty
 * database, for creation that fails, covers only some tables or adds keys to tables that lack
 * them. Results are read back through row counts, TableExists and IndexColumns.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpSchema_Lib.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <map>

namespace {

class RpSchemaTest : public KorpSchemaTest
{
protected:
    // The default condition counts all rows of the table.
    int Count(const QString &table, const QString &where = "1=1")
    {
        return Conn().QueryInt("SELECT count(*) FROM " + table + " WHERE " + where);
    }

    // System 1 with table sets 1 and 2; table set 1 has sub-tables 1 and 2
    // (sub-table 1 with figures), table set 2 has sub-table 1; system 2 is
    // the same shape, untouched by the deletes.
    void Catalogue()
    {
        // The fatal assertions below require a function that returns void, so the rows are made
        // here and not handed back.
        const QDate jan(2024, 1, 1);
        for (int cls : {1, 2}) {
            ASSERT_TRUE(
                Conn().ExecSQL(QString("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (%1, '系统')").arg(cls)));
            // Each pair is a table set and a sub-table, so a system gets three sub-tables: 1.1,
            // 1.2 and 2.1. Each has one row in Rp_ZB, Rp_Condition and Rp_SJ_NoteFloat, which
            // makes the counts in the tests easy to follow.
            for (auto [tb, zb] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
                ASSERT_TRUE(Conn().ExecSQL(
                    QString("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName) VALUES (%1, %2, %3, '子表')")
                        .arg(cls)
                        .arg(tb)
                        .arg(zb)));
                ASSERT_TRUE(
                    Conn().ExecSQL(QString("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID) VALUES (%1, %2, %3)")
                                       .arg(cls)
                                       .arg(tb)
                                       .arg(zb)));
                ASSERT_TRUE(
                    Conn().ExecSQL(QString("INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID) VALUES (%1, %2, %3)")
                                       .arg(cls)
                                       .arg(tb)
                                       .arg(zb)));
            }
            for (int tb : {1, 2}) {
                ASSERT_TRUE(Conn().ExecSQL(
                    QString("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (%1, %2, '套表')").arg(cls).arg(tb)));
                ASSERT_TRUE(
                    Conn().ExecSQL(QString("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag) VALUES (%1, %2, 1, 2)")
                                       .arg(cls)
                                       .arg(tb)));
                // A real table for each table set, which a delete has to drop as well as removing
                // rows.
                ASSERT_TRUE(
                    Conn().ExecSQL("CREATE TABLE " + GetDWInfoTableName(cls, tb) + " (sDWID int, sFlag smallint)"));
            }
            // Only sub-table 1.1 gets a data table and a person table. The other sub-tables have
            // neither, so deleting them also covers the case where there is nothing to drop.
            ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(cls, 1, 1), 2, {{1, jan, jan, 2, 1, {1, 2}}}));
            ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + GetZBPersonTableName(cls, 1, 1) + " (sDWID int)"));
        }
    }
};

TEST_P(RpSchemaTest, EveryTableAndViewExistsWithTheFirstRow)
{
    for (const QString &name : RpSchemaTableNames())
        EXPECT_TRUE(Conn().TableExists(name)) << name.toStdString();
    EXPECT_EQ(Count("Jq_Config"), 1);
    QSqlQuery config = Conn().OpenQuery("SELECT IsYearType, AllSysType, BackPicture FROM Jq_Config");
    ASSERT_TRUE(config.next());
    EXPECT_TRUE(config.value(0).toBool());
    EXPECT_TRUE(config.value(1).toBool());
    EXPECT_EQ(config.value(2).toString(), ".");
    EXPECT_TRUE(CreateSchema()); // again: nothing added twice
    EXPECT_EQ(Count("Jq_Config"), 1);
}

// Whether one of the table's indexes begins with the key's columns.
bool HasKey(TDMConn &conn, const QString &table, const QStringList &key)
{
    // The length is compared first because std::equal reads as many columns as the key has and
    // would run past a shorter index. An index on sClassID, sTBID, sZBID serves the key sClassID,
    // sTBID, but not the key sTBID alone, as the columns must lead the index in the same order.
    // Names are compared with SameName because PostgreSQL folds unquoted names to lower case.
    for (const QStringList &columns : conn.IndexColumns(table)) {
        if (columns.size() >= key.size()
            && std::equal(key.begin(), key.end(), columns.begin(),
                          [](const QString &a, const QString &b) { return SqlDialect::SameName(a, b); }))
            return true;
    }
    return false;
}

TEST_P(RpSchemaTest, EveryTableIsKeyedByTheColumnsItIsReadBy)
{
    // The three shared data tables are read by the same seven columns, so they share one key.
    const QStringList report{"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sFlag"};
    // Each entry names the leading columns an index must have; the index itself may go on with
    // more. A table added to the schema needs an entry here, or the second loop below fails for
    // it.
    const std::map<QString, QStringList> keys{
        {"Rp_TBClass", {"sClassID"}},
        {"Rp_TB", {"sClassID"}},
        {"Rp_ZB", {"sClassID", "sTBID"}},
        {"Rp_BiuldItems", {"sClassID", "sTBID", "sZBID"}},
        {"Rp_Condition", {"sClassID", "sTBID", "sZBID"}},
        {"Rp_TBItems", {"sClassID", "sTBID"}},
        {"Rp_TBInfoItems", {"sItemID"}},
        {"Rp_TBInfo", {"sClassID", "sTBID"}},
        {"Rp_DW", {"sClassID", "sTBID"}},
        {"Rp_DWLevel", {"sClassID", "sTBID"}},
        {"Rp_DWTotal", {"sClassID"}},
        {"Rp_ZBPriv", {"SOwnerUser"}},
        {"Rp_DWPriv", {"SOwnerUser"}},
        {"Rp_FetchFC", {"sClassID", "sTBID"}},
        {"Rp_TotalFC", {"sClassID", "sTBID"}},
        {"Rp_TotalDataSetup", {"sOwnerUser"}},
        {"Rp_FetchDataSetup", {"sOwnerUser"}},
        {"Rp_SJ_DataSpecial", report},
        {"Rp_SJ_NoteFloat", report},
        {"Rp_SJ_NoteText", report},
        {"SetTable", {"SetID"}},
        {"SetItems", {"SetID"}},
        {"CodeItems", {"CodeID"}},
        {"Organization", {"CodeItemID"}},
        {"CodeItemsPriv", {"CodeID", "CodeItemID"}},
        {"PersonClass", {"PClassID"}},
        {"LoginGroup", {"GroupID"}},
        {"LoginUsers", {"GroupID"}},
        {"A01", {"PersonID"}},
        {"A02", {"PersonID"}},
        {"A04", {"PersonID"}},
        {"B01", {"UnitID"}},
        {"G01", {"TobID"}},
        {"P_SearchGroup", {"sParent"}},
        {"P_SearchPublic", {"sGroupID"}},
        // made per sub-table
        {GetZBDataTableName(1, 1, 1), {"sDWID", "sStartDate", "sEndDate", "sFlag", "sRow"}},
        {GetZBPersonTableName(1, 1, 1), {"sDWID", "sStartDate", "sEndDate", "sFlag", "sRow", "sCol", "sID"}},
    };
    // The last two entries of the map are tables made on demand, so they have to be made before
    // their indexes can be looked up.
    ASSERT_FALSE(Rp().PrepareZBDataTable(GetZBDataTableName(1, 1, 1), 3)); // made now
    ASSERT_TRUE(Rp().PrepareZBPersonTable(1, 1, 1));
    for (const auto &[table, key] : keys)
        EXPECT_TRUE(HasKey(Conn(), table, key)) << table.toStdString();
    // Every table of the schema is listed, but for the views and Jq_Config's one row.
    for (const QString &name : RpSchemaTableNames()) {
        if (!name.startsWith("View_") && name != "Jq_Config") {
            EXPECT_TRUE(keys.count(name)) << name.toStdString();
        }
    }
    // An unknown table gives an empty list.
    EXPECT_TRUE(Conn().IndexColumns("NoSuchTable").isEmpty());
}

TEST_P(RpSchemaTest, ViewsCarryTheNamesOfSystemAndTableSet)
{
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (3, '人事')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (3, 1, '年报')"));
    // The flag and the bytes are bound as values, so no literal has to be written for either
    // engine. The length 3 is given because the bytes begin with a zero, at which a plain C string
    // would end.
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sIsStandardTable, sTemplet) "
                                     "VALUES (3, 1, 12, '表一', ?, ?)",
                                     {true, QByteArray("\x00\x01\xff", 3)}));
    // The literal comes from the dialect because the engines write a boolean differently, and the
    // view must still allow a comparison with it.
    QSqlQuery zb =
        Conn().OpenQuery("SELECT sName, sClassName, sTBName, sIsStandardTable, sTemplet FROM View_Rp_ZB WHERE "
                         + GetZBWhere(3, 1, 12) + " AND sIsStandardTable = " + Conn().Dialect().BoolLiteral(true));
    ASSERT_TRUE(zb.next());
    EXPECT_EQ(zb.value(0).toString(), "表一");
    EXPECT_EQ(zb.value(1).toString(), "人事");
    EXPECT_EQ(zb.value(2).toString(), "年报");
    EXPECT_TRUE(zb.value(3).toBool());
    EXPECT_EQ(zb.value(4).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(Conn().QueryStr("SELECT sClassName FROM View_Rp_TB WHERE " + GetTBWhere(3, 1)), "人事");
}

TEST_P(RpSchemaTest, DeletingASubTableDropsItsTablesAndRows)
{
    Catalogue();
    EXPECT_TRUE(DeleteRpZB(Conn(), 1, 1, 1));
    EXPECT_FALSE(Conn().TableExists(GetZBDataTableName(1, 1, 1)));
    EXPECT_FALSE(Conn().TableExists(GetZBPersonTableName(1, 1, 1)));
    // Three sub-tables less the deleted one leave 2, in Rp_ZB as in Rp_Condition. Counting over
    // the whole system shows that the neighbours 1.2 and 2.1 kept their rows.
    EXPECT_EQ(Count("Rp_ZB", GetClassWhere(1)), 2);
    EXPECT_EQ(Count("Rp_Condition", GetClassWhere(1)), 2);
    EXPECT_EQ(Count("Rp_SJ_NoteFloat", GetZBWhere(1, 1, 1)), 0);
    EXPECT_TRUE(Conn().TableExists(GetZBDataTableName(2, 1, 1)));
}

TEST_P(RpSchemaTest, DeletingATableSetRemovesItsSubTablesUnitsAndInformationTable)
{
    Catalogue();
    EXPECT_TRUE(DeleteRpTB(Conn(), 1, 2)); // its sub-table never had figures
    EXPECT_EQ(Count("Rp_ZB", GetTBWhere(1, 2)), 0);
    EXPECT_EQ(Count("Rp_TB", GetTBWhere(1, 2)), 0);
    EXPECT_EQ(Count("Rp_DW", GetTBWhere(1, 2)), 0);
    EXPECT_FALSE(Conn().TableExists(GetDWInfoTableName(1, 2)));
    // Table set 1 of the same system keeps both its sub-tables and its information table.
    EXPECT_EQ(Count("Rp_ZB", GetTBWhere(1, 1)), 2);
    EXPECT_TRUE(Conn().TableExists(GetDWInfoTableName(1, 1)));
}

TEST_P(RpSchemaTest, DeletingASystemLeavesTheOthers)
{
    Catalogue();
    EXPECT_TRUE(DeleteRpClass(Conn(), 1));
    // The count for system 2 must stay above zero, which also proves that the zero for system 1
    // does not come from a table that was empty from the start.
    for (const char *table : {"Rp_TBClass", "Rp_TB", "Rp_ZB", "Rp_DW", "Rp_Condition", "Rp_SJ_NoteFloat"}) {
        EXPECT_EQ(Count(table, GetClassWhere(1)), 0) << table;
        EXPECT_GT(Count(table, GetClassWhere(2)), 0) << table;
    }
    EXPECT_FALSE(Conn().TableExists(GetZBDataTableName(1, 1, 1)));
    EXPECT_TRUE(Conn().TableExists(GetZBDataTableName(2, 1, 1)));
    EXPECT_TRUE(DeleteRpClass(Conn(), 7)); // a system without table sets
}

// A step that fails (here a table gone) rolls back the cascade whole: the
// sub-table, its data table and its rows stay as they were.
TEST_P(RpSchemaTest, AFailingStepRollsTheWholeCascadeBack)
{
    // The table must be dropped after Catalogue, which inserts into it.
    Catalogue();
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists("Rp_Condition")));
    // The three deletes run one after the other on the same rows. This works only because each one
    // leaves the data as it found it.
    const std::function<bool()> cascades[] = {
        [this] { return DeleteRpZB(Conn(), 1, 1, 1); },
        [this] { return DeleteRpTB(Conn(), 1, 1); },
        [this] { return DeleteRpClass(Conn(), 1); },
    };
    for (const auto &cascade : cascades) {
        EXPECT_FALSE(cascade());
        // The message names the missing table in the engine's own spelling, so case is ignored.
        EXPECT_TRUE(Conn().LastErrorText().contains("rp_condition", Qt::CaseInsensitive))
            << Conn().LastErrorText().toStdString();
        EXPECT_EQ(Count("Rp_ZB", GetZBWhere(1, 1, 1)), 1);
        EXPECT_EQ(Count("Rp_SJ_NoteFloat", GetZBWhere(1, 1, 1)), 1);
        EXPECT_EQ(Count("Rp_TB", GetTBWhere(1, 1)), 1);
        EXPECT_EQ(Count("Rp_TBClass", GetClassWhere(1)), 1);
        // Dropped tables must come back as well as deleted rows, so the drops have to run inside
        // the same transaction as the deletes.
        EXPECT_TRUE(Conn().TableExists(GetZBDataTableName(1, 1, 1)));
        EXPECT_TRUE(Conn().TableExists(GetDWInfoTableName(1, 1)));
        // A transaction left open would carry over into the next cascade of the loop.
        EXPECT_FALSE(Conn().InTransaction());
    }
}

KORP_DB_TEST_ENGINES(RpSchemaTest);

} // namespace

namespace {

// Derives from KorpDbTest and not from KorpSchemaTest, so that a test begins without the schema
// and makes only the tables it needs.
class RpSchemaFailureTest : public KorpDbTest
{};

TEST_P(RpSchemaFailureTest, ATableOfAnotherShapeMakesTheCreationFailVisibly)
{
    // The table has the right name but none of the expected columns. Creation reports false, yet
    // Rp_ZB exists afterwards: one failing table does not take the others with it.
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Jq_Config (x int)"));
    EXPECT_FALSE(CreateSchema());
    EXPECT_TRUE(Conn().TableExists("Rp_ZB"));
    EXPECT_FALSE(Conn().InTransaction());
}

TEST_P(RpSchemaFailureTest, NothingIsCreatedWithoutAConnection)
{
    // Both branches point the login settings at a database that does not exist: a catalog name on
    // PostgreSQL, a changed database path otherwise. This is done before the connection is made
    // and used.
    if (IsPostgreSQL())
        LoginGlobals().DBCatalog = "korp_no_such_database";
    else
        LoginGlobals().DataBase += ".missing";
    TDMConn conn;
    EXPECT_FALSE(CreateRpSchema(conn));
}

TEST_P(RpSchemaFailureTest, AnEmptyDatabaseNamesTheCommandThatCreatesTheSchema)
{
    // The message depends on the engine: --server for PostgreSQL, otherwise the database from the
    // login settings. Once the schema exists the message is empty, which is how a caller can tell
    // that nothing is missing.
    const QString message = MissingRpSchemaMessage(Conn());
    EXPECT_TRUE(message.contains(IsPostgreSQL() ? "korp-make-db --server" : "korp-make-db " + LoginGlobals().DataBase))
        << message.toStdString();
    ASSERT_TRUE(CreateSchema());
    EXPECT_EQ(MissingRpSchemaMessage(Conn()), "");
}

TEST_P(RpSchemaFailureTest, NamedTablesAreCreatedFromTheSchemaAlone)
{
    // Table names are matched without regard to case, and a table that exists already counts as
    // success. An unknown name gives false and creates nothing.
    EXPECT_TRUE(CreateRpTables(Conn(), {"rp_tbitems", "CodeItemsPriv"}));
    EXPECT_TRUE(CreateRpTables(Conn(), {"Rp_TBItems"})); // already there
    EXPECT_TRUE(Conn().TableExists("Rp_TBItems"));
    // The first insert succeeds and the same pair is refused the second time, which shows that the
    // table was created with its unique key and not just with its columns.
    EXPECT_TRUE(Conn().ExecSQL("INSERT INTO CodeItemsPriv (CodeID, CodeItemID) VALUES ('A', '1')"));
    EXPECT_FALSE(Conn().ExecSQL("INSERT INTO CodeItemsPriv (CodeID, CodeItemID) VALUES ('A', '1')")); // its key
    EXPECT_FALSE(CreateRpTables(Conn(), {"NoSuchTable"}));
    EXPECT_FALSE(Conn().TableExists("NoSuchTable"));
}

TEST_P(RpSchemaFailureTest, AnOlderDatabaseGetsItsKeysWithItsFiguresKept)
{
    // Note tables as an older program made them, a key stored twice.
    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    ASSERT_TRUE(CreateRpTables(Conn(), {"Rp_ZB"}));
    const QString insert = "INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, "
                           "sIndex, sData) VALUES (1, 1, 1, 7, ?, ?, 2, ?, ?)";
    const QString month = SqlDialect::DateText(QDate(2024, 1, 1));
    // Index 1 is stored twice with different figures, 1.5 and 2.25. A unique key could not be
    // added over these rows without losing one, so the added key has to allow duplicates.
    for (const auto &[index, figure] : {std::pair{1, 1.5}, {1, 2.25}, {2, 0.1}})
        ASSERT_TRUE(Conn().ExecSQLValues(insert, {month, month, index, figure}));
    const QString figures = "SELECT count(*), sum(sData * 100) FROM Rp_SJ_NoteFloat";
    // The table must start without the key, or the checks below would prove nothing.
    ASSERT_FALSE(HasKey(Conn(), "Rp_SJ_NoteFloat", {"sClassID"}));

    EXPECT_TRUE(CreateRpTableKeys(Conn())); // tables that are not there are passed over
    // One index each: the key was added, and added once.
    for (const char *table : {"Rp_SJ_NoteFloat", "Rp_SJ_NoteText", "Rp_SJ_DataSpecial", "Rp_ZB"})
        EXPECT_EQ(Conn().IndexColumns(table).size(), 1) << table;
    EXPECT_TRUE(
        HasKey(Conn(), "Rp_SJ_NoteFloat", {"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sFlag"}));
    QSqlQuery kept = Conn().OpenQuery(figures);
    ASSERT_TRUE(kept.next());
    EXPECT_EQ(kept.value(0).toInt(), 3);
    // (1.5 + 2.25 + 0.1) * 100 = 385. Together with the count of 3 this shows that neither of the
    // doubled rows was merged or dropped.
    EXPECT_DOUBLE_EQ(kept.value(1).toDouble(), 385);

    EXPECT_TRUE(CreateRpTableKeys(Conn())); // again: nothing more
    EXPECT_EQ(Conn().IndexColumns("Rp_SJ_NoteFloat").size(), 1);
}

KORP_DB_TEST_ENGINES(RpSchemaFailureTest);

} // namespace
