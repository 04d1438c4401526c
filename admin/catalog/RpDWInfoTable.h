#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

class TDMConn;
class SqlDialect;
struct TRpTBField;

// The unit-information table of a table set, Rp_DWInfo_<class>_<table set>:
// the keys sDWID and sFlag and one column per unit-information item
// (Rp_TBItems), named by the item id.

// Whether an item id can name its column: ASCII letters and digits, a letter
// first. Every statement built here or on the table refuses another id
// rather than put it in the text.
bool IsDWInfoColumnName(const QString &itemId);
// The same for every id (of every item); a refused id is logged.
bool AreDWInfoColumnNames(const QStringList &itemIds);
bool AreDWInfoColumnNames(const QVector<TRpTBField> &items);

// The column definition of an item: its id, a space and the engine's type
// (S and C text of the item's length, N a number, D a date, M long text).
// Another type letter, which the item dialog never stores, gets long text so
// that the column can be made on every engine.
QString GetItemColumnDef(const SqlDialect &dialect, const TRpTBField &item);

// Creates the table with its keys and the items' columns; false when an id
// is no column name or the database refuses it.
bool CreateDWInfoTable(TDMConn &conn, const QString &tableName, const QVector<TRpTBField> &items);

// Asked before values are thrown away; the text says which and how many.
// True goes on, false leaves the table as it was.
using TRpDWInfoConfirm = std::function<bool(const QString &question)>;

struct TRpDWInfoSync
{
    enum Outcome { Done, Declined, Failed };
    Outcome Result = Failed;
    bool ColumnChanged = false; // an existing column changed its type or size
};

// Brings the table set's unit-information table in line with its items, in
// one transaction (a failure or a declined question leaves it as it was):
// columns without an item are dropped, items without a column are added in
// item order, a column whose type or size differs from its item is made
// again with every value the new type can hold copied over. Values that
// would be lost (a dropped column, a value the new type cannot hold, the
// whole table when the last item is gone) are asked about first. Column
// names are compared without case.
TRpDWInfoSync SyncDWInfoTable(TDMConn &conn, int32_t classId, int32_t tbId, const QVector<TRpTBField> &items,
                              const TRpDWInfoConfirm &confirm);
// The same with the items read from Rp_TBItems.
TRpDWInfoSync SyncDWInfoTable(TDMConn &conn, int32_t classId, int32_t tbId, const TRpDWInfoConfirm &confirm);
