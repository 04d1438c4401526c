/*
 * Keeps the unit information table of a template in step with its item list: one column per item
 * beside the key of sDWID and sFlag. SyncDWInfoTable checks the ids, opens a transaction and lets
 * Synchronizer compare the real columns with the items, which creates or drops the table, or
 * drops, remakes and adds columns. Steps that would lose values ask through the confirm callback
 * first, and a refusal or a failure ends the work before Commit. Column names cannot be bound as
 * parameters and are pasted into the SQL, so the ids have to pass AreDWInfoColumnNames beforehand.
 */
#include "RpDWInfoTable.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpKey_Lib.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace {

// What a column holds, as far as an item's type is concerned.
enum class ColumnKind { Text, Number, Date, Memo, Other };

struct ExistingColumn
{
    QString Name;
    ColumnKind Kind = ColumnKind::Other;
    int Size = 0; // declared length of a text column
};

// An item that is neither text, code, number nor date counts as a memo.
ColumnKind KindOfItem(const TRpTBField &item)
{
    if (item.IsStringType() || item.IsCodeType())
        return ColumnKind::Text;
    if (item.IsNumberType())
        return ColumnKind::Number;
    if (item.IsDateType())
        return ColumnKind::Date;
    return ColumnKind::Memo;
}

// A declared type of either engine (SQLite's own text, PostgreSQL's
// information_schema name) by its leading word.
ColumnKind KindOfDeclaredType(const QString &declared)
{
    // Matching the beginning also covers the longer names: "character varying" is found by
    // "character", "timestamp without time zone" by "time" and "double precision" by "double".
    const QString type = declared.trimmed().toLower();
    for (const char *text : {"varchar", "char", "nvarchar", "character"}) {
        if (type.startsWith(QLatin1String(text)))
            return ColumnKind::Text;
    }
    for (const char *memo : {"text", "memo", "clob"}) {
        if (type.startsWith(QLatin1String(memo)))
            return ColumnKind::Memo;
    }
    for (const char *date : {"date", "time"}) {
        if (type.startsWith(QLatin1String(date)))
            return ColumnKind::Date;
    }
    for (const char *number : {"int", "smallint", "bigint", "float", "real", "double", "numeric", "decimal"}) {
        if (type.startsWith(QLatin1String(number)))
            return ColumnKind::Number;
    }
    // An unknown type is not an error; NeedsChange leaves such a column alone.
    return ColumnKind::Other;
}

// Raises EDatabaseError when the columns cannot be read.
QVector<ExistingColumn> ReadColumns(TDMConn &conn, const QString &table)
{
    QVector<ExistingColumn> columns;
    if (conn.Dialect().IsPostgreSQL()) {
        // PostgreSQL folds unquoted names to lower case, so the table is looked up in lower case.
        // The length is NULL for columns that are not text and reads as 0.
        QSqlQuery query = conn.OpenQuery(
            QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                           "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
            {table.toLower()});
        while (query.next())
            columns.append(
                {query.value(0).toString(), KindOfDeclaredType(query.value(1).toString()), query.value(2).toInt()});
        return columns;
    }
    // SQLite reports the type as it was declared, so the length is taken from the text:
    // "varchar(20)" gives 20, and "float" has no match and gives 0.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (query.next()) {
        const QString declared = query.value(1).toString();
        columns.append(
            {query.value(0).toString(), KindOfDeclaredType(declared), size.match(declared).captured(1).toInt()});
    }
    return columns;
}

// The length counts for text alone, and any difference counts: varchar(20) is remade for an item
// of length 30 as well as for one of length 10.
bool NeedsChange(const ExistingColumn &column, const TRpTBField &item)
{
    if (column.Kind == ColumnKind::Other)
        return false;
    const ColumnKind wanted = KindOfItem(item);
    return column.Kind != wanted || (wanted == ColumnKind::Text && column.Size != item.ItemLen);
}

