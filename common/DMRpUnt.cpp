#include "DMRpUnt.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"

#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The pattern once per column from..to, its "%1"s the column's number, joined
// by commas (appended directly: long statements are built per write).
QString ValueColumns(int from, int to, const QString &pattern)
{
    const QStringList pieces = pattern.split(QStringLiteral("%1"));
    QString columns;
    columns.reserve((to - from + 1) * (pattern.size() + 2));
    for (int k = from; k <= to; ++k) {
        if (k > from)
            columns += QLatin1Char(',');
        const QString number = QString::number(k);
        columns += pieces.first();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            columns += number + pieces.at(i);
    }
    return columns;
}

QVariant Figure(double value)
{
    return std::isnan(value) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value);
}

// Inserts the data rows the source (VALUES or a SELECT) gives; a row whose
// key exists is replaced.
QString UpsertSQL(const QString &tableName, int colCount, const QString &source)
{
    const QString keys = QStringLiteral("sDWID,sStartDate,sEndDate,sFlag,sRow");
    QString sql = QStringLiteral("INSERT INTO %1 (%2").arg(tableName, keys);
    if (colCount > 0)
        sql += QLatin1Char(',') + ValueColumns(1, colCount, QStringLiteral("C%1"));
    sql += QStringLiteral(") ") + source + QStringLiteral(" ON CONFLICT (") + keys + QLatin1Char(')');
    sql += colCount > 0
        ? QStringLiteral(" DO UPDATE SET ") + ValueColumns(1, colCount, QStringLiteral("C%1=excluded.C%1"))
        : QStringLiteral(" DO NOTHING");
    return sql;
}

// Sets the given columns of rowCount data rows of one unit, period and data
// kind; each row's values are its figures and its row number, the key follows.
// Several rows come as a list of values joined to the table; the first row's
// casts give the list's columns their types on PostgreSQL.
QString UpdateRowsSQL(const QString &tableName, const std::vector<int32_t> &columns, int rowCount)
{
    const QString key = QStringLiteral(" AND sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=?");
    QStringList sets;
    if (rowCount == 1) {
        for (const int32_t column : columns)
            sets << QStringLiteral("C%1=?").arg(column);
        return QStringLiteral("UPDATE %1 SET %2 WHERE sRow=?").arg(tableName, sets.join(QLatin1Char(','))) + key;
    }
    QString first = QStringLiteral("("), row = first;
    for (size_t i = 0; i < columns.size(); ++i) {
        sets << QStringLiteral("C%1=v.column%2").arg(columns[i]).arg(i + 1);
        first += QStringLiteral("CAST(? AS float),");
        row += QStringLiteral("?,");
    }
    first += QStringLiteral("CAST(? AS int))");
    row += QStringLiteral("?)");
    return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE sRow=v.column%4")
               .arg(tableName, sets.join(QLatin1Char(',')), first + (QLatin1Char(',') + row).repeated(rowCount - 1))
               .arg(columns.size() + 1)
        + key;
}

// The rows' columns as PostgreSQL array texts, one per column: figures in
// their shortest exact form, NULL for none. The server reads them as it reads
// COPY, far faster than the literals of a statement with a value per figure.
QVariantList ColumnArrays(const QVector<TZBDataRow> &rows, const QList<qsizetype> &order, int colCount)
{
    std::vector<QByteArray> columns(size_t(kZBDataKeyColumns + colCount), QByteArray("{"));
    char number[32];
    for (const qsizetype index : order) {
        const TZBDataRow &row = rows.at(index);
        columns[0] += QByteArray::number(row.DWID) + ',';
        columns[1] += SqlDialect::DateText(row.StartDate).toLatin1() + ',';
        columns[2] += SqlDialect::DateText(row.EndDate).toLatin1() + ',';
        columns[3] += QByteArray::number(row.Flag) + ',';
        columns[4] += QByteArray::number(row.Row) + ',';
        for (int k = 0; k < colCount; ++k) {
            QByteArray &column = columns[size_t(kZBDataKeyColumns + k)];
            const double figure = k < row.Values.size() ? row.Values.at(k) : NAN;
            if (std::isnan(figure))
                column += "NULL";
            else
                column.append(number, std::to_chars(number, number + sizeof number, figure).ptr - number);
            column += ',';
        }
    }
    QVariantList values;
    for (QByteArray &column : columns) {
        if (column.endsWith(','))
            column.chop(1);
        values << QString::fromLatin1(column + '}');
    }
    return values;
}

