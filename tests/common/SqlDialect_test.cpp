#include "KorpDbTest.h"
#include "SqlDialect.h"

namespace {

class SqlDialectTest : public KorpDbTest
{
};

// The forms mean the same on both engines.
TEST_P(SqlDialectTest, FormsGiveTheSameValuesOnBothEngines)
{
    const SqlDialect &d = Conn().Dialect();
    const QString date = SqlDialect::DateLiteral(QDate(2024, 3, 9));
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE d (day " + d.DateTimeType() + ", txt varchar(10), num float, flag "
                               + d.BitType() + ")"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO d VALUES (" + date + ", NULL, 2.345, " + d.BoolLiteral(true) + ")"));
    const struct
    {
        QString expr, expected;
    } cases[] = {
        {d.Year("day"), "2024"},
        {d.Month("day"), "3"},
        {d.Day("day"), "9"},
        {d.IfNull("txt", "'none'"), "none"},
        {d.Length(d.Concat({"'ab'", "'c'"})), "3"},
        {d.Round("num", 2), "2.35"},
        {"CASE WHEN day = " + date + " THEN 1 ELSE 0 END", "1"},
        {"CASE WHEN flag = " + d.BoolLiteral(true) + " THEN 1 ELSE 0 END", "1"},
        {d.Year(d.CurrentDate()), QString::number(QDate::currentDate().year())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Conn().QueryStr("SELECT " + c.expr + " FROM d"), c.expected) << c.expr.toStdString();
    EXPECT_EQ(Conn().QueryInt(d.Limit("SELECT 5 FROM d", 1)), 5);
}

TEST_P(SqlDialectTest, ColumnsAreAddedAndDroppedOneAtATime)
{
    const SqlDialect &d = Conn().Dialect();
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE a (x int)"));
    EXPECT_TRUE(Conn().ExecSQL(d.AddColumn("a", "y float")));
    EXPECT_TRUE(Conn().ExecSQL(d.DropColumn("A", "Y")));
    EXPECT_TRUE(Conn().ExecSQL(d.DropTableIfExists("a")));
    EXPECT_TRUE(Conn().ExecSQL(d.DropTableIfExists("a")));
    EXPECT_FALSE(Conn().TableExists("a"));
}

KORP_DB_TEST_ENGINES(SqlDialectTest);

} // namespace
