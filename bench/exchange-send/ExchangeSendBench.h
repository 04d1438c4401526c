#pragma once
// What the exchange-send benchmarks share: one month of a table set of 500
// units x 20 sub-tables x 50 rows x 20 figures in the report database; our
// side sends all units into an own package as 生成报送盘 does (the check
// formulas of libRpAssist.so included); the floor reads the same rows, writes
// them into a fresh SQLite file through the SQLite C interface in one
// transaction and deflates that file with zlib in 16 KB blocks. Both outputs
// are read back and checked; the peak memory of the process is reported.

#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpExchangeUnt.h"
#include "DMRpUnt.h"
#include "RpPackageFile.h"
#include "RpSchema_Lib.h"
#include "SendDataUnt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>
#include <sys/resource.h>
#include <zlib.h>

namespace ExchangeSend {

constexpr int kUnits = 500, kSubTables = 20, kRows = 50, kColumns = 20;
constexpr int kBlock = 16 * 1024;

inline double Figure(int unit, int zb, int row, int col)
{
    return unit * 100000.0 + zb * 1000 + row * 20 + col + 0.5;
}
// The sum of one column's figures over a sub-table's rows of every unit.
inline double ColumnSum(int zb, int col)
{
    double sum = 0;
    for (int unit = 1; unit <= kUnits; ++unit)
        for (int row = 1; row <= kRows; ++row)
            sum += Figure(unit, zb, row, col);
    return sum;
}

inline QString Target()
{
    return BenchFile(QStringLiteral("send.QZP"));
}

// The report database with the table set and its figures (kind 1), and the
// program folder holding the wizards library.
inline void MakeDatabase(TDMConn &conn)
{
    TDMRp rp(&conn);
    BenchCheck(CreateRpSchema(conn), QStringLiteral("schema: ") + conn.LastErrorText());
    BenchCheck(
        conn.ExecSQL(QStringLiteral("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (1, 1, '系统')"))
            && conn.ExecSQL(
                QStringLiteral("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (1, 1, 1, '套表')")),
        conn.LastErrorText());
    BenchCheck(conn.BeginTrans(), QStringLiteral("begin"));
    for (int zb = 1; zb <= kSubTables; ++zb)
        BenchCheck(conn.ExecSQLValues(QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder, "
                                                     "sDataRows, sDataCols, sFixedRows, sFixedCols, "
                                                     "sIsStandardTable) VALUES (1, 1, ?, ?, ?, ?, ?, 1, 1, ?)"),
                                      {zb, QStringLiteral("子表%1").arg(zb), zb, kRows, kColumns, true}),
                   conn.LastErrorText());
    for (int unit = 1; unit <= kUnits; ++unit)
        BenchCheck(conn.ExecSQLValues(QStringLiteral("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, "
                                                     "sDispOrder) VALUES (1, 1, ?, 1, ?, ?)"),
                                      {unit, QStringLiteral("单位%1").arg(unit), unit}),
                   conn.LastErrorText());
    BenchCheck(conn.CommitTrans(), QStringLiteral("commit"));
    const QDate period = BenchPeriod();
    for (int zb = 1; zb <= kSubTables; ++zb) {
        QVector<TZBDataRow> rows;
        for (int unit = 1; unit <= kUnits; ++unit)
            for (int row = 1; row <= kRows; ++row) {
                TZBDataRow data{unit, period, period, 1, row, {}};
                for (int col = 1; col <= kColumns; ++col)
                    data.Values << Figure(unit, zb, row, col);
                rows << data;
            }
        BenchCheck(rp.WriteZBData(GetZBDataTableName(1, 1, zb), kColumns, rows), QStringLiteral("figures"));
    }
    // The program folder: the wizards library whose check every send runs.
    const QString home = BenchFile(QStringLiteral("home"));
    QDir().mkpath(home);
    QFile::remove(home + QStringLiteral("/libRpAssist.so"));
    BenchCheck(QFile::link(QStringLiteral(KORP_ASSIST_LIBRARY), home + QStringLiteral("/libRpAssist.so")),
               QStringLiteral("wizards library"));
    qputenv("KORP_HOME", QFile::encodeName(home));
}

// Our side: one send of every unit.
inline void Send(TDMConn &conn)
{
    TDMRp rp(&conn);
    TDMRpExchange exchange(conn, rp);
    TSendData send(exchange);
    send.ClassID = 1;
    send.ClassName = QStringLiteral("系统");
    send.TBs = {{1, QStringLiteral("套表")}};
    for (int unit = 1; unit <= kUnits; ++unit)
        send.DWNames << QStringLiteral("单位%1").arg(unit);
    send.StartDate = send.EndDate = BenchPeriod();
    send.DWFlag = 1;
    BenchCheck(send.Execute(Target()) == TSendResult::Sent, QStringLiteral("send: ") + send.Message());
}

// Every sub-table's rows and column sums in a database of the package's
// tables; the figures counted.
inline std::int64_t CheckTables(const std::function<std::pair<qint64, std::vector<double>>(int zb)> &read)
{
    std::int64_t checked = 0;
    for (int zb = 1; zb <= kSubTables; ++zb) {
        const auto [rows, sums] = read(zb);
        BenchCheck(rows == qint64(kUnits) * kRows, QStringLiteral("sub-table %1: %2 rows").arg(zb).arg(rows));
        for (int col = 1; col <= kColumns; ++col)
            BenchCheck(sums[size_t(col - 1)] == ColumnSum(zb, col),
                       QStringLiteral("sub-table %1 C%2 sums to %3").arg(zb).arg(col).arg(sums[size_t(col - 1)]));
        checked += rows * kColumns;
    }
    return checked;
}

