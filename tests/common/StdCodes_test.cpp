/*
 * Checks the SQL text that joins personnel sets to A01 and the cache of code sets that TStdCodes
 * fills from the database. The join test needs no connection: AddItems builds field lists and
 * JoinOf builds the text expected back. The cache tests run per engine on the fixture's
 * connection. They rely on GetCode to load a set, while FindCode and GetCodeItemName see only what
 * was loaded before.
 */
#include "KorpDbTest.h"
#include "StdCodes_Lib.h"

#include <QSqlQuery>

namespace {

TveFields &AddItems(TveFields &fields, std::initializer_list<std::pair<const char *, const char *>> items)
{
    // Fields are appended in the order given, and nothing is cleared first, so a second call on
    // the same list would extend it.
    for (const auto &[id, set] : items) {
        TveField *field = fields.Add();
        field->ItemID = id;
        field->SetID = set;
    }
    return fields;
}

QString JoinOf(const char *set, const char *columns, bool oracle = false)
{
    // The inner select keeps, per person, the row with the highest DispOrder. The columns text
    // must begin with its own comma because it directly follows a.PersonID: ",A0201" gives "select
    // a.PersonID,A0201 from A02". The Oracle form differs only in leaving out "as" before the
    // table aliases.
    const QString s = QString::fromLatin1(set);
    return oracle ? QString(" Left join (select a.PersonID%2 from %1 a where ((a.DispOrder=(select max(b.DispOrder) "
                            "from %1 b  where a.PersonID=b.PersonID)))) %1 on A01.PersonID=%1.PersonID ")
                        .arg(s, QString::fromLatin1(columns))
                  : QString(" Left join (select a.PersonID%2 from %1 as a where ((a.DispOrder=(select "
                            "max(b.DispOrder) from %1 as b  where a.PersonID=b.PersonID)))) as %1 on "
                            "A01.PersonID=%1.PersonID ")
                        .arg(s, QString::fromLatin1(columns));
}

TEST(CreateJoinSQLTest, OneParenthesisLessThanSets)
{
    TveFields a01, two, three;
    AddItems(a01, {{"A0101", "A01"}, {"A0107", "a01"}});
    EXPECT_EQ(CreateJoinSQL(a01, TPersonnelSqlForm::SqlServer), " from A01 ");
    // A02 is joined before A04 although an A04 field comes first, "a04" falls into the same join
    // as "A04", and A0101 adds no join because A01 is the base table. Within a join the columns
    // keep list order, hence A0415 before A0405.
    AddItems(two, {{"A0415", "A04"}, {"A0101", "A01"}, {"A0201", "A02"}, {"A0405", "a04"}, {"A0205", "A02"}});
    EXPECT_EQ(CreateJoinSQL(two, TPersonnelSqlForm::SqlServer),
              " from (A01 " + JoinOf("A02", ",A0201,A0205") + ")" + JoinOf("A04", ",A0415,A0405"));
    EXPECT_EQ(CreateJoinSQL(two, TPersonnelSqlForm::Oracle),
              " from (A01 " + JoinOf("A02", ",A0201,A0205", true) + ")" + JoinOf("A04", ",A0415,A0405", true));
    EXPECT_EQ(CreateJoinSQL(two, TPersonnelSqlForm::PostgreSQL), CreateJoinSQL(two, TPersonnelSqlForm::SqlServer));
    // Three joined sets need two opening parentheses, since the last join is left unwrapped.
    AddItems(three, {{"A0201", "A02"}, {"A0405", "A04"}, {"A0505", "A05"}});
    EXPECT_TRUE(CreateJoinSQL(three, TPersonnelSqlForm::SQLite).startsWith(" from ((A01 "));
    // The lower-case id finds A0405 and is written in the stored spelling; the unknown id is
    // dropped without an error.
    EXPECT_EQ(CreateJoinSQLByNames({"a0405", "NOSUCH"}, two, TPersonnelSqlForm::SqlServer),
              " from A01 " + JoinOf("A04", ",A0405"))
        << "ids are looked up as TveFields does";
}

class StdCodesTest : public KorpPersonnelTest
{
protected:
    void SetUp() override
    {
        KorpPersonnelTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        FCodes.SetConnection(&Conn());
    }
    TStdCodes FCodes;
};

TEST_P(StdCodesTest, SetsAreLoadedOnceAndNShareTheOrganisation)
{
    // FindCode does not load, so it returns null until GetCode has read the set.
    EXPECT_EQ(FCodes.FindCode("M"), nullptr);
    TStdCode *units = FCodes.GetCode("n");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->CodeID, "M");
    EXPECT_EQ(FCodes.GetCode("M"), units) << "loaded once";
    EXPECT_EQ(units->ItemIDs, QStringList({"01", "0101", "0102"}));
    TStdCode *g = FCodes.GetCode("g");
    EXPECT_EQ(g->ItemNames, QStringList({"管理岗位", "专业技术岗位"}));
    EXPECT_EQ(FCodes.GetCode("ax")->ItemNames, QStringList({"男", "女"}));
    // An unknown id gives an empty set rather than null, so the result can be dereferenced
    // directly.
    EXPECT_EQ(FCodes.GetCode("NOSUCH")->ItemIDs, QStringList());
    EXPECT_EQ(FCodes.GetCode("AX' OR '1'='1")->ItemIDs, QStringList()) << "the code id is a value";
}

