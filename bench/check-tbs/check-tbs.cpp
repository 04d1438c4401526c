// The check of a table set of 20 sub-tables of 50 x 20 figures for 500 units
// and one month, each sub-table with 10 row, 10 column and 20 cell checks
// (15 relations fail: three in sub-table 1 of every hundredth unit), through
// FuncRpCheckTBs of libRpAssist.so with its log and its progress window (as
// the exchange library asks for both), against reading the same
// figures through the SQLite C interface (one prepared SELECT per sub-table
// and unit) and running the same relations as formula-engine programs
// compiled beforehand. Both sides' failures are counted.
// First it checks 500 and then 2000 units of one sub-table through the
// engine and prints the memory its data cache holds against twice what its
// block limit allows.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FormulaNumbers.h"
#include "RpCheck_Lib.h"
#include "RpExportFrame.h"
#include "RpSchema_Lib.h"
#include "veCalculator.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <array>

namespace {

const int kUnits = 500, kMemoryUnits = 2000, kSubTables = 20, kRows = 50, kCols = 20;
const int kRowChecks = 10, kColChecks = 10, kCellChecks = 20;
const int kBrokenEvery = 100;     // units whose row 2, column 1 of sub-table 1 is broken
const double kBroken = -1000;     // the broken figure: every other is positive
const int kFailuresPerBroken = 3; // one row, one column and one cell check

double Figure(int unit, int zbId, int row, int col)
{
    if (zbId == 1 && unit % kBrokenEvery == 0 && row == 2 && col == 1)
        return kBroken;
    return ((unit * 37 + zbId * 13 + row * 11 + col * 7) % 1000 + 1) * 0.25;
}

// One relation: the texts around its operands and the operands' cells (0
// for the row or column the check runs over), as the floor runs it.
struct Relation
{
    QStringList texts;
    std::vector<std::pair<int, int>> cells;
    int over = 0; // 1 columns (row check), 2 rows (column check), 0 none
};

// Row check k: rows k + (k+1) >= k over every column; fails where row k+1 is
// negative. Column check k: columns (k+1) + k >= (k+1) over every row; fails
// where column k is negative. Cell check k: two neighbours above a negative
// number; fails when one of them is the broken figure.
std::vector<Relation> Relations()
{
    std::vector<Relation> relations;
    for (int k = 1; k <= kRowChecks; ++k)
        relations.push_back({{"", "+", ">=", ""}, {{k, 0}, {k + 1, 0}, {k, 0}}, 1});
    for (int k = 1; k <= kColChecks; ++k)
        relations.push_back({{"", "+", ">=", ""}, {{0, k + 1}, {0, k}, {0, k + 1}}, 2});
    for (int k = 1; k <= kCellChecks; ++k) {
        const int r = k % kRows + 1, c = (k - 1) % (kCols - 1) + 1;
        relations.push_back({{"", "+", ">", "-300"}, {{r, c}, {r, c + 1}, {kRows + 1 - r, c}}, 0});
    }
    return relations;
}

// The same relations as the sub-tables' check texts.
void CheckTexts(QString &rowText, QString &colText, QString &cellText)
{
    QStringList rows, cols, cells;
    for (const Relation &relation : Relations()) {
        QString text = relation.texts[0];
        for (size_t i = 0; i < relation.cells.size(); ++i) {
            const auto [row, col] = relation.cells[i];
            text += relation.over == 1 ? QString::number(row)
                : relation.over == 2   ? QString::number(col)
                                       : QStringLiteral("[%1,%2]").arg(row).arg(col);
            text += relation.texts[qsizetype(i) + 1];
        }
        (relation.over == 1 ? rows : relation.over == 2 ? cols : cells) << text;
    }
    rowText = rows.join(QLatin1Char('\n'));
    colText = cols.join(QLatin1Char('\n'));
    cellText = cells.join(QLatin1Char('\n'));
}

std::int64_t ExpectedFailures(int units)
{
    return std::int64_t(units / kBrokenEvery) * kFailuresPerBroken;
}

class CheckDatabase
{
public:
    BenchDatabase Database{false};
    std::unique_ptr<TDMConn> Conn;
    std::unique_ptr<TDMRp> Rp;
    const int Units, SubTables;

