/*
 * Runs the catalog's number proposals, add checks, ordering and cover item saves against a
 * database filled by AdminCatalogTest, and reads the tables back to see what was stored. Systems
 * stand in Rp_TBClass, their table sets in Rp_TB and the sub-tables in Rp_ZB, linked by sClassID
 * and sTBID. The expected numbers rest on the seeded rows, so a change to that data changes them
 * too. The two TEST cases need no database and cover plain text and number functions.
 */
#include "AdminCatalogTest.h"
#include "RpTempletCatalog.h"
#include "frmRpChangeOrderUnt.h"
#include "frmRpItemAddUnt.h"

namespace {

class RpTempletCatalog : public AdminCatalogTest
{};

TEST_P(RpTempletCatalog, ProposedIdsFollowTheHighestOne)
{
    // Systems 1 and 2 are seeded, so the highest number plus one is 3. Table sets are numbered
    // within their system: system 1 holds 1 and 2 and gives 3, while system 7 holds none and
    // starts at 1.
    EXPECT_EQ(ProposeClassID(Conn()), 3);
    EXPECT_EQ(ProposeTBID(Conn(), 1), 3);
    EXPECT_EQ(ProposeTBID(Conn(), 7), 1);
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_TB SET sTBID=9999 WHERE sClassID=2"));
    // The proposal is not capped: 9999 gives 10000, a number CheckRpItemAdd then refuses as
    // outside 1--9999.
    EXPECT_EQ(ProposeTBID(Conn(), 2), 10000);
    ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_TBClass WHERE 1=1"));
    EXPECT_EQ(ProposeClassID(Conn()), 1);
}

struct AddCase
{
    // 0 adds a system, 1 adds a table set to the system in ClassID.
    uint8_t kind;
    const char *id;
    const char *name;
    const char *refusal; // empty: accepted
};

// Each check in its turn: the earlier refusal wins.
const AddCase kAddCases[] = {
    {0, "x", "", "系统编号必须为一整数"},
    {0, "", "新系统", "系统编号必须为一整数"},
    {0, "0", "", "系统编号必须为 1--9999 间的一个整数"},
    {0, "10000", "新系统", "系统编号必须为 1--9999 间的一个整数"},
    {0, "3", "  ", "系统名称不能为空"},
    {0, "1", "工资统计", "编号为 1 的系统已经存在"},
    {0, "3", "工资统计", "工资统计 已经存在"},
    {0, "3", "新系统", ""},
    {0, "9999", "人员统计2", ""},
    {1, "1.5", "新套表", "套表编号必须为一整数"},
    {1, "-1", "新套表", "套表编号必须为 1--9999 间的一个整数"},
    {1, "3", "", "套表名称不能为空"},
    {1, "2", "新套表", "编号为 2 的套表已经存在"},
    {1, "3", "年报", "套表 年报 已经存在"},
    {1, "3", "季报", ""}, // the name of another system's table set
    {1, "3", "半年报", ""},
};

TEST_P(RpTempletCatalog, ANewSystemOrTableSetIsCheckedInOrder)
{
    for (const AddCase &c : kAddCases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name);
        TRpItemAddPar par;
        par.Kind = c.kind;
        // Makes the duplicate checks for table sets look in system 1, where 年报 is taken and 季报 is
        // not.
        par.ClassID = 1;
        EXPECT_EQ(CheckRpItemAdd(Conn(), par, c.id, c.name).toStdString(), std::string(c.refusal));
    }
}

TEST_P(RpTempletCatalog, NamesInUseAreFoundWithoutCase)
{
    // The seeded names are Chinese and have no case, so a Latin name is stored first.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_TBClass SET sName='Wage' WHERE sClassID=1"));
    EXPECT_TRUE(ClassNameExists(Conn(), "WAGE"));
    EXPECT_FALSE(ClassNameExists(Conn(), "wage", 1)); // its own name, when renaming it
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_TB SET sName='Monthly' WHERE sClassID=1 AND sTBID=1"));
    EXPECT_TRUE(TBNameExists(Conn(), 1, "monthly"));
    // The same name is free in system 2, as table set names need to differ only within one system.
    EXPECT_FALSE(TBNameExists(Conn(), 2, "monthly"));
}

