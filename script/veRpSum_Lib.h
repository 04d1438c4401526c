#pragma once

#include "veParseFetchNumberExpr.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

class TDMConn;
class TveCondition;
class TveFetchNumberWay;
class TveFields;
class TveTempletInfo;

// A fetch cell whose statement failed: its grid cell and why.
struct TFetchCellFailure
{
    int Row = 0;
    int Col = 0;
    QString Text;
};

// The figures of one sub-table's fetch cells: every cell becomes one
// statistic over the fetch's person table (or its unit table) by the cell's
// fetch ways and conditions. Results()[r][k] is grid cell (r + FixedRows,
// k + FixedCols) of a standard table and grid cell (r + 1, k + 1) of a
// free-form one.
class TveRpSum
{
public:
    TveRpSum(TDMConn &conn, const TveTempletInfo &templet);

    QString PersonTable;
    QString UnitTable;
    const TveFields *UnitFields = nullptr; // the unit sets' items, not owned
    TFetchPlaceholderValues Placeholders;

    // Fills Results; false when a cell's statement could not be made or run
    // (Failures names each). A population without persons gives 0 everywhere.
    bool Compute();
    const std::vector<QStringList> &Results() const { return FResults; }
    const std::vector<TFetchCellFailure> &Failures() const { return FFailures; }

    // The rows one cell counts, for listing them: "select " + the columns
    // (personColumns over the person table, unitColumns over the unit table)
    // narrowed as the cell's statement narrows; values receive what the
    // columns and the condition bind, in order, and scanType the cell's
    // kind (1 persons, 2 organisations, 4 units, 8 departments). Raises
    // when the statement cannot be made.
    QString CellRowsQuery(int gridRow, int gridCol, const QString &personColumns, const QString &unitColumns,
                          QVariantList &values, int &scanType);

private:
    struct TCellSource
    {
        QString Expr;
        QString Table;
        int ScanType = 1;
    };

    TCellSource StandardSource(int row, int col);
    TCellSource FreeFormSource(int row, int col);
    // The aggregate of one way over its expression translated for the
    // connection's engine; raises EStringCalcError when it cannot be made.
    QString WayExpression(const TveFetchNumberWay &way);
    bool PassesUnitFieldTest(const TveFetchNumberWay &way) const;
    TCellSource CellSource(int gridRow, int gridCol);
    QString CellWhere(int gridRow, int gridCol);
    QString CellStatement(const QString &columns, const TCellSource &source, const QString &where) const;
    // The where-clause of a standard table's cell: its row's and its column's
    // conditions, each made once per computation as its cells share it.
    QString RowColCondition(int gridRow, int gridCol);
    // The statement of one cell, its placeholders' values appended to values;
    // raises when it cannot be made.
    QString CellQuery(int gridRow, int gridCol, QVariantList &values);
    void ComputeRow(int gridRow, int colOffset, QStringList &results);
    void ComputeCell(int gridRow, int gridCol, QString &result);

    TDMConn &FConn;
    const TveTempletInfo &FTemplet;
    QHash<QString, QString> FTranslations; // set + "\n" + Expr -> TransExpr
    QHash<const TveCondition *, QString> FConditionSQL;
    std::vector<QStringList> FResults;
    std::vector<TFetchCellFailure> FFailures;
};
