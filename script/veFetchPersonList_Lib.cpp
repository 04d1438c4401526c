/*
 * Turns each person-range cell of a fetched sub-table into a stored list of the persons behind it.
 * Columns pairs the template's person items with columns of the fetch's person table, and Write
 * uses that one list for the SELECT, the conversion of values and the INSERT, so all three share
 * its order. The person table must still stand and carry the SourceItems columns when Write runs.
 * Write opens no transaction, so replacing a list is only as atomic as the caller makes it.
 */
#include "veFetchPersonList_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpKey_Lib.h"
#include "StdCodes_Lib.h"
#include "veFieldManger.h"
#include "veTempletInfo.h"

#include <QSqlQuery>

TveFetchPersonLists::TveFetchPersonLists(TDMConn &conn, const TveTempletInfo &templet, const TveFields &sources)
    : FConn(conn), FTemplet(templet), FSources(sources)
{}

// An item is left out when its trimmed LinkID matches no source or when ZBPersonItemHasColumn
// refuses it. The type letter is upper-cased here because Write compares it with capital letters.
QList<TveFetchPersonLists::TColumn> TveFetchPersonLists::Columns() const
{
    QList<TColumn> columns;
    for (int i = 0; i < FTemplet.BuildItems.GetCount(); ++i) {
        const TveField &item = *FTemplet.BuildItems.GetField(i);
        const TveField *source = FSources.FieldByID(item.LinkID.trimmed());
        if (!source || !ZBPersonItemHasColumn({item.ItemID, item.ItemType, item.ItemLen}))
            continue;
        columns.append({item.ItemID, source->ItemID, source->ItemType.toUpper(), source->CodeID});
    }
    return columns;
}

QStringList TveFetchPersonLists::SourceItems() const
{
    QStringList ids;
    for (int i = 0; i < FTemplet.BuildItems.GetCount(); ++i)
        if (const QString id = FTemplet.BuildItems.GetField(i)->LinkID.trimmed(); !id.isEmpty())
            ids << id;
    return ids;
}

void TveFetchPersonLists::Write(int32_t dwId, const QString &personTable, const QDate &startDate, const QDate &endDate)
{
    // Both early returns come before any DELETE, so lists already stored stay as they are.
    if (FTemplet.PersonRange.Count() == 0)
        return;
    const QList<TColumn> columns = Columns();
    if (columns.isEmpty())
        return;
    QStringList names, sources;
    for (const TColumn &column : columns) {
        names << column.Name;
        sources << column.Source;
    }
    TStdCodes codes;
    codes.SetConnection(&FConn);
    for (const TColumn &column : columns)
        if (column.Type == QLatin1String("C") && !column.CodeID.isEmpty())
            codes.GetCode(column.CodeID);

    const QString table = GetZBPersonTableName(FTemplet.ClassID, FTemplet.TBID, FTemplet.ZBID);
    // Seven values are bound before the item values, and sFlag is the literal 1. With two items
    // the repeated marks "?,?," are chopped to "?,?", giving nine placeholders in all.
    const QString insert = QStringLiteral("INSERT INTO %1 (sDWID,sStartDate,sEndDate,sRow,sCol,sID,sDispOrder,sFlag,"
                                          "%2) VALUES (?,?,?,?,?,?,?,1,%3)")
                               .arg(table, names.join(u','), QStringLiteral("?,").repeated(names.size()).chopped(1));
    const TPersonnelSqlForm form = PersonnelSqlFormOf(FConn.Dialect());
    const bool standard = FTemplet.IsStandardTable;
    for (int i = 0; i < FTemplet.TotalRange.Count(); ++i) {
        const TveGridCell &cell = *FTemplet.TotalRange.GetItem(i);
        if (!FTemplet.PersonRange.Find(cell.Row, cell.Col))
            continue;
        const QString condition = standard ? FTemplet.CellConditions.GetRowColSQL(cell.Row, cell.Col, form)
                                           : FTemplet.CellConditions.GetCellSQL(cell.Row, cell.Col, form);
        // A cell without a condition is passed over before the DELETE, so its stored rows are not
        // touched.
        if (condition.trimmed().isEmpty())
            continue;
        // Standard tables are stored by data position, without the fixed heading: with FixedRows
        // 2, grid row 5 becomes row 3, the numbering TveFetchWriter::WriteStandard uses too.
        const int32_t row = standard ? cell.Row - FTemplet.FixedRows : cell.Row;
        const int32_t col = standard ? cell.Col - FTemplet.FixedCols : cell.Col;
        FConn.ExecSQLValuesOrRaise(QStringLiteral("DELETE FROM %1 WHERE ").arg(table)
                                       + GetDWDateCellFlagWhere(dwId, row, col, 1, startDate, endDate),
                                   {});
        // The three texts go in with one arg call, so a percent sign inside the condition is not
        // taken for a placeholder. The order by PersonID decides the numbering below.
        QSqlQuery persons = FConn.OpenQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY PersonID")
                                                .arg(sources.join(u','), personTable, condition));
        std::vector<QVariantList> rows;
        while (persons.next()) {
            QVariantList values;
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant value = persons.value(c);
                const QString text = FieldText(value);
                if (text.isEmpty())
                    values << QVariant();
                else if (columns[c].Type == QLatin1String("C"))
                    values << codes.GetCodeItemName(columns[c].CodeID, text);
                else if (columns[c].Type == QLatin1String("D"))
                    values << value.toDate();
                else if (columns[c].Type == QLatin1String("N"))
                    values << value.toDouble();
                else
                    values << text;
            }
            rows.push_back(values);
        }
        // The rows are held in memory and the query closed before the inserts, because some
        // drivers refuse a second statement while a result is open on the same connection.
        persons.finish();
        for (int n = 0; n < static_cast<int>(rows.size()); ++n)
            FConn.ExecSQLValuesOrRaise(insert,
                                       QVariantList{dwId, startDate, endDate, row, col, n + 1, n * 10 + 1} + rows[n]);
    }
}
