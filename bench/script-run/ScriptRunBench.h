/*
 * Fills a database with generated persons and lets a script and hand-written SQL compute the same
 * five values per person into R01. BenchPerson derives every input from the person's number, so
 * the checker can recompute the expected results without storing them. The database is filled
 * once, after which the catalogue is loaded that the script is compiled against. Each measurement
 * then goes through clearing R01, doing the work and checking all rows. Script, floor statements
 * and checker state the same rules separately and have to be changed together.
 */
#pragma once
// A personnel script of five variables (a date function, IF, Case, a sum over
// a sub-set, a choice) compiled and run over 20,000 persons, its values
// written into a custom table; against the same values computed by
// hand-written statements. Every value is checked on both sides.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "RpSchema_Lib.h"
#include "ZnScriptRunner_Lib.h"
#include "ZnScript_Lib.h"

#include <cmath>

constexpr int kPersons = 20000;

// The script, as an administrator writes it.
inline const char *BenchScript()
{
    // The Sum has no link to the current person, so total is one figure over all persons' A06
    // records. The comparison with 5000 is strict: person 300 has a pay of exactly 5000 and gets
    // "low".
    return "Declare age Integer Declare pay Float Declare grade Integer Declare total Float Declare band String\n"
           "age := DateDiff(\"年\", [A01.A0111], #2024-06-30#)\n"
           "IF [A01.A0107] = \"1\" Then pay := [A01.A0131] * 2 Else pay := [A01.A0131] EndIf\n"
           "Case [A06.A0605] When \"1\" Then grade := 1 When \"2\" Then grade := 2 Else grade := 3 EndCase\n"
           "total := Sum([A06.A0610], [A06.A0605] = \"1\")\n"
           "band := IIFStr(pay > 5000, \"high\", \"low\")\n"
           "[R01.R0101] := age [R01.R0102] := pay [R01.R0103] := grade [R01.R0104] := total [R01.R0105] := band";
}

