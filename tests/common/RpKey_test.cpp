/*
 * Checks the texts that address report rows: where-clauses, period texts, month lists, caption
 * macros, unit field names and the tagged text of two small lists. The builders are tested twice,
 * first by their exact wording and then by running them against a table k whose rows each differ
 * from a base row in one key. That second part runs on a database, and its fixture fills k before
 * each test. The remaining tests need no database and compare strings or objects that were written
 * to text and read back.
 */
#include "KorpDbTest.h"
#include "RpKey_Lib.h"
#include "RpSchema_Lib.h"

#include <QSqlQuery>

namespace {

const QDate Jan(2024, 1, 1), Feb(2024, 2, 1), Mar(2024, 3, 1);

TEST(RpKeyText, BuildersWriteTheFixedForm)
{
    // The comparison is exact, down to the upper-case AND of GetDWFlagWhere. Date texts are read
    // and written anew: " 2024-1-1" becomes '2024-01-01', and a midnight time is dropped. A text
    // that is empty, is no calendar date (2024-02-30), carries another time of day or has anything
    // after the date turns the whole clause into 1=0, which selects no row.
    const struct
    {
        QString built, expected;
    } cases[] = {
        {GetRowColWhere(2, -3), "sRow=2 and sCol=-3"},
        {GetTBFlagWhere(3, 1, 2), "sClassID=3 and sTBID=1 and sFlag=2"},
        {GetTBDWFlagWhere(3, 1, 7, 2), "sClassID=3 and sTBID=1 and sDWID=7 and sFlag=2"},
        {GetDWFlagWhere(7, 2), "sDWID=7 AND sFlag=2"},
        {GetDWDateWhere(7, Jan, Mar), "sDWID=7 and sStartDate='2024-01-01' and sEndDate='2024-03-01'"},
        {GetDWDateCellFlagWhere(7, 4, 5, 2, Jan, Jan),
         "sDWID=7 and sStartDate='2024-01-01' and sEndDate='2024-01-01' and sRow=4 and sCol=5 and sFlag=2"},
        {GetZBDWFlagDateIndexWhere(3, 1, 12, 7, 2, 10, Jan, Feb),
         "sClassID=3 and sTBID=1 and sZBID=12 and sDWID=7 and sFlag=2 and sStartDate='2024-01-01' and "
         "sEndDate='2024-02-01' and sIndex=10"},
        {GetZBDWCellFlagDateWhere(3, 1, 12, 7, 4, 5, 2, Jan, Jan),
         "sClassID=3 and sTBID=1 and sZBID=12 and sDWID=7 and sRow=4 and sCol=5 and sStartDate='2024-01-01' and "
         "sEndDate='2024-01-01' and sFlag=2"},
        {GetDateTextWhere("2024-01-01", "2024-03-01"), "sStartDate='2024-01-01' and sEndDate='2024-03-01'"},
        {GetDateTextWhere("2024-01-01' or '1'='1", "2024-03-01"), "1=0"},
        {GetDateTextWhere("", "2024-03-01"), "1=0"},
        {GetDateTextWhere(" 2024-1-1", "2024-3-1 "), "sStartDate='2024-01-01' and sEndDate='2024-03-01'"},
        {GetDateTextWhere("2024-01-01 00:00:00", "2024-03-01T00:00:00.000"),
         "sStartDate='2024-01-01' and sEndDate='2024-03-01'"},
        {GetDateTextWhere("2024-01-01 08:30:00", "2024-03-01"), "1=0"},
        {GetDateTextWhere("2024-01-01 junk", "2024-03-01"), "1=0"},
        {GetDateTextWhere("2024-02-30", "2024-03-01"), "1=0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST(RpKeyPeriods, FirstDaysAndTexts)
{
    EXPECT_EQ(GetMonthFirstDay(QDate(2024, 2, 29)), Feb);
    EXPECT_EQ(GetYearFirstDay(QDate(2024, 12, 31)), Jan);
    // These texts write the month without a leading zero, unlike the range text below.
    EXPECT_EQ(GetYearMonthText(true, QDate(2024, 3, 9)), "2024年3月");
    EXPECT_EQ(GetYearMonthText(false, QDate(2024, 3, 9)), "2024-3");
    // The first argument limits the length in characters. Each month takes eight with its trailing
    // space, so two months fit easily in 200, while a limit of 10 ends the text inside the second
    // month.
    EXPECT_EQ(GetMonthRangeText(200, Jan, Feb), "2024-01 2024-02 ");
    EXPECT_EQ(GetMonthRangeText(10, Jan, QDate(2025, 12, 1)).size(), 10);
    EXPECT_EQ(GetMonthRangeText(200, QDate(2024, 1, 31), QDate(2024, 3, 30)), "2024-01 2024-02 ");
    EXPECT_EQ(GetMonthRangeText(200, Mar, Jan), "");
    EXPECT_EQ(GetYearFirstDay(QDate(2023, 1, 1)), QDate(2023, 1, 1));
    EXPECT_EQ(GetMonthFirstDay(QDate(2023, 12, 31)), QDate(2023, 12, 1));
}

TEST(RpKeyPeriods, MonthListsStepFromTheStartDay)
{
    // The day of the start date is kept while stepping, and only the listed text is moved to the
    // first of the month. From 2024-11-15 the steps are 15 November, 15 December and 15 January;
    // 15 February lies past the end 2025-02-01, so February is missing. Starting on 1 November,
    // the same end is reached exactly and February is listed. A reversed range or an invalid start
    // gives empty lists.
    const struct
    {
        QDate start, end;
        QStringList expected;
    } cases[] = {
        {QDate(2024, 11, 15), QDate(2025, 2, 1), {"2024-11-01", "2024-12-01", "2025-01-01"}},
        {QDate(2024, 11, 1), QDate(2025, 2, 1), {"2024-11-01", "2024-12-01", "2025-01-01", "2025-02-01"}},
        {QDate(2025, 2, 1), QDate(2024, 11, 1), {}},
        // Steps keep the 31st: 2024-03-31 is after 2024-03-30.
        {QDate(2024, 1, 31), QDate(2024, 3, 30), {"2024-01-01", "2024-02-01"}},
        {QDate(2024, 1, 31), QDate(2024, 3, 31), {"2024-01-01", "2024-02-01", "2024-03-01"}},
        {QDate(2024, 12, 1), QDate(2025, 1, 1), {"2024-12-01", "2025-01-01"}},
        {QDate(), QDate(2025, 1, 1), {}},
    };
    for (const auto &c : cases) {
        // The old entry shows that the lists are replaced and not appended to. Both lists receive
        // the first day of each month, so one expectation serves for both.
        QStringList starts{"stale"}, ends;
        GetMonthDateLists(starts, ends, c.start, c.end);
        EXPECT_EQ(starts, c.expected);
        EXPECT_EQ(ends, c.expected);
    }
}

TEST(RpKeyMacros, GroupsAreSeparated)
{
    // The macros are appended after what the list already holds: 1 old entry, 4 separators "-="
    // and 13 macros make 18. A separator comes first, so the new group stays apart from the old
    // entries.
    QStringList macros{"old="};
    AddCaptionMacros(macros);
    ASSERT_EQ(macros.size(), 18);
    EXPECT_EQ(macros.at(1), "-=");
    EXPECT_EQ(macros.at(2), "[起始日期]=");
    EXPECT_EQ(macros.last(), "[子表页号,数字]=");
    EXPECT_EQ(macros.count("-="), 4);
}

TEST(RpKeyUnitFields, WholeWordsOutsideQuotesBecomeUnitID)
{
    // B0001 and B0002 are replaced in either case, but B0003 is not. A letter, digit or underscore
    // next to the name makes it part of a longer word, so AB0001, B00010 and _B0001 stay. A
    // doubled quote does not end a literal, and a literal left open reaches to the end of the
    // text, so names inside it stay too.
    const struct
    {
        QString expr, expected;
    } cases[] = {
        {"B0001='x' and b0002>0", "UnitID='x' and UnitID>0"},
        {"AB0001 + B00010 + 'B0001'", "AB0001 + B00010 + 'B0001'"},
        {"'it''s B0001' + B0001", "'it''s B0001' + UnitID"},
        {"(B0002)", "(UnitID)"},
        {"'open B0001", "'open B0001"},
        {"B0003 + _B0001", "B0003 + _B0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertUnitFieldsToUnitID(c.expr), c.expected) << c.expr.toStdString();
}

// Rows that differ in one key each; every builder must pick exactly its rows.
class RpKeyWhereTest : public KorpDbTest
{
protected:
    void SetUp() override
    {
        KorpDbTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it is asked for again here
        // before the connection is used.
        if (IsSkipped())
            return;
        const QString date = Conn().Dialect().DateTimeType();
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE k (id int, sClassID int, sTBID int, sZBID int, sDWID int, sFlag int, "
                                   "sStartDate "
                                   + date + ", sEndDate " + date + ", sRow int, sCol int, sIndex int)"));
        // The values stand in the order of the table's columns after id. No number is zero and
        // neither date is Feb, so the change made below gives a different value for each key.
        const QVariantList base{3, 1, 12, 7, 2, Jan, Mar, 4, 5, 1};
        Insert(0, base);
        // Row key + 1 is the base row with that one key changed: a date becomes Feb and a number
        // is negated. For example key 3, sDWID, gives row 4 with sDWID -7.
        for (int key = 0; key < base.size(); ++key) {
            QVariantList changed = base;
            changed[key] = base.at(key).typeId() == QMetaType::QDate ? QVariant(Feb) : QVariant(-base.at(key).toInt());
            Insert(key + 1, changed);
        }
    }

    void Insert(int id, const QVariantList &keys)
    {
        // Eleven placeholders: the id and the ten keys. A new key column needs one more here, in
        // the CREATE TABLE and in the base row.
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO k VALUES (?,?,?,?,?,?,?,?,?,?,?)", QVariantList{id} + keys));
    }

    // The ids the where-clause selects.
    QList<int> Select(const QString &where)
    {
        QList<int> ids;
        // The order by id makes the result comparable with the lists below, since a query without
        // it promises no order.
        QSqlQuery query = Conn().OpenQuery("SELECT id FROM k WHERE " + where + " ORDER BY id");
        while (query.next())
            ids << query.value(0).toInt();
        return ids;
    }
};

// ids: 0 all keys match; 1 class, 2 tb, 3 zb, 4 dw, 5 flag, 6 start, 7 end, 8 row, 9 col, 10 index differ.
TEST_P(RpKeyWhereTest, EachBuilderSelectsExactlyItsRows)
{
    // An id is missing from a list exactly when the builder tests the key that row changes.
    // GetTBWhere(3, 1) tests class and table set, so rows 1 and 2 drop out. A case that asks for a
    // changed value finds that one row instead: sDWID -7 selects row 4, and a start of Feb selects
    // row 6.
    const struct
    {
        QString where;
        QList<int> ids;
    } cases[] = {
        {GetClassWhere(3), {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {GetTBWhere(3, 1), {0, 3, 4, 5, 6, 7, 8, 9, 10}},
        {GetZBWhere(3, 1, 12), {0, 4, 5, 6, 7, 8, 9, 10}},
        {GetTBFlagWhere(3, 1, 2), {0, 3, 4, 6, 7, 8, 9, 10}},
        {GetTBDWFlagWhere(3, 1, 7, 2), {0, 3, 6, 7, 8, 9, 10}},
        {GetDWFlagWhere(7, 2), {0, 1, 2, 3, 6, 7, 8, 9, 10}},
        {GetDateWhere(Jan, Mar), {0, 1, 2, 3, 4, 5, 8, 9, 10}},
        {GetDateTextWhere("2024-02-01", "2024-03-01"), {6}},
        {GetDWDateRowFlagWhere(7, 4, 2, Jan, Mar), {0, 1, 2, 3, 9, 10}},
        {GetDWDateCellFlagWhere(7, 4, 5, 2, Jan, Mar), {0, 1, 2, 3, 10}},
        {GetZBDWDateWhere(3, 1, 12, 7, Jan, Mar), {0, 5, 8, 9, 10}},
        {GetZBDWFlagDateIndexWhere(3, 1, 12, 7, 2, 1, Jan, Mar), {0, 8, 9}},
        {GetZBDWCellFlagDateWhere(3, 1, 12, 7, 4, 5, 2, Jan, Mar), {0, 10}},
        {GetZBDWCellDateWhere(3, 1, 12, -7, 4, 5, Jan, Mar), {4}},
        {GetDateTextWhere("2024-1-1", "x"), {}},
        {GetRowColWhere(4, 5), {0, 1, 2, 3, 4, 5, 6, 7, 10}},
        {GetTBDWWhere(3, 1, 7), {0, 3, 5, 6, 7, 8, 9, 10}},
        {GetDWDateWhere(7, Jan, Mar), {0, 1, 2, 3, 5, 8, 9, 10}},
        {GetDWDateRowWhere(7, 4, Jan, Mar), {0, 1, 2, 3, 5, 9, 10}},
        {GetDWDateCellWhere(7, 4, 5, Jan, Mar), {0, 1, 2, 3, 5, 10}},
        {GetDWDateFlagWhere(7, 2, Jan, Mar), {0, 1, 2, 3, 8, 9, 10}},
        {GetZBDWFlagDateWhere(3, 1, 12, 7, 2, Jan, Mar), {0, 8, 9, 10}},
        {GetZBDWCellDateWhere(3, 1, 12, 7, 4, 5, Jan, Mar), {0, 5, 10}},
        {GetDWDateWhere(7, Jan, Jan), {}},
        {GetDateWhere(Feb, Mar), {6}},
        {GetDateWhere(Jan, Feb), {7}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Select(c.where), c.ids) << c.where.toStdString();
}

TEST_P(RpKeyWhereTest, UnitInformationItemsLoadInOrder)
{
    ASSERT_TRUE(CreateSchema());
    // Rp002 is inserted first but has the higher ItemOrder, so the expected order cannot come from
    // the order of insertion. Its type is stored as a small c and must load as "C".
    const char *rows[][5] = {{"Rp002", "编码", "c", "2", "1"}, {"Rp001", "名称", "S", "1", "0"}};
    for (const auto &row : rows)
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_TBItems (sClassID,sTBID,ItemID,ItemName,ItemType,ItemOrder,"
                                         "ItemAllowEmpty,ItemLen) VALUES (3,1,?,?,?,?,?,20)",
                                         {row[0], row[1], row[2], QString(row[3]).toInt(), QString(row[4]).toInt()}));
    TRpTBFields fields;
    fields.LoadFromDB(3, 1, Conn());
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.GetItem(0).ItemID, "Rp001");
    EXPECT_FALSE(fields.GetItem(0).ItemAllowEmpty);
    EXPECT_TRUE(fields.GetItem(1).IsCodeType());
    EXPECT_EQ(fields.GetItem(1).ItemType, "C");
    EXPECT_TRUE(fields.GetItem(1).ItemAllowEmpty);
    // The lookup ignores case, and an unknown id gives a null pointer.
    ASSERT_NE(fields.FindByID("rp002"), nullptr);
    EXPECT_EQ(fields.FindByID("rp002")->ItemName, "编码");
    EXPECT_EQ(fields.FindByID("Rp003"), nullptr);
    // Table set 2 has no items, so loading it must also drop the two items read before.
    fields.LoadFromDB(3, 2, Conn());
    EXPECT_EQ(fields.Count(), 0);
}

// TEST_P cases run only for the parameters a suite is instantiated with; here these are the
// database engines.
KORP_DB_TEST_ENGINES(RpKeyWhereTest);

} // namespace

namespace {

TEST(RpKeyZBs, TextRoundTripAndDefaults)
{
    TveZBs zbs;
    zbs.AddZB(3, 1, 12)->ZBName = "工资表";
    zbs.AddZB(-3, 2, 1);
    // Adding a key that is there already returns the existing entry with its name, so the count
    // stays at 2.
    EXPECT_EQ(zbs.AddZB(3, 1, 12)->ZBName, "工资表");
    EXPECT_EQ(zbs.Count(), 2);
    const QString text = zbs.GetText();
    EXPECT_TRUE(text.startsWith("<~zbcount=~2~><~zbclsid0=~3~>"));
    TveZBs read;
    read.SetText(text);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetItem(0)->ZBName, "工资表");
    EXPECT_EQ(read.GetItem(1)->ClsID, -3);
    ASSERT_NE(read.Find(-3, 2, 1), nullptr);
    EXPECT_EQ(read.Find(3, 2, 1), nullptr);

    // An entry without a class id reads as -1. Each SetText replaces the earlier entries, and a
    // text without a count leaves the list empty.
    read.SetText("<~zbcount=~1~><~zbtbid0=~4~>");
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->ClsID, -1);
    EXPECT_EQ(read.GetItem(0)->TBID, 4);
    read.SetText("nothing");
    EXPECT_EQ(read.Count(), 0);
    // A count past the entries the text holds reads those only.
    read.SetText("<~zbcount=~$7FFFFFFFFFFFFFFF~><~zbname0=~甲~>");
    EXPECT_EQ(read.Count(), 2);

    // The entry added first must be gone after Assign, or the two texts would differ.
    TveZBs copy;
    copy.Add();
    copy.Assign(zbs);
    EXPECT_EQ(copy.GetText(), text);
}

TEST(RpKeyPClassDB, TextRoundTrip)
{
    TPClassDB db;
    // With both lists empty the text is empty too. As soon as one list has entries, the other is
    // written as an empty tag, and reading that tag clears the stale name below.
    EXPECT_EQ(db.GetText(), "");
    db.IDs = QStringList{"A", "B C"};
    const QString text = db.GetText();
    EXPECT_TRUE(text.contains("<~pclassdbname=~~>"));
    TPClassDB read;
    read.Names = QStringList{"stale"};
    read.SetText(text);
    EXPECT_EQ(read.IDs, db.IDs);
    EXPECT_TRUE(read.Names.isEmpty());
    // Quotes and a comma inside a name must not split it into two entries when the text is read
    // back.
    db.Names = QStringList{"人员库", "\"离退\",库"};
    read.SetText(db.GetText());
    EXPECT_EQ(read.Names, db.Names);
}

} // namespace
