/*
 * Checks how a unit information table follows its list of items: columns are added, remade or
 * dropped, and the table itself goes with its last item. A test syncs the table to one list,
 * stores values, syncs to another list, and then compares columns, values and the questions asked.
 * A question is expected only where stored values would be lost, and a declined one must leave the
 * table untouched. The helpers work on class 1, table set 2, which is the table named in the
 * constant below.
 */
#include "KorpDbTest.h"
#include "RpDWInfoTable.h"
#include "RpKey_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("Rp_DWInfo_1_2");

// The name is made equal to the id, so a question that names an item can be searched for the id.
TRpTBField Item(const char *id, const char *type, int len = 0)
{
    TRpTBField item;
    item.ItemID = QString::fromLatin1(id);
    item.ItemName = item.ItemID;
    item.ItemType = QString::fromLatin1(type);
    item.ItemLen = len;
    return item;
}

// Answers every question with one answer and keeps the questions.
struct Answer
{
    bool yes = true;
    QStringList questions;
    // The returned function points back to this object, so the Answer must live until the sync has
    // finished.
    TRpDWInfoConfirm Confirm()
    {
        return [this](const QString &question) {
            questions << question;
            return yes;
        };
    }
};

class RpDWInfoTable : public KorpSchemaTest
{
protected:
    TRpDWInfoSync Sync(const QVector<TRpTBField> &items, Answer &answer)
    {
        return SyncDWInfoTable(Conn(), 1, 2, items, answer.Confirm());
    }
    // For syncs that must not lose anything: a question fails the test even though it would be
    // answered with yes.
    void SyncOrFail(const QVector<TRpTBField> &items)
    {
        Answer answer;
        ASSERT_EQ(Sync(items, answer).Result, TRpDWInfoSync::Done);
        ASSERT_TRUE(answer.questions.isEmpty()) << answer.questions.join('\n').toStdString();
    }

    // Column names in table order, in upper case (PostgreSQL folds them).
    QStringList Columns()
    {
        // The condition is never true, so the query brings the column list without reading rows.
        const QSqlRecord record = Conn().OpenQuery("SELECT * FROM " + Table + " WHERE 1=2").record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        return names;
    }

    // Value n goes to unit n + 1 as a new row with flag 2, and the other items stay null. As unit
    // and flag form the key, a table can be filled this way once for the same units.
    void Store(const QString &column, const QVariantList &values)
    {
        for (int unit = 0; unit < values.size(); ++unit) {
            ASSERT_TRUE(Conn().ExecSQLValues(
                QStringLiteral("INSERT INTO %1 (sDWID, sFlag, %2) VALUES (?, 2, ?)").arg(Table, column),
                {unit + 1, values[unit]}));
        }
    }

    // One column's values by unit, "-" for no value.
    QStringList Values(const QString &column)
    {
        // Null and the empty text stay apart here: null reads as "-", an empty text as nothing.
        QStringList values;
        QSqlQuery query = Conn().OpenQuery("SELECT " + column + " FROM " + Table + " ORDER BY sDWID");
        while (query.next())
            values << (query.value(0).isNull() ? QStringLiteral("-") : query.value(0).toString());
        return values;
    }
};

TEST_P(RpDWInfoTable, EveryTypeGetsAColumnAndASecondSyncChangesNothing)
{
    const QVector<TRpTBField> items{Item("RP001", "S", 20), Item("RP002", "C", 6), Item("RP003", "N"),
                                    Item("RP004", "D"), Item("RP005", "M")};
    SyncOrFail(items);
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP001", "RP002", "RP003", "RP004", "RP005"}));
    Store("RP005", {"0012"});
    // Fills the number and the date of the row Store has just made, so the second sync has values
    // of several types to preserve.
    ASSERT_TRUE(
        Conn().ExecSQLValues("UPDATE " + Table + " SET RP003=?, RP004=? WHERE sDWID=1", {12.5, QDate(2025, 3, 1)}));

    Answer answer;
    const TRpDWInfoSync again = Sync(items, answer);
    EXPECT_EQ(again.Result, TRpDWInfoSync::Done);
    // The types read back from the database must be recognised as the ones asked for. Otherwise an
    // unchanged list would remake columns at each sync.
    EXPECT_FALSE(again.ColumnChanged);
    EXPECT_TRUE(answer.questions.isEmpty());
    EXPECT_EQ(Values("RP003"), QStringList{"12.5"});
    EXPECT_EQ(Values("RP004"), QStringList{"2025-03-01"});
    EXPECT_EQ(Values("RP005"), QStringList{"0012"}); // long text keeps its leading zeros
}