// The persons: sex, birth, pay; 1 to 3 records each of the sub-set A06.
struct BenchPerson
{
    // Padding to six digits makes text order equal number order ("000002" before "000010"), which
    // CheckResults needs when it sorts by id.
    static QString Id(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
    static bool Male(int i) { return i % 2 == 1; }
    // The product is taken before the remainder: person 1 is born 37 days after 1 January 1960, on
    // 7 February. Births fall between 1960 and January 2001.
    static QDate Birth(int i) { return QDate(1960, 1, 1).addDays(i * 37 % 15000); }
    // Pay runs from 2000 to 5990 before the script doubles it for men, so both bands occur.
    static double Pay(int i) { return 2000 + (i % 400) * 10; }
    static int Records(int i) { return 1 + i % 3; }
    // Only kinds 1 and 2 occur, so the script's Else branch for grade 3 is not reached with this
    // data. Person 1 has two records, of kinds 2 and 1.
    static QString Kind(int i, int k) { return (i + k) % 3 == 0 ? QStringLiteral("1") : QStringLiteral("2"); }
    // Whole numbers from 1 to 52, so their sum is exact in a double.
    static double Amount(int i, int k) { return i % 50 + k; }
};

class ScriptRunDatabase
{
public:
    explicit ScriptRunDatabase(bool postgres) : Database(postgres)
    {
        Conn = std::make_unique<TDMConn>();
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        // SetTable lists the three sets for the catalogue loaded at the end of the constructor.
        // A01 is not created here, as it must exist by now for the inserts below.
        const QStringList setup = {
            "CREATE TABLE A06 (PersonID varchar(10), DispOrder int, A0605 varchar(10), A0610 float)",
            "CREATE TABLE R01 (CustomPersonID varchar(10), R0101 int, R0102 float, R0103 int, R0104 float, R0105 "
            "varchar(20))",
            // The keys a personnel database has on its sets.
            "CREATE INDEX A06_Person ON A06 (PersonID, DispOrder)",
            "CREATE UNIQUE INDEX R01_Person ON R01 (CustomPersonID)",
            "INSERT INTO SetTable (SetID, SetName, DBType, Selected, DispOrder) VALUES ('A01', 'A01', '1', '1', 1)",
            "INSERT INTO SetTable (SetID, SetName, DBType, Selected, DispOrder) VALUES ('A06', 'A06', '1', '1', 2)",
            "INSERT INTO SetTable (SetID, SetName, DBType, Selected, DispOrder) VALUES ('R01', 'R01', '-', '1', 3)",
        };
        for (const QString &sql : setup)
            BenchCheck(Conn->ExecSQL(sql), sql);
        // These are exactly the ten items the script names. A further item used in the script
        // needs a row here and a column in its table.
        const struct
        {
            const char *set, *item, *type;
            int decimals;
        } items[] = {{"A01", "A0107", "C", 0}, {"A01", "A0111", "D", 0}, {"A01", "A0131", "N", 2},
                     {"A06", "A0605", "C", 0}, {"A06", "A0610", "N", 2}, {"R01", "R0101", "N", 0},
                     {"R01", "R0102", "N", 2}, {"R01", "R0103", "N", 0}, {"R01", "R0104", "N", 2},
                     {"R01", "R0105", "S", 0}};
        for (const auto &i : items)
            BenchCheck(Conn->ExecSQLValues(QStringLiteral("INSERT INTO SetItems (SetID, ItemID, ItemName, ItemType, "
                                                          "ItemDecimal, Selected) VALUES (?, ?, ?, ?, ?, '1')"),
                                           {i.set, i.item, i.item, i.type, i.decimals}),
                       QStringLiteral("catalogue"));
        BenchCheck(Conn->BeginTrans(), QStringLiteral("begin"));
        for (int i = 1; i <= kPersons; ++i) {
            const QString id = BenchPerson::Id(i);
            BenchCheck(
                Conn->ExecSQLValues(QStringLiteral("INSERT INTO A01 (PersonID, A0107, A0111, A0131, B0001) "
                                                   "VALUES (?, ?, ?, ?, '01')"),
                                    {id, BenchPerson::Male(i) ? "1" : "2", BenchPerson::Birth(i), BenchPerson::Pay(i)}),
                QStringLiteral("persons"));
            // R01 gets its row per person here with the values left NULL; the floor's statements
            // are UPDATEs and would change nothing in an empty table.
            BenchCheck(Conn->ExecSQLValues(QStringLiteral("INSERT INTO R01 (CustomPersonID) VALUES (?)"), {id}),
                       QStringLiteral("results"));
            for (int k = 1; k <= BenchPerson::Records(i); ++k)
                BenchCheck(Conn->ExecSQLValues(QStringLiteral("INSERT INTO A06 (PersonID, DispOrder, A0605, A0610) "
                                                              "VALUES (?, ?, ?, ?)"),
                                               {id, k, BenchPerson::Kind(i, k), BenchPerson::Amount(i, k)}),
                           QStringLiteral("records"));
        }
        BenchCheck(Conn->CommitTrans(), QStringLiteral("commit"));
        // The catalogue is read only after its rows are written and committed; RunScript hands
        // both objects to the script by pointer.
        Fields.LoadItems(*Conn);
        Tables.LoadSets(*Conn);
    }

    // Our side: the script compiled for the engine and run.
    void RunScript()
    {
        // The script is compiled anew on each call, so compilation is part of the work along with
        // the run. The dialect comes from the open connection, which lets the same script serve
        // either engine.
        TZnScript script(QString::fromUtf8(BenchScript()), &Fields, &Tables, ZnDialectOf(*Conn));
        script.UserName = QStringLiteral("bench");
        std::vector<TZnStatement> statements;
        script.GenerateStatements(statements);
        // Failures come back as a list; only the first is reported, with its statement.
        const QList<TZnRunFailure> failures = ZnRunStatements(*Conn, statements);
        if (!failures.isEmpty())
            BenchFail(failures.first().Statement + QStringLiteral(": ") + failures.first().Error);
    }

    void ClearResults()
    {
        // Values left by an earlier round or by the other side would otherwise pass the check even
        // if the work wrote nothing.
        BenchCheck(Conn->ExecSQL(QStringLiteral("UPDATE R01 SET R0101=NULL, R0102=NULL, R0103=NULL, R0104=NULL, "
                                                "R0105=NULL")),
                   QStringLiteral("clearing"));
    }

