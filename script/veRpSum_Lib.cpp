/*
 * Builds one SQL statistic per fetch cell of a sub-table and runs them a grid row at a time.
 * Compute sizes the result grid, fills zeros for an empty population, and otherwise hands each row
 * to ComputeRow, which falls back to ComputeCell when the joined statement fails. CellQuery and
 * CellRowsQuery take table, join and condition from the same helpers, so a listing follows the
 * rows its figure counts. The public tables, UnitFields and Placeholders have to be set first,
 * because they are read while statements are built. Translated expressions and conditions are
 * cached in the object and shared between cells.
 */
#include "veRpSum_Lib.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "SqlDialect.h"
#include "StdCodes_Lib.h"
#include "veFieldManger.h"
#include "veStringCalc.h"
#include "veTempletInfo.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

bool Aggregates(const TveFetchNumberWay &way)
{
    return way.Way != 0;
}

// Which rows of the unit table a unit scan counts: all units, or those that
// are organisation codes of the unit or the department code set.
QString UnitScanJoin(int scanType)
{
    if (scanType == 2)
        return {};
    // Kind 4 takes code set N and kind 8 code set M; the inner join drops units whose UnitID is
    // not a CodeItemID of that set.
    return QStringLiteral(" AS T_1 inner join (Select CodeItemID From Organization Where CodeID='%1') AS T_2 "
                          "ON T_1.UnitID=T_2.CodeItemID")
        .arg(scanType == 4 ? 'N' : 'M');
}

bool IsUnitScan(int scanType)
{
    return scanType == 2 || scanType == 4 || scanType == 8;
}

} // namespace

TveRpSum::TveRpSum(TDMConn &conn, const TveTempletInfo &templet) : FConn(conn), FTemplet(templet)
{}

bool TveRpSum::Compute()
{
    const bool standard = FTemplet.IsStandardTable;
    const int rows = standard ? FTemplet.DataRows : FTemplet.GetRowCount();
    const int cols = standard ? FTemplet.DataCols : FTemplet.GetColCount();
    FFailures.clear();
    // A negative count becomes 0 here; passed on as it is, it would turn into a huge unsigned
    // size.
    FResults.assign(std::max(rows, 0), QStringList(std::max(cols, 0), QString()));
    QSqlQuery population;
    try {
        population = FConn.OpenQuery(QStringLiteral("Select Count(*) from ") + PersonTable);
    } catch (const EDatabaseError &error) {
        FFailures.push_back({0, 0, QString::fromStdString(error.what())});
        return false;
    }
    const bool nobody = !population.next() || population.value(0).toLongLong() == 0;
    // Ends the count's result set before the row statements use the same connection.
    population.finish();
    // Ways and conditions are looked up by grid position, results by data position: with FixedRows
    // 2, r = 0 is grid row 3; in a free-form table it is grid row 1.
    const int rowOffset = standard ? FTemplet.FixedRows : 0;
    const int colOffset = standard ? FTemplet.FixedCols : 0;
    for (int r = 0; r < rows; ++r) {
        if (nobody)
            FResults[r].fill(QStringLiteral("0"));
        else
            ComputeRow(r + 1 + rowOffset, colOffset, FResults[r]);
    }
    return FFailures.empty();
}

void TveRpSum::ComputeRow(int gridRow, int colOffset, QStringList &results)
{
    // The row's cells go to the database as one statement of one column per
    // cell; when it fails, each cell runs alone to keep its own result and
    // failure.
    QStringList columns;
    // Shared by the whole row: each CellQuery appends its values in the order its column joins the
    // statement, so placeholders and values stay aligned.
    QVariantList values;
    // Maps statement columns back to results. If the cell at k = 1 cannot be made, cells is {0, 2}
    // and statement column 1 belongs to results[2].
    std::vector<int> cells;
    for (int k = 0; k < results.size(); ++k) {
        try {
            columns << u'(' + CellQuery(gridRow, k + 1 + colOffset, values) + u')';
            cells.push_back(k);
        } catch (const std::exception &error) {
            // The cell keeps its empty text, which sets it apart from a computed "0"; the rest of
            // the row still runs.
            FFailures.push_back({gridRow, k + 1 + colOffset, QString::fromStdString(error.what())});
        }
    }
    if (cells.empty())
        return;
    try {
        QSqlQuery query = FConn.OpenQuery(QStringLiteral("select ") + columns.join(u','), values);
        const bool found = query.next();
        for (size_t i = 0; i < cells.size(); ++i) {
            // An aggregate over no rows, such as a sum, comes back null; its empty text is stored
            // as "0".
            const QString value = found ? FieldText(query.value(static_cast<int>(i))) : QString();
            results[cells[i]] = value.isEmpty() ? QStringLiteral("0") : value;
        }
        return;
    } catch (const std::exception &) {}
    for (const int k : cells)
        ComputeCell(gridRow, k + 1 + colOffset, results[k]);
}

