/*
 * These tests drive the report data module, Rp(), against a real database and run once for each
 * engine named in the last macro. Data normally goes in through Rp() and is checked either by
 * reading it back the same way or by raw SQL through Conn(), so a mistake shared by the module's
 * writer and reader still shows. Each test relies on starting without table T, since the first
 * prepare call is expected to report that it had to build it. Expected column lists assume five
 * key columns followed by C1, C2 and so on.
 */
#include "KorpDbTest.h"
#include "RpKey_Lib.h"
#include "RpSchema_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <cstring>

namespace {

class DMRpTest : public KorpDbTest
{
protected:
    // The condition 1=2 selects no rows, yet the result still carries its column names in table
    // order. They are lowered because PostgreSQL folds unquoted names to lower case while SQLite
    // keeps them as declared; without that one expected list could not serve both.
    QStringList Columns(const QString &table)
    {
        QStringList names;
        const QSqlRecord record = Conn().OpenQuery("select * from " + table + " where 1=2").record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        return names;
    }
    // Spelled out this is Rp_SJ_3_1_12, the name one test looks up in lower case.
    const QString T = GetZBDataTableName(3, 1, 12);
    // Start and end of the periods in the tests. Passing Jan twice gives a one-day period, which
    // is a different key from Jan to Mar.
    const QDate Jan{2024, 1, 1};
    const QDate Mar{2024, 3, 1};
};

TEST_P(DMRpTest, TableNames)
{
    // The numbers are joined as they stand, so a negative one keeps its sign in the name, and the
    // person table differs from its data table only by the final P.
    EXPECT_EQ(GetZBDataTableName(3, 1, 12), "Rp_SJ_3_1_12");
    EXPECT_EQ(GetZBPersonTableName(3, 1, 12), "Rp_SJ_3_1_12P");
    EXPECT_EQ(GetDWInfoTableName(3, -1), "Rp_DWInfo_3_-1");
}

TEST_P(DMRpTest, ADataTableIsCreatedThenLeftAlone)
{
    // False does not mean failure here: it says the table was missing or had to be changed. True,
    // as in the second call, says it already fitted and nothing was done.
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, 3));
    EXPECT_EQ(Columns(T), QStringList({"sdwid", "sstartdate", "senddate", "sflag", "srow", "c1", "c2", "c3"}));
    EXPECT_TRUE(Rp().PrepareZBDataTable(T, 3));
    // Created in mixed case and found in lower case, so the lookup must ignore case on both
    // engines.
    EXPECT_TRUE(Rp().TableExists("rp_sj_3_1_12"));
}

TEST_P(DMRpTest, ATableWithoutDataColumnsHasTheKeyOnly)
{
    // Zero figures is a valid count and leaves sDWID, sStartDate, sEndDate, sFlag and sRow. The
    // false from -1 below means refusal rather than creation, so the column count is checked again
    // to tell the two apart.
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, 0));
    EXPECT_EQ(Columns(T).size(), 5);
    EXPECT_TRUE(Rp().PrepareZBDataTable(T, 0));
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, -1)); // a bad count changes nothing
    EXPECT_EQ(Columns(T).size(), 5);
}

TEST_P(DMRpTest, ColumnsAreAddedAtTheEndAndDroppedOnlyWhenAsked)
{
    ASSERT_FALSE(Rp().PrepareZBDataTable(T, 5));
    // The braces follow the table's columns: sDWID 7, start, end, sFlag 2, sRow 1, then the
    // figures for C1 to C5.
    ASSERT_TRUE(Rp().WriteZBData(T, 5, {{7, Jan, Jan, 2, 1, {1, 2, 3, 4, 5}}}));
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, 8));
    const QStringList eight{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};
    // mid(5) skips the key columns. C6 to C8 have to follow C5, because other code in these tests
    // reads figures by position.
    EXPECT_EQ(Columns(T).mid(5), eight);
    EXPECT_TRUE(Rp().PrepareZBDataTable(T, 8));
    // Reading or writing under a narrower template keeps every column.
    EXPECT_TRUE(Rp().PrepareZBDataTable(T, 2));
    // Only C1 and C2 are given, so the rewrite of the existing row must leave C3 to C5 at 3, 4 and
    // 5. An implementation that deletes the row and inserts it again would lose them.
    ASSERT_TRUE(Rp().WriteZBData(T, 2, {{7, Jan, Jan, 2, 1, {10, 20}}}));
    EXPECT_EQ(Columns(T).mid(5), eight);
    // value(0) yields a default row when nothing was read, so a missing row fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(Rp().ReadZBData(T, 5, 7, Jan, Jan, 2).value(0).Values, QVector<double>({10, 20, 3, 4, 5}));
    // Dropping has to be asked for by name, since it discards figures. It returns false because
    // the table was changed, and the row itself must survive with its first two figures.
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, 2, TZBExtraColumns::Drop));
    EXPECT_EQ(Columns(T).mid(5), QStringList({"c1", "c2"}));
    const QVector<TZBDataRow> rows = Rp().ReadZBData(T, 2, 7, Jan, Jan, 2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().Values, QVector<double>({10, 20}));
}

