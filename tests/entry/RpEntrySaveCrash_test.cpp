#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"

#include <QProcess>
#include <QSqlQuery>

namespace {

// A save of 400 x 20 figures by a process killed halfway through, and one
// left to finish: the database holds either every old figure or every new
// one, and is sound.
class RpEntrySaveCrashTest : public KorpSchemaTest
{
protected:
    static constexpr int kRows = 400, kCols = 20;

    void FillDatabase() override
    {
        TF1Book book;
        book.SetMaxRow(kRows + 1);
        book.SetMaxCol(kCols + 1);
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable) VALUES (1, 2, 5, ?, ?, ?, 1, 1, ?)",
                   {{QStringLiteral("大表"), kRows, kCols, true}});
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sZBID=5", {book.WriteToBytes()}));
        QVector<TZBDataRow> rows;
        for (int row = 1; row <= kRows; ++row)
            rows.append({9, Jan, Jan, 1, row, QVector<double>(kCols, 1.5)});
        ASSERT_TRUE(Rp().WriteZBData(Table, kCols, rows));
    }
    // Runs the helper that saves every figure as figure; with stopAt, kills
    // it once it has halted before its stopAt-th statement. The lines it wrote.
    int Save(const QString &figure, int stopAt = 0)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const TLoginGlobals &login = LoginGlobals();
        environment.insert(QStringLiteral("KORP_CRASH_DATABASE"), login.DataBase);
        environment.insert(QStringLiteral("KORP_CRASH_CATALOG"), login.DBCatalog);
        environment.insert(QStringLiteral("KORP_CRASH_USER"), login.DBUser);
        helper.setProcessEnvironment(environment);
        QStringList args{"1", "2", "5", "9", Jan.toString(Qt::ISODate), figure};
        if (stopAt > 0)
            args << QString::number(stopAt);
        helper.start(QStringLiteral(KORP_SAVE_CRASH_HELPER), args);
        EXPECT_TRUE(helper.waitForStarted());
        int statements = 0;
        bool saved = false;
        while (!saved && (stopAt == 0 || statements < stopAt)) {
            if (!helper.canReadLine() && !helper.waitForReadyRead(30000))
                break;
            while (helper.canReadLine()) {
                const QByteArray line = helper.readLine().trimmed();
                statements += line == "statement";
                saved = saved || line == "saved";
            }
        }
        if (stopAt > 0) {
            EXPECT_FALSE(saved);
            helper.kill(); // SIGKILL
        }
        EXPECT_TRUE(helper.waitForFinished(30000));
        EXPECT_EQ(helper.exitStatus(), stopAt > 0 ? QProcess::CrashExit : QProcess::NormalExit)
            << helper.readAllStandardError().toStdString();
        return statements;
    }
    // The number of stored rows whose every figure is value.
    int RowsAllEqual(double value)
    {
        QStringList same;
        for (int col = 1; col <= kCols; ++col)
            same << QStringLiteral("C%1=?").arg(col);
        QSqlQuery query = Conn().OpenQuery(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(Table, same.join(QStringLiteral(" AND "))),
            QVariantList(kCols, value));
        return query.next() ? query.value(0).toInt() : -1;
    }
    void ExpectSound()
    {
        EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM " + Table), kRows);
        if (!IsPostgreSQL()) {
            EXPECT_EQ(Conn().QueryStr("PRAGMA integrity_check"), "ok");
        }
    }

    const QDate Jan{2024, 1, 1};
    const QString Table = GetZBDataTableName(1, 2, 5);
};

TEST_P(RpEntrySaveCrashTest, AKilledSaveLeavesTheOldFiguresAndAFinishedOneTheNew)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(Save(QStringLiteral("7.25"), 4), 4);
    ExpectSound();
    EXPECT_EQ(RowsAllEqual(1.5), kRows);

    EXPECT_GT(Save(QStringLiteral("7.25")), 4); // the killed one was that far from its end
    ExpectSound();
    EXPECT_EQ(RowsAllEqual(7.25), kRows);
}

KORP_DB_TEST_ENGINES(RpEntrySaveCrashTest);

} // namespace
