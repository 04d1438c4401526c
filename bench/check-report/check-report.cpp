// The in-table check of a report of 50 x 20 figures with 200 formulas (20 row
// checks, 20 column checks, 160 row-column checks; a few fail) as 表内校验 runs
// it again on the open report (the figures read from the grid, the formulas
// found unchanged, every relation decided, the failures listed), against
// running the same relations, compiled beforehand into the formula engine's
// programs, on the same figures. Both sides' failures are checked. The first
// check of a report also parses and compiles its formulas (FirstCheck, shown
// but not in the ratio).

#include "../BenchReport.h"
#include "FormulaNumbers.h"
#include "RpEntryCheck.h"
#include "RpEntryDataMatrix.h"
#include "veCalculator.h"

#include <QCoreApplication>

namespace {

using namespace reportbench;

const int kRowChecks = 20, kColChecks = 20, kCellChecks = 160;

// The figures are positive: every formula holds but the failing ones (a
// row check fails in every column, a column check in every row). In row and
// column checks every number names a row or a column.
bool Fails(int k, int every)
{
    return k % every == 0;
}
const int kRowFailEvery = 10, kColFailEvery = 25, kCellFailEvery = 20;
QString RowCheck(int k)
{
    const int r = k % (kDataRows - 2) + 1;
    return QStringLiteral("%1+%2+%3 %4 -1").arg(r).arg(r + 1).arg(r + 2).arg(Fails(k, kRowFailEvery) ? "<" : ">");
}
QString ColCheck(int k)
{
    const int c = k % (kDataCols - 2) + 1;
    return QStringLiteral("%1+%2+%3 %4 %1").arg(c).arg(c + 1).arg(c + 2).arg(Fails(k, kColFailEvery) ? "<" : ">=");
}
QString CellCheck(int k)
{
    const int r = k % kDataRows + 1, c = k % (kDataCols - 1) + 1;
    return QStringLiteral("[%1,%2]+[%1,%3]*3 %4 [%5,%2]-20000")
        .arg(r)
        .arg(c)
        .arg(c + 1)
        .arg(Fails(k, kCellFailEvery) ? "<" : ">=")
        .arg(kDataRows + 1 - r);
}

struct Fixture
{
    TF1Book grid;
    std::unique_ptr<TRpEntryMgrInfo> info = OpenReport(grid);
    Fixture()
    {
        QStringList rows, cols, cells;
        for (int k = 1; k <= kRowChecks; ++k)
            rows << RowCheck(k);
        for (int k = 1; k <= kColChecks; ++k)
            cols << ColCheck(k);
        for (int k = 1; k <= kCellChecks; ++k)
            cells << CellCheck(k);
        info->TempletInfo.RowCheck = rows.join(u'\n');
        info->TempletInfo.ColCheck = cols.join(u'\n');
        info->TempletInfo.CellCheck = cells.join(u'\n');
    }
};

Fixture &Report200()
{
    static Fixture *fixture = new Fixture;
    return *fixture;
}

// How many relations fail.
std::int64_t ExpectedFailures()
{
    std::int64_t failures = 0;
    for (int k = 1; k <= kRowChecks; ++k)
        failures += Fails(k, kRowFailEvery) ? kDataCols : 0;
    for (int k = 1; k <= kColChecks; ++k)
        failures += Fails(k, kColFailEvery) ? kDataRows : 0;
    for (int k = 1; k <= kCellChecks; ++k)
        failures += Fails(k, kCellFailEvery) ? 1 : 0;
    return failures;
}

void CheckFailures(benchmark::State &state, const std::vector<TRpCheckMessage> &messages)
{
    std::int64_t failures = 0;
    for (const TRpCheckMessage &message : messages) {
        BenchCheck(!message.Text.startsWith(QStringLiteral("公式错误")), QStringLiteral("ours: ") + message.Text);
        failures += message.Number >= 0 || message.Text.startsWith(QStringLiteral("行列校验: ["));
    }
    BenchCheck(failures == ExpectedFailures(), QStringLiteral("ours: %1 failures").arg(failures));
    ReportChecked(state, failures);
}

void EditorCheck(benchmark::State &state)
{
    Fixture &report = Report200();
    TveOneTableData data(*report.info);
    TveOneTableCheck check(data, report.info->TempletInfo);
    std::vector<TRpCheckMessage> messages;
    check.LoadFormulas();
    for (auto _ : state) {
        data.LoadFromGrid();
        check.LoadFormulas();
        check.Run(messages, false);
    }
    CheckFailures(state, messages);
}

void FirstCheck(benchmark::State &state)
{
    Fixture &report = Report200();
    std::vector<TRpCheckMessage> messages;
    for (auto _ : state) {
        TveOneTableData data(*report.info);
        TveOneTableCheck check(data, report.info->TempletInfo);
        data.LoadFromGrid();
        check.LoadFormulas();
        check.Run(messages, false);
    }
    CheckFailures(state, messages);
}

// One relation taken apart: its texts around the cells, and the cells.
struct Relation
{
    QStringList texts;
    std::vector<std::pair<int, int>> cells; // row and column; 0 for the iterated one
    int over = 0;                           // 1 columns, 2 rows, 0 none
};

std::vector<Relation> TakenApart()
{
    std::vector<Relation> relations;
    auto split = [](const QString &formula, int over) {
        Relation relation;
        relation.over = over;
        QString between;
        for (qsizetype i = 0; i < formula.size();) {
            if (over == 0 && formula[i] == u'[') {
                const qsizetype close = formula.indexOf(u']', i);
                const QStringList pair = formula.mid(i + 1, close - i - 1).split(u',');
                relation.texts << between;
                between.clear();
                relation.cells.push_back({pair[0].toInt(), pair[1].toInt()});
                i = close + 1;
            } else if (over != 0 && formula[i].isDigit()) {
                qsizetype end = i;
                while (end < formula.size() && formula[end].isDigit())
                    ++end;
                relation.texts << between;
                between.clear();
                const int n = formula.mid(i, end - i).toInt();
                relation.cells.push_back(over == 1 ? std::pair{n, 0} : std::pair{0, n});
                i = end;
            } else if (formula[i] != u' ') {
                between += formula[i++];
            } else {
                ++i;
            }
        }
        relation.texts << between;
        return relation;
    };
    for (int k = 1; k <= kRowChecks; ++k)
        relations.push_back(split(RowCheck(k), 1));
    for (int k = 1; k <= kColChecks; ++k)
        relations.push_back(split(ColCheck(k), 2));
    for (int k = 1; k <= kCellChecks; ++k)
        relations.push_back(split(CellCheck(k), 0));
    return relations;
}

void CompiledPrograms(benchmark::State &state)
{
    Fixture &report = Report200();
    TveOneTableData data(*report.info);
    data.LoadFromGrid();
    const std::vector<Relation> relations = TakenApart();
    std::vector<TveCalcProgram> programs;
    for (const Relation &relation : relations) {
        QString marked = relation.texts[0];
        for (size_t i = 0; i < relation.cells.size(); ++i)
            marked += TveCalcProgram::SlotText(int(i)) + relation.texts[qsizetype(i) + 1];
        programs.push_back(TveCalculator().Compile(marked));
    }
    std::int64_t failures = 0;
    std::vector<long double> operands;
    for (auto _ : state) {
        failures = 0;
        for (size_t r = 0; r < relations.size(); ++r) {
            const Relation &relation = relations[r];
            const TveCalcProgram &program = programs[r];
            const int count = relation.over == 1 ? kDataCols : relation.over == 2 ? kDataRows : 1;
            operands.resize(relation.cells.size());
            for (int i = 1; i <= count; ++i) {
                for (size_t k = 0; k < relation.cells.size(); ++k) {
                    const auto [row, col] = relation.cells[k];
                    operands[k] = FormulaOperand(data.GetValue(row == 0 ? i : row, col == 0 ? i : col));
                }
                failures += program.Run(operands) == 0;
            }
        }
    }
    BenchCheck(failures == ExpectedFailures(), QStringLiteral("floor: %1 failures").arg(failures));
    ReportChecked(state, failures);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Report200();
    RegisterBenchSides(
        {{"EditorCheck", EditorCheck, 20}, {"CompiledPrograms", CompiledPrograms, 20}, {"FirstCheck", FirstCheck, 5}});
    return RunBenchmarksWithRatios(&argc, argv, {{"check-report", "EditorCheck", "CompiledPrograms", "1.5"}});
}
