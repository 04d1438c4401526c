/*
 * Checks a sub-table's figures against its row, column and cell formulas and lists the relations
 * that do not hold. LoadFormulas compiles the formula texts, Run steps through the result, and
 * CheckFormula sends each formula to CheckLines or CheckCells. Both take the verdict from Holds
 * and the shown values from FailureText. FailingCells later leads from a message back to the cells
 * behind it by compiling the formula text the message carries. It reads the figures anew, so edits
 * made after the run change what it returns.
 */
#include "RpEntryCheck.h"

#include "FormulaNumbers.h"
#include "RpEntryDataMatrix.h"
#include "RpWaitCursor.h"
#include "veTempletInfo.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kFormulaError = QStringLiteral("公式错误 ");

using Relation = TveOneTableCheck::Relation;
// The figure of every reference, by figure(ref).
template <typename Figure>
void Figures(const TvePointArray &refs, const Figure &figure, std::vector<double> &figures)
{
    figures.resize(refs.size());
    for (size_t i = 0; i < refs.size(); ++i)
        figures[i] = figure(refs[i]);
}

// Whether the relation holds; empty when it cannot be evaluated.
template <typename Figure>
std::optional<bool> Holds(const Relation &relation, const Figure &figure)
{
    if (!relation.compiled)
        return std::nullopt;
    long double value = 0;
    if (!relation.whole.EvaluateBy([&](size_t i) { return figure(relation.all[i]); }, value))
        return std::nullopt;
    // The relation sign is part of the compiled expression, so its value is the truth of the
    // comparison: for "<=" with 120 on the left and 100 on the right it is 0, and the relation
    // fails.
    return value != 0;
}

// Serves the message text only; the verdict has already been reached by Holds on the whole
// relation.
template <typename Figure>
QString SideText(const TRpFigureExpression &side, const TvePointArray &refs, const Figure &figure)
{
    std::vector<double> figures;
    Figures(refs, figure, figures);
    long double value = 0;
    side.Evaluate(figures, value);
    return FormulaValueText(double(value));
}

// "120<=100": the two sides' values around the failure text.
template <typename Figure>
QString FailureText(const Relation &relation, const Figure &figure)
{
    // The sides are compiled at the first failure and then kept: a relation that holds never needs
    // them, while one that fails in many columns needs them each time. This changes a relation
    // passed as const, so the same formula must not be checked from two threads at once.
    if (!relation.sides) {
        relation.sides.emplace();
        relation.sides->first.Compile(relation.leftTexts);
        relation.sides->second.Compile(relation.rightTexts);
    }
    return SideText(relation.sides->first, relation.left, figure) + RpFailText(relation.relation)
        + SideText(relation.sides->second, relation.right, figure);
}

// The number goes into Row whether it names a row or a column, and Col stays 0. CheckLines and
// AddFailingCells supply the other coordinate according to the formula's kind.
TvePointArray NumbersAsPoints(const TveIntArray &numbers)
{
    TvePointArray points;
    for (qint32 n : numbers)
        points.push_back({n, 0});
    return points;
}

// A row or column check: every run of digits is a row or column number.
Relation CompileNumbers(const QString &left, const QString &relation, const QString &right)
{
    Relation compiled;
    compiled.text = left + relation + right;
    compiled.relation = relation;
    // The text is compiled three times: whole for the verdict, and each side alone for the message
    // and the failing cells. For 1+2=3 the whole gives 1, 2, 3, the left side 1, 2 and the right
    // side 3.
    TveIntArray numbers;
    QStringList texts;
    TveCompilerExpress(compiled.text).CompileNumbers(numbers, texts);
    compiled.all = NumbersAsPoints(numbers);
    compiled.whole.Compile(texts);
    TveCompilerExpress(left).CompileNumbers(numbers, compiled.leftTexts);
    compiled.left = NumbersAsPoints(numbers);
    TveCompilerExpress(right).CompileNumbers(numbers, compiled.rightTexts);
    compiled.right = NumbersAsPoints(numbers);
    compiled.compiled = true;
    return compiled;
}

// A row-column check line: references are [row,col] pairs.
Relation CompileCells(const QString &line)
{
    Relation compiled;
    compiled.text = line;
    QString left, right;
    SplitAtFirstRelation(line, left, right, compiled.relation);
    QStringList whole;
    TveCompilerExpress all(line), leftSide(left), rightSide(right);
    // A line refused here goes back with compiled still false. Holds then has no answer for it,
    // and the check reports a formula error instead of a failed relation.
    if (!all.CompileRowCol(compiled.all, whole) || !leftSide.CompileRowCol(compiled.left, compiled.leftTexts)
        || !rightSide.CompileRowCol(compiled.right, compiled.rightTexts))
        return compiled;
    compiled.whole.Compile(whole);
    compiled.compiled = true;
    return compiled;
}

} // namespace

QString RpFailText(const QString &relation)
{
    QString text;
    GetFailRelation(relation, text);
    return text;
}

