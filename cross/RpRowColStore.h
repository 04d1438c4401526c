#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace RpCross {

class TDMConn;

// The Rp_ZB row of a shown sub-table.
struct TRpRowColSubTable
{
    QString Name, PrintSetup;
    int DataRows = 0, DataCols = 0, FixedRows = 0, FixedCols = 0;
    QByteArray Templet; // the stored workbook
};

// One figure of a shown line: the unit's position in the window's list and,
// in row mode, the data column (1-based), in column mode the data row. A
// stored 0, or none, is no figure: its cell stays empty.
struct TRpLineFigure
{
    int Unit = 0;
    int Index = 0;
    double Figure = 0;
};

// The statements of the row and column window. Each raises EDatabaseError
// when its query fails.

// The offered sub-tables of the table set, in id order: their ids (as texts)
// and names; ids the table set lacks are dropped.
void LoadSubTableNames(TDMConn &conn, int classId, int tbId, QStringList &zbIds, QStringList &zbNames);

// The sub-table's row; none when Rp_ZB has no such sub-table.
std::optional<TRpRowColSubTable> LoadSubTableRow(TDMConn &conn, int classId, int tbId, int zbId);

// The figures of data row (or column) `line` of the units dwIds in the
// data table, of data kind 2 only, and of the period when one is given.
// Nothing when the table does not exist.
QVector<TRpLineFigure> ReadLineFigures(TDMConn &conn, const QString &table, const QStringList &dwIds, int line,
                                       bool isColumn, const std::optional<std::pair<QDate, QDate>> &period);

using TRpPeriod = std::pair<QDate, QDate>;

// The latest period (by start, then end) stored for any of the units as
// report data (kind 2); none when they have no rows or there is no table.
std::optional<TRpPeriod> LatestPeriod(TDMConn &conn, const QString &table, const QStringList &dwIds);

// One figure of a unit's sub-table: data row and column (1-based).
struct TRpCellFigure
{
    int Row = 0;
    int Col = 0;
    double Figure = 0;
};

// A unit's figures of report data (kind 2) in one period: the latest it has
// stored. A stored 0, or none, is no figure.
struct TRpUnitFigures
{
    std::optional<TRpPeriod> Period;
    QVector<TRpCellFigure> Figures;
};
TRpUnitFigures ReadUnitFigures(TDMConn &conn, const QString &table, int dwId);

} // namespace RpCross
