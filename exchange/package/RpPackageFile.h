#pragma once

#include "RpPackageSchema.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlQuery;
class QSqlRecord;

// The own exchange package on disk: one archive (the exchange form, title
// "KoZn 压缩文件") holding one SQLite database, the entry RpExchangeDTM.mdb.

inline const QString PackageDBName = QStringLiteral("RpExchangeDTM.mdb");
inline const QString PackageTitle = QStringLiteral("KoZn 压缩文件");
inline const QString PackageFormatWrongText = QStringLiteral("数据报盘文件格式不正确！");

// Makes one package. The database is built in a scratch folder inside one
// transaction; the package file appears at its target only whole, and only
// when every table and row went in. Failures are collected (Errors()), never
// shown here.
class TRpPackageWriter
{
public:
    // scratchFolder: where the database is built (made private when missing).
    explicit TRpPackageWriter(const QString &scratchFolder);
    ~TRpPackageWriter();
    TRpPackageWriter(const TRpPackageWriter &) = delete;
    TRpPackageWriter &operator=(const TRpPackageWriter &) = delete;

    // A fresh empty database; false when it cannot be made.
    bool Begin();
    // Creates the table; false (and an error) when it fails.
    bool CreateTable(const TRpPackageTable &table);
    // Inserts one row of a created table: the table's columns take the
    // record's fields of the same name (case ignored; a missing field is
    // NULL), values bound. A column named sFlag, in any case, holds 2. Dates
    // are stored as yyyy-MM-dd text.
    bool InsertRow(const TRpPackageTable &table, const QSqlRecord &row);
    // The same with the values in the table's column order (a missing one NULL).
    bool InsertValues(const TRpPackageTable &table, const QVariantList &values);
    // Where each of the table's columns lies in a record (case ignored; -1
    // when it has none): read once, a run of rows can be inserted by position.
    static QList<int> ColumnPositions(const TRpPackageTable &table, const QSqlRecord &record);
    // Commits, packs the database into target and removes it from the
    // scratch folder. False (target untouched) when anything failed before
    // or while packing.
    bool Finish(const QString &target);

    const QStringList &Errors() const { return FErrors; }
    QString DatabaseFile() const;

private:
    void Fail(const QString &text);
    void Close();

    QString FScratch;
    QString FConnection;
    QSqlDatabase FDb;
    // A table's insert, prepared once, with what each column stores.
    struct TPreparedInsert;
    QHash<QString, std::shared_ptr<TPreparedInsert>> FInserts;
    QStringList FErrors;
};

// How opening a package went.
enum class TRpPackageOpen {
    Opened,
    UnpackFailed, // no archive of one entry, or it inflates past the bound
    FormatWrong,  // the entry is no package database of ours
};

// Reads a package through one bounded path: the archive's single entry is
// restored, whatever its stored name, as RpExchangeDTM.mdb into a private
// scratch folder, then opened without creating and checked before any
// table is read. Nothing is written outside the scratch folder.
class TRpPackageReader
{
public:
    static constexpr qint64 DefaultMaxBytes = qint64(512) << 20;

    explicit TRpPackageReader(const QString &scratchFolder);
    ~TRpPackageReader();
    TRpPackageReader(const TRpPackageReader &) = delete;
    TRpPackageReader &operator=(const TRpPackageReader &) = delete;

    // The most bytes the entry may inflate to.
    qint64 MaxBytes = DefaultMaxBytes;

    TRpPackageOpen Open(const QString &archive);
    // Why the last Open failed, for the log.
    const QString &Detail() const { return FDetail; }
    // The open package database (valid after Opened).
    QSqlDatabase Database() const { return FDb; }
    QString DatabaseFile() const;
    // Whether the package holds the table, name compared without case.
    bool TableExists(const QString &table) const;
    // Closes the database and removes it from the scratch folder.
    void Close();

private:
    TRpPackageOpen Refuse(TRpPackageOpen status, const QString &detail);
    bool Unpack(const QString &archive);
    bool CheckDatabase();

    QString FScratch;
    QString FConnection;
    QSqlDatabase FDb;
    QStringList FTables;
    QString FDetail;
};

// Values read from a package, converted strictly before use: an id is an
// integer in int32 range (a whole REAL or decimal text also reads), a date is
// exactly yyyy-MM-dd, a text is cut to maxLength characters.
std::optional<qint32> PackageInt(const QVariant &value);
std::optional<QDate> PackageDate(const QVariant &value);
QString PackageText(const QVariant &value, int maxLength);
// The longest name of a unit, table set or sub-table read from a package:
// longer ones are cut.
constexpr int PackageNameLength = 100;
