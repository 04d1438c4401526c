#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// A statement kept on an SQLite connection and run on its C interface, for
// the connection's kept statements: Qt's driver looks each bound value up by
// name and copies every row into variants, several times SQLite's own work
// in batch writes and reads. Values are bound as Qt's driver binds them
// (null texts and dates as NULL, byte arrays as blobs, dates as ISO text),
// so a statement stores the same either way.
class TSqliteStatement
{
public:
    // The open SQLite connection's handle; null for other drivers.
    static sqlite3 *Handle(const QSqlDatabase &db);

    TSqliteStatement(sqlite3 *db, const QString &sql) : FDb(db), FSql(sql) {}
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement &) = delete;
    TSqliteStatement &operator=(const TSqliteStatement &) = delete;

    // Prepares the text at the first run, binds the values in order and runs
    // the statement up to its first row; false with Error() when the text
    // does not compile, the values do not fit its placeholders, or the
    // statement fails.
    bool Exec(const QVariantList &values);
    // The next row (the first after Exec); false at the end or on a failure
    // (Error()).
    bool Next();
    // Ends the reading early.
    void Finish();
    int RowsAffected() const { return FRowsAffected; }
    const QSqlError &Error() const { return FError; }

    // The current row's fields; a NULL figure is NaN, a NULL text or bytes
    // empty.
    int Int(int column) const;
    double Figure(int column) const;
    QString Text(int column) const;
    QByteArray Bytes(int column) const;

private:
    bool Prepare();
    bool Bind(const QVariantList &values);
    bool Fail(const QString &what);

    sqlite3 *FDb;
    QString FSql;
    sqlite3_stmt *FStatement = nullptr;
    bool FRowWaiting = false; // Exec stepped onto the first row
    int FRowsAffected = 0;
    QSqlError FError;
};
