/*
 * Reads, checks and stores the values of one unit, held as one row per sDWID and sFlag in a table
 * named from the class and table ids. Values travel as texts in the same order as the items, and
 * an empty text stands for NULL. Two further functions compute the height of the entry form and
 * the place of a picker beside an edit.
 */
#include "RpDWInfoValues.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpDWInfoTable.h"
#include "TextConvert.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString UnitWhere(const TRpDWInfoKey &key)
{
    return QStringLiteral("sDWID=%1 AND sFlag=%2").arg(key.DWID).arg(key.Flag);
}

// The value as the column's type takes it; a text that is none stays text
// (the database then refuses it).
QVariant StoredValue(const TRpTBField &item, const QString &value)
{
    // Blanks are kept in codes and strings but cut from other types, so " 12 " in a number column
    // is stored as 12.
    const QString text = item.IsCodeType() || item.IsStringType() ? value : value.trimmed();
    if (item.IsNumberType()) {
        double number = 0;
        if (TryStrToFloat(text, number))
            return number;
    } else if (item.IsDateType()) {
        QDate date;
        if (TryStrToDate(text, date))
            return date;
    }
    return text;
}

} // namespace

QStringList ReadDWInfoValues(TDMConn &conn, const TRpDWInfoKey &key, const TRpTBFields &items)
{
    QStringList values;
    // Filled up front so that each early return below still gives one text per item.
    for (int i = 0; i < items.Count(); ++i)
        values << QString();
    const QString table = GetDWInfoTableName(key.ClassID, key.TBID);
    if (!conn.TableExists(table))
        return values;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, UnitWhere(key)));
    if (!query.next())
        return values;
    const QSqlRecord record = query.record();
    for (int i = 0; i < items.Count(); ++i) {
        const TRpTBField &item = items.GetItem(i);
        // An item without a column in the table keeps its empty text.
        const int column = record.indexOf(item.ItemID);
        if (column < 0)
            continue;
        const QVariant value = query.value(column);
        if (item.IsDateType() && !value.isNull() && value.toDate().isValid())
            values[i] = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else
            values[i] = FieldText(value);
    }
    return values;
}

bool SaveDWInfoValues(TDMConn &conn, const TRpDWInfoKey &key, const TRpTBFields &items, const QStringList &values)
{
    const QString table = GetDWInfoTableName(key.ClassID, key.TBID);
    // Column names cannot be bound as parameters and go into the SQL as text, so they are checked
    // before any statement is built.
    if (!AreDWInfoColumnNames(items.Items()))
        return false;
    TDMConnTrans trans(conn);
    // The row is created when missing, since the updates below would otherwise match nothing.
    if (conn.QueryInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, UnitWhere(key))) == 0
        && !conn.ExecSQL(
            QStringLiteral("Insert Into %1 (sDWID, sFlag) Values (%2,%3)").arg(table).arg(key.DWID).arg(key.Flag)))
        return false;
    bool ok = true;
    for (int i = 0; i < items.Count() && i < values.size(); ++i) {
        const TRpTBField &item = items.GetItem(i);
        // An empty text clears the column to NULL. The call stands before "&& ok", so later
        // columns are still tried after a failure.
        if (values[i].isEmpty())
            ok = conn.ExecSQL(QStringLiteral("UPDATE %1 SET %2=NULL WHERE %3").arg(table, item.ItemID, UnitWhere(key)))
                && ok;
        else
            ok = conn.ExecSQLValues(
                     QStringLiteral("Update %1 Set %2=? WHERE %3").arg(table, item.ItemID, UnitWhere(key)),
                     {StoredValue(item, values[i])})
                && ok;
    }
    // Commit is reached only when each update succeeded.
    return ok && trans.Commit();
}

QString CheckDWInfoValue(const TRpTBField &item, const QString &value)
{
    // Items that may be empty skip the length check as well.
    if (item.ItemAllowEmpty)
        return QString();
    const QString text = value.trimmed();
    if (item.IsStringType() || item.IsNumberType()) {
        if (text.isEmpty())
            return item.ItemName + QStringLiteral("不能为空");
        // ItemInputLen is a minimum: with 6, "1234" is refused. Zero sets no minimum.
        if (item.ItemInputLen > 0 && text.size() < item.ItemInputLen)
            return item.ItemName + QStringLiteral("必须录够") + QString::number(item.ItemInputLen)
                + QStringLiteral("位");
    } else if ((item.IsDateType() || item.IsCodeType()) && text.isEmpty()) {
        return item.ItemName + QStringLiteral("不能为空");
    }
    return QString();
}

int DWInfoFormHeight(int items, int designedHeight)
{
    // With 14 items and a designed height of 300 this gives 7 * 30 + 300 - 120 = 390. An odd count
    // is halved downwards, and the result is capped at 580.
    const int height = items > 10 ? (items / 2) * 30 + designedHeight - 120 : designedHeight;
    return qMin(height, 580);
}

QPoint DWInfoPickerPos(const QPoint &editPos, const QSize &editSize, const QSize &pickerSize, const QSize &formSize)
{
    int top = editPos.y() + editSize.height();
    // The picker opens below the edit unless fewer than 20 pixels would remain. With an edit at y
    // 300, 20 high, a picker of 150 and a form of 400, 380 < 470 moves it up to 150.
    if (formSize.height() - 20 < top + pickerSize.height())
        top = editPos.y() - pickerSize.height();
    int left = editPos.x() + 60;
    // The same test sideways with a margin of 10: for x 300, picker width 200 and form width 500,
    // 490 < 560 puts the left edge at 102.
    if (formSize.width() - 10 < editPos.x() + pickerSize.width() + 60)
        left = editPos.x() + 2 - pickerSize.width();
    return QPoint(left, top);
}
