/*
 * Checks that clearing report data by period deletes exactly the matching rows or, on failure,
 * none, and that the dialog hands its ticked sub-tables and its period to that clearing.
 * FillDatabase lays out rows that differ in sub-table, period and kind, so a delete that reaches
 * too far shows up. Left reads back what remains as short month strings, which the tests compare
 * with expected lists. Two tests work on the dialog, whose mode follows the login globals set
 * before it is built.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpClearData.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpClearDataUnt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A month is stored as its first day, so a single month has the same start and end, and January to
// March runs from Jan to Mar, not to March 31.
const QDate Jan(2026, 1, 1), Feb(2026, 2, 1), Mar(2026, 3, 1), Apr(2026, 4, 1);

// Two sub-tables of one table set (1, 1), each with rows of four months and
// of data kinds 1 and 2 in all six places, and one record period January to
// March; the second sub-table has no person table.
class RpClearData : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{1, 1, "系统"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)", {{1, 1, 1, "套表"}});
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName) VALUES (?, ?, ?, ?, ?)",
                   {{1, 1, 1, 1, "甲"}, {1, 1, 2, 2, "乙"}});
        ASSERT_TRUE(Rp().PrepareSharedDataTables());
        Rp().PrepareZBDataTable(QStringLiteral("Rp_SJ_1_1_1"), 1); // false: it was made
        ASSERT_TRUE(Rp().TableExists(QStringLiteral("Rp_SJ_1_1_1")));
        Rp().PrepareZBDataTable(QStringLiteral("Rp_SJ_1_1_2"), 1); // false: it was made
        ASSERT_TRUE(Rp().TableExists(QStringLiteral("Rp_SJ_1_1_2")));
        // Made by hand with just the columns the tests fill. The date type comes from the
        // connection's dialect, as the engines name it differently.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE Rp_SJ_1_1_1P (sDWID int, sStartDate ") + Date()
                                   + QStringLiteral(", sEndDate ") + Date() + QStringLiteral(", sFlag int)")));
        // Two sub-tables, five periods and two kinds give 20 rows in each shared table and 10 in
        // each sub-table's own table. Every row has a twin that differs in kind alone, and another
        // that differs in sub-table alone.
        for (int zb : {1, 2})
            for (const auto &[start, end] : Periods())
                for (int kind : {1, 2}) {
                    Insert(QStringLiteral("Rp_SJ_1_1_%1").arg(zb), "(sDWID, sStartDate, sEndDate, sFlag, sRow)",
                           {1, start, end, kind, 1});
                    if (zb == 1)
                        Insert("Rp_SJ_1_1_1P", "(sDWID, sStartDate, sEndDate, sFlag)", {1, start, end, kind});
                    // The key values in the column order that the special data and the two note
                    // tables share; the special data adds a row and a column number.
                    const QVariantList keyed{1, 1, zb, 1, start, end, kind};
                    Insert("Rp_SJ_DataSpecial",
                           "(sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, sRow, sCol)",
                           keyed + QVariantList{1, 1});
                    for (const char *notes : {"Rp_SJ_NoteFloat", "Rp_SJ_NoteText"})
                        Insert(notes, "(sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag)", keyed);
                    Insert("Rp_TotalFC", "(sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate)",
                           {1, 1, zb, kind, start, end});
                }
    }

    QString Date() { return Conn().Dialect().DateTimeType(); }

    static QList<QPair<QDate, QDate>> Periods() { return {{Jan, Jan}, {Feb, Feb}, {Mar, Mar}, {Apr, Apr}, {Jan, Mar}}; }

    // Writes one "?" per value, so five values give "?,?,?,?,?"; the column list must name as many
    // columns, in the same order. A failed insert is reported here but does not stop the caller,
    // as ASSERT_TRUE returns from this helper alone.
    void Insert(const QString &table, const char *columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        ASSERT_TRUE(Conn().ExecSQLValues(
            QStringLiteral("INSERT INTO %1 %2 VALUES (%3)").arg(table, QString::fromLatin1(columns), marks.join(',')),
            values));
    }

    // The periods left of one sub-table and kind in a table, as "MM-MM" of
    // start and end month.
    QStringList Left(const QString &table, int zb, int kind)
    {
        // A sub-table's own tables carry its number in their name and have no sZBID column, so the
        // filter on zb goes to the shared tables alone. For Rp_SJ_1_1_1P zb has no effect.
        const bool shared = !table.startsWith(QLatin1String("Rp_SJ_1_1_"));
        QString sql = QStringLiteral("SELECT sStartDate, sEndDate FROM ") + table;
        // Rp_TotalFC keeps the kind in sDWID here: it has no data kind.
        const QString kindColumn =
            table == QLatin1String("Rp_TotalFC") ? QStringLiteral("sDWID") : QStringLiteral("sFlag");
        sql += QStringLiteral(" WHERE %1=%2").arg(kindColumn).arg(kind);
        if (shared)
            sql += QStringLiteral(" AND sZBID=%1").arg(zb);
        // The order makes the result comparable with a fixed list: both periods that start in
        // January come first, "01-01" before "01-03".
        QSqlQuery query = Conn().OpenQuery(sql + QStringLiteral(" ORDER BY sStartDate, sEndDate"));
        QStringList left;
        while (query.next())
            left << query.value(0).toDate().toString(QStringLiteral("MM")) + '-'
                    + query.value(1).toDate().toString(QStringLiteral("MM"));
        return left;
    }

    // Leaves out Rp_TotalFC, whose rows go whatever their kind and which therefore needs its own
    // expectations.
    QStringList AllTables(int zb)
    {
        QStringList tables{QStringLiteral("Rp_SJ_DataSpecial"), QStringLiteral("Rp_SJ_NoteFloat"),
                           QStringLiteral("Rp_SJ_NoteText"), QStringLiteral("Rp_SJ_1_1_%1").arg(zb)};
        if (zb == 1)
            tables << QStringLiteral("Rp_SJ_1_1_1P");
        return tables;
    }
};

TEST_P(RpClearData, DeletesExactlyThePeriodOfKindTwo)
{
    if (IsSkipped())
        return;
    const QStringList all{"01-01", "01-03", "02-02", "03-03", "04-04"};
    struct Case
    {
        const char *what;
        TRpClearPeriod period;
        QStringList left; // of sub-table 1, kind 2
    };
    // The third value of a period decides how January to March is read. True takes it as one
    // period, so the row 01-03 goes and the single months stay; false takes the months one by one,
    // so 01-01, 02-02 and 03-03 go and 01-03 stays.
    const Case cases[] = {
        {"one month", {Feb, Feb, false, false}, {"01-01", "01-03", "03-03", "04-04"}},
        {"yearly", {Jan, Jan, true, true}, {"01-03", "02-02", "03-03", "04-04"}},
        {"record period January to March", {Jan, Mar, true, false}, {"01-01", "02-02", "03-03", "04-04"}},
        {"months January to March", {Jan, Mar, false, false}, {"01-03", "04-04"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rolled back at the end of the pass, so the next case finds all five periods again. The
        // clearing must therefore work inside a transaction its caller has opened.
        ASSERT_TRUE(Conn().BeginTrans());
        ASSERT_TRUE(ClearRpData(Conn(), {{1, 1, 1}}, c.period));
        for (const QString &table : AllTables(1)) {
            EXPECT_EQ(Left(table, 1, 2), c.left) << table.toStdString();
            // Same table and dates, other kind: these rows must survive.
            EXPECT_EQ(Left(table, 1, 1), all) << table.toStdString();
        }
        for (const QString &table : AllTables(2))
            EXPECT_EQ(Left(table, 2, 2), all) << table.toStdString();
        // The total compositions of the period go whatever their kind.
        EXPECT_EQ(Left(QStringLiteral("Rp_TotalFC"), 1, 1), c.left);
        EXPECT_EQ(Left(QStringLiteral("Rp_TotalFC"), 2, 2), all);
        Conn().RollbackTrans();
    }
}

// Deleting from a view with DISTINCT is refused, so the clearing fails at the second sub-table's
// person table. Sub-table 1 has no such obstacle; that its 02-02 row is still there shows that the
// whole list succeeds or fails as one. This time the caller opens no transaction, and none may be
// left open.
TEST_P(RpClearData, AFailureRollsEverythingBack)
{
    if (IsSkipped())
        return;
    // A person "table" that refuses deletes: a view over a distinct select.
    ASSERT_TRUE(Conn().ExecSQL(
        QStringLiteral("CREATE VIEW Rp_SJ_1_1_2P AS SELECT DISTINCT sFlag, sStartDate, sEndDate FROM Rp_SJ_1_1_2")));
    EXPECT_FALSE(ClearRpData(Conn(), {{1, 1, 1}, {1, 1, 2}}, {Feb, Feb, true, false}));
    EXPECT_EQ(Left(QStringLiteral("Rp_SJ_1_1_1"), 1, 2), QStringList({"01-01", "01-03", "02-02", "03-03", "04-04"}));
    EXPECT_FALSE(Conn().InTransaction());
}

TEST_P(RpClearData, PeriodsAndLabels)
{
    if (IsSkipped())
        return;
    struct Case
    {
        TRpClearPeriod period;
        const char *label;
        int periods;
    };
    // The yearly label takes the year passed in, 2025, not the 2026 of the dates. One month or one
    // record period is written without padding, as "2026.3"; separate months are padded and each
    // is followed by a space. At 8 characters a month, the 48 months tested below would need 384,
    // well over the limit of 200.
    const Case cases[] = {
        {{Jan, Jan, true, true}, "2025 年", 1},
        {{Mar, Mar, false, false}, "2026.3", 1},
        {{Jan, Mar, true, false}, "2026.1 - 2026.3", 1},
        {{Jan, Mar, false, false}, "2026.01 2026.02 2026.03 ", 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClearPeriodLabel(c.period, 2025), QString::fromUtf8(c.label));
        EXPECT_EQ(ClearedPeriods(c.period).size(), c.periods);
    }
    // Four years of months: cut to 200 characters.
    EXPECT_EQ(ClearPeriodLabel({QDate(2020, 1, 1), QDate(2023, 12, 1), false, false}, 2025).size(), 200);
}

TEST_P(RpClearData, TheDialogClearsEachTickedSubTableOnce)
{
    if (IsSkipped())
        return;
    // A second system with its own table set, which has to stay out of the ticked list when the
    // first system is ticked.
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName) VALUES (?, ?, ?, ?, ?)",
               {{2, 5, 7, 1, "丙"}});
    // An analysis template holds no figures: neither listed nor cleared.
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sReserve2) VALUES (?, ?, ?, ?, ?, ?)",
               {{1, 1, 3, 3, "分析", "3"}});
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)", {{2, 5, 1, "另一套"}});
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{2, 2, "另一系统"}});
    // Set before the dialog is built, which takes its monthly or yearly form from it.
    LoginGlobals().IsMonthType = true;
    LoginGlobals().CurrentUser = RpAdministratorUser;
    TfrmRpClearData dialog(Conn());
    EXPECT_FALSE(dialog.lblYear->isVisibleTo(&dialog));
    // The year can be 0 here, as a label that is not yearly does not use it.
    EXPECT_EQ(dialog.lblDesc->text(), ClearPeriodLabel(dialog.Period(), 0));
    // Makes the sub-table the tree's current item, from which its table set and system are reached
    // below.
    ASSERT_TRUE(dialog.famClass->LocateZB(1, 1, 2));
    ShowActive(&dialog);
    SaveGrab(&dialog, QStringLiteral("clear-data"));
    QTreeWidgetItem *zb = dialog.famClass->veTree->currentItem();
    QTreeWidgetItem *tb = zb->parent();
    QTreeWidgetItem *system = tb->parent();
    // Sub-tables 1 and 2; the analysis template, number 3, is not in the tree.
    EXPECT_EQ(tb->childCount(), 2);

    zb->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dialog.TickedZBs(), QList<TRpZBKey>({{1, 1, 2}}));
    system->setCheckState(0, Qt::Checked); // ticks everything below
    EXPECT_EQ(tb->checkState(0), Qt::Checked);
    // Sub-table 2 was ticked on its own before its system was, and still comes once.
    EXPECT_EQ(dialog.TickedZBs(), QList<TRpZBKey>({{1, 1, 1}, {1, 1, 2}}));
    system->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(zb->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(dialog.TickedZBs().isEmpty());

    tb->setCheckState(0, Qt::Checked);
    dialog.SetPeriod({Feb, Feb, true, false});
    // Must exist before the click, which does not return until the message boxes it opens are
    // answered.
    ModalWatcher yes(AnswerYes());
    dialog.btOK->click();
    EXPECT_EQ(yes.MessageTexts(),
              QStringList({QStringLiteral("此操作将删除报表中的所有数据，且不可恢复，要继续吗？"),
                           QStringLiteral("清除完毕！")}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // February went from both sub-tables, though neither was ticked directly: the tick on the
    // table set reached them.
    for (int zbId : {1, 2})
        EXPECT_EQ(Left(QStringLiteral("Rp_SJ_1_1_%1").arg(zbId), zbId, 2),
                  QStringList({"01-01", "01-03", "03-03", "04-04"}));
}

TEST_P(RpClearData, YearlyModeHidesTheDateButton)
{
    if (IsSkipped())
        return;
    LoginGlobals().IsMonthType = false;
    LoginGlobals().ReportDate = QDate(2024, 1, 1);
    TfrmRpClearData dialog(Conn());
    // isVisibleTo tells whether the widget would show along with the dialog, so the dialog need
    // not be opened.
    EXPECT_FALSE(dialog.btDate->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lblYear->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lblDesc->text(), QStringLiteral("2024 年"));
    EXPECT_EQ(dialog.Period().StartDate, QDate(2024, 1, 1));
    EXPECT_EQ(dialog.Period().EndDate, QDate(2024, 1, 1));
}

KORP_DB_TEST_ENGINES(RpClearData);

} // namespace
