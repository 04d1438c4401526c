/*
 * Reads sub-table layouts, periods and figures from the database and hands them back as plain
 * structures. A data table is wide: a record holds one data row of one unit and period, with a
 * field C1, C2, ... per data column. The figure readers therefore first ask the table which value
 * columns it has and build their select from that list. The list and the select keep the same
 * order, which is how a field position turns back into a column number. Only records with sFlag 2
 * count as figures or periods here.
 */
#include "RpRowColStore.h"

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <cmath>

namespace RpCross {

namespace {

// "?,?,..." for the values, and the values bound.
QString Placeholders(const QStringList &ids, QVariantList &values)
{
    // Marks and bound values grow together, so ids "3", " 12" give "?,?" and append 3 and 12. The
    // values go behind what the list already holds; an empty id list gives an empty text, which
    // callers rule out beforehand.
    QStringList marks;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        values << id.trimmed().toInt();
    }
    return marks.join(QLatin1Char(','));
}

// The value columns C1, C2, ... of a data table by their numbers (the table
// name is ours: Rp_SJ_ and three integers).
QList<int> ValueColumns(TDMConn &conn, const QString &table)
{
    // The condition 1=0 matches no record, so only the field names come back. C1 and c12 pass the
    // pattern; C0, C01 and sRow do not. The numbers stand in the table's field order and may have
    // gaps.
    QList<int> columns;
    const QSqlRecord record = conn.Conn().OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table)).record();
    static const QRegularExpression valueColumn(QStringLiteral("^c([1-9][0-9]*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (int field = 0; field < record.count(); ++field) {
        const QRegularExpressionMatch match = valueColumn.match(record.fieldName(field));
        if (match.hasMatch())
            columns.append(match.captured(1).toInt());
    }
    return columns;
}

QString ValueColumnList(const QList<int> &columns)
{
    QStringList names;
    for (const int column : columns)
        names << QStringLiteral("C%1").arg(column);
    return names.join(QLatin1Char(','));
}

// A stored 0, or none (NaN), shows empty.
bool IsFigure(double stored)
{
    // NaN needs its own test because it compares unequal to 0 and would otherwise pass as a
    // figure.
    return !std::isnan(stored) && stored != 0;
}

} // namespace

void LoadSubTableNames(TDMConn &conn, int classId, int tbId, QStringList &zbIds, QStringList &zbNames)
{
    if (zbIds.isEmpty())
        return;
    QVariantList values;
    const QString marks = Placeholders(zbIds, values);
    values << classId << tbId;
    // Kept prepared: every opening of the window runs it.
    TDMStatement &query = conn.Conn().OpenPrepared(
        QStringLiteral("SELECT sName, sZBID FROM Rp_ZB WHERE sZBID IN (%1) AND sClassID=? AND sTBID=? ORDER BY sZBID")
            .arg(marks),
        values);
    // The ids are already bound in values, so the lists can be emptied and refilled from the
    // result. Both grow in the same loop, which keeps name and id at the same position.
    zbIds.clear();
    zbNames.clear();
    while (query.Next()) {
        zbNames << query.Text(0);
        zbIds << query.Text(1);
    }
}

std::optional<TRpRowColSubTable> LoadSubTableRow(TDMConn &conn, int classId, int tbId, int zbId)
{
    TDMStatement &query = conn.Conn().OpenPrepared(
        QStringLiteral("SELECT sName, sPrintSetup, sDataRows, sDataCols, sFixedRows, sFixedCols, sTemplet FROM Rp_ZB "
                       "WHERE sClassID=? AND sTBID=? AND sZBID=?"),
        {classId, tbId, zbId});
    if (!query.Next())
        return std::nullopt;
    TRpRowColSubTable row;
    row.Name = query.Text(0);
    row.PrintSetup = query.Text(1);
    row.DataRows = query.Int(2);
    row.DataCols = query.Int(3);
    row.FixedRows = query.Int(4);
    row.FixedCols = query.Int(5);
    row.Templet = query.Bytes(6);
    // Only one record is wanted, so the kept statement is ended here, after its fields have been
    // taken over.
    query.Finish();
    return row;
}

