/*
 * Checks backup, restore and compaction of the report database, both as a file and on a PostgreSQL
 * server. The usual course is to take Content as a text picture of the database, make a backup,
 * alter the data and compare pictures after a restore that worked or was refused. The fixture
 * holds the backup component and gathers its error codes in ComponentErrors. Tests or branches
 * meant for one engine return early on the other, and CompactAccessDatabase, which works on the
 * file itself, is called after the connection is closed.
 */
#include "GbkCodec.h"
#include "KoBackup.h"
#include "KorpDbTest.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "RpDataBackup.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Permission bits granted beyond the owner.
int OpenToOthers(const QString &path)
{
    // Zero means that the owner alone has access: mode 0600 gives 0, while 0644 leaves ReadGroup
    // and ReadOther.
    return int(QFile::permissions(path)
               & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
}

// Every row of every table, as sorted text: two databases with the same
// content give the same map.
QMap<QString, QStringList> Content(TDMConn &conn)
{
    QMap<QString, QStringList> content;
    // The table names are the keys, so a table added or lost makes two maps differ even if it is
    // empty.
    for (const QString &table : conn.TableNames()) {
        QStringList rows;
        QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT * FROM ") + table);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << FieldText(query.value(i));
            rows << fields.join(QLatin1Char('|'));
        }
        // A SELECT without ORDER BY promises no order, and a restored table may return its rows in
        // another one.
        rows.sort();
        content.insert(table.toLower(), rows);
    }
    return content;
}

// Gives the tests a small filled database and a backup component ready for use. Archives go to the
// test folder, apart from the database's own Data folder.
class RpDataBackup : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName, sDispOrder) VALUES (?, ?, ?)",
                   {{1, "年报", 1}, {2, "月报", 2}});
        Rp().PrepareZBDataTable(QStringLiteral("Rp_SJ_1_1_1"), 2); // false: it was made
        ASSERT_TRUE(Rp().TableExists(QStringLiteral("Rp_SJ_1_1_1")));
        // 0.1 has no exact binary form, so a backup that loses digits on the way would show in the
        // comparison; 1.5 is exact.
        InsertRows("INSERT INTO Rp_SJ_1_1_1 (sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {{1, QDate(2026, 1, 1), QDate(2026, 1, 1), 2, 1, 1.5, 0.1}});
        PrepareBackupComponent(BackupComponent);
        // Keeps the codes for the tests to check. Capturing this is sound as the component is a
        // member too and does not outlive the fixture.
        BackupComponent.OnError = [this](int code, const QString &) { ComponentErrors << code; };
    }

    // The default name differs from the made.KoRp of ArchiveOf, so a test can hold a real archive
    // and a made one side by side.
    QString Archive(const QString &name = QStringLiteral("test.KoRp")) const
    {
        return TestFolder() + QStringLiteral("/") + name;
    }

    // An archive of the backup format holding files of the given names and contents.
    QString ArchiveOf(const QMap<QString, QByteArray> &files)
    {
        // Deleted on return with the source files; the archive lies in the test folder and
        // remains.
        QTemporaryDir source;
        QStringList paths;
        for (auto it = files.begin(); it != files.end(); ++it) {
            // Closed, and so written out, at the end of each pass, before BackupFiles reads the
            // files by path.
            QFile file(source.filePath(it.key()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
            paths << file.fileName();
        }
        EXPECT_TRUE(BackupComponent.BackupFiles(paths, Archive(QStringLiteral("made.KoRp"))));
        return Archive(QStringLiteral("made.KoRp"));
    }

    // Changes after the backup that a restore must undo.
    void ChangeEverything()
    {
        // One change of each sort: a row lost, a value altered, a table added. A restore that
        // merely put rows back would leave the added table behind. A failed statement ends this
        // helper, not the test that called it.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DELETE FROM Rp_TBClass WHERE sClassID=1")));
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("UPDATE Rp_SJ_1_1_1 SET C1=99")));
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE Rp_SJ_9_9_9 (sDWID int)")));
    }

    TKoBackupFile BackupComponent;
    QList<int> ComponentErrors;
};

