/*
 * Checks the package schema as plain values, without opening a database. A type word is turned
 * into a kind, an SQLite type and a text length; fixed tables are looked up by name, while data,
 * person, unit and unit information tables are built from ids, a column count, a flag or a list of
 * items. Each of them is a TRpPackageTable with a name, columns and key, which PackageCreateSql
 * turns into a statement. The expected lists are compared in order, so moving a column in the
 * schema breaks a test here even when the set of columns is unchanged.
 */
#include "RpPackageSchema.h"

#include <gtest/gtest.h>

namespace {

QStringList ColumnNames(const TRpPackageTable &table)
{
    QStringList names;
    for (const TRpPackageColumn &column : table.Columns)
        names << column.Name;
    return names;
}

QStringList ColumnWords(const TRpPackageTable &table)
{
    QStringList words;
    for (const TRpPackageColumn &column : table.Columns)
        words << column.TypeWord;
    return words;
}

TEST(RpPackageSchemaTest, TypeWordsMapToSqliteTypes)
{
    struct Case
    {
        const char *word;
        bool known;
        const char *sqlType;
        int length;
    };
    // Case does not matter, and a blank may stand before the bracket: "varchar (50)" gives TEXT
    // with length 50. The word has to match as a whole, so "varchar(1); DROP" is refused although
    // it begins like a good one, and "int(5)" is refused because int takes no length.
    for (const Case c :
         {Case{"int", true, "INTEGER", 0}, Case{"Int", true, "INTEGER", 0}, Case{"smallint", true, "INTEGER", 0},
          Case{"varChar(100)", true, "TEXT", 100}, Case{"varchar (50)", true, "TEXT", 50},
          Case{"Varchar(8)", true, "TEXT", 8}, Case{"MEMO", true, "TEXT", 0}, Case{"memo", true, "TEXT", 0},
          Case{"Text", true, "TEXT", 0}, Case{"DateTime", true, "TEXT", 0}, Case{"Datetime", true, "TEXT", 0},
          Case{"float", true, "REAL", 0}, Case{"Float", true, "REAL", 0}, Case{"image", false, "", 0},
          Case{"int(5)", false, "", 0}, Case{"varchar(1); DROP", false, "", 0}, Case{"", false, "", 0}}) {
        SCOPED_TRACE(c.word);
        // Preset so that it holds a defined value; for a refused word the return value alone
        // counts and kind is not looked at.
        TRpPackageKind kind = TRpPackageKind::Int;
        ASSERT_EQ(PackageKindOf(QString::fromLatin1(c.word), kind), c.known);
        if (c.known) {
            EXPECT_EQ(PackageSqlType(kind), QString::fromLatin1(c.sqlType));
        }
        // Checked for refused words too: they give 0, so "int(5)" does not yield 5 and
        // "varchar(1); DROP" does not yield 1.
        EXPECT_EQ(PackageTextLength(QString::fromLatin1(c.word)), c.length);
    }
}

TEST(RpPackageSchemaTest, FixedTablesKeepTheirColumnsInOrder)
{
    struct Case
    {
        const char *table;
        QStringList columns;
    };
    const QList<Case> cases = {
        {"Rp_TBClass", {"sClassID", "sDispOrder", "sName", "sDescript"}},
        {"Rp_TB", {"sTBID", "sClassID", "sDispOrder", "sName", "sDescript"}},
        {"Rp_TBInfo", {"sClassID", "sTBID", "sItemID", "sValue"}},
        {"rp_zb", {"sClassID", "sTBID", "sZBID", "sName"}},
        {"Rp_TBItems",
         {"sClassID", "sTBID", "ItemID", "ItemName", "ItemType", "ItemLen", "ItemInputMask", "ItemInputLen", "CodeID",
          "ItemAllowEmpty", "ItemOrder", "Reserve", "Reserve2"}},
        {"Rp_SJ_DataSpecial",
         {"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sRow", "sCol", "sFlag", "sData"}},
        {"Rp_SJ_NoteFloat",
         {"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sIndex", "sFlag", "sData"}},
        {"Rp_SJ_NoteText",
         {"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sIndex", "sFlag", "sData"}},
        {"DateDWInfo", {"SendDate", "DWName", "IsYearReport"}},
        {"RpExchange_Config", {"sVersion", "IsBaseVersion", "sDescript", "sReserve", "sReserve2", "sReserve3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const TRpPackageTable *table = PackageFixedTable(QString::fromLatin1(c.table));
        // ASSERT, because the next line dereferences the pointer. It also ends the whole test, so
        // the tables after a missing one are not compared.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(ColumnNames(*table), c.columns);
    }
    EXPECT_EQ(PackageFixedTable(QStringLiteral("Rp_DW")), nullptr); // its columns depend on the sender
    // A name outside the fixed list gives null, not an empty table, so a caller has to test the
    // pointer before using it.
    EXPECT_EQ(PackageFixedTable(QStringLiteral("sqlite_master")), nullptr);
    // Needs no null check of its own, as the loop above has already found this table. The type
    // word keeps its own spelling, here MEMO, where the unit information table below says Memo.
    EXPECT_EQ(PackageFixedTable(QStringLiteral("Rp_SJ_NoteText"))->Columns.last().TypeWord, QStringLiteral("MEMO"));
}

TEST(RpPackageSchemaTest, CreatingStatements)
{
    struct Case
    {
        const char *what;
        TRpPackageTable table;
        const char *sql;
    };
    // The three ids make the table name and the last argument counts the figure columns: 10, 20,
    // 30 and 3 give Rp_SJ_10_20_30 with C1 to C3 after sRow. Figures stay out of the primary key,
    // whose constraint is named after the table. A table with an empty key, such as DateDWInfo,
    // gets no CONSTRAINT clause at all.
    const QList<Case> cases = {
        {"a sub-table without figure columns", PackageDataTable(1, 2, 3, 0),
         "CREATE TABLE Rp_SJ_1_2_3 (sDWID INTEGER, sStartDate TEXT, sEndDate TEXT, sFlag INTEGER, sRow INTEGER, "
         "CONSTRAINT Rp_SJ_1_2_3_Constraint PRIMARY KEY (sDWID,sStartDate,sEndDate,sFlag,sRow))"},
        {"three figure columns", PackageDataTable(10, 20, 30, 3),
         "CREATE TABLE Rp_SJ_10_20_30 (sDWID INTEGER, sStartDate TEXT, sEndDate TEXT, sFlag INTEGER, sRow INTEGER, "
         "C1 REAL, C2 REAL, C3 REAL, "
         "CONSTRAINT Rp_SJ_10_20_30_Constraint PRIMARY KEY (sDWID,sStartDate,sEndDate,sFlag,sRow))"},
        {"a fixed table without key", *PackageFixedTable(QStringLiteral("DateDWInfo")),
         "CREATE TABLE DateDWInfo (SendDate TEXT, DWName TEXT, IsYearReport INTEGER)"},
        {"NOT NULL columns", *PackageFixedTable(QStringLiteral("Rp_TBItems")),
         "CREATE TABLE Rp_TBItems (sClassID INTEGER NOT NULL, sTBID INTEGER NOT NULL, ItemID TEXT NOT NULL, "
         "ItemName TEXT, ItemType TEXT, ItemLen INTEGER, ItemInputMask TEXT, ItemInputLen INTEGER, CodeID TEXT, "
         "ItemAllowEmpty INTEGER, ItemOrder INTEGER, Reserve TEXT, Reserve2 TEXT)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackageCreateSql(c.table), QString::fromLatin1(c.sql));
    }
}

TEST(RpPackageSchemaTest, UnitPersonAndInformationTablesFollowTheirItems)
{
    // Each item is an id, a type letter in either case and a length. X is no known type and "A0;x"
    // is no plain column name, so both are left out of the two tables below without failing the
    // call.
    const QList<TRpPackageItem> items = {{"a0101", "S", 20}, {"A0102", "c", 4}, {"A0103", "D", 0}, {"A0104", "N", 0},
                                         {"A0105", "M", 0},  {"A0106", "X", 0}, {"A0;x", "S", 5}};
    // The person table puts its items after eight fixed columns and writes their ids in capitals:
    // a0101 becomes A0101. The long text item A0105 of type M gets no column here.
    const TRpPackageTable person = PackagePersonTable(1, 2, 3, items);
    EXPECT_EQ(person.Name, QStringLiteral("Rp_SJ_1_2_3P"));
    EXPECT_EQ(ColumnNames(person),
              QStringList({"sDWID", "sStartDate", "sEndDate", "sFlag", "sRow", "sCol", "sID", "sDispOrder", "A0101",
                           "A0102", "A0103", "A0104"}));
    // mid(8) skips the fixed columns. S and c both become varchar with the item's length, so
    // {"A0102", "c", 4} gives varchar(4); D and N ignore the length.
    EXPECT_EQ(ColumnWords(person).mid(8), QStringList({"varchar(20)", "varchar(4)", "DateTime", "Float"}));
    EXPECT_EQ(person.Key, QStringList({"sDWID", "sStartDate", "sEndDate", "sFlag", "sRow", "sCol", "sID"}));
    EXPECT_EQ(ColumnNames(PackagePersonTable(1, 2, 3, {})).size(), 8);

    const TRpPackageTable info = PackageDWInfoTable(4, 5, items);
    EXPECT_EQ(info.Name, QStringLiteral("Rp_DWInfo_4_5"));
    // Unlike the person table, this one keeps a0101 as it was given and has a column for the M
    // item.
    EXPECT_EQ(ColumnNames(info), QStringList({"sDWID", "sFlag", "a0101", "A0102", "A0103", "A0104", "A0105"}));
    EXPECT_EQ(ColumnWords(info).mid(2), QStringList({"varchar(20)", "varchar(4)", "DateTime", "Float", "Memo"}));
    EXPECT_EQ(info.Key, QStringList({"sDWID", "sFlag"}));

    // The flag adds three columns at the end, which is why the fixed lookup above has no single
    // answer for Rp_DW.
    EXPECT_EQ(ColumnNames(PackageDWTable(false)),
              QStringList({"sClassID", "sTBID", "sDWID", "sFlag", "sName", "sDispOrder"}));
    EXPECT_EQ(ColumnNames(PackageDWTable(true)),
              QStringList({"sClassID", "sTBID", "sDWID", "sFlag", "sName", "sDispOrder", "sDescript", "sReserve",
                           "sReserveInt"}));
}

} // namespace
