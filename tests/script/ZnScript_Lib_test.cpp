/*
 * Checks the script compiler by the text it generates, with no database behind it. The fixture
 * builds a small catalogue of two sets and three items in memory, and each test compiles short
 * scripts against it for a chosen SQL kind, looking at the items found, the statements, or the
 * error. The last test stands apart: it covers the rights that decide which items a user may use,
 * including the shared current rights, which it has to put back.
 */
#include "ScriptTestSupport.h"
#include "ZnScript_Lib.h"

#include <gtest/gtest.h>

namespace {

class ZnScriptFrontEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first entry spells out std::pair. It fixes the element type, and the other
        // braces convert to it.
        for (const auto &[id, kind] : {std::pair{"A01", "1"}, {"A04", "1"}}) {
            TKoTable *set = Tables.Add();
            set->SetID = QLatin1String(id);
            set->SetName = QLatin1String(id);
            set->DBType = QLatin1String(kind);
        }
        // ID and name are the same text, so these scripts resolve alike whichever of the two is
        // looked up.
        for (const auto &[set, id, type] :
             {std::tuple{"A01", "Sex", "C"}, {"A01", "Name", "S"}, {"A04", "Grade", "N"}}) {
            TKoField *field = Fields.Add();
            field->OwnerTable = QLatin1String(set);
            field->FieldID = QLatin1String(id);
            field->FieldName = QLatin1String(id);
            field->FieldType = QLatin1String(type);
        }
    }

    TKoFields Fields;
    TKoTables Tables;
};

TEST_F(ZnScriptFrontEnd, ItemsSortedOnceWithoutSets)
{
    TZnScript script("IF [A01.Sex] = \"1\" Then [A04.Grade] := 1 [A01.Name] := [A01.Name] EndIf", &Fields, &Tables,
                     zdkSqlServer);
    // The old entry shows that GetItems replaces the list instead of adding to it. The script
    // names Sex, Grade and Name in that order, and Name twice; the result is sorted and has each
    // once.
    QStringList items = {"stale"};
    script.GetItems(items);
    EXPECT_EQ(items, QStringList({"Grade", "Name", "Sex"}));
    // A kind that generates nothing leaves no stale ids behind.
    TZnScript other("[A04.Grade] := 1", &Fields, &Tables, 2);
    other.GetItems(items);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(ZnScriptFrontEnd, GenerateSQLByKind)
{
    // first is the expected ending of the first statement. It is null for kind 2, which generates
    // nothing, returns false and empties the list.
    struct Case
    {
        int kind;
        bool generated;
        const char *first;
    } cases[] = {{zdkSqlServer, true, "_u_G]'"}, {zdkOracle, true, "_u_G') }"}, {2, false, nullptr}};
    for (const Case &c : cases) {
        TZnScript script("[A04.Grade] := 1", &Fields, &Tables, c.kind);
        // The user's name becomes part of the work table's name, which is where the "_u_" in the
        // expected endings comes from.
        script.UserName = QStringLiteral("u");
        QStringList list = {"stale"};
        EXPECT_EQ(script.GenerateSQL(list), c.generated) << c.kind;
        EXPECT_EQ(list.isEmpty(), !c.generated) << c.kind;
        if (c.first) {
            // The computer's name stands between "TC_" and the user's.
            EXPECT_TRUE(list.value(0).contains("TC_") && list.value(0).endsWith(QLatin1String(c.first)))
                << list.value(0).toStdString();
        }
        EXPECT_FALSE(script.HasSearchResult);
    }
}

TEST_F(ZnScriptFrontEnd, SearchScriptsNameTheirTable)
{
    TZnScriptSearch script("查询条件 := [A01.Sex] = \"1\"", &Fields, &Tables, zdkSqlServer);
    script.SearchResultTableName = QStringLiteral("MyResult");
    QStringList list;
    ASSERT_TRUE(script.GenerateSQL(list));
    EXPECT_TRUE(script.HasSearchResult);
    // Two statements name the result table, and both have to follow the name set above.
    EXPECT_EQ(list.filter("MyResult").size(), 2);
    EXPECT_EQ(list.filter("SearchResult_Tbl").size(), 0);
    TZnScript plain("查询条件 := [A01.Sex] = \"1\"", &Fields, &Tables, zdkSqlServer);
    ASSERT_TRUE(plain.GenerateSQL(list));
    EXPECT_EQ(list.filter("SearchResult_Tbl").size(), 2);
}

TEST_F(ZnScriptFrontEnd, AnErrorLeavesNoStatements)
{
    for (const char *text : {"Declare x Float\nx := Sum([A04.Grade], [A01.Sex] = \"1\")", "[A04.Grade] := \n\"a\" +"}) {
        TZnScript script(QString::fromUtf8(text), &Fields, &Tables, zdkSqlServer);
        QStringList list = {"kept"};
        EXPECT_THROW(script.GenerateSQL(list), TZnException) << text;
        // When compilation throws, the caller's list stays as it was, unlike the kind that
        // generates nothing, which clears it.
        EXPECT_EQ(list, QStringList{"kept"}) << text;
    }
    TZnScript script("Declare x Float\nx := Sum([A04.Grade], [A01.Sex] = \"1\")", &Fields, &Tables, zdkSqlServer);
    QStringList list;
    try {
        script.GenerateSQL(list);
    } catch (const TZnException &e) {
        EXPECT_EQ(e.Line(), 2);
    }
}

TEST(ZnItemRights, IsItemAllowed)
{
    const TZnUserRights admin{true, {}};
    // The second ID is in lower case on purpose: "A0107" must still match it. An administrator
    // needs no list, and null rights allow everything.
    const TZnUserRights user{false, {"A0101", "a0107"}};
    struct Case
    {
        const TZnUserRights *rights;
        const char *item;
        bool allowed;
    } cases[] = {{&admin, "A0199", true},
                 {&user, "A0101", true},
                 {&user, "A0107", true},
                 {&user, "A0199", false},
                 {nullptr, "A0199", true}};
    for (const Case &c : cases)
        EXPECT_EQ(IsItemAllowed(c.rights, QString::fromLatin1(c.item)), c.allowed) << c.item;
    EXPECT_EQ(ZnUserRights(), nullptr);
    ZnSetUserRights(std::make_unique<TZnUserRights>(user));
    EXPECT_FALSE(IsItemAllowed(ZnUserRights(), QStringLiteral("A0199")));
    // The rights set here outlive the test, so they are taken away again; otherwise later tests
    // would compile under this user's limits.
    ZnSetUserRights(nullptr);
}

} // namespace