TEST_P(RpDataBackup, BackupThenRestoreGivesTheSameContent)
{
    if (IsSkipped())
        return;
    const QMap<QString, QStringList> before = Content(Conn());
    QString error;
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    ASSERT_TRUE(BackupComponent.IsBackupArchive(Archive()));
    ChangeEverything();
    // Guards the comparison at the end: if the changes did not show in Content, a restore that did
    // nothing would pass.
    ASSERT_NE(Content(Conn()), before);

    ASSERT_TRUE(RestoreDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    EXPECT_EQ(Content(Conn()), before);
    // The database as it was before the restore is kept under this name.
    EXPECT_TRUE(QFileInfo(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))).isFile());
    EXPECT_TRUE(ComponentErrors.isEmpty());
    EXPECT_TRUE(ConnectErrors().isEmpty());
}

TEST_P(RpDataBackup, TheArchiveHoldsASnapshotUnderTheDatabasesName)
{
    if (IsSkipped())
        return;
    QString error;
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    QFile archive(Archive());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    // The slash in front ties the match to the start of the file name. The names are looked for as
    // plain bytes in the archive, in lower case.
    const QByteArray entry = IsPostgreSQL() ? "/korp2003.dump" : "/korp2003.mdb";
    EXPECT_TRUE(bytes.contains(entry));
    // Not the live file: a copy in a scratch folder.
    EXPECT_FALSE(bytes.contains(ToGbk(DataPath(QStringLiteral("Data/KoRp2003.mdb")).toLower())));
    // Chinese text is looked for in its GBK bytes; a search for UTF-8 bytes would not match.
    EXPECT_TRUE(bytes.contains(ToGbk(QStringLiteral("弘嘉报表"))));
    // The scratch folder goes.
    EXPECT_TRUE(QDir(DataPath(QStringLiteral("Temp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_P(RpDataBackup, ArchivesThatDoNotHoldOurDatabaseChangeNothing)
{
    if (IsSkipped())
        return;
    QTemporaryDir other;
    QString foreignDatabase;
    {
        // An SQLite database without the report tables.
        const QString name = QStringLiteral("foreign");
        {
            // The inner block ends the handle's life before removeDatabase, which warns of a
            // connection still in use as long as a QSqlDatabase refers to it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(other.filePath(QStringLiteral("x.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a int)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        QFile file(other.filePath(QStringLiteral("x.db")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Base64 carries the binary file through a QString unchanged; the case below decodes it.
        foreignDatabase = QString::fromLatin1(file.readAll().toBase64());
    }
    const QString entry = IsPostgreSQL() ? QStringLiteral("KoRp2003.dump") : QStringLiteral("KoRp2003.mdb");
    struct Case
    {
        const char *what;
        QMap<QString, QByteArray> files;
        const char *reason;
    };
    // Each case passes the check that stopped the one before: no entry of the expected name, then
    // an entry that is no database, then a real database without the tables. On PostgreSQL a dump
    // is expected, so the SQLite file is refused for the same reason as the text.
    const Case cases[] = {
        {"another file", {{QStringLiteral("other.txt"), "x"}}, "没有"},
        {"text under the database's name", {{entry, "not a database"}}, "不是"},
        {"a database without the report tables",
         {{entry, QByteArray::fromBase64(foreignDatabase.toLatin1())}},
         IsPostgreSQL() ? "不是" : "缺少报表表"},
    };
    const QMap<QString, QStringList> before = Content(Conn());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(RestoreDatabase(Conn(), BackupComponent, ArchiveOf(c.files), error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // No safety copy yet: the archive is refused before the restore begins to touch the
        // database.
        EXPECT_FALSE(QFileInfo::exists(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))));
        EXPECT_EQ(Content(Conn()), before);
    }

    // A damaged archive: cut short.
    QString error;
    // Starts from a good archive, so that the missing half is the one thing wrong with it.
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error));
    QFile archive(Archive());
    ASSERT_TRUE(archive.resize(archive.size() / 2));
    EXPECT_FALSE(RestoreDatabase(Conn(), BackupComponent, Archive(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("损坏"))) << error.toStdString();
    EXPECT_EQ(Content(Conn()), before);
}

TEST_P(RpDataBackup, AFailedSafetyCopyRestoresNothing)
{
    if (IsSkipped() || IsPostgreSQL())
        return;
    QString error;
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error));
    ChangeEverything();
    // Taken after the changes: a refused restore has to leave the data as it stood just before,
    // not as it was at the backup.
    const QMap<QString, QStringList> changed = Content(Conn());
    // A folder where the copy goes cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(DataPath(QStringLiteral("Data/KoRp2003.~~Bak/x"))));
    // The subfolder x keeps the folder from being empty, so a plain remove does not clear the way
    // either.
    EXPECT_FALSE(RestoreDatabase(Conn(), BackupComponent, Archive(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("~~Bak"))) << error.toStdString();
    EXPECT_EQ(Content(Conn()), changed);
}

TEST_P(RpDataBackup, Compaction)
{
    if (IsSkipped())
        return;
    const QMap<QString, QStringList> before = Content(Conn());
    QString error;
    // A server has no local file to look at, so the unchanged content is what counts.
    if (IsPostgreSQL()) {
        EXPECT_TRUE(CompactDatabase(Conn(), error)) << error.toStdString();
        EXPECT_EQ(Content(Conn()), before);
        return;
    }
    const QString database = LoginGlobals().DataBase;
    // A leftover under the name of the working file must neither stop the compaction nor survive
    // it.
    const QString stale = DataPath(QStringLiteral("Data/KoRp2003.~~Tmp"));
    QFile staleFile(stale);
    ASSERT_TRUE(staleFile.open(QIODevice::WriteOnly));
    staleFile.write("left by an interrupted run");
    staleFile.close();
    EXPECT_TRUE(CompactDatabase(Conn(), error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))).size() > 0);
    EXPECT_EQ(Content(Conn()), before);

    // A missing or read-only file: false, nothing touched.
    Conn().Close();
    // A missing file must fail without a backup copy appearing for it.
    EXPECT_FALSE(CompactAccessDatabase(DataPath(QStringLiteral("Data/missing.mdb")), QString(), true));
    EXPECT_FALSE(QFileInfo::exists(DataPath(QStringLiteral("Data/missing.~~Bak"))));
    if (geteuid() != 0) { // the superuser writes read-only files
        // The compaction above left its copy here. With that gone, a file found afterwards could
        // come from the refused call alone.
        QFile::remove(DataPath(QStringLiteral("Data/KoRp2003.~~Bak")));
        QFile::setPermissions(database, QFileDevice::ReadOwner);
        EXPECT_FALSE(CompactAccessDatabase(database, QString(), true));
        EXPECT_FALSE(QFileInfo::exists(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))));
        // Made writable again so that the tests' connection can use the file as before.
        QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    EXPECT_EQ(Content(Conn()), before);
}

