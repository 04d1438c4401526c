/*
 * Runs the row, column and cell check formulas of a sub-table against stored figures and collects
 * a readable line for each failure. CheckTBs and CheckZBs loop over sub-tables, units and periods;
 * CheckItem passes each combination to CheckOneZB and gathers its Messages. Compiled turns the
 * formula texts into expressions once per sub-table and keeps them for the engine's life, while
 * Reader caches the figures. A formula that cannot be compiled stays in the list with fixed lines,
 * so it is reported for each unit and period checked instead of stopping the run.
 */
#include "RpCheck_Lib.h"

#include "DMConnUnt.h"
#include "FormulaNumbers.h"
#include "PublicVar_Lib.h"
#include "RpAssistLog.h"
#include "RpCheckCalcFormula_Lib.h"
#include "RpEntryExpression.h"
#include "RpKey_Lib.h"
#include "RpWaitCursor.h"
#include "veCalculator.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

const QString FormulaError = QStringLiteral("公式错误 ");
const QString HeaderRule = QString(60, QLatin1Char('='));
const QString CommentRule = QString(23, QLatin1Char('='));

// The relation's two sides of a substituted text, valued: "10 ≠9" for a
// row or column check (blank before the relation), "10≠9" for a cell check.
QString FailureDetail(const QString &text, bool rowCol)
{
    QString left, right, relation, vars;
    if (rowCol)
        SplitFormulaLine(text, left, right, vars, relation);
    else
        SplitAtFirstRelation(text, left, right, relation);
    // The detail is built for a failed check, so the relation printed is the one GetFailRelation
    // gives for the formula's own, such as ≠ for =.
    QString shown;
    GetFailRelation(relation, shown);
    bool error = false;
    const QString leftText = FormulaValueText(double(EvaluateExpression(left, error)));
    const QString rightText = FormulaValueText(double(EvaluateExpression(right, error)));
    return leftText + (rowCol ? QStringLiteral(" ") : QString()) + shown + rightText;
}

// The comment-free lines of a formula text, trimmed, blank ones left out;
// false when the comments cannot be parsed.
bool StripComments(const QString &text, QStringList &lines)
{
    TveParseComment comment(text);
    try {
        comment.Check();
    } catch (const std::exception &) {
        return false;
    }
    lines.clear();
    for (const QString &line : comment.Text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return true;
}

// The block ends with a line break of its own, and the log adds another after each entry, so a
// blank line separates the header from the first failure. The period appears in monthly mode only.
QString HeaderBlock(bool monthly, const QString &className, const QString &tbName, const QString &zbName,
                    const QString &dwName, const QDate &startDate, const QDate &endDate)
{
    QString header = HeaderRule + QLatin1Char('\n') + QStringLiteral("系统 [") + className
        + QStringLiteral("],  套表 [") + tbName + QStringLiteral("],  ") + QStringLiteral(" 子表 [") + zbName
        + QStringLiteral("]") + QLatin1Char('\n') + QStringLiteral("单位 [") + dwName + QStringLiteral("]");
    if (monthly)
        header += QStringLiteral(" 日期 [") + GetYearMonthText(false, startDate) + QStringLiteral("]==>[")
            + GetYearMonthText(false, endDate) + QStringLiteral("]");
    return header + QLatin1Char('\n') + HeaderRule + QLatin1Char('\n');
}

} // namespace

// One line of a formula text, compiled once for the run: either the lines
// it always adds (it cannot be run) or the relation over its references.
struct TveRpCheck::Formula
{
    // written and fixedLines must stay the first two members: Compiled builds the entries for
    // unparsable comments by position, as {text, {lines}}. A formula with non-empty fixedLines is
    // never evaluated.
    QString written;
    QStringList fixedLines;
    // Row and column checks: the referenced row or column numbers and the
    // indexes excepted behind ";".
    TveIntArray numbers;
    TveIntArray excluded;
    TRpFigureExpression whole;
    // Cell checks: one per expanded line with at least one reference.
    struct Expansion
    {
        QString text;
        TveRpStructArray refs;
        TRpFigureExpression whole;
    };
    std::vector<Expansion> expansions;
    // Counts the expanded lines including those without references, so it can exceed
    // expansions.size(): three lines of which one names no cell give 3 here and two expansions.
    // The message layout depends on it.
    qsizetype expandedLines = 0;

    bool IsExcluded(qint32 i) const { return std::find(excluded.begin(), excluded.end(), i) != excluded.end(); }
};

