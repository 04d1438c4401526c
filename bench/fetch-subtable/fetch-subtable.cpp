// A sub-table of 50 x 20 fetch cells (a pay threshold per row, a sex, a way
// and an expression per column, two report variables) fetched in high mode
// for 500 units of 40 persons on SQLite, against the same figures computed
// by hand-written SQL through the SQLite C interface: each unit's persons
// copied once into a scratch table, one SELECT per data row, the row written.
// Every figure is checked on both sides.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FetchDataInfo_Lib.h"
#include "KoDBClasses.h"
#include "RpSchema_Lib.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"

#include <QApplication>
#include <cmath>

namespace {

// A full check covers 500 x 50 x 20 = 500,000 figures. Both sides build their data, template and
// SQL from these four numbers, so a change here reaches both of them and the check.
constexpr int kUnits = 500, kPersons = 40, kRows = 50, kCols = 20;

// Pads the number to three digits, so unit 7 is "U007". The same text is stored in A01.B0001,
// passed in the request and bound by the floor, so the three must go on using this function.
QString UnitCode(int u)
{
    return QStringLiteral("U%1").arg(u, 3, 10, QLatin1Char('0'));
}
bool Male(int j)
{
    return j % 2 == 1;
}
// Pays run from 2000 to 3960 in steps of 40; person 1 of unit 1 gets 2000 + 20 * 40 = 2800. As 13
// and 50 share no factor, the 40 persons of a unit all have different pays.
double Pay(int u, int j)
{
    return 2000 + ((u * 7 + j * 13) % 50) * 40;
}
// Row 1 starts at 2000 and takes everybody; row 50 starts at 3960, the highest possible pay.
// Thresholds lie on the same steps of 40 as the pays, so equal values do occur and the comparison
// has to be "at least".
double Threshold(int r)
{
    return 2000 + (r - 1) * 40;
}
// Column k counts (way 0), sums the doubled pay (1) or takes the highest pay
// plus 100 (2), of men (odd k) or women.
int WayOf(int k)
{
    return k % 3;
}
bool MenColumn(int k)
{
    return k % 2 == 1;
}

// The figure cell (r, k) of unit u must hold.
double Expected(int u, int r, int k)
{
    double count = 0, sum = 0, max = 0;
    for (int j = 1; j <= kPersons; ++j) {
        const double pay = Pay(u, j);
        if (pay < Threshold(r) || Male(j) != MenColumn(k))
            continue;
        ++count;
        sum += pay * 2;
        max = std::max(max, pay + 100);
    }
    return WayOf(k) == 0 ? count : WayOf(k) == 1 ? sum : max;
}

QString Condition(const char *field, const char *compare, const QString &value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = QString::fromLatin1(field);
    line->Compare = QString::fromLatin1(compare);
    line->Value = value;
    return condition.GetText();
}

// Holds the one data set both sides work on: persons, template and request. The order of the
// fields matters, as they are destroyed in reverse: Rp goes before the Conn whose raw pointer it
// was given, and both go before Database.
class FetchDatabase
{
public:
    FetchDatabase() : Database(false)
    {
        Conn = std::make_unique<TDMConn>();
        Rp = std::make_unique<TDMRp>(Conn.get());
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        const QStringList setup = {
            "INSERT INTO SetTable (SetID, SetName, DBType, Selected, DispOrder) VALUES ('A01', 'A01', '1', '1', 1)",
            "INSERT INTO SetTable (SetID, SetName, DBType, Selected, DispOrder) VALUES ('B01', 'B01', '2', '1', 2)",
            "CREATE INDEX A01_Unit ON A01 (B0001)",
        };
        for (const QString &sql : setup)
            BenchCheck(Conn->ExecSQL(sql), sql);
        const struct
        {
            const char *item, *name, *type;
        } items[] = {{"A0107", "性别", "C"}, {"A0131", "月工资", "N"}, {"B0001", "单位", "C"}, {"B0002", "部门", "C"}};
        for (const auto &i : items)
            BenchCheck(Conn->ExecSQLValues(QStringLiteral("INSERT INTO SetItems (SetID, ItemID, ItemName, ItemType, "
                                                          "ItemLen, ItemDecimal, Selected) VALUES ('A01', ?, ?, ?, "
                                                          "20, 0, '1')"),
                                           {i.item, i.name, i.type}),
                       QStringLiteral("catalogue"));
        // One transaction covers all 20,000 persons; outside it SQLite would commit each insert on
        // its own.
        BenchCheck(Conn->BeginTrans(), QStringLiteral("begin"));
        for (int u = 1; u <= kUnits; ++u) {
            // The code and the name are appended together, so the two lists stay parallel. The
            // name must keep its two leading characters and the number, because Check() reads the
            // unit back from it and the floor looks the unit up by it.
            Request.DWIDs << UnitCode(u);
            Request.DWNames << QStringLiteral("单位%1").arg(u);
            for (int j = 1; j <= kPersons; ++j)
                BenchCheck(Conn->ExecSQLValues(
                               QStringLiteral("INSERT INTO A01 (PersonID, PClassID, A0107, A0131, "
                                              "B0001) VALUES (?, '1', ?, ?, ?)"),
                               {QStringLiteral("%1%2").arg(u, 3, 10, QLatin1Char('0')).arg(j, 2, 10, QLatin1Char('0')),
                                Male(j) ? "1" : "2", Pay(u, j), UnitCode(u)}),
                           QStringLiteral("persons"));
        }
        BenchCheck(Conn->CommitTrans(), QStringLiteral("commit"));
        AddTemplate();
        // The three numbers are the keys AddTemplate() stores the template and its conditions
        // under, and those that name the data table.
        Request.ZBs.AddZB(1, 2, 3)->ZBName = QStringLiteral("人员表");
        Request.PClassDB.IDs = QStringList{"1"};
        Request.IsHighMode = true;
        Request.DataStartDate = Request.DataEndDate = BenchPeriod();
    }

