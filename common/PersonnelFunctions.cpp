#include "PersonnelFunctions.h"

#include "SqliteStatement.h"

#include <QSqlDatabase>
#include <QtDebug>
#include <sqlite3.h>

namespace {

// One look-up, the same text on both engines but for the parameter marks.
const char kCodeNameSQL[] = "SELECT CASE WHEN upper(%1) IN ('M','N') "
                            "THEN (SELECT CodeItemName FROM Organization WHERE CodeItemID = %2 LIMIT 1) "
                            "ELSE (SELECT CodeItemName FROM CodeItems WHERE CodeID = %1 AND CodeItemID = %2 LIMIT 1) "
                            "END";

QString CodeNameSQL(const QString &code, const QString &item)
{
    return QString::fromLatin1(kCodeNameSQL).arg(code, item);
}

void CodeItemIDToName(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3 *db = sqlite3_context_db_handle(context);
    static const QByteArray sql = CodeNameSQL(QStringLiteral("?1"), QStringLiteral("?2")).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    // Ids are texts: a code stored as a number still compares as its text.
    for (int i = 0; i < 2; ++i)
        sqlite3_bind_text(statement, i + 1, reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), -1,
                          SQLITE_TRANSIENT);
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else if (step == SQLITE_DONE)
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    sqlite3_finalize(statement);
}

} // namespace

bool RegisterSqlitePersonnelFunctions(QSqlDatabase &db)
{
    sqlite3 *connection = TSqliteStatement::Handle(db);
    if (!connection)
        return false;
    const int rc = sqlite3_create_function_v2(connection, "Ko_CodeItemIDToName", 2, SQLITE_UTF8, nullptr,
                                              CodeItemIDToName, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        qWarning().noquote() << "Ko_CodeItemIDToName not registered:" << sqlite3_errmsg(connection);
        return false;
    }
    return true;
}

QString PostgresPersonnelFunctionsSQL()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION Ko_CodeItemIDToName(code text, item text) RETURNS text "
                          "LANGUAGE sql STABLE AS $$ %1 $$")
        .arg(CodeNameSQL(QStringLiteral("code"), QStringLiteral("item")));
}