struct TveRpCheck::CompiledZB
{
    qint32 classId = 0, tbId = 0, zbId = 0;
    bool hasFormulas = false;
    qint32 rows = 0, cols = 0; // the index ranges of row and column checks
    std::vector<Formula> rowFormulas, colFormulas, cellFormulas;
};

// The sub-table, unit and period being checked.
struct TveRpCheck::Run
{
    qint32 dwId;
    QDate startDate, endDate;
    QStringList &messages;
};

// Monthly is taken from the login once, here. Cell formulas are compiled with it and stay cached,
// so changing it after the first check would leave already compiled sub-tables in the former mode.
TveRpCheck::TveRpCheck(TDMConn &conn, TDMRp &rp) : Reader(conn, rp, 1), Monthly(LoginGlobals().IsMonthType), FConn(conn)
{}

// Defined here because the map's unique_ptr needs the complete CompiledZB to destroy it, and the
// header only declares that type.
TveRpCheck::~TveRpCheck() = default;

const TveRpCheck::CompiledZB &TveRpCheck::Compiled(qint32 classId, qint32 tbId, qint32 zbId)
{
    // The slot is filled at the very end, so if the query raises, it stays null and the next call
    // tries again. Returned references stay valid as later sub-tables are added, because each
    // CompiledZB is a heap object of its own.
    auto &slot = FCompiled[{classId, tbId, zbId}];
    if (slot)
        return *slot;
    auto zb = std::make_unique<CompiledZB>();
    zb->classId = classId;
    zb->tbId = tbId;
    zb->zbId = zbId;
    QSqlQuery query = FConn.OpenQuery(
        QStringLiteral("select sRowCheck, sColCheck, sCellCheck ,sDataRows, sDataCols, sFixedrows, sFixedCols, "
                       "sIsStandardTable from Rp_ZB  where ")
        + GetZBWhere(classId, tbId, zbId));
    QString rowText, colText, cellText;
    if (query.next()) {
        rowText = query.value(0).toString().trimmed();
        colText = query.value(1).toString().trimmed();
        cellText = query.value(2).toString().trimmed();
        const bool standard = query.value(7).toBool();
        // Fixed rows and columns count only for a non-standard table: with 20 data rows and 2
        // fixed rows, checks run to 22, or to 20 for a standard one.
        zb->rows = query.value(3).toInt() + (standard ? 0 : query.value(5).toInt());
        zb->cols = query.value(4).toInt() + (standard ? 0 : query.value(6).toInt());
    }
    zb->hasFormulas = !rowText.isEmpty() || !colText.isEmpty() || !cellText.isEmpty();

    // Row and column checks: every number of a side is a row or column.
    auto compileRowCol = [](const QString &text, const QString &what, std::vector<Formula> &formulas) {
        if (text.isEmpty())
            return;
        QStringList lines;
        if (!StripComments(text, lines)) {
            formulas.push_back({text, {QStringLiteral("无法解析 ") + what, CommentRule, text}});
            return;
        }
        for (const QString &line : std::as_const(lines)) {
            Formula formula;
            formula.written = line;
            // False results are turned into exceptions so that they end in the same catch as
            // errors raised by the calls; the bad line becomes an error entry and the lines after
            // it are still compiled.
            try {
                TveParseRowColFormula parse(line);
                if (!parse.Check())
                    throw std::runtime_error("");
                QString left, right, vars, relation;
                SplitFormulaLine(parse.Text, left, right, vars, relation);
                QStringList texts;
                TveCompilerExpress(vars).CompileNumbers(formula.excluded, texts);
                if (!TveCompilerExpress(left + relation + right).CompileNumbers(formula.numbers, texts))
                    throw std::runtime_error("");
                formula.whole.Compile(texts);
            } catch (const std::exception &) {
                formula.fixedLines = {FormulaError + line};
            }
            formulas.push_back(std::move(formula));
        }
    };
    compileRowCol(rowText, QStringLiteral("行校验公式"), zb->rowFormulas);
    compileRowCol(colText, QStringLiteral("列校验公式"), zb->colFormulas);

    if (!cellText.isEmpty()) {
        QStringList lines;
        if (!StripComments(cellText, lines)) {
            zb->cellFormulas.push_back({cellText, {QStringLiteral("无法解析 注释语句"), CommentRule, cellText}});
        } else {
            // A unit 0 in a compiled reference stands for the unit checked.
            const TveRpStruct base{classId, tbId, zbId, 0, 0, 0, 0, 0, 0, QString()};
            for (const QString &line : std::as_const(lines)) {
                Formula formula;
                formula.written = line;
                try {
                    TveParseFormula parse;
                    parse.SetText(line);
                    if (!parse.Check())
                        throw std::runtime_error("");
                    formula.expandedLines = parse.Lines.size();
                    for (const QString &expanded : std::as_const(parse.Lines)) {
                        Formula::Expansion expansion;
                        expansion.text = expanded.trimmed();
                        QStringList texts;
                        if (!TveCompilerExpress(expansion.text, Monthly).CompileRefs(base, expansion.refs, texts))
                            throw std::runtime_error("");
                        if (expansion.refs.empty())
                            continue; // nothing stored is checked
                        expansion.whole.Compile(texts);
                        formula.expansions.push_back(std::move(expansion));
                    }
                } catch (const std::exception &) {
                    // One bad expansion voids the formula: expansions compiled before it are
                    // dropped, so the formula is not checked in part.
                    formula.fixedLines = {FormulaError + line};
                    formula.expansions.clear();
                }
                zb->cellFormulas.push_back(std::move(formula));
            }
        }
    }
    slot = std::move(zb);
    return *slot;
}