// A text that its parser refuses comes back with parsed false but with text and kind set, so
// CheckFormula can still name it in the error message.
TveOneTableCheck::Formula TveOneTableCheck::Compile(const QString &text, int kind) const
{
    Formula formula;
    formula.text = text;
    formula.kind = kind;
    if (kind == ckCell) {
        TveParseFormula parse(text);
        if (!parse.Check())
            return formula;
        // One cell formula may expand to several relations. Blank lines are dropped, so the number
        // CheckCells puts in a message counts only the relations kept.
        for (const QString &line : parse.Lines)
            if (!line.trimmed().isEmpty())
                formula.lines.push_back(CompileCells(line.trimmed()));
    } else {
        TveParseRowColFormula parse(text);
        if (!parse.Check())
            return formula;
        QString left, right, excluded, relation;
        SplitFormulaLine(parse.Text, left, right, excluded, relation);
        QStringList texts;
        // The excluded numbers run across the check: columns to leave out of a row check, rows to
        // leave out of a column check.
        TveCompilerExpress(excluded).CompileNumbers(formula.excluded, texts);
        formula.lines.push_back(CompileNumbers(left, relation, right));
    }
    formula.parsed = true;
    return formula;
}

void TveOneTableCheck::LoadFormulas()
{
    // The stepping starts over even when the texts are unchanged and the compiled formulas are
    // kept.
    Position = -1;
    const QStringList texts{FInfo.RowCheck, FInfo.ColCheck, FInfo.CellCheck};
    if (texts == FLoadedTexts)
        return;
    FLoadedTexts = texts;
    FFormulas.clear();
    // Formulas of one kind have to stay together, because FormulasText writes a heading whenever
    // the kind changes.
    for (const QString &line : RpFormulaLines(FInfo.RowCheck))
        FFormulas.push_back(Compile(line, ckRow));
    for (const QString &line : RpFormulaLines(FInfo.ColCheck))
        FFormulas.push_back(Compile(line, ckCol));
    for (const QString &line : RpInTableLines(FInfo.CellCheck))
        FFormulas.push_back(Compile(line, ckCell));
}

bool TveOneTableCheck::Run(std::vector<TRpCheckMessage> &messages, bool stopAtFailure)
{
    TRpWaitCursor wait;
    messages.clear();
    if (!stopAtFailure)
        Position = -1;
    bool failed = false;
    const int count = FormulaCount();
    for (int n = 0; n < count; ++n) {
        // With stopAtFailure the walk goes on after the formula where the last run stopped, wraps
        // at the end and visits each formula at most once. With four formulas and a stop at index
        // 2, the next run takes 3, 0, 1, 2, so a lone remaining failure is found again. A full run
        // starts from -1 and takes 0 to 3.
        Position = Position < 0 || Position >= count - 1 ? 0 : Position + 1;
        if (CheckFormula(Position, messages)) {
            failed = true;
            if (stopAtFailure)
                break;
        }
    }
    return failed;
}

bool TveOneTableCheck::CheckFormula(int index, std::vector<TRpCheckMessage> &messages)
{
    const Formula &formula = FFormulas.at(size_t(index));
    try {
        if (!formula.parsed) {
            // The message carries no formula text, by which FailingCells knows that there are no
            // cells to show.
            messages.push_back({kFormulaError + formula.text, formula.kind, QString(), -1});
            return true;
        }
        return formula.kind == ckCell ? CheckCells(formula, messages) : CheckLines(formula, messages);
    } catch (...) {
        // An exception counts as a formula error, so the remaining formulas can still be checked.
        // Messages this formula added before it stay in the list.
        messages.push_back({kFormulaError + formula.text, formula.kind, QString(), -1});
        return true;
    }
}

bool TveOneTableCheck::CheckLines(const Formula &formula, std::vector<TRpCheckMessage> &messages) const
{
    const bool rowCheck = formula.kind == ckRow;
    // A parsed row or column formula holds exactly one relation. CheckFormula has already dealt
    // with unparsed ones, whose lines would be empty here.
    const Relation &relation = formula.lines.front();
    const int count = rowCheck ? FData.Cols() : FData.Rows();
    bool failed = false;
    for (int i = 1; i <= count; ++i) {
        if (formula.IsExcluded(i))
            continue;
        // A row check is tested in each column and a column check in each row. For the row check
        // 1+2=3, column 4 compares [1,4]+[2,4] with [3,4].
        const auto figure = [&](const TvePoint &ref) {
            return rowCheck ? FData.GetValue(ref.Row, i) : FData.GetValue(i, ref.Row);
        };
        const std::optional<bool> holds = Holds(relation, figure);
        // An empty optional does not equal true, so a relation that could not be evaluated passes
        // on to the next test.
        if (holds == true)
            continue;
        if (!holds) {
            // One error is reported for the whole formula and the remaining columns or rows are
            // not tried; failures listed before it stay.
            messages.push_back({kFormulaError + formula.text, formula.kind, QString(), -1});
            return true;
        }
        // The heading comes once, before the first failure. Its number -1 makes FailingCells
        // gather all failing columns or rows, while the messages below it carry i and lead to that
        // one alone.
        if (!failed)
            messages.push_back({(rowCheck ? QStringLiteral("行校验: ") : QStringLiteral("列校验: ")) + formula.text,
                                formula.kind, formula.text, -1});
        failed = true;
        messages.push_back(
            {QStringLiteral("    第 %1 %2, ").arg(i).arg(rowCheck ? QStringLiteral("列") : QStringLiteral("行"))
                 + FailureText(relation, figure),
             formula.kind, formula.text, i});
    }
    return failed;
}