QString TveRpSum::RowColCondition(int gridRow, int gridCol)
{
    const TPersonnelSqlForm form = PersonnelSqlFormOf(FConn.Dialect());
    QStringList parts;
    for (const TveCondition *condition :
         {FTemplet.CellConditions.FindRow(gridRow), FTemplet.CellConditions.FindCol(gridCol)}) {
        if (!condition)
            continue;
        // The key is the condition's address, so the templet's conditions must stay in place and
        // unchanged while this object is in use.
        auto found = FConditionSQL.constFind(condition);
        if (found == FConditionSQL.constEnd())
            found = FConditionSQL.insert(condition, condition->GetSQL(form));
        // An empty condition is left out, or the join would leave an " and " with nothing on one
        // side.
        if (!found->isEmpty())
            parts << *found;
    }
    return parts.join(QStringLiteral(" and "));
}

TveRpSum::TCellSource TveRpSum::CellSource(int gridRow, int gridCol)
{
    return FTemplet.IsStandardTable ? StandardSource(gridRow, gridCol) : FreeFormSource(gridRow, gridCol);
}

QString TveRpSum::CellWhere(int gridRow, int gridCol)
{
    return FTemplet.IsStandardTable
        ? RowColCondition(gridRow, gridCol)
        : FTemplet.CellConditions.GetCellSQL(gridRow, gridCol, PersonnelSqlFormOf(FConn.Dialect()));
}

QString TveRpSum::CellQuery(int gridRow, int gridCol, QVariantList &values)
{
    const TCellSource source = CellSource(gridRow, gridCol);
    return BindFetchPlaceholders(CellStatement(source.Expr, source, CellWhere(gridRow, gridCol)), Placeholders,
                                 FConn.Dialect().IsPostgreSQL(), values);
}

QString TveRpSum::CellRowsQuery(int gridRow, int gridCol, const QString &personColumns, const QString &unitColumns,
                                QVariantList &values, int &scanType)
{
    const TCellSource source = CellSource(gridRow, gridCol);
    scanType = source.ScanType;
    const QString columns = IsUnitScan(source.ScanType) ? unitColumns : personColumns;
    return BindFetchPlaceholders(CellStatement(columns, source, CellWhere(gridRow, gridCol)), Placeholders,
                                 FConn.Dialect().IsPostgreSQL(), values);
}

void TveRpSum::ComputeCell(int gridRow, int gridCol, QString &result)
{
    try {
        QVariantList values;
        const QString sql = CellQuery(gridRow, gridCol, values);
        QSqlQuery query = FConn.OpenQuery(sql, values);
        const QString value = query.next() ? FieldText(query.value(0)) : QString();
        result = value.isEmpty() ? QStringLiteral("0") : value;
    } catch (const std::exception &error) {
        result.clear();
        FFailures.push_back({gridRow, gridCol, QString::fromStdString(error.what())});
    }
}

QString TveRpSum::CellStatement(const QString &columns, const TCellSource &source, const QString &where) const
{
    const QString whereText = where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    if (!IsUnitScan(source.ScanType))
        return QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.Table + " " + whereText;
    // The field conversion runs over the finished text, so columns, join and condition all pass
    // through it.
    return ConvertUnitFieldsToUnitID(QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.Table
                                     + UnitScanJoin(source.ScanType) + whereText);
}

