#pragma once

#include <QDateTime>
#include <QString>

class TDMConn;
class TKoBackupFile;

// Backup, restore and compaction of the report database, on the embedded
// SQLite file and on a PostgreSQL server. Each closes the connection first;
// the next database access opens it again. Failures come back as false with
// a sentence in Chinese; nothing here shows a window.

// Data folder + "Backup/", created when missing.
QString GetBackupFolder();
// The archive written on exit: backup folder + prefix + the moment + ".korp".
QString ExitBackupFileName(const QString &prefix, const QDateTime &now);
// The main window's archive settings: title 弘嘉报表, fastest compression,
// restore all, one volume.
void PrepareBackupComponent(TKoBackupFile &backup);

// The archive entry a backup of the connection's engine holds: the database
// file on SQLite, a pg_dump custom-format dump on PostgreSQL.
QString BackupEntryName(const TDMConn &conn);

// Writes the database into archive: on SQLite a snapshot made by the engine
// (never the live file), on PostgreSQL a dump.
bool BackupDatabase(TDMConn &conn, TKoBackupFile &backup, const QString &archive, QString &error);

// Puts a backup archive back. The archive must hold the database of the
// connection's engine, and it is checked before anything is touched; the
// current database is kept as Data/KoRp2003.~~Bak first. The database is
// then either the restored one or, after any failure, the one before.
bool RestoreDatabase(TDMConn &conn, TKoBackupFile &backup, const QString &archive, QString &error);

// Compacts an SQLite file in place: the engine writes the compacted copy
// beside it (".~~Tmp"), which then replaces it; with keepCopy the file is
// first copied to ".~~Bak". False, touching nothing, when the file is missing
// or read-only; on every failure error (when given) names its cause. The
// password is not used by SQLite.
bool CompactAccessDatabase(const QString &fileName, const QString &password, bool keepCopy, QString *error = nullptr);

// The engine's compaction: the SQLite file as above, VACUUM (ANALYZE) on a
// server.
bool CompactDatabase(TDMConn &conn, QString &error);