TEST_P(DMRpTest, TheKeyRejectsADuplicateRow)
{
    Rp().PrepareZBDataTable(T, 1);
    // Plain SQL goes round the module, whose own writes replace an existing row. Only this way
    // does the second insert meet the table's key and fail.
    const QString insert = "INSERT INTO " + T + " VALUES (1, '2024-01-01', '2024-01-01', 2, 1, 5)";
    EXPECT_TRUE(Conn().ExecSQL(insert));
    EXPECT_FALSE(Conn().ExecSQL(insert));
}

TEST_P(DMRpTest, WrittenRowsReadBackAndRewritesReplaceThem)
{
    // NAN marks a missing figure. The comparisons below can hold only if row equality counts two
    // NANs as equal, which plain double comparison does not.
    const QVector<TZBDataRow> rows{
        {7, Jan, Mar, 2, 1, {1.5, NAN, -3}},
        {7, Jan, Mar, 2, 2, {0, 1e300, 2.25}},
        {8, Jan, Mar, 2, 1, {9, 9, 9}},
    };
    ASSERT_TRUE(Rp().WriteZBData(T, 3, rows));
    // Unit, period and flag must all match, so the row of unit 8 stays out, and the two others are
    // expected in sRow order.
    EXPECT_EQ(Rp().ReadZBData(T, 3, 7, Jan, Mar, 2), rows.mid(0, 2));
    TZBDataRow changed = rows.at(0);
    // The NAN has to overwrite the stored -3: a missing figure in a rewrite clears the old one,
    // unlike a column that is not given at all.
    changed.Values = {4, 5, NAN};
    ASSERT_TRUE(Rp().WriteZBData(T, 3, {changed}));
    EXPECT_EQ(Rp().ReadZBData(T, 3, 7, Jan, Mar, 2), QVector<TZBDataRow>({changed, rows.at(1)}));
    EXPECT_TRUE(Rp().ReadZBData(T, 3, 7, Jan, Mar, 1).isEmpty());
    // Three rows went in and one was rewritten, so a count of four would mean the rewrite had
    // added a row.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM " + T), 3);
}