    // Every person's five values against what they must be; the number checked.
    std::int64_t CheckResults()
    {
        // Summed over all persons before the rows are read, because every row must hold this same
        // total.
        double total = 0;
        for (int i = 1; i <= kPersons; ++i)
            for (int k = 1; k <= BenchPerson::Records(i); ++k)
                if (BenchPerson::Kind(i, k) == QLatin1String("1"))
                    total += BenchPerson::Amount(i, k);
        QSqlQuery query = Conn->OpenQuery(QStringLiteral(
            "SELECT CustomPersonID, R0101, R0102, R0103, R0104, R0105 FROM R01 ORDER BY CustomPersonID"));
        std::int64_t checked = 0;
        // i advances with the rows, so a missing or extra person shifts the ids and fails the
        // comparison.
        for (int i = 1; query.next(); ++i) {
            const double pay = BenchPerson::Male(i) ? BenchPerson::Pay(i) * 2 : BenchPerson::Pay(i);
            // The grade follows the record with the highest DispOrder. Person 1 has kinds 2 and 1
            // in that order, so the grade is 1, not the 2 of the first record.
            const int last = BenchPerson::Records(i);
            const int grade = BenchPerson::Kind(i, last).toInt();
            // Age is the plain difference of the years, whether or not the birthday has passed by
            // 30 June: a birth in December 1990 counts as 34. Only the total is compared with a
            // tolerance.
            const bool ok = query.value(0).toString() == BenchPerson::Id(i)
                && query.value(1).toInt() == 2024 - BenchPerson::Birth(i).year() && query.value(2).toDouble() == pay
                && query.value(3).toInt() == grade && std::abs(query.value(4).toDouble() - total) < 1e-6
                && query.value(5).toString() == (pay > 5000 ? QLatin1String("high") : QLatin1String("low"));
            if (!ok)
                BenchFail(QStringLiteral("person %1: %2 %3 %4 %5 %6")
                              .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                   query.value(3).toString(), query.value(4).toString(), query.value(5).toString()));
            checked += 5;
        }
        // Rows missing at the end, or an empty result, never enter the loop; only this count of
        // 100,000 values reveals them.
        BenchCheck(checked == 5 * kPersons, QStringLiteral("%1 values").arg(checked));
        return checked;
    }

    template <typename Work>
    void Measure(benchmark::State &state, Work work)
    {
        MeasureFromCleared(
            state, [this] { ClearResults(); }, work, [this] { return CheckResults(); });
    }

    // Declared before Conn, so the connection is closed before the database it uses is taken down.
    BenchDatabase Database;
    std::unique_ptr<TDMConn> Conn;
    TKoDBFields Fields;
    TKoDBTables Tables;
};

// The floor's statements: the five values per person by hand, in plain SQL;
// yearOf gives the engine's year of a date expression.
inline QStringList FloorStatements(const QString &yearOf)
{
    // Ends with the bracket that closes each "(SELECT" it is appended to, and ties the subquery to
    // the R01 row being updated.
    const QString person = QStringLiteral(" FROM A01 WHERE A01.PersonID = R01.CustomPersonID)");
    // The order of the two statements matters. An UPDATE reads the values from before it started,
    // so R0105 set in the first one would see the cleared R0102; NULL > 5000 is not true, and
    // everyone would get 'low'. yearOf must contain %1, where A0111 is put in.
    return {
        QStringLiteral("UPDATE R01 SET R0101 = (SELECT 2024 - ") + yearOf.arg(QStringLiteral("A0111")) + person
            + QStringLiteral(", R0102 = (SELECT CASE WHEN A0107 = '1' THEN A0131 * 2 ELSE A0131 END") + person
            + QStringLiteral(
                ", R0103 = (SELECT CASE A0605 WHEN '1' THEN 1 WHEN '2' THEN 2 ELSE 3 END FROM A06 WHERE "
                "A06.PersonID = R01.CustomPersonID AND DispOrder = (SELECT MAX(DispOrder) FROM A06 b WHERE "
                "b.PersonID = R01.CustomPersonID))")
            + QStringLiteral(", R0104 = (SELECT SUM(A0610) FROM A06 WHERE A0605 = '1')"),
        QStringLiteral("UPDATE R01 SET R0105 = CASE WHEN R0102 > 5000 THEN 'high' ELSE 'low' END"),
    };
}
