/*
 * Computes a sub-table's own cell formulas on the data matrix and puts the results into the grid
 * or the note text. LoadFormulas has to come before Run, which expands each formula through
 * TveParseFormula and gives the parts to CalcLine. CalcLine evaluates one part, writes its single
 * target and stores the figure in the matrix too, so the order of the formulas affects the
 * results.
 */
#include "RpEntryCalc.h"

#include "FormulaNumbers.h"
#include "RpCheckCalcFormula_Lib.h"
#include "RpColorCfgUnt.h"
#include "RpEntryDataMatrix.h"
#include "RpEntryExpression.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryNotes.h"
#include "TF1Book.h"

void TveOneTableCalc::LoadFormulas()
{
    FFormulas = RpInTableLines(FInfo.TempletInfo.CellCalc);
}

QString TveOneTableCalc::FormulasText() const
{
    QString text;
    for (qsizetype i = 0; i < FFormulas.size(); ++i)
        text += QStringLiteral("%1>   %2\n").arg(i + 1).arg(FFormulas[i]);
    return text;
}

bool TveOneTableCalc::Run(QStringList &errors)
{
    errors.clear();
    FChanged = false;
    for (const QString &written : FFormulas) {
        const QString line = written.trimmed();
        if (line.isEmpty())
            continue;
        TveParseFormula parse(line);
        bool computed = parse.Check();
        // Ends at the first expanded line that fails. What the earlier lines wrote stays in place,
        // and the next formula still runs.
        for (qsizetype k = 0; computed && k < parse.Lines.size(); ++k)
            computed = parse.Lines[k].trimmed().isEmpty() || CalcLine(parse.Lines[k].trimmed());
        if (!computed)
            errors << QStringLiteral("计算公式: ") + line + QStringLiteral(" 错误!");
    }
    return !errors.isEmpty();
}

bool TveOneTableCalc::CalcLine(const QString &line)
{
    QString left, right, relation;
    SplitAtFirstRelation(line, left, right, relation);
    TvePointArray targets, sources;
    QStringList targetTexts, texts;
    // The left side must name exactly one cell and the relation must be a plain "=", so a left
    // side with two cells or a relation such as "<=" is refused.
    if (!TveCompilerExpress(left).CompileRowCol(targets, targetTexts) || targets.size() != 1
        || relation != QLatin1String("=") || !TveCompilerExpress(right).CompileRowCol(sources, texts))
        return false;
    // The figures keep the order of sources, because the expression finds them by position.
    std::vector<double> figures;
    for (const TvePoint &source : sources)
        figures.push_back(FData.GetValue(source.Row, source.Col));
    TRpFigureExpression expression;
    expression.Compile(texts);
    long double value = 0;
    if (!expression.Evaluate(figures, value))
        return false;
    QString text = FormulaValueText(double(value));
    const TvePoint target = targets.front();
    // [0,k] with k from 1 to 10 means note number k, not a cell. Other columns of row 0 go on to
    // WriteCell, which refuses them in a standard table.
    if (target.Row == 0 && target.Col >= 1 && target.Col <= 10) {
        WriteNoteNumber(text, target.Col);
    } else if (!WriteCell(target.Row, target.Col, text)) {
        return false;
    }
    // The matrix takes the figure read back from the text, not the computed value, so later
    // formulas work with any rounding made in that text. A text that does not parse counts as 0.
    FData.SetValue(target.Row, target.Col, ParseDecimal(text).value_or(0));
    return true;
}

bool TveOneTableCalc::WriteCell(int row, int col, const QString &text)
{
    const TveTempletInfo &info = FInfo.TempletInfo;
    if (info.IsStandardTable ? row < 1 || row > info.DataRows || col < 1 || col > info.DataCols
                             : !info.TotalRange.Find(row, col) && !info.DataRange.Find(row, col))
        return false;
    // The range tests above use data coordinates, while the read-only test and the grid itself use
    // these grid coordinates.
    const int gridRow = FData.GridRow(row), gridCol = FData.GridCol(col);
    if (gridRow < 1 || gridCol < 1 || gridRow > info.GetRowCount() || gridCol > info.GetColCount())
        return false;
    const QString entry = text == QLatin1String("0") ? QString() : text;
    // A zero leaves a read-only cell as it is; any other result is written.
    if (entry.isEmpty() && info.ReadOnlyRange.Find(gridRow, gridCol))
        return true;
    // A figure that stays the same figure is not written: the report stays unmodified.
    TF1Book &grid = *FInfo.Grid;
    const QString old = grid.Entry(gridRow, gridCol);
    // An empty entry counts as 0, so a zero result leaves a cell that already reads as 0 untouched
    // and does not set FChanged.
    const auto figure = [](const QString &shown) { return shown.isEmpty() ? 0.0 : RpFigureOfText(shown); };
    if (old != entry && figure(old) != figure(entry)) {
        grid.SetEntry(gridRow, gridCol, entry);
        FChanged = true;
    }
    return true;
}

void TveOneTableCalc::WriteNoteNumber(const QString &valueText, int index)
{
    const QString value = valueText == QLatin1String("0") ? QString() : valueText;
    QString &noteText = FData.NoteText;
    // Without a note text there is nothing to fill, yet CalcLine still stores the figure in the
    // matrix and counts the line as computed.
    if (noteText.isEmpty())
        return;
    const QVector<int> order = OrderedNoteMarks(FInfo.TempletInfo.NoteInfo, NumberNoteMarks);
    const QVector<TRpNotePair> pairs = RpNotePairs(noteText);
    // Goes from the last pair to the first because a replacement may change the length of the
    // text: after writing at position 20, a pair found at position 5 is still where it was. One
    // index may mark several pairs, and all of them get the value.
    for (qsizetype i = qMin(order.size(), pairs.size()) - 1; i >= 0; --i) {
        if (order[i] != index || noteText.mid(pairs[i].From, pairs[i].Length) == value)
            continue;
        noteText.replace(pairs[i].From, pairs[i].Length, value);
        FChanged = true;
    }
}
