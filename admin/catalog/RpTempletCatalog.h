#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

class TDMConn;

// The catalogue of systems (Rp_TBClass), their table sets (Rp_TB) and
// sub-tables (Rp_ZB) as the administration windows read and change it, and
// the database-wide cover items (Rp_TBInfoItems). Reads raise EDatabaseError
// when the database refuses them; writes return false and change nothing.

// A level of the catalogue. For a list (the order dialog's), the systems, the
// table sets of a system or the sub-tables of a table set.
enum class TRpCatalogLevel { Class, TB, ZB };

// Databases made before the person items of a sub-table had decimals lack
// Rp_BiuldItems.sItemDecimal: it is added, and set to 0, once. False when the
// database refuses it (nothing changes then).
bool UpgradeBiuldItems(TDMConn &conn);

// The proposed id of a new system, or of a new table set of a system: the
// highest one + 1 (1 when there is none).
int32_t ProposeClassID(TDMConn &conn);
int32_t ProposeTBID(TDMConn &conn, int32_t classId);

// Names are compared without case. exceptId leaves out one row (the one being renamed).
bool ClassIDExists(TDMConn &conn, int32_t classId);
bool ClassNameExists(TDMConn &conn, const QString &name, int32_t exceptId = -1);
bool TBIDExists(TDMConn &conn, int32_t classId, int32_t tbId);
bool TBNameExists(TDMConn &conn, int32_t classId, const QString &name, int32_t exceptId = -1);
bool ZBNameExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name, int32_t exceptId = -1);

// A new system, or table set of a system, placed last in display order.
bool InsertClass(TDMConn &conn, int32_t classId, const QString &name);
bool InsertTB(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name);
// The new name of a system, table set or sub-table (the ids it does not use are ignored).
bool RenameCatalogEntry(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, int32_t zbId,
                        const QString &name);
// The refusal of a new name for an entry: empty, or used by another entry of
// its list; empty when the name is accepted.
QString CheckCatalogName(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, int32_t zbId,
                         const QString &name);

struct TRpOrderEntry
{
    int32_t ID = 0;
    QString Name;
};

// The entries of the level in display order.
QVector<TRpOrderEntry> ReadOrderEntries(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId);
// Numbers the entries' display order 1..n in the order of ids, in one transaction.
bool StoreOrder(TDMConn &conn, TRpCatalogLevel level, int32_t classId, int32_t tbId, const QVector<int32_t> &ids);

// What the preview of a sub-table's template needs.
struct TRpZBPreview
{
    bool Found = false;
    int FixedRows = 0, FixedCols = 0, DataRows = 0, DataCols = 0;
    QByteArray Templet;
    QString NoteInfo;
    QString Reserve; // not empty: the template is shown without grid lines
    bool IsStandard = false;
};
TRpZBPreview ReadZBPreview(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId);

// The table-set option 自动审核单位信息 (Rp_TB.sDescript '1').
bool ReadTBAutoCheck(TDMConn &conn, int32_t classId, int32_t tbId);
bool StoreTBAutoCheck(TDMConn &conn, int32_t classId, int32_t tbId, bool on);

// One cover item: its id and its name.
struct TRpTBInfoItem
{
    QString ItemID;
    QString ItemName;
};

// The cover items in their order.
QVector<TRpTBInfoItem> ReadTBInfoItems(TDMConn &conn);
// The id of a new cover item: the highest id of the list (compared as text;
// "000000" for none) advanced by one.
QString NextTBInfoItemID(const QVector<TRpTBInfoItem> &items);
// Replaces the stored list by items, numbered in their order, and deletes the
// table sets' values of items no longer listed; one transaction, so a failure
// leaves the old list and its values.
bool SaveTBInfoItems(TDMConn &conn, const QVector<TRpTBInfoItem> &items);
