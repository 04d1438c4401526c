// Archives a 50 MB report database (an SQLite file of data rows made here)
// with the backup archive component, as 备份数据 does (fastest level, one
// volume), against the floor: the same file deflated as one zlib stream at
// the same level, read and written in the same 16 KB pieces. Both outputs
// must inflate back to the database's bytes.

#include "../BenchRatio.h"
#include "KoBackup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantList>
#include <zlib.h>

namespace {

// A lower limit of 52,428,800 bytes; the file ends somewhat above it, since rows are added in
// whole batches.
constexpr qint64 kDatabaseSize = 50 * 1024 * 1024;
// The floor takes its piece size from the component, so both stay alike if BlockSize changes.
constexpr int kPiece = TKoBackupFile::BlockSize;

QString Path(const char *name)
{
    return BenchFile(QString::fromLatin1(name));
}

// Data rows as the report data tables hold them (keys, then 24 figures),
// added until the file has the size.
void MakeDatabase(const QString &fileName)
{
    {
        // The connection and the query live in an inner block because both must be gone before
        // removeDatabase below; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(fileName);
        BenchCheck(db.open(), QStringLiteral("open ") + fileName);
        QSqlQuery query(db);
        QString columns, marks;
        // Columns and parameter marks grow together: 24 of each, which with the five keys makes 29
        // values per row.
        for (int c = 1; c <= 24; ++c) {
            columns += QStringLiteral(", C%1 float").arg(c);
            marks += QStringLiteral(", ?");
        }
        BenchCheck(query.exec(QStringLiteral("CREATE TABLE Rp_SJ_1_1_1 (sDWID int, sStartDate DateTime, "
                                             "sEndDate DateTime, sFlag smallint, sRow int")
                              + columns + QLatin1Char(')')),
                   query.lastError().text());
        const QString insert =
            QStringLiteral("INSERT INTO Rp_SJ_1_1_1 VALUES (?, ?, ?, ?, ?") + marks + QLatin1Char(')');
        int unit = 0;
        // The size is read only between batches, after a commit has written the rows to the file.
        // Within an open transaction it could lag behind what was inserted.
        while (QFileInfo(fileName).size() < kDatabaseSize) {
            db.transaction();
            query.prepare(insert);
            // unit is not reset per batch, so the rows go on where the last batch stopped. For
            // unit 25 the keys are sDWID 2, month 2026-02-01 and row 26.
            for (int n = 0; n < 2000; ++n, ++unit) {
                const QString month = QStringLiteral("2026-%1-01").arg(unit % 12 + 1, 2, 10, QLatin1Char('0'));
                QVariantList values{unit / 12, month, month, 2, unit % 40 + 1};
                // Computed values keep the file repeatable from run to run. Unit 0 gives 1047.29
                // in C1.
                for (int c = 1; c <= 24; ++c)
                    values << double((unit * 7919 + c * 104729) % 1000000) / 100.0;
                for (int i = 0; i < values.size(); ++i)
                    query.bindValue(i, values[i]);
                BenchCheck(query.exec(), query.lastError().text());
            }
            BenchCheck(db.commit(), QStringLiteral("commit"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

// Read once and kept, so the first call has to come after MakeDatabase. Both benchmarks first call
// it after their timed loop, which keeps this read out of the measurement.
const QByteArray &DatabaseBytes()
{
    static const QByteArray bytes = [] {
        QFile file(Path("KoRp2003.mdb"));
        BenchCheck(file.open(QIODevice::ReadOnly), QStringLiteral("read database"));
        return file.readAll();
    }();
    return bytes;
}

void ArchiveDatabase(benchmark::State &state)
{
    TKoBackupFile backup;
    backup.BackupTitle = QStringLiteral("弘嘉报表");
    backup.CompressionLevel = clFastest;
    for (auto _ : state)
        BenchCheck(backup.BackupFile(Path("KoRp2003.mdb"), Path("backup.KoRp")), QStringLiteral("backup"));
    // Restored, the archive gives the database back.
    QTemporaryDir restored;
    // Restoring lies outside the loop, so only BackupFile is timed, and the archive tested is the
    // last one written.
    BenchCheck(backup.RestoreFiles(Path("backup.KoRp"), restored.path()), QStringLiteral("restore"));
    // The name is in lower case, unlike the source file's. Where file names are case-sensitive,
    // the open succeeds only if the restored file is spelled this way.
    QFile file(restored.filePath(QStringLiteral("korp2003.mdb")));
    BenchCheck(file.open(QIODevice::ReadOnly) && file.readAll() == DatabaseBytes(),
               QStringLiteral("restored database differs"));
    ReportChecked(state, DatabaseBytes().size());
}

void ZlibStream(benchmark::State &state)
{
    static char in[kPiece], out[kPiece];
    for (auto _ : state) {
        QFile source(Path("KoRp2003.mdb")), target(Path("stream.zlib"));
        BenchCheck(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate),
                   QStringLiteral("floor files"));
        z_stream stream{};
        BenchCheck(deflateInit(&stream, Z_BEST_SPEED) == Z_OK, QStringLiteral("deflateInit"));
        int flush = Z_NO_FLUSH;
        do {
            const qint64 length = source.read(in, kPiece);
            // Asked after the read, so the piece that reaches the end of the file carries
            // Z_FINISH. A file of 40,000 bytes gives pieces of 16,384, 16,384 and 7,232, and the
            // third one finishes the stream.
            flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef *>(in);
            // A failed read returns -1, which would become a huge unsigned length without the
            // lower bound of 0.
            stream.avail_in = uInt(qMax<qint64>(length, 0));
            // A completely filled output buffer can mean that more is pending, so deflate is
            // called again with the same flush until it leaves room. Stopping earlier would lose
            // output.
            do {
                stream.next_out = reinterpret_cast<Bytef *>(out);
                stream.avail_out = kPiece;
                deflate(&stream, flush);
                const qint64 produced = kPiece - stream.avail_out;
                BenchCheck(target.write(out, produced) == produced, QStringLiteral("floor write"));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        // Frees the stream's state in each iteration; the two files close as they go out of scope,
        // so the output is complete when it is opened below.
        deflateEnd(&stream);
    }
    QFile file(Path("stream.zlib"));
    BenchCheck(file.open(QIODevice::ReadOnly), QStringLiteral("floor read"));
    const QByteArray packed = file.readAll();
    QByteArray unpacked(DatabaseBytes().size(), Qt::Uninitialized);
    // uncompress takes the buffer's capacity here and puts the real length back. A stream that
    // inflates to more than the database's size does not return Z_OK.
    uLongf size = uLongf(unpacked.size());
    BenchCheck(uncompress(reinterpret_cast<Bytef *>(unpacked.data()), &size,
                          reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size()))
                       == Z_OK
                   && unpacked == DatabaseBytes(),
               QStringLiteral("floor stream differs"));
    ReportChecked(state, DatabaseBytes().size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the benchmarks because both sides read this file as their input.
    MakeDatabase(Path("KoRp2003.mdb"));
    std::printf("database %lld bytes\n", static_cast<long long>(QFileInfo(Path("KoRp2003.mdb")).size()));
    RegisterBenchSides({{"ArchiveDatabase", ArchiveDatabase, 1}, {"ZlibStream", ZlibStream, 1}});
    return RunBenchmarksWithRatios(&argc, argv, {{"backup-archive", "ArchiveDatabase", "ZlibStream", "1.3"}});
}