// The value as the item's new column holds it (a null stays null); nothing
// when the new type cannot hold it.
std::optional<QVariant> ConvertValue(const QVariant &value, const TRpTBField &item)
{
    // An optional holding a null QVariant means the value is kept as null; nullopt means it would
    // be lost. RemakeColumn counts just the second kind in its question.
    if (value.isNull())
        return QVariant();
    const QString text = value.toString();
    switch (KindOfItem(item)) {
    case ColumnKind::Text:
        // Text that is too long is refused, not cut: six characters do not fit an item of length
        // 5.
        if (text.size() <= item.ItemLen)
            return QVariant(text);
        return std::nullopt;
    case ColumnKind::Number: {
        // Blank text carries no number, so it turns into null and is not counted as a loss. Dates
        // below are treated the same way.
        if (text.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case ColumnKind::Date: {
        if (text.trimmed().isEmpty())
            return QVariant();
        // The first ten characters hold an ISO date, so "2024-03-15T10:30:00" is kept as
        // 2024-03-15 and the time of day is dropped.
        const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
        return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
    }
    default: return QVariant(text);
    }
}

// Works for one table inside the caller's transaction and never commits by itself. It holds
// references to the connection and the callback, so both must outlive it.
class Synchronizer
{
public:
    Synchronizer(TDMConn &conn, const QString &table, const TRpDWInfoConfirm &confirm)
        : FConn(conn), FTable(table), FConfirm(confirm)
    {}

    TRpDWInfoSync::Outcome Run(const QVector<TRpTBField> &items, bool &columnChanged);

private:
    // A missing callback counts as a refusal, so values are not given up without someone having
    // agreed.
    bool Ask(const QString &question) const { return FConfirm && FConfirm(question); }
    int CountRows(const QString &where) const;
    TRpDWInfoSync::Outcome DropColumn(const QString &column);
    TRpDWInfoSync::Outcome RemakeColumn(const QString &column, const TRpTBField &item);

    TDMConn &FConn;
    const QString FTable;
    const TRpDWInfoConfirm &FConfirm;
};

int Synchronizer::CountRows(const QString &where) const
{
    QSqlQuery count = FConn.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM ") + FTable + where);
    return count.next() ? count.value(0).toInt() : 0;
}

// A column in which no unit has a value is dropped without asking.
TRpDWInfoSync::Outcome Synchronizer::DropColumn(const QString &column)
{
    const int values = CountRows(QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL"));
    if (values > 0
        && !Ask(QStringLiteral("单位信息项 %1 已删除，%2 个单位的该项信息将一并删除。是否继续？")
                    .arg(column.toUpper()) // ids are upper case; PostgreSQL gives the name folded
                    .arg(values)))
        return TRpDWInfoSync::Declined;
    return FConn.ExecSQL(FConn.Dialect().DropColumn(FTable, column)) ? TRpDWInfoSync::Done : TRpDWInfoSync::Failed;
}

// Neither engine changes a column's type in place the same way, so the
// column is made again beside the old one and every value it can hold is
// copied over before the old one goes.
TRpDWInfoSync::Outcome Synchronizer::RemakeColumn(const QString &column, const TRpTBField &item)
{
    struct Kept
    {
        QVariant DWID, Flag, Value;
    };
    // The values are gathered and the losses counted before anything is altered, so a refusal
    // comes while the table is still unchanged. Null values are left out because the new column
    // starts as null anyway.
    QVector<Kept> kept;
    int lost = 0;
    QSqlQuery rows =
        FConn.OpenQuery(QStringLiteral("SELECT sDWID, sFlag, %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, FTable));
    while (rows.next()) {
        const std::optional<QVariant> value = ConvertValue(rows.value(2), item);
        if (value)
            kept.append({rows.value(0), rows.value(1), *value});
        else
            ++lost;
    }
    if (lost > 0
        && !Ask(QStringLiteral("单位信息项 %1 的类型或长度已改变，%2 个单位的该项信息不能转换，将被删除。是否继续？")
                    .arg(item.ItemID)
                    .arg(lost)))
        return TRpDWInfoSync::Declined;

    // Old and new column exist side by side for a while, so the new one needs another name: item
    // R01 is built as KoTmpR01.
    const QString scratch = QStringLiteral("KoTmp") + item.ItemID;
    TRpTBField scratchItem = item;
    scratchItem.ItemID = scratch;
    if (!FConn.ExecSQL(FConn.Dialect().AddColumn(FTable, GetItemColumnDef(FConn.Dialect(), scratchItem))))
        return TRpDWInfoSync::Failed;
    // sDWID and sFlag form the primary key, so each update reaches exactly the row its value came
    // from.
    const QString update = QStringLiteral("UPDATE %1 SET %2=? WHERE sDWID=? AND sFlag=?").arg(FTable, scratch);
    for (const Kept &row : kept) {
        if (!FConn.ExecSQLParam3(update, row.Value, row.DWID, row.Flag))
            return TRpDWInfoSync::Failed;
    }
    // The order is fixed: the rename needs the name that the old column holds until it is dropped,
    // and it is not tried if the drop fails.
    const bool ok = FConn.ExecSQL(FConn.Dialect().DropColumn(FTable, column))
        && FConn.ExecSQL(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(FTable, scratch, item.ItemID));
    return ok ? TRpDWInfoSync::Done : TRpDWInfoSync::Failed;
}

// Handles the table as a whole first: without items a missing table is fine and an existing one is
// dropped, and with items a missing table is created complete. Otherwise the columns are compared
// one by one. With columns RA and RB and items RB and RC, RA is dropped, RB is checked for a
// changed type and RC is added at the end.
TRpDWInfoSync::Outcome Synchronizer::Run(const QVector<TRpTBField> &items, bool &columnChanged)
{
    if (!FConn.TableExists(FTable)) {
        if (items.isEmpty())
            return TRpDWInfoSync::Done;
        return CreateDWInfoTable(FConn, FTable, items) ? TRpDWInfoSync::Done : TRpDWInfoSync::Failed;
    }
    if (items.isEmpty()) {
        const int units = CountRows(QString());
        if (units > 0
            && !Ask(QStringLiteral("套表已没有单位信息项，%1 个单位的单位信息将全部删除。是否继续？").arg(units)))
            return TRpDWInfoSync::Declined;
        return FConn.ExecSQL(FConn.Dialect().DropTableIfExists(FTable)) ? TRpDWInfoSync::Done : TRpDWInfoSync::Failed;
    }

    QStringList present;
    // The columns are read into a list before the loop, so altering the table inside it does not
    // disturb the iteration.
    for (const ExistingColumn &column : ReadColumns(FConn, FTable)) {
        // Item ids begin with R; the key columns never do.
        if (!column.Name.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
            continue;
        const auto item = std::find_if(items.begin(), items.end(), [&](const TRpTBField &i) {
            // Case is ignored because PostgreSQL returns the names in lower case. A case-sensitive
            // test would take each existing column for a deleted item.
            return i.ItemID.compare(column.Name, Qt::CaseInsensitive) == 0;
        });
        TRpDWInfoSync::Outcome outcome = TRpDWInfoSync::Done;
        if (item == items.end()) {
            outcome = DropColumn(column.Name);
        } else {
            present << item->ItemID;
            if (NeedsChange(column, *item)) {
                outcome = RemakeColumn(column.Name, *item);
                // Set for a remade column but not for one dropped or added.
                columnChanged = true;
            }
        }
        if (outcome != TRpDWInfoSync::Done)
            return outcome;
    }
    for (const TRpTBField &item : items) {
        if (!present.contains(item.ItemID, Qt::CaseInsensitive)
            && !FConn.ExecSQL(FConn.Dialect().AddColumn(FTable, GetItemColumnDef(FConn.Dialect(), item))))
            return TRpDWInfoSync::Failed;
    }
    return TRpDWInfoSync::Done;
}

} // namespace

// Accepts ASCII letters and digits, beginning with a letter: "R01" passes, while "1R", "R_1" and
// an empty id do not. The ranges are spelled out because QChar::isLetter would also accept letters
// of other scripts.
bool IsDWInfoColumnName(const QString &itemId)
{
    const auto isLetter = [](QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); };
    return !itemId.isEmpty() && isLetter(itemId.front()) && std::all_of(itemId.begin(), itemId.end(), [&](QChar ch) {
        return isLetter(ch) || (ch >= u'0' && ch <= u'9');
    });
}

// One refused id refuses the whole list. An empty list passes, which SyncDWInfoTable needs in
// order to remove the table of a template without items.
bool AreDWInfoColumnNames(const QStringList &itemIds)
{
    for (const QString &id : itemIds) {
        if (!IsDWInfoColumnName(id)) {
            qWarning("unit-information item id refused as a column name: %s", qUtf8Printable(id));
            return false;
        }
    }
    return true;
}

bool AreDWInfoColumnNames(const QVector<TRpTBField> &items)
{
    QStringList ids;
    for (const TRpTBField &item : items)
        ids << item.ItemID;
    return AreDWInfoColumnNames(ids);
}

// Uses the same KindOfItem as NeedsChange. A type written here must not read back through
// KindOfDeclaredType as a different known kind, or the column would be remade at every sync. A
// text item R01 of length 20 gives "R01 varchar(20)".
QString GetItemColumnDef(const SqlDialect &dialect, const TRpTBField &item)
{
    QString type;
    switch (KindOfItem(item)) {
    case ColumnKind::Text: type = QStringLiteral("varchar(%1)").arg(item.ItemLen); break;
    case ColumnKind::Number: type = QStringLiteral("float"); break;
    case ColumnKind::Date: type = dialect.DateTimeType(); break;
    default: type = dialect.MemoType();
    }
    return item.ItemID + QLatin1Char(' ') + type;
}

bool CreateDWInfoTable(TDMConn &conn, const QString &tableName, const QVector<TRpTBField> &items)
{
    if (!AreDWInfoColumnNames(items))
        return false;
    QString sql = QStringLiteral("CREATE TABLE ") + tableName + QStringLiteral(" (sDWID int, sFlag smallint");
    for (const TRpTBField &item : items)
        sql += QLatin1Char(',') + GetItemColumnDef(conn.Dialect(), item);
    // The key allows one row per unit and flag.
    sql += QStringLiteral(", CONSTRAINT ") + tableName + QStringLiteral("_Constraint PRIMARY KEY (sDWID, sFlag))");
    return conn.ExecSQL(sql);
}

TRpDWInfoSync SyncDWInfoTable(TDMConn &conn, int32_t classId, int32_t tbId, const QVector<TRpTBField> &items,
                              const TRpDWInfoConfirm &confirm)
{
    TRpDWInfoSync result;
    // With a refused id the result goes back as constructed, before the database is touched.
    if (!AreDWInfoColumnNames(items))
        return result;
    try {
        // Declared inside the try block, so the transaction object is already destroyed when the
        // handler runs.
        TDMConnTrans trans(conn);
        result.Result = Synchronizer(conn, GetDWInfoTableName(classId, tbId), confirm).Run(items, result.ColumnChanged);
        // Done from Run is not enough: when the commit fails, the outcome becomes Failed.
        if (result.Result == TRpDWInfoSync::Done && !trans.Commit())
            result.Result = TRpDWInfoSync::Failed;
    } catch (const EDatabaseError &) {
        result.Result = TRpDWInfoSync::Failed;
    }
    // Run may have set the flag for a column before a later step was declined or failed. Without a
    // commit that change must not be reported.
    if (result.Result != TRpDWInfoSync::Done)
        result.ColumnChanged = false;
    return result;
}

TRpDWInfoSync SyncDWInfoTable(TDMConn &conn, int32_t classId, int32_t tbId, const TRpDWInfoConfirm &confirm)
{
    TRpTBFields fields;
    try {
        // A failed read must end here: an empty item list would mean that the template has no
        // items, and the sync would go on to drop the table.
        fields.LoadFromDB(classId, tbId, conn);
    } catch (const EDatabaseError &) {
        return {};
    }
    return SyncDWInfoTable(conn, classId, tbId, fields.Items(), confirm);
}
