#pragma once

#include <QDate>
#include <QObject>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class TDMConn;

// The key columns that lead a data table: sDWID, sStartDate, sEndDate, sFlag, sRow.
inline constexpr int kZBDataKeyColumns = 5;

// Names of the per-sub-table tables (ids in plain decimal).
QString GetZBDataTableName(int32_t classId, int32_t tbId, int32_t zbId);   // Rp_SJ_3_1_12
QString GetZBPersonTableName(int32_t classId, int32_t tbId, int32_t zbId); // Rp_SJ_3_1_12P
QString GetDWInfoTableName(int32_t classId, int32_t tbId);                 // Rp_DWInfo_3_1

// One person item of a sub-table, a column of its person twin.
struct TZBPersonItem
{
    QString ItemID;
    QString ItemType; // S, C, D, N; other types get no column
    int ItemLen = 0;
};

// Whether the person-list table keeps a column for item: a plain name of a
// type it stores.
bool ZBPersonItemHasColumn(const TZBPersonItem &item);

// A data row's figures as (column, figure), in column order.
using TZBRowFigures = std::vector<std::pair<int32_t, double>>;

// One data row of a sub-table's data table: the key and the figures C1..Cn.
// A NaN figure is stored as NULL (no figure).
struct TZBDataRow
{
    int32_t DWID = 0;
    QDate StartDate;
    QDate EndDate;
    int16_t Flag = 0;
    int32_t Row = 0;
    QVector<double> Values;

    bool operator==(const TZBDataRow &other) const;
};

// A figure of the shared tables: a note number (Row 0, its index in Col) or
// a cell of a free-form sub-table.
struct TZBCellKey
{
    int32_t ClassID = 0;
    int32_t TBID = 0;
    int32_t ZBID = 0;
    int32_t DWID = 0;
    QDate StartDate;
    QDate EndDate;
    int16_t Flag = 0;
    int32_t Row = 0;
    int32_t Col = 0;
};

// What a data table may lose when it is fitted to a template's column count.
enum class TZBExtraColumns {
    Keep, // every read and write: figures beyond the template stay
    Drop  // only when an administrator changed the template and agreed
};

// The report data module: the data tables of the sub-tables, their person
// twins and the shared note and special-value tables, on TDMConn's connection.
class TDMRp : public QObject
{
    Q_OBJECT
public:
    explicit TDMRp(TDMConn *conn, QObject *parent = nullptr);

    TDMConn *Conn() const { return FConn; }

    // Among the connection's tables and views, without regard to case.
    bool TableExists(const QString &tableName) const;

    // Creates the data table, or adds the value columns it lacks at its end
    // so that it has colCount of them; with TZBExtraColumns::Drop, columns
    // beyond colCount go too, with their figures. True only when nothing had
    // to change. A change that the database refuses leaves the table as it
    // was (one transaction) and is logged.
    bool PrepareZBDataTable(const QString &tableName, int colCount, TZBExtraColumns extra = TZBExtraColumns::Keep);

    // Creates the person twin of a sub-table from its person items
    // (Rp_BiuldItems in sItemOrder order) when it does not exist.
    bool PrepareZBPersonTable(int32_t classId, int32_t tbId, int32_t zbId);
    QString ZBPersonTableSQL(const QString &tableName, const QVector<TZBPersonItem> &items) const;

    // Creates Rp_SJ_DataSpecial, Rp_SJ_NoteFloat and Rp_SJ_NoteText when missing.
    bool PrepareSharedDataTables();

    // Writes rows into a data table (prepared first to colCount columns), in
    // one transaction: a row whose key exists is replaced. All or nothing; a
    // row with more figures than colCount or without a period date fails it.
    bool WriteZBData(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows);
    // Sets the given figures (row -> its figures) of data rows of one unit,
    // period and data kind; a row that does not exist is inserted with the
    // figures that are not zero. Stops at the first failure.
    bool WriteZBFigures(const QString &tableName, int32_t dwId, const QDate &startDate, const QDate &endDate, int flag,
                        const std::map<int32_t, TZBRowFigures> &rows);
    // Sets one note number (Rp_SJ_NoteFloat) or one free-form cell
    // (Rp_SJ_DataSpecial), inserting it when it is not stored yet.
    bool WriteNoteFigure(const TZBCellKey &key, double figure);
    // Sets one note text (Rp_SJ_NoteText, its index in Col) the same way.
    bool WriteNoteText(const TZBCellKey &key, const QString &text);
    bool WriteSpecialFigure(const TZBCellKey &key, double figure);
    // The rows of one unit, period and data kind, in row order; raises
    // EDatabaseError when the table cannot be read.
    QVector<TZBDataRow> ReadZBData(const QString &tableName, int colCount, int32_t dwId, const QDate &startDate,
                                   const QDate &endDate, int flag);

    // Scratch queries of the callers, on the same connection.
    QSqlQuery adsTemp;
    QSqlQuery adsTemp2;

private:
    // Inserts a data row with its figures that are not zero; none: nothing
    // (keys: unit, dates, data kind).
    bool InsertFigures(const QString &tableName, const QVariantList &keys, int32_t row, const TZBRowFigures &figures);
    // The rows in order, each written once: on PostgreSQL as one array per
    // column in one statement, on SQLite in multi-row statements.
    bool WriteRowArrays(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows,
                        const QList<qsizetype> &order);
    bool WriteRowStatements(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows,
                            const QList<qsizetype> &order);
    // The rows stored for the keys; none when they cannot be read (logged).
    QSet<int32_t> StoredRows(const QString &tableName, const QVariantList &keys);
    // Update the value of a shared-table key, else insert it.
    bool WriteSharedFigure(const QString &table, const QStringList &keyColumns, const QVariantList &keys,
                           const QVariant &value);

    TDMConn *FConn;
};