// Figures come back bit for bit: through the data module and through plain
// SQL text, after the table is widened and narrowed again.
TEST_P(DMRpTest, FiguresKeepFullPrecision)
{
    // Values that suffer first when a figure passes through short decimal text: 0.1 + 0.2 needs 17
    // significant digits, and the list includes the largest double, the smallest normal one
    // (negated) and the smallest subnormal one.
    const QVector<double> figures{0.1 + 0.2,
                                  0.1,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  123456789.12345679,
                                  9007199254740993.0,
                                  -9.87654321012345e15,
                                  1.7976931348623157e308,
                                  -2.2250738585072014e-308,
                                  4.9406564584124654e-324,
                                  1e-17,
                                  -0.0,
                                  99999999999999.99};
    const int n = figures.size();
    const TZBDataRow row{7, Jan, Mar, 2, 1, figures};
    ASSERT_TRUE(Rp().WriteZBData(T, n, {row}));
    // Comparing bytes is stricter than ==, which would take -0.0 and 0.0 as equal.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // A zero may come back with either sign, as SQLite does not keep that of -0.0; the rest must
    // match in every bit. The ASSERT inside leaves only this lambda, so the test goes on to its
    // next stage after a short result.
    const auto expectExact = [&](const QVector<double> &read, int count, const char *stage) {
        ASSERT_GE(read.size(), count) << stage;
        for (int k = 0; k < count; ++k)
            EXPECT_TRUE(same(read.at(k), figures.at(k)) || (figures.at(k) == 0 && read.at(k) == 0))
                << stage << " C" << k + 1 << ": " << QString::number(read.at(k), 'g', 17).toStdString();
    };
    expectExact(Rp().ReadZBData(T, n, 7, Jan, Mar, 2).value(0).Values, n, "module");

    QSqlQuery plain = Conn().OpenQuery("SELECT * FROM " + T + " WHERE " + GetDWDateFlagWhere(7, 2, Jan, Mar));
    ASSERT_TRUE(plain.next());
    QVector<double> text;
    // The offset 5 steps over the key columns, so k = 0 reads C1.
    for (int k = 0; k < n; ++k)
        text << plain.value(5 + k).toDouble();
    expectExact(text, n, "plain select");

    // The insert below needs the shared tables in place. There k + 1 becomes sIndex, and ordering
    // by it brings the notes back in the order of the figures.
    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    for (int k = 0; k < n; ++k)
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_NoteFloat VALUES (3,1,12,7,?,?,?,2,?)",
                                         {Jan, Mar, k + 1, figures.at(k)}));
    QSqlQuery notes = Conn().OpenQuery("SELECT sData FROM Rp_SJ_NoteFloat WHERE "
                                       + GetZBDWFlagDateWhere(3, 1, 12, 7, 2, Jan, Mar) + " ORDER BY sIndex");
    QVector<double> noted;
    while (notes.next())
        noted << notes.value(0).toDouble();
    expectExact(noted, n, "note");

    // Thirteen figures become fifteen columns. The two new ones hold NULL and must read as NAN;
    // value() would give 0 for a position not read, so a short result fails as well.
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, n + 2));
    const QVector<double> widened = Rp().ReadZBData(T, n + 2, 7, Jan, Mar, 2).value(0).Values;
    expectExact(widened, n, "widened");
    EXPECT_TRUE(std::isnan(widened.value(n)) && std::isnan(widened.value(n + 1)));
    // Narrowing keeps C1 to C4, and their bits must not change while the other columns are
    // removed.
    EXPECT_FALSE(Rp().PrepareZBDataTable(T, 4, TZBExtraColumns::Drop));
    expectExact(Rp().ReadZBData(T, 4, 7, Jan, Mar, 2).value(0).Values, 4, "narrowed");
}

TEST_P(DMRpTest, AWriteThatWouldDropAFigureIsRefused)
{
    ASSERT_TRUE(Rp().WriteZBData(T, 2, {{7, Jan, Jan, 2, 1, {1, 2}}}));
    // Each bad row travels behind a valid change of row 1 to {5, 6}. Finding {1, 2} afterwards
    // shows that the whole batch was refused, not just the bad row.
    const struct
    {
        const char *what;
        TZBDataRow row;
    } cases[] = {
        {"more figures than columns", {7, Jan, Jan, 2, 2, {1, 2, 3}}},
        {"no start date", {7, QDate(), Jan, 2, 2, {1}}},
        {"no end date", {7, Jan, QDate(), 2, 2, {1}}},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(Rp().WriteZBData(T, 2, {{7, Jan, Jan, 2, 1, {5, 6}}, c.row})) << c.what;
        EXPECT_EQ(Rp().ReadZBData(T, 2, 7, Jan, Jan, 2), QVector<TZBDataRow>({{7, Jan, Jan, 2, 1, {1, 2}}})) << c.what;
    }
    // A refusal must not leave a transaction open, or later statements on this connection would
    // run inside it.
    EXPECT_FALSE(Conn().InTransaction());
}

// Writes run as multi-row statements: every size around a statement's rows,
// with missing figures, extreme ones and a key given twice (the last stays).
TEST_P(DMRpTest, ManyRowsAreWrittenWholeAtEveryStatementBoundary)
{
    const QVector<double> extremes{1.7976931348623157e308,
                                   -2.2250738585072014e-308,
                                   4.9406564584124654e-324,
                                   0.1 + 0.2,
                                   -0.0,
                                   9007199254740993.0,
                                   NAN};
    const int n = 3;
    // The repeated row adds one, so counts 63, 64 and 65 hand over 64, 65 and 66 rows. Together
    // with 127, 129 and 200 they cover full statements as well as short remainders.
    for (const int count : {1, 2, 63, 64, 65, 127, 129, 200}) {
        // Starting without the table keeps rows of a larger earlier count out of the result; the
        // write has to create it again.
        ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists(T)));
        QVector<TZBDataRow> rows;
        for (int r = 1; r <= count; ++r)
            rows << TZBDataRow{7, Jan, Mar, 2, r, {extremes.at(r % 7), r * 0.1, NAN}};
        // Row numbers start at 1 and the list at 0: for count 65 this is row 33, held at rows[32].
        // PostgreSQL rejects an upsert that touches one key twice in a statement, so repeats must
        // be settled before they share one.
        const TZBDataRow again{7, Jan, Mar, 2, count / 2 + 1, {-1.5, NAN, 2.5}};
        QVector<TZBDataRow> written = rows;
        written << again;
        ASSERT_TRUE(Rp().WriteZBData(T, n, written)) << count;
        rows[count / 2] = again;
        // Equal figures (SQLite keeps -0 as 0), NULL for a missing one.
        EXPECT_EQ(Rp().ReadZBData(T, n, 7, Jan, Mar, 2), rows) << count;
    }
}

