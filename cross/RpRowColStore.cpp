#include "RpRowColStore.h"

#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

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

// A figure as the grid shows it: a number, but none and 0 empty.
void SetFigure(TRpLineFigure &figure, const QVariant &value)
{
    if (value.isNull())
        return;
    bool number = false;
    const double stored = value.toDouble(&number);
    if (number) {
        if (stored != 0)
            figure.Figure = stored;
    } else if (FieldText(value).trimmed() != QLatin1String("0")) {
        figure.Text = FieldText(value);
    }
}

} // namespace

void LoadSubTableNames(TDMConn &conn, int classId, int tbId, QStringList &zbIds, QStringList &zbNames)
{
    if (zbIds.isEmpty())
        return;
    QVariantList values;
    const QString marks = Placeholders(zbIds, values);
    values << classId << tbId;
    QSqlQuery query = conn.Conn().OpenQuery(
        QStringLiteral("SELECT sName, sZBID FROM Rp_ZB WHERE sZBID IN (%1) AND sClassID=? AND sTBID=? ORDER BY sZBID")
            .arg(marks),
        values);
    zbIds.clear();
    zbNames.clear();
    while (query.next()) {
        zbNames << FieldText(query.value(0));
        zbIds << FieldText(query.value(1));
    }
}

std::optional<TRpRowColSubTable> LoadSubTableRow(TDMConn &conn, int classId, int tbId, int zbId)
{
    QSqlQuery query = conn.Conn().OpenQuery(
        QStringLiteral("SELECT sName, sPrintSetup, sDataRows, sDataCols, sFixedRows, sFixedCols, sTemplet FROM Rp_ZB "
                       "WHERE sClassID=? AND sTBID=? AND sZBID=?"),
        {classId, tbId, zbId});
    if (!query.next())
        return std::nullopt;
    TRpRowColSubTable row;
    row.Name = FieldText(query.value(0));
    row.PrintSetup = FieldText(query.value(1));
    row.DataRows = query.value(2).toInt();
    row.DataCols = query.value(3).toInt();
    row.FixedRows = query.value(4).toInt();
    row.FixedCols = query.value(5).toInt();
    row.Templet = query.value(6).toByteArray();
    return row;
}

QVector<TRpLineFigure> ReadLineFigures(TDMConn &conn, const QString &table, const QStringList &dwIds, int line,
                                       bool isColumn, const std::optional<std::pair<QDate, QDate>> &period)
{
    QVector<TRpLineFigure> figures;
    if (dwIds.isEmpty() || !conn.TableExists(table))
        return figures;
    QVariantList values;
    // The table name is ours (Rp_SJ_ and three integers); the rest is bound.
    QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE sFlag=2 AND sDWID IN (%2)").arg(table, Placeholders(dwIds, values));
    if (!isColumn) {
        sql += QStringLiteral(" AND sRow=?");
        values << line;
    }
    if (period) {
        sql += QStringLiteral(" AND sStartDate=? AND sEndDate=?");
        values << period->first << period->second;
    }
    sql += isColumn ? QStringLiteral(" ORDER BY sDWID, sRow") : QStringLiteral(" ORDER BY sDWID");
    QSqlQuery query = conn.Conn().OpenQuery(sql, values);

    // The value columns by their names C1, C2, ...
    const QSqlRecord record = query.record();
    static const QRegularExpression valueColumn(QStringLiteral("^c([1-9][0-9]*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QVector<std::pair<int, int>> columns; // (field, data column)
    for (int field = 0; field < record.count(); ++field) {
        const QRegularExpressionMatch match = valueColumn.match(record.fieldName(field));
        if (match.hasMatch() && (!isColumn || match.captured(1).toInt() == line))
            columns.append({field, match.captured(1).toInt()});
    }
    const int dwField = record.indexOf(QStringLiteral("sDWID"));
    const int rowField = record.indexOf(QStringLiteral("sRow"));
    if (columns.isEmpty() || dwField < 0 || rowField < 0)
        return figures;
    QHash<int, int> unitAt;
    for (int k = dwIds.size() - 1; k >= 0; --k)
        unitAt.insert(dwIds.at(k).trimmed().toInt(), k);
    while (query.next()) {
        const auto found = unitAt.constFind(query.value(dwField).toInt());
        if (found == unitAt.cend())
            continue;
        for (const auto &[field, dataColumn] : columns) {
            TRpLineFigure &figure = figures.emplace_back();
            figure.Unit = found.value();
            figure.Index = isColumn ? query.value(rowField).toInt() : dataColumn;
            SetFigure(figure, query.value(field));
        }
    }
    return figures;
}

} // namespace RpCross
