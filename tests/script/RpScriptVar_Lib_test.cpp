/*
 * Checks that report script variables become columns of a table of persons, filled by running
 * their scripts. The fixture makes the table, collects the variables in Vars and hands both to one
 * helper, which needs SetContext before Execute; Column then reads a result back by person. One
 * test only collects the item names the scripts use, without executing them. The last test needs
 * no database and checks how a stored variable value is written as SQL text.
 */
#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "RpScriptVar_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {

// A table of persons as the fetch makes it: the persons of department 0101.
class RpScriptVarTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // The table starts with PersonID alone; the variable columns and CustomPersonID that the
        // tests read come from the helper's run.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE TP_Var (PersonID varchar(10))")));
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("INSERT INTO TP_Var SELECT PersonID FROM A01 WHERE B0002='0101'")));
    }

    // A variable is an ordinary field record: the id becomes the column's name, the name is what
    // scripts write after 报表脚本变量, and Reserve carries the script.
    void AddVar(const char *id, const QString &name, const char *type, const QString &script, int length = 0)
    {
        TKoField *var = Vars.Add();
        var->FieldID = QLatin1String(id);
        var->FieldName = name;
        var->FieldType = QLatin1String(type);
        var->FieldLen = length;
        var->FieldDecimal = 2;
        var->Reserve = script;
    }

    bool Run()
    {
        // The variables must have been added before this call, as it sets the context and executes
        // in one go. The end date and the list 1, 2 given here are what VarNumEndDate() and
        // 参数报表当前人员库() answer with.
        Helper().SetContext(QStringLiteral("TP_Var"), &Vars, QDate(2024, 1, 1), QDate(2024, 12, 31),
                            QStringLiteral("01"), {QStringLiteral("1"), QStringLiteral("2")});
        return Helper().Execute();
    }

    // PersonID -> the column's text ("-" for NULL).
    std::map<QString, QString> Column(const QString &column)
    {
        std::map<QString, QString> values;
        QSqlQuery query = Conn().OpenQuery("SELECT PersonID, " + column + " FROM TP_Var");
        while (query.next())
            values[query.value(0).toString()] = query.isNull(1) ? QStringLiteral("-") : query.value(1).toString();
        return values;
    }

    // The order counts: a script can read the column of a variable that stands before it.
    TKoFields Vars;

    // Made by the test, on its database.
    TRpScriptVarHelper &Helper()
    {
        // Kept after the first call, since Failures() must be asked of the same object that ran
        // Execute().
        if (!FHelper)
            FHelper = std::make_unique<TRpScriptVarHelper>(Conn());
        return *FHelper;
    }

private:
    std::unique_ptr<TRpScriptVarHelper> FHelper;
};

TEST_P(RpScriptVarTest, VariablesComputedPerPersonAndReadByLaterOnes)
{
    // With a salary of 3000 this column gets 6000, and the next one halves it back to 3000, which
    // it can only do if the first is already filled.
    AddVar("_1", QStringLiteral("双薪"), "N", QStringLiteral("[报表脚本变量.双薪] := [A01.A0131] * 2"));
    AddVar("_2", QStringLiteral("半双薪"), "N", QStringLiteral("[报表脚本变量.半双薪] := [报表脚本变量.双薪] / 2"));
    AddVar("_3", QStringLiteral("截止"), "D", QStringLiteral("[报表脚本变量.截止] := VarNumEndDate()"));
    AddVar("_4", QStringLiteral("人员库"), "S", QStringLiteral("[报表脚本变量.人员库] := 参数报表当前人员库()"), 20);
    AddVar("_5", QStringLiteral("空"), "M", QStringLiteral("  "));
    ASSERT_TRUE(Run()) << Helper().Failures().join('\n').toStdString();

    const auto salary = [&] {
        std::map<QString, double> values;
        QSqlQuery query = Conn().OpenQuery("SELECT PersonID, A0131 FROM A01 WHERE B0002='0101'");
        while (query.next())
            values[query.value(0).toString()] = query.value(1).toDouble();
        return values;
    }();
    // Without this an empty result would let the loop below pass with nothing compared.
    ASSERT_EQ(salary.size(), 14u);
    const auto doubled = Column("_1"), half = Column("_2"), end = Column("_3"), libraries = Column("_4"),
               blank = Column("_5"), custom = Column("CustomPersonID");
    for (const auto &[person, value] : salary) {
        EXPECT_DOUBLE_EQ(doubled.at(person).toDouble(), value * 2) << person.toStdString();
        EXPECT_DOUBLE_EQ(half.at(person).toDouble(), value) << "a variable reads an earlier one";
        // Only the first ten characters are compared, so a time part after the date does not
        // matter.
        EXPECT_EQ(end.at(person).left(10), "2024-12-31");
        EXPECT_EQ(libraries.at(person), "'1','2'") << "the library list as SQL text, quoted once more";
        EXPECT_EQ(blank.at(person), "-") << "a blank script still gets its column";
        EXPECT_EQ(custom.at(person), person);
    }
}