void TveRpCheck::CheckRowColFormulas(const CompiledZB &zb, const std::vector<Formula> &formulas, bool isRow, Run &run)
{
    if (formulas.empty())
        return;
    // The sub-table's own figures of the unit and period: one block, read once.
    const TveDWData *block = nullptr;
    // A failed read is reported per formula rather than raised, so the run goes on with the other
    // checks; uncompilable formulas keep their own message. When FindZB gives no sub-table, block
    // stays null and the figures below count as 0, so a check such as 1=2+3 then holds as 0=0.
    try {
        if (TveZBData *data = Reader.FindZB(zb.classId, zb.tbId, true, zb.zbId))
            block = &Reader.GetDWData(*data, run.dwId, run.startDate, run.endDate);
    } catch (const std::exception &) {
        for (const Formula &formula : formulas) {
            if (formula.fixedLines.isEmpty())
                run.messages << QStringLiteral("在校验公式 ") + formula.written + QStringLiteral(" 时,无法读取数据");
            else
                run.messages << formula.fixedLines;
        }
        return;
    }
    // A row check is repeated in each column, a column check in each row. The row check 1=2+3 on 4
    // columns compares cell (1,i) with (2,i)+(3,i) for i from 1 to 4, leaving out excluded
    // indexes.
    const qint32 count = isRow ? zb.cols : zb.rows;
    for (const Formula &formula : formulas) {
        if (!formula.fixedLines.isEmpty()) {
            run.messages << formula.fixedLines;
            continue;
        }
        bool failed = false;
        for (qint32 i = 1; i <= count; ++i) {
            if (formula.IsExcluded(i))
                continue;
            const auto figure = [&](size_t j) {
                const qint32 k = formula.numbers[j];
                bool found = false;
                if (!block)
                    return 0.0;
                // Row 0 in a row check means the note of column i; column checks have no such
                // case.
                if (isRow)
                    return k == 0 ? block->GetNote(i, found) : block->GetCell(k, i, found);
                return block->GetCell(i, k, found);
            };
            long double value = 0;
            if (!formula.whole.EvaluateBy(figure, value)) {
                run.messages << FormulaError + formula.written;
                break;
            }
            // The whole relation is evaluated as one expression: non-zero means it holds, 0 that
            // it fails.
            if (value != 0)
                continue;
            // The formula itself is written once, above its first failing row or column.
            if (!failed)
                run.messages << (isRow ? QStringLiteral("行校验: ") : QStringLiteral("列校验: ")) + formula.written;
            failed = true;
            // The figures are fetched again just for the message, which shows values in place of
            // the row or column numbers: with 10, 4 and 5, the check 1=2+3 becomes 10=4+5 and the
            // detail reads "10 ≠9".
            std::vector<double> figures(formula.numbers.size());
            for (size_t j = 0; j < figures.size(); ++j)
                figures[j] = figure(j);
            run.messages
                << QStringLiteral("    第 %1 %2,    ").arg(i).arg(isRow ? QStringLiteral("列") : QStringLiteral("行"))
                    + FailureDetail(formula.whole.Substituted(figures), true);
        }
    }
}

