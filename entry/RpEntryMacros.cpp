/*
 * Collects title values from the database into a map and then writes them over the grid cells that
 * name them. Reading starts with the table set's item list, takes the values from the unit's own
 * row and adds the report's names last, so these win over an item of the same name. The map is the
 * sole link between the two steps, and filling replaces the macro text, so a second fill needs the
 * template's cells again.
 */
#include "RpEntryMacros.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpSelZBDW.h"
#include "TF1Book.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct TMacroItem
{
    QString Name;
    QString Column;
    QString CodeID; // code items only: the code set of the "Name" macro
};

QList<TMacroItem> ReadItems(TDMConn &conn, int32_t classId, int32_t tbId)
{
    QList<TMacroItem> items;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT ItemID, ItemName, ItemType, CodeID FROM Rp_TBItems "
                                                    "WHERE sClassID=? AND sTBID=? ORDER BY ItemOrder"),
                                     {classId, tbId});
    while (query.next()) {
        const QString column = query.value(0).toString(), name = query.value(1).toString();
        items.append({name, column, {}});
        // A code item gives two macros on one column: the plain name yields the stored code, the
        // longer one the code's name.
        if (query.value(2).toString().toUpper() == QLatin1String("C"))
            items.append({name + QStringLiteral("Name"), column, query.value(3).toString()});
    }
    return items;
}

} // namespace

QHash<QString, QString> ReadTitleMacros(TDMConn &conn, const TRpSelZBDW &report)
{
    QHash<QString, QString> macros;
    const QList<TMacroItem> items = ReadItems(conn, report.ClassID, report.TBID);
    // Entering the names empty first blanks a title cell when the unit has no row, the column does
    // not exist or the value is null; otherwise the raw "&[...]" would stay visible.
    for (const TMacroItem &item : items)
        macros.insert(item.Name, QString());
    const QString table = GetDWInfoTableName(report.ClassID, report.TBID);
    if (!items.isEmpty() && conn.TableExists(table)) {
        QSqlQuery unit = conn.OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE sDWID=? AND sFlag=?").arg(table),
                                        {report.DWID, report.Flag});
        if (unit.next()) {
            const QSqlRecord record = unit.record();
            for (const TMacroItem &item : items) {
                const int field = record.indexOf(item.Column);
                if (field < 0 || unit.isNull(field))
                    continue;
                const QString value = unit.value(field).toString();
                if (item.CodeID.isEmpty()) {
                    macros.insert(item.Name, value);
                    continue;
                }
                QSqlQuery code =
                    conn.OpenQuery(QStringLiteral("SELECT CodeItemName FROM CodeItems WHERE CodeID=? AND CodeItemID=?"),
                                   {item.CodeID, value});
                macros.insert(item.Name, code.next() ? code.value(0).toString() : QString());
            }
        }
    }
    // These keys include their own brackets: a cell must hold "&[[系统名称]]", from which
    // FillTitleMacros cuts "[系统名称]".
    macros.insert(QStringLiteral("[系统名称]"), report.ClassName);
    macros.insert(QStringLiteral("[套表名称]"), report.TBName);
    macros.insert(QStringLiteral("[子表名称]"), report.ZBName);
    macros.insert(QStringLiteral("[单位名称]"), report.DWName);
    return macros;
}

void FillTitleMacros(TF1Book &grid, const QHash<QString, QString> &macros)
{
    for (int row = 1; row <= grid.MaxRow(); ++row)
        for (int col = 1; col <= grid.MaxCol(); ++col) {
            const QString text = grid.Text(row, col);
            if (text.size() <= 3 || !text.startsWith(QLatin1String("&[")) || !text.endsWith(u']'))
                continue;
            const auto macro = macros.constFind(text.mid(2, text.size() - 3));
            // A name that is not in the map leaves the cell's text as it is.
            if (macro != macros.cend())
                grid.SetEntry(row, col, macro.value());
        }
}