// Each way a compaction fails is named, down to the engine's own words.
TEST_P(RpDataBackup, AFailedCompactionNamesItsCause)
{
    if (IsSkipped())
        return;
    if (IsPostgreSQL())
        GTEST_SKIP() << "a file database only";
    Conn().Close();
    const QString garbage = DataPath(QStringLiteral("Data/garbage.mdb"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes lack the header of an SQLite file, so the refusal comes from the engine, and its
    // own English words are expected in the error.
    file.write(QByteArray(4096, 'z'));
    file.close();
    const QString database = LoginGlobals().DataBase;
    // A blocked folder ends in /x: making it turns the path before it, where the compaction wants
    // to put a file, into a folder that is not empty.
    const struct
    {
        QString file, blockedFolder, cause;
    } cases[] = {
        {DataPath(QStringLiteral("Data/missing.mdb")), QString(), QStringLiteral("不存在")},
        {garbage, QString(), QStringLiteral("file is not a database")},
        {database, DataPath(QStringLiteral("Data/KoRp2003.~~Bak/x")), QStringLiteral("KoRp2003.~~Bak")},
        {database, DataPath(QStringLiteral("Data/KoRp2003.~~Tmp/x")), QStringLiteral("KoRp2003.~~Tmp")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        if (!c.blockedFolder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(c.blockedFolder));
        }
        QString error;
        EXPECT_FALSE(CompactAccessDatabase(c.file, QString(), true, &error));
        EXPECT_TRUE(error.contains(c.cause)) << error.toStdString();
        if (!c.blockedFolder.isEmpty()) {
            // Takes the parent, for example KoRp2003.~~Bak with its x. Left in place, it would
            // also block the next case, which is to fail at ~~Tmp.
            ASSERT_TRUE(QDir(QFileInfo(c.blockedFolder).path()).removeRecursively());
        }
    }
    // The window's message gets the cause.
    ASSERT_TRUE(QDir().mkpath(cases[2].blockedFolder));
    // Uses the ~~Bak case again by its index, so the order of the cases above matters. This call
    // goes through the connection, as the program's window does.
    QString error;
    EXPECT_FALSE(CompactDatabase(Conn(), error));
    EXPECT_TRUE(error.contains(cases[2].cause)) << error.toStdString();
    // The failed compaction must leave a connection that can still be queried.
    EXPECT_EQ(Conn().QueryInt("select count(*) from Jq_Config"), 1);
}

TEST_P(RpDataBackup, ExitBackupNames)
{
    if (IsSkipped())
        return;
    // Numbers are padded to two digits, so 9:08:07 on March 5 gives 03, 05, 09, 08 and 07 and
    // names sort by time. With an empty prefix the name starts with the year.
    EXPECT_EQ(ExitBackupFileName(QString(), QDateTime(QDate(2026, 3, 5), QTime(9, 8, 7))),
              DataPath(QStringLiteral("Backup/2026年03月05日 09小时08分07秒.korp")));
    EXPECT_EQ(ExitBackupFileName(QStringLiteral("汇总"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
              DataPath(QStringLiteral("Backup/汇总2026年12月31日 23小时59分59秒.korp")));
    // The folder has to be there once a name has been given out, ready for the archive.
    EXPECT_TRUE(QFileInfo(DataPath(QStringLiteral("Backup"))).isDir());
}

TEST_P(RpDataBackup, WhatTheProgramWritesIsPrivate)
{
    if (IsSkipped())
        return;
    QString error;
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    EXPECT_EQ(OpenToOthers(Archive()), 0);
    EXPECT_EQ(OpenToOthers(GetBackupFolder()), 0);
    ASSERT_TRUE(RestoreDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    EXPECT_EQ(OpenToOthers(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))), 0);
    // The checks that follow look at the database file, which a server does not have here.
    if (IsPostgreSQL())
        return;
    const QString database = LoginGlobals().DataBase;
    EXPECT_EQ(OpenToOthers(database), 0);
    // A database open to all before is private once compacted, and so is its copy.
    Conn().Close();
    // Opens the file to others on purpose: a compaction that carried the old permissions over to
    // the new file would fail the next checks.
    ASSERT_TRUE(QFile::setPermissions(database, QFile::permissions(database) | QFile::ReadOther));
    EXPECT_TRUE(CompactDatabase(Conn(), error)) << error.toStdString();
    EXPECT_EQ(OpenToOthers(database), 0);
    EXPECT_EQ(OpenToOthers(DataPath(QStringLiteral("Data/KoRp2003.~~Bak"))), 0);
}

TEST_P(RpDataBackup, AFullDiskIsToldAndLeavesNoArchive)
{
    if (IsSkipped())
        return;
    SmallDisk disk(4096);
    // Not every machine can set up such a disk; the test is then skipped with the reason.
    if (!disk.Valid())
        GTEST_SKIP() << disk.Why().toStdString();
    disk.Fill();
    QString error;
    EXPECT_FALSE(BackupDatabase(Conn(), BackupComponent, disk.FilePath(QStringLiteral("full.KoRp")), error));
    EXPECT_TRUE(error.contains(QStringLiteral("不能写备份文件"))) << error.toStdString();
    // One report to OnError, not one for each failed write.
    EXPECT_EQ(ComponentErrors, QList<int>({4}));
    // A partly written archive could be taken for a good backup, so not even a fragment may stay.
    EXPECT_TRUE(QDir(disk.Path()).isEmpty());

    // The scratch folder full: its writing failed, not the database's reading.
    ComponentErrors.clear();
    ASSERT_TRUE(QDir().mkpath(DataPath(QStringLiteral("Temp"))));
    // Sits on the Temp folder, where the backup builds its snapshot. The archive's own folder has
    // room this time, so the error must name the scratch folder.
    SmallDisk scratch(DataPath(QStringLiteral("Temp")), 4096);
    // Asserted, not skipped: the first disk has shown that this machine can do it.
    ASSERT_TRUE(scratch.Valid());
    scratch.Fill();
    error.clear();
    EXPECT_FALSE(BackupDatabase(Conn(), BackupComponent, Archive(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("临时文件夹"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("不能读取数据库"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Archive()));
}

// A role of the test server for the test's life.
class TTestRole
{
public:
    TTestRole(TDMConn &conn, const QString &name) : FConn(conn), FName(name)
    {
        // Roles belong to the whole server, not to one database, so one left by a broken run would
        // make CREATE ROLE fail.
        Drop();
        EXPECT_TRUE(FConn.ExecSQL(QStringLiteral("CREATE ROLE ") + FName));
    }
    ~TTestRole() { Drop(); }
    const QString &Name() const { return FName; }

private:
    void Drop()
    {
        // DROP OWNED BY fails for a role that does not exist. The name is compared as it stands
        // here but written unquoted in the statements, which fold it to lower case, so it has to
        // be given in lower case.
        if (FConn.QueryIntParam(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :name"), FName) == 0)
            return;
        // Has to come first: the server refuses to drop a role that still owns objects or holds
        // privileges. This removes its tables and grants in the current database.
        FConn.ExecSQL(QStringLiteral("DROP OWNED BY ") + FName);
        FConn.ExecSQL(QStringLiteral("DROP ROLE ") + FName);
    }

    TDMConn &FConn;
    QString FName;
};

TEST_P(RpDataBackup, AServerRestoreBringsBackWhatTheDumpHolds)
{
    if (IsSkipped() || !IsPostgreSQL())
        return;
    // The process number keeps test runs on the same server from sharing a role.
    TTestRole reader(Conn(), QStringLiteral("korp_reader_%1").arg(getpid()));
    // Owner and access list of the public schema in one string. The list is null while the
    // defaults apply, and without coalesce the whole string would be null too.
    const QString publicState = QStringLiteral("SELECT nspowner::regrole::text || ' ' || coalesce(nspacl::text, '') "
                                               "FROM pg_namespace WHERE nspname = 'public'");
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + reader.Name()));
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("GRANT SELECT ON Rp_TBClass TO ") + reader.Name()));
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE SCHEMA korp_extra")));
    // Removes the schema even when an ASSERT leaves the test early. Declared after reader, it is
    // destroyed before the role is dropped.
    struct TDropExtra
    {
        TDMConn &Conn;
        ~TDropExtra() { Conn.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS korp_extra CASCADE")); }
    } dropExtra{Conn()};
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE korp_extra.notes (a int)")));
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("INSERT INTO korp_extra.notes VALUES (7)")));
    const QMap<QString, QStringList> before = Content(Conn());
    const QString publicBefore = Conn().QueryStr(publicState);

    QString error;
    ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    ChangeEverything();
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("INSERT INTO korp_extra.notes VALUES (8)")));
    ASSERT_TRUE(RestoreDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();

    EXPECT_EQ(Content(Conn()), before);
    // The 8 was inserted after the backup; a restore that only added to the schema would give more
    // than "7".
    EXPECT_EQ(Conn().QueryStr(QStringLiteral("SELECT string_agg(a::text, ',') FROM korp_extra.notes")), "7");
    EXPECT_EQ(Conn().QueryStr(publicState), publicBefore);
    // Without a FROM there is one row to count, so the query gives 1 if the role has the privilege
    // and 0 if not.
    EXPECT_EQ(
        Conn().QueryIntParam(QStringLiteral("SELECT count(*) WHERE has_schema_privilege(:role, 'public', 'USAGE')"),
                             reader.Name()),
        1);
    EXPECT_EQ(
        Conn().QueryIntParam(QStringLiteral("SELECT count(*) WHERE has_table_privilege(:role, 'rp_tbclass', 'SELECT')"),
                             reader.Name()),
        1);
}

TEST_P(RpDataBackup, AFailedServerRestoreShowsItsErrorAndChangesNothing)
{
    if (IsSkipped() || !IsPostgreSQL())
        return;
    QString error;
    {
        // A table whose owner is gone by the time of the restore.
        TTestRole owner(Conn(), QStringLiteral("korp_gone_%1").arg(getpid()));
        // When the block ends, the role's destructor drops this table along with the role. The
        // dump still names the role as owner, so the restore meets an error partway.
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE Rp_Owned (a int)")));
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("ALTER TABLE Rp_Owned OWNER TO ") + owner.Name()));
        ASSERT_TRUE(BackupDatabase(Conn(), BackupComponent, Archive(), error)) << error.toStdString();
    }
    ChangeEverything();
    // Taken after the role and its table are gone and the data is changed, which is the state the
    // failed restore has to leave.
    const QMap<QString, QStringList> changed = Content(Conn());
    EXPECT_FALSE(RestoreDatabase(Conn(), BackupComponent, Archive(), error));
    // The server's error has to come right at the start, not after other output. The test stops
    // before the process number, which differs from run to run.
    EXPECT_TRUE(error.startsWith(QStringLiteral("psql 失败：ERROR:  role \"korp_gone_"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("NOTICE"))) << error.toStdString();
    EXPECT_EQ(Content(Conn()), changed);
}

KORP_DB_TEST_ENGINES(RpDataBackup);

} // namespace