    // Stores the sub-table's definition: two report variables, the totalled cells, one condition
    // per row and one condition with a way per column. A cell's figure follows from its row's
    // condition and its column's together.
    void AddTemplate()
    {
        TKoFields vars;
        // The column expressions further down refer to these variables by name, so a renamed
        // variable must be renamed there too.
        const char *scripts[][2] = {{"双薪", "[报表脚本变量.双薪] := [A01.A0131] * 2"},
                                    {"加薪", "[报表脚本变量.加薪] := [A01.A0131] + 100"}};
        for (int v = 0; v < 2; ++v) {
            TKoField *var = vars.Add();
            var->FieldID = QStringLiteral("_%1").arg(v + 1);
            var->FieldName = QString::fromUtf8(scripts[v][0]);
            var->FieldType = QStringLiteral("N");
            var->FieldDecimal = 2;
            var->Reserve = QString::fromUtf8(scripts[v][1]);
        }
        // Cells are written as sheet positions, one past the data position because of the one
        // fixed row and column: data cell (1, 1) is "2:2" and the last, (50, 20), is "51:21".
        QStringList total;
        for (int r = 1; r <= kRows; ++r)
            for (int k = 1; k <= kCols; ++k)
                total << QStringLiteral("%1:%2").arg(r + 1).arg(k + 1);
        BenchCheck(Conn->ExecSQLValues(
                       QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, "
                                      "sFixedRows, sFixedCols, sIsStandardTable, sTotalRange, sReserve3) VALUES "
                                      "(1, 2, 3, '人员表', ?, ?, 1, 1, ?, ?, ?)"),
                       {kRows, kCols, true, total.join(u','), vars.SaveToText()}),
                   QStringLiteral("template"));
        Rp->PrepareZBDataTable(GetZBDataTableName(1, 2, 3), kCols); // so the first clearing finds it
        const QString insert = QStringLiteral("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, "
                                              "sCondition, sFetchSetup) VALUES (1, 2, 3, ?, ?, ?, ?)");
        // A row condition has -1 as its column, and a column condition has -1 as its row.
        for (int r = 1; r <= kRows; ++r)
            BenchCheck(Conn->ExecSQLValues(
                           insert, {r + 1, -1, Condition("A0131", ">=", QString::number(Threshold(r))), QString()}),
                       QStringLiteral("row condition"));
        for (int k = 1; k <= kCols; ++k) {
            TveFetchNumberWay way;
            way.Way = static_cast<uint8_t>(WayOf(k) == 2 ? 2 : WayOf(k));
            way.Table = QStringLiteral("A01");
            // Count columns get an expression here as well, but it is dropped: for them an empty
            // setup is stored in place of the way's text.
            way.Expr = WayOf(k) == 1 ? QStringLiteral("[报表脚本变量.双薪]") : QStringLiteral("[报表脚本变量.加薪]");
            BenchCheck(Conn->ExecSQLValues(insert,
                                           {-1, k + 1, Condition("A0107", "=", MenColumn(k) ? "1" : "2"),
                                            WayOf(k) == 0 ? QString() : way.GetText()}),
                       QStringLiteral("column way"));
        }
    }

