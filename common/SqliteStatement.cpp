/*
 * Runs one SQL text over and over straight on SQLite's C interface, keeping the compiled statement
 * between runs. Exec rewinds the statement, compiles it if that has not happened yet, binds the
 * values and makes the first step; Next then hands out the rows, and the column readers look at
 * the row the statement stands on. A row reached by Exec is held in FRowWaiting until Next claims
 * it. Failures leave their reason in FError and come back as false. The connection is borrowed and
 * has to stay open until the object is destroyed.
 */
#include "SqliteStatement.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <cmath>
#include <sqlite3.h>

namespace {

// A value Qt's driver stores as NULL: a null variant, or a null text, bytes,
// date or identifier, or an invalid date-time or time.
bool IsNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    // In Qt 6 a variant holding a null QString is not itself null, so the held value has to be
    // asked. An empty text that is not null passes as a value and is stored as ''.
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid *>(value.constData())->isNull();
    default: return false;
    }
}

int BindText(sqlite3_stmt *statement, int index, const QString &text)
{
    // The UTF-8 copy dies when this function returns; SQLITE_TRANSIENT makes SQLite take its own
    // copy during the call.
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

} // namespace

sqlite3 *TSqliteStatement::Handle(const QSqlDatabase &db)
{
    // The driver wraps its handle in a variant whose type name tells the engine. The cast below is
    // valid for "sqlite3*" alone, and an invalid variant has a null type name, which does not
    // compare equal.
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

TSqliteStatement::~TSqliteStatement()
{
    // Finalizing a null pointer does nothing, so an object that was never run needs no test. A
    // statement left unfinalized would keep sqlite3_close from closing the connection.
    sqlite3_finalize(FStatement);
}

bool TSqliteStatement::Fail(const QString &what)
{
    // Message and code describe the connection's latest call, so Fail must run before any other
    // SQLite call. It returns false so that callers can return its result directly.
    FError = QSqlError(what, QString::fromUtf8(sqlite3_errmsg(FDb)), QSqlError::StatementError,
                       QString::number(sqlite3_extended_errcode(FDb)));
    return false;
}

bool TSqliteStatement::Prepare()
{
    const QByteArray text = FSql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(FDb, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &FStatement, &tail)
        != SQLITE_OK)
        return Fail(QStringLiteral("Unable to prepare the statement"));
    // One statement per text, as through Qt's driver.
    if (tail && !QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty()) {
        // Without clearing the pointer, the next Exec would skip Prepare and run the first
        // statement of a refused text. "select 1; select 2" ends here, while "select 1; " passes
        // because its tail is blank.
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
        FError = QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                           QSqlError::StatementError);
        return false;
    }
    return true;
}

bool TSqliteStatement::Bind(const QVariantList &values)
{
    // Bindings survive a reset, so a short list would silently reuse values of the previous run;
    // the counts must match exactly.
    const int count = sqlite3_bind_parameter_count(FStatement);
    if (count != values.size()) {
        FError = QSqlError(QStringLiteral("%1 values for %2 placeholders").arg(values.size()).arg(count), QString(),
                           QSqlError::StatementError);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QVariant &value = values.at(i);
        const int index = i + 1;
        int result = SQLITE_OK;
        // Nulls are sorted out first because BindText would turn a null QString into an empty
        // text.
        if (IsNullValue(value)) {
            result = sqlite3_bind_null(FStatement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
                result = sqlite3_bind_blob64(FStatement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                             SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
                result = sqlite3_bind_int(FStatement, index, *static_cast<const int *>(value.constData()));
                break;
            case QMetaType::Bool: result = sqlite3_bind_int(FStatement, index, value.toInt()); break;
            case QMetaType::Double:
                result = sqlite3_bind_double(FStatement, index, *static_cast<const double *>(value.constData()));
                break;
            // An unsigned value such as 4294967295 does not fit SQLite's 32-bit bind, so it goes
            // through 64 bits.
            case QMetaType::UInt:
            case QMetaType::LongLong: result = sqlite3_bind_int64(FStatement, index, value.toLongLong()); break;
            case QMetaType::QDateTime:
                result = BindText(FStatement, index, value.toDateTime().toString(Qt::ISODateWithMs));
                break;
            case QMetaType::QTime:
                result = BindText(FStatement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
                break;
            case QMetaType::QString:
                result = BindText(FStatement, index, *static_cast<const QString *>(value.constData()));
                break;
            default: result = BindText(FStatement, index, value.toString()); break;
            }
        }
        if (result != SQLITE_OK)
            return Fail(QStringLiteral("Unable to bind parameters"));
    }
    return true;
}

bool TSqliteStatement::Exec(const QVariantList &values)
{
    FError = QSqlError();
    FRowsAffected = 0;
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the rewind
    // comes before Bind.
    Finish();
    if (!FStatement && !Prepare())
        return false;
    if (!Bind(values))
        return false;
    // For a query of two rows this step reaches row one; the caller's first Next returns it
    // without stepping, the second steps to row two, the third finds the end. False here may mean
    // no rows or a failure, and FError tells which.
    FRowWaiting = Next();
    if (FError.isValid())
        return false;
    // The count belongs to the connection's last completed INSERT, UPDATE or DELETE, so it is read
    // before anything else can run there, and it says nothing about a query.
    FRowsAffected = sqlite3_changes(FDb);
    return true;
}

bool TSqliteStatement::Next()
{
    if (FRowWaiting) {
        FRowWaiting = false;
        return true;
    }
    if (!FStatement)
        return false;
    switch (sqlite3_step(FStatement)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: sqlite3_reset(FStatement); return false;
    default:
        // The error is recorded before the reset, while the connection still describes the failed
        // step.
        Fail(QStringLiteral("Unable to fetch row"));
        sqlite3_reset(FStatement);
        return false;
    }
}

void TSqliteStatement::Finish()
{
    // Dropping the flag keeps a row of the old run from being claimed in the next one. The reset
    // ends the read but keeps the compiled statement.
    FRowWaiting = false;
    if (FStatement)
        sqlite3_reset(FStatement);
}

int TSqliteStatement::Int(int column) const
{
    // Columns count from 0, and NULL reads as 0.
    return sqlite3_column_int(FStatement, column);
}

double TSqliteStatement::Figure(int column) const
{
    // One call into the connection, not two: the field's type and number
    // are read from the value it hands out (on this thread, as every call).
    sqlite3_value *value = sqlite3_column_value(FStatement, column);
    return sqlite3_value_type(value) == SQLITE_NULL ? NAN : sqlite3_value_double(value);
}

QString TSqliteStatement::Text(int column) const
{
    // The text first, then its length: the length is of the text as converted.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStatement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(FStatement, column));
}

QByteArray TSqliteStatement::Bytes(int column) const
{
    // SQLite's pointer lasts only until the next step, reset or conversion, so the bytes are
    // copied out.
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(FStatement, column));
    return QByteArray(bytes, sqlite3_column_bytes(FStatement, column));
}
