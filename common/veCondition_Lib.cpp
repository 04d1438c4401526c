/*
 * Keeps conditions, cell lists and number-fetching ways by grid position, and converts them to and
 * from their stored text. A condition owns its lines but leaves text and SQL to a temporary
 * TSearchCond built for each call. The condition list hands its fields and dates down to its
 * entries, whether these are added before or after the values are set. Lookups are linear scans
 * through shared helpers, whose direction decides which of several entries at one position is
 * taken.
 */
#include "veCondition_Lib.h"

#include "FunStr_Lib.h"
#include "KoClasses.h"
#include "veStringVar.h"

namespace {

// The first (or last) entry at a position, as an index; -1 when none.
template <typename Items>
int IndexAt(const Items &items, int32_t row, int32_t col, bool fromLast)
{
    const int count = static_cast<int>(items.size());
    for (int k = 0; k < count; ++k) {
        // With three items and fromLast set, k = 0, 1, 2 visits i = 2, 1, 0, so the entry added
        // last wins.
        const int i = fromLast ? count - 1 - k : k;
        if (items[i]->Row == row && items[i]->Col == col)
            return i;
    }
    return -1;
}

// The pointer is borrowed. Entries live behind unique_ptr, so it survives growth of the list but
// not deletion of the entry or Clear.
template <typename Items>
auto *AtPosition(const Items &items, int32_t row, int32_t col, bool fromLast)
{
    const int i = IndexAt(items, row, col, fromLast);
    return i < 0 ? nullptr : items[i].get();
}

template <typename Items>
void DeleteAt(Items &items, int32_t row, int32_t col, bool fromLast)
{
    const int i = IndexAt(items, row, col, fromLast);
    if (i >= 0)
        items.erase(items.begin() + i);
}

} // namespace

TveCondItem *TveCondition::Add()
{
    FLines.push_back(std::make_unique<TveCondItem>());
    return FLines.back().get();
}

// Common base of GetText and GetSQL. The period dates are left out here; GetSQL adds them itself.
TSearchCond TveCondition::SearchCond(TPersonnelSqlForm form) const
{
    TSearchCond cond(Fields, SearchType, form);
    for (const auto &line : FLines)
        cond.AddCondition(line->Relative, line->Field, line->Compare, line->Value, line->Flag);
    cond.FilterExpr = FilterExpr;
    return cond;
}

QString TveCondition::GetText() const
{
    // The text is the same in every form.
    return FLines.empty() ? QString() : SearchCond(TPersonnelSqlForm::SQLite).GetText();
}

// Replaces lines, SearchType and FilterExpr; position, Fields and dates stay as they were.
// SearchType is read first because the temporary TSearchCond takes it in its constructor.
void TveCondition::SetText(const QString &text)
{
    Clear();
    const TveStringVar values(text);
    SearchType = values.GetInt64(QStringLiteral("SearchType"), 0) != 0;
    FilterExpr = values.GetValue(QStringLiteral("FilterExpr"), QString());
    TSearchCond cond(Fields, SearchType, TPersonnelSqlForm::SQLite);
    cond.SetText(text);
    for (int i = 0; i < cond.GetCount(); ++i)
        *Add() = cond.GetItem(i);
}

QString TveCondition::GetSQL(TPersonnelSqlForm form) const
{
    if (FLines.empty())
        return QString();
    TSearchCond cond = SearchCond(form);
    // An invalid date is not passed on, so the search condition keeps the value it was built with.
    cond.PeriodMode = true;
    if (EndDate.isValid())
        cond.EndDate = EndDate;
    if (StartDate.isValid())
        cond.StartDate = StartDate;
    return SearchType ? cond.GetExprSQL() : cond.GetJoinedSQL();
}

// The result refers to a member that the next call rebuilds, so a caller that needs the names
// longer must copy them.
const QStringList &TveCondition::GetFieldNames()
{
    FFieldNames.clear();
    for (const auto &line : FLines)
        FFieldNames << line->Field;
    TveFunctionStr::SortUnique(FFieldNames);
    return FFieldNames;
}

