#include "KorpDbTest.h"
#include "RpSchema_Lib.h"

#include <QSqlQuery>

namespace {

class PersonnelSchemaTest : public KorpPersonnelTest
{
protected:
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
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01 WHERE Ko_CodeItemIDToName('AX', A0107) = '女'"), 14);
}

TEST_P(PersonnelSchemaTest, AScriptRunsWholeOrNotAtAll)
{
    QString error;
    EXPECT_FALSE(RunSqlScript(Conn(),
                              "-- two persons, the second broken\n"
                              "INSERT INTO A01 (PersonID) VALUES ('9001');\n\n"
                              "INSERT INTO A01 (NoSuchColumn) VALUES ('9002');\n",
                              &error));
    EXPECT_TRUE(error.startsWith("INSERT INTO A01 (NoSuchColumn)")) << error.toStdString();
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01 WHERE PersonID = '9001'"), 0);
}

KORP_DB_TEST_ENGINES(PersonnelSchemaTest);

} // namespace
