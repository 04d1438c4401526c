/*
 * Checks how TveFetchTables turns lists of libraries and units into a table of persons and, when
 * asked, a table of units. The fixture loads the item catalogue once its rows are in; each test
 * copies the items it needs out of that catalogue, passes them to Build and reads the tables back
 * with plain SQL as "key|value" strings. Build can be called repeatedly on one object and replaces
 * what the call before left. The tables go when the object does, so they have to be read while it
 * lives.
 */
#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "RpSchema_Lib.h"
#include "veFetchTables_Lib.h"
#include "veFieldManger.h"
#include "veOtherFun.h"

#include <QFile>
#include <QSqlQuery>
#include <memory>

namespace {

// The personnel data set with its sub-sets, and a second unit 02 (department
// 0201) beside a unit 021 whose code begins with it: person 0031 of library 1
// in 0201, 0032 of library 2 in 02, 0033 of library 1 in 021.
class FetchTablesTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        QFile file(QStringLiteral(":/fixtures/personnel-subsets.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(RunSqlScript(Conn(), QString::fromUtf8(file.readAll()), &error)) << error.toStdString();
        InsertRows("INSERT INTO B01 (UnitID, B0105, B0110) VALUES (?, ?, ?)",
                   {{"02", "第二单位", 20}, {"021", "第二单位下属", 5}});
        // A null B0002 is a person without a department. 0031 has both codes, so that person can
        // be found through unit 02 and through department 0201.
        InsertRows("INSERT INTO A01 (PersonID, PClassID, DispOrder, A0101, A0107, A0131, B0001, B0002) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {{"0031", "1", 31, "甲", "1", 1000.0, "02", "0201"},
                    {"0032", "2", 32, "乙", "2", 2000.0, "02", QVariant()},
                    {"0033", "1", 33, "丙", "1", 3000.0, "021", QVariant()}});
        TveOtherFun::LoadItems(Conn(), FAllItems, true, false, true, true, false);
    }

    // The catalogue's items of those ids.
    std::unique_ptr<TveFields> Items(const QStringList &ids)
    {
        // The items are copies, so a test may change one without touching FAllItems. An unknown id
        // fails the test and is skipped, which leaves the list shorter than ids.
        auto items = std::make_unique<TveFields>();
        for (const QString &id : ids) {
            const TveField *item = FAllItems.FieldByID(id);
            EXPECT_TRUE(item) << id.toStdString();
            if (item)
                *items->Add() = *item;
        }
        return items;
    }

    // "key|value" rows of one column, by key.
    QStringList Rows(const QString &table, const QString &key, const QString &column)
    {
        QStringList rows;
        // Sorting by the key is what lets callers rely on first(), at(1) and last(). A database
        // null reads as "-", which keeps it apart from an empty string.
        QSqlQuery query = Conn().OpenQuery(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(key, column, table));
        while (query.next())
            rows << query.value(0).toString() + u'|'
                    + (query.isNull(1) ? QStringLiteral("-") : query.value(1).toString());
        return rows;
    }
    QStringList Keys(const QString &table, const QString &key)
    {
        QStringList keys;
        // The key is selected as its own value too, giving "0001|0001", and the part before the
        // bar is kept.
        for (const QString &row : Rows(table, key, key))
            keys << row.section(u'|', 0, 0);
        return keys;
    }

    TveFields FAllItems;
};

TEST_P(FetchTablesTest, PersonsByLibraryAndUnit)
{
    struct Case
    {
        QStringList Libraries, Units;
        // When true, a code also matches longer codes that begin with it: 020 finds 0031 through
        // department 0201, although unit code 02 does not begin with 020.
        bool Children;
        int Count;
        QStringList Some; // persons expected among them (all of them when Count is small)
        const char *What;
    } cases[] = {
        {{"1"}, {"01"}, false, 30, {"0001", "0030"}, "a unit by its code, library 1"},
        {{"1"}, {"0101"}, false, 14, {"0001", "0014"}, "a department"},
        {{"1"}, {"02"}, false, 1, {"0031"}, "library 1 only"},
        {{"1", "2"}, {"02"}, false, 2, {"0031", "0032"}, "both libraries"},
        {{"1", "2"}, {"02"}, true, 3, {"0031", "0032", "0033"}, "units below 02 as well"},
        {{"1"}, {"020"}, true, 1, {"0031"}, "a department code's prefix"},
        {{"1"}, {"0_"}, true, 0, {}, "_ in a code is no wildcard"},
        {{"1"}, {"%"}, true, 0, {}, "% in a code is no wildcard"},
        {{}, {"01"}, false, 0, {}, "no library, nobody"},
        {{"1"}, {"0101", "0102"}, false, 29, {"0001", "0029"}, "two departments"},
    };
    // One object serves the whole list, so a case that expects nobody also shows that the rows of
    // the case before are gone.
    TveFetchTables tables(Conn());
    for (const Case &c : cases) {
        tables.Build({c.Libraries, c.Units, c.Children}, *Items({"A0107"}), TveFields(), false);
        const QStringList persons = Keys(tables.PersonTable, "PersonID");
        EXPECT_EQ(persons.size(), c.Count) << c.What;
        for (const QString &person : c.Some)
            EXPECT_TRUE(persons.contains(person)) << c.What << " " << person.toStdString();
    }
}

