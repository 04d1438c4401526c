#pragma once

#include "SearchCond_Lib.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class TveFields;

// Which persons a whole row (Col -1), a whole column (Row -1) or one cell of
// a sub-table counts, how its number is fetched from them, and the lists of
// cells with a role. The text forms are stored in Rp_Condition and Rp_ZB and
// carried by exchange disks: they must stay as they are, byte for byte.

// One condition line.
using TveCondItem = TFilterCondition;

class TveCondition
{
public:
    int32_t Col = -1;
    int32_t Row = -1;
    QString FilterExpr;
    bool SearchType = false;
    const TveFields *Fields = nullptr; // not owned
    QDate EndDate;
    QDate StartDate;

    TveCondItem *Add();
    TveCondItem *GetItem(int index) const { return FLines.at(index).get(); }
    int Count() const { return static_cast<int>(FLines.size()); }
    void Clear() { FLines.clear(); }

    // "SearchType", "CondRowCount", per line Relative/Field/Compare/Value/Flag
    // n, "FilterExpr"; empty for a condition without lines.
    QString GetText() const;
    void SetText(const QString &text);
    // The where-clause of the persons, dates referring to the period; empty
    // for a condition without lines. Raises ESearchCondError for an operator
    // outside the vocabulary, unpaired brackets or a NUL in a value.
    QString GetSQL(TPersonnelSqlForm form) const;
    // The lines' items, sorted, each once (without case).
    const QStringList &GetFieldNames();
    // Lines, position, FilterExpr, SearchType and Fields of the source.
    void Assign(const TveCondition *source);

private:
    // A search condition holding the lines, SearchType and FilterExpr.
    TSearchCond SearchCond(TPersonnelSqlForm form) const;

    std::vector<std::unique_ptr<TveCondItem>> FLines;
    QStringList FFieldNames;
};

// Conditions are found and deleted from the first.
class TveConditions
{
public:
    // A condition at (-1, -1) with the list's items and dates.
    TveCondition *Add();
    TveCondition *Find(int32_t row, int32_t col) const;
    TveCondition *FindCol(int32_t col) const { return Find(-1, col); }
    TveCondition *FindRow(int32_t row) const { return Find(row, -1); }
    void Delete(int32_t row, int32_t col);
    TveCondition *GetItem(int index) const { return FItems.at(index).get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

    // The SQL of the condition of one cell; empty when it has none.
    QString GetCellSQL(int32_t row, int32_t col, TPersonnelSqlForm form) const;
    // The row's and the column's SQL joined by " and " (either alone when the
    // other has none; empty when neither has).
    QString GetRowColSQL(int32_t row, int32_t col, TPersonnelSqlForm form) const;
    const QStringList &GetFieldNames();
    void SetFields(const TveFields *fields);
    void SetStartDate(const QDate &date);
    void SetEndDate(const QDate &date);

private:
    std::vector<std::unique_ptr<TveCondition>> FItems;
    const TveFields *FFields = nullptr;
    QDate FStartDate;
    QDate FEndDate;
    QStringList FFieldNames;
};

struct TveGridCell
{
    int32_t Row = 0;
    int32_t Col = 0;
};

// A cell list text that cannot be read.
class EGridCellsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Cells are found from the first and deleted from the last.
class TveGridCells
{
public:
    // The cell at that position, or (with noCheck, or when there is none) a new one.
    TveGridCell *Add(int32_t row, int32_t col, bool noCheck = false);
    TveGridCell *Find(int32_t row, int32_t col) const;
    void Delete(int32_t row, int32_t col);
    void DeleteRow(int32_t row);
    void DeleteCol(int32_t col);
    TveGridCell *GetItem(int index) const { return FItems.at(index).get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

    // "row:col" entries joined by ","; empty entries are passed over. An entry
    // that is not two integers around ":" raises EGridCellsError; the cells
    // before it stay.
    void SetText(const QString &text);
    QString GetText() const;

private:
    std::vector<std::unique_ptr<TveGridCell>> FItems;
};

// How a cell's number is fetched from its persons.
class TveFetchNumberWay
{
public:
    uint8_t Way = 0; // 0 count, 1 sum, 2 maximum, 3 minimum, 4 average
    QString Expr;
    QString TransExpr;
    QString Fields; // delimited item ids
    QString Table;
    bool UseDecimal = false;
    int32_t DecimalCount = 0;
    bool IsSearchDW = false;
    int32_t Row = -1;
    int32_t Col = -1;
    uint8_t ScanType = 1; // 1 persons, 2 units and departments, 4 units, 8 departments

    // "Way", "Expr", "TransExpr", "Fields", "Table", "UseDecimal",
    // "DecimalCount", "IsSearchDW" (always "0"), "ScanType".
    QString GetText() const;
    // An old text with IsSearchDW "1" reads as ScanType 4.
    void SetText(const QString &text);
    void Assign(const TveFetchNumberWay &source) { *this = source; }
    // Count, Sum, Max, Min or Avg for ways 0 to 4; other ways leave name as it is.
    void GetAggregateName(QString &name) const;
};

// Ways are found and deleted from the last.
class TveFetchNumberWays
{
public:
    TveFetchNumberWay *Add();
    // The way at that position, else a new one there.
    TveFetchNumberWay *AddWay(int32_t row, int32_t col);
    TveFetchNumberWay *Find(int32_t row, int32_t col) const;
    void Delete(int32_t row, int32_t col);
    TveFetchNumberWay *GetItem(int index) const { return FItems.at(index).get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Every way's items, sorted, each once.
    const QStringList &GetFieldNames();

private:
    std::vector<std::unique_ptr<TveFetchNumberWay>> FItems;
    QStringList FFieldNames;
};
