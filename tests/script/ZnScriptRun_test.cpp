// Scripts compiled for the connected engine and run on the personnel data set.

#include "KoIniUtils.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpSchema_Lib.h"
#include "ScriptTestSupport.h"
#include "ZnScriptRunner_Lib.h"
#include "ZnScript_Lib.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>

namespace {

// Runs a script through the whole chain on a real connection: compile it for the engine's dialect,
// run the statements, then read the tables back as text. Expected values come from plain queries
// on the same data or from the script's own constants, so the scripts are checked against SQL that
// did not pass through the compiler.
class ZnScriptRun : public KorpPersonnelTest
{
protected:
    // The catalogues are read through the connection, so the data script has to run first. A
    // failed ASSERT leaves only this function, so Fields and Tables would then stay unloaded.
    void FillDatabase() override
    {
        QFile file(QStringLiteral(":/fixtures/personnel-subsets.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(RunSqlScript(Conn(), QString::fromUtf8(file.readAll()), &error)) << error.toStdString();
        Fields.LoadItems(Conn());
        Tables.LoadSets(Conn());
    }

    // Compiles the script for the engine and runs it; its failures.
    QList<TZnRunFailure> Run(const QString &script)
    {
        // The dialect is taken from the connection, so one script text is tested in the SQL of
        // whichever engine the test runs on.
        TZnScript compiler(script, &Fields, &Tables, ZnDialectOf(Conn()));
        compiler.UserName = QStringLiteral("u");
        std::vector<TZnStatement> statements;
        // EXPECT instead of ASSERT because gtest's fatal assertions return without a value and so
        // cannot stand in a function that returns a list. After a false result the run goes on
        // with whatever statements there are.
        EXPECT_TRUE(compiler.GenerateStatements(statements));
        return ZnRunStatements(Conn(), statements);
    }

    // Each failed statement is reported with its SQL and the engine's message. ADD_FAILURE is not
    // fatal, so one run shows all of them and the caller still goes on to its own checks.
    void RunClean(const QString &script)
    {
        const QList<TZnRunFailure> failures = Run(script);
        for (const TZnRunFailure &f : failures)
            ADD_FAILURE() << f.Statement.toStdString() << "\n" << f.Error.toStdString();
    }

    // "value|value..." per row.
    QStringList Rows(const QString &sql)
    {
        // A query that fails is reported here and gives an empty list, since next() then finds no
        // row. Callers that index the result or loop over it therefore check its size first or use
        // value(), which tolerates a missing row.
        QSqlQuery query(Conn().ADOConn());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            // NULL becomes "-" to keep it apart from an empty string. Tests compare with "-" when
            // they expect that nothing was written.
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("-") : query.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    // PersonID -> the value of one column.
    std::map<QString, QString> ByPerson(const QString &sql)
    {
        // The key is the text before the first bar and the value is all that follows, so a third
        // column would stay in the value as "b|c". If a person has several rows the last one wins;
        // the queries used here give one row per person. The map is sorted by PersonID, which lets
        // callers compare it with a result ordered by that column.
        std::map<QString, QString> values;
        for (const QString &row : Rows(sql))
            values[row.section(u'|', 0, 0)] = row.section(u'|', 1);
        return values;
    }

    // The compilers get pointers to these two catalogues, so they have to live as long as any
    // compiler in a test; as fixture members they do.
    TKoDBFields Fields;
    TKoDBTables Tables;
};

// An assignment to an item of a multi-record set changes only the person's record with the highest
// DispOrder, and Then and Else together cover all persons.
TEST_P(ZnScriptRun, ThenAndElseFillComplementaryPersonsInTheLatestRecordOnly)
{
    // These three are read before the script runs, because it overwrites A0405 and the earlier
    // records must be compared with their old values.
    const QStringList before = Rows("SELECT PersonID, DispOrder, A0405 FROM A04 ORDER BY PersonID, DispOrder");
    const auto sex = ByPerson("SELECT PersonID, A0107 FROM A01");
    const auto latest = ByPerson("SELECT PersonID, MAX(DispOrder) FROM A04 GROUP BY PersonID");
    RunClean("IF [A01.A0107] = \"1\" Then [A04.A0405] := \"1\" Else [A04.A0405] := \"2\" EndIf");
    QStringList expected;
    // With records 1 and 2 for a person whose A0107 is "1", the row for record 1 is expected
    // unchanged and the row for record 2 ends in "1". Any other A0107, NULL included, takes the
    // Else value "2".
    for (const QString &row : before) {
        const QString person = row.section(u'|', 0, 0);
        const QString order = row.section(u'|', 1, 1);
        if (latest.at(person) != order)
            expected << row;
        else
            expected << person + u'|' + order + u'|' + (sex.at(person) == QLatin1String("1") ? "1" : "2");
    }
    EXPECT_EQ(Rows("SELECT PersonID, DispOrder, A0405 FROM A04 ORDER BY PersonID, DispOrder"), expected);
}

TEST_P(ZnScriptRun, VariablesCaseSumAndDatesWrittenIntoItems)
{
    // One script mixes a total over many persons (n), a value per person (k) and writes to two
    // sets, so the variables have to keep their values across statements.
    RunClean("Declare n Float Declare k Integer\n"
             "n := Sum([A01.A0131], [A01.A0107] = \"1\")\n"
             "Case [A01.A0107] When \"1\" Then k := 1 When \"2\" Then k := 2 Else k := 9 EndCase\n"
             "[A01.A0199] := IntToStr(k) + \"/\" + DateToStr([A01.A0111])\n"
             "IF n > 0 Then [Z01.Z0105] := FloatToStr(n) EndIf");
    for (const QString &row : Rows("SELECT PersonID, A0107, A0111, A0199 FROM A01")) {
        const QStringList v = row.split(u'|');
        // Else covers whatever is neither "1" nor "2", so a NULL A0107, read as "-", also gives 9.
        const QString k = v[1] == QLatin1String("1") ? "1" : v[1] == QLatin1String("2") ? "2" : "9";
        // A NULL date makes the whole joined text NULL, not just its date part. Otherwise a person
        // with k = 1 and the date 1990-05-01 gets "1/1990.05.01", because DateToStr writes dots
        // where the query returns hyphens.
        const QString expected =
            v[2] == QLatin1String("-") ? QStringLiteral("-") : k + u'/' + QString(v[2]).replace(u'-', u'.');
        EXPECT_EQ(v[3], expected) << row.toStdString();
    }
    const double sum = Rows("SELECT SUM(A0131) FROM A01 WHERE A0107 = '1'").value(0).toDouble();
    const QStringList custom = Rows("SELECT CustomPersonID, Z0105 FROM Z01 ORDER BY 1");
    // Guards the loop below: with no rows it would pass without checking anything.
    ASSERT_EQ(custom.size(), 2);
    // Compared as numbers, so the way an engine spells a float as text does not matter. Both rows
    // hold the same total, since the sum does not belong to one person.
    for (const QString &row : custom)
        EXPECT_DOUBLE_EQ(row.section(u'|', 1).toDouble(), sum) << row.toStdString();
}

// Each sum lands in its own work column: the second statement's sum is not
// the first's, and on SQLite no column is dropped (that rewrites the table).
TEST_P(ZnScriptRun, SumsOfTwoStatementsKeepTheirOwnValues)
{
    const QString script = "Declare m Float Declare f Float\n"
                           "m := Sum([A01.A0131], [A01.A0107] = \"1\")\n"
                           "f := Sum([A01.A0131], [A01.A0107] = \"2\")\n"
                           "[A01.A0199] := FloatToStr(m) + \"/\" + FloatToStr(f)";
    // This compilation only serves to look at the SQL text. RunClean below compiles the same
    // script again and runs it.
    TZnScript compiler(script, &Fields, &Tables, ZnDialectOf(Conn()));
    compiler.UserName = QStringLiteral("u");
    std::vector<TZnStatement> statements;
    ASSERT_TRUE(compiler.GenerateStatements(statements));
    if (ZnDialectOf(Conn()) == TZnDialect::SQLite) {
        for (const TZnStatement &statement : statements) {
            EXPECT_FALSE(statement.Text.contains(QLatin1String("DROP COLUMN"))) << statement.Text.toStdString();
        }
    }
    RunClean(script);
    const double male = Rows("SELECT SUM(A0131) FROM A01 WHERE A0107 = '1'").value(0).toDouble();
    const double female = Rows("SELECT SUM(A0131) FROM A01 WHERE A0107 = '2'").value(0).toDouble();
    // If both sums were equal, a mix-up of the two work columns would go unnoticed, so the data
    // has to keep them apart.
    ASSERT_NE(male, female);
    // Each person's text is "m/f" with the same two totals. It is cut at the slash and both halves
    // are compared as numbers.
    for (const auto &[person, text] : ByPerson("SELECT PersonID, A0199 FROM A01")) {
        EXPECT_DOUBLE_EQ(text.section(u'/', 0, 0).toDouble(), male) << person.toStdString();
        EXPECT_DOUBLE_EQ(text.section(u'/', 1).toDouble(), female) << person.toStdString();
    }
}

// Writes that stand in one row of the script must act one after another, although a single UPDATE
// would read the old values of all its columns.
TEST_P(ZnScriptRun, ItemWritesInARowKeepTheirOrder)
{
    // The second write reads the first; the third and fourth write one item.
    RunClean("Declare s String s := \"x\"\n"
             "[A01.A0101] := s [A01.A0199] := [A01.A0101] + \"!\" [A01.A0124] := s [A01.A0124] := s + \"2\"\n"
             "[Z01.Z0105] := s + \"3\"");
    const QStringList persons = Rows("SELECT PersonID FROM A01 ORDER BY 1");
    // An empty A01 would make both lists empty and the comparison meaningless.
    ASSERT_FALSE(persons.isEmpty());
    QStringList expected;
    // s is "x", so A0101 becomes "x", A0199 reads that new value and becomes "x!", and A0124 is
    // first "x" and then "x2", the later write winning.
    for (const QString &person : persons)
        expected << person + QStringLiteral("|x|x!|x2");
    EXPECT_EQ(Rows("SELECT PersonID, A0101, A0199, A0124 FROM A01 ORDER BY 1"), expected);
    // The write to the other set uses the same variable: "x" + "3" in both of its rows.
    EXPECT_EQ(Rows("SELECT CustomPersonID, Z0105 FROM Z01 ORDER BY 1"), QStringList({"0001|x3", "0003|x3"}));
}

TEST_P(ZnScriptRun, BranchesOfOneVariableGiveTheLastBranchThatHolds)
{
    const auto sex = ByPerson("SELECT PersonID, A0107 FROM A01");
    // The correlated subquery picks each person's record with the highest DispOrder, which is the
    // one the script is expected to read for [A04.A0405].
    const auto latest =
        ByPerson("SELECT PersonID, A0405 FROM A04 a WHERE DispOrder = (SELECT MAX(DispOrder) FROM A04 b "
                 "WHERE b.PersonID = a.PersonID)");
    // The Else of m reads m.
    RunClean("Declare k Integer Declare m Integer\n"
             "Case [A04.A0405] When \"1\" Then k := 1 When \"2\" Then k := 2 Else k := 9 EndCase\n"
             "m := 5 IF [A01.A0107] = \"1\" Then m := 1 Else m := m + 1 EndIf\n"
             "[A01.A0199] := IntToStr(k) + \"/\" + IntToStr(m)");
    QStringList expected;
    for (const auto &[person, s] : sex) {
        const auto record = latest.find(person);
        // A person without any A04 record has no entry in the map. The empty text then falls
        // through to "9", the same as the Else branch.
        const QString a0405 = record == latest.end() ? QString() : record->second;
        const QString k = a0405 == QLatin1String("1") || a0405 == QLatin1String("2") ? a0405 : QStringLiteral("9");
        // m starts at 5, so "1" gives 1 and any other value gives 5 + 1 = 6. A person with A0107
        // "2" and a latest A0405 of "2" ends with "2/6".
        expected << person + u'|' + k + u'/' + (s == QLatin1String("1") ? "1" : "6");
    }
    EXPECT_EQ(Rows("SELECT PersonID, A0199 FROM A01 ORDER BY 1"), expected);
}

TEST_P(ZnScriptRun, SearchResultAndUnitSetTarget)
{
    RunClean("查询条件 := [A01.A0107] = \"2\" And [B05.B0510] > 35");
    // The expected list tests A0107 only, so it relies on the B05 half of the condition holding
    // for all those persons in this data set.
    EXPECT_EQ(Rows("SELECT PersonID FROM SearchResult_Tbl ORDER BY 1"),
              Rows("SELECT PersonID FROM A01 WHERE A0107 = '2' ORDER BY 1"));
    RunClean("[B05.B0505] := \"2022\"");
    // Only record 3 of unit 01 is expected to carry 2022. The earlier records of that unit and the
    // single record of unit 02 do not take the value.
    EXPECT_EQ(Rows("SELECT UnitID, DispOrder, B0505 FROM B05 ORDER BY 1, 2"),
              QStringList({"01|1|2019", "01|2|2020", "01|3|2022", "02|1|2021"}));
}

TEST_P(ZnScriptRun, HistoryAndBatchOperations)
{
    // The start date is expected from the record with the lowest DispOrder. It is read before the
    // run, like the counts below, because the script adds records to A02.
    const auto first = ByPerson("SELECT PersonID, A0205 FROM A02 a WHERE DispOrder = (SELECT MIN(DispOrder) FROM A02 b "
                                "WHERE b.PersonID = a.PersonID)");
    // GROUP BY gives no row for a person without matching records, so a missing entry here stands
    // for a count of 0.
    const auto counts = ByPerson("SELECT PersonID, COUNT(*) FROM A02 WHERE A0201 <> '01' GROUP BY PersonID");
    const int a02 = Rows("SELECT COUNT(*) FROM A02").value(0).toInt();
    // DISTINCT because a person with several A02 records gets one copy, not one for each record.
    const int malesWithA02 =
        Rows("SELECT COUNT(DISTINCT A02.PersonID) FROM A02, A01 WHERE A01.PersonID = A02.PersonID AND A0107 = '1'")
            .value(0)
            .toInt();
    const QStringList latestMale = Rows("SELECT A0201, A0205 FROM A02 WHERE PersonID = '0001' ORDER BY DispOrder DESC");
    RunClean("Declare d Date Declare c Integer\n"
             "d := Get([A02.A0205], 1, 2)\n"
             "c := SelectCount([A02.A0201], [A02.A0201] <> \"01\")\n"
             "[A01.A0199] := DateToStr(d) + \"#\" + IntToStr(c)\n"
             "IF [A01.A0107] = \"1\" Then Exec(BatCopyRecord(\"A02\")) EndIf\n"
             "Exec(EnsureTableData(\"A04\"))");
    for (const auto &[person, text] : ByPerson("SELECT PersonID, A0199 FROM A01")) {
        const auto date = first.find(person);
        // Without a first record the date is NULL and the joined text with it, hence "-". With
        // 2001-07-01 and two matching records the text is "2001.07.01#2".
        const QString expected = date == first.end() ? QStringLiteral("-")
                                                     : QString(date->second).replace(u'-', u'.') + u'#'
                + (counts.count(person) ? counts.at(person) : QStringLiteral("0"));
        EXPECT_EQ(text, expected) << person.toStdString();
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM A02").value(0).toInt(), a02 + malesWithA02);
    const QStringList copied = Rows("SELECT A0201, A0205 FROM A02 WHERE PersonID = '0001' ORDER BY DispOrder DESC");
    // Sorted by DispOrder descending, the copy comes first and has to equal the record that was
    // the latest before the run.
    EXPECT_EQ(copied.value(0), latestMale.value(0));
    EXPECT_EQ(copied.size(), latestMale.size() + 1);
    // After EnsureTableData these five persons have exactly one A04 record each, numbered 1.
    EXPECT_EQ(Rows("SELECT PersonID, DispOrder FROM A04 WHERE PersonID >= '0026' ORDER BY 1"),
              QStringList({"0026|1", "0027|1", "0028|1", "0029|1", "0030|1"}));
}

// Each function means what its SQL Server text means, on both engines.
TEST_P(ZnScriptRun, FunctionValues)
{
    // OperationDate() takes its value from this setting, so it must be written before the loop
    // reaches that case.
    TKoIniUtils::WriteString(TvePublicVar::GetConfigFile(), QStringLiteral("Setup"),
                             QStringLiteral("SystemOperationDate"), QStringLiteral("2024-01-31"));
    const QDate today = QDate::currentDate();
    // Age depends on the current day, so the birthdays are computed from it: thirty years ago
    // today gives 30, and one day later still gives 29. The case joins them to "3029".
    const QString turning30 = today.addYears(-30).toString("yyyy-MM-dd");
    const QString turning30Tomorrow = today.addYears(-30).addDays(1).toString("yyyy-MM-dd");
    // The date cases sit on boundaries. One day across New Year counts as a whole year for "年",
    // while "到日年" counts completed years: 2000-06-15 to 2024-06-14 is 23. For "周" a week starts on
    // Sunday, so 2024-01-07 is already in week 2, yet "星期" numbers that Sunday 7 and Monday 1.
    // Adding a month to January 31 stops at the last day of February.
    const struct
    {
        QString expression;
        // Some expected texts are several results joined without a separator. "22.53" is 2, 2.5
        // and 3 from RoundSQ; "32" is 3 for 2.02 and 2 for 2.001 from RoundYuan. LOG is the
        // natural logarithm: ln 100 is about 4.6, which rounds to 5.
        const char *value;
    } cases[] = {
        {"IntToStr(DateDiff(\"年\", #2023-12-31#, #2024-01-01#))", "1"},
        {"IntToStr(DateDiff(\"月\", #2024-01-31#, #2024-02-01#))", "1"},
        {"IntToStr(DateDiff(\"日\", #2024-02-28#, #2024-03-01#))", "2"},
        {"IntToStr(DateDiff(\"到日年\", #2000-06-15#, #2024-06-14#))", "23"},
        {"IntToStr(DatePart(\"周\", #2024-01-06#))", "1"},
        {"IntToStr(DatePart(\"周\", #2024-01-07#))", "2"},
        {"IntToStr(DatePart(\"星期\", #2024-01-07#))", "7"},
        {"IntToStr(DatePart(\"星期\", #2024-01-08#))", "1"},
        {"DateToStr(DateAdd(\"月\", 1, #2024-01-31#))", "2024.02.29"},
        {"DateToStr(DateAdd(\"年\", 1, #2024-02-29#))", "2025.02.28"},
        {"IntToStr(Round(2.5))", "3"},
        {"FloatToStr(RoundEx(2.345, 2))", "2.35"},
        {"FloatToStr(RoundSQ(2.2)) + FloatToStr(RoundSQ(2.5)) + FloatToStr(RoundSQ(2.8))", "22.53"},
        {"IntToStr(RoundYuan(2.02)) + IntToStr(RoundYuan(2.001))", "32"},
        {"FloatToStr(RoundJiao(1.23)) + \"|\" + FloatToStr(RoundJiao(1.20))", "1.3|1.2"},
        {"IntToStr(Age(#" + turning30 + "#)) + IntToStr(Age(#" + turning30Tomorrow + "#))", "3029"},
        {"\"1\" + \"2\"", "12"},
        {"IntToStr(FindStr(\"b\", \"abc\"))", "2"},
        {"DateToStr(#2024-03-05#)", "2024.03.05"},
        {"IntToStr(Round(LOG(100)))", "5"},
        {"DateToStr(OperationDate())", "2024.01.31"},
        {"LeftStr(\"abcdef\", 2) + RightStr(\"abcdef\", 2)", "abef"},
        {"BeginStr(\"7\", 3, \"0\") + EndStr(\"7\", 3, \"0\")", "007700"},
        {"InsertStr(\"abcdef\", 3, \"X\")", "abXcdef"},
    };
    for (const auto &c : cases) {
        // The IF makes the write depend on the value that the reset at the end of the loop
        // restores.
        RunClean("IF [Z01.Z0105] = \"书法\" Then [Z01.Z0105] := " + c.expression + " EndIf");
        EXPECT_EQ(Rows("SELECT Z0105 FROM Z01 WHERE CustomPersonID = '0001'").value(0), QString::fromUtf8(c.value))
            << c.expression.toStdString();
        // Without this reset the condition of the next case would be false and the old result
        // would stay in the row. It is an ASSERT because all later cases depend on it.
        ASSERT_TRUE(Conn().ExecSQL("UPDATE Z01 SET Z0105 = '书法' WHERE CustomPersonID = '0001'"));
    }
}

TEST_P(ZnScriptRun, FailuresAreKeptAndTheRestRuns)
{
    // Run is used instead of RunClean, as a failure is the expected result here. The failing
    // statement comes first, so the write after it shows that the run went on.
    const QList<TZnRunFailure> failures = Run("Exec(\"UPDATE NoSuchTable SET x = 1\")\n[Z01.Z0105] := \"done\"");
    ASSERT_EQ(failures.size(), 1);
    // The failure holds the SQL just as the script passed it to Exec.
    EXPECT_EQ(failures[0].Statement, "UPDATE NoSuchTable SET x = 1");
    EXPECT_FALSE(failures[0].Error.isEmpty());
    EXPECT_EQ(Rows("SELECT Z0105 FROM Z01 ORDER BY 1"), QStringList({"done", "done"}));
}

TEST_P(ZnScriptRun, AScriptErrorRunsNothing)
{
    // The list of tables is kept to show at the end that a failed compilation creates none in the
    // database.
    const QStringList tables = Conn().TableNames();
    // The first script sums an item of A04 under a condition on A01; the second calls a function
    // that does not exist. In the first, the last line would be valid by itself, yet it must not
    // be run either.
    for (const char *script : {"Declare x Float\nx := Sum([A04.A0415], [A01.A0107] = \"1\")\n[A01.A0199] := \"x\"",
                               "[A01.A0131] := GetJBTDefault(\"a\", \"b\")"}) {
        TZnScript compiler(QString::fromUtf8(script), &Fields, &Tables, ZnDialectOf(Conn()));
        std::vector<TZnStatement> statements;
        EXPECT_THROW(compiler.GenerateStatements(statements), TZnException) << script;
        EXPECT_TRUE(statements.empty());
    }
    TZnScript compiler("[A01.A0131] := GetJBTDefault(\"a\", \"b\")", &Fields, &Tables, ZnDialectOf(Conn()));
    std::vector<TZnStatement> statements;
    try {
        compiler.GenerateStatements(statements);
    } catch (const TZnException &e) {
        EXPECT_EQ(e.Message(), AtLine(ZnMsg::FunctionMissing.arg("GetJBTDefault"), 1));
    }
    EXPECT_EQ(Conn().TableNames(), tables);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM A01 WHERE A0199 = 'x'").value(0), "0");
}

// gtest runs a TEST_P suite only for the parameters it is instantiated with, so without this line
// none of the tests above would run.
KORP_DB_TEST_ENGINES(ZnScriptRun);

} // namespace
