/*
 * Tests the item functions without a window: the checks on typed input, the storing of items in
 * Rp_TBItems, and the unit table Rp_DWInfo_1_1, whose columns follow the items. SyncDWInfoTable
 * brings that table in line with the stored items and asks a callback when values would be lost.
 * ChangeTBItems runs a change and the table's adjustment together, so that a "no" or a failure
 * leaves both as they were. An item must be stored and synced before a value can be saved under
 * its id.
 */
#include "AdminCatalogTest.h"
#include "RpDWInfoTable.h"
#include "RpDWInfoValues.h"
#include "RpKey_Lib.h"
#include "RpTBItems.h"

#include <QSqlRecord>
#include <functional>

namespace {

TEST(RpTBItemTexts, TypeNamesFollowTheFirstLetter)
{
    // Only the first letter counts, in either case: "d" is a date and "Sx" a text. An unknown
    // letter has a name of its own, while an empty type gives an empty text.
    const std::pair<const char *, const char *> cases[] = {
        {"C", "代码型"},  {"d", "日期型"},   {"M", "备注型"}, {"N", "数值型"},
        {"Sx", "字符型"}, {"X", "未知类型"}, {"", ""},
    };
    for (const auto &[type, name] : cases)
        EXPECT_EQ(TBItemTypeName(type).toStdString(), std::string(name)) << type;
}

TRpTempletItemInput Input(const char *id, const char *type, const char *len = "10")
{
    // The name is filled in and the length defaults to "10", so a case is refused only for what it
    // passes or changes itself.
    TRpTempletItemInput input;
    input.ItemID = id;
    input.ItemName = "电话";
    input.TypeText = type;
    input.LenText = len;
    return input;
}

TEST(RpTBItemTexts, TheChecksRefuseInTheirOrder)
{
    // Takes the input by value, changes the copy and returns it, so that a row of the table can
    // adjust fields Input does not take.
    const auto with = [](TRpTempletItemInput input, const std::function<void(TRpTempletItemInput &)> &change) {
        change(input);
        return input;
    };
    // The rows are single failures mixed with inputs that fail twice and so fix the order: "RP01"
    // without a type is refused for its id, and a missing name is reported before a missing type.
    // Dates and memos need no length; for a memo even "x" passes.
    const struct
    {
        const char *name;
        TRpTempletItemInput input;
        const char *refusal;
    } cases[] = {
        {"short id", Input("RP01", ""), "指标代号必须为5位"},
        {"long id", Input("RP0001", "字符型"), "指标代号必须为5位"},
        {"prefix", Input("RQ000", "字符型"), "指标必须以字符\"Rp\" 打头"},
        {"quote", Input("RP'X'", "字符型"), "指标代号只能由字母和数字组成"},
        {"comment", Input("RP--X", "字符型"), "指标代号只能由字母和数字组成"},
        {"bracket", Input("RP)--", "字符型"), "指标代号只能由字母和数字组成"},
        {"comma", Input("RP,XY", "字符型"), "指标代号只能由字母和数字组成"},
        {"blank", Input("RP 1A", "字符型"), "指标代号只能由字母和数字组成"},
        {"wide letters", Input("RP甲乙丙", "字符型"), "指标代号只能由字母和数字组成"},
        {"letters and digits", Input("RPA0Z", "字符型"), ""},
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
                  // The minimum is compared with the item's length: 11 is one more than the
                  // default of 10.
                  i.NotEmptyChecked = true;
                  i.InputLenText = "11";
              }),
         "指标长度必须大于等于输入最小长度"},
        {"code too short",
         with(Input("RP001", "代码型", "2"),
              [](auto &i) {
                  i.CodeSetText = "A 性别";
                  // Text in the code set box is not enough: without this flag the input is refused
                  // before its length is looked at. With it the comparison is reached, and length
                  // 2 cannot hold codes of 3 characters.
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

// The members are public because the changes in the last test are lambdas that take the fixture as
// a parameter, and protected members could not be reached through that reference.
class RpTBItems : public AdminCatalogTest
{
public:
    using AdminCatalogTest::Conn;
    TRpTempletItemInfo Item(const char *id, const char *name, const char *type = "S", int len = 10)
    {
        // Class and table set are fixed at 1, matching the queries below. No order number is set,
        // since InsertTBItem gives the next one.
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
    // The id is counted up from the right: 9 turns to 0 and carries, a digit or a letter then
    // moves on by one. RP009 gives RP010, RP0A9 gives RP0B0, and in RP999 the carry reaches the P.
    // The stored ids pile up, and each new one is higher than those before it, so it is the one
    // counted from.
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
    // NotEmpty is stored the other way round: true becomes 0 in ItemAllowEmpty, and the default
    // false becomes 1.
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
    // A delete that finds no row returns false, so a caller can tell that nothing was removed.
    EXPECT_FALSE(DeleteTBItem(Conn(), 1, 1, "RP002"));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP001 1", "RP003 3"}));
    // The position in the list becomes the order number: the first id gets 1, the second 2.
    ASSERT_TRUE(StoreTBItemOrder(Conn(), 1, 1, {"RP003", "RP001"}));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP003 1", "RP001 2"}));
}

TEST_P(RpTBItems, UniquenessLeavesOutTheItemBeingChanged)
{
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP001", "电话")));
    EXPECT_TRUE(TBItemIDExists(Conn(), 1, 1, "RP001"));
    // The last argument names the item being changed, whose own id must not count as taken.
    // Without it, saving an item with its id unchanged would be refused.
    EXPECT_FALSE(TBItemIDExists(Conn(), 1, 1, "RP001", "RP001"));
    EXPECT_FALSE(TBItemIDExists(Conn(), 1, 2, "RP001"));
    EXPECT_TRUE(TBItemNameExists(Conn(), 1, 1, "电话"));
    EXPECT_FALSE(TBItemNameExists(Conn(), 1, 1, "电话", "电话"));
}

TEST_P(RpTBItems, ANewIdTakesTheUnitsValuesWithIt)
{
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP001", "电话")));
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP002", "人数", "N", 8)));
    // The callback refuses, so a question would end in Declined. A result of Done therefore also
    // proves that nothing was asked.
    const auto sync = [&] { return SyncDWInfoTable(Conn(), 1, 1, [](const QString &) { return false; }); };
    // This first sync creates the table with a column for each of the two items; the insert below
    // needs it.
    ASSERT_EQ(sync().Result, TRpDWInfoSync::Done);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_DWInfo_1_1 (sDWID, sFlag, RP001) VALUES (1, 2, '1234567')"));

    TRpTempletItemInfo renamed = Item("RP005", "联系电话");
    // The update renames the column along with the item. If the column stayed RP001, no item would
    // belong to it any more and the next sync would have to drop it with its value. The order
    // number 1 is kept.
    ASSERT_TRUE(UpdateTBItem(Conn(), "RP001", renamed));
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP005 1", "RP002 2"}));
    EXPECT_EQ(sync().Result, TRpDWInfoSync::Done); // nothing to ask: no value is lost
    EXPECT_EQ(Conn().QueryStr("SELECT RP005 FROM Rp_DWInfo_1_1 WHERE sDWID=1"), "1234567");

    EXPECT_FALSE(UpdateTBItem(Conn(), "RP009", Item("RP006", "x"))); // no such item
    EXPECT_EQ(IdsInOrder(), (QStringList{"RP005 1", "RP002 2"}));
}

// An id that is no column name, stored by hand beside a good item: no
// statement takes it, the table and the units' values stay as they were, and
// the item can be given a good id.
TEST_P(RpTBItems, AnIdThatIsNoColumnNameReachesNoStatement)
{
    ASSERT_TRUE(InsertTBItem(Conn(), Item("RP001", "电话")));
    // This callback agrees to everything, so a failure further down cannot come from a "no".
    const auto sync = [&] { return SyncDWInfoTable(Conn(), 1, 1, [](const QString &) { return true; }).Result; };
    ASSERT_EQ(sync(), TRpDWInfoSync::Done);
    const TRpDWInfoKey unit{1, 1, 3, 2};
    TRpTBFields fields;
    fields.LoadFromDB(1, 1, Conn());
    ASSERT_TRUE(SaveDWInfoValues(Conn(), unit, fields, {"1234567"}));
    const QString table = GetDWInfoTableName(1, 1);
    const auto columns = [&] {
        // The condition matches no row, but the result still describes the columns. The names are
        // put in capitals because engines report them in different cases.
        const QSqlRecord record = Conn().OpenQuery("SELECT * FROM " + table + " WHERE 1=2").record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        return names.join(',');
    };
    // Letters and digits alone are not enough: "1RPXX" has nothing else and is refused for its
    // leading digit. The empty id is no column name either.
    for (const char *id : {"RP'X'", "RP--X", "RP)--", "RP,XY", "RP X1", "RP\"X\"", "1RPXX", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsDWInfoColumnName(id));
        // Insert and update both refuse the id, so the row has to be stored by a statement of the
        // test. The id is bound as a value there and arrives unchanged, quotes included.
        EXPECT_FALSE(InsertTBItem(Conn(), Item(id, "人数")));
        EXPECT_FALSE(UpdateTBItem(Conn(), "RP001", Item(id, "电话")));
        InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen, ItemOrder) "
                   "VALUES (1, 1, ?, '人数', 'S', 10, 2)",
                   {{id}});
        // One bad id fails the sync as a whole; the good item beside it is not handled separately.
        EXPECT_EQ(sync(), TRpDWInfoSync::Failed);
        fields.LoadFromDB(1, 1, Conn());
        // Two items are loaded now, hence two values. The save is refused as a whole, so RP001
        // keeps 1234567 although its own id is good.
        EXPECT_FALSE(SaveDWInfoValues(Conn(), unit, fields, {"7654321", "x"}));
        EXPECT_EQ(columns(), "SDWID,SFLAG,RP001");
        EXPECT_EQ(Rows("SELECT RP001 FROM " + table), QStringList{"1234567"});
        // Given a good id, the item takes its column again.
        ASSERT_TRUE(UpdateTBItem(Conn(), id, Item("RP002", "人数")));
        ASSERT_EQ(sync(), TRpDWInfoSync::Done);
        EXPECT_EQ(columns(), "SDWID,SFLAG,RP001,RP002");
        // Takes the item and its column away again, so that the next id meets a table with RP001
        // alone.
        ASSERT_TRUE(DeleteTBItem(Conn(), 1, 1, "RP002"));
        ASSERT_EQ(sync(), TRpDWInfoSync::Done);
    }
}

TEST_P(RpTBItems, CodeSetsAndTheLengthsTheirItemsNeed)
{
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE CodeTable (CodeID varchar(10), CodeName varchar(100))"));
    InsertRows("INSERT INTO CodeTable (CodeID, CodeName) VALUES (?, ?)", {{"AX", "性别"}, {"AB", "学历"}});
    // The longest code decides, not the number of codes: in AB that is "0105" with 4 characters.
    InsertRows("INSERT INTO CodeItems (CodeID, CodeItemID, CodeItemName) VALUES (?, ?, ?)",
               {{"AB", "1", "大学"}, {"AB", "0105", "研究生"}, {"AX", "1", "男"}});
    QStringList texts;
    for (const TRpCodeSet &set : ReadCodeSets(Conn()))
        texts << set.CodeID + "=" + set.Text;
    // The sets are sorted by id, AB before AX although inserted after it. N and M follow at the
    // end without being in CodeTable.
    EXPECT_EQ(texts, (QStringList{"AB=AB 学历", "AX=AX 性别", "N=N 单位", "M=M 部门"}));

    // The proposal is the longest code plus 2: 4 gives 6, 1 gives 3, and an unknown set with 0
    // gives 2. N and M have a fixed 30 that does not depend on codes, also when written in small
    // letters.
    const struct
    {
        const char *codeId;
        int maxLen, proposed;
    } cases[] = {{"AB", 4, 6}, {"AX", 1, 3}, {"ZZ", 0, 2}, {"N", 0, 30}, {"m", 0, 30}};
    for (const auto &c : cases) {
        EXPECT_EQ(CodeItemMaxLen(Conn(), c.codeId), c.maxLen) << c.codeId;
        EXPECT_EQ(ProposedCodeItemLen(Conn(), c.codeId), c.proposed) << c.codeId;
    }
}

// A change of the items with the unit-information table following it: what
// the units keep, what is asked, and that a "no" or a failure changes nothing.
TEST_P(RpTBItems, TheUnitInformationTableFollowsEachChangeOfTheItems)
{
    const QString table = GetDWInfoTableName(1, 1);
    // The items in order, the table's item columns, and unit 1's values (empty for none).
    const auto state = [&] {
        QString columns = "no table", values;
        if (Conn().TableExists(table)) {
            // The row is one text with blanks between its columns. When the unit has no row,
            // value(0) gives an empty text instead of reading past the end.
            const QStringList row = Rows("SELECT * FROM " + table + " WHERE sDWID=1");
            const QSqlRecord record = Conn().OpenQuery("SELECT * FROM " + table + " WHERE 1=2").record();
            QStringList names;
            // Starts behind sDWID and sFlag, which belong to no item.
            for (int i = 2; i < record.count(); ++i)
                names << record.fieldName(i).toUpper();
            columns = names.join(',');
            values = row.value(0).section(' ', 2); // after sDWID and sFlag
        }
        return (IdsInOrder().join(',') + " | " + columns + " | " + values).toStdString();
    };
    using Change = std::function<bool(RpTBItems &)>;
    const Change deleteFirst = [](RpTBItems &t) { return DeleteTBItem(t.Conn(), 1, 1, "RP001"); };
    // The second delete runs only if the first succeeded, and a false from either makes the whole
    // change count as failed.
    const Change deleteBoth = [](RpTBItems &t) {
        return DeleteTBItem(t.Conn(), 1, 1, "RP001") && DeleteTBItem(t.Conn(), 1, 1, "RP002");
    };
    // Length 3 cannot hold the stored "1234567" with its seven characters, so this change has a
    // value to lose.
    const Change shorter = [](RpTBItems &t) {
        return UpdateTBItem(t.Conn(), "RP001", t.Item("RP001", "电话", "S", 3));
    };
    // The blank at the end belongs to the text: it separates the value of RP001 from the empty one
    // of RP002.
    const std::string unchanged = "RP001 1,RP002 2 | RP001,RP002 | 1234567 ";
    // The columns show how a change was carried out. A new id keeps its column's place and value.
    // Shortening, once accepted, drops the column and adds it anew, so RP001 stands behind RP002
    // and is empty. Deleting both items asks one question, not two, and removes the table. In the
    // last row RP007 does not exist, so the change itself returns false.
    const struct
    {
        const char *name;
        Change change;
        bool yes;
        int questions;
        TRpDWInfoSync::Outcome outcome;
        std::string after;
    } cases[] = {
        {"add", [](RpTBItems &t) { return InsertTBItem(t.Conn(), t.Item("RP003", "传真")); }, true, 0,
         TRpDWInfoSync::Done, "RP001 1,RP002 2,RP003 3 | RP001,RP002,RP003 | 1234567  "},
        {"a new id", [](RpTBItems &t) { return UpdateTBItem(t.Conn(), "RP001", t.Item("RP009", "电话")); }, true, 0,
         TRpDWInfoSync::Done, "RP009 1,RP002 2 | RP009,RP002 | 1234567 "},
        {"shorter, declined", shorter, false, 1, TRpDWInfoSync::Declined, unchanged},
        {"shorter, accepted", shorter, true, 1, TRpDWInfoSync::Done, "RP001 1,RP002 2 | RP002,RP001 |  "},
        {"delete, declined", deleteFirst, false, 1, TRpDWInfoSync::Declined, unchanged},
        {"delete, accepted", deleteFirst, true, 1, TRpDWInfoSync::Done, "RP002 2 | RP002 | "},
        {"delete the last ones, declined", deleteBoth, false, 1, TRpDWInfoSync::Declined, unchanged},
        {"delete the last ones, accepted", deleteBoth, true, 1, TRpDWInfoSync::Done, " | no table | "},
        {"a failed write", [](RpTBItems &t) { return DeleteTBItem(t.Conn(), 1, 1, "RP007"); }, true, 0,
         TRpDWInfoSync::Failed, unchanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Items and table are cleared for each case, because an accepted change stays in the
        // database and would alter the start of the next one.
        ASSERT_TRUE(Conn().ExecSQL("DELETE FROM Rp_TBItems WHERE 1=1"));
        ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists(table)));
        const auto both = [&] {
            return InsertTBItem(Conn(), Item("RP001", "电话")) && InsertTBItem(Conn(), Item("RP002", "人数", "N", 8));
        };
        // Builds the starting point through the function under test. It needs no callback, since a
        // table that does not exist yet has no values to lose.
        ASSERT_EQ(ChangeTBItems(Conn(), 1, 1, both, {}), TRpDWInfoSync::Done);
        ASSERT_TRUE(Conn().ExecSQL("INSERT INTO " + table + " (sDWID, sFlag, RP001) VALUES (1, 2, '1234567')"));
        // Confirms the starting state, so that a later difference can be put down to the change
        // alone.
        ASSERT_EQ(state(), unchanged);

        QStringList questions;
        // Records the question besides answering it. The count shows that the user was asked
        // exactly as often as expected, which the outcome alone would not tell.
        const auto confirm = [&](const QString &question) {
            questions << question;
            return c.yes;
        };
        // The change is handed over as a function, not run beforehand, so that ChangeTBItems can
        // take it back when it fails or is declined.
        EXPECT_EQ(ChangeTBItems(
                      Conn(), 1, 1, [&] { return c.change(*this); }, confirm),
                  c.outcome);
        EXPECT_EQ(questions.size(), c.questions) << questions.join('\n').toStdString();
        EXPECT_EQ(state(), c.after);
    }
}

KORP_DB_TEST_ENGINES(RpTBItems);

} // namespace