// Rows per multi-row statement, a power of two: a write of any size runs as
// few statements of a handful of texts, each prepared once. On a server each
// statement is a round trip; on SQLite each costs a run of the statement path.
// Both stay well within the engines' limits of values (32766 on SQLite).
int MostRowsPerStatement(int valuesPerRow, const SqlDialect &dialect)
{
    const int kMostRows = 64, kMostValues = dialect.IsPostgreSQL() ? 16384 : 4096;
    int rows = kMostRows;
    while (rows > 1 && rows * valuesPerRow > kMostValues)
        rows /= 2;
    return rows;
}

// The rows of the next statement: the most that fit, halved until no more
// than are left.
int StatementRows(int mostRows, qsizetype left)
{
    int rows = mostRows;
    while (rows > left)
        rows /= 2;
    return rows;
}

// The rows to write, each key once (its last row): a statement may not
// update one row twice on PostgreSQL, and a later row replaces an earlier one.
QList<qsizetype> LastRowOfEachKey(const QVector<TZBDataRow> &rows)
{
    using Key = std::tuple<int32_t, qint64, qint64, int16_t, int32_t>;
    std::vector<Key> keys;
    keys.reserve(size_t(rows.size()));
    for (const TZBDataRow &row : rows)
        keys.emplace_back(row.DWID, row.StartDate.toJulianDay(), row.EndDate.toJulianDay(), row.Flag, row.Row);
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows in ascending key order, as a unit's rows come, hold each key once.
    if (std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<Key>()) == keys.end())
        return order;
    // Otherwise by key, a key's rows in their order: the last of each stays.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    QList<qsizetype> last;
    for (qsizetype i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || keys[size_t(order[i])] != keys[size_t(order[i + 1])])
            last.append(order[i]);
    std::sort(last.begin(), last.end());
    return last;
}

// Item ids become column names: only plain identifiers qualify.
bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

bool ZBPersonItemHasColumn(const TZBPersonItem &item)
{
    static const QStringList letters = {QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("D"),
                                        QStringLiteral("N")};
    return letters.contains(item.ItemType.toUpper()) && IsPlainIdentifier(item.ItemID);
}

bool TZBDataRow::operator==(const TZBDataRow &other) const
{
    if (DWID != other.DWID || StartDate != other.StartDate || EndDate != other.EndDate || Flag != other.Flag
        || Row != other.Row || Values.size() != other.Values.size())
        return false;
    for (int i = 0; i < Values.size(); ++i) {
        const double a = Values.at(i), b = other.Values.at(i);
        if (!(a == b || (std::isnan(a) && std::isnan(b))))
            return false;
    }
    return true;
}

QString GetZBDataTableName(int32_t classId, int32_t tbId, int32_t zbId)
{
    return QStringLiteral("Rp_SJ_%1_%2_%3").arg(classId).arg(tbId).arg(zbId);
}

QString GetZBPersonTableName(int32_t classId, int32_t tbId, int32_t zbId)
{
    return GetZBDataTableName(classId, tbId, zbId) + QLatin1Char('P');
}

QString GetDWInfoTableName(int32_t classId, int32_t tbId)
{
    return QStringLiteral("Rp_DWInfo_%1_%2").arg(classId).arg(tbId);
}

TDMRp::TDMRp(TDMConn *conn, QObject *parent)
    : QObject(parent), adsTemp(conn->ADOConn()), adsTemp2(conn->ADOConn()), FConn(conn)
{}

bool TDMRp::TableExists(const QString &tableName) const
{
    return FConn->TableExists(tableName);
}

