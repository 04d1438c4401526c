#pragma once
// The databases of the benchmarks: a fresh SQLite file or PostgreSQL database
// that the module's connection opens (the login globals point at it), and thin
// handles on the C interfaces the floors use. Any failure ends the program
// with "bench NAME: FAILED (...)".

#include "BenchRatio.h"
#include "PublicVar_Lib.h"
#include "RpUserKind.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <charconv>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>

// The period every benchmark row belongs to, as the module stores it.
inline QDate BenchPeriod()
{
    return QDate(2024, 1, 1);
}
inline const char *BenchPeriodText()
{
    return "2024-01-01";
}

// A figure as SQL or COPY text, exact.
inline void AppendNumber(std::string &text, double value)
{
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// An SQLite connection through the C interface.
class BenchSqlite
{
public:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

    explicit BenchSqlite(const QString &path)
    {
        BenchCheck(sqlite3_open(QFile::encodeName(path).constData(), &FDb) == SQLITE_OK, QStringLiteral("sqlite open"));
    }
    ~BenchSqlite() { sqlite3_close(FDb); }
    BenchSqlite(const BenchSqlite &) = delete;
    BenchSqlite &operator=(const BenchSqlite &) = delete;

    void Exec(const QString &sql)
    {
        if (sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            BenchFail(sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(FDb)));
    }
    Statement Prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        BenchCheck(sqlite3_prepare_v2(FDb, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK,
                   sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(FDb)));
        return Statement(statement, sqlite3_finalize);
    }
    // Steps a statement that returns no rows and resets it for the next values.
    void Run(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE)
            BenchFail(QString::fromUtf8(sqlite3_errmsg(FDb)));
        sqlite3_reset(statement);
    }

private:
    sqlite3 *FDb = nullptr;
};

// A PostgreSQL connection through libpq.
class BenchPg
{
public:
    explicit BenchPg(const std::string &conninfo) : FConn(PQconnectdb(conninfo.c_str()))
    {
        BenchCheck(PQstatus(FConn) == CONNECTION_OK,
                   QStringLiteral("PostgreSQL: ") + QString::fromUtf8(PQerrorMessage(FConn)));
        Exec("SET client_min_messages = warning");
    }
    ~BenchPg() { PQfinish(FConn); }
    BenchPg(const BenchPg &) = delete;
    BenchPg &operator=(const BenchPg &) = delete;

    PGconn *Handle() const { return FConn; }
    // Runs one statement (or several without parameters); the rows of the last, if any.
    std::unique_ptr<PGresult, void (*)(PGresult *)> Exec(const std::string &sql)
    {
        return Check(PQexec(FConn, sql.c_str()), sql);
    }
    std::unique_ptr<PGresult, void (*)(PGresult *)> Check(PGresult *result, const std::string &what)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
            BenchFail(QString::fromStdString(what.substr(0, 200)) + QStringLiteral(": ")
                      + QString::fromUtf8(PQerrorMessage(FConn)));
        return {result, PQclear};
    }

private:
    PGconn *FConn;
};

// A fresh database for the module and the floor: an SQLite file, or a private
// PostgreSQL database on the server of KORP_TEST_PG (a libpq conninfo),
// dropped at the end.
class BenchDatabase
{
public:
    explicit BenchDatabase(bool postgres) : FPostgres(postgres)
    {
        ResetLoginGlobals();
        // The administrator holds every right: the benchmarks time the work, not the rights checks.
        LoginGlobals().CurrentUser = RpAdministratorUser;
        if (!postgres) {
            FPath = FFolder.filePath(QStringLiteral("bench.db"));
            Reset();
            LoginGlobals().DataBase = FPath;
            LoginGlobals().DBCatalog.clear();
            return;
        }
        const QByteArray server = qgetenv("KORP_TEST_PG");
        BenchCheck(!server.isEmpty(),
                   QStringLiteral("KORP_TEST_PG names no PostgreSQL server; run it through scripts/bench"));
        FServer = server.toStdString();
        FName = "korp_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString();
        BenchPg(FServer).Exec("CREATE DATABASE " + FName);
        FConnInfo = FServer + " dbname=" + FName;
        // The module's login: the server's host (and port), user and the database.
        PQconninfoOption *options = PQconninfoParse(FConnInfo.c_str(), nullptr);
        QString host, port;
        for (PQconninfoOption *option = options; option && option->keyword; ++option) {
            const QString value = QString::fromUtf8(option->val ? option->val : "");
            if (qstrcmp(option->keyword, "host") == 0)
                host = value;
            else if (qstrcmp(option->keyword, "port") == 0)
                port = value;
            else if (qstrcmp(option->keyword, "user") == 0)
                LoginGlobals().DBUser = value;
            else if (qstrcmp(option->keyword, "password") == 0)
                LoginGlobals().DBPassWord = value;
        }
        PQconninfoFree(options);
        LoginGlobals().DataBase = port.isEmpty() ? host : host + QLatin1Char(':') + port;
        LoginGlobals().DBCatalog = QString::fromStdString(FName);
    }
    ~BenchDatabase()
    {
        if (FPostgres)
            BenchPg(FServer).Exec("DROP DATABASE IF EXISTS " + FName + " WITH (FORCE)");
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    bool IsPostgreSQL() const { return FPostgres; }
    const QString &SqlitePath() const { return FPath; }
    const std::string &PgConnInfo() const { return FConnInfo; }

    // Empties the database; no connection may be open on it.
    void Reset()
    {
        if (FPostgres) {
            BenchPg(FConnInfo).Exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
            return;
        }
        QFile::remove(FPath);
        QFile file(FPath); // an empty file is an empty SQLite database
        BenchCheck(file.open(QIODevice::WriteOnly), QStringLiteral("database file"));
    }

private:
    bool FPostgres;
    QTemporaryDir FFolder;
    QString FPath;
    std::string FServer, FName, FConnInfo;
};