bool TveOneTableCheck::CheckCells(const Formula &formula, std::vector<TRpCheckMessage> &messages) const
{
    const auto figure = [this](const TvePoint &ref) { return FData.GetValue(ref.Row, ref.Col); };
    // A formula with a single relation gets one message with the heading in front; with several,
    // the heading stands alone and the failing relations follow, indented.
    const bool single = formula.lines.size() == 1;
    const QString head = QStringLiteral("行列校验: ");
    bool failed = false;
    for (size_t k = 0; k < formula.lines.size(); ++k) {
        const Relation &line = formula.lines[k];
        const std::optional<bool> holds = Holds(line, figure);
        if (holds == true)
            continue;
        if (!holds) {
            messages.push_back({kFormulaError + formula.text, formula.kind, QString(), -1});
            return true;
        }
        if (!single && !failed)
            messages.push_back({head + formula.text, formula.kind, formula.text, -1});
        failed = true;
        messages.push_back(
            {(single ? head : QStringLiteral("    ")) + line.text + QStringLiteral(" ==> ") + FailureText(line, figure),
             formula.kind, formula.text, int(k)});
    }
    return failed;
}

TRpCheckCells TveOneTableCheck::FailingCells(const TRpCheckMessage &message) const
{
    TRpCheckCells cells;
    if (message.Formula.isEmpty())
        return cells;
    // Compiling from the message's own text keeps this independent of FFormulas, which
    // LoadFormulas may have replaced since the run.
    const Formula formula = Compile(message.Formula, message.Kind);
    if (formula.parsed)
        AddFailingCells(formula, message.Number, cells);
    return cells;
}

void TveOneTableCheck::AddFailingCells(const Formula &formula, int number, TRpCheckCells &cells) const
{
    // Nothing removes duplicates here: a cell named in two failing relations is added twice.
    auto add = [](const TvePointArray &refs, const std::function<TvePoint(const TvePoint &)> &cell,
                  TvePointArray &into) {
        for (const TvePoint &ref : refs)
            into.push_back(cell(ref));
    };
    if (formula.kind == ckCell) {
        const auto figure = [this](const TvePoint &ref) { return FData.GetValue(ref.Row, ref.Col); };
        // number is not used for cell formulas, so a message about one relation leads to the cells
        // of all relations of the formula that fail now.
        for (const Relation &line : formula.lines) {
            const std::optional<bool> holds = Holds(line, figure);
            // A relation that cannot be evaluated ends the search; cells gathered from earlier
            // relations are kept.
            if (!holds)
                return;
            if (*holds)
                continue;
            const auto same = [](const TvePoint &ref) { return ref; };
            add(line.left, same, cells.Left);
            add(line.right, same, cells.Right);
        }
        return;
    }
    const bool rowCheck = formula.kind == ckRow;
    const Relation &relation = formula.lines.front();
    const int count = rowCheck ? FData.Cols() : FData.Rows();
    for (int i = 1; i <= count; ++i) {
        // A number of 1 or more keeps the search to that column or row; the heading's -1 lets all
        // of them through.
        if (formula.IsExcluded(i) || (number >= 1 && i != number))
            continue;
        // For the number 3 at i = 4 a row check gives the cell [3,4] and a column check [4,3].
        const auto cell = [&](const TvePoint &ref) { return rowCheck ? TvePoint{ref.Row, i} : TvePoint{i, ref.Row}; };
        const auto figure = [&](const TvePoint &ref) {
            const TvePoint at = cell(ref);
            return FData.GetValue(at.Row, at.Col);
        };
        // An empty optional does not equal false either, so a column or row that cannot be
        // evaluated is passed over just like one that holds, and the search goes on.
        if (Holds(relation, figure) != false)
            continue;
        add(relation.left, cell, cells.Left);
        add(relation.right, cell, cells.Right);
    }
}

QString TveOneTableCheck::FormulasText() const
{
    // The kind is the index into this array, so the headings must stand in the order of the values
    // of ckRow, ckCol and ckCell, counted from 0.
    static const QString headings[] = {QStringLiteral("行校验："), QStringLiteral("列校验："),
                                       QStringLiteral("行列校验：")};
    QString text;
    int lastKind = -1;
    for (const Formula &formula : FFormulas) {
        if (formula.kind != lastKind)
            text += headings[formula.kind] + u'\n';
        lastKind = formula.kind;
        text += QStringLiteral("    ") + formula.text + u'\n';
    }
    return text;
}
