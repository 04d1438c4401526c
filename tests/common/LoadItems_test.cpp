/*
 * Checks which fields TveOtherFun::LoadItems puts into a list, in what order and with what
 * details. The fixture adds one set and item to the personnel data, and Load turns a combination
 * of choices into a plain list of item ids. One test goes through the choices, the other breaks
 * the tables to see what a failed load leaves behind. The database kind in LoginGlobals() also
 * affects the result, so it is changed and put back within the test.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "veFieldManger.h"
#include "veOtherFun.h"

namespace {

class LoadItemsTest : public KorpPersonnelTest
{
protected:
    // Adds one item in a set of DBType 3, which gives the kind3 choice exactly one field to add.
    void FillDatabase() override
    {
        InsertRows("insert into SetTable (SetID, SetName, DBType, Selected) values (?, ?, ?, '1')",
                   {{"K01", "其他", "3"}});
        InsertRows("insert into SetItems (SetID, ItemID, ItemName, ItemType, Selected) values (?, ?, ?, 'S', '1')",
                   {{"K01", "K0101", "其他项"}});
    }

    QStringList Load(bool selected, bool unselected, bool persons, bool units, bool kind3 = false)
    {
        TveFields fields;
        // A marker already in the list shows whether a load replaced the contents or left them
        // alone.
        fields.Add()->ItemID = "BEFORE";
        TveOtherFun::LoadItems(Conn(), fields, selected, unselected, persons, units, kind3);
        QStringList ids;
        for (int i = 0; i < fields.GetCount(); ++i)
            ids << fields.GetField(i)->ItemID;
        return ids;
    }
};

TEST_P(LoadItemsTest, ChoicesOfSetsAndBuiltItems)
{
    const QStringList personItems = {"A0101", "A0107", "A0111", "A0124", "A0131", "A0141", "A0199", "B0001",
                                     "B0002", "A0188", "A0201", "A0205", "A0405", "A0415", "A0420", "A0505"};
    EXPECT_EQ(Load(true, true, true, false), personItems) << "by set, built first, item order: unbuilt (NULL) last";
    // The counts fit together: 13 built and 3 unbuilt person items make 16, two unit items make
    // 18, and the kind 3 item makes 19.
    EXPECT_EQ(Load(true, false, true, false).size(), 13);
    EXPECT_EQ(Load(false, true, true, true), QStringList({"A0188", "A0420", "A0505"}));
    EXPECT_EQ(Load(true, true, false, true), QStringList({"B0105", "B0110"}));
    EXPECT_EQ(Load(true, true, true, true).size(), 18);
    EXPECT_EQ(Load(true, true, true, true, true).size(), 19) << "kind 3 on the SQL Server kind";
    LoginGlobals().DBType = 1;
    EXPECT_EQ(Load(true, true, true, true, true).size(), 18);
    // Put back to 0 so that the calls below run with the kind they started with.
    LoginGlobals().DBType = 0;
    EXPECT_EQ(Load(false, false, true, true), QStringList({"BEFORE"})) << "no choice: left as it was";
    EXPECT_EQ(Load(true, true, false, false), QStringList({"BEFORE"}));

    TveFields fields;
    TveOtherFun::LoadItems(Conn(), fields, true, false, false, true, false);
    // Counted from 0, so this is B0110, the second of the two unit items.
    const TveField *staff = fields.GetField(1);
    EXPECT_EQ(staff->SetID, "B01");
    EXPECT_EQ(staff->ItemName, "编制人数");
    EXPECT_EQ(staff->ItemType, "N");
    EXPECT_EQ(staff->ItemLen, 6);
    EXPECT_EQ(staff->DispWidth, 8);
    EXPECT_TRUE(staff->CodeID.isEmpty());
}

TEST_P(LoadItemsTest, AFailureKeepsTheList)
{
    // The view goes first, as an engine such as PostgreSQL refuses to drop a table that a view
    // still reads.
    ASSERT_TRUE(Conn().ExecSQL("DROP VIEW View_Jq_SetItems"));
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE SetItems"));
    TveFields fields;
    fields.Add()->ItemID = "KEPT";
    EXPECT_THROW(TveOtherFun::LoadItems(Conn(), fields, true, true, true, true, false), EDatabaseError);
    // The old field must survive, so the list may be emptied only after the query has succeeded.
    ASSERT_EQ(fields.GetCount(), 1);
}

KORP_DB_TEST_ENGINES(LoadItemsTest);

} // namespace
