/*
 * Turns the option sets of the field frames into statements over SetTable and SetItems, each a
 * text with its bound values. The statements start their conditions with MarkWhere, which returns
 * a WHERE clause for every option set, so later filters are simply added with AND. ReadShownSets
 * runs the set statement itself and passes the rows on through callbacks; the item statements are
 * left to the caller to run.
 */
#include "famFieldSQL.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"

#include <QStringList>

namespace {

// Indexed by TveFieldType, so the letters must stay in the order of that enumeration: xftDate is 2
// and gives 'D'.
const char kTypeLetters[] = "SNDMC";

// The where-clause of a Selected mark; no option lists nothing.
QString MarkWhere(TveSelectOptions options)
{
    if (options == kBothSelectOptions)
        return QStringLiteral(" WHERE 1=1");
    if (options.Contains(xsoSelected))
        return QStringLiteral(" WHERE Selected='1'");
    // The NULL test is needed because Selected<>'1' is not true for a missing mark.
    if (options.Contains(xsoUnSelected))
        return QStringLiteral(" WHERE (Selected<>'1' OR Selected IS NULL)");
    // A condition that never holds keeps the statement valid for the AND parts that follow.
    return QStringLiteral(" WHERE 1=2");
}

// Built items ("1") before the others; a missing mark sorts last on both engines.
const char kBuiltFirst[] = "COALESCE(Selected,'') DESC";

} // namespace

TveFieldType FieldTypeOfLetter(const QString &letter)
{
    // The cast checks nothing, so the numbers of ItemTypeToKind must agree with TveFieldType.
    return static_cast<TveFieldType>(ItemTypeToKind(letter));
}

TKoSQL FieldSetsSQL(TveSelectOptions options, TvePersonDBs kinds)
{
    TKoSQL sql{QStringLiteral("SELECT SetID,SetName,Selected FROM SetTable") + MarkWhere(options), {}};
    if (kinds.Count() == 1) {
        sql.Text += QStringLiteral(" AND DBType=?");
        // DBType counts from 1 and the enumeration from 0: xpdUnit is 1 and is bound as "2".
        sql.Values << QString::number(kinds.Single() + 1);
    }
    sql.Text += QStringLiteral(" ORDER BY SetID");
    return sql;
}

TKoSQL FieldItemsOfSetSQL(const QString &setId, TveSelectOptions options)
{
    QString order = QStringLiteral(" ORDER BY ItemID");
    if (options == kBothSelectOptions)
        order = QStringLiteral(" ORDER BY ") + QLatin1String(kBuiltFirst) + QStringLiteral(",ItemID");
    else if (options.Contains(xsoSelected))
        order = QStringLiteral(" ORDER BY ItemOrder");
    return {QStringLiteral("SELECT ItemID,ItemName,ItemType FROM SetItems") + MarkWhere(options)
                + QStringLiteral(" AND SetID=?") + order,
            {setId}};
}

TKoSQL FieldItemsSQL(TveSelectOptions options, TveFieldTypes types)
{
    QString text = QStringLiteral("SELECT SetID,ItemID,ItemName,Selected,ItemType FROM SetItems") + MarkWhere(options);
    if (!types.IsEmpty()) {
        QStringList letters;
        for (int kind = xftString; kind <= xftCode; ++kind) {
            // Strings and dates together give ItemType IN ('S','D').
            if (types.Contains(static_cast<TveFieldType>(kind)))
                letters << QStringLiteral("'%1'").arg(QLatin1Char(kTypeLetters[kind]));
        }
        text += QStringLiteral(" AND ItemType IN (%1)").arg(letters.join(u','));
    }
    text += QStringLiteral(" ORDER BY SetID,") + QLatin1String(kBuiltFirst) + QStringLiteral(",ItemOrder,ItemID");
    return {text, {}};
}

void ReadShownSets(TDMConn &conn, TveSelectOptions options, TvePersonDBs kinds, const TShowTableEvent &onShowTable,
                   const std::function<void(const QString &setId, const QString &name, const QString &selected)> &add)
{
    const TKoSQL sql = FieldSetsSQL(options, kinds);
    QSqlQuery query = conn.OpenQuery(sql.Text, sql.Values);
    while (query.next()) {
        const QString setId = FieldText(query.value(0));
        bool showIt = true;
        if (onShowTable)
            onShowTable(setId, showIt);
        if (showIt)
            add(setId, FieldText(query.value(1)), FieldText(query.value(2)));
    }
}
