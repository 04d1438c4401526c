#pragma once
// The detail rows of one report cell (one row per person) in the sub-table's
// person table, and every change to them: appended, inserted before a row,
// moved, deleted, one item set. Rows are listed by sDispOrder, whose values
// need not be consecutive: an insert or move takes a free number below its
// target when there is one, else shifts the target and the rows after it up
// by one. Nothing outside the cell's rows is touched.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>

class TDMConn;
class TveField;
class TveFields;

// What a detail grid edits.
struct TveEditGridInfo
{
    int32_t ClassID = 0, TBID = 0, ZBID = 0; // the sub-table: column widths are kept with its items
    int32_t DWID = 0;
    int32_t Flag = 0;
    int32_t Row = 0, Col = 0; // the report cell
    QDate StartDate, EndDate;
    QString TableName;                 // the person table
    QString SelectSQL;                 // lists the rows; its columns include sID, sDispOrder and the items
    const TveFields *Fields = nullptr; // the items in column order, not owned
    QString IDField = QStringLiteral("sID");
    QString OrderField = QStringLiteral("sDispOrder");
    QString UnitName; // goes into the unit item of a new row

    // The id of the first "S" item named 单位; empty when there is none.
    QString UnitFieldName() const;
    // The where-clause of the cell's rows.
    QString CellWhere() const;
};

// One listed row: its identity, order and the items' texts ("D" values as
// yyyy-MM-dd, NULL as empty).
struct TveEditGridRow
{
    int ID = 0;
    int Order = 0;
    QStringList Texts;
};

// An item id that can stand as a column name of the person table.
bool IsItemColumnName(const QString &itemId);

// The statements over one cell's rows. Each change is written at once, the
// statements of one change in one transaction; a change that fails leaves
// the rows as they were and returns false, LastErrorText() saying why.
class TveEditGridRows
{
public:
    TveEditGridRows(TDMConn &conn, const TveEditGridInfo &info) : FConn(conn), FInfo(info) {}

    // The number of rows SelectSQL lists; raises EDatabaseError.
    int Count();
    // Up to count rows from the offset-th on (0 based); raises EDatabaseError.
    QVector<TveEditGridRow> Fetch(int offset, int count);

    // A row after the last: sID one above the cell's largest, order 10 above
    // the cell's largest.
    bool AppendRow();
    // A row before the row of that order.
    bool InsertBefore(int order);
    // The row of sID id before the row of that order.
    bool MoveBefore(int id, int order);
    bool DeleteRow(int id);
    // Sets the item of the row of sID id: NULL for an empty value, a number
    // for an "N" item (false when value is none), else the text.
    bool UpdateItem(int id, const TveField &item, const QString &value);
    // Keeps an item's display width (characters) with the sub-table's items.
    bool StoreDisplayWidth(const QString &itemId, int width);

    QString LastErrorText() const { return FError; }

private:
    int CellMax(const QString &column);
    // The cell's largest order below order, 0 when none.
    int OrderBelow(int order);
    // Shifts the orders from order on up by one.
    bool ShiftFrom(int order);
    bool InsertRow(int id, int order);
    bool Fail(const QString &text);
    template <class Work>
    bool InTransaction(const Work &work);

    TDMConn &FConn;
    const TveEditGridInfo &FInfo;
    QString FError;
};