// The self check matters: Clear would otherwise empty the source before its lines are copied. The
// target gets new line objects and keeps its own dates.
void TveCondition::Assign(const TveCondition *source)
{
    if (!source || source == this)
        return;
    Clear();
    for (const auto &line : source->FLines)
        *Add() = *line;
    Row = source->Row;
    Col = source->Col;
    FilterExpr = source->FilterExpr;
    SearchType = source->SearchType;
    Fields = source->Fields;
}

// The caller sets Row and Col afterwards; until then the condition is found only at (-1, -1).
TveCondition *TveConditions::Add()
{
    FItems.push_back(std::make_unique<TveCondition>());
    TveCondition *condition = FItems.back().get();
    condition->Fields = FFields;
    condition->StartDate = FStartDate;
    condition->EndDate = FEndDate;
    return condition;
}

TveCondition *TveConditions::Find(int32_t row, int32_t col) const
{
    return AtPosition(FItems, row, col, false);
}

// Removes one entry only. If a second condition has the same position, Find returns that one from
// then on.
void TveConditions::Delete(int32_t row, int32_t col)
{
    DeleteAt(FItems, row, col, false);
}

QString TveConditions::GetCellSQL(int32_t row, int32_t col, TPersonnelSqlForm form) const
{
    const TveCondition *condition = Find(row, col);
    return condition ? condition->GetSQL(form) : QString();
}

// For row 3 and column 2 this looks up (3, -1) and then (-1, 2), so the row's part comes first in
// the text. Empty parts are dropped so that no stray " and " appears.
QString TveConditions::GetRowColSQL(int32_t row, int32_t col, TPersonnelSqlForm form) const
{
    QStringList parts;
    for (const TveCondition *condition : {FindRow(row), FindCol(col)}) {
        const QString sql = condition ? condition->GetSQL(form) : QString();
        if (!sql.isEmpty())
            parts << sql;
    }
    return parts.join(QStringLiteral(" and "));
}

const QStringList &TveConditions::GetFieldNames()
{
    FFieldNames.clear();
    for (const auto &condition : FItems)
        FFieldNames << condition->GetFieldNames();
    TveFunctionStr::SortUnique(FFieldNames);
    return FFieldNames;
}

// The list remembers the pointer for later Add calls and also updates the existing conditions. It
// owns nothing, so the fields must outlive their use here.
void TveConditions::SetFields(const TveFields *fields)
{
    FFields = fields;
    for (const auto &condition : FItems)
        condition->Fields = fields;
}

void TveConditions::SetStartDate(const QDate &date)
{
    FStartDate = date;
    for (const auto &condition : FItems)
        condition->StartDate = date;
}

void TveConditions::SetEndDate(const QDate &date)
{
    FEndDate = date;
    for (const auto &condition : FItems)
        condition->EndDate = date;
}

TveGridCell *TveGridCells::Add(int32_t row, int32_t col, bool noCheck)
{
    if (!noCheck) {
        if (TveGridCell *existing = Find(row, col))
            return existing;
    }
    FItems.push_back(std::make_unique<TveGridCell>(TveGridCell{row, col}));
    return FItems.back().get();
}

TveGridCell *TveGridCells::Find(int32_t row, int32_t col) const
{
    return AtPosition(FItems, row, col, false);
}

// With (1,1), (2,2), (1,1) in the list, Delete(1, 1) removes the third cell and Find still returns
// the first.
void TveGridCells::Delete(int32_t row, int32_t col)
{
    DeleteAt(FItems, row, col, true);
}

// Unlike Delete this removes duplicates too. Cells in other rows keep their numbers; nothing moves
// up.
void TveGridCells::DeleteRow(int32_t row)
{
    std::erase_if(FItems, [row](const auto &cell) { return cell->Row == row; });
}

void TveGridCells::DeleteCol(int32_t col)
{
    std::erase_if(FItems, [col](const auto &cell) { return cell->Col == col; });
}

void TveGridCells::SetText(const QString &text)
{
    Clear();
    for (const QString &entry : SplitDelimitedText(text)) {
        // An empty entry (",,") holds no cell; the cells after it still count.
        if (entry.isEmpty())
            continue;
        // For "12:5" the colon is at 2, so left gives 12 and mid(3) gives 5. Without a colon both
        // flags stay false and the entry is refused; "1:2:3" is refused as well, because "2:3" is
        // not an integer.
        const int colon = entry.indexOf(QLatin1Char(':'));
        bool rowOk = false, colOk = false;
        const int32_t row = colon < 0 ? 0 : entry.left(colon).toInt(&rowOk);
        const int32_t col = colon < 0 ? 0 : entry.mid(colon + 1).toInt(&colOk);
        if (!rowOk || !colOk)
            throw EGridCellsError(QStringLiteral("单元格区域已损坏：“%1”不是“行:列”").arg(entry).toStdString());
        // Skipping the check keeps repeated cells from the text, so GetText writes them out again.
        Add(row, col, true);
    }
}

