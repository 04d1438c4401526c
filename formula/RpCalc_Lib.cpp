/*
 * Calculates report figures from the formula text stored with a sub-table. The text is compiled
 * once into lines, expansions and a list of the data blocks they read, with nothing in it tied to
 * a unit or date; Calculate then runs that form for one unit and period. Each result goes into the
 * cache at once, where later formulas find it, and into a queue in Run. FlushWrites empties the
 * queue into the database before the cache loads a block and again at the end, all within one
 * transaction. CalcZBs repeats Calculate over sub-tables, units and periods.
 */
#include "RpCalc_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FormulaNumbers.h"
#include "PublicVar_Lib.h"
#include "RpCheckCalcFormula_Lib.h"
#include "RpKey_Lib.h"
#include "ShellOpen.h"
#include "veCalculator.h"

#include <tuple>

namespace {

const QString kFormulaError = QStringLiteral("公式错误 ");
const QString kRule = QString(60, QLatin1Char('='));

// The block a reference reads, relative to the run: unit 0 is the run's unit.
struct BlockKey
{
    qint32 classId, tbId, zbId, dwId, monthOffset;
    friend bool operator==(const BlockKey &, const BlockKey &) = default;
};

using BlockRowsKey = std::tuple<const TveZBData *, qint32, qint64, qint64>; // sub-table, unit, dates
using CellKey =
    std::tuple<qint32, qint32, qint32, qint32, qint64, qint64, qint32, qint32>; // ids, unit, dates, row, col

} // namespace

// Kept with the compiled form from run to run, so the sub-table zb points at must live as long as
// that form.
struct TveRpCalc::Target
{
    TveRpStruct ref;
    const TveZBData *zb = nullptr; // the target's own sub-table; none: not written
};

// One calculation from a written line: a target and the value side cut at its references. texts
// has one entry more than sources; two references joined by "+" and followed by "*2" give the
// texts "", "+" and "*2".
struct TveRpCalc::Expansion
{
    enum Kind { Evaluated, Failing } kind = Evaluated;
    Target target;
    struct Source
    {
        // An index into CompiledZB::blocks, and the same index into Run::handles. It stays right
        // while blocks grows during compiling.
        int block;
        qint32 row;
        qint32 col;
    };
    std::vector<Source> sources;
    QStringList texts;      // the value side around its references
    TveCalcProgram program; // not compiled: evaluated as text
    // Set when the calculator refuses the value side. The error is reported when a run reaches
    // this expansion, after the earlier ones of the line have written their figures.
    bool neverEvaluates = false;
};

// The reusable form of one sub-table's formulas. Unit, dates and data kind are left out and come
// from Run, so one form serves a whole batch.
struct TveRpCalc::CompiledZB
{
    TveRpStruct base; // the current sub-table; unit 0 stands for the run's unit
    bool commentFailed = false;
    QString text;
    std::vector<BlockKey> blocks;
    struct Line
    {
        QString written;
        bool parseFailed = false;
        std::vector<Expansion> expansions; // a Failing one ends the line
    };
    std::vector<Line> lines;
};

// The state of a single Calculate call: its unit and dates, the resolved blocks, and the figures
// waiting to be written.
struct TveRpCalc::Run
{
    qint32 classId, tbId, zbId, dwId, flag;
    QDate start, end;
    bool monthly;
    struct Handle
    {
        TveDWData *block = nullptr; // none: the sub-table does not exist
        // Starts at the highest number so that it differs from the cache's count and the first
        // read looks the block up.
        quint64 generation = ~quint64(0);
    };
    std::vector<Handle> handles;
    std::vector<long double> operands;
    // Figures of standard sub-tables wait here, those of other sub-tables in cells, and row 0 of
    // either in notes. A cell calculated twice before a flush keeps only its last figure.
    std::map<BlockRowsKey, std::map<qint32, std::map<qint32, double>>> rows; // row -> column -> figure
    std::map<CellKey, double> notes;
    std::map<CellKey, double> cells;
    QString writeError;
    QDate Moved(const QDate &date, qint32 offset) const { return monthly ? date.addMonths(offset) : date; }
    qint32 Unit(qint32 dwId) const { return dwId == 0 ? this->dwId : dwId; }
};

TveRpCalc::TveRpCalc(TDMConn &conn, TDMRp &rp) : Cache(conn, rp, 1), FConn(conn), FRp(rp)
{
    Cache.PrepareTables = true;
    // Queued figures must reach the database before a block is read from it, or the block would
    // come in without this run's results. Outside a run FRun is null and nothing is pending.
    Cache.BeforeLoad = [this] {
        if (FRun)
            FlushWrites(*FRun);
    };
}