bool TDMRp::PrepareZBDataTable(const QString &tableName, int colCount, TZBExtraColumns extra)
{
    if (colCount < 0) {
        qWarning().noquote() << "data table" << tableName << "left as it is: no column count" << colCount;
        return false;
    }
    const SqlDialect &dialect = FConn->Dialect();
    const int columns = FConn->ColumnCount(tableName);
    if (columns < 0) {
        const QString date = dialect.DateTimeType();
        QString sql =
            QStringLiteral("CREATE TABLE %1 (sDWID int, sStartDate %2, sEndDate %2, sFlag smallint, sRow int,")
                .arg(tableName, date);
        if (colCount > 0)
            sql += ValueColumns(1, colCount, QStringLiteral("C%1 float")) + QLatin1Char(',');
        sql += QStringLiteral(" CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow))")
                   .arg(tableName);
        FConn->ExecSQL(sql);
        return false;
    }
    const int present = columns - kZBDataKeyColumns;
    if (present == colCount || (present > colCount && extra == TZBExtraColumns::Keep))
        return true;

    // Columns are added or dropped only at the end, one per statement.
    QStringList statements;
    for (int k = present + 1; k <= colCount; ++k)
        statements << dialect.AddColumn(tableName, QStringLiteral("C%1 float").arg(k));
    for (int k = present; k > colCount; --k)
        statements << dialect.DropColumn(tableName, QStringLiteral("C%1").arg(k));
    TDMConnTrans trans(*FConn);
    bool ok = true;
    for (const QString &sql : statements)
        ok = ok && FConn->ExecSQL(sql);
    if (ok)
        trans.Commit();
    FConn->ForgetPrepared(); // statements prepared for the old shape
    return false;
}

QString TDMRp::ZBPersonTableSQL(const QString &tableName, const QVector<TZBPersonItem> &items) const
{
    const QString date = FConn->Dialect().DateTimeType();
    QString sql = QStringLiteral("CREATE TABLE %1 (sDWID int, sStartDate %2, sEndDate %2, sFlag smallint, "
                                 "sRow int, sCol int, sID int, sDispOrder int,")
                      .arg(tableName, date);
    for (const TZBPersonItem &item : items) {
        const QString type = item.ItemType.toUpper();
        QString column;
        if (type == QLatin1String("S") || type == QLatin1String("C"))
            column = QStringLiteral("varchar(%1)").arg(qMax(1, item.ItemLen));
        else if (type == QLatin1String("D"))
            column = date;
        else if (type == QLatin1String("N"))
            column = QStringLiteral("float");
        if (column.isEmpty())
            continue;
        if (!IsPlainIdentifier(item.ItemID)) {
            qWarning().noquote() << "person item id is not a column name, left out:" << item.ItemID;
            continue;
        }
        sql += QStringLiteral(" %1 %2,").arg(item.ItemID, column);
    }
    sql +=
        QStringLiteral(" CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID))")
            .arg(tableName);
    return sql;
}

bool TDMRp::PrepareZBPersonTable(int32_t classId, int32_t tbId, int32_t zbId)
{
    const QString tableName = GetZBPersonTableName(classId, tbId, zbId);
    if (TableExists(tableName))
        return true;
    QVector<TZBPersonItem> items;
    QSqlQuery query = FConn->OpenQuery(QStringLiteral("select sItemID, sItemType, sItemLen from Rp_BiuldItems where ")
                                       + GetZBWhere(classId, tbId, zbId) + QStringLiteral(" order by sItemOrder"));
    while (query.next())
        items.append(
            {query.value(0).toString().trimmed(), query.value(1).toString().trimmed(), query.value(2).toInt()});
    return FConn->ExecSQL(ZBPersonTableSQL(tableName, items));
}

