/*
 * Checks the personnel database through SQL: the rows loaded, the lookup functions that queries
 * call, and the script runner. The tests are parameterised by engine, and the same statements must
 * give the same answers on each. Lookups are compared as text, with "<null>" standing for a
 * missing result, so that an unknown code cannot pass for an empty name. Expected counts come from
 * the loaded data set, so a change to that data needs a change here.
 */
#include "KorpDbTest.h"
#include "RpSchema_Lib.h"

#include <QSqlQuery>

namespace {

class PersonnelSchemaTest : public KorpPersonnelTest
{
protected:
    // Returns "<null>" both when the query has no row and when the function gives NULL.
    QString CodeName(const QString &code, const QString &item)
    {
        QSqlQuery query = Conn().OpenQuery("SELECT Ko_CodeItemIDToName(?, ?)", {code, item});
        return query.next() && !query.isNull(0) ? query.value(0).toString() : QStringLiteral("<null>");
    }
};

TEST_P(PersonnelSchemaTest, TheDataSetIsLoadedOnce)
{
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01"), 30);
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01 WHERE B0002 = '0101'"), 14);
    EXPECT_EQ(Conn().QueryInt("SELECT count(DISTINCT PersonID) FROM A02"), 20);
    EXPECT_EQ(Conn().QueryInt("SELECT max(DispOrder) FROM A02 WHERE PersonID = '0002'"), 3);
    EXPECT_EQ(Conn().QueryStr("SELECT A0111 FROM A01 WHERE PersonID = '0001'"), "1967-02-04");
    EXPECT_TRUE(LoadPersonnel()) << "a database with persons is left alone";
    // Counted again after the second load, since success alone would not show that no rows were
    // added.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01"), 30);
}

TEST_P(PersonnelSchemaTest, CodeItemNamesOnBothEngines)
{
    const struct
    {
        const char *code, *item, *name;
    } cases[] = {
        {"AX", "1", "男"},     {"AT", "0a", "共青团员"}, {"AT", "0A", "<null>"},  // ids compare exactly
        {"AT", "0B", "群众"},  {"N", "01", "示范单位"},  {"m", "0102", "统计科"}, // the organisation
        {"AX", "9", "<null>"}, {"ZZ", "1", "<null>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodeName(c.code, c.item), QString::fromUtf8(c.name)) << c.code << " " << c.item;
    // Here the function runs inside a filter with a column as its argument, once for a person's
    // row, rather than on bound values.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01 WHERE Ko_CodeItemIDToName('AX', A0107) = '女'"), 14);
}

// The reverse of the lookup above. The name is searched within one code set only, so 示范单位 is found
// under N but not under M, and an unknown name or set gives NULL.
TEST_P(PersonnelSchemaTest, CodeItemIdsByNameOnBothEngines)
{
    const struct
    {
        const char *code, *name, *id;
    } cases[] = {
        {"AX", "女", "2"},       {"AT", "群众", "0B"},    {"ZW", "科长", "03"},
        {"m", "统计科", "0102"}, {"N", "示范单位", "01"}, {"M", "示范单位", "<null>"}, // a unit is no department
        {"AX", "无", "<null>"},  {"ZZ", "男", "<null>"},
    };
    for (const auto &c : cases) {
        QSqlQuery query = Conn().OpenQuery("SELECT Ko_CodeItemNameToID(?, ?)", {c.code, QString::fromUtf8(c.name)});
        const QString id = query.next() && !query.isNull(0) ? query.value(0).toString() : QStringLiteral("<null>");
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.code << " " << c.name;
    }
}

TEST_P(PersonnelSchemaTest, ItemCatalogueByMarker)
{
    const struct
    {
        // Numbers are kept as text too, so that "<null>" can stand in the same column as a length
        // or a count of decimals. The brackets, the set name and the case of the marker are
        // optional, but a set that is named must hold the item.
        const char *item, *code, *type, *length, *decimals;
    } cases[] = {
        {"[A01.A0107]", "AX", "C", "1", "0"},
        {"[a01.a0131]", "<null>", "N", "8", "2"}, // ids without case
        {"[A0405]", "AM", "C", "1", "0"},         // any set
        {"A04.A0415", "<null>", "D", "10", "0"},
        {"[A02.A0405]", "<null>", "<null>", "<null>", "<null>"}, // not in that set
        {"[A01.Z999]", "<null>", "<null>", "<null>", "<null>"},
    };
    const auto value = [&](const char *function, const char *item) {
        // A function name cannot be bound as a parameter, so it is written into the statement; the
        // marker is bound as usual.
        QSqlQuery query = Conn().OpenQuery(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)), {item});
        return query.next() && !query.isNull(0) ? query.value(0).toString() : QStringLiteral("<null>");
    };
    for (const auto &c : cases) {
        EXPECT_EQ(value("Ko_GetCodeID", c.item), QLatin1String(c.code)) << c.item;
        EXPECT_EQ(value("Ko_GetItemType", c.item), QLatin1String(c.type)) << c.item;
        EXPECT_EQ(value("Ko_GetItemLen", c.item), QLatin1String(c.length)) << c.item;
        EXPECT_EQ(value("Ko_GetItemDecimal", c.item), QLatin1String(c.decimals)) << c.item;
    }
    // As the script texts call them: the marker in a literal, NULL for NULL.
    EXPECT_EQ(Conn().QueryInt("SELECT Ko_GetItemLen('[A01.A0101]') + Ko_GetItemDecimal('[A01.A0131]')"), 22);
    // COALESCE turns the NULL into a word, which a plain string read can tell from an empty
    // result.
    EXPECT_EQ(Conn().QueryStr("SELECT COALESCE(Ko_GetItemType(NULL), 'none')"), "none");
}

TEST_P(PersonnelSchemaTest, AScriptRunsWholeOrNotAtAll)
{
    QString error;
    // The first INSERT would succeed alone, so finding no person 9001 afterwards shows that the
    // failure of the second undid it.
    EXPECT_FALSE(RunSqlScript(Conn(),
                              "-- two persons, the second broken\n"
                              "INSERT INTO A01 (PersonID) VALUES ('9001');\n\n"
                              "INSERT INTO A01 (NoSuchColumn) VALUES ('9002');\n",
                              &error));
    // The message opens with the statement that failed, not with the comment or the statement
    // before it, so a reader can find the place in a long script.
    EXPECT_TRUE(error.startsWith("INSERT INTO A01 (NoSuchColumn)")) << error.toStdString();
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01 WHERE PersonID = '9001'"), 0);
}

KORP_DB_TEST_ENGINES(PersonnelSchemaTest);

} // namespace
