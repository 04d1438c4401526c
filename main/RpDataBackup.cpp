#include "RpDataBackup.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "KoBackup.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <cstdio>

namespace {

const QString SqliteEntry = QStringLiteral("KoRp2003.mdb");
const QString ServerEntry = QStringLiteral("KoRp2003.dump");
const QByteArray SqliteHeader("SQLite format 3\0", 16);
const QByteArray DumpHeader("PGDMP");
// The tables a report database always has; a file without them is not one.
const QStringList CoreTables = {QStringLiteral("Jq_Config"), QStringLiteral("Rp_TBClass"), QStringLiteral("Rp_TB"),
                                QStringLiteral("Rp_ZB"), QStringLiteral("Rp_DW")};

QString WithExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + extension);
}

// The safety copy of the database a restore keeps.
QString RestoreCopyName()
{
    QDir().mkpath(DataPath(QStringLiteral("Data")));
    return DataPath(QStringLiteral("Data/KoRp2003.~~Bak"));
}

// A folder made for the user's data, private to the user when this made it.
bool MakeDataFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && MakePrivate(folder);
}

// A scratch folder inside the data folder, on the disk of the database, so
// that a restored file can be moved into place.
std::unique_ptr<QTemporaryDir> ScratchFolder(QString &error)
{
    QDir().mkpath(DataPath(QStringLiteral("Temp")));
    auto folder = std::make_unique<QTemporaryDir>(DataPath(QStringLiteral("Temp/KoRpBackup-XXXXXX")));
    if (!folder->isValid()) {
        error = QStringLiteral("不能创建临时文件夹：") + folder->errorString();
        folder.reset();
    }
    return folder;
}

QByteArray FileHead(const QString &fileName, int size)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

bool RemoveIfExists(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
    return QFile::remove(fileName);
}

// Moves source over target in one step (the same disk), else copies it.
bool ReplaceFile(const QString &source, const QString &target)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const QString partial = target + QStringLiteral(".part");
    RemoveIfExists(partial);
    return QFile::copy(source, partial)
        && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
}

// The file of the archive's entry name in folder, found without case.
QString FindEntry(const QString &folder, const QString &name)
{
    const QString found = FindNameWithoutCase(folder, name);
    return found.isEmpty() || !QFileInfo(QDir(folder).filePath(found)).isFile() ? QString()
                                                                                : QDir(folder).filePath(found);
}

