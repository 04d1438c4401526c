/*
 * Turns each grid action into SQL over one cell's rows. Reading goes through SelectSQL, which
 * Count wraps and Fetch pages, while row changes go to TableName under CellWhere, so both must
 * describe the same rows. Inserts, moves and deletes run inside InTransaction, because a number
 * read there decides the write that follows. UpdateItem and StoreDisplayWidth send a single
 * statement instead. Each change clears FError at its start, and Fail fills it.
 */
#include "veEditGridRows.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "veFieldManger.h"

#include <QRegularExpression>
#include <QSqlRecord>

// Column names cannot be bound as parameters, so InsertRow and UpdateItem test an item id here
// before joining it into the statement text.
bool IsItemColumnName(const QString &itemId)
{
    // The person table is made with the ids that pass this test as columns.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(itemId).hasMatch();
}

QString TveEditGridInfo::UnitFieldName() const
{
    for (int i = 0; Fields && i < Fields->GetCount(); ++i) {
        const TveField *field = Fields->GetField(i);
        if (field->ItemName == QStringLiteral("单位")
            && field->ItemType.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            return field->ItemID;
    }
    return {};
}

QString TveEditGridInfo::CellWhere() const
{
    return GetDWDateCellFlagWhere(DWID, Row, Col, Flag, StartDate, EndDate);
}

int TveEditGridRows::Count()
{
    // The statement becomes a subquery, so SelectSQL must be a single select without a closing
    // semicolon.
    return FConn.QueryInt(QStringLiteral("select count(*) from (") + FInfo.SelectSQL + QStringLiteral(") rows_listed"));
}

QVector<TveEditGridRow> TveEditGridRows::Fetch(int offset, int count)
{
    // The page is cut by text added at the end, so SelectSQL must not carry a limit of its own. A
    // count of 50 at offset 100 reads rows 101 to 150.
    QSqlQuery query = FConn.OpenQuery(FInfo.SelectSQL + QStringLiteral(" limit %1 offset %2").arg(count).arg(offset));
    const QSqlRecord record = query.record();
    const int idColumn = record.indexOf(FInfo.IDField);
    const int orderColumn = record.indexOf(FInfo.OrderField);
    QVector<int> itemColumns;
    // An item the statement does not select keeps its place as -1 and later yields an empty value,
    // so Texts stays aligned with Fields.
    for (int i = 0; FInfo.Fields && i < FInfo.Fields->GetCount(); ++i)
        itemColumns << record.indexOf(FInfo.Fields->GetField(i)->ItemID);
    QVector<TveEditGridRow> rows;
    while (query.next()) {
        TveEditGridRow row;
        row.ID = query.value(idColumn).toInt();
        row.Order = query.value(orderColumn).toInt();
        for (int i = 0; i < itemColumns.size(); ++i) {
            const int column = itemColumns[i];
            const QVariant value = column < 0 ? QVariant() : query.value(column);
            QString text = FieldText(value);
            // A driver may hand a date over as text with a time behind it; the first ten
            // characters of "2024-03-05 00:00:00" are the date.
            if (FInfo.Fields->GetField(i)->ItemType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
                text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : text.left(10);
            row.Texts << text;
        }
        rows << row;
    }
    return rows;
}

int TveEditGridRows::CellMax(const QString &column)
{
    return FConn.QueryInt(QStringLiteral("select max(%1) from %2 where ").arg(column, FInfo.TableName)
                          + FInfo.CellWhere());
}

int TveEditGridRows::OrderBelow(int order)
{
    // CellWhere is joined after the arg calls, so nothing in it can be taken for a place marker.
    return FConn.QueryInt(
        QStringLiteral("select max(%1) from %2 where %1<%3 and ").arg(FInfo.OrderField, FInfo.TableName).arg(order)
        + FInfo.CellWhere());
}

// Includes the row at order itself: 10, 11, 12 shifted from 11 become 10, 12, 13, which frees 11
// for the caller.
bool TveEditGridRows::ShiftFrom(int order)
{
    return FConn.ExecSQL(
        QStringLiteral("update %2 set %1=%1+1 where %1>=%3 and ").arg(FInfo.OrderField, FInfo.TableName).arg(order)
        + FInfo.CellWhere());
}

bool TveEditGridRows::InsertRow(int id, int order)
{
    QString columns =
        QStringLiteral("sDWID,sStartDate,sEndDate,sFlag,sRow,sCol,") + FInfo.IDField + u',' + FInfo.OrderField;
    QString marks = QStringLiteral("?,?,?,?,?,?,?,?");
    QVariantList values{FInfo.DWID, FInfo.StartDate, FInfo.EndDate, FInfo.Flag, FInfo.Row, FInfo.Col, id, order};
    const QString unitField = FInfo.UnitFieldName();
    // The unit must be added to columns, marks and values alike, since the values are bound by
    // position.
    if (!unitField.isEmpty() && !FInfo.UnitName.isEmpty() && IsItemColumnName(unitField)) {
        columns += u',' + unitField;
        marks += QStringLiteral(",?");
        values << FInfo.UnitName;
    }
    return FConn.ExecSQLValues(QStringLiteral("insert into %1 (%2) values (%3)").arg(FInfo.TableName, columns, marks),
                               values);
}

bool TveEditGridRows::Fail(const QString &text)
{
    FError = text.isEmpty() ? FConn.LastErrorText() : text;
    return false;
}

template <class Work>
bool TveEditGridRows::InTransaction(const Work &work)
{
    FError.clear();
    try {
        // Fail reads the connection's error before trans is destroyed, because the return value is
        // worked out first. Exceptions other than EDatabaseError pass through to the caller.
        TDMConnTrans trans(FConn);
        if (!work())
            return Fail({});
        if (!trans.Commit())
            return Fail({});
        return true;
    } catch (const EDatabaseError &error) {
        return Fail(QString::fromStdString(error.what()));
    }
}

bool TveEditGridRows::AppendRow()
{
    // The step of 10 leaves free numbers for later inserts: largest id 7 and order 30 give a row
    // with id 8 and order 40.
    return InTransaction([this] { return InsertRow(CellMax(FInfo.IDField) + 1, CellMax(FInfo.OrderField) + 10); });
}

bool TveEditGridRows::InsertBefore(int order)
{
    return InTransaction([this, order] {
        // A difference below 2 means no whole number lies between the target and its predecessor.
        // With orders 10 and 20, a row before 20 gets 19; with 10 and 11, the target moves to 12
        // and the new row takes 11.
        if (order - OrderBelow(order) < 2)
            return ShiftFrom(order) && InsertRow(CellMax(FInfo.IDField) + 1, order);
        // The id is taken over the whole table here, as the stored rows of
        // this program have it; ids stay unique within the cell either way.
        const int id = FConn.QueryInt(QStringLiteral("select max(%1) from %2").arg(FInfo.IDField, FInfo.TableName)) + 1;
        return InsertRow(id, order - 1);
    });
}

bool TveEditGridRows::MoveBefore(int id, int order)
{
    return InTransaction([this, id, order] {
        const int below = OrderBelow(order);
        // With orders 10, 20, 30, a move before 30 takes 21. When the shift is needed it may
        // renumber the moved row too, which does no harm: the update finds that row by id and sets
        // its final order.
        const bool shift = order - below < 2;
        if (shift && !ShiftFrom(order))
            return false;
        return FConn.ExecSQLValues(
            QStringLiteral("update %1 set %2=? where %3=? and ").arg(FInfo.TableName, FInfo.OrderField, FInfo.IDField)
                + FInfo.CellWhere(),
            {shift ? order : below + 1, id});
    });
}

bool TveEditGridRows::DeleteRow(int id)
{
    return InTransaction([this, id] {
        // AppendRow numbers ids within a cell, so another cell may hold the same id; CellWhere
        // keeps its row from being deleted as well.
        return FConn.ExecSQLValues(QStringLiteral("delete from %1 where ").arg(FInfo.TableName) + FInfo.CellWhere()
                                       + QStringLiteral(" and %1=?").arg(FInfo.IDField),
                                   {id});
    });
}

bool TveEditGridRows::UpdateItem(int id, const TveField &item, const QString &value)
{
    FError.clear();
    if (!IsItemColumnName(item.ItemID))
        return Fail(QStringLiteral("指标代码 %1 不能作为列名").arg(item.ItemID));
    QVariant bound;
    const QString type = item.ItemType.toUpper();
    if (value.isEmpty()) {
        bound = QVariant(QMetaType(type == QLatin1String("N") ? QMetaType::Double : QMetaType::QString));
    } else if (type == QLatin1String("N")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return Fail(QStringLiteral("“%1”不是数字").arg(value));
        bound = number;
    } else if (type == QLatin1String("D")) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (!date.isValid())
            return Fail(QStringLiteral("“%1”不是日期").arg(value));
        bound = date;
    } else {
        bound = value;
    }
    const QString sql =
        QStringLiteral("update %1 set %2=? where %3=? and ").arg(FInfo.TableName, item.ItemID, FInfo.IDField)
        + FInfo.CellWhere();
    return FConn.ExecSQLValues(sql, {bound, id}) || Fail({});
}

bool TveEditGridRows::StoreDisplayWidth(const QString &itemId, int width)
{
    FError.clear();
    // The width belongs to the item in its sub-table, not to the report cell being edited.
    return FConn.ExecSQLValues(QStringLiteral("update Rp_BiuldItems set sDispWidth=? where ")
                                   + GetZBWhere(FInfo.ClassID, FInfo.TBID, FInfo.ZBID)
                                   + QStringLiteral(" and sItemID=?"),
                               {width, itemId})
        || Fail({});
}
