#include "RpDesignConditions.h"

#include "KoDBClasses.h"
#include "RpDesignGetWayPar.h"
#include "TempletDesignInfo.h"
#include "veCondition_Lib.h"

#include <QVector>
#include <algorithm>
#include <optional>

namespace {

// The whole data rows of a standard template as (row, -1), else its whole
// data columns as (-1, col).
QVector<TRpDesignCell> LineTargets(const TRpDesignSelection &selection)
{
    QVector<TRpDesignCell> targets;
    if (!selection.Rows.isEmpty()) {
        for (int row : selection.Rows)
            targets.append({row, -1});
    } else {
        for (int col : selection.Cols)
            targets.append({-1, col});
    }
    return targets;
}

// Standard: the whole data lines. Advanced: the cells of the rectangle, with
// dataOnly only those that hold figures (data or total cells).
QVector<TRpDesignCell> Targets(const TempletDesignInfo &info, const TRpDesignSelection &selection, bool dataOnly)
{
    if (info.IsStandard)
        return LineTargets(selection);
    QVector<TRpDesignCell> targets;
    const TF1Range &rect = selection.Rect;
    for (int row = rect.Row1; row <= rect.Row2; ++row)
        for (int col = rect.Col1; col <= rect.Col2; ++col)
            if (!dataOnly || info.IsDataCell(row, col) || info.IsTotalCell(row, col))
                targets.append({row, col});
    return targets;
}

// A standard template's command reads the first whole data line.
std::optional<TRpDesignCell> FirstLine(const TRpDesignSelection &selection)
{
    const QVector<TRpDesignCell> lines = LineTargets(selection);
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

QString RuleText(const TRpDesignRules &rules, const TRpDesignCell &at)
{
    const TRpDesignRule *rule = rules.Find(at.Row, at.Col);
    return rule ? rule->Text : QString();
}

// A stored condition selects persons only when it has lines.
bool HasLines(const QString &conditionText)
{
    TveCondition condition;
    condition.SetText(conditionText);
    return condition.Count() > 0;
}

void Replace(TRpDesignRules &rules, const TRpDesignCell &at, const QString &text)
{
    rules.Delete(at.Row, at.Col);
    rules.Set(at.Row, at.Col, text);
}

// The fields a fetch rule and the fetch-way dialog's record share, either way.
template <typename To, typename From>
void CopyWayFields(const From &from, To &to)
{
    to.Way = from.Way;
    to.Expr = from.Expr;
    to.TransExpr = from.TransExpr;
    to.Fields = from.Fields;
    to.Table = from.Table;
    to.UseDecimal = from.UseDecimal;
    to.DecimalCount = from.DecimalCount;
    to.IsSearchDW = from.IsSearchDW;
    to.ScanType = from.ScanType;
}

// The largest row (column) of any condition, at least the title lines; -1
// for an advanced template.
int32_t LastCondition(const TempletDesignInfo &info, int32_t TRpDesignRule::*coordinate, int32_t titleLines)
{
    if (!info.IsStandard)
        return -1;
    int32_t last = titleLines;
    for (const TRpDesignRule &condition : info.Conditions.Items())
        last = std::max(last, condition.*coordinate);
    return last;
}

} // namespace

void CopyDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection)
{
    std::optional<TRpDesignCell> source;
    if (info.IsStandard)
        source = FirstLine(selection);
    else if (selection.Rect.IsSingleCell())
        source = TRpDesignCell{selection.Rect.Row1, selection.Rect.Col1};
    info.ClipBoard = {};
    if (source) {
        info.ClipBoard.Condition = RuleText(info.Conditions, *source);
        info.ClipBoard.FetchWay = RuleText(info.FetchWays, *source);
    }
}

void PasteDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection)
{
    info.Dirty = true;
    // The no-rule value is pasted as a rule of its own, which counts persons as no rule does.
    const QString fetchWay =
        info.ClipBoard.FetchWay.isEmpty() ? TveFetchNumberWay().GetText() : info.ClipBoard.FetchWay;
    for (const TRpDesignCell &target : Targets(info, selection, true)) {
        Replace(info.Conditions, target, info.ClipBoard.Condition);
        Replace(info.FetchWays, target, fetchWay);
    }
}

void ClearDesignRules(TempletDesignInfo &info, const TRpDesignSelection &selection)
{
    info.Dirty = true;
    for (const TRpDesignCell &target : Targets(info, selection, false)) {
        info.Conditions.Delete(target.Row, target.Col);
        info.FetchWays.Delete(target.Row, target.Col);
    }
}

TRpGetWayOutcome DefineDesignFetchWay(TempletDesignInfo &info, const TRpDesignSelection &selection,
                                      const TRpGetWayDialog &dialog)
{
    const std::optional<TRpDesignCell> key =
        info.IsStandard ? FirstLine(selection) : TRpDesignCell{selection.Row, selection.Col};
    if (!key || !HasLines(RuleText(info.Conditions, *key)))
        return TRpGetWayOutcome::NoCondition;

    TveFetchNumberWay way;
    if (const TRpDesignRule *stored = info.FetchWays.Find(key->Row, key->Col))
        way.SetText(stored->Text);
    TDesignGetWayPar par;
    CopyWayFields(way, par);
    TKoFields scriptVars;
    scriptVars.LoadFromText(info.ScriptVars);
    par.ScriptVars = &scriptVars;
    if (!dialog(par))
        return TRpGetWayOutcome::Cancelled;

    info.Dirty = true;
    CopyWayFields(par, way);
    const bool noRule = way.Way == 0 && way.ScanType == 1;
    for (const TRpDesignCell &target : Targets(info, selection, true)) {
        if (noRule)
            info.FetchWays.Delete(target.Row, target.Col);
        else
            info.FetchWays.Set(target.Row, target.Col, way.GetText());
    }
    return TRpGetWayOutcome::Defined;
}

int32_t LastConditionRow(const TempletDesignInfo &info)
{
    return LastCondition(info, &TRpDesignRule::Row, info.FixedRows);
}

int32_t LastConditionCol(const TempletDesignInfo &info)
{
    return LastCondition(info, &TRpDesignRule::Col, info.FixedCols);
}