void TveRpCheck::CheckCellFormulas(const CompiledZB &zb, Run &run)
{
    for (const Formula &formula : zb.cellFormulas) {
        if (!formula.fixedLines.isEmpty()) {
            run.messages << formula.fixedLines;
            continue;
        }
        bool failed = false;
        for (const Formula::Expansion &expansion : formula.expansions) {
            std::vector<double> figures(expansion.refs.size());
            bool readError = false;
            for (size_t j = 0; j < figures.size() && !readError; ++j) {
                const TveRpStruct &ref = expansion.refs[j];
                // The offset moves both ends of the period by whole months: -1 turns 2024-03-01 to
                // 2024-03-31 into 2024-02-01 to 2024-02-29, as addMonths falls back to the last
                // valid day.
                const qint32 offset = Monthly ? ref.MonthOffset : 0;
                bool found = false;
                figures[j] = Reader.ReadValue(ref.ClassID, ref.TBID, ref.ZBID, ref.DWID == 0 ? run.dwId : ref.DWID,
                                              ref.Row, ref.Col, run.startDate.addMonths(offset),
                                              run.endDate.addMonths(offset), ref.Row == 0, readError, found);
            }
            // A read error or a failed evaluation stops the formula's remaining expansions, while
            // failures already listed for it stay.
            if (readError) {
                run.messages << QStringLiteral("校验公式 ") + formula.written + QStringLiteral(" 时,读取数据出错");
                break;
            }
            long double value = 0;
            if (!expansion.whole.Evaluate(figures, value)) {
                run.messages << FormulaError + formula.written;
                break;
            }
            if (value != 0)
                continue;
            // A formula with a single expanded line carries its label on the failure line; one
            // with several gets the written formula as a heading before the first failure and
            // indented lines under it.
            const bool single = formula.expandedLines == 1;
            if (!failed && !single)
                run.messages << QStringLiteral("表间校验: ") + formula.written;
            failed = true;
            run.messages << (single ? QStringLiteral("表间校验:  ") : QStringLiteral("    ")) + expansion.text
                    + QStringLiteral("  ==>  ") + FailureDetail(expansion.whole.Substituted(figures), false);
        }
    }
}

bool TveRpCheck::CheckOneZB(qint32 classId, qint32 tbId, qint32 dataKind, qint32 zbId, qint32 dwId,
                            const QString &className, const QString &tbName, const QString &zbName,
                            const QString &dwName, const QDate &startDate, const QDate &endDate)
{
    Messages.clear();
    // The steps add up to 9 of the 10 positions that the callers reserve per item; their SetPos
    // fills in the rest, also when a sub-table without formulas returns after 3.
    FProgress.Step(1);
    const CompiledZB &zb = Compiled(classId, tbId, zbId);
    FProgress.Step(2);
    if (!zb.hasFormulas)
        return true;
    if (Reader.DataFlag != dataKind) {
        // Blocks are not keyed by the data kind: those of another kind go.
        Reader.UnloadAll();
        Reader.DataFlag = dataKind;
    }
    Run run{dwId, startDate, endDate, Messages};
    CheckRowColFormulas(zb, zb.rowFormulas, true, run);
    FProgress.Step(3);
    CheckRowColFormulas(zb, zb.colFormulas, false, run);
    FProgress.Step(3);
    CheckCellFormulas(zb, run);
    if (Messages.isEmpty())
        return true;
    Messages.insert(0, HeaderBlock(Monthly, className, tbName, zbName, dwName, startDate, endDate));
    return false;
}

QString CheckPeriodText(bool monthly, const QDate &startDate, const QDate &endDate)
{
    // The end date is ignored in yearly mode. In monthly mode a period within one month shows
    // once, so 2024-03-01 to 2024-03-31 gives 2024-03.
    if (!monthly)
        return startDate.toString(QStringLiteral("yyyy")) + QStringLiteral("年");
    const QString start = startDate.toString(QStringLiteral("yyyy-MM"));
    const QString end = endDate.toString(QStringLiteral("yyyy-MM"));
    return start == end ? start : start + QLatin1Char(':') + end;
}

