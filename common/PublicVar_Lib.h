#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

// The login and database values of the process (one set per deliverable).
// Libraries receive them on every export call; the main program sets them at
// login; the rest of the base library reads them instead of taking arguments.
struct TLoginGlobals
{
    QString CurrentUser;        // always upper case
    QString DataBase;           // SQLite file path, or the server's host ("host" or "host:port")
    QString DBPassWord;         // never logged or shown
    QString DBCatalog;          // server database name; empty for the embedded file
    QString DBUser;             // server login
    int ConnectTimeout = 10;    // seconds a server may take to accept a connection
    int StatementTimeout = 300; // seconds a server may take to answer one statement
    uint8_t DBType = 0;         // the personnel product's database kind
    bool IsMonthType = false;
    int32_t CurClassID = -1;
    int32_t CurTBID = -1;
    QDate ReportDate; // yearly mode: 1 January of the report year
};

// The process's login globals, set to their load values on first use.
TLoginGlobals &LoginGlobals();
// Back to the load values (libraries start every export call from them).
void ResetLoginGlobals();

// The shipped default of the database password setting.
QString DefaultDBPassWord();

// Points the login globals at the server database KoZnDBcfg.ini [Login]
// names (Server, Database, User); false, and nothing changed, when it names
// none (the embedded file is used then).
bool UseConfiguredServer();

// Folders and per-user names of the program. The settings files and the
// Export, Temp and View folders are those of the data folder (ProgramFolder.h);
// a folder that cannot be created raises std::runtime_error.
class TvePublicVar
{
public:
    static QString GetAppPath();      // ends in "/"
    static QString GetConfigFile();   // KoZncfg.ini
    static QString GetDBConfigFile(); // KoZnDBcfg.ini
    static QString GetExportPath();   // created when missing
    static QString GetTempPath();
    static QString GetViewPath();
    // The program's text viewer, started with a log's quoted path.
    static QString GetEditorExe();
    static uint8_t GetDBType();
    static void SetConnectionInfo(const QString &user, const QString &dataSource, const QString &dbName,
                                  const QString &dbLogin, const QString &password);
    static bool IsOrgCodeSet(const QString &codeId);
    static QString CleanIdentChars(const QString &text);
    // The computer's whole name (or the volume serial when it has none),
    // cleaned and cut at 50 GBK bytes.
    static QString GetStationName();
    static QString StationNameOf(const QString &computerName);
    // The login user and the station: names per-user, per-computer scratch
    // tables and files.
    static QString GetSessionName();
    static QString SessionNameOf(const QString &user, const QString &stationName);
    // A scratch table's name: prefix, session name, suffix, fitted to the
    // database identifier limit with a hash of the whole name, so that two
    // sessions never share a table however long their names.
    static QString GetSessionTableName(const QString &prefix, const QString &suffix);
};

// The database kind of the personnel product, read once from KoZnDBcfg.ini.
class TKoDBTypeMgr
{
public:
    TKoDBTypeMgr();
    uint8_t DBType() const { return FDBType; }
    static uint8_t ParseDBType(const QString &text);

private:
    uint8_t FDBType;
};

TKoDBTypeMgr &GetDBTypeMgr();

// Item type letter (S, N, D, M, C, any case) to its kind code 0..4; raises
// std::runtime_error "指标类型错误" for any other letter.
int ItemTypeToKind(const QString &typeLetter);