TveRpCalc::~TveRpCalc() = default;

// ---- compiling ------------------------------------------------------------

const TveRpCalc::CompiledZB &TveRpCalc::Compiled(qint32 classId, qint32 tbId, qint32 zbId, bool monthly)
{
    // InTableOnly and monthly belong to the key because both change what is compiled. A form
    // already in its slot is returned without reading the stored text again.
    std::unique_ptr<CompiledZB> &slot = FCompiled[{classId, tbId, zbId, InTableOnly, monthly}];
    if (slot)
        return *slot;
    // Built aside and moved into the slot at the end, so an exception on the way leaves the slot
    // empty and the next call compiles anew.
    auto compiled = std::make_unique<CompiledZB>();
    compiled->base = {classId, tbId, zbId, 0, 0};
    QSqlQuery query =
        FConn.OpenQuery(QStringLiteral("select sCellCalc from Rp_ZB where ") + GetZBWhere(classId, tbId, zbId));
    // A sub-table without a row counts as one without formulas: Calculate returns true for it and
    // opens no transaction.
    QString text = query.next() ? query.value(0).toString().trimmed() : QString();
    if (InTableOnly) {
        try {
            QStringList lines;
            TveParseFormula(text).GetInTableLines(lines);
            text = lines.join(QLatin1Char('\n'));
        } catch (...) {
            // an unreadable text runs whole, and reports its faults
        }
    }
    compiled->text = text;
    if (!text.isEmpty()) {
        TveParseComment comment(text);
        try {
            comment.Parse();
        } catch (const EveParseFormula &) {
            compiled->commentFailed = true;
        }
        // Trimming each line also removes the "\r" left over when the text uses "\r\n". Blank
        // lines are dropped here and never reported.
        if (!compiled->commentFailed)
            for (const QString &line : comment.Text.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    CompileLine(line.trimmed(), monthly, *compiled);
    }
    slot = std::move(compiled);
    return *slot;
}

// Turns one written line into its expansions, in order. A line that fails the check gets none; an
// expansion whose references do not compile is kept as Failing and ends the line, so a run still
// does those before it and then reports the error.
void TveRpCalc::CompileLine(const QString &written, bool monthly, CompiledZB &compiled)
{
    CompiledZB::Line &line = compiled.lines.emplace_back();
    line.written = written;
    TveParseFormula formula(written);
    if (!formula.Check()) {
        line.parseFailed = true;
        return;
    }
    auto blockOf = [&](const TveRpStruct &ref) {
        // Yearly runs do not move dates, so the month offset is set to 0 and references that
        // differ only in it share one block.
        const BlockKey key{ref.ClassID, ref.TBID, ref.ZBID, ref.DWID, monthly ? ref.MonthOffset : 0};
        const auto found = std::find(compiled.blocks.begin(), compiled.blocks.end(), key);
        if (found != compiled.blocks.end())
            return int(found - compiled.blocks.begin());
        compiled.blocks.push_back(key);
        // Fit its data table now, before any run opens its transaction.
        if (TveZBData *zb = Cache.FindZB(ref.ClassID, ref.TBID, true, ref.ZBID))
            Cache.PrepareTable(*zb);
        return int(compiled.blocks.size()) - 1;
    };
    for (const QString &expandedText : formula.Lines) {
        const QString expanded = expandedText.trimmed();
        if (expanded.isEmpty())
            continue;
        Expansion &expansion = line.expansions.emplace_back();
        QString left, right, relation;
        SplitAtFirstRelation(expanded, left, right, relation);
        TveRpStructArray targets, sources;
        QStringList targetTexts;
        TveCompilerExpress targetSide(left, monthly), valueSide(right, monthly);
        // The left side must hold exactly one reference, since an expansion writes exactly one
        // cell.
        if (!targetSide.CompileRefs(compiled.base, targets, targetTexts) || targets.size() != 1
            || !valueSide.CompileRefs(compiled.base, sources, expansion.texts)) {
            expansion.kind = Expansion::Failing;
            return;
        }
        if (sources.empty()) { // a constant value side is not a calculation
            line.expansions.pop_back();
            continue;
        }
        Target &target = expansion.target;
        target.ref = targets[0];
        // A target whose sub-table is not found is no error: zb stays null, the value is still
        // calculated, and WriteTarget drops it.
        if (TveZBData *zb = Cache.FindZB(target.ref.ClassID, target.ref.TBID, true, target.ref.ZBID)) {
            target.zb = zb;
            Cache.PrepareTable(*zb);
        }
        // Rebuilds the value side with a numbered slot for each reference: texts "", "+" and "*2"
        // become slot 0, "+", slot 1, "*2". Slot i takes operand i, so sources must keep this
        // order.
        QString marked = expansion.texts[0];
        for (size_t i = 0; i < sources.size(); ++i) {
            expansion.sources.push_back({blockOf(sources[i]), sources[i].Row, sources[i].Col});
            marked += TveCalcProgram::SlotText(int(i)) + expansion.texts[qsizetype(i) + 1];
        }
        // A text that holds operand marks itself is left to the text path.
        const bool marksFree = std::none_of(expansion.texts.begin(), expansion.texts.end(), [](const QString &text) {
            return std::any_of(text.begin(), text.end(), TveCalcProgram::IsMark);
        });
        // When either condition fails, the program stays uncompiled without being an error, and
        // Evaluate builds the text at each run.
        if (marksFree && sources.size() <= size_t(TveCalcProgram::MaxSlots)) {
            try {
                expansion.program = TveCalculator().Compile(marked);
            } catch (const ECalculatorEorror &) {
                expansion.neverEvaluates = true;
            }
        }
    }
}

// ---- running --------------------------------------------------------------

bool TveRpCalc::Calculate(qint32 classId, qint32 tbId, qint32 dataFlag, qint32 zbId, qint32 dwId,
                          const QString &className, const QString &tbName, const QString &zbName, const QString &dwName,
                          const QDate &startDate, const QDate &endDate)
{
    Errors.clear();
    Step();
    const bool monthly = Monthly;
    // Must stay ahead of the transaction below, because compiling also prepares the data tables.
    const CompiledZB &compiled = Compiled(classId, tbId, zbId, monthly);
    if (compiled.text.isEmpty())
        return true;
    if (Cache.DataFlag != dataFlag) {
        // Blocks are not keyed by the data kind: those of the other kind must go.
        Cache.UnloadAll();
        Cache.DataFlag = dataFlag;
    }
    Step();
    if (compiled.commentFailed) {
        Errors << QStringLiteral("无法解析 注释语句") << QStringLiteral("=======================") << compiled.text;
    } else {
        Step();
        Step();
        Run run{classId, tbId, zbId, dwId, dataFlag, startDate, endDate, monthly};
        // One handle for each block, so that a source's block number fits both lists.
        run.handles.resize(compiled.blocks.size());
        // One transaction per run (or the caller's): a write that fails undoes the run's writes.
        TDMConnTrans transaction(FConn);
        // Lets the BeforeLoad hook reach this run. It is set after the transaction is opened, so
        // flushes in the middle of the run belong to it too.
        FRun = &run;
        CalcLines(compiled, run);
        Step();
        FlushWrites(run);
        FRun = nullptr;
        // Only write errors prevent the commit. Formula errors do not: the figures of the lines
        // that worked are saved even though Calculate returns false.
        if (run.writeError.isEmpty() && !transaction.Commit())
            run.writeError = QStringLiteral("提交事务失败");
        if (!run.writeError.isEmpty()) {
            Errors << QStringLiteral("保存计算结果出错: ") + run.writeError;
            Cache.UnloadAll(); // it holds values the database did not keep
        }
    }
    Step();
    // The header is put in front only when there is something to report, so an empty Errors
    // remains the sign of success.
    if (!Errors.isEmpty()) {
        QString header = kRule + QStringLiteral("\r\n系统 [") + className + QStringLiteral("],  套表 [") + tbName
            + QStringLiteral("],   子表 [") + zbName + QStringLiteral("]\r\n单位 [") + dwName + QStringLiteral("]");
        if (monthly)
            header += QStringLiteral(" 日期 [") + GetYearMonthText(false, startDate) + QStringLiteral("]==>[")
                + GetYearMonthText(false, endDate) + QStringLiteral("]");
        Errors.prepend(header + QStringLiteral("\r\n") + kRule + QStringLiteral("\r\n"));
    }
    return Errors.isEmpty();
}

// Each calculation counts as 10 progress steps: 2 sub-tables, 3 units and 4 periods give a maximum
// of 240. The log is not cleared first, and any entry in it, a refused unit included, makes the
// result false.
bool TveRpCalc::CalcZBs(const TveCalcBatch &batch, QStringList &log)
{
    const int maximum = int(batch.ZBs.size() * batch.DWs.size() * batch.Periods.size()) * 10;
    int position = 0;
    for (const auto &[zbId, zbName] : batch.ZBs)
        for (const auto &[dwId, dwName] : batch.DWs) {
            // Without a MayWrite callback everything is allowed. It is asked once for each
            // sub-table and unit, not for each period.
            const bool mayWrite = !batch.MayWrite || batch.MayWrite(zbId, dwId);
            if (!mayWrite)
                log << QStringLiteral("无权计算: 子表 [") + zbName + QStringLiteral("], 单位 [") + dwName
                        + QStringLiteral("]");
            for (const auto &[start, end] : batch.Periods) {
                // Refused combinations also report and advance the position, so that it arrives at
                // the maximum.
                if (OnBatchProgress)
                    OnBatchProgress(BatchHint(zbName, dwName, start, end), position, maximum);
                // Errors is cleared by the next Calculate, so it has to be copied into the log
                // here.
                if (mayWrite
                    && !Calculate(batch.ClassID, batch.TBID, batch.DataKind, zbId, dwId, batch.ClassName, batch.TBName,
                                  zbName, dwName, start, end))
                    log << Errors;
                position += 10;
            }
        }
    if (OnBatchProgress)
        OnBatchProgress(QString(), maximum, maximum);
    return log.isEmpty();
}

QString TveRpCalc::BatchHint(const QString &zbName, const QString &dwName, const QDate &start, const QDate &end) const
{
    const QString period = Monthly
        ? start.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(" : ") + end.toString(QStringLiteral("yyyy-MM"))
        : start.toString(QStringLiteral("yyyy")) + QStringLiteral("年");
    return QStringLiteral("计算 ") + dwName + QLatin1Char(',') + zbName + QLatin1Char(',') + period;
}

void TveRpCalc::Step()
{
    if (OnStep)
        OnStep();
}

// Runs the lines in their written order, which matters because a line may read what an earlier one
// wrote. An error ends only its own line: expansions already done keep their figures and the next
// line still runs.
void TveRpCalc::CalcLines(const CompiledZB &compiled, Run &run)
{
    for (const CompiledZB::Line &line : compiled.lines) {
        if (line.parseFailed) {
            Errors << kFormulaError + line.written;
            continue;
        }
        for (const Expansion &expansion : line.expansions) {
            if (expansion.kind == Expansion::Failing) {
                Errors << kFormulaError + line.written;
                break;
            }
            bool readError = false;
            // One buffer serves all expansions and is refilled in slot order each time.
            run.operands.clear();
            for (const Expansion::Source &source : expansion.sources) {
                run.operands.push_back(ReadSource(compiled, source.block, source.row, source.col, run, readError));
                if (readError)
                    break;
            }
            if (readError) {
                Errors << QStringLiteral("计算公式 ") + line.written + QStringLiteral(" 时,读取数据出错");
                break;
            }
            long double value = 0;
            if (!Evaluate(expansion, run, value)) {
                Errors << kFormulaError + line.written;
                break;
            }
            WriteTarget(expansion.target, value, run);
        }
    }
}

// Returns one figure, looking its block up again only when the cache's generation has changed
// since the handle was filled. Row 0 reads a note, other rows a cell, and a sub-table that does
// not exist reads as 0. An exception becomes the error flag, which makes CalcLines give up the
// line.
double TveRpCalc::ReadSource(const CompiledZB &compiled, int block, qint32 row, qint32 col, Run &run, bool &error)
{
    Run::Handle &handle = run.handles[block];
    try {
        if (handle.generation != Cache.Generation()) {
            const BlockKey &key = compiled.blocks[block];
            TveZBData *zb = Cache.FindZB(key.classId, key.tbId, true, key.zbId);
            handle.block = zb ? &Cache.GetDWData(*zb, run.Unit(key.dwId), run.Moved(run.start, key.monthOffset),
                                                 run.Moved(run.end, key.monthOffset))
                              : nullptr;
            // Taken after the block has been fetched, so a change of generation caused by that
            // very fetch does not make the new handle stale.
            handle.generation = Cache.Generation();
        } else if (handle.block) {
            Cache.Touch(*handle.block);
        }
    } catch (...) {
        error = true;
        Cache.LastError = QStringLiteral("无法读取数据");
        return 0;
    }
    bool found = false;
    return !handle.block ? 0 : row == 0 ? handle.block->GetNote(col, found) : handle.block->GetCell(row, col, found);
}

// Uses the compiled program when there is one and otherwise puts the operands into the text and
// evaluates that. False means the formula gave no value, and value must then not be used.
bool TveRpCalc::Evaluate(const Expansion &expansion, Run &run, long double &value)
{
    if (expansion.neverEvaluates)
        return false;
    if (expansion.program.IsCompiled()) {
        // Brings each operand to the five decimals it would have in a formula text, so both ways
        // calculate with the same number: 0.123456 enters as 0.12346.
        for (long double &operand : run.operands)
            operand = FormulaOperand(double(operand));
        try {
            value = expansion.program.Run(run.operands);
            return true;
        } catch (const ECalculatorEorror &) {
            return false;
        }
    }
    // An operand whose text joins the text around it: the text decides.
    QString text = expansion.texts[0];
    for (size_t i = 0; i < run.operands.size(); ++i)
        text += FormulaValueText(double(run.operands[i])) + expansion.texts[qsizetype(i) + 1];
    bool error = false;
    value = EvaluateExpression(text, error);
    return !error;
}

// Stores a result in the cache and queues it for the database. A target outside its sub-table is
// skipped without an error. Row 0 holds notes and must pass both column limits: with 6 columns,
// column 7 is refused although notes may go up to 10.
void TveRpCalc::WriteTarget(const Target &target, long double value, Run &run)
{
    // The target's own sub-table gives the bounds and the storage.
    const TveZBData *zb = target.zb;
    const TveRpStruct &ref = target.ref;
    if (!zb || ref.Row < 0 || ref.Row > zb->Rows() || ref.Col < 1 || ref.Col > zb->Cols()
        || (ref.Row == 0 && ref.Col > 10))
        return;
    const qint32 dwId = run.Unit(ref.DWID);
    const QDate start = run.Moved(run.start, ref.MonthOffset), end = run.Moved(run.end, ref.MonthOffset);
    // Rounded before it is stored, so that the cache and the database get the same figure. An
    // infinite or undefined value becomes 0.
    const double figure = RoundTo15Digits(value);
    Cache.StoreValue(zb->ClassID, zb->TBID, zb->ZBID, dwId, ref.Row, ref.Col, start, end, ref.Row == 0, figure);
    // Dates are kept as Julian day numbers in the keys, and FlushWrites turns them back into
    // dates.
    const CellKey cell{zb->ClassID, zb->TBID, zb->ZBID, dwId, start.toJulianDay(), end.toJulianDay(), ref.Row, ref.Col};
    if (ref.Row == 0)
        run.notes[cell] = figure;
    else if (zb->IsStandard)
        run.rows[{zb, dwId, start.toJulianDay(), end.toJulianDay()}][ref.Row][ref.Col] = figure;
    else
        run.cells[cell] = figure;
}

// May run several times within a run, so it leaves the queues empty each time and no figure is
// sent twice.
void TveRpCalc::FlushWrites(Run &run)
{
    // A block's data rows at a time; the first failure ends the flush and the run.
    auto failed = [&](bool ok) {
        if (!ok)
            run.writeError = FConn.LastErrorText();
        return !ok;
    };
    for (const auto &[key, rows] : run.rows) {
        const auto &[zb, dwId, start, end] = key;
        std::map<int32_t, TZBRowFigures> figures;
        // The rows come in ascending order, so the end is the right hint for each insertion.
        for (const auto &[row, columns] : rows)
            figures.try_emplace(figures.end(), row, columns.begin(), columns.end());
        if (failed(FRp.WriteZBFigures(zb->DataTableName(), dwId, QDate::fromJulianDay(start), QDate::fromJulianDay(end),
                                      run.flag, figures)))
            break;
    }
    // The data kind is the same for the whole run and therefore not part of CellKey; it is added
    // here, between the dates and the row.
    auto cellKey = [&](const CellKey &key) {
        const auto &[classId, tbId, zbId, dwId, start, end, row, col] = key;
        return TZBCellKey{classId,          tbId, zbId, dwId, QDate::fromJulianDay(start), QDate::fromJulianDay(end),
                          qint16(run.flag), row,  col};
    };
    // An error from the data rows stops this loop and the next at their first entry.
    for (const auto &[key, figure] : run.notes)
        if (!run.writeError.isEmpty() || failed(FRp.WriteNoteFigure(cellKey(key), figure)))
            break;
    for (const auto &[key, figure] : run.cells)
        if (!run.writeError.isEmpty() || failed(FRp.WriteSpecialFigure(cellKey(key), figure)))
            break;
    run.rows.clear();
    run.notes.clear();
    run.cells.clear();
}
