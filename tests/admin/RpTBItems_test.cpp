#include "AdminCatalogTest.h"
#include "RpDWInfoTable.h"
#include "RpKey_Lib.h"
#include "RpTBItems.h"

namespace {

TEST(RpTBItemTexts, TypeNamesFollowTheFirstLetter)
{
    const std::pair<const char *, const char *> cases[] = {
        {"C", "代码型"},  {"d", "日期型"},   {"M", "备注型"}, {"N", "数值型"},
        {"Sx", "字符型"}, {"X", "未知类型"}, {"", ""},
    };
    for (const auto &[type, name] : cases)
        EXPECT_EQ(TBItemTypeName(type).toStdString(), std::string(name)) << type;
}

TRpTempletItemInput Input(const char *id, const char *type, const char *len = "10")
{
    TRpTempletItemInput input;
    input.ItemID = id;
    input.ItemName = "电话";
    input.TypeText = type;
    input.LenText = len;
    return input;
}

TEST(RpTBItemTexts, TheChecksRefuseInTheirOrder)
{
    const auto with = [](TRpTempletItemInput input, const std::function<void(TRpTempletItemInput &)> &change) {
        change(input);
        return input;
    };
    const struct
    {
        const char *name;
        TRpTempletItemInput input;
        const char *refusal;
    } cases[] = {
        {"short id", Input("RP01", ""), "指标代号必须为5位"},
        {"long id", Input("RP0001", "字符型"), "指标代号必须为5位"},
        {"prefix", Input("RQ000", "字符型"), "指标必须以字符\"Rp\" 打头"},
        {"no name", with(Input("RP001", ""), [](auto &i) { i.ItemName.clear(); }), "指标名称不能为空"},
        {"no type", Input("RP001", ""), "指标类型不能为空"},
        {"code without set", Input("RP001", "代码型"), "代码型指标必须录入，指标长度　和　代码类"},
        {"code without length", with(Input("RP001", "代码型", ""), [](auto &i) { i.CodeSetText = "A 性别"; }),
         "代码型指标必须录入，指标长度　和　代码类"},
        {"text without length", Input("RP001", "字符型", ""), "字符型指标必须录入指标长度"},
        {"number without length", Input("RP001", "数字型", ""), "数字型指标必须录入指标长度"},
        {"code set not chosen", with(Input("RP001", "代码型"), [](auto &i) { i.CodeSetText = "A 性别"; }),
         "代码型指标必须指定代码类"},
        {"length not a number", Input("RP001", "字符型", "1x"), "指标长度 必须为(0...9)的数字"},
        {"length zero", Input("RP001", "数字型", "0"), "指标长度 必须大于 零"},
        {"no minimum", with(Input("RP001", "字符型"), [](auto &i) { i.NotEmptyChecked = true; }),
         "输入最小长度不能为空"},
        {"minimum too long",
         with(Input("RP001", "字符型"),
              [](auto &i) {
                  i.NotEmptyChecked = true;
                  i.InputLenText = "11";
              }),
         "指标长度必须大于等于输入最小长度"},
        {"code too short",
         with(Input("RP001", "代码型", "2"),
              [](auto &i) {
                  i.CodeSetText = "A 性别";
                  i.CodeSetChosen = true;
                  i.CodeItemMaxLen = 3;
              }),
         "长度太小，不够存放该代码类型的数据"},
        {"text", Input("RP001", "字符型"), ""},
        {"date without length", Input("RP999", "日期型", ""), ""},
        {"memo", Input("RP002", "备注型", "x"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckTBItemInput(c.input).toStdString(), std::string(c.refusal)) << c.name;
}

class RpTBItems : public AdminCatalogTest
{
protected:
    TRpTempletItemInfo Item(const char *id, const char *name, const char *type = "S", int len = 10)
    {
        TRpTempletItemInfo item;
        item.ClassID = 1;
        item.TBID = 1;
        item.ItemID = id;
        item.ItemName = name;
        item.ItemType = type;
        item.ItemLen = len;
        return item;
    }
    QStringList IdsInOrder()
    {
        return Rows("SELECT ItemID, ItemOrder FROM Rp_TBItems WHERE sClassID=1 AND sTBID=1 ORDER BY ItemOrder");
    }
};

TEST_P(RpTBItems, ProposedIdsCountOnFromTheHighest)
{
    EXPECT_EQ(ProposeTBItemID(Conn(), 1, 1), "RP001");
    const std::pair<const char *, const char *> cases[] = {{"RP009", "RP010"}, {"RP0A9", "RP0B0"}, {"RP999", "RQ000"}};
    for (const auto &[stored, next] : cases) {
        ASSERT_TRUE(InsertTBItem(Conn(), Item(stored, stored)));
        EXPECT_EQ(ProposeTBItemID(Conn(), 1, 1).toStdString(), std::string(next));
        EXPECT_EQ(ProposeTBItemID(Conn(), 1, 2), "RP001"); // another table set
    }
}

TEST_P(RpTBItems, ItemsAreStoredWholeAndKeptInOrder)
{
    TRpTempletItemInfo phone = Item("RP001", "电话");
    phone.NotEmpty = true;
    phone.ItemInputLen = 7;
    ASSERT_TRUE(InsertTBItem(Conn(), phone));
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP002", "人数", "N", 8)));
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP003", "成立日期", "D", 0)));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP001 1", "RP002 2", "RP003 3"}));
    EXPECT_EQ(Conn().QueryInt("SELECT ItemAllowEmpty FROM Rp_TBItems WHERE ItemID='RP001'"), 0);
    EXPECT_EQ(Conn().QueryInt("SELECT ItemAllowEmpty FROM Rp_TBItems WHERE ItemID='RP002'"), 1);

