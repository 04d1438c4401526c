#pragma once

#include "RpCheckCalcFormula_Lib.h"
#include "RpEntryExpression.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

class TveOneTableData;
class TveTempletInfo;

// The kinds of in-table check formulas, in the order they are run.
enum TRpCheckKind { ckRow = 0, ckCol = 1, ckCell = 2 };

// One line of the check result: its text, and the formula and number that
// find the cells of the failure again.
struct TRpCheckMessage
{
    QString Text;
    int Kind = ckRow;
    QString Formula; // empty: the line marks no cells
    // -1 a head line; the column (row check) or row (column check) that
    // failed; the index of the failing expanded line (row-column check).
    int Number = -1;
};

// The cells of a failing relation, in matrix coordinates: the left side's
// and the right side's.
struct TRpCheckCells
{
    TvePointArray Left;
    TvePointArray Right;
};

// The sub-table's in-table check formulas run on the data matrix: row checks
// hold for every column, column checks for every row, row-column checks name
// cells; every failure and every formula that cannot be evaluated is listed.
class TveOneTableCheck
{
public:
    TveOneTableCheck(TveOneTableData &data, const TveTempletInfo &info) : FData(data), FInfo(info) {}

    // The formula last run; -1 before the first.
    int Position = -1;

    // The row, column and row-column check formulas, comments removed, the
    // last without those naming other sub-tables; Position back to -1. Texts
    // unchanged since the last load keep their compiled formulas.
    void LoadFormulas();
    int FormulaCount() const { return int(FFormulas.size()); }

    // Runs the formulas from the one after Position on, round to it, into
    // Messages (cleared first): all of them, from the first (StopAtFailure
    // false), or up to the first that fails. True when a failure or a formula
    // error was listed.
    bool Run(std::vector<TRpCheckMessage> &messages, bool stopAtFailure);
    // One formula's failures; true when it listed any.
    bool CheckFormula(int index, std::vector<TRpCheckMessage> &messages);

    // The cells of the failures a message line stands for, on the matrix as
    // loaded now; none for a formula error or a passing formula.
    TRpCheckCells FailingCells(const TRpCheckMessage &message) const;

    // The formulas under the headings 行校验：, 列校验： and 行列校验：.
    QString FormulasText() const;

    // One relation over figures: the whole of it and each side, with the
    // references each reads (row and column checks keep the row or column
    // number in Row).
    struct Relation
    {
        QString text;
        bool compiled = false;
        QString relation;
        TvePointArray all, left, right;
        TRpFigureExpression whole;
        // The sides, compiled at the first failure that shows their values.
        QStringList leftTexts, rightTexts;
        mutable std::optional<std::pair<TRpFigureExpression, TRpFigureExpression>> sides;
    };

private:
    struct Formula
    {
        QString text;
        int kind = ckRow;
        bool parsed = false;
        TveIntArray excluded;        // row and column checks
        std::vector<Relation> lines; // a row or column check's one; a row-column check's expanded lines
        bool IsExcluded(int i) const { return std::find(excluded.begin(), excluded.end(), i) != excluded.end(); }
    };

    Formula Compile(const QString &text, int kind) const;
    bool CheckLines(const Formula &formula, std::vector<TRpCheckMessage> &messages) const;
    bool CheckCells(const Formula &formula, std::vector<TRpCheckMessage> &messages) const;
    void AddFailingCells(const Formula &formula, int number, TRpCheckCells &cells) const;

    TveOneTableData &FData;
    const TveTempletInfo &FInfo;
    std::vector<Formula> FFormulas;
    // The formula texts compiled into FFormulas: the same texts are not compiled again.
    QStringList FLoadedTexts;
};

// The failure text of a relation: "=" for "<>", "≠" for "=", "<=" for ">=", ...
QString RpFailText(const QString &relation);