bool TDMRp::PrepareSharedDataTables()
{
    const SqlDialect &dialect = FConn->Dialect();
    const QString date = dialect.DateTimeType();
    const QString noteColumns =
        QStringLiteral("(sClassID int, sTBID int, sZBID int, sDWID int, sStartDate %1, sEndDate %1, sIndex int, "
                       "sFlag int, sData %2)");
    const struct
    {
        const char *name;
        QString columns;
    } tables[] = {
        {"Rp_SJ_DataSpecial",
         QStringLiteral("(sClassID int, sTBID int, sZBID int, sDWID int, sStartDate %1, sEndDate %1, sRow int, "
                        "sCol int, sFlag int, sData float, CONSTRAINT Rp_SJ_DataSpecial_Constraint PRIMARY KEY "
                        "(sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, sRow, sCol))")
             .arg(date)},
        {"Rp_SJ_NoteFloat", noteColumns.arg(date, QStringLiteral("float"))},
        {"Rp_SJ_NoteText", noteColumns.arg(date, dialect.MemoType())},
    };
    // The connection remembers the tables it has counted the columns of
    // (until its schema changes): only the first call of a session asks.
    const auto missing = [this](const QString &name) {
        try {
            return FConn->ColumnCount(name) < 0;
        } catch (const EDatabaseError &) {
            return true; // the CREATE tells what is wrong
        }
    };
    bool ok = true;
    for (const auto &table : tables) {
        const QString name = QLatin1String(table.name);
        if (missing(name))
            ok = FConn->ExecSQL(QStringLiteral("CREATE TABLE ") + name + QLatin1Char(' ') + table.columns) && ok;
    }
    return ok;
}

bool TDMRp::WriteZBData(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows)
{
    if (!FConn->Connected())
        return false;
    // A figure without a column, or a period without a date, would be lost
    // while the write looks successful.
    for (const TZBDataRow &row : rows) {
        if (row.Values.size() > colCount || !row.StartDate.isValid() || !row.EndDate.isValid()) {
            qWarning().noquote() << "data row not written to" << tableName << "-- unit" << row.DWID << "row" << row.Row
                                 << "has" << row.Values.size() << "figures for" << colCount
                                 << "columns or a missing period date";
            return false;
        }
    }
    try {
        PrepareZBDataTable(tableName, colCount);
    } catch (const EDatabaseError &) {
        return false; // the table cannot be read: logged by the connection
    }
    TDMConnTrans trans(*FConn);
    const QList<qsizetype> order = LastRowOfEachKey(rows);
    const bool ok = order.isEmpty()
        || (FConn->Dialect().IsPostgreSQL() ? WriteRowArrays(tableName, colCount, rows, order)
                                            : WriteRowStatements(tableName, colCount, rows, order));
    return ok && trans.Commit();
}

bool TDMRp::WriteRowArrays(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows,
                           const QList<qsizetype> &order)
{
    const QString source = QStringLiteral("SELECT * FROM unnest(CAST(? AS int[]),CAST(? AS date[]),CAST(? AS date[]),"
                                          "CAST(? AS smallint[]),CAST(? AS int[])")
        + QStringLiteral(",CAST(? AS float8[])").repeated(colCount) + QLatin1Char(')');
    return FConn->ExecSQLValues(UpsertSQL(tableName, colCount, source), ColumnArrays(rows, order, colCount));
}

bool TDMRp::WriteRowStatements(const QString &tableName, int colCount, const QVector<TZBDataRow> &rows,
                               const QList<qsizetype> &order)
{
    const int valuesPerRow = kZBDataKeyColumns + colCount;
    const int mostRows = MostRowsPerStatement(valuesPerRow, FConn->Dialect());
    const QString marks = QStringLiteral("(?,?,?,?,?") + QStringLiteral(",?").repeated(colCount) + QStringLiteral("),");
    std::map<int, QString> statements; // by rows: made once per write
    QDate start, end;
    QVariant startText, endText; // the period of consecutive rows, formatted once
    QVariantList values;
    for (qsizetype next = 0; next < order.size();) {
        const int count = StatementRows(mostRows, order.size() - next);
        values.clear();
        values.reserve(count * valuesPerRow);
        for (qsizetype i = next; i < next + count; ++i) {
            const TZBDataRow &row = rows.at(order.at(i));
            if (row.StartDate != start)
                startText = SqlDialect::DateText(start = row.StartDate);
            if (row.EndDate != end)
                endText = SqlDialect::DateText(end = row.EndDate);
            values << row.DWID << startText << endText << row.Flag << row.Row;
            for (int k = 0; k < colCount; ++k)
                values << Figure(k < row.Values.size() ? row.Values.at(k) : NAN);
        }
        QString &sql = statements[count];
        if (sql.isEmpty())
            sql = UpsertSQL(tableName, colCount, QStringLiteral("VALUES ") + marks.repeated(count).chopped(1));
        if (!FConn->ExecSQLValues(sql, values))
            return false;
        next += count;
    }
    return true;
}