    // Empties the data table before a run. The floor only inserts, so rows left from an earlier
    // run would push the number of checked figures over the expected total.
    void Clear() { Conn->ExecSQL(QStringLiteral("DELETE FROM ") + GetZBDataTableName(1, 2, 3)); }

    // Every figure of every unit against what it must be; the number checked.
    std::int64_t Check()
    {
        // Columns are read by position: sRow is 4, C1 to C20 are 5 to 24, and the joined unit name
        // follows at 25. The join turns the stored sDWID back into a unit name.
        QSqlQuery query = Conn->OpenQuery(
            QStringLiteral("SELECT d.*, w.sName FROM %1 d JOIN Rp_DW w ON w.sDWID = d.sDWID AND w.sClassID = 1 AND "
                           "w.sTBID = 2 AND w.sFlag = 1 ORDER BY d.sDWID, d.sRow")
                .arg(GetZBDataTableName(1, 2, 3)));
        std::int64_t checked = 0;
        while (query.next()) {
            // Skips the two characters before the number, so "单位12" gives 12.
            const int u = query.value(5 + kCols).toString().mid(2).toInt();
            const int r = query.value(4).toInt();
            for (int k = 1; k <= kCols; ++k) {
                const double figure = query.value(4 + k).toDouble();
                if (std::abs(figure - Expected(u, r, k)) > 1e-6)
                    BenchFail(QStringLiteral("unit %1 cell %2,%3: %4, not %5")
                                  .arg(u)
                                  .arg(r)
                                  .arg(k)
                                  .arg(figure)
                                  .arg(Expected(u, r, k)));
                ++checked;
            }
        }
        // Comparing the rows found can't reveal rows that are absent, so the total is checked too;
        // it also catches duplicates.
        BenchCheck(checked == std::int64_t(kUnits) * kRows * kCols, QStringLiteral("%1 figures").arg(checked));
        return checked;
    }

    BenchDatabase Database;
    std::unique_ptr<TDMConn> Conn;
    std::unique_ptr<TDMRp> Rp;
    TFetchDataInfo Request;
};

FetchDatabase &Database()
{
    // Built on the first call and shared by both sides from then on.
    static FetchDatabase database;
    return database;
}

void Fetch(benchmark::State &state)
{
    FetchDatabase &db = Database();
    MeasureFromCleared(
        state, [&] { db.Clear(); },
        [&] {
            // A new fetch object for each run, so no state held in it carries over to the next.
            TveFetchData fetch(*db.Conn, *db.Rp);
            if (!fetch.Execute(db.Request))
                BenchFail(fetch.ErrorText().join(u'\n'));
        },
        [&] { return db.Check(); });
}

