// The basic units of 20 aggregate units over a hierarchy of 5,000 units,
// narrowed by a condition on two unit-information items: the condition turned
// into its where-clause by the condition layer and the units loaded by the
// query's statement, against the same statement with the where-clause written
// by hand, stepped through the SQLite C interface. Both sides' units are
// checked.

#include "../BenchDb.h"
#include "../BenchRatio.h"
#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoDBClasses.h"
#include "RpQueryUnits.h"
#include "RpSchema_Lib.h"
#include "SearchCondForm_Lib.h"
#include "SearchCond_Lib.h"
#include "veFieldManger.h"

#include <QCoreApplication>

namespace {

// With a root node above them, these make a three-level hierarchy: node 1, aggregates on nodes 2
// to 101, and 100 x 50 = 5,000 units below. kAggregates / kChosen is an integer division that
// gives the step between chosen aggregates, here 5, so kChosen must not exceed kAggregates or the
// same node would be chosen repeatedly.
const int kAggregates = 100, kUnitsEach = 50, kChosen = 20;
const int32_t kClassID = 22, kTBID = 100;

// Every third unit is small (under 50 people); every fifth is no 厂.
int Staff(int unit)
{
    // Staff numbers are either 20 or 60 to 99, so the limit of 50 is never met exactly.
    return unit % 3 == 0 ? 20 : 60 + unit % 40;
}
QString UnitName(int unit)
{
    return unit % 5 == 0 ? QStringLiteral("公司%1").arg(unit) : QStringLiteral("第%1厂").arg(unit);
}
bool Wanted(int unit)
{
    // Mirrors in C++ the two search conditions built below and the where-clause in HandWritten; a
    // change to one has to be made in all three. Unit 7 (67 people, 第7厂) passes, unit 9 fails on
    // its 20 people, and unit 10 (70 people, 公司10) fails on its name.
    return Staff(unit) > 50 && unit % 5 != 0;
}

struct Database
{
    Database() : Bench(false)
    {
        // Bench is a member, so it is set up before this body runs. This connection only fills the
        // tables; each side opens its own later.
        TDMConn conn;
        BenchCheck(CreateRpSchema(conn), QStringLiteral("schema"));
        BenchCheck(conn.ExecSQL(QStringLiteral("CREATE TABLE Rp_DWInfo_22_100 (sDWID int, sFlag smallint, "
                                               "DW01 varchar(40), DW02 float, PRIMARY KEY (sDWID, sFlag))")),
                   QStringLiteral("information table"));
        // One transaction holds the more than 15,000 inserts; otherwise SQLite would commit each
        // of them separately.
        BenchCheck(conn.BeginTrans(), QStringLiteral("begin"));
        const auto run = [&conn](const char *sql, const QVariantList &values) {
            BenchCheck(conn.ExecSQLValues(QString::fromLatin1(sql), values), conn.LastErrorText());
        };
        for (const auto &[id, name] : {std::pair{22, "通讯"}, std::pair{5, "其他"}})
            run("INSERT INTO Rp_DWTotal (sClassID, sDWID, sName) VALUES (?, 1, ?)", {id, QString::fromUtf8(name)});
        run("INSERT INTO Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) VALUES (22, 0, 1, -1, 1, 1)", {});
        int nodeId = 1;
        for (int aggregate = 1; aggregate <= kAggregates; ++aggregate) {
            // Node ids continue from the root's 1, so aggregate n gets node n + 1. Expected()
            // relies on this when it works back from a node to its units.
            const int aggregateNode = ++nodeId;
            run("INSERT INTO Rp_DWTotal (sClassID, sDWID, sName) VALUES (22, ?, ?)",
                {aggregateNode, QStringLiteral("区%1").arg(aggregate)});
            run("INSERT INTO Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) VALUES (22, 0, ?, 1, ?, 1)",
                {aggregateNode, aggregateNode});
            for (int i = 0; i < kUnitsEach; ++i) {
                const int unit = (aggregate - 1) * kUnitsEach + i + 1;
                // Adding 10000 keeps the units' node ids clear of the aggregates' 2 to 101. The
                // unit number itself goes into sDWID, the column that joins the hierarchy, the
                // names and the information table.
                run("INSERT INTO Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) "
                    "VALUES (22, 100, ?, ?, ?, 0)",
                    {10000 + unit, aggregateNode, unit});
                run("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName) VALUES (22, 100, ?, 2, ?)",
                    {unit, UnitName(unit)});
                run("INSERT INTO Rp_DWInfo_22_100 (sDWID, sFlag, DW01, DW02) VALUES (?, 2, ?, ?)",
                    {unit, UnitName(unit), Staff(unit)});
            }
        }
        BenchCheck(conn.CommitTrans(), QStringLiteral("commit"));
        TKoFields items;
        for (const auto &[id, name, type] : {std::tuple{"DW01", "名称", "S"}, std::tuple{"DW02", "人数", "N"}}) {
            TKoField *item = items.Add();
            item->FieldID = QString::fromLatin1(id);
            item->FieldName = QString::fromUtf8(name);
            item->FieldType = QString::fromLatin1(type);
        }
        // Items and condition are kept as text because the condition layer takes them in that
        // form, so each timed round starts from the text again.
        ItemsText = items.SaveToText();
        TveFields none;
        TSearchCond cond(&none, false, TPersonnelSqlForm::SQLite);
        cond.AddCondition(QStringLiteral("and"), QStringLiteral("DW02"), QStringLiteral(">"), QStringLiteral("50"), 0);
        cond.AddCondition(QStringLiteral("and"), QStringLiteral("DW01"), QStringLiteral("like"), QStringLiteral("厂"),
                          0);
        Condition = cond.GetText();
        // Every fifth aggregate: units spread over the hierarchy.
        for (int i = 0; i < kChosen; ++i)
            Nodes << 2 + i * (kAggregates / kChosen);
    }
    BenchDatabase Bench;
    QString ItemsText, Condition;
    QList<int32_t> Nodes;
};

Database &Data()
{
    // Built on the first call and kept until the process ends. main makes that call before the
    // benchmarks run, which keeps the filling out of the timings.
    static Database *data = new Database;
    return *data;
}

// The units the chosen aggregates hold that the condition takes, by id.
QList<int> Expected()
{
    QList<int> units;
    // Node 2 holds units 1 to 50 and node 7 holds units 251 to 300. Over the 20 chosen nodes, 534
    // of 1,000 units pass Wanted().
    for (const int node : Data().Nodes)
        for (int i = 0; i < kUnitsEach; ++i)
            if (const int unit = (node - 2) * kUnitsEach + i + 1; Wanted(unit))
                units << unit;
    std::sort(units.begin(), units.end());
    return units;
}

std::int64_t Check(const QList<RpCross::TQueryUnit> &units, const char *side)
{
    // Units are compared position by position, so both sides must deliver them in ascending id
    // order. The count is compared as well, because a short list that matched so far would
    // otherwise pass.
    const QList<int> expected = Expected();
    BenchCheck(units.size() == expected.size(),
               QStringLiteral("%1: %2 units, %3 expected").arg(side).arg(units.size()).arg(expected.size()));
    for (int i = 0; i < units.size(); ++i)
        BenchCheck(units[i].DWID == expected[i] && units[i].Name == UnitName(expected[i]),
                   QStringLiteral("%1: unit %2 is %3").arg(side).arg(i).arg(units[i].DWID));
    return units.size();
}

void LayerAndQuery(benchmark::State &state)
{
    RpCross::TDMConn conn;
    QString error;
    BenchCheck(conn.ConnectAccess(Data().Bench.SqlitePath(), QString(), error), error);
    QList<RpCross::TQueryUnit> units;
    // The connection is already open here; a round covers turning the condition into SQL and
    // loading the units. Each round replaces the list, and the last one is checked after the loop.
    for (auto _ : state) {
        const QString where = CommSearchConditionToSQLOnlyWhereEx(conn.Conn(), Data().ItemsText, Data().Condition);
        units = RpCross::LoadBasicUnits(conn, kClassID, kTBID, Data().Nodes, where);
    }
    ReportChecked(state, Check(units, "ours"));
}

void HandWritten(benchmark::State &state)
{
    BenchSqlite db(Data().Bench.SqlitePath());
    QStringList nodes;
    for (const int node : Data().Nodes)
        nodes << QString::number(node);
    // Prepared once, outside the timed loop, so rounds measure stepping and decoding only.
    // QString::arg replaces just the %1; the percent signs around 厂 are not followed by a digit
    // and stay as LIKE wildcards.
    const BenchSqlite::Statement query = db.Prepare(
        QStringLiteral("SELECT A.sDWID, B.sName FROM Rp_DWInfo_22_100 A "
                       "LEFT JOIN Rp_DW B ON B.sClassID=22 AND B.sTBID=100 AND B.sDWID=A.sDWID AND B.sFlag=2 "
                       "WHERE A.sFlag=2 AND A.sDWID IN (SELECT sDWID FROM Rp_DWLevel WHERE IsTotalDW=0 "
                       "AND sClassID=22 AND sTBID=100 AND sParent IN (%1)) AND (A.DW02 > 50 AND A.DW01 LIKE '%厂%') "
                       "ORDER BY A.sDWID")
            .arg(nodes.join(QLatin1Char(','))));
    QList<RpCross::TQueryUnit> units;
    for (auto _ : state) {
        // Without this the units of all rounds would pile up and the count in Check() would fail.
        units.clear();
        while (sqlite3_step(query.get()) == SQLITE_ROW)
            units.append({sqlite3_column_int(query.get(), 0),
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query.get(), 1)),
                                            sqlite3_column_bytes(query.get(), 1))});
        // Puts the statement back to its start, so that the next round steps through the rows
        // again.
        sqlite3_reset(query.get());
    }
    ReportChecked(state, Check(units, "floor"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Data();
    RegisterBenchSides({{"LayerAndQuery", LayerAndQuery, 3}, {"HandWritten", HandWritten, 3}});
    return RunBenchmarksWithRatios(&argc, argv, {{"query-units", "LayerAndQuery", "HandWritten", "2"}});
}