inline QString SumsSelect(int zb)
{
    QString sql = QStringLiteral("SELECT COUNT(*)");
    for (int col = 1; col <= kColumns; ++col)
        sql += QStringLiteral(", SUM(C%1)").arg(col);
    return sql + QStringLiteral(" FROM ") + GetZBDataTableName(1, 1, zb);
}

// The package read back through the bounded path.
inline std::int64_t CheckPackage()
{
    TRpPackageReader reader(BenchFile(QStringLiteral("check")));
    BenchCheck(reader.Open(Target()) == TRpPackageOpen::Opened, QStringLiteral("package: ") + reader.Detail());
    return CheckTables([&](int zb) {
        QSqlQuery query(reader.Database());
        BenchCheck(query.exec(SumsSelect(zb)) && query.next(), QStringLiteral("package sums"));
        std::vector<double> sums;
        for (int col = 1; col <= kColumns; ++col)
            sums.push_back(query.value(col).toDouble());
        return std::make_pair(query.value(0).toLongLong(), sums);
    });
}

// The floor's output: a fresh SQLite file of the data tables, written in one
// transaction, then deflated in 16 KB blocks.
class FloorPackage
{
public:
    FloorPackage() : FPath(BenchFile(QStringLiteral("floor.db")))
    {
        QFile::remove(FPath);
        FDb = std::make_unique<BenchSqlite>(FPath);
        FDb->Exec(QStringLiteral("BEGIN"));
        QString columns, marks;
        for (int col = 1; col <= kColumns; ++col) {
            columns += QStringLiteral(", C%1 REAL").arg(col);
            marks += QStringLiteral(", ?");
        }
        for (int zb = 1; zb <= kSubTables; ++zb) {
            const QString table = GetZBDataTableName(1, 1, zb);
            FDb->Exec(QStringLiteral("CREATE TABLE %1 (sDWID INTEGER, sStartDate TEXT, sEndDate TEXT, sFlag INTEGER, "
                                     "sRow INTEGER%2, PRIMARY KEY (sDWID, sStartDate, sEndDate, sFlag, sRow))")
                          .arg(table, columns));
            FInserts.push_back(
                FDb->Prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, 2, ?%2)").arg(table, marks)));
        }
    }
    // One row: unit, period text, row, figures.
    void Insert(int zb, int unit, const char *period, int row, const double *figures)
    {
        sqlite3_stmt *insert = FInserts[size_t(zb - 1)].get();
        sqlite3_bind_int(insert, 1, unit);
        sqlite3_bind_text(insert, 2, period, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, period, -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, row);
        for (int col = 0; col < kColumns; ++col)
            sqlite3_bind_double(insert, 5 + col, figures[col]);
        FDb->Run(insert);
    }
    // Commits, closes and deflates the file.
    void Finish()
    {
        FInserts.clear();
        FDb->Exec(QStringLiteral("COMMIT"));
        FDb.reset();
        Deflate(FPath, BenchFile(QStringLiteral("floor.zlib")));
    }
    // The file written, read back; the deflated stream there.
    static std::int64_t CheckOutput()
    {
        BenchCheck(QFileInfo(BenchFile(QStringLiteral("floor.zlib"))).size() > 0, QStringLiteral("floor deflated"));
        BenchSqlite db(BenchFile(QStringLiteral("floor.db")));
        return CheckTables([&](int zb) {
            auto select = db.Prepare(SumsSelect(zb));
            BenchCheck(sqlite3_step(select.get()) == SQLITE_ROW, QStringLiteral("floor sums"));
            std::vector<double> sums;
            for (int col = 1; col <= kColumns; ++col)
                sums.push_back(sqlite3_column_double(select.get(), col));
            return std::make_pair(qint64(sqlite3_column_int64(select.get(), 0)), sums);
        });
    }

private:
    static void Deflate(const QString &from, const QString &to)
    {
        static char in[kBlock], out[kBlock];
        QFile source(from), target(to);
        BenchCheck(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate),
                   QStringLiteral("floor files"));
        z_stream stream{};
        BenchCheck(deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK, QStringLiteral("deflateInit"));
        int flush = Z_NO_FLUSH;
        do {
            const qint64 length = source.read(in, kBlock);
            flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef *>(in);
            stream.avail_in = uInt(qMax<qint64>(length, 0));
            do {
                stream.next_out = reinterpret_cast<Bytef *>(out);
                stream.avail_out = kBlock;
                deflate(&stream, flush);
                const qint64 produced = kBlock - stream.avail_out;
                BenchCheck(target.write(out, produced) == produced, QStringLiteral("floor write"));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&stream);
    }

    QString FPath;
    std::unique_ptr<BenchSqlite> FDb;
    std::vector<BenchSqlite::Statement> FInserts;
};

// The closing line of the peak memory.
inline void ReportPeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("bench %s: peak memory %.1f MB\n", BenchName(), usage.ru_maxrss / 1024.0);
}

} // namespace ExchangeSend