void Floor(benchmark::State &state)
{
    FetchDatabase &database = Database();
    // The floor's own text of a row: one aggregate per column.
    QStringList columns;
    for (int k = 1; k <= kCols; ++k) {
        const QString sex = MenColumn(k) ? QStringLiteral("'1'") : QStringLiteral("'2'");
        // CASE without ELSE gives NULL for the other sex, which COUNT, SUM and MAX skip.
        columns << (WayOf(k) == 0       ? QStringLiteral("COUNT(CASE WHEN A0107 = %1 THEN 1 END)").arg(sex)
                        : WayOf(k) == 1 ? QStringLiteral("SUM(CASE WHEN A0107 = %1 THEN v1 END)").arg(sex)
                                        : QStringLiteral("MAX(CASE WHEN A0107 = %1 THEN v2 END)").arg(sex));
    }
    QStringList marks;
    for (int k = 1; k <= kCols; ++k)
        marks << QStringLiteral("C%1").arg(k);
    const QString table = GetZBDataTableName(1, 2, 3);
    MeasureFromCleared(
        state, [&] { database.Clear(); },
        [&] {
            // A second connection to the same file, which sees only what Conn has committed. It is
            // declared before the statements so that they are finalized before it closes.
            BenchSqlite db(database.Database.SqlitePath());
            db.Exec(QStringLiteral("BEGIN"));
            // The temporary table must exist before the statements that name it are prepared. v1
            // and v2 are worked out once per person here, not again for each of the 50 rows.
            db.Exec(QStringLiteral("CREATE TEMP TABLE p (PersonID varchar(10), A0107 varchar(40), A0131 float, v1 "
                                   "float, v2 float)"));
            const BenchSqlite::Statement copy = db.Prepare(
                QStringLiteral("INSERT INTO p SELECT PersonID, A0107, A0131, A0131 * 2, A0131 + 100 FROM A01 WHERE "
                               "PClassID = '1' AND B0001 = ?"));
            const BenchSqlite::Statement row =
                db.Prepare(QStringLiteral("SELECT %1 FROM p WHERE A0131 >= ?").arg(columns.join(u',')));
            // Rp_DW must already hold the units when this side runs; none of the setup's inserts
            // fills it.
            const BenchSqlite::Statement unit =
                db.Prepare(QStringLiteral("SELECT sDWID FROM Rp_DW WHERE sClassID = 1 AND sTBID = 2 AND sFlag = 1 "
                                          "AND sName = ?"));
            // Parameters 1 to 4 are the unit, both dates and the row; 5 to 24 are the figures C1
            // to C20.
            const BenchSqlite::Statement write = db.Prepare(
                QStringLiteral(
                    "INSERT INTO %1 (sDWID, sStartDate, sEndDate, sFlag, sRow, %2) VALUES (?, ?, ?, 1, ?, %3)")
                    .arg(table, marks.join(u','), QStringLiteral("?,").repeated(kCols).chopped(1)));
            for (int u = 1; u <= kUnits; ++u) {
                // Without this the persons of earlier units would be counted again.
                db.Exec(QStringLiteral("DELETE FROM p"));
                const QByteArray code = UnitCode(u).toUtf8();
                sqlite3_bind_text(copy.get(), 1, code.constData(), -1, SQLITE_TRANSIENT);
                db.Run(copy.get());
                const QByteArray name = QStringLiteral("单位%1").arg(u).toUtf8();
                sqlite3_bind_text(unit.get(), 1, name.constData(), -1, SQLITE_TRANSIENT);
                BenchCheck(sqlite3_step(unit.get()) == SQLITE_ROW, QStringLiteral("unit"));
                const int dwId = sqlite3_column_int(unit.get(), 0);
                // The id is read before the reset, which ends the current row; a statement must be
                // reset before it can be bound again for the next unit.
                sqlite3_reset(unit.get());
                for (int r = 1; r <= kRows; ++r) {
                    sqlite3_bind_double(row.get(), 1, Threshold(r));
                    // An aggregate without GROUP BY returns one row even when nobody reaches the
                    // threshold.
                    BenchCheck(sqlite3_step(row.get()) == SQLITE_ROW, QStringLiteral("row"));
                    sqlite3_bind_int(write.get(), 1, dwId);
                    sqlite3_bind_text(write.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(write.get(), 3, BenchPeriodText(), -1, SQLITE_STATIC);
                    sqlite3_bind_int(write.get(), 4, r);
                    // Result columns count from 0 and parameters from 1, so column k goes to
                    // parameter 5 + k. A NULL sum or maximum is read as 0.0, which is what
                    // Expected() gives for an empty cell.
                    for (int k = 0; k < kCols; ++k)
                        sqlite3_bind_double(write.get(), 5 + k, sqlite3_column_double(row.get(), k));
                    // Only after its columns are copied may the row be reset; a SELECT still open
                    // on p would also make the DROP TABLE below fail.
                    sqlite3_reset(row.get());
                    db.Run(write.get());
                }
            }
            db.Exec(QStringLiteral("DROP TABLE p"));
            db.Exec(QStringLiteral("COMMIT"));
        },
        [&] { return database.Check(); });
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, as that is when Qt picks its platform
    // plugin; it lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        // Builds the data before either side is registered, so the setup falls outside the
        // measured runs and an exception from it is reported below.
        Database();
        RegisterBenchSides({{"Fetch", Fetch}, {"Floor", Floor}});
        return RunBenchmarksWithRatios(&argc, argv, {{"fetch-subtable", "Fetch", "Floor", "3"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
