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
    QStringList marks;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        values << id.trimmed().toInt();
    }
    return marks.join(QLatin1Char(','));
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
    query.Finish();
    return row;
}

QVector<TRpLineFigure> ReadLineFigures(TDMConn &conn, const QString &table, const QStringList &dwIds, int line,
                                       bool isColumn, const std::optional<std::pair<QDate, QDate>> &period)
{
    QVector<TRpLineFigure> figures;
    if (dwIds.isEmpty() || !conn.TableExists(table))
        return figures;
    // The value columns by their names C1, C2, ... (the table name is ours:
    // Rp_SJ_ and three integers).
    QList<int> columns;
    {
        const QSqlRecord record =
            conn.Conn().OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table)).record();
        static const QRegularExpression valueColumn(QStringLiteral("^c([1-9][0-9]*)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
        for (int field = 0; field < record.count(); ++field) {
            const QRegularExpressionMatch match = valueColumn.match(record.fieldName(field));
            if (match.hasMatch() && (!isColumn || match.captured(1).toInt() == line))
                columns.append(match.captured(1).toInt());
        }
    }
    if (columns.isEmpty())
        return figures;
    QStringList selected{QStringLiteral("sDWID"), QStringLiteral("sRow")};
    for (const int column : columns)
        selected << QStringLiteral("C%1").arg(column);

    QVariantList values;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE sFlag=2 AND sDWID IN (%3)")
                      .arg(selected.join(QLatin1Char(',')), table, Placeholders(dwIds, values));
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
    QHash<int, int> unitAt;
    for (int k = dwIds.size() - 1; k >= 0; --k)
        unitAt.insert(dwIds.at(k).trimmed().toInt(), k);
    while (rows.Next()) {
        const auto found = unitAt.constFind(rows.Int(0));
        if (found == unitAt.cend())
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            // A stored 0, or none (NaN), shows empty.
            const double stored = rows.Figure(2 + i);
            if (std::isnan(stored) || stored == 0)
                continue;
            figures.append({found.value(), isColumn ? rows.Int(1) : columns.at(i), stored});
        }
    }
    return figures;
}

} // namespace RpCross