TveRpSum::TCellSource TveRpSum::StandardSource(int row, int col)
{
    TCellSource source{QStringLiteral("Count(*)"), PersonTable, 1};
    const TveFetchNumberWay *rowWay = FTemplet.FetchWays.Find(row, -1);
    const TveFetchNumberWay *colWay = FTemplet.FetchWays.Find(-1, col);
    if (rowWay && colWay) {
        // Two aggregating ways are averaged: 3 and 4 give 3.5, and the divisor 2.0 keeps whole
        // numbers from being divided as integers. If one way is a plain count, the other's
        // aggregate is used alone; if both are, Count(*) stays.
        if (Aggregates(*rowWay) && Aggregates(*colWay))
            source.Expr = "(" + WayExpression(*rowWay) + " + " + WayExpression(*colWay) + ")/2.0";
        else if (Aggregates(*rowWay))
            source.Expr = WayExpression(*rowWay);
        else if (Aggregates(*colWay))
            source.Expr = WayExpression(*colWay);
        // The unit table is used when neither way scans persons and both pass the field test;
        // otherwise the cell stays on the person table.
        if (rowWay->ScanType != 1 && colWay->ScanType != 1 && PassesUnitFieldTest(*rowWay)
            && PassesUnitFieldTest(*colWay)) {
            // The order decides when the two ways differ: a row of kind 8 and a column of kind 4
            // give kind 4.
            for (const int scanType : {2, 4, 8})
                if (rowWay->ScanType == scanType || colWay->ScanType == scanType) {
                    source.ScanType = scanType;
                    source.Table = UnitTable;
                    break;
                }
        }
    } else if (const TveFetchNumberWay *way = rowWay ? rowWay : colWay) {
        source.Expr = WayExpression(*way);
    }
    return source;
}

TveRpSum::TCellSource TveRpSum::FreeFormSource(int row, int col)
{
    TCellSource source{QStringLiteral("Count(*)"), PersonTable, 1};
    if (const TveFetchNumberWay *way = FTemplet.FetchWays.Find(row, col)) {
        source.Expr = WayExpression(*way);
        if (IsUnitScan(way->ScanType) && PassesUnitFieldTest(*way)) {
            source.ScanType = way->ScanType;
            source.Table = UnitTable;
        }
    }
    return source;
}

QString TveRpSum::WayExpression(const TveFetchNumberWay &way)
{
    if (way.Way == 0)
        return QStringLiteral("Count(*)");
    QString aggregate;
    way.GetAggregateName(aggregate);
    if (aggregate.isEmpty())
        throw StringCalc::EStringCalcError(QStringLiteral("取数方式 %1 无效").arg(way.Way));
    const QString key = way.Table + '\n' + way.Expr;
    auto found = FTranslations.constFind(key);
    if (found == FTranslations.constEnd()) {
        TveParseFetchNumberExpr parser(FConn, way.Way, way.Table, way.Expr);
        parser.ScriptVars = &FTemplet.ScriptVars;
        QString errorText;
        if (!parser.Translate(errorText))
            throw StringCalc::EStringCalcError(errorText + QStringLiteral("：") + way.Expr);
        // Reached after a successful translation, so a failing expression is not cached and raises
        // again for each cell that uses it.
        found = FTranslations.insert(key, parser.TransExpr);
    }
    const QString expr = aggregate + "(" + *found + ")";
    // Rounding goes around the aggregate, not its items: with 0 decimals, 1.4 + 1.4 gives 3, not
    // 2.
    return way.UseDecimal ? FConn.Dialect().Round(expr, way.DecimalCount) : expr;
}

bool TveRpSum::PassesUnitFieldTest(const TveFetchNumberWay &way) const
{
    if (way.Way == 0)
        return true;
    // One unknown field fails the way, and without UnitFields any named field does; a way that
    // names no field passes.
    for (const QString &id : way.Fields.split(',', Qt::SkipEmptyParts))
        if (!UnitFields || !UnitFields->FieldByID(id.toUpper()))
            return false;
    return true;
}