struct ChangeCase
{
    const char *name;
    TRpTBField from, to;
    bool remade; // the column is made again (it moves to the end)
    QVariantList stored;
    bool asks;
    QStringList after; // when the question is answered yes
};

// A value is kept when it fits the new type and becomes null when it does not. A number going to
// text of length 5 keeps 12.5 with its 4 characters and loses 123456.5 with its 8. Going to a
// number, "x" and the empty text both end as null. Text and code of the same length share a column
// type, so that change leaves the column in place.
const ChangeCase kChanges[] = {
    {"longer text", Item("RP001", "S", 20), Item("RP001", "S", 40), true, {"一二三"}, false, {"一二三"}},
    {"text to code", Item("RP001", "S", 6), Item("RP001", "C", 6), false, {"01"}, false, {"01"}},
    {"shorter text", Item("RP001", "S", 10), Item("RP001", "S", 3), true, {"abc", "abcd"}, true, {"abc", "-"}},
    {"text to long text", Item("RP001", "S", 10), Item("RP001", "M"), true, {"0012"}, false, {"0012"}},
    {"text to number", Item("RP001", "S", 10), Item("RP001", "N"), true, {"12.5", "x", ""}, true, {"12.5", "-", "-"}},
    {"number to text", Item("RP001", "N"), Item("RP001", "S", 5), true, {12.5, 123456.5}, true, {"12.5", "-"}},
    {"text to date",
     Item("RP001", "S", 10),
     Item("RP001", "D"),
     true,
     {"2025-03-01", "soon"},
     true,
     {"2025-03-01", "-"}},
    {"date to text", Item("RP001", "D"), Item("RP001", "S", 10), true, {QDate(2025, 3, 1)}, false, {"2025-03-01"}},
    {"long text to text", Item("RP001", "M"), Item("RP001", "S", 4), true, {"abcd", "abcde"}, true, {"abcd", "-"}},
};

TEST_P(RpDWInfoTable, AChangedItemKeepsEveryValueItsNewTypeCanHold)
{
    for (const ChangeCase &c : kChanges) {
        SCOPED_TRACE(c.name);
        // RP002 stands behind RP001 on purpose: a remade RP001 is added at the end, and the
        // swapped order below shows it.
        SyncOrFail({c.from, Item("RP002", "S", 5)});
        Store("RP001", c.stored);

        Answer answer;
        const TRpDWInfoSync sync = Sync({c.to, Item("RP002", "S", 5)}, answer);
        EXPECT_EQ(sync.Result, TRpDWInfoSync::Done);
        EXPECT_EQ(sync.ColumnChanged, c.remade);
        // One question covers the whole change, however many values are lost.
        EXPECT_EQ(answer.questions.size(), c.asks ? 1 : 0);
        EXPECT_EQ(Values("RP001").join('|').toStdString(), c.after.join('|').toStdString());
        const QStringList columns = c.remade ? QStringList{"SDWID", "SFLAG", "RP002", "RP001"}
                                             : QStringList{"SDWID", "SFLAG", "RP001", "RP002"};
        EXPECT_EQ(Columns(), columns);
        // The cases share one database, so the table must go before the next case creates RP001
        // with another type.
        EXPECT_TRUE(Conn().ExecSQL("DROP TABLE " + Table));
    }
}

// Three losses are declined in turn: shortening RP001 costs one unit its "abcd", dropping RP001
// costs both units a value, and dropping the whole list costs both their information. Each later
// sync starts from the table the declined one left, so a partial change would show in the counts.
TEST_P(RpDWInfoTable, ADeclinedLossLeavesTheTableAsItWas)
{
    SyncOrFail({Item("RP001", "S", 10), Item("RP002", "S", 5)});
    Store("RP001", {"abc", "abcd"});
    Answer no{false};

    EXPECT_EQ(Sync({Item("RP001", "S", 3), Item("RP002", "S", 5)}, no).Result, TRpDWInfoSync::Declined);
    EXPECT_EQ(Sync({Item("RP002", "S", 5)}, no).Result, TRpDWInfoSync::Declined);
    EXPECT_EQ(Sync({}, no).Result, TRpDWInfoSync::Declined);
    ASSERT_EQ(no.questions.size(), 3) << no.questions.join('\n').toStdString();
    SCOPED_TRACE(no.questions.join('\n').toStdString());
    EXPECT_TRUE(no.questions[0].contains("RP001") && no.questions[0].contains("1 个单位"));
    EXPECT_TRUE(no.questions[1].contains("RP001") && no.questions[1].contains("2 个单位"));
    EXPECT_TRUE(no.questions[2].contains("2 个单位"));
    // Even "abc", which would have fitted the shorter column, is still in the original one.
    EXPECT_EQ(Values("RP001"), (QStringList{"abc", "abcd"}));
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP001", "RP002"}));
    // Accepted, the change goes through with the values that fit.
    SyncOrFail({Item("RP001", "S", 10), Item("RP002", "S", 5)});
}