TEST_P(RpTempletCatalog, OrderIsNumberedOneToNInTheGivenOrder)
{
    const auto ids = [](const QVector<TRpOrderEntry> &entries) {
        QVector<int32_t> result;
        for (const TRpOrderEntry &e : entries)
            result << e.ID;
        return result;
    };
    EXPECT_EQ(ids(ReadOrderEntries(Conn(), TRpCatalogLevel::ZB, 1, 1)), (QVector<int32_t>{1, 2}));
    // The position in the list becomes sDispOrder: sub-table 2 gets 1 and sub-table 1 gets 2.
    ASSERT_TRUE(StoreOrder(Conn(), TRpCatalogLevel::ZB, 1, 1, {2, 1}));
    EXPECT_EQ(ids(ReadOrderEntries(Conn(), TRpCatalogLevel::ZB, 1, 1)), (QVector<int32_t>{2, 1}));
    // Other table sets keep theirs.
    EXPECT_EQ(Conn().QueryInt("SELECT sDispOrder FROM Rp_ZB WHERE sClassID=1 AND sTBID=2"), 1);

    // Levels above the sub-table have no parent number to give for the missing parts, and -1 fills
    // those places.
    ASSERT_TRUE(StoreOrder(Conn(), TRpCatalogLevel::Class, -1, -1, {2, 1}));
    EXPECT_EQ(Rows("SELECT sName FROM Rp_TBClass ORDER BY sDispOrder"), (QStringList{"人员统计", "工资统计"}));
    ASSERT_TRUE(StoreOrder(Conn(), TRpCatalogLevel::TB, 1, -1, {2, 1}));
    EXPECT_EQ(Rows("SELECT sName FROM Rp_TB WHERE sClassID=1 ORDER BY sDispOrder"), (QStringList{"年报", "月报"}));
}

TEST(RpCatalogTexts, OrderTextsKeepTheirIdAndNameWhenRenumbered)
{
    // A text without a number gets one in front; a text that has one gets it replaced, so 1>
    // becomes 12> and not 12> 1>. The blank inside the name has to survive both.
    EXPECT_EQ(NumberedOrderText(1, " [3]月 报"), "1> [3]月 报");
    EXPECT_EQ(NumberedOrderText(12, "1> [3]月 报"), "12> [3]月 报");
}

TEST(RpCatalogTexts, CoverItemIdsCountOnFromTheHighest)
{
    // Numbers count in base 36 with capital letters, padded to six places: 9 is followed by A, and
    // Z carries to 10. The highest number decides, not the last in the list, so 3, B, 4 gives C.
    const struct
    {
        QStringList ids;
        const char *next;
    } cases[] = {
        {{}, "000001"},
        {{"000009"}, "00000A"},
        {{"00000Z"}, "000010"},
        {{"000003", "00000B", "000004"}, "00000C"},
    };
    for (const auto &c : cases) {
        QVector<TRpTBInfoItem> items;
        for (const QString &id : c.ids)
            items.append({id, id});
        EXPECT_EQ(NextTBInfoItemID(items).toStdString(), std::string(c.next)) << c.ids.join(',').toStdString();
    }
}

TEST_P(RpTempletCatalog, SavedCoverItemsReplaceTheListAndTakeTheValuesOfDroppedOnes)
{
    InsertRows("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)",
               {{"000001", "填报单位", 1}, {"000002", "负责人", 2}});
    InsertRows("INSERT INTO Rp_TBInfo (sClassID, sTBID, sItemID, sValue) VALUES (?, ?, ?, ?)",
               {{1, 1, "000001", "某局"}, {1, 1, "000002", "张三"}, {2, 1, "000002", "李四"}});

    // The new list drops 000002, keeps 000001 and adds 000003 in front. The list order is what
    // ReadTBInfoItems returns, not the order of the numbers, and the quote in the name must reach
    // the table unharmed.
    ASSERT_TRUE(SaveTBInfoItems(Conn(), {{"000003", "电话"}, {"000001", "填报单位'"}}));
    const QVector<TRpTBInfoItem> items = ReadTBInfoItems(Conn());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].ItemID, "000003");
    EXPECT_EQ(items[1].ItemName, "填报单位'");
    // The values of 000002 go in both systems that had one, while 000001 keeps its value although
    // its name changed.
    EXPECT_EQ(Rows("SELECT sValue FROM Rp_TBInfo"), QStringList{"某局"});

    ASSERT_TRUE(SaveTBInfoItems(Conn(), {}));
    EXPECT_TRUE(ReadTBInfoItems(Conn()).isEmpty());
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_TBInfo"), 0);
}

TEST_P(RpTempletCatalog, AFailedSaveKeepsTheOldCoverItems)
{
    InsertRows("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)",
               {{"000001", "填报单位", 1}});
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_TBInfo")); // the last step of the save fails
    // The old item is still there afterwards, so whatever the save wrote before the failing step
    // has to be undone with it.
    EXPECT_FALSE(SaveTBInfoItems(Conn(), {{"000002", "电话"}}));
    const QVector<TRpTBInfoItem> items = ReadTBInfoItems(Conn());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].ItemName, "填报单位");
}

KORP_DB_TEST_ENGINES(RpTempletCatalog);

} // namespace