// An SQLite report database: the file header, the engine's own check and
// the core tables. Opened read-only on a connection of its own.
bool CheckSqliteDatabase(const QString &fileName, QString &error)
{
    if (FileHead(fileName, SqliteHeader.size()) != SqliteHeader) {
        error = QStringLiteral("备份文件中的 KoRp2003.mdb 不是本系统的数据库。");
        return false;
    }
    const QString connection = QStringLiteral("KoRpRestoreCheck-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            const bool intact = query.exec(QStringLiteral("PRAGMA quick_check")) && query.next()
                && query.value(0).toString() == QLatin1String("ok");
            QStringList tables;
            if (intact && query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                while (query.next())
                    tables << query.value(0).toString();
            ok = intact;
            for (const QString &table : CoreTables)
                ok = ok && tables.contains(table, Qt::CaseInsensitive);
            if (!intact)
                error = QStringLiteral("备份文件中的数据库已损坏。");
            else if (!ok)
                error = QStringLiteral("备份文件中的 KoRp2003.mdb 不是本系统的数据库（缺少报表表）。");
        } else {
            error = QStringLiteral("备份文件中的 KoRp2003.mdb 不是本系统的数据库。");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Runs a PostgreSQL client program on the login's server database: the
// connection goes by the environment (never by arguments a name could turn
// into options), a password by a private password file.
class TPgClient
{
public:
    bool Run(const QString &program, const QStringList &arguments, QString &error)
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            error = QStringLiteral("找不到 PostgreSQL 的程序 %1（postgresql-client）。").arg(program);
            return false;
        }
        QProcess process;
        process.setProcessEnvironment(Environment(error));
        if (!error.isEmpty())
            return false;
        process.setProgram(path);
        process.setArguments(arguments);
        process.start();
        if (!process.waitForStarted()) {
            error = QStringLiteral("不能运行 %1：%2").arg(program, process.errorString());
            return false;
        }
        // The windows stay painted while the server works. The events may
        // see the end first: waiting on a finished process fails at once.
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            error = QStringLiteral("%1 失败：%2").arg(program, ClientError(process.readAllStandardError()));
            return false;
        }
        return true;
    }

    // What a client program said on failing, without the place in its
    // scratch script that psql puts before each message.
    static QString ClientError(const QByteArray &output)
    {
        static const QRegularExpression place(QStringLiteral("^psql:.*?:\\d+: "), QRegularExpression::MultilineOption);
        return QString::fromLocal8Bit(output).remove(place).trimmed();
    }

private:
    QProcessEnvironment Environment(QString &error)
    {
        const TLoginGlobals &login = LoginGlobals();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QString host = login.DataBase;
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const int port = colon > 0 ? host.mid(colon + 1).toInt(&portOk) : 0;
        if (portOk) {
            env.insert(QStringLiteral("PGPORT"), QString::number(port));
            host.truncate(colon);
        }
        env.insert(QStringLiteral("PGHOST"), host);
        env.insert(QStringLiteral("PGDATABASE"), login.DBCatalog);
        env.insert(QStringLiteral("PGUSER"), login.DBUser);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(login.ConnectTimeout));
        env.remove(QStringLiteral("PGPASSWORD"));
        if (!login.DBPassWord.isEmpty()) {
            QString escaped = login.DBPassWord;
            escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(':'), QLatin1String("\\:"));
            const QByteArray line = "*:*:*:*:" + escaped.toUtf8() + '\n';
            if (!FPassFile.open() || FPassFile.write(line) != line.size() || !FPassFile.flush())
                error = QStringLiteral("不能创建临时文件。");
            env.insert(QStringLiteral("PGPASSFILE"), FPassFile.fileName());
        }
        return env;
    }

    QTemporaryFile FPassFile; // readable by the user only
};

bool DumpServerDatabase(const QString &fileName, QString &error)
{
    return TPgClient().Run(QStringLiteral("pg_dump"),
                           {QStringLiteral("--format=custom"), QStringLiteral("--file=") + fileName}, error)
        && MakePrivate(fileName);
}

QString QuotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The schemas a dump creates, from its table of contents: lines
// "5; 2615 16389 SCHEMA - name owner".
bool DumpSchemas(const QString &dump, const QString &scratch, QStringList &schemas, QString &error)
{
    const QString list = QDir(scratch).filePath(QStringLiteral("restore.list"));
    if (!TPgClient().Run(QStringLiteral("pg_restore"),
                         {QStringLiteral("--list"), QStringLiteral("--file=") + list, dump}, error))
        return false;
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("不能读取临时文件 %1。").arg(QDir::toNativeSeparators(list));
        return false;
    }
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - (.+) \\S+$"));
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(file.readLine()).trimmed());
        if (match.hasMatch())
            schemas << match.captured(1);
    }
    return true;
}