TEST_P(RpDWInfoTable, AnItemWithoutValuesGoesWithoutAQuestion)
{
    SyncOrFail({Item("RP001", "S", 10), Item("RP002", "S", 5)});
    // Only RP002 gets a value, so RP001 can be dropped unasked although the table has a row.
    Store("RP002", {"x"});
    SyncOrFail({Item("RP002", "S", 5)});
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP002"}));

    Answer yes;
    EXPECT_EQ(Sync({Item("RP003", "S", 5)}, yes).Result, TRpDWInfoSync::Done);
    // Replacing RP002 by RP003 loses the "x". The question is about the dropped item; the new
    // column needs none.
    EXPECT_EQ(yes.questions.size(), 1);
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP003"}));
}

TEST_P(RpDWInfoTable, TheLastItemTakesTheTableAndTheNextOneMakesItAgain)
{
    SyncOrFail({Item("RP001", "S", 10)});
    SyncOrFail({}); // no unit has information: nothing to ask
    EXPECT_FALSE(Conn().TableExists(Table));

    SyncOrFail({Item("RP001", "S", 10)});
    Store("RP001", {"a"});
    Answer yes;
    EXPECT_EQ(Sync({}, yes).Result, TRpDWInfoSync::Done);
    // This time a unit has a value, so removing the whole table is asked about, and once only.
    EXPECT_EQ(yes.questions.size(), 1);
    EXPECT_FALSE(Conn().TableExists(Table));

    SyncOrFail({Item("RP002", "N")});
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP002"}));
    // The keys are the table's primary key.
    Store("RP002", {1.0});
    // Unit 1 with flag 2 was stored just above, so the key must refuse a second row for it.
    EXPECT_FALSE(Conn().ExecSQL("INSERT INTO " + Table + " (sDWID, sFlag) VALUES (1, 2)"));
}

// Existing columns are not moved to match the list. RP004 and RP003 are added behind them in the
// order of the list, not of their ids.
TEST_P(RpDWInfoTable, ReorderedItemsKeepTheirColumnsAndNewOnesFollowItemOrder)
{
    SyncOrFail({Item("RP001", "S", 10), Item("RP002", "S", 10)});
    SyncOrFail({Item("RP004", "N"), Item("RP002", "S", 10), Item("RP003", "N"), Item("RP001", "S", 10)});
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP001", "RP002", "RP004", "RP003"}));
}

// The table is made by hand with a lower-case column. Were names compared by case, the sync would
// take rp001 for a dropped item and RP001 for a new one, and "abc" would be lost.
TEST_P(RpDWInfoTable, ColumnNamesAreComparedWithoutCase)
{
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + Table
                               + " (sDWID int, sFlag smallint, rp001 varchar(10), "
                                 "CONSTRAINT "
                               + Table + "_Constraint PRIMARY KEY (sDWID, sFlag))"));
    Store("rp001", {"abc"});
    SyncOrFail({Item("RP001", "S", 10), Item("Rp002", "N")});
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP001", "RP002"}));
    EXPECT_EQ(Values("RP001"), QStringList{"abc"});
}

// The overload without a list reads the items of class 1, table set 2. They come in ItemOrder,
// which puts RP002 before RP001, and RP009 of table set 3 must not appear.
TEST_P(RpDWInfoTable, TheItemsAreReadFromTheTableSetWhenNotGiven)
{
    ASSERT_TRUE(
        Conn().ExecSQL("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
                       "VALUES (1, 2, 'RP002', '电话', 'S', 20, 1), (1, 2, 'RP001', '人数', 'N', 0, 2), "
                       "(1, 3, 'RP009', '其他', 'S', 5, 1)"));
    Answer answer;
    EXPECT_EQ(SyncDWInfoTable(Conn(), 1, 2, answer.Confirm()).Result, TRpDWInfoSync::Done);
    EXPECT_EQ(Columns(), (QStringList{"SDWID", "SFLAG", "RP002", "RP001"}));
}

KORP_DB_TEST_ENGINES(RpDWInfoTable);

} // namespace
