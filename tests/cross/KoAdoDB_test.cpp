// The scalar queries of the row and column analysis library, on both engines.

#include "DMConnUnt.h"
#include "KoAdoDB.h"
#include "KorpDbTest.h"

#include <QLocale>
#include <climits>

namespace {

// Holds the same kind of figure as text and as float. The rows are picked for the edge cases: two
// halves, a text that is no number, one with blanks around it, and a value too large for an int.
class KoAdoDBTest : public KorpDbTest
{
protected:
    void SetUp() override
    {
        KorpDbTest::SetUp();
        // The base SetUp may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE Figures (sID int, sText varchar(20), sValue float)"));
        for (const QVariantList &row : {QVariantList{1, "12.5", 12.5}, QVariantList{2, "13.5", 13.5},
                                        QVariantList{3, "abc", -2.5}, QVariantList{4, " 7 ", 1e12}})
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Figures (sID, sText, sValue) VALUES (?, ?, ?)", row));
    }
};

TEST(KoAdoDataSet, TheBatchCountIsKeptWithinItsRange)
{
    // Values below 1 are read back as 1 and values above 1000 as 1000, while a new data set starts
    // with 20.
    const struct
    {
        int set, read;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {20, 20}, {1000, 1000}, {5000, 1000}};
    // The clamp needs no database: the data set only keeps the number.
    for (const auto &c : cases) {
        TDMConnTarget nowhere;
        nowhere.DataBase = QStringLiteral("/nonexistent/korp.db");
        // Silenced before the connection is made, since its target does not exist.
        TDMConn::SetConnectErrorNotifier([](const QString &) {});
        TDMConn conn(nowhere);
        TKoAdoDataSet set(conn);
        EXPECT_EQ(set.TotalBatSQLCount(), 20);
        set.SetTotalBatSQLCount(c.set);
        EXPECT_EQ(set.TotalBatSQLCount(), c.read) << c.set;
    }
}

TEST_P(KoAdoDBTest, ScalarFormsReadTheFirstFieldOfTheFirstRow)
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. 1e12 does
    // not fit an int and stops at INT_MAX. Blanks around 7 stay in the text but do not hinder the
    // number, and abc counts as 0.
    const struct
    {
        const char *sql;
        QVariantList params;
        QString text;
        double figure;
        int integer;
    } cases[] = {
        {"SELECT sText FROM Figures WHERE sID=?", {1}, "12.5", 12.5, 12},
        {"SELECT sText FROM Figures WHERE sID=?", {2}, "13.5", 13.5, 14},
        {"SELECT sText FROM Figures WHERE sID=?", {3}, "abc", 0, 0},
        {"SELECT sText FROM Figures WHERE sID=?", {4}, " 7 ", 7, 7},
        {"SELECT sValue FROM Figures WHERE sID=?", {3}, "-2.5", -2.5, -2},
        {"SELECT sValue FROM Figures WHERE sID=?", {4}, "1e+12", 1e12, INT_MAX},
        // The values are bound in order.
        {"SELECT sText FROM Figures WHERE sID>? AND sID<?", {1, 3}, "13.5", 13.5, 14},
        {"SELECT sText FROM Figures WHERE sID=? AND sText=?", {3, "abc"}, "abc", 0, 0},
        // No row: an empty text, 0.
        {"SELECT sText FROM Figures WHERE sID=?", {99}, "", 0, 0},
        {"SELECT sText FROM Figures WHERE sText=?", {"x' OR 'a'='a"}, "", 0, 0},
    };
    // One data set serves all the queries in turn, so each must start without leftovers from the
    // one before.
    TKoAdoDataSet set(Conn());
    for (const auto &c : cases) {
        // Preset so that a query without a row has to empty the text.
        QString text = QStringLiteral("kept");
        set.GetValueStrParams(c.sql, c.params, text);
        if (QString::fromLatin1(c.sql).startsWith("SELECT sValue"))
            EXPECT_EQ(text.toDouble(), c.figure) << c.sql; // the engines write a float each its own way
        else
            EXPECT_EQ(text, c.text) << c.sql;
        EXPECT_EQ(set.GetValueFloatParams(c.sql, c.params), c.figure) << c.sql;
        EXPECT_EQ(set.GetValueIntParams(c.sql, c.params), c.integer) << c.sql;
    }
    QString text;
    set.GetValueStr("SELECT count(*) FROM Figures", text);
    EXPECT_EQ(text, "4");
    EXPECT_EQ(set.GetValueInt("SELECT count(*) FROM Figures"), 4);
    EXPECT_EQ(set.GetValueFloat("SELECT max(sID) FROM Figures"), 4);
}

TEST_P(KoAdoDBTest, FiguresAreReadTheSameInEveryLocale)
{
    // A default-built QLocale is the current default, kept here to be put back at the end.
    const QLocale before;
    // German writes the decimal point as a comma, so reading 12.5 by the default locale would not
    // give 12.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TKoAdoDataSet set(Conn());
    EXPECT_EQ(set.GetValueFloatParams("SELECT sText FROM Figures WHERE sID=?", {1}), 12.5);
    EXPECT_EQ(set.GetValueIntParams("SELECT sText FROM Figures WHERE sID=?", {2}), 14);
    // The default holds for the whole process and would reach later tests. The checks above are
    // EXPECTs, which do not return early, so a failed one does not keep this line from running.
    QLocale::setDefault(before);
}

// Unlike the scalar wrappers of the connection module, these forms throw. A missing table, an
// unknown field and an incomplete statement all end in EDatabaseError.
TEST_P(KoAdoDBTest, AFailingQueryRaisesTheDatabaseError)
{
    TDMConn::SetConnectErrorNotifier([](const QString &) {});
    TKoAdoDataSet set(Conn());
    QString text;
    EXPECT_THROW(set.GetValueStr("SELECT sText FROM NoSuchTable", text), EDatabaseError);
    EXPECT_THROW(set.GetValueInt("SELECT nothing FROM Figures"), EDatabaseError);
    EXPECT_THROW(set.GetValueFloatParams("SELECT sText FROM Figures WHERE sID=", {}), EDatabaseError);
    // The connection goes on after the failure.
    EXPECT_EQ(set.GetValueInt("SELECT count(*) FROM Figures"), 4);
}

TEST(KoAdoCommand, ProgressGoesToItsHandlerWhenOneIsSet)
{
    TDMConnTarget nowhere;
    // Progress needs no open database, so a path that does not exist will do.
    nowhere.DataBase = QStringLiteral("/nonexistent/korp.db");
    TDMConn::SetConnectErrorNotifier([](const QString &) {});
    TDMConn conn(nowhere);
    TKoAdoCommand command(conn);
    command.DoProgress(10); // no handler: nothing
    QList<int> seen;
    command.OnProgress = [&](QObject *, int percent) { seen << percent; };
    command.DoProgress(40);
    command.DoProgress(100);
    // The 10 is missing because it was sent before the handler was set, and it is not delivered
    // later.
    EXPECT_EQ(seen, (QList<int>{40, 100}));
}

} // namespace

KORP_DB_TEST_ENGINES(KoAdoDBTest);