TEST_P(StdCodesTest, NamesWhateverTheDatabaseOrder)
{
    EXPECT_EQ(FCodes.GetCodeItemName("AT", "0a"), "0a") << "a set not loaded gives the id";
    FCodes.GetCode("AT");
    FCodes.GetCode("N");
    const struct
    {
        // Item ids match without regard to case on either side: "0A" finds the item stored as "0a"
        // and "0b" the one stored as "0B". An id that is not in the set, such as "09", comes back
        // as its own name.
        const char *code, *item, *name;
    } cases[] = {
        {"AT", "01", "中共党员"}, {"AT", "0a", "共青团员"}, {"AT", "0B", "群众"},    {"at", "0A", "共青团员"},
        {"AT", "0b", "群众"},     {"AT", "09", "09"},       {"N", "0102", "统计科"}, {"M", "01", "示范单位"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FCodes.GetCodeItemName(c.code, c.item), QString::fromUtf8(c.name)) << c.code << " " << c.item;

    TStdCode mixed("X");
    // With "b" at 0 and "B" at 1, a search that only ignored case would stop at 0 for "B".
    mixed.Append("b", "小写");
    mixed.Append("B", "大写");
    EXPECT_EQ(mixed.IndexOf("B"), 1) << "the exact id first";
    EXPECT_EQ(mixed.IndexOf("b"), 0);
    EXPECT_EQ(TStdCode("E").IndexOf("x"), -1);
}

TEST_P(StdCodesTest, AFailedLoadIsRaisedAndNotCached)
{
    // With the table renamed the select fails. The name must be put back before the next load,
    // which then has to read both rows because the failure left no entry behind.
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE CodeItems RENAME TO CodeItemsAway"));
    EXPECT_THROW(FCodes.GetCode("AX"), EDatabaseError);
    EXPECT_EQ(FCodes.FindCode("AX"), nullptr);
    ASSERT_TRUE(Conn().ExecSQL("ALTER TABLE CodeItemsAway RENAME TO CodeItems"));
    EXPECT_EQ(FCodes.GetCode("AX")->ItemIDs.size(), 2) << "read again at the next request";
    FCodes.Clear();
    EXPECT_EQ(FCodes.FindCode("AX"), nullptr);
    TStdCodes unconnected;
    EXPECT_THROW(unconnected.GetCode("AX"), EDatabaseError);
}

KORP_DB_TEST_ENGINES(StdCodesTest);

} // namespace
