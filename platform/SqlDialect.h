#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The SQL forms that differ between the engines KoRp runs on. Every SQL text
// that is not plain portable SQL is built through here, chosen from the
// connection's engine.
class SqlDialect
{
public:
    enum class Engine { SQLite, PostgreSQL };

    explicit SqlDialect(Engine engine) : FEngine(engine) {}
    // The dialect of an open or configured connection (by its driver).
    static SqlDialect Of(const QSqlDatabase &db);

    Engine engine() const { return FEngine; }
    bool IsPostgreSQL() const { return FEngine == Engine::PostgreSQL; }
    QString DriverName() const;

    // A date as an SQL literal: 'yyyy-MM-dd' on both engines. SQLite stores
    // dates as exactly that text; PostgreSQL reads the untyped literal as a
    // DATE. Never a time part. Engine-independent, hence static.
    static QString DateLiteral(const QDate &date);
    // The text a date is stored as and compared by ('yyyy-MM-dd').
    static QString DateText(const QDate &date);

    // Column types of the schema texts (Access names in the Parts).
    QString DateTimeType() const; // DateTime: a day, no time part
    QString MemoType() const;     // MEMO, text: long text
    QString BitType() const;      // bit: a Boolean
    QString ImageType() const;    // image: bytes
    QString BoolLiteral(bool value) const;

    // Names compared without case: PostgreSQL folds unquoted identifiers.
    static bool SameName(const QString &a, const QString &b);
    static bool ContainsName(const QStringList &names, const QString &name);

    // A name built from user and computer may pass PostgreSQL's 63-byte limit
    // for identifiers: such a name is cut and ended with a short hash of the
    // whole, the same on both engines; a name that fits stays as it is.
    static QString FitIdentifier(const QString &name);

    // Whether a text holds one statement at most (a final ";" allowed), as
    // the engine splits it: quoted texts and names, comments and, on
    // PostgreSQL, dollar quotes and nested comments are read over, and a
    // backslash is taken both as an escape and as a plain character.
    bool HoldsOneStatement(QStringView sql) const;

    // The number of columns of the table or view named by its one value
    // (without case), as one field: 0 when there is none.
    QString ColumnCountQuery() const;
    // One row whose count is 1 when the table or view (the parameter) exists.
    QString TableExistsQuery() const;
    // The indexes of the table named by its one value (primary keys too), one
    // row per column: the index's name, then the column's, in key order.
    QString IndexColumnsQuery() const;
    QString DropTableIfExists(const QString &table) const;
    // A table private to the connection, gone when it closes; dropping it
    // never touches a lasting table of the same name.
    QString CreateTempTable(const QString &table, const QString &columns) const;
    QString DropTempTableIfExists(const QString &table) const;
    QString DropViewIfExists(const QString &view) const;
    // Both engines take one column per ALTER.
    QString AddColumn(const QString &table, const QString &columnDefinition) const;
    QString DropColumn(const QString &table, const QString &column) const;
    // Run first in a transaction that reads a table's highest id and then
    // inserts the next: other writers of the table wait until it ends, so
    // two sessions never take the same id.
    QString LockTableForWrite(const QString &table) const;

    // select ... LIMIT n in place of TOP n.
    QString Limit(const QString &select, int count) const;
    QString IfNull(const QString &expr, const QString &fallback) const; // ISNULL
    QString Length(const QString &expr) const;                          // Len
    QString Concat(const QStringList &parts) const;                     // + and &
    QString CurrentDate() const;                                        // Date(), GetDate()
    QString Year(const QString &dateExpr) const;
    QString Month(const QString &dateExpr) const;
    QString Day(const QString &dateExpr) const;
    QString Round(const QString &expr, int decimals) const;
    // A date the date parts above can take as their argument (PostgreSQL
    // needs the literal typed).
    QString DateValue(const QDate &date) const;
    // A column of any type compared with text ('' for an empty value):
    // PostgreSQL compares numbers and dates with text only as text.
    QString AsText(const QString &expr) const;
    // Descending with NULL last, as SQLite and SQL Server order it.
    QString DescNullsLast(const QString &expr) const;

private:
    Engine FEngine;
};