// What runs before the dump's script in the restoring transaction: the
// schemas the dump holds go, with all they hold, and public is made again as
// a new database has it; a dump never creates public, it only says how the
// dumped one differed from that (its owner, grants and comment). Other
// schemas stay. The notices of the drops are not wanted before an error.
QString RestorePrelude(const QStringList &schemas)
{
    QStringList statements = {QStringLiteral("SET client_min_messages = warning;"),
                              QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE;")};
    for (const QString &schema : schemas)
        if (schema != QLatin1String("public"))
            statements << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(QuotedIdentifier(schema));
    statements << QStringLiteral("CREATE SCHEMA public AUTHORIZATION pg_database_owner;")
               << QStringLiteral("GRANT USAGE ON SCHEMA public TO PUBLIC;")
               << QStringLiteral("COMMENT ON SCHEMA public IS 'standard public schema';");
    return statements.join(QLatin1Char('\n'));
}

bool RestoreServerDatabase(TDMConn &conn, const QString &dump, const QString &scratch, QString &error)
{
    if (FileHead(dump, DumpHeader.size()) != DumpHeader) {
        error = QStringLiteral("备份文件中的 KoRp2003.dump 不是数据库服务器的备份。");
        return false;
    }
    // The dump as one script with its owners and grants, checked by
    // pg_restore before the server is touched.
    const QString script = QDir(scratch).filePath(QStringLiteral("restore.sql"));
    QStringList schemas;
    if (!TPgClient().Run(QStringLiteral("pg_restore"), {QStringLiteral("--file=") + script, dump}, error)
        || !DumpSchemas(dump, scratch, schemas, error))
        return false;
    const QString prelude = QDir(scratch).filePath(QStringLiteral("prelude.sql"));
    QFile preludeFile(prelude);
    const QByteArray preludeText = RestorePrelude(schemas).toUtf8();
    if (!preludeFile.open(QIODevice::WriteOnly) || preludeFile.write(preludeText) != preludeText.size()
        || !preludeFile.flush()) {
        error = QStringLiteral("不能写临时文件 %1。").arg(QDir::toNativeSeparators(prelude));
        return false;
    }
    preludeFile.close();
    conn.Close();
    if (!DumpServerDatabase(RestoreCopyName(), error)) {
        error = QStringLiteral("不能保存当前数据库的副本：") + error;
        return false;
    }
    // One transaction: the backup replaces today's database, or nothing
    // changes.
    return TPgClient().Run(QStringLiteral("psql"),
                           {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
                            QStringLiteral("--single-transaction"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                            QStringLiteral("--file=") + prelude, QStringLiteral("--file=") + script},
                           error);
}

bool RestoreSqliteDatabase(TDMConn &conn, const QString &restored, QString &error)
{
    if (!CheckSqliteDatabase(restored, error))
        return false;
    const QString database = LoginGlobals().DataBase;
    conn.Close();
    const QString copy = RestoreCopyName();
    if (!RemoveIfExists(copy) || !QFile::copy(database, copy) || !MakePrivate(copy)) {
        error = QStringLiteral("不能保存当前数据库的副本 KoRp2003.~~Bak，数据库未改动。");
        return false;
    }
    if (!ReplaceFile(restored, database)) {
        error = QStringLiteral("不能写入数据库文件 KoRp2003.mdb，数据库未改动。");
        return false;
    }
    if (conn.Connected())
        return true;
    // The old database goes back in place of one that does not open.
    if (RemoveIfExists(database) && QFile::copy(copy, database))
        error = QStringLiteral("恢复的数据库不能打开，已换回原来的数据库。");
    else
        error = QStringLiteral("恢复的数据库不能打开，也不能换回原来的数据库：它的副本是 %1。")
                    .arg(QDir::toNativeSeparators(copy));
    return false;
}

} // namespace

QString GetBackupFolder()
{
    const QString folder = DataPath(QStringLiteral("Backup/"));
    MakeDataFolder(folder);
    return folder;
}

QString ExitBackupFileName(const QString &prefix, const QDateTime &now)
{
    return GetBackupFolder() + prefix + now.toString(QStringLiteral("yyyy'年'MM'月'dd'日' hh'小时'mm'分'ss'秒'"))
        + QStringLiteral(".korp");
}

void PrepareBackupComponent(TKoBackupFile &backup)
{
    backup.BackupTitle = QStringLiteral("弘嘉报表");
    backup.SetBackupMode(bmAll);
    backup.CompressionLevel = clFastest;
    backup.RestoreMode = rmAll;
    backup.MaxSize = 0;
    backup.SetArchiveFlag = false;
    backup.RestoreFullPath = false;
    backup.SaveFileID = false;
}

QString BackupEntryName(const TDMConn &conn)
{
    return conn.Dialect().IsPostgreSQL() ? ServerEntry : SqliteEntry;
}

bool BackupDatabase(TDMConn &conn, TKoBackupFile &backup, const QString &archive, QString &error)
{
    const std::unique_ptr<QTemporaryDir> scratch = ScratchFolder(error);
    if (!scratch)
        return false;
    const QString snapshot = scratch->filePath(BackupEntryName(conn));
    // Reading the database or writing the copy into the scratch folder (a
    // full disk) may be what failed: the driver's text says which.
    const QString copyFailed =
        QStringLiteral("不能把数据库复制到临时文件夹 %1：").arg(QDir::toNativeSeparators(scratch->path()));
    if (conn.Dialect().IsPostgreSQL()) {
        conn.Close();
        if (!DumpServerDatabase(snapshot, error)) {
            error = copyFailed + error;
            return false;
        }
    } else {
        // The engine's own consistent copy, under the database's name.
        const bool copied = conn.ExecSQLParam(QStringLiteral("VACUUM INTO :file"), snapshot);
        const QString failure = conn.LastErrorText();
        conn.Close();
        if (!copied) {
            error = copyFailed + failure;
            return false;
        }
    }
    if (!backup.BackupFile(snapshot, archive)) {
        error = QStringLiteral("不能写备份文件 %1。").arg(QDir::toNativeSeparators(archive));
        return false;
    }
    return true;
}

bool RestoreDatabase(TDMConn &conn, TKoBackupFile &backup, const QString &archive, QString &error)
{
    const std::unique_ptr<QTemporaryDir> scratch = ScratchFolder(error);
    if (!scratch)
        return false;
    if (!backup.RestoreArchive(archive, scratch->path())) {
        error = QStringLiteral("备份文件已损坏，不能读出其中的数据库。");
        return false;
    }
    const QString entry = BackupEntryName(conn);
    const QString restored = FindEntry(scratch->path(), entry);
    if (restored.isEmpty()) {
        error = QStringLiteral("备份文件中没有 %1，不是本系统%2的备份。")
                    .arg(entry,
                         conn.Dialect().IsPostgreSQL() ? QStringLiteral("数据库服务器") : QStringLiteral("数据库文件"));
        return false;
    }
    if (conn.Dialect().IsPostgreSQL())
        return RestoreServerDatabase(conn, restored, scratch->path(), error);
    return RestoreSqliteDatabase(conn, restored, error);
}

bool CompactAccessDatabase(const QString &fileName, const QString &password, bool keepCopy, QString *error)
{
    Q_UNUSED(password);
    const auto fail = [error](const QString &cause) {
        if (error)
            *error = cause;
        return false;
    };
    const QFileInfo info(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!info.isFile())
        return fail(QStringLiteral("数据库文件 %1 不存在。").arg(shown));
    if (!info.isWritable())
        return fail(QStringLiteral("数据库文件 %1 是只读的。").arg(shown));
    const QString temporary = WithExtension(fileName, QStringLiteral(".~~Tmp"));
    const QString copy = WithExtension(fileName, QStringLiteral(".~~Bak"));
    if (!RemoveIfExists(temporary)) // left by an earlier run
        return fail(QStringLiteral("不能删除上次留下的 %1。").arg(QDir::toNativeSeparators(temporary)));
    if (keepCopy && (!RemoveIfExists(copy) || !QFile::copy(fileName, copy) || !MakePrivate(copy)))
        return fail(QStringLiteral("不能把数据库文件复制为 %1。").arg(QDir::toNativeSeparators(copy)));

    QString engineError;
    const QString connection = QStringLiteral("KoRpCompact-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(temporary);
            if (!query.exec())
                engineError = query.lastError().text();
        } else {
            engineError = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    QString cause;
    if (!engineError.isEmpty())
        cause = DatabaseErrorMessage(QStringLiteral("压缩数据库文件失败"), engineError);
    else if (!QFileInfo(temporary).isFile() || FileHead(temporary, SqliteHeader.size()) != SqliteHeader)
        cause = QStringLiteral("压缩后的文件 %1 不完整。").arg(QDir::toNativeSeparators(temporary));
    else if (!MakePrivate(temporary) || !ReplaceFile(temporary, fileName))
        cause = QStringLiteral("不能用压缩后的文件替换数据库文件 %1。").arg(shown);
    RemoveIfExists(temporary);
    return cause.isEmpty() || fail(cause);
}

bool CompactDatabase(TDMConn &conn, QString &error)
{
    if (conn.Dialect().IsPostgreSQL()) {
        if (conn.ExecSQL(QStringLiteral("VACUUM (ANALYZE)")))
            return true;
        error = conn.LastErrorText();
        return false;
    }
    conn.Close();
    const TLoginGlobals &login = LoginGlobals();
    return CompactAccessDatabase(login.DataBase, login.DBPassWord, true, &error);
}