bool TDMRp::WriteZBFigures(const QString &tableName, int32_t dwId, const QDate &startDate, const QDate &endDate,
                           int flag, const std::map<int32_t, TZBRowFigures> &rows)
{
    const QVariantList keys{dwId, SqlDialect::DateText(startDate), SqlDialect::DateText(endDate), flag};
    // Rows that set the same columns share statements.
    std::map<std::vector<int32_t>, std::vector<std::pair<int32_t, const TZBRowFigures *>>> byColumns;
    for (const auto &[row, figures] : rows) {
        std::vector<int32_t> columns;
        for (const auto &figure : figures)
            columns.push_back(figure.first);
        if (!columns.empty())
            byColumns[columns].push_back({row, &figures});
    }
    // SQLite runs a multi-row update through temporary tables it builds
    // and drops at every run, more work than a kept update per row; on a
    // server each statement is a round trip.
    const bool rowByRow = !FConn->Dialect().IsPostgreSQL();
    // Once a row turns out not to be stored, the stored ones are looked up:
    // the rest of a new unit's rows are inserted without an update first.
    std::optional<QSet<int32_t>> known;
    QVariantList values;
    for (const auto &[columns, group] : byColumns) {
        const int mostRows = rowByRow ? 1 : MostRowsPerStatement(1 + int(columns.size()), FConn->Dialect());
        std::map<int, QString> statements; // by rows: made once per column set
        for (size_t next = 0; next < group.size();) {
            if (rowByRow && known && !known->contains(group[next].first)) {
                if (!InsertFigures(tableName, keys, group[next].first, *group[next].second))
                    return false;
                ++next;
                continue;
            }
            const int count = StatementRows(mostRows, qsizetype(group.size() - next));
            values.clear();
            values.reserve(count * (1 + qsizetype(columns.size())) + keys.size());
            for (size_t i = next; i < next + count; ++i) {
                for (const auto &figure : *group[i].second)
                    values << figure.second;
                values << group[i].first;
            }
            values << keys;
            QString &sql = statements[count];
            if (sql.isEmpty())
                sql = UpdateRowsSQL(tableName, columns, count);
            int changed = 0;
            if (!FConn->ExecSQLValues(sql, values, &changed))
                return false;
            if (changed < count) {
                // A single row that was not updated is not stored.
                if (rowByRow && !known)
                    known = StoredRows(tableName, keys);
                const QSet<int32_t> stored = count == 1 ? QSet<int32_t>() : StoredRows(tableName, keys);
                for (size_t i = next; i < next + count; ++i)
                    if (!stored.contains(group[i].first)
                        && !InsertFigures(tableName, keys, group[i].first, *group[i].second))
                        return false;
            }
            next += count;
        }
    }
    return true;
}

bool TDMRp::InsertFigures(const QString &tableName, const QVariantList &keys, int32_t row, const TZBRowFigures &figures)
{
    QStringList columns;
    QVariantList values = keys;
    values << row;
    for (const auto &[col, figure] : figures) {
        if (figure != 0) {
            columns << QStringLiteral("C%1").arg(col);
            values << figure;
        }
    }
    return columns.isEmpty()
        || FConn->ExecSQLValues(QStringLiteral("INSERT INTO %1 (sDWID,sStartDate,sEndDate,sFlag,sRow,%2) VALUES (%3)")
                                    .arg(tableName, columns.join(QLatin1Char(',')),
                                         QStringLiteral("?,").repeated(values.size()).chopped(1)),
                                values);
}

