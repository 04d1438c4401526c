/*
 * Offers a set of catalogue look-ups as SQL functions on two engines, all driven by one table of
 * names, signatures and queries. On SQLite each table entry is registered with the same callback,
 * which receives the entry as user data, binds the arguments and runs the query on the calling
 * connection. For PostgreSQL the same queries become CREATE FUNCTION statements, which the caller
 * has to run. A null argument gives null on both: the callback tests for it, and the PostgreSQL
 * functions are STRICT.
 */
#include "PersonnelFunctions.h"

#include "SqliteStatement.h"

#include <QSqlDatabase>
#include <QtDebug>
#include <sqlite3.h>

namespace {

// Each function is one look-up, the same text on both engines but for the
// parameter marks: %1 and %2 stand for its two texts.
const char kCodeNameSQL[] = "SELECT CASE WHEN upper(%1) IN ('M','N') "
                            "THEN (SELECT CodeItemName FROM Organization WHERE CodeItemID = %2 LIMIT 1) "
                            "ELSE (SELECT CodeItemName FROM CodeItems WHERE CodeID = %1 AND CodeItemID = %2 LIMIT 1) "
                            "END";
// The aggregate settles on the lowest id when several items share the name, and gives NULL when
// none has it.
const char kCodeIdSQL[] = "SELECT CASE WHEN upper(%1) IN ('M','N') "
                          "THEN (SELECT min(CodeItemID) FROM Organization WHERE CodeID = upper(%1) "
                          "AND CodeItemName = %2) "
                          "ELSE (SELECT min(CodeItemID) FROM CodeItems WHERE CodeID = %1 AND CodeItemName = %2) END";
// %1 the set ('' for any), %2 the item, %3 the catalogue's column.
const char kItemSQL[] = "SELECT %3 FROM SetItems WHERE (%1 = '' OR upper(SetID) = upper(%1)) "
                        "AND upper(ItemID) = upper(%2) ORDER BY SetID LIMIT 1";

// One SQL function, described for both engines.
struct Lookup
{
    const char *name;
    const char *pgParameters; // names and types on PostgreSQL
    const char *pgResult;
    bool itemArgument; // one "[set.item]" instead of two texts
    QString sql;       // %1 and %2 to fill
};

QString ItemSQL(const char *column)
{
    // A call to arg would fill the lowest mark, %1, first. Replacing %3 by name leaves %1 and %2
    // open for each engine.
    return QString::fromLatin1(kItemSQL).replace(QStringLiteral("%3"), QLatin1String(column));
}

// SQLite keeps pointers to these entries for as long as a connection has the functions, so they
// need static lifetime and fixed addresses.
const Lookup kLookups[] = {
    {"Ko_CodeItemIDToName", "code text, item text", "text", false, QString::fromLatin1(kCodeNameSQL)},
    {"Ko_CodeItemNameToID", "code text, name text", "text", false, QString::fromLatin1(kCodeIdSQL)},
    {"Ko_GetCodeID", "item text", "text", true, ItemSQL("CodeID")},
    {"Ko_GetItemType", "item text", "text", true, ItemSQL("ItemType")},
    {"Ko_GetItemLen", "item text", "integer", true, ItemSQL("ItemLen")},
    {"Ko_GetItemDecimal", "item text", "integer", true, ItemSQL("ItemDecimal")},
};

// "[A01.A0107]" as its set and item; "[A0107]" has no set.
std::pair<QString, QString> SplitItem(const QString &text)
{
    QString inner = text;
    while (!inner.isEmpty() && QStringLiteral("[] ").contains(inner.front()))
        inner.remove(0, 1);
    while (!inner.isEmpty() && QStringLiteral("[] ").contains(inner.back()))
        inner.chop(1);
    const int dot = inner.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QString(), inner};
    // Anything after a second dot is dropped, as split_part does on PostgreSQL: "A01.A0107.x"
    // still gives A0107.
    return {inner.left(dot), inner.mid(dot + 1).section(QLatin1Char('.'), 0, 0)};
}

void RunLookup(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    const auto *lookup = static_cast<const Lookup *>(sqlite3_user_data(context));
    QStringList texts;
    for (int i = 0; i < argc; ++i)
        texts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
                                   sqlite3_value_bytes(argv[i]));
    if (lookup->itemArgument) {
        // From here on there are two texts for either kind of function, matching the two
        // parameters bound below.
        const auto [set, item] = SplitItem(texts.value(0));
        texts = {set, item};
    }
    sqlite3 *db = sqlite3_context_db_handle(context);
    // Numbered parameters let a mark that occurs several times in the query share one bound value.
    // The arguments themselves never become part of the SQL text.
    const QByteArray sql = QString(lookup->sql).arg(QStringLiteral("?1"), QStringLiteral("?2")).toUtf8();
    sqlite3_stmt *statement = nullptr;
    // A failed prepare, for instance when a table does not exist, leaves the statement null, so
    // there is nothing to finalize on this way out.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    // Ids are texts: a code stored as a number still compares as its text.
    for (int i = 0; i < 2; ++i) {
        const QByteArray utf8 = texts.value(i).toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is gone at
        // the end of each pass, before the statement runs.
        sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // One step is enough, since the queries yield at most one row. A query without a row gives
    // NULL, not an error.
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else if (step == SQLITE_DONE)
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    // Must follow the result calls: the column value belongs to the statement and is copied into
    // the result before this frees it.
    sqlite3_finalize(statement);
}

} // namespace

bool RegisterSqlitePersonnelFunctions(QSqlDatabase &db)
{
    sqlite3 *connection = TSqliteStatement::Handle(db);
    if (!connection)
        return false;
    for (const Lookup &lookup : kLookups) {
        const int arguments = lookup.itemArgument ? 1 : 2;
        // The catalogue may change while the connection is open: not deterministic.
        const int rc = sqlite3_create_function_v2(connection, lookup.name, arguments, SQLITE_UTF8,
                                                  const_cast<Lookup *>(&lookup), RunLookup, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            qWarning().noquote() << lookup.name << "not registered:" << sqlite3_errmsg(connection);
            // Functions registered before the failing one stay on the connection.
            return false;
        }
    }
    return true;
}

QStringList PostgresPersonnelFunctionsSQL()
{
    // The item's set and id, split as on SQLite.
    const QString inner = QStringLiteral("btrim(item, '[] ')");
    // "[A01.A0107]" gives the set A01 and the id A0107. "[A0107]" gives an empty set, which the
    // item query takes as any set.
    const QString set =
        QStringLiteral("CASE WHEN strpos(%1, '.') > 0 THEN split_part(%1, '.', 1) ELSE '' END").arg(inner);
    const QString id =
        QStringLiteral("CASE WHEN strpos(%1, '.') > 0 THEN split_part(%1, '.', 2) ELSE %1 END").arg(inner);
    QStringList statements;
    for (const Lookup &lookup : kLookups) {
        const QString parameters = QString::fromLatin1(lookup.pgParameters);
        // Item functions get the split expressions, the others their bare parameter names: from
        // "code text, name text" the two sections cut out code and name.
        const QString body = lookup.itemArgument
            ? QString(lookup.sql).arg(set, id)
            : QString(lookup.sql)
                  .arg(parameters.section(QLatin1Char(' '), 0, 0),
                       parameters.section(QStringLiteral(", "), 1).section(QLatin1Char(' '), 0, 0));
        statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS %3 LANGUAGE sql STABLE STRICT AS "
                                     "$$ %4 $$")
                          .arg(QLatin1String(lookup.name), parameters, QLatin1String(lookup.pgResult), body);
    }
    return statements;
}