TEST_P(RpScriptVarTest, FailuresNameTheVariableAndStopTheRun)
{
    // The item does not exist and the plus has no right side. Only one failure and its opening
    // words are checked, so it does not matter which of the two the message tells of.
    AddVar("_1", QStringLiteral("错写"), "N", QStringLiteral("[报表脚本变量.错写] := [A01.没有] + "));
    AddVar("_2", QStringLiteral("后面"), "N", QStringLiteral("[报表脚本变量.后面] := 1"));
    EXPECT_FALSE(Run());
    ASSERT_EQ(Helper().Failures().size(), 1);
    EXPECT_TRUE(Helper().Failures()[0].startsWith(QStringLiteral("报表脚本变量“错写”：")))
        << Helper().Failures()[0].toStdString();
    // The second column exists but holds NULL: it was made although its script never ran.
    EXPECT_EQ(Column("_2").at("0001"), "-");
}

TEST_P(RpScriptVarTest, WithoutVariablesNothingChanges)
{
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Helper().GetItemNames().isEmpty());
    // The condition lets no row through, yet the result still describes its columns. One column
    // means that not even CustomPersonID was added.
    QSqlQuery query = Conn().OpenQuery("SELECT * FROM TP_Var WHERE 1=2");
    EXPECT_EQ(query.record().count(), 1);
}

TEST_P(RpScriptVarTest, ItemNamesArePersonnelItemsOnly)
{
    AddVar("_1", QStringLiteral("双薪"), "N", QStringLiteral("[报表脚本变量.双薪] := [A01.A0131] * 2"));
    AddVar("_2", QStringLiteral("半"), "N",
           QStringLiteral("IF [A01.A0107] = \"1\" Then [报表脚本变量.半] := [报表脚本变量.双薪] / 2 EndIf"));
    // A script that cannot be parsed adds no items and does not keep the others from being
    // collected.
    AddVar("_3", QStringLiteral("坏"), "N", QStringLiteral("[报表脚本变量.坏] := ("));
    Helper().SetContext(QStringLiteral("TP_Var"), &Vars, QDate(2024, 1, 1), QDate(2024, 12, 31), "01", {});
    QStringList items = Helper().GetItemNames();
    items.sort();
    EXPECT_EQ(items, QStringList({"A0107", "A0131"}));
    // The passed script's items are added. Checked with contains, so what else the list holds is
    // left open.
    items = Helper().GetItemNamesWithScript(QStringLiteral("查询条件 := [A04.A0405] = \"1\""));
    EXPECT_TRUE(items.contains("A0405"));
}

KORP_DB_TEST_ENGINES(RpScriptVarTest);

TEST(ReportVarValueTextTest, ValuesByType)
{
    TKoFields values;
    const struct
    {
        // Blank values differ by type: a date becomes NULL, a number 0 and text a pair of quotes.
        // A quote inside text is doubled.
        const char *type, *value, *text;
    } cases[] = {{"D", "2024-12-31", "'2024-12-31'"},
                 {"D", "", "NULL"},
                 {"N", "", "0"},
                 {"N", "12.5", "12.5"},
                 {"S", "O'x", "'O''x'"},
                 {"C", "", "''"}};
    for (const auto &c : cases) {
        values.Clear();
        TKoField *value = values.Add();
        value->FieldID = "V";
        value->FieldType = c.type;
        value->Reserve = c.value;
        // Asked by the name a script would use: varv finds the field V, with the prefix taken off
        // and case ignored.
        EXPECT_EQ(ReportVarValueText(values, "varv"), c.text) << c.type << " " << c.value;
    }
    // An unknown variable gives an empty text, unlike a blank string value, which gives two
    // quotes.
    EXPECT_EQ(ReportVarValueText(values, "VarOther"), "");
}

} // namespace