// Figures of many rows are set in multi-row statements: rows that exist get
// every given figure, missing rows come in with their figures that are not
// zero, and a missing row of zeros stays away.
TEST_P(DMRpTest, FiguresOfManyRowsAreSetOrInserted)
{
    const int n = 4, count = 150;
    QVector<TZBDataRow> stored;
    // Odd rows are stored and even ones are missing, 75 of each.
    for (int r = 1; r <= count; r += 2)
        stored << TZBDataRow{7, Jan, Mar, 2, r, {1, 2, 3, 4}};
    ASSERT_TRUE(Rp().WriteZBData(T, n, stored));
    const double extremes[] = {1.7976931348623157e308, 0.1 + 0.2, -2.2250738585072014e-308, 9007199254740993.0};
    // Maps a row number to pairs of column number, counted from 1, and figure.
    std::map<int32_t, TZBRowFigures> figures;
    QVector<TZBDataRow> expected;
    for (int r = 1; r <= count; ++r) {
        const double figure = extremes[r % 4] / r;
        // Multiples of ten are even, so a row of zeros is always a missing one. Those 15 rows stay
        // away, which leaves 150 - 15 = 135 expected.
        const bool zeros = r % 10 == 0;
        // Every third row sets C2 and C4, the others C3.
        if (r % 3 == 0)
            figures[r] = {{2, zeros ? 0 : figure}, {4, 0}};
        else
            figures[r] = {{3, zeros ? 0 : figure}};
        const bool exists = r % 2 == 1;
        if (!exists && zeros)
            continue;
        TZBDataRow row{7, Jan, Mar, 2, r, exists ? QVector<double>{1, 2, 3, 4} : QVector<double>(n, NAN)};
        // A zero counts only where the row exists. Row 3 turns from {1, 2, 3, 4} into {1, figure,
        // 3, 0}, while the new row 6 gets its C2 alone and C4 remains missing.
        for (const auto &[col, value] : figures[r])
            if (exists || value != 0)
                row.Values[col - 1] = value;
        expected << row;
    }
    // Unit, period and flag are given once and hold for the whole map. No column count is passed;
    // the earlier WriteZBData has already made the four columns.
    ASSERT_TRUE(Rp().WriteZBFigures(T, 7, Jan, Mar, 2, figures));
    EXPECT_EQ(Rp().ReadZBData(T, n, 7, Jan, Mar, 2), expected);
    EXPECT_TRUE(Rp().ReadZBData(T, n, 8, Jan, Mar, 2).isEmpty());
}

TEST_P(DMRpTest, ATableDroppedOrChangedAfterAWriteIsFittedAgain)
{
    ASSERT_TRUE(Rp().WriteZBData(T, 2, {{7, Jan, Jan, 2, 1, {1, 2}}}));
    // The table goes away behind the module's back, so anything it remembers about T being ready
    // is now out of date and the next write must build it anew.
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropTableIfExists(T)));
    ASSERT_TRUE(Rp().WriteZBData(T, 2, {{7, Jan, Jan, 2, 1, {3, 4}}}));
    EXPECT_EQ(Rp().ReadZBData(T, 2, 7, Jan, Jan, 2), QVector<TZBDataRow>({{7, Jan, Jan, 2, 1, {3, 4}}}));
    {
        // Widened in a transaction that is undone: the columns go with it.
        TDMConnTrans trans(Conn());
        ASSERT_TRUE(Rp().WriteZBData(T, 4, {{7, Jan, Jan, 2, 1, {3, 4, 5, 6}}}));
    }
    // Five key columns and two figures: the undone widening left no trace. The next write must add
    // C3 and C4 again, reaching nine, although the module had already added them once.
    EXPECT_EQ(Columns(T).size(), 7);
    ASSERT_TRUE(Rp().WriteZBData(T, 4, {{7, Jan, Jan, 2, 1, {3, 4, 5, 6}}}));
    EXPECT_EQ(Columns(T).size(), 9);
}