    // A delete leaves a gap until a move numbers the list again.
    ASSERT_TRUE(DeleteTBItem(Conn(), 1, 1, "RP002"));
    EXPECT_FALSE(DeleteTBItem(Conn(), 1, 1, "RP002"));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP001 1", "RP003 3"}));
    ASSERT_TRUE(StoreTBItemOrder(Conn(), 1, 1, {"RP003", "RP001"}));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP003 1", "RP001 2"}));
}

TEST_P(RpTBItems, UniquenessLeavesOutTheItemBeingChanged)
{
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP001", "电话")));
    EXPECT_TRUE(TBItemIDExists(Conn(), 1, 1, "RP001"));
    EXPECT_FALSE(TBItemIDExists(Conn(), 1, 1, "RP001", "RP001"));
    EXPECT_FALSE(TBItemIDExists(Conn(), 1, 2, "RP001"));
    EXPECT_TRUE(TBItemNameExists(Conn(), 1, 1, "电话"));
    EXPECT_FALSE(TBItemNameExists(Conn(), 1, 1, "电话", "电话"));
}

TEST_P(RpTBItems, ANewIdTakesTheUnitsValuesWithIt)
{
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP001", "电话")));
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP002", "人数", "N", 8)));
    const auto sync = [&] { return SyncDWInfoTable(Conn(), 1, 1, [](const QString &) { return false; }); };
    ASSERT_EQ(sync().Result, TRpDWInfoSync::Done);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_DWInfo_1_1 (sDWID, sFlag, RP001) VALUES (1, 2, '1234567')"));

    TRpTempletItemInfo renamed = Item("RP005", "联系电话");
    ASSERT_TRUE(UpdateTBItem(Conn(), "RP001", renamed));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP005 1", "RP002 2"}));
    EXPECT_EQ(sync().Result, TRpDWInfoSync::Done); // nothing to ask: no value is lost
    EXPECT_EQ(Conn().QueryStr("SELECT RP005 FROM Rp_DWInfo_1_1 WHERE sDWID=1"), "1234567");

    EXPECT_FALSE(UpdateTBItem(Conn(), "RP009", Item("RP006", "x"))); // no such item
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP005 1", "RP002 2"}));
}

KORP_DB_TEST_ENGINES(RpTBItems);

} // namespace
