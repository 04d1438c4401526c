#include "DMRpUnt.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QtDebug>
#include <cmath>

namespace {

const int kKeyColumns = 5;  // sDWID, sStartDate, sEndDate, sFlag, sRow

QString ValueColumns(int from, int to, const QString &pattern)
{
    QStringList columns;
    for (int k = from; k <= to; ++k)
        columns << pattern.arg(k);
    return columns.join(QLatin1Char(','));
}

QVariant Figure(double value)
{
    return std::isnan(value) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value);
}

// Item ids become column names: only plain identifiers qualify.
bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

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
{
}

bool TDMRp::TableExists(const QString &tableName) const
{
    return FConn->TableExists(tableName);
}

int TDMRp::ColumnCount(const QString &tableName)
{
    return FConn->OpenQuery(QStringLiteral("select * from %1 where 1=2").arg(tableName)).record().count();
}

bool TDMRp::PrepareZBDataTable(const QString &tableName, int colCount)
{
    if (colCount < 0) {
        qWarning().noquote() << "data table" << tableName << "left as it is: no column count" << colCount;
        return false;
    }
    const SqlDialect &dialect = FConn->Dialect();
    if (!TableExists(tableName)) {
        const QString date = dialect.DateTimeType();
        QString sql = QStringLiteral("CREATE TABLE %1 (sDWID int, sStartDate %2, sEndDate %2, sFlag smallint, sRow int,")
                          .arg(tableName, date);
        if (colCount > 0)
            sql += ValueColumns(1, colCount, QStringLiteral("C%1 float")) + QLatin1Char(',');
        sql += QStringLiteral(" CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow))")
                   .arg(tableName);
        FConn->ExecSQL(sql);
        return false;
    }
    const int present = ColumnCount(tableName) - kKeyColumns;
    if (present == colCount)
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
    FStatements.clear();  // prepared statements of the old shape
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
    sql += QStringLiteral(" CONSTRAINT %1_Constraint PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID))")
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
        items.append({query.value(0).toString().trimmed(), query.value(1).toString().trimmed(), query.value(2).toInt()});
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
    bool ok = true;
    for (const auto &table : tables) {
        const QString name = QLatin1String(table.name);
        if (!TableExists(name))
            ok = FConn->ExecSQL(QStringLiteral("CREATE TABLE ") + name + QLatin1Char(' ') + table.columns) && ok;
    }
    return ok;
}

QSqlQuery &TDMRp::Statement(const QString &sql)
{
    auto found = FStatements.find(sql);
    if (found == FStatements.end()) {
        QSqlQuery query(FConn->ADOConn());
        if (!query.prepare(sql))
            throw EDatabaseError(query.lastError().text().toStdString());
        found = FStatements.insert(sql, query);
    }
    return found.value();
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
    const QString keys = QStringLiteral("sDWID,sStartDate,sEndDate,sFlag,sRow");
    QString sql = QStringLiteral("INSERT INTO %1 (%2").arg(tableName, keys);
    if (colCount > 0)
        sql += QLatin1Char(',') + ValueColumns(1, colCount, QStringLiteral("C%1"));
    sql += QStringLiteral(") VALUES (?,?,?,?,?") + QStringLiteral(",?").repeated(colCount) + QStringLiteral(") ON CONFLICT (")
           + keys + QLatin1Char(')');
    sql += colCount > 0 ? QStringLiteral(" DO UPDATE SET ") + ValueColumns(1, colCount, QStringLiteral("C%1=excluded.C%1"))
                        : QStringLiteral(" DO NOTHING");

    try {
        PrepareZBDataTable(tableName, colCount);
        TDMConnTrans trans(*FConn);
        QSqlQuery &insert = Statement(sql);
        for (const TZBDataRow &row : rows) {
            insert.bindValue(0, row.DWID);
            insert.bindValue(1, SqlDialect::DateText(row.StartDate));
            insert.bindValue(2, SqlDialect::DateText(row.EndDate));
            insert.bindValue(3, row.Flag);
            insert.bindValue(4, row.Row);
            for (int k = 0; k < colCount; ++k)
                insert.bindValue(kKeyColumns + k, k < row.Values.size() ? Figure(row.Values.at(k)) : Figure(NAN));
            if (!insert.exec()) {
                qWarning().noquote() << "SQL failed:" << sql << "--" << insert.lastError().text();
                return false;
            }
        }
        return trans.Commit();
    } catch (const EDatabaseError &error) {
        qWarning().noquote() << "SQL failed:" << sql << "--" << error.what();
        return false;
    }
}

QVector<TZBDataRow> TDMRp::ReadZBData(const QString &tableName, int colCount, int32_t dwId, const QDate &startDate,
                                      const QDate &endDate, int flag)
{
    QString sql = QStringLiteral("SELECT sRow");
    if (colCount > 0)
        sql += QLatin1Char(',') + ValueColumns(1, colCount, QStringLiteral("C%1"));
    sql += QStringLiteral(" FROM %1 WHERE sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=? ORDER BY sRow").arg(tableName);
    QSqlQuery &select = Statement(sql);
    select.bindValue(0, dwId);
    select.bindValue(1, SqlDialect::DateText(startDate));
    select.bindValue(2, SqlDialect::DateText(endDate));
    select.bindValue(3, flag);
    if (!select.exec())
        throw EDatabaseError(select.lastError().text().toStdString());
    QVector<TZBDataRow> rows;
    while (select.next()) {
        TZBDataRow row{dwId, startDate, endDate, static_cast<int16_t>(flag), select.value(0).toInt(), {}};
        row.Values.resize(colCount);
        for (int k = 0; k < colCount; ++k) {
            const QVariant value = select.value(k + 1);
            row.Values[k] = value.isNull() ? NAN : value.toDouble();
        }
        rows.append(row);
    }
    select.finish();
    return rows;
}