QString TveGridCells::GetText() const
{
    QStringList entries;
    for (const auto &cell : FItems)
        entries << QStringLiteral("%1:%2").arg(cell->Row).arg(cell->Col);
    return entries.join(QLatin1Char(','));
}

// Row and Col are not part of the text, and SetText leaves them untouched.
QString TveFetchNumberWay::GetText() const
{
    TveStringVar values;
    values.SetInt64(QStringLiteral("Way"), Way);
    values.SetValue(QStringLiteral("Expr"), Expr);
    values.SetValue(QStringLiteral("TransExpr"), TransExpr);
    values.SetValue(QStringLiteral("Fields"), Fields);
    values.SetValue(QStringLiteral("Table"), Table);
    values.SetBool(QStringLiteral("UseDecimal"), UseDecimal);
    values.SetInt64(QStringLiteral("DecimalCount"), DecimalCount);
    // Nothing is lost by the fixed value: SetText has already turned an old IsSearchDW "1" into
    // ScanType 4, which is written below.
    values.SetBool(QStringLiteral("IsSearchDW"), false);
    values.SetInt64(QStringLiteral("ScanType"), ScanType);
    return values.Text;
}

void TveFetchNumberWay::SetText(const QString &text)
{
    const TveStringVar values(text);
    Way = static_cast<uint8_t>(values.GetInt64(QStringLiteral("Way"), 0));
    Expr = values.GetValue(QStringLiteral("Expr"), QString());
    TransExpr = values.GetValue(QStringLiteral("TransExpr"), QString());
    Fields = values.GetValue(QStringLiteral("Fields"), QString());
    Table = values.GetValue(QStringLiteral("Table"), QString());
    UseDecimal = values.GetBool(QStringLiteral("UseDecimal"), false);
    DecimalCount = static_cast<int32_t>(values.GetInt64(QStringLiteral("DecimalCount"), 0));
    IsSearchDW = values.GetBool(QStringLiteral("IsSearchDW"), false);
    // The old flag overrides any stored ScanType; a text with neither entry reads as 1.
    ScanType = IsSearchDW ? 4 : static_cast<uint8_t>(values.GetInt64(QStringLiteral("ScanType"), 1));
}

void TveFetchNumberWay::GetAggregateName(QString &name) const
{
    static const char *const names[] = {"Count", "Sum", "Max", "Min", "Avg"};
    if (Way < std::size(names))
        name = QLatin1String(names[Way]);
}

TveFetchNumberWay *TveFetchNumberWays::Add()
{
    FItems.push_back(std::make_unique<TveFetchNumberWay>());
    return FItems.back().get();
}

// Add itself does not look for an existing way, so this is the call that avoids a second one at
// the same position.
TveFetchNumberWay *TveFetchNumberWays::AddWay(int32_t row, int32_t col)
{
    if (TveFetchNumberWay *existing = Find(row, col))
        return existing;
    TveFetchNumberWay *way = Add();
    way->Row = row;
    way->Col = col;
    return way;
}

// Searching from the end lets the way added last hide earlier ones at the same position.
TveFetchNumberWay *TveFetchNumberWays::Find(int32_t row, int32_t col) const
{
    return AtPosition(FItems, row, col, true);
}

void TveFetchNumberWays::Delete(int32_t row, int32_t col)
{
    DeleteAt(FItems, row, col, true);
}

const QStringList &TveFetchNumberWays::GetFieldNames()
{
    FFieldNames.clear();
    for (const auto &way : FItems)
        FFieldNames << SplitDelimitedText(way->Fields);
    // A way without items can contribute blank names, which must not appear in the result.
    TveFunctionStr::RemoveEmptyLines(FFieldNames);
    TveFunctionStr::SortUnique(FFieldNames);
    return FFieldNames;
}