void TveRpCheck::CheckItem(qint32 classId, const TRpCheckItem &tb, qint32 dataKind, const TRpCheckItem &zb,
                           const TRpCheckItem &dw, const TRpCheckPeriod &period, const QString &className,
                           QStringList &all, bool showProgress)
{
    if (showProgress)
        FProgress.SetHint(QStringLiteral("校验 ") + dw.Name + QLatin1Char(',') + zb.Name + QLatin1Char(',')
                          + CheckPeriodText(Monthly, period.StartDate, period.EndDate));
    // The result is not needed: a failure shows in Messages, which must be copied now because the
    // next CheckOneZB clears it.
    CheckOneZB(classId, tb.ID, dataKind, zb.ID, dw.ID, className, tb.Name, zb.Name, dw.Name, period.StartDate,
               period.EndDate);
    all << Messages;
}

bool TveRpCheck::CheckTBs(qint32 classId, qint32 dataKind, const QString &className, const TRpCheckItems &tbs,
                          const TRpCheckItems &dws, const TRpCheckPeriods &periods, bool saveLog, bool showProgress)
{
    // Leaves before any window is shown, and keeps the "in (...)" list of the count query from
    // being empty, which standard SQL does not accept.
    if (tbs.empty())
        return true;
    TRpWaitCursor wait;
    // Declared before the window is shown, so the window closes on a database error as well. On
    // the normal path it closes after SaveErrLog, which runs inside this scope.
    const TRpRunProgressCloser closer(showProgress ? &FProgress : nullptr);
    if (showProgress) {
        QStringList ids;
        for (const TRpCheckItem &tb : tbs)
            ids << QString::number(tb.ID);
        const int count = FConn.QueryInt(QStringLiteral("Select Count(*) from Rp_ZB where ") + GetClassWhere(classId)
                                         + QStringLiteral(" and sTBID in (") + ids.join(QLatin1Char(',')) + ")");
        // Ten positions per combination: 5 units, 4 sub-tables and 3 periods give 600, which
        // SetPos reaches with the last item, k = 60.
        FProgress.Show(Caption, Caption, int(dws.size()) * count * int(periods.size()) * 10);
    }
    QStringList all;
    int k = 1;
    for (const TRpCheckItem &tb : tbs) {
        TRpCheckItems zbs;
        QSqlQuery query = FConn.OpenQuery(QStringLiteral("select sZBID,sName from Rp_ZB where ")
                                          + GetTBWhere(classId, tb.ID) + QStringLiteral(" order by sDispOrder"));
        while (query.next())
            zbs.push_back({query.value(0).toInt(), query.value(1).toString()});
        for (const TRpCheckItem &zb : zbs)
            for (const TRpCheckItem &dw : dws)
                for (const TRpCheckPeriod &period : periods) {
                    CheckItem(classId, tb, dataKind, zb, dw, period, className, all, showProgress);
                    if (showProgress)
                        FProgress.SetPos(k * 10);
                    ++k;
                }
    }
    if (!all.isEmpty() && saveLog)
        SaveErrLog(all);
    return all.isEmpty();
}

bool TveRpCheck::CheckZBs(qint32 classId, qint32 tbId, qint32 dataKind, const QString &className, const QString &tbName,
                          const TRpCheckItems &zbs, const TRpCheckItems &dws, const TRpCheckPeriods &periods,
                          bool saveLog)
{
    TRpWaitCursor wait;
    const TRpRunProgressCloser closer(&FProgress);
    FProgress.Show(Caption, Caption, int(zbs.size() * dws.size() * periods.size()) * 10);
    const TRpCheckItem tb{tbId, tbName};
    QStringList all;
    int k = 1;
    // Here the units are the outer loop, so the log groups failures by unit; CheckTBs groups them
    // by sub-table.
    for (const TRpCheckItem &dw : dws)
        for (const TRpCheckItem &zb : zbs)
            for (const TRpCheckPeriod &period : periods) {
                CheckItem(classId, tb, dataKind, zb, dw, period, className, all, true);
                FProgress.SetPos(k * 10);
                ++k;
            }
    if (!all.isEmpty() && saveLog)
        SaveErrLog(all);
    return all.isEmpty();
}

bool TveRpCheck::SaveErrLog(QStringList lines)
{
    if (!lines.isEmpty() && !Caption.isEmpty()) {
        // Both inserts go to the front, so the caption added second ends up first, then the blank
        // line, then the failures.
        lines.insert(0, QString());
        lines.insert(0, QLatin1Char('[') + Caption + QLatin1Char(']'));
    }
    const QString path = WriteAssistLog(LogFileName, lines);
    if (path.isEmpty())
        return false;
    OpenAssistLog(path);
    return true;
}