    CheckDatabase(int units, int subTables) : Units(units), SubTables(subTables)
    {
        LoginGlobals().IsMonthType = true;
        Conn = std::make_unique<TDMConn>();
        Rp = std::make_unique<TDMRp>(Conn.get());
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        BenchCheck(
            Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (1, 'S')"))
                && Conn->ExecSQL(QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')")),
            QStringLiteral("system and table set"));
        QString rowText, colText, cellText;
        CheckTexts(rowText, colText, cellText);
        for (int zbId = 1; zbId <= subTables; ++zbId) {
            BenchCheck(
                Conn->ExecSQLValues(
                    QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder, sDataRows, "
                                   "sDataCols, sFixedRows, sFixedCols, sIsStandardTable, sRowCheck, "
                                   "sColCheck, sCellCheck) VALUES (1, 1, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?)"),
                    {zbId, QStringLiteral("Z%1").arg(zbId), zbId, kRows, kCols, true, rowText, colText, cellText}),
                QStringLiteral("template"));
            QVector<TZBDataRow> rows;
            for (int unit = 1; unit <= units; ++unit)
                for (int row = 1; row <= kRows; ++row) {
                    TZBDataRow data{unit, BenchPeriod(), BenchPeriod(), 1, row, QVector<double>(kCols)};
                    for (int col = 1; col <= kCols; ++col)
                        data.Values[col - 1] = Figure(unit, zbId, row, col);
                    rows << data;
                }
            BenchCheck(Rp->WriteZBData(GetZBDataTableName(1, 1, zbId), kCols, rows), QStringLiteral("figures"));
        }
    }

    TRpCheckItems UnitItems(int units) const
    {
        TRpCheckItems items;
        for (int unit = 1; unit <= units; ++unit)
            items.push_back({unit, QStringLiteral("U%1").arg(unit)});
        return items;
    }
};

CheckDatabase &Database()
{
    static CheckDatabase database(kUnits, kSubTables);
    return database;
}

// The failure lines of a check log.
std::int64_t LoggedFailures(const QString &path)
{
    QFile file(path);
    BenchCheck(file.open(QIODevice::ReadOnly), QStringLiteral("no log ") + path);
    std::int64_t failures = 0;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        BenchCheck(!line.startsWith(QStringLiteral("公式错误")) && !line.startsWith(QStringLiteral("无法解析")),
                   QStringLiteral("ours: ") + line);
        failures += line.startsWith(QStringLiteral("    第 ")) || line.startsWith(QStringLiteral("表间校验:  "));
    }
    return failures;
}

void FuncRpCheckTBsSide(benchmark::State &state)
{
    CheckDatabase &database = Database();
    static QLibrary library(QStringLiteral(KORP_ASSIST_LIBRARY));
    auto *check = reinterpret_cast<bool (*)(const TRpCheckTBsParam *)>(library.resolve("FuncRpCheckTBs"));
    BenchCheck(check, QStringLiteral("FuncRpCheckTBs: ") + library.errorString());
    TRpCheckTBsParam record;
    FillPublicParam(record);
    record.CurClassID = record.CurTBID = 1;
    record.DWFlag = 1;
    record.TBIDs = QStringLiteral("1");
    record.TBNames = QStringLiteral("T");
    QStringList ids, names;
    for (const TRpCheckItem &unit : database.UnitItems(database.Units)) {
        ids << QString::number(unit.ID);
        names << unit.Name;
    }
    record.DWIDs = ids.join(QLatin1Char(','));
    record.DWNames = names.join(QLatin1Char(','));
    record.StartDates = record.EndDates = QString::fromLatin1(BenchPeriodText());
    record.ClassName = QStringLiteral("S");
    record.ErrorFile = true;
    record.ShowProgress = true;
    const QString log = TvePublicVar::GetViewPath() + QStringLiteral("CheckErr.txt");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(log);
        state.ResumeTiming();
        BenchCheck(!check(&record), QStringLiteral("ours passed the broken units"));
        state.PauseTiming();
        const std::int64_t failures = LoggedFailures(log);
        BenchCheck(failures == ExpectedFailures(database.Units), QStringLiteral("ours: %1 failures").arg(failures));
        ReportChecked(state, failures);
        state.ResumeTiming();
    }
}

