#include "KorpDbTest.h"
#include "RpUserRights.h"

namespace {

// Table set 1.1 with sub-tables 1 to 4 and units 1 (甲), 2 (乙) of kind 2 and
// 3 (丙) of kind 1. 张三 holds rights "B", "M", "B,M" and "" on the
// sub-tables and the unit 甲 (granted as 甲 in table set 1.2 too); 李四 is in
// the administrators' group.
class RpUserRights : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder) VALUES (1, 1, ?, ?, ?)",
                   {{1, "一", 1}, {2, "二", 2}, {3, "三", 3}, {4, "四", 4}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 1, ?, ?, ?, ?)",
                   {{1, 2, "甲", 1}, {2, 2, "乙", 2}, {3, 1, "丙", 3}});
        InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES ('张三', 1, 1, ?, ?)",
                   {{1, "B"}, {2, "M"}, {3, "B,M"}, {4, ""}});
        InsertRows("INSERT INTO Rp_DWPriv (SOwnerUser, SClassID, sTBID, sDWName, sFlag) VALUES ('张三', 1, ?, ?, 2)",
                   {{1, "甲"}, {2, "乙"}});
        InsertRows("INSERT INTO LoginGroup (GroupID, GroupName) VALUES (?, ?)", {{1, "管理员"}});
        InsertRows("INSERT INTO LoginUsers (UserID, UserName, GroupID) VALUES (?, ?, ?)", {{1, "李四", 1}});
    }
};

TEST_P(RpUserRights, ARightNeedsTheSubTableAndTheUnit)
{
    if (IsSkipped())
        return;
    const struct
    {
        const char *user;
        int zb, dw, flag;
        TRpRight right;
    } cases[] = {
        {"张三", 1, 1, 2, TRpRight::Browse}, {"张三", 2, 1, 2, TRpRight::Modify}, {"张三", 3, 1, 2, TRpRight::Modify},
        {"张三", 4, 1, 2, TRpRight::None},   // a right without a letter is none
        {"张三", 3, 2, 2, TRpRight::None},   // 乙 is granted in another table set only
        {"张三", 3, 3, 1, TRpRight::Modify}, // units of other kinds need no grant
        {"王五", 3, 3, 1, TRpRight::None},   {"李四", 4, 2, 2, TRpRight::Modify}, {"管理员", 4, 2, 2, TRpRight::Modify},
    };
    for (const auto &c : cases) {
        const QString user = QString::fromUtf8(c.user);
        EXPECT_EQ(ReadRpReportRight(Conn(), user, {1, 1, c.zb, c.dw, c.flag}), c.right)
            << c.user << " " << c.zb << " " << c.dw;
    }
    EXPECT_THROW(RequireRpReportRight(Conn(), "张三", {1, 1, 1, 1, 2}, TRpRight::Modify), ERpRightsError);
    EXPECT_EQ(RequireRpReportRight(Conn(), "张三", {1, 1, 1, 1, 2}, TRpRight::Browse), TRpRight::Browse);
    // Clearing needs the modify right and every unit.
    EXPECT_THROW(RequireRpClearRight(Conn(), "张三", 1, 1, 2, 2), ERpRightsError);
    EXPECT_NO_THROW(RequireRpClearRight(Conn(), "李四", 1, 1, 1, 2));
}

TEST_P(RpUserRights, ListsHoldWhatIsGranted)
{
    if (IsSkipped())
        return;
    const auto ids = [](const QList<TRpCatalogEntry> &entries) {
        QList<int> list;
        for (const TRpCatalogEntry &entry : entries)
            list << entry.ID;
        return list;
    };
    EXPECT_EQ(ids(ReadGrantedRpZBs(Conn(), "张三", 1, 1)), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(ReadGrantedRpDWs(Conn(), "张三", 1, 1, 2)), QList<int>{1});
    EXPECT_EQ(ids(ReadGrantedRpDWs(Conn(), "张三", 1, 1, 1)), QList<int>{3});
    EXPECT_EQ(ids(ReadGrantedRpDWs(Conn(), "李四", 1, 1, 2)), (QList<int>{1, 2}));
    EXPECT_TRUE(ReadGrantedRpZBs(Conn(), "王五", 1, 1).isEmpty());
}

KORP_DB_TEST_ENGINES(RpUserRights);

} // namespace