QSet<int32_t> TDMRp::StoredRows(const QString &tableName, const QVariantList &keys)
{
    QSet<int32_t> rows;
    try {
        TDMStatement &select = FConn->OpenPrepared(
            QStringLiteral("SELECT sRow FROM %1 WHERE sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=?")
                .arg(tableName),
            keys);
        while (select.Next())
            rows.insert(select.Int(0));
        select.Finish();
    } catch (const EDatabaseError &) {
        // logged; the inserts then fail on the rows that exist
    }
    return rows;
}

bool TDMRp::WriteSharedFigure(const QString &table, const QStringList &keyColumns, const QVariantList &keys,
                              const QVariant &value)
{
    int changed = 0;
    if (!FConn->ExecSQLValues(
            QStringLiteral("UPDATE %1 SET sData=? WHERE %2=?").arg(table, keyColumns.join(QStringLiteral("=? AND "))),
            QVariantList{value} + keys, &changed))
        return false;
    return changed > 0
        || FConn->ExecSQLValues(QStringLiteral("INSERT INTO %1 (%2,sData) VALUES (%3)")
                                    .arg(table, keyColumns.join(QLatin1Char(',')),
                                         QStringLiteral("?,").repeated(keyColumns.size() + 1).chopped(1)),
                                keys + QVariantList{value});
}

namespace {

const QStringList NoteKeyColumns{"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate", "sEndDate", "sIndex", "sFlag"};

QVariantList NoteKeys(const TZBCellKey &key)
{
    return {key.ClassID,
            key.TBID,
            key.ZBID,
            key.DWID,
            SqlDialect::DateText(key.StartDate),
            SqlDialect::DateText(key.EndDate),
            key.Col,
            key.Flag};
}

} // namespace

bool TDMRp::WriteNoteFigure(const TZBCellKey &key, double figure)
{
    return WriteSharedFigure(QStringLiteral("Rp_SJ_NoteFloat"), NoteKeyColumns, NoteKeys(key), figure);
}

bool TDMRp::WriteNoteText(const TZBCellKey &key, const QString &text)
{
    return WriteSharedFigure(QStringLiteral("Rp_SJ_NoteText"), NoteKeyColumns, NoteKeys(key), text);
}

bool TDMRp::WriteSpecialFigure(const TZBCellKey &key, double figure)
{
    static const QStringList columns{"sClassID", "sTBID", "sZBID", "sDWID", "sStartDate",
                                     "sEndDate", "sRow",  "sCol",  "sFlag"};
    return WriteSharedFigure(QStringLiteral("Rp_SJ_DataSpecial"), columns,
                             {key.ClassID, key.TBID, key.ZBID, key.DWID, SqlDialect::DateText(key.StartDate),
                              SqlDialect::DateText(key.EndDate), key.Row, key.Col, key.Flag},
                             figure);
}

QVector<TZBDataRow> TDMRp::ReadZBData(const QString &tableName, int colCount, int32_t dwId, const QDate &startDate,
                                      const QDate &endDate, int flag)
{
    QString sql = QStringLiteral("SELECT sRow");
    if (colCount > 0)
        sql += QLatin1Char(',') + ValueColumns(1, colCount, QStringLiteral("C%1"));
    sql += QStringLiteral(" FROM %1 WHERE sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=? ORDER BY sRow")
               .arg(tableName);
    TDMStatement &select =
        FConn->OpenPrepared(sql, {dwId, SqlDialect::DateText(startDate), SqlDialect::DateText(endDate), flag});
    QVector<TZBDataRow> rows;
    while (select.Next()) {
        TZBDataRow &row =
            rows.emplace_back(TZBDataRow{dwId, startDate, endDate, static_cast<int16_t>(flag), select.Int(0), {}});
        row.Values.resize(colCount);
        for (int k = 0; k < colCount; ++k)
            row.Values[k] = select.Figure(k + 1);
    }
    select.Finish();
    return rows;
}
