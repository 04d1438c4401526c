/*
 * Writes exchange packages, reads them back and feeds the reader damaged or unwanted ones. A
 * package is an archive holding one SQLite database: the writer goes through Begin, CreateTable,
 * InsertRow and Finish, and the reader through Open, queries and Close. Both work in a scratch
 * folder, and the tests list its files before and after to see what is left behind. Further tests
 * cover failed writes and the strict conversion of ids, dates and texts.
 */
#include "GbkCodec.h"
#include "KoBackup.h"
#include "RpPackageFile.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Builds a row as a source query would deliver it. Each field takes the type of its value, so the
// writer meets whole numbers, doubles, strings, QDate and QDateTime just as a test gives them.
QSqlRecord Record(std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    QSqlRecord record;
    for (const auto &[name, value] : fields) {
        QSqlField field(QString::fromLatin1(name), value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

// A file that cannot be opened gives the same empty result as an empty one, so compare against
// known content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces an existing file. A short write counts as failure.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below folder, as paths relative to it.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    // Links are listed but not entered, so the walk cannot leave the folder or run in circles.
    // Hidden files count too, but empty folders do not show up, and a folder that does not exist
    // gives an empty list.
    std::function<void(const QString &)> walk = [&](const QString &path) {
        for (const QFileInfo &info : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (info.isDir() && !info.isSymLink())
                walk(info.filePath());
            else
                files << root.relativeFilePath(info.filePath());
        }
    };
    walk(folder);
    // Directory order is not fixed, and the callers compare whole lists.
    files.sort();
    return files;
}

class RpPackageFileTest : public ::testing::Test
{
protected:
    QString Path(const QString &relative) const { return Dir.path() + QLatin1Char('/') + relative; }
    QString Scratch() const { return Path(QStringLiteral("RpExchange")); }

    // A package of the sending side's kinds of table, as a send writes one.
    bool WriteGoodPackage(const QString &target)
    {
        // The writer gets its own scratch folder, apart from the reader's, so leftovers can be
        // traced to one side.
        TRpPackageWriter writer(Path(QStringLiteral("SendScratch")));
        const TRpPackageTable classes = *PackageFixedTable(QStringLiteral("Rp_TBClass"));
        const TRpPackageTable units = PackageDWTable(true);
        // System 1, table set 2, sub-table 3 and three value columns: the table is read back as
        // Rp_SJ_1_2_3 with C1 to C3.
        const TRpPackageTable data = PackageDataTable(1, 2, 3, 3);
        const TRpPackageTable notes = *PackageFixedTable(QStringLiteral("Rp_SJ_NoteText"));
        const TRpPackageTable period = *PackageFixedTable(QStringLiteral("DateDWInfo"));
        const TRpPackageTable config = *PackageFixedTable(QStringLiteral("RpExchange_Config"));
        // Once a step fails, ok stays false and the later steps are skipped. Only Finish still
        // runs.
        bool ok = writer.Begin();
        for (const TRpPackageTable *table : {&classes, &units, &data, &notes, &period, &config})
            ok = ok && writer.CreateTable(*table);
        ok = ok
            && writer.InsertRow(
                classes,
                Record({{"sClassID", 1}, {"sName", QStringLiteral("人事报表")}, {"sDescript", QStringLiteral("007")}}));
        // The sending database's names in another case (PostgreSQL folds them).
        ok = ok
            && writer.InsertRow(units,
                                Record({{"SCLASSID", 1},
                                        {"stbid", 2},
                                        {"sdwid", 7},
                                        {"SFLAG", 1},
                                        {"sname", QStringLiteral("甲单位（总部）")},
                                        {"sdisporder", 1}}));
        // C2 is left out and has to read back as NULL. One date comes as QDate and the other as a
        // QDateTime at midnight, and both must end up as plain yyyy-MM-dd text. The flag 0 given
        // here reads back as 2.
        ok = ok
            && writer.InsertRow(data,
                                Record({{"sDWID", 7},
                                        {"sStartDate", QDate(2004, 5, 1)},
                                        {"sEndDate", QDateTime(QDate(2004, 6, 1), QTime(0, 0))},
                                        {"sFlag", 0},
                                        {"sRow", 1},
                                        {"C1", 1.5},
                                        {"C3", -2.25}}));
        // The dates are already text here, and no sFlag is given at all, yet it reads back as 2.
        // The text "1.50" would lose its last zero if it were stored as a number.
        ok = ok
            && writer.InsertRow(notes,
                                Record({{"sDWID", 7},
                                        {"sStartDate", QStringLiteral("2004-05-01")},
                                        {"sEndDate", QStringLiteral("2004-06-01")},
                                        {"sData", QStringLiteral("1.50")}}));
        ok = ok
            && writer.InsertRow(period,
                                Record({{"SendDate", QStringLiteral("2004-05至2004-06")},
                                        {"DWName", QStringLiteral("甲单位（总部）")},
                                        {"IsYearReport", 0}}));
        ok = ok && writer.InsertRow(config, Record({{"sVersion", QStringLiteral("2.0")}, {"IsBaseVersion", 1}}));
        // Finish stands first in the condition so that it runs even when an earlier step failed.
        // The && would otherwise skip it and the writer would not be closed off.
        return writer.Finish(target) && ok && writer.Errors().isEmpty();
    }

    // A database made by statements, packed alone as an exchange archive.
    bool PackDatabase(const QStringList &statements, const QString &target, const QString &dbName = PackageDBName)
    {
        const QString file = Path(QStringLiteral("Made/") + dbName);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A database left by an earlier call would make CREATE TABLE fail on a name already there.
        QFile::remove(file);
        {
            // The connection and the query live in this inner block because Qt wants them gone
            // before removeDatabase is called for their name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made"));
            db.setDatabaseName(file);
            bool ok = db.open();
            QSqlQuery query(db);
            for (const QString &sql : statements)
                ok = ok && query.exec(sql);
            // Closed before packing, so that the file on disk is complete when it is read.
            db.close();
            if (!ok)
                return false;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("made"));
        return Pack({file}, target);
    }

    static bool Pack(const QStringList &files, const QString &target)
    {
        // Packs with the exchange title but without the package writer, so a test can put contents
        // into an archive that the writer would not produce. The error handler stays silent, since
        // the return value tells the result.
        TveBackupFile archive;
        archive.BackupTitle = PackageTitle;
        archive.OnError = [](int, const QString &) {};
        return archive.BackupFiles(files, target);
    }

    QTemporaryDir Dir;
};

// Checks the round trip on three levels: the bytes of the archive, the single file inside it, and
// the rows of the database after the reader has opened it.
TEST_F(RpPackageFileTest, WrittenPackageReadsBackUnchanged)
{
    const QString target = Path(QStringLiteral("Out/甲单位.QZP"));
    // The target's folder has to exist beforehand, as Finish fails on a missing one.
    QDir().mkpath(Path(QStringLiteral("Out")));
    ASSERT_TRUE(WriteGoodPackage(target));
    // Nothing is left in the sender's scratch folder.
    EXPECT_EQ(FilesBelow(Path(QStringLiteral("SendScratch"))), QStringList());

    // The exchange form: the title's length first, no signature record.
    const QByteArray bytes = ReadAll(target);
    // The length counts GBK bytes, not characters.
    const QByteArray title = ToGbk(PackageTitle);
    ASSERT_EQ(title.size(), 13);
    // 13 is 0x0d, stored in four bytes with the lowest first. The size is given explicitly because
    // a plain C string would end at the first zero byte.
    EXPECT_EQ(bytes.left(4), QByteArray("\x0d\0\0\0", 4));
    EXPECT_EQ(bytes.mid(4, 13), title);

    // One entry, restoring to the database.
    TveBackupFile archive;
    // Unpacked a second time with the archive class alone, which shows that the content does not
    // depend on the package reader.
    ASSERT_TRUE(archive.RestoreArchive(target, Path(QStringLiteral("Plain"))));
    EXPECT_EQ(archive.FileCount(), 1);
    EXPECT_EQ(FilesBelow(Path(QStringLiteral("Plain"))), QStringList({QStringLiteral("rpexchangedtm.mdb")}));

    TRpPackageReader reader(Scratch());
    ASSERT_EQ(reader.Open(target), TRpPackageOpen::Opened) << reader.Detail().toStdString();
    // The names are spelled in different cases on purpose: the lookup must ignore case.
    for (const char *table :
         {"Rp_TBClass", "rp_dw", "RP_SJ_1_2_3", "Rp_SJ_NoteText", "DateDWInfo", "RpExchange_Config"})
        EXPECT_TRUE(reader.TableExists(QString::fromLatin1(table))) << table;
    EXPECT_FALSE(reader.TableExists(QStringLiteral("Rp_SJ_DataSpecial")));

    struct Case
    {
        const char *sql;
        QVariantList row;
    };
    // The typeof columns show that "007" and "1.50" stayed text and did not become 7 and 1.5. The
    // flags were written as 1, as 0 and not at all, and all three read back as 2. A column that
    // was not supplied, such as C2, is expected as NULL.
    const QList<Case> cases = {
        {"SELECT sDescript, typeof(sDescript), sName FROM Rp_TBClass", {"007", "text", "人事报表"}},
        {"SELECT sDWID, sFlag, sName, sDescript FROM Rp_DW", {7, 2, "甲单位（总部）", QVariant()}},
        {"SELECT sStartDate, sEndDate, sFlag, C1, C2, C3 FROM Rp_SJ_1_2_3",
         {"2004-05-01", "2004-06-01", 2, 1.5, QVariant(), -2.25}},
        {"SELECT sData, typeof(sData), sFlag FROM Rp_SJ_NoteText", {"1.50", "text", 2}},
        {"SELECT SendDate, DWName, IsYearReport FROM DateDWInfo", {"2004-05至2004-06", "甲单位（总部）", 0}},
        {"SELECT sVersion, IsBaseVersion FROM RpExchange_Config", {"2.0", 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The query is local to the loop body, so none is still using the database when Close is
        // called further down.
        QSqlQuery query(reader.Database());
        ASSERT_TRUE(query.exec(QString::fromUtf8(c.sql)) && query.next()) << query.lastError().text().toStdString();
        for (int i = 0; i < c.row.size(); ++i) {
            // Nulls are tested separately, because a null also converts to an empty string and
            // would pass for an empty text. Other values are compared as text, so 7 and "7" count
            // as equal here; the typeof columns cover the type.
            if (c.row[i].isNull())
                EXPECT_TRUE(query.value(i).isNull()) << "column " << i;
            else
                EXPECT_EQ(query.value(i).toString(), c.row[i].toString()) << "column " << i;
        }
        // One row was written per table, so a second one would be an error.
        EXPECT_FALSE(query.next());
    }
    EXPECT_EQ(FilesBelow(Scratch()), QStringList({PackageDBName}));
    // The unpacked data must not be readable by the group or by other users.
    EXPECT_EQ(QFile::permissions(Scratch()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    reader.Close();
    // Close removes the unpacked database, not just the connection.
    EXPECT_EQ(FilesBelow(Scratch()), QStringList());
}

// The work functions ignore what CreateTable and InsertRow return. The writer itself has to
// remember the failure, so that Finish refuses and an existing file at the target keeps its
// content.
TEST_F(RpPackageFileTest, AFailedTableOrRowLeavesTheTargetAlone)
{
    struct Case
    {
        const char *what;
        std::function<void(TRpPackageWriter &)> work;
    };
    const TRpPackageTable data = PackageDataTable(1, 2, 3, 1);
    const QList<Case> cases = {
        {"a row of a table never created",
         [&](TRpPackageWriter &writer) {
             writer.InsertRow(data, Record({{"sDWID", 1}}));
         }},
        {"a table created twice",
         [&](TRpPackageWriter &writer) {
             writer.CreateTable(data);
             writer.CreateTable(data);
         }},
        {"a row breaking the key",
         [&](TRpPackageWriter &writer) {
             writer.CreateTable(data);
             // The row is acceptable once. Inserted a second time it repeats the key, so only the
             // second insert is meant to fail.
             const QSqlRecord row = Record(
                 {{"sDWID", 1}, {"sStartDate", QDate(2004, 1, 1)}, {"sEndDate", QDate(2004, 1, 1)}, {"sRow", 1}});
             writer.InsertRow(data, row);
             writer.InsertRow(data, row);
         }},
        {"a date that is none",
         [&](TRpPackageWriter &writer) {
             writer.CreateTable(data);
             writer.InsertRow(data, Record({{"sDWID", 1}, {"sStartDate", QStringLiteral("5月")}}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = Path(QStringLiteral("old.QZP"));
        // Written afresh for each case, so one case cannot change the starting point of the next.
        ASSERT_TRUE(WriteAll(target, "the user's own file"));
        TRpPackageWriter writer(Path(QStringLiteral("SendScratch")));
        ASSERT_TRUE(writer.Begin());
        c.work(writer);
        EXPECT_FALSE(writer.Finish(target));
        EXPECT_FALSE(writer.Errors().isEmpty());
        EXPECT_EQ(ReadAll(target), QByteArray("the user's own file"));
        // A failed Finish has to clear the scratch folder just as a successful one does.
        EXPECT_EQ(FilesBelow(Path(QStringLiteral("SendScratch"))), QStringList());
    }
    // A folder that cannot be written: no package, and it says so.
    TRpPackageWriter writer(Path(QStringLiteral("SendScratch")));
    ASSERT_TRUE(writer.Begin());
    EXPECT_FALSE(writer.Finish(Path(QStringLiteral("no such folder/x.QZP"))));
    EXPECT_FALSE(writer.Errors().isEmpty());
}

// UnpackFailed is expected when the archive itself is refused, FormatWrong when it unpacks but the
// content is not an acceptable database. Whatever the reason, a refused Open must leave the folder
// as it was.
TEST_F(RpPackageFileTest, DamagedAndHostilePackagesAreRefusedInsideTheScratchFolder)
{
    const QString good = Path(QStringLiteral("good.QZP"));
    ASSERT_TRUE(WriteGoodPackage(good));
    const QByteArray goodBytes = ReadAll(good);
    // The smallest unit table that the reader accepts, as the entry with the odd name opens with
    // nothing else. In the trigger and view cases it therefore cannot be the cause of the refusal.
    const QString tables = QStringLiteral("CREATE TABLE Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder)");

    struct Case
    {
        const char *what;
        // Builds the input at the given path and returns false only if the preparation failed. The
        // case without a file returns true and creates nothing.
        std::function<bool(const QString &archive)> make;
        TRpPackageOpen expected;
        // Only the case about the size bound sets its own limit. It uses the good package, which
        // opens under the default, so 4096 bytes alone cause the refusal.
        qint64 maxBytes = TRpPackageReader::DefaultMaxBytes;
    };
    const QList<Case> cases = {
        {"the package itself", [&](const QString &a) { return QFile::copy(good, a); }, TRpPackageOpen::Opened},
        {"no file", [](const QString &) { return true; }, TRpPackageOpen::UnpackFailed},
        {"an empty file", [](const QString &a) { return WriteAll(a, {}); }, TRpPackageOpen::UnpackFailed},
        {"truncated", [&](const QString &a) { return WriteAll(a, goodBytes.left(goodBytes.size() / 2)); },
         TRpPackageOpen::UnpackFailed},
        {"random bytes", [](const QString &a) { return WriteAll(a, QByteArray(5000, '\x5a')); },
         TRpPackageOpen::UnpackFailed},
        {"inflating past the bound", [&](const QString &a) { return QFile::copy(good, a); },
         TRpPackageOpen::UnpackFailed, 4096},
        {"two entries",
         [&](const QString &a) {
             // Two entries are refused while unpacking, before anyone looks at the database, so
             // single letters are enough as content.
             return WriteAll(Path(QStringLiteral("Two/RpExchangeDTM.mdb")), "x")
                 && WriteAll(Path(QStringLiteral("Two/other.txt")), "y")
                 && Pack({Path(QStringLiteral("Two/RpExchangeDTM.mdb")), Path(QStringLiteral("Two/other.txt"))}, a);
         },
         TRpPackageOpen::UnpackFailed},
        {"an entry named ..\\..\\x", [&](const QString &a) { return PackDatabase({tables}, a, "..\\..\\x"); },
         TRpPackageOpen::Opened},
        {"a -journal entry alone",
         [&](const QString &a) {
             // The archive itself is well formed, so it unpacks. What comes out is a side file
             // without a database, which is a matter of format.
             const QString journal = Path(QStringLiteral("J/rpexchangedtm.mdb-journal"));
             return WriteAll(journal, QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0'))
                 && Pack({journal}, a);
         },
         TRpPackageOpen::FormatWrong},
        {"a Jet file",
         [&](const QString &a) {
             // 20 and 4076 bytes make 4096. The explicit length is needed because the text begins
             // with a zero byte.
             const QString jet = Path(QStringLiteral("Jet/RpExchangeDTM.mdb"));
             return WriteAll(jet, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4076, '\0'))
                 && Pack({jet}, a);
         },
         TRpPackageOpen::FormatWrong},
        {"a damaged database",
         [&](const QString &a) {
             // The first 16 bytes are those of a real SQLite file and the rest is not, so
             // recognising the header must not be enough for the reader.
             const QString file = Path(QStringLiteral("Bad/RpExchangeDTM.mdb"));
             return WriteAll(file, QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x07')) && Pack({file}, a);
         },
         TRpPackageOpen::FormatWrong},
        {"a trigger",
         [&](const QString &a) {
             // An update of Rp_DW would set this trigger off and write to Log, so the statements
             // that read or change a package would no longer be the only ones running.
             return PackDatabase({tables, "CREATE TABLE Log (x)",
                                  "CREATE TRIGGER t AFTER UPDATE ON Rp_DW BEGIN INSERT INTO Log VALUES (1); END"},
                                 a);
         },
         TRpPackageOpen::FormatWrong},
        {"a view",
         [&](const QString &a) {
             // The view takes the name of an ordinary package table, so a check by name alone
             // would let it through.
             return PackDatabase({tables, "CREATE VIEW Rp_TB AS SELECT 1"}, a);
         },
         TRpPackageOpen::FormatWrong},
        {"a unit table without its ids",
         [&](const QString &a) { return PackDatabase({"CREATE TABLE Rp_DW (sClassID, sTBID, sName)"}, a); },
         TRpPackageOpen::FormatWrong},
        {"a data table without its period",
         [&](const QString &a) { return PackDatabase({"CREATE TABLE Rp_SJ_1_2_3 (sDWID, sFlag, sRow, C1)"}, a); },
         TRpPackageOpen::FormatWrong},
        {"another version",
         [&](const QString &a) {
             // The version text equals that of the good package. IsBaseVersion is 0 here and 1
             // there, so that value decides.
             return PackDatabase({"CREATE TABLE RpExchange_Config (sVersion, IsBaseVersion, sDescript, sReserve, "
                                  "sReserve2, sReserve3)",
                                  "INSERT INTO RpExchange_Config VALUES ('2.0', 0, NULL, NULL, NULL, NULL)"},
                                 a);
         },
         TRpPackageOpen::FormatWrong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a folder of its own: the package and the scratch folder beside it.
        QTemporaryDir caseDir;
        const QString archive = caseDir.path() + QStringLiteral("/in.QZP");
        ASSERT_TRUE(c.make(archive));
        // Taken after the input was made, so the list holds in.QZP, or nothing in the case without
        // a file.
        const QStringList before = FilesBelow(caseDir.path());
        TRpPackageReader reader(caseDir.path() + QStringLiteral("/RpExchange"));
        reader.MaxBytes = c.maxBytes;
        EXPECT_EQ(reader.Open(archive), c.expected) << reader.Detail().toStdString();
        if (c.expected == TRpPackageOpen::Opened) {
            // An opened package adds exactly one file. The new name is appended last but sorts
            // before "in.QZP", as capitals come first, so the list has to be sorted again.
            QStringList opened = before + QStringList({"RpExchange/" + PackageDBName});
            opened.sort();
            EXPECT_EQ(FilesBelow(caseDir.path()), opened);
        } else
            EXPECT_EQ(FilesBelow(caseDir.path()), before);
        // Close is also called after a refused Open and must then change nothing.
        reader.Close();
        EXPECT_EQ(FilesBelow(caseDir.path()), before);
    }
}

// Values from a package may have any type, so the conversions accept a few exact forms and give
// nothing for the rest, instead of a guess.
TEST(RpPackageValuesTest, IdsDatesAndTextsReadStrictly)
{
    struct IntCase
    {
        QVariant value;
        std::optional<qint32> expected;
    };
    // Held in 64 bits so that max + 1 is 2147483648 and does not overflow before it reaches the
    // conversion.
    const qint64 max = std::numeric_limits<qint32>::max();
    // Whole values pass in several types: 3.0 gives 3 and " 8 " gives 8. A fraction, an exponent,
    // trailing text, a byte array, a null or a number outside 32 bits gives no value, while both
    // ends of the range still pass.
    for (const IntCase &c :
         {IntCase{5, 5}, IntCase{qlonglong(-7), -7}, IntCase{QStringLiteral("12"), 12},
          IntCase{QStringLiteral(" 8 "), 8}, IntCase{3.0, 3}, IntCase{3.5, std::nullopt},
          IntCase{QStringLiteral("1e3"), std::nullopt}, IntCase{QStringLiteral("abc"), std::nullopt},
          IntCase{QStringLiteral("1 or 1=1"), std::nullopt}, IntCase{QStringLiteral(""), std::nullopt},
          IntCase{qlonglong(max), qint32(max)}, IntCase{qlonglong(max + 1), std::nullopt},
          IntCase{QStringLiteral("-2147483648"), std::numeric_limits<qint32>::min()},
          IntCase{QStringLiteral("2147483648"), std::nullopt}, IntCase{1e300, std::nullopt},
          IntCase{QByteArray("5"), std::nullopt}, IntCase{QVariant(), std::nullopt}}) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Compared as optionals, so "no value" is not mistaken for 0.
        EXPECT_EQ(PackageInt(c.value), c.expected);
    }
    struct DateCase
    {
        QVariant value;
        QDate expected;
    };
    // Only the full ten-character form of a real day passes. Missing zeros, 30 February, an added
    // time, text after the date and the number 20040501 are refused.
    for (const DateCase &c :
         {DateCase{QStringLiteral("2004-05-01"), QDate(2004, 5, 1)}, DateCase{QStringLiteral("2004-5-1"), QDate()},
          DateCase{QStringLiteral("2004-02-30"), QDate()}, DateCase{QStringLiteral("2004-05-01T00:00:00"), QDate()},
          DateCase{QStringLiteral("2004-05-01' OR '1"), QDate()}, DateCase{20040501, QDate()},
          DateCase{QVariant(), QDate()}}) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // A refusal is turned into a null QDate, which the table above uses as its expected value.
        EXPECT_EQ(PackageDate(c.value).value_or(QDate()), c.expected);
    }
    // The limit counts characters, not bytes: three of the seven remain, although each takes
    // several bytes when encoded. A text shorter than the limit is returned as it is, with its
    // leading zeros.
    EXPECT_EQ(PackageText(QStringLiteral("甲单位（总部）"), 3), QStringLiteral("甲单位"));
    EXPECT_EQ(PackageText(QStringLiteral("007"), 100), QStringLiteral("007"));
}

} // namespace
