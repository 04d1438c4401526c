#pragma once

#include "FormulaNumbers.h"
#include "veCalculator.h"

#include <QStringList>
#include <span>
#include <vector>

// An expression over figures, given as the texts around its operands:
// compiled once, then evaluated for each set of figures as the calculator
// would evaluate the text with the figures written "0.#####".
class TRpFigureExpression
{
public:
    // Texts: the text before each operand and after the last.
    void Compile(const QStringList &texts);
    int Operands() const { return int(FTexts.size()) - 1; }
    // False on a calculator error.
    bool Evaluate(std::span<const double> figures, long double &value) const
    {
        return EvaluateBy([figures](size_t i) { return figures[i]; }, value);
    }
    // The same with figureAt(i) as the figure of operand i, read straight
    // into the program's operands.
    template <typename FigureAt>
    bool EvaluateBy(const FigureAt &figureAt, long double &value) const
    {
        if (FNeverEvaluates)
            return false;
        if (!FProgram.IsCompiled()) {
            std::vector<double> figures(FOperands.size());
            for (size_t i = 0; i < figures.size(); ++i)
                figures[i] = figureAt(i);
            return EvaluateText(figures, value);
        }
        for (size_t i = 0; i < FOperands.size(); ++i)
            FOperands[i] = FormulaOperand(figureAt(i));
        try {
            value = FProgram.Run(FOperands);
            return true;
        } catch (const ECalculatorEorror &) {
            return false;
        }
    }
    // The text the calculator reads for these figures.
    QString Substituted(std::span<const double> figures) const;

private:
    bool EvaluateText(std::span<const double> figures, long double &value) const;

    QStringList FTexts;
    TveCalcProgram FProgram; // not compiled: evaluated as text
    bool FNeverEvaluates = false;
    mutable std::vector<long double> FOperands;
};

// The lines of a formula text, comments removed, trimmed, blank ones left out.
QStringList RpFormulaLines(const QString &text);
// The same, without the lines that name other sub-tables; a line that does
// not parse stays, for its run to list as an error.
QStringList RpInTableLines(const QString &text);
