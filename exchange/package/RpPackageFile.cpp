/*
 * Writes and reads the package, one SQLite database inside an archive. The writer goes through
 * Begin, CreateTable, the inserts and Finish in a single transaction, and an error noted on the
 * way keeps Finish from committing and packing. The reader unpacks into its scratch folder and
 * reports Opened only after CheckDatabase has passed the content. Both use a fixed database name
 * in their scratch folder and remove the file again; the functions at the end turn loosely typed
 * cells into an int, a date or text of bounded length.
 */
#include "RpPackageFile.h"

#include "KoBackup.h"
#include "ProgramFolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

// The length is given because the sixteenth byte is a zero, which a constructor that stops at the
// terminator would drop.
const QByteArray SqliteHeader("SQLite format 3\0", 16);

// Each writer and reader has its own connection, also several at a time.
QString NewConnectionName(const char *kind)
{
    // Qt keeps connections by name, and adding a name already in use replaces the older
    // connection; the shared counter keeps the names apart.
    static QAtomicInt counter;
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(counter.fetchAndAddRelaxed(1));
}

// A folder only this user enters, made when missing.
bool MakeScratchFolder(const QString &folder)
{
    return QDir().mkpath(folder) && MakePrivate(folder);
}

// The database and what SQLite may leave beside it.
void RemoveDatabaseFiles(const QString &file)
{
    // A journal left beside a new database of the same name could be taken by SQLite as belonging
    // to it, so the side files go together with the database.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

void DropConnection(QSqlDatabase &db, const QString &name)
{
    // Not opened yet or already dropped: this is what lets Close run repeatedly.
    if (!db.isValid())
        return;
    db.close();
    // removeDatabase expects no handle on the connection to remain, so this one is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool IsFlagColumn(const QString &name)
{
    return name.compare(QLatin1String("sFlag"), Qt::CaseInsensitive) == 0;
}

// A date of the sending database as the package stores it; null when it does not read.
QVariant DateText(const QVariant &value)
{
    // A date-time loses its time part, and text is judged by its first ten characters: "yyyy-MM-dd
    // hh:mm:ss" keeps just the day.
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// What a package column stores: its kind, or 2 for the unit kind sFlag.
struct TColumnStore
{
    TRpPackageKind Kind = TRpPackageKind::Text;
    bool IsFlag = false;
};

// Worked out once for each prepared insert, so the type word is not looked up again for each row.
TColumnStore ColumnStoreOf(const TRpPackageColumn &column)
{
    TColumnStore store;
    store.IsFlag = IsFlagColumn(column.Name);
    PackageKindOf(column.TypeWord, store.Kind);
    return store;
}

// The value a package column stores; false when a date does not read.
bool PackageValue(const TColumnStore &column, const QVariant &value, QVariant &stored)
{
    // Tested before the null case: the column gets 2 whatever the source row held, even null.
    if (column.IsFlag) {
        stored = 2;
        return true;
    }
    // Null is a valid value for a date column too; false is returned just for a date that is
    // present and does not read.
    if (value.isNull()) {
        stored = QVariant();
        return true;
    }
    switch (column.Kind) {
    case TRpPackageKind::Int: stored = value.toLongLong(); break;
    case TRpPackageKind::Float: stored = value.toDouble(); break;
    case TRpPackageKind::Text: stored = value.toString(); break;
    case TRpPackageKind::Date: stored = DateText(value); return !stored.isNull();
    }
    return true;
}

// The columns a reader relies on in a table of ours; empty for a table that is none.
QStringList ExpectedColumns(const QString &table)
{
    // The captured P tells the two kinds apart: Rp_SJ_1_2_3P is held against the person table,
    // Rp_SJ_1_2_3 against the data table.
    static const QRegularExpression dataTable(QStringLiteral("^Rp_SJ_\\d+_\\d+_\\d+(P?)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dwInfoTable(QStringLiteral("^Rp_DWInfo_\\d+_\\d+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    TRpPackageTable expected;
    if (const TRpPackageTable *fixed = PackageFixedTable(table))
        expected = *fixed;
    else if (table.compare(QLatin1String("Rp_DW"), Qt::CaseInsensitive) == 0)
        expected = PackageDWTable(false);
    else if (const auto match = dataTable.match(table); match.hasMatch())
        expected = match.captured(1).isEmpty() ? PackageDataTable(0, 0, 0, 0) : PackagePersonTable(0, 0, 0, {});
    else if (dwInfoTable.match(table).hasMatch())
        expected = PackageDWInfoTable(0, 0, {});
    // Of a definition built with zeros and empty lists only the column names leave this function;
    // its table name is not compared with anything.
    QStringList names;
    for (const TRpPackageColumn &column : expected.Columns)
        names << column.Name;
    return names;
}

} // namespace

// ---------------------------------------------------------------- writing

TRpPackageWriter::TRpPackageWriter(const QString &scratchFolder)
    : FScratch(QDir::cleanPath(scratchFolder)), FConnection(NewConnectionName("RpPackageWriter"))
{}

TRpPackageWriter::~TRpPackageWriter()
{
    // The connection is closed before its file is removed. Rows that Finish has not packed are
    // lost here.
    Close();
    RemoveDatabaseFiles(DatabaseFile());
}

QString TRpPackageWriter::DatabaseFile() const
{
    return FScratch + QLatin1Char('/') + PackageDBName;
}

// The list is more than a report: Finish commits only while it is empty, so one failed row spoils
// the package even if the caller ignored the false it got.
void TRpPackageWriter::Fail(const QString &text)
{
    FErrors << text;
}

void TRpPackageWriter::Close()
{
    // The prepared inserts hold queries on FDb and have to go before the connection does.
    FInserts.clear();
    DropConnection(FDb, FConnection);
}

bool TRpPackageWriter::Begin()
{
    // Starts over: the connection, the errors and the database file of an earlier run are dropped,
    // so one writer can make several packages in turn.
    Close();
    FErrors.clear();
    if (!MakeScratchFolder(FScratch)) {
        Fail(QStringLiteral("不能创建临时文件夹：%1").arg(QDir::toNativeSeparators(FScratch)));
        return false;
    }
    RemoveDatabaseFiles(DatabaseFile());
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    FDb.setDatabaseName(DatabaseFile());
    // Access is narrowed before a row is written. The one transaction spares SQLite a commit for
    // each row and lets Finish decide over all of them together.
    if (!FDb.open() || !MakePrivate(DatabaseFile()) || !FDb.transaction()) {
        Fail(QStringLiteral("不能创建数据报盘数据库：%1").arg(FDb.lastError().text()));
        Close();
        return false;
    }
    return true;
}

bool TRpPackageWriter::CreateTable(const TRpPackageTable &table)
{
    QSqlQuery query(FDb);
    if (!FDb.isOpen() || !query.exec(PackageCreateSql(table))) {
        Fail(QStringLiteral("创建%1表出错！%2").arg(table.Name, query.lastError().text()));
        return false;
    }
    return true;
}

QList<int> TRpPackageWriter::ColumnPositions(const TRpPackageTable &table, const QSqlRecord &record)
{
    QList<int> positions;
    for (const TRpPackageColumn &column : table.Columns)
        positions << record.indexOf(column.Name);
    return positions;
}

bool TRpPackageWriter::InsertRow(const TRpPackageTable &table, const QSqlRecord &row)
{
    QVariantList values;
    // Columns are matched by name, so the order of the source select does not matter. One the row
    // lacks has position -1 and is passed on as null.
    for (const int position : ColumnPositions(table, row))
        values << (position >= 0 ? row.value(position) : QVariant());
    return InsertValues(table, values);
}

struct TRpPackageWriter::TPreparedInsert
{
    QSqlQuery Query;
    QList<TColumnStore> Columns;
};

bool TRpPackageWriter::InsertValues(const TRpPackageTable &table, const QVariantList &values)
{
    // A reference into the map, so the reset() below empties the entry itself and the next row
    // prepares again. The columns of the first call for a table hold for later ones: pass the same
    // definition each time.
    std::shared_ptr<TPreparedInsert> &insert = FInserts[table.Name.toLower()];
    if (!insert) {
        QStringList names;
        insert = std::make_shared<TPreparedInsert>(TPreparedInsert{QSqlQuery(FDb), {}});
        for (const TRpPackageColumn &column : table.Columns) {
            names << column.Name;
            insert->Columns << ColumnStoreOf(column);
        }
        // Three columns give "?,?,?".
        const QString marks = QStringList(names.size(), QStringLiteral("?")).join(u',');
        if (!FDb.isOpen()
            || !insert->Query.prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table.Name, names.join(u','), marks))) {
            Fail(QStringLiteral("%1表填充数据出错！%2").arg(table.Name, insert->Query.lastError().text()));
            insert.reset();
            return false;
        }
    }
    for (int i = 0; i < insert->Columns.size(); ++i) {
        // value(i) past the end gives an invalid QVariant, which counts as null: a row that is too
        // short ends in nulls.
        const QVariant value = values.value(i);
        QVariant stored;
        if (!PackageValue(insert->Columns[i], value, stored)) {
            Fail(QStringLiteral("%1表填充数据出错！%2不是日期：%3")
                     .arg(table.Name, table.Columns[i].Name, value.toString()));
            return false;
        }
        insert->Query.bindValue(i, stored);
    }
    if (!insert->Query.exec()) {
        Fail(QStringLiteral("%1表填充数据出错！%2").arg(table.Name, insert->Query.lastError().text()));
        return false;
    }
    return true;
}

bool TRpPackageWriter::Finish(const QString &target)
{
    // Finish without Begin would otherwise find no error to report. After a failed Begin its own
    // error stands and no second one is added.
    if (!FDb.isOpen() && FErrors.isEmpty())
        Fail(QStringLiteral("数据报盘数据库未创建。"));
    // Statements still active on the connection can keep SQLite from committing, so they go first.
    FInserts.clear();
    const bool committed = FErrors.isEmpty() && FDb.commit();
    if (FErrors.isEmpty() && !committed)
        Fail(QStringLiteral("不能保存数据报盘数据库：%1").arg(FDb.lastError().text()));
    // Closed before the archive reads the file, so what is packed is the finished database.
    Close();
    bool packed = false;
    if (committed) {
        TveBackupFile archive;
        archive.BackupTitle = PackageTitle;
        archive.OnError = [this](int, const QString &text) { Fail(text); };
        // The count is tested as well because the reader accepts an archive with exactly one
        // entry.
        packed = archive.BackupFile(DatabaseFile(), target) && archive.FileCount() == 1;
        if (!packed)
            Fail(QStringLiteral("不能写数据报盘文件：%1").arg(QDir::toNativeSeparators(target)));
    }
    RemoveDatabaseFiles(DatabaseFile());
    return packed;
}

// ---------------------------------------------------------------- reading

TRpPackageReader::TRpPackageReader(const QString &scratchFolder)
    : FScratch(QDir::cleanPath(scratchFolder)), FConnection(NewConnectionName("RpPackageReader"))
{}

TRpPackageReader::~TRpPackageReader()
{
    Close();
}

QString TRpPackageReader::DatabaseFile() const
{
    return FScratch + QLatin1Char('/') + PackageDBName;
}

// Removes the database files too, unlike the writer's Close, which has to leave them for the
// archive step.
void TRpPackageReader::Close()
{
    DropConnection(FDb, FConnection);
    FTables.clear();
    RemoveDatabaseFiles(DatabaseFile());
}

TRpPackageOpen TRpPackageReader::Refuse(TRpPackageOpen status, const QString &detail)
{
    // Open passes FDetail itself in some calls; Close does not touch it, so the reason outlives
    // the clean-up.
    FDetail = detail;
    Close();
    return status;
}

// Trouble with the folder or the archive gives UnpackFailed, trouble with the content FormatWrong.
// Either way Refuse has removed the files, and FDetail holds the reason.
TRpPackageOpen TRpPackageReader::Open(const QString &archive)
{
    Close();
    FDetail.clear();
    if (!MakeScratchFolder(FScratch))
        return Refuse(TRpPackageOpen::UnpackFailed, QStringLiteral("no scratch folder"));
    if (!Unpack(archive))
        return Refuse(TRpPackageOpen::UnpackFailed, FDetail);
    if (!CheckDatabase())
        return Refuse(TRpPackageOpen::FormatWrong, FDetail);
    return TRpPackageOpen::Opened;
}

bool TRpPackageReader::Unpack(const QString &archive)
{
    if (!QFileInfo(archive).isFile()) {
        FDetail = QStringLiteral("no such file");
        return false;
    }
    TveBackupFile reader;
    reader.MaxRestoreBytes = MaxBytes;
    int entries = 0;
    // Every entry goes to the one fixed name; a second one is read past and refused below.
    reader.OnRestoreFile = [this, &entries](QString &fileName, qint32, bool &doRestore) {
        doRestore = ++entries == 1;
        fileName = DatabaseFile();
    };
    // A package is one file: a later volume is never asked for.
    reader.OnNeedDisk = [](quint16, bool &continueWork) { continueWork = false; };
    reader.OnError = [this](int, const QString &text) { FDetail = text; };
    const bool restored = reader.RestoreArchive(archive, FScratch);
    // Refused entries are counted as well, so an archive with two fails here even when restoring
    // went through. The count becomes the detail only if OnError left no text.
    if (!restored || entries != 1) {
        if (FDetail.isEmpty())
            FDetail = QStringLiteral("%1 entries").arg(entries);
        return false;
    }
    return true;
}

bool TRpPackageReader::CheckDatabase()
{
    QFile file(DatabaseFile());
    // SQLite would accept a file of zero length as an empty database; comparing the 16 header
    // bytes first refuses it.
    if (!file.open(QIODevice::ReadOnly) || file.read(SqliteHeader.size()) != SqliteHeader) {
        FDetail = QStringLiteral("no SQLite database");
        return false;
    }
    file.close();
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    // mode=rw: a file that is gone is an error, never a new empty database.
    FDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    // Encoding matters: a '?' or '#' in the folder's path would otherwise end the path part of the
    // URI.
    FDb.setDatabaseName(QUrl::fromLocalFile(DatabaseFile()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (!FDb.open()) {
        FDetail = FDb.lastError().text();
        return false;
    }
    QSqlQuery query(FDb);
    // quick_check gives a single row "ok" when it finds nothing wrong, otherwise rows that
    // describe the damage; the first of these goes into the detail.
    if (!query.exec(QStringLiteral("PRAGMA trusted_schema=OFF")) || !query.exec(QStringLiteral("PRAGMA quick_check"))
        || !query.next() || query.value(0).toString() != QLatin1String("ok")) {
        FDetail =
            QStringLiteral("quick_check: ") + (query.isValid() ? query.value(0).toString() : query.lastError().text());
        return false;
    }
    if (!query.exec(QStringLiteral("SELECT type, name FROM sqlite_master"))) {
        FDetail = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const QString type = query.value(0).toString();
        // Receiving updates the package: a trigger would run its own statements.
        if (type == QLatin1String("trigger") || type == QLatin1String("view")) {
            FDetail = QStringLiteral("%1 %2").arg(type, query.value(1).toString());
            return false;
        }
        if (type == QLatin1String("table"))
            FTables << query.value(1).toString();
    }
    // What refuses a package here is a missing column: extra columns pass, and so does a table
    // whose name ExpectedColumns does not know.
    for (const QString &table : std::as_const(FTables)) {
        const QSqlRecord columns = FDb.record(table);
        for (const QString &column : ExpectedColumns(table)) {
            if (columns.indexOf(column) < 0) {
                FDetail = QStringLiteral("%1 lacks %2").arg(table, column);
                return false;
            }
        }
    }
    // A package without this table, or with no row in it, passes. Each row present must hold 1;
    // null or unreadable gives no int, which is unequal to 1 and refuses.
    if (TableExists(QStringLiteral("RpExchange_Config"))) {
        if (!query.exec(QStringLiteral("SELECT IsBaseVersion FROM RpExchange_Config"))) {
            FDetail = query.lastError().text();
            return false;
        }
        while (query.next()) {
            if (PackageInt(query.value(0)) != 1) {
                FDetail = QStringLiteral("IsBaseVersion %1").arg(query.value(0).toString());
                return false;
            }
        }
    }
    return true;
}

// Answers from the list CheckDatabase filled, so it is false for each table before Open and after
// Close. Case is ignored, as SQLite does for table names.
bool TRpPackageReader::TableExists(const QString &table) const
{
    return FTables.contains(table, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- values

std::optional<qint32> PackageInt(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    double number = 0;
    bool ok = false;
    // SQLite does not hold a column to its declared type, so a number may arrive as integer,
    // double or text. The double 12.0 gives 12 and 12.5 none; the text " 42 " gives 42 and "4e2"
    // none.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qlonglong whole = value.toLongLong(&ok);
        if (!ok || whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint32(whole);
    }
    case QMetaType::Double: number = value.toDouble(&ok); break;
    case QMetaType::QString: {
        // Ten digits cover the largest qint32, 2147483647; 9999999999 matches too and is turned
        // away by the range test below.
        static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?\\d{1,10}\\s*$"));
        const QString text = value.toString();
        if (!decimal.match(text).hasMatch())
            return std::nullopt;
        number = text.trimmed().toDouble(&ok);
        break;
    }
    default: return std::nullopt;
    }
    // A double holds each qint32 exactly, so the comparison loses nothing. It has to precede the
    // cast, which is undefined for a value out of range.
    if (!ok || !std::isfinite(number) || number != std::trunc(number) || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}

std::optional<QDate> PackageDate(const QVariant &value)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = value.toString();
    if (value.typeId() != QMetaType::QString || !form.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks the form and this the calendar: 30 February has the right form and is
    // still refused.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString PackageText(const QVariant &value, int maxLength)
{
    // Null becomes an empty string, a negative maxLength means no limit, and the length counts
    // UTF-16 units.
    QString text = value.toString();
    if (maxLength >= 0 && text.size() > maxLength)
        text.truncate(maxLength);
    return text;
}