TEST_P(DMRpTest, DatesAreStoredAsDaysWithoutATime)
{
    ASSERT_TRUE(Rp().WriteZBData(T, 1, {{7, Jan, Mar, 2, 1, {1}}}));
    // SQLite has no date type and compares these as text, so a time part in the stored value would
    // break the equality that the date condition below relies on.
    EXPECT_EQ(Conn().QueryStr("SELECT sEndDate FROM " + T), "2024-03-01");
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM " + T + " WHERE " + GetDWDateWhere(7, Jan, Mar)), 1);
    if (IsPostgreSQL())
        EXPECT_EQ(Conn().QueryStr("SELECT pg_typeof(sStartDate)::text FROM " + T), "date");
    else
        EXPECT_EQ(Conn().QueryStr("SELECT typeof(sStartDate) FROM " + T), "text");
}

TEST_P(DMRpTest, AFailedWriteLeavesNothingBehind)
{
    ASSERT_TRUE(Rp().WriteZBData(T, 1, {{7, Jan, Jan, 2, 1, {1}}}));
    // A second table of the same name shape but a text column refuses the figure.
    const QString bad = "Rp_SJ_9_9_9";
    // The columns are those of a table with one figure, so fitting finds nothing to add and the
    // failure comes from the write itself.
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE " + bad
                               + " (sDWID int, sStartDate date, sEndDate date, sFlag smallint, sRow int, C1 float)"));
    // No key to resolve a conflict against: the upsert fails, nothing is written.
    EXPECT_FALSE(Rp().WriteZBData(bad, 1, {{1, Jan, Jan, 2, 1, {1}}, {1, Jan, Jan, 2, 2, {2}}}));
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM " + bad), 0);
    EXPECT_FALSE(Conn().InTransaction());
}

TEST_P(DMRpTest, ThePersonTwinFollowsThePersonItems)
{
    // Creates Rp_BiuldItems, from which the person table takes its item columns.
    ASSERT_TRUE(CreateSchema());
    // Item id, type, length and order; the last two are turned into numbers on insertion.
    const char *items[][4] = {{"A0101", "S", "20", "1"}, {"A0107", "D", "0", "2"}, {"C0101", "N", "10", "3"},
                              {"A0102", "C", "6", "4"},  {"A0199", "M", "0", "5"}, {"x y", "S", "5", "6"}};
    for (const auto &item : items)
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_BiuldItems (sClassID,sTBID,sZBID,sItemID,sItemType,sItemLen,"
                                         "sItemOrder) VALUES (3,1,12,?,?,?,?)",
                                         {item[0], item[1], QString(item[2]).toInt(), QString(item[3]).toInt()}));
    // True already on creation, unlike PrepareZBDataTable, which answers false when it builds a
    // table.
    EXPECT_TRUE(Rp().PrepareZBPersonTable(3, 1, 12));
    // Eight fixed columns come first, then the items by their order 1 to 4. Two of the six get no
    // column: A0199, of type M, and the one whose id contains a space.
    EXPECT_EQ(Columns(GetZBPersonTableName(3, 1, 12)),
              QStringList({"sdwid", "sstartdate", "senddate", "sflag", "srow", "scol", "sid", "sdisporder", "a0101",
                           "a0107", "c0101", "a0102"}));
    EXPECT_TRUE(Rp().PrepareZBPersonTable(3, 1, 12)); // already there
}

TEST_P(DMRpTest, SharedTablesKeyOnlyTheSpecialValues)
{
    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    const QString special = "INSERT INTO Rp_SJ_DataSpecial VALUES (1,1,1,1,'2024-01-01','2024-01-01',1,1,2,5)";
    EXPECT_TRUE(Conn().ExecSQL(special));
    EXPECT_FALSE(Conn().ExecSQL(special));
    // The same note may be stored twice because this table has no unique key, so code that
    // rewrites notes cannot count on the database to reject repeats.
    const QString note = "INSERT INTO Rp_SJ_NoteText VALUES (1,1,1,1,'2024-01-01','2024-01-01',1,2,'说明')";
    EXPECT_TRUE(Conn().ExecSQL(note));
    EXPECT_TRUE(Conn().ExecSQL(note));
    EXPECT_TRUE(Rp().PrepareSharedDataTables()); // already there
}

// Value-parameterized tests run only once they are instantiated; without this line none of the
// tests above would execute.
KORP_DB_TEST_ENGINES(DMRpTest);

} // namespace
