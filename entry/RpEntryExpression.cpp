/*
 * Prepares a formula, given as the texts around its operands, for evaluation with changing
 * figures, and splits formula texts into lines. Compile tries to build a program with slots for
 * the operands; EvaluateText instead writes the figures into the text and evaluates that.
 * RpInTableLines builds on RpFormulaLines.
 */
#include "RpEntryExpression.h"

#include "FormulaNumbers.h"
#include "RpCheckCalcFormula_Lib.h"

#include <algorithm>

void TRpFigureExpression::Compile(const QStringList &texts)
{
    FTexts = texts;
    // Reset first, so that an early return or a refused formula leaves no program of the previous
    // one.
    FProgram = TveCalcProgram();
    FNeverEvaluates = false;
    FOperands.assign(size_t(std::max(0, Operands())), 0);
    // A text that holds operand marks itself is left to the text path.
    const bool marksFree = std::none_of(texts.begin(), texts.end(), [](const QString &text) {
        return std::any_of(text.begin(), text.end(), TveCalcProgram::IsMark);
    });
    if (!marksFree || Operands() > TveCalcProgram::MaxSlots || texts.isEmpty())
        return;
    QString marked = texts.front();
    // Texts "(", "+" and ")*2" become "(", slot 0, "+", slot 1, ")*2".
    for (int i = 0; i < Operands(); ++i)
        marked += TveCalcProgram::SlotText(i) + texts[i + 1];
    try {
        FProgram = TveCalculator().Compile(marked);
    } catch (const ECalculatorEorror &) {
        FNeverEvaluates = true;
    }
}

bool TRpFigureExpression::EvaluateText(std::span<const double> figures, long double &value) const
{
    bool error = false;
    value = EvaluateExpression(Substituted(figures), error);
    return !error;
}

QString TRpFigureExpression::Substituted(std::span<const double> figures) const
{
    QString text = FTexts.value(0);
    // Figure i - 1 goes in front of text i, so `figures` needs at least one entry fewer than there
    // are texts.
    for (qsizetype i = 1; i < FTexts.size(); ++i)
        text += FormulaValueText(figures[size_t(i - 1)]) + FTexts[i];
    return text;
}

QStringList RpFormulaLines(const QString &text)
{
    TveParseComment comment(text);
    comment.Parse();
    QStringList lines;
    // Trimming also removes the CR that a CR LF line end leaves behind.
    for (const QString &line : comment.Text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

QStringList RpInTableLines(const QString &text)
{
    QStringList lines;
    // Line by line, so that one line in error does not hide the others.
    for (const QString &line : RpFormulaLines(text)) {
        QStringList inTable;
        try {
            TveParseFormula(line).GetInTableLines(inTable);
        } catch (const EveParseFormula &) {
            // A line the parser refuses is kept whole instead of vanishing from the result.
            inTable << line;
        }
        for (const QString &kept : std::as_const(inTable))
            lines << kept.trimmed();
    }
    return lines;
}
