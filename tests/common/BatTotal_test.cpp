/*
 * Checks the batch evaluator: SQL expressions go in as a list, Execute computes them, and Results
 * holds one text for each, in the same order. Progress is reported by batches of thirty, and a
 * failing expression raises an exception.
 */
#include "KorpDbTest.h"
#include "veListBase_Lib.h"

namespace {

class BatTotalTest : public KorpDbTest
{
protected:
    // Collects the position from each progress call; the first two arguments are ignored.
    QList<int> Run(TveBatTotal &total)
    {
        QList<int> positions;
        total.OnProgress = [&](int, int, int position) { positions << position; };
        total.Execute();
        return positions;
    }
};

// Each started batch of 30 reports once, and a last report repeats Max. With 31 expressions there
// are two batches, so 0 to 100 gives 50, 100 and a closing 100; 61 expressions from 10 to 40 make
// three steps of 10. An empty list reports nothing.
TEST_P(BatTotalTest, ProgressOncePerThirtyExpressions)
{
    const struct
    {
        int count, min, max;
        QList<int> positions;
    } cases[] = {
        {0, 0, 100, {}},
        {30, 0, 100, {100, 100}},
        {31, 0, 100, {50, 100, 100}},
        {31, 0, 5, {2, 5, 5}}, // 2.5 rounds to even
        {61, 10, 40, {20, 30, 40, 40}},
    };
    for (const auto &c : cases) {
        TveBatTotal total(Conn());
        total.Min = c.min;
        total.Max = c.max;
        for (int k = 0; k < c.count; ++k)
            total.SQLs << QString::number(k);
        EXPECT_EQ(Run(total), c.positions) << c.count;
        EXPECT_EQ(total.Results().size(), c.count);
    }
}

TEST_P(BatTotalTest, ValuesFollowTheExpressions)
{
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE v (x int)"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO v VALUES (4)"));
    TveBatTotal total(Conn());
    total.SQLs << "1+2"
               << ""
               << "(select x from v) * 2"
               << "(select x from v where x > 9)";
    total.Execute();
    // An empty expression counts as 0, while a query that finds no row gives an empty text.
    EXPECT_EQ(total.Results(), QStringList({"3", "0", "8", ""}));
}

// Totals of float columns come back as text that reads as the same double.
TEST_P(BatTotalTest, FigureTotalsKeepEveryDigit)
{
    ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE f (k int, x float)"));
    const QList<double> figures{0.1, 0.2, -12345678901234.567, 1.0 / 3.0};
    for (int k = 0; k < figures.size(); ++k)
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO f VALUES (?, ?)", {k, figures.at(k)}));
    TveBatTotal total(Conn());
    total.SQLs << "(select sum(x) from f where k < 2)"
               << "(select x from f where k = 2)"
               << "(select x from f where k = 3)"
               << "(select sum(x) from f where k < 3)";
    total.Execute();
    // The third figure has no exact double, hence the ending .566 for .567 written; the last sum
    // adds 0.1 and 0.2 to it.
    EXPECT_EQ(total.Results(),
              QStringList({"0.30000000000000004", "-12345678901234.566", "0.3333333333333333", "-12345678901234.266"}));
}

TEST_P(BatTotalTest, AFailingExpressionRaisesKeepingEarlierValues)
{
    TveBatTotal total(Conn());
    total.SQLs << "7"
               << "no_such_column";
    EXPECT_THROW(total.Execute(), EDatabaseError);
    // Both expressions fall into one batch of thirty, yet the value before the failing one is
    // kept.
    EXPECT_EQ(total.Results(), QStringList({"7"}));
}

KORP_DB_TEST_ENGINES(BatTotalTest);

} // namespace