void CompiledPrograms(benchmark::State &state)
{
    CheckDatabase &database = Database();
    const std::vector<Relation> relations = Relations();
    std::vector<TveCalcProgram> programs;
    for (const Relation &relation : relations) {
        QString marked = relation.texts[0];
        for (size_t i = 0; i < relation.cells.size(); ++i)
            marked += TveCalcProgram::SlotText(int(i)) + relation.texts[qsizetype(i) + 1];
        programs.push_back(TveCalculator().Compile(marked));
    }
    QStringList columns;
    for (int col = 1; col <= kCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    std::int64_t failures = 0;
    std::vector<long double> operands;
    std::array<std::array<double, kCols + 1>, kRows + 1> figures;
    for (auto _ : state) {
        failures = 0;
        BenchSqlite db(database.Database.SqlitePath());
        for (int zbId = 1; zbId <= database.SubTables; ++zbId) {
            const BenchSqlite::Statement select =
                db.Prepare(QStringLiteral("SELECT sRow, %1 FROM %2 WHERE sDWID=?1 AND sStartDate=?2 AND sEndDate=?2 "
                                          "AND sFlag=1")
                               .arg(columns.join(QLatin1Char(',')), GetZBDataTableName(1, 1, zbId)));
            for (int unit = 1; unit <= database.Units; ++unit) {
                for (auto &row : figures)
                    row.fill(0);
                sqlite3_bind_int(select.get(), 1, unit);
                sqlite3_bind_text(select.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
                while (sqlite3_step(select.get()) == SQLITE_ROW) {
                    const int row = sqlite3_column_int(select.get(), 0);
                    if (row >= 1 && row <= kRows)
                        for (int col = 1; col <= kCols; ++col)
                            figures[size_t(row)][size_t(col)] = sqlite3_column_double(select.get(), col);
                }
                sqlite3_reset(select.get());
                for (size_t r = 0; r < relations.size(); ++r) {
                    const Relation &relation = relations[r];
                    const int count = relation.over == 1 ? kCols : relation.over == 2 ? kRows : 1;
                    operands.resize(relation.cells.size());
                    for (int i = 1; i <= count; ++i) {
                        for (size_t k = 0; k < relation.cells.size(); ++k) {
                            const auto [row, col] = relation.cells[k];
                            operands[k] =
                                FormulaOperand(figures[size_t(row == 0 ? i : row)][size_t(col == 0 ? i : col)]);
                        }
                        failures += programs[r].Run(operands) == 0;
                    }
                }
            }
        }
    }
    BenchCheck(failures == ExpectedFailures(database.Units), QStringLiteral("floor: %1 failures").arg(failures));
    ReportChecked(state, failures);
}

// The cache's bytes after 500 and after 2000 units of one sub-table, against
// twice its limit's worth of blocks; exceeding it fails the benchmark.
void PrintCacheMemory()
{
    CheckDatabase database(kMemoryUnits, 1);
    const size_t block = [&] {
        TveRpCheck one(*database.Conn, *database.Rp);
        one.CheckTBs(1, 1, QStringLiteral("S"), {{1, "T"}}, database.UnitItems(1), {{BenchPeriod(), BenchPeriod()}},
                     false, false);
        return one.Reader.BlockBytes();
    }();
    for (const int units : {kUnits, kMemoryUnits}) {
        TveRpCheck check(*database.Conn, *database.Rp);
        BenchCheck(!check.CheckTBs(1, 1, QStringLiteral("S"), {{1, "T"}}, database.UnitItems(units),
                                   {{BenchPeriod(), BenchPeriod()}}, false, false),
                   QStringLiteral("the broken units passed"));
        const size_t bytes = check.Reader.BlockBytes(), bound = 2 * size_t(check.Reader.Limit) * block;
        std::printf("check-tbs: data cache %zu bytes after %d units (bound %zu: twice %d blocks of %zu bytes)\n", bytes,
                    units, bound, check.Reader.Limit, block);
        BenchCheck(bytes <= bound, QStringLiteral("the data cache outgrew its bound"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv); // the progress window
    // The program folder of both sides, with the library's View/ for its log.
    QTemporaryDir home;
    qputenv("KORP_HOME", QFile::encodeName(home.path()));
    try {
        PrintCacheMemory();
        Database();
        RegisterBenchSides({{"FuncRpCheckTBs", FuncRpCheckTBsSide}, {"CompiledPrograms", CompiledPrograms}});
        return RunBenchmarksWithRatios(&argc, argv, {{"check-tbs", "FuncRpCheckTBs", "CompiledPrograms", "2"}});
    } catch (const std::exception &error) {
        BenchFail(QString::fromUtf8(error.what()));
    }
}