QVector<TRpLineFigure> ReadLineFigures(TDMConn &conn, const QString &table, const QStringList &dwIds, int line,
                                       bool isColumn, const std::optional<std::pair<QDate, QDate>> &period)
{
    QVector<TRpLineFigure> figures;
    if (dwIds.isEmpty() || !conn.TableExists(table))
        return figures;
    QList<int> columns = ValueColumns(conn, table);
    if (isColumn)
        columns.removeIf([line](int column) { return column != line; });
    if (columns.isEmpty())
        return figures;

    // Values must be added in the order their marks appear in the text: the unit ids first, then
    // the line in row mode, then the two dates of the period.
    QVariantList values;
    QString sql = QStringLiteral("SELECT sDWID,sRow,%1 FROM %2 WHERE sFlag=2 AND sDWID IN (%3)")
                      .arg(ValueColumnList(columns), table, Placeholders(dwIds, values));
    if (!isColumn) {
        sql += QStringLiteral(" AND sRow=?");
        values << line;
    }
    if (period) {
        sql += QStringLiteral(" AND sStartDate=? AND sEndDate=?");
        values << period->first << period->second;
    }
    sql += isColumn ? QStringLiteral(" ORDER BY sDWID, sRow") : QStringLiteral(" ORDER BY sDWID");
    // Kept prepared: every line of the window runs the same text.
    TDMStatement &rows = conn.Conn().OpenPrepared(sql, values);

    figures.reserve(dwIds.size() * (isColumn ? 1 : columns.size()));
    // Filled from the back so that a unit listed twice ends up with its first position, because a
    // later insert replaces the earlier one.
    QHash<int, int> unitAt;
    for (int k = dwIds.size() - 1; k >= 0; --k)
        unitAt.insert(dwIds.at(k).trimmed().toInt(), k);
    while (rows.Next()) {
        const auto found = unitAt.constFind(rows.Int(0));
        if (found == unitAt.cend())
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            // Fields 0 and 1 are sDWID and sRow, so value column i is field 2 + i. With columns 1,
            // 2, 5 the field 4 holds C5, and in row mode its figure gets Index 5.
            const double stored = rows.Figure(2 + i);
            if (!IsFigure(stored))
                continue;
            figures.append({found.value(), isColumn ? rows.Int(1) : columns.at(i), stored});
        }
    }
    return figures;
}

std::optional<TRpPeriod> LatestPeriod(TDMConn &conn, const QString &table, const QStringList &dwIds)
{
    if (dwIds.isEmpty() || !conn.TableExists(table))
        return std::nullopt;
    QVariantList values;
    const QString sql = QStringLiteral("SELECT sStartDate, sEndDate FROM %1 WHERE sFlag=2 AND sDWID IN (%2) "
                                       "ORDER BY sStartDate DESC, sEndDate DESC")
                            .arg(table, Placeholders(dwIds, values));
    // Sorted newest first, the first record is the answer: with equal starts, an end in December
    // beats one in June. The dialect puts the limit of one record into the statement.
    QSqlQuery query = conn.Conn().OpenQuery(conn.Conn().Dialect().Limit(sql, 1), values);
    if (!query.next())
        return std::nullopt;
    return TRpPeriod{query.value(0).toDate(), query.value(1).toDate()};
}

// An empty Period means that nothing is stored; a set Period with empty Figures means that records
// exist but hold no figure. A record with sRow 2, C1 = 0 and C3 = 7.5 adds the single figure row
// 2, column 3, 7.5.
TRpUnitFigures ReadUnitFigures(TDMConn &conn, const QString &table, int dwId)
{
    TRpUnitFigures unit;
    unit.Period = LatestPeriod(conn, table, {QString::number(dwId)});
    if (!unit.Period)
        return unit;
    // Reached only when LatestPeriod found a record, so the table is known to exist.
    const QList<int> columns = ValueColumns(conn, table);
    if (columns.isEmpty())
        return unit;
    QSqlQuery rows = conn.Conn().OpenQuery(
        QStringLiteral("SELECT sRow,%1 FROM %2 WHERE sFlag=2 AND sDWID=? AND sStartDate=? AND sEndDate=? ORDER BY sRow")
            .arg(ValueColumnList(columns), table),
        {dwId, unit.Period->first, unit.Period->second});
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = rows.value(1 + i);
            if (value.isNull() || !IsFigure(value.toDouble()))
                continue;
            unit.Figures.append({rows.value(0).toInt(), columns.at(i), value.toDouble()});
        }
    }
    return unit;
}

} // namespace RpCross