TEST_P(FetchTablesTest, SubSetItemsFromTheLatestRecordAndTheUnitsRow)
{
    TveFetchTables tables(Conn());
    // Person and unit items share one list here. A unit item is repeated on the person's row, so
    // 0001 carries the 40 of unit 01.
    tables.Build({{"1"}, {"01"}, false}, *Items({"A0107", "A0201", "A0405", "B0110", "B0510"}), TveFields(), false);
    const QStringList posts = Rows(tables.PersonTable, "PersonID", "A0201");
    EXPECT_EQ(posts.first(), "0001|02");
    EXPECT_EQ(posts.at(1), "0002|03") << "the record of the highest DispOrder";
    // A person without a sub-set record must still have a row, with a null in that column.
    EXPECT_EQ(posts.last(), "0030|-") << "no record, no value";
    EXPECT_EQ(Rows(tables.PersonTable, "PersonID", "B0110").first().toStdString(), "0001|40");
    EXPECT_EQ(Rows(tables.PersonTable, "PersonID", "B0510").first().toStdString(), "0001|40")
        << "the unit's latest record of a unit sub-set";
    EXPECT_EQ(Rows(tables.PersonTable, "PersonID", "A0107").first(), "0001|1");
}

TEST_P(FetchTablesTest, UnitsWithTheirItems)
{
    TveFetchTables tables(Conn());
    // The last argument asks for the unit table. 021 comes in as a unit below 02, and having no
    // B0510 value gives it a null instead of dropping its row.
    tables.Build({{"1"}, {"02"}, true}, *Items({"A0107"}), *Items({"B0110", "B0510"}), true);
    EXPECT_EQ(Rows(tables.UnitTable, "UnitID", "B0110"), QStringList({"02|20", "021|5"}));
    EXPECT_EQ(Rows(tables.UnitTable, "UnitID", "B0510"), QStringList({"02|12", "021|-"}));
    tables.Build({{"1"}, {"01"}, false}, *Items({"A0107"}), *Items({"B0110"}), true);
    EXPECT_EQ(Rows(tables.UnitTable, "UnitID", "B0110"), QStringList({"01|40"})) << "built anew";
}

TEST_P(FetchTablesTest, RefusedRequestsAndTablesDroppedAfterwards)
{
    QString personTable;
    {
        TveFetchTables tables(Conn());
        // The name is read before the first Build and still fits after it, so it is settled at
        // construction. It is kept outside the block for the check made once the object is gone.
        personTable = tables.PersonTable;
        // A request without units is an error, unlike an empty library list, which simply yields
        // nobody.
        EXPECT_THROW(tables.Build({{"1"}, {}, false}, *Items({"A0107"}), TveFields(), false), EDatabaseError);
        auto odd = Items({"A0107"});
        odd->GetField(0)->ItemID = QStringLiteral("A0107;DROP");
        EXPECT_THROW(tables.Build({{"1"}, {"01"}, false}, *odd, TveFields(), false), EDatabaseError);
        // Two refused requests leave the object usable for a proper one.
        tables.Build({{"1"}, {"01"}, false}, *Items({"A0107"}), TveFields(), false);
        // finish() releases the result before the block ends and the table is dropped.
        EXPECT_NO_THROW(Conn().OpenQuery("SELECT COUNT(*) FROM " + personTable).finish());
    }
    EXPECT_THROW(Conn().OpenQuery("SELECT COUNT(*) FROM " + personTable), EDatabaseError);
}

KORP_DB_TEST_ENGINES(FetchTablesTest);

} // namespace
