/*
 * Checks the backup component from both sides: archives it writes are compared byte for byte with
 * ones put together by hand, and hand-made or damaged archives are given to it to restore. Small
 * byte helpers build length-prefixed records, which a chained builder joins into tables, segments
 * and end records. A shared fixture gives each test its own temporary folder with Source and
 * Target in it, a component to drive, and a list that its error callback fills. Tests write files
 * into Source, back them up or lay down raw bytes, restore into Target, then compare contents,
 * returned results, raised texts and error codes. Cases that run in a loop have to empty Target
 * and the error list themselves, since both carry over.
 */
#include "GbkCodec.h"
#include "KoBackup.h"
#include "SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// The seconds are even on purpose: a DOS time counts in steps of two seconds, so an odd value
// would not come back equal after a round trip.
const QDateTime FixedTime(QDate(2026, 3, 15), QTime(10, 20, 30));
// The high half 0x5C6F is 46 << 9 | 3 << 5 | 15, with years counted from 1980; the low half 0x528F
// is 10 << 11 | 20 << 5 | 15, where the last 15 stands for 30 seconds.
constexpr qint32 FixedDosTime = 0x5C6F528F; // 2026-03-15 10:20:30, by the DOS bit layout

// The seed is fixed, so each run gets the same bytes and a failure can be repeated. Evenly spread
// bytes do not shrink under deflate, which is how tests force raw blocks and predictable archive
// sizes.
QByteArray RandomBytes(int size, quint32 seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Lowest byte first, whatever the byte order of the machine: 16385 gives 01 40 00 00. The cast to
// unsigned makes the shift well defined for the negative lengths that mark raw blocks.
QByteArray Int32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(quint32(value) >> (8 * i) & 0xFF);
    return bytes;
}

// The prefix counts bytes, not characters: "abc" gives 03 00 00 00 61 62 63, while the
// four-character title is counted as 8 once it is in GBK.
QByteArray Text(const QByteArray &text)
{
    return Int32(qint32(text.size())) + text;
}

// Gives a complete zlib stream, with its header and checksum. Comparing it with the component's
// output works only at the same level, as another level may pack the same data into different
// bytes.
QByteArray Zlib(const QByteArray &data, int level)
{
    // compressBound gives the worst case, so compress2 has room even for data that grows. It then
    // overwrites size with the length really used, and the buffer is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), level);
    out.resize(int(size));
    return out;
}

// The archive bytes of the Part's tables, put together by hand.
struct TArchiveBytes
{
    // Grows with each call; every builder method returns the same object, so the order of the
    // chained calls is the order of the records in the archive.
    QByteArray Bytes;

    TArchiveBytes &Header(qint32 total, qint32 count, bool signature = true)
    {
        if (signature)
            Bytes += Text("1.0[ Korvex Backup Programmer By Dasqerin ]");
        // total is the sum of the unpacked file sizes and count the number of files. Neither is
        // worked out from the entries added later, so a test can state values that do not agree
        // with them.
        Bytes += Text(ToGbk(QStringLiteral("弘嘉报表"))) + Int32(total) + Int32(count);
        return *this;
    }
    TArchiveBytes &Entry(const QByteArray &name, qint32 time = FixedDosTime)
    {
        Bytes += Text(name) + Int32(time);
        return *this;
    }
    TArchiveBytes &Segment(std::initializer_list<QByteArray> compressed)
    {
        // The explicit length 4 keeps the NUL that belongs to the marker; without it the literal
        // would end after "EC2".
        Bytes += QByteArray("EC2\0", 4);
        for (const QByteArray &block : compressed)
            Bytes += Text(block);
        // A block length of 0 closes the segment. Blocks given here are stored with a positive
        // length, meaning compressed; raw ones need a negative length and go in through Raw.
        Bytes += Int32(0);
        return *this;
    }
    TArchiveBytes &Raw(const QByteArray &bytes)
    {
        Bytes += bytes;
        return *this;
    }
    TArchiveBytes &End()
    {
        // A name length of 0 stands where the next entry would begin and ends the archive.
        Bytes += Int32(0);
        return *this;
    }
};

// The offset where two byte strings first differ, -1 when they are equal.
qsizetype FirstDifference(const QByteArray &a, const QByteArray &b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return i;
    // When one string is the start of the other, the shorter length is the answer: "abc" against
    // "abcd" gives 3. Only equal lengths with equal bytes give -1.
    return a.size() == b.size() ? -1 : qMin(a.size(), b.size());
}

// The block lengths of the first entry's segment of an archive (signature,
// title, one entry).
QList<qint32> FirstSegmentBlocks(const QByteArray &archive)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    const auto readInt = [&buffer] {
        const QByteArray b = buffer.read(4);
        // Each byte passes through uchar first, as a plain char may be signed and 0xC0 would then
        // fill the upper bits with ones. A short read gives 0, which also ends the block loop
        // below on a cut archive.
        return b.size() == 4 ? qint32(quint32(uchar(b[0])) | quint32(uchar(b[1])) << 8 | quint32(uchar(b[2])) << 16
                                      | quint32(uchar(b[3])) << 24)
                             : 0;
    };
    buffer.read(readInt()); // signature
    buffer.read(readInt()); // title
    readInt();              // total
    readInt();              // count
    buffer.read(readInt()); // name
    readInt();              // date
    buffer.read(4);         // marker
    QList<qint32> blocks;
    // The sign tells the kind of block and its magnitude the number of stored bytes, so -16384 is
    // a raw block with 16384 bytes to skip. The signed values are kept for the caller to judge.
    for (qint32 n = readInt(); n != 0; n = readInt()) {
        blocks << n;
        buffer.skip(n < 0 ? -n : n);
    }
    return blocks;
}

// googletest builds a new fixture for every test, so settings such as RestoreMode or MaxSize never
// pass from one test to another, though they do last through the loops inside one.
class KoBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("Source")));
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("Target")));
        Prepare(Backup);
    }

    // Used for the fixture's own component and for the exchange components some tests create, so
    // errors of both arrive in the same list. Only the code is kept; the message text is dropped.
    void Prepare(TKoBackupFile &component)
    {
        component.BackupTitle = QStringLiteral("弘嘉报表");
        component.OnError = [this](int error, const QString &) { Errors << error; };
    }

    QString Path(const QString &relative) const { return Dir.filePath(relative); }

    QString WriteFile(const QString &relative, const QByteArray &content, const QDateTime &time = FixedTime)
    {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The data must reach the file before the time is set: a later write of buffered bytes
        // would move the modification time to now, and the tests on stored times and on newer or
        // older targets would fail.
        file.flush();
        file.setFileTime(time, QFileDevice::FileModificationTime);
        return file.fileName();
    }

    // A file that cannot be opened reads as "<missing>", so an absent file and an empty one stay
    // apart in comparisons.
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Restores archive bytes into Target; the text of a raised error, or "".
    std::string RestoreBytes(const QByteArray &bytes, bool *restored = nullptr)
    {
        const QString archive = Path(QStringLiteral("hand.korp"));
        QFile file(archive);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        try {
            const bool ok = Backup.RestoreFiles(archive, Path(QStringLiteral("Target")));
            if (restored)
                *restored = ok;
        } catch (const EKoBackupError &error) {
            // An exception must not leave the component marked as busy, since the tests go on
            // using the same object for the next archive.
            EXPECT_FALSE(Backup.Busy());
            return error.what();
        }
        return std::string();
    }

    // Everything in the test folder outside Target and the sources is the
    // archive itself.
    QStringList StrayFiles() const
    {
        QStringList stray;
        for (const QString &name : QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name != QLatin1String("Source") && name != QLatin1String("Target")
                && name != QLatin1String("hand.korp"))
                stray << name;
        return stray;
    }

    // Target emptied again.
    void ClearTarget()
    {
        // Links inside Target are removed as links, so what they point to survives for the checks
        // that follow.
        QDir(Path(QStringLiteral("Target"))).removeRecursively();
        QDir(Dir.path()).mkdir(QStringLiteral("Target"));
    }

    QTemporaryDir Dir;
    TKoBackupFile Backup;
    // Codes pile up in order until a test clears them, so comparing the whole list also proves
    // that no further error was reported.
    QList<int> Errors;
};

// Permission bits granted beyond the owner.
int OpenToOthers(const QString &path)
{
    return int(QFile::permissions(path)
               & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
}

// Fixes the layout in both directions: the component has to write exactly the bytes built by hand,
// and has to read those same bytes back. The total in the header is 19 + 16384 = 16403.
TEST_F(KoBackupTest, HandBuiltArchivePinsTheFormat)
{
    const QByteArray small("hello, hello, hello");
    const QByteArray incompressible = RandomBytes(TKoBackupFile::BlockSize);
    const QString first = WriteFile(QStringLiteral("Source/Small.TXT"), small);
    const QString second = WriteFile(QStringLiteral("Source/Noise.bin"), incompressible);
    // Must match the level 1 handed to Zlib below, or the compressed block would differ although
    // the layout is right.
    Backup.CompressionLevel = clFastest;
    ASSERT_TRUE(Backup.BackupFiles({first, second}, Path(QStringLiteral("out.korp"))));

    const QByteArray expected =
        TArchiveBytes()
            .Header(qint32(small.size() + incompressible.size()), 2)
            .Entry(ToGbk(first.toLower()))
            .Segment({Zlib(small, 1)})
            .Entry(ToGbk(second.toLower()))
            .Raw(QByteArray("EC2\0", 4) + Int32(-incompressible.size()) + incompressible + Int32(0))
            .End()
            .Bytes;
    EXPECT_EQ(FirstDifference(Read(Path(QStringLiteral("out.korp"))), expected), -1);
    EXPECT_EQ(Backup.FileCount(), 2);

    // Read back: under the stored names' last components, matched without
    // case to the files already there.
    WriteFile(QStringLiteral("Target/SMALL.txt"), "old");
    bool restored = false;
    EXPECT_EQ(RestoreBytes(expected, &restored), "");
    EXPECT_TRUE(restored);
    EXPECT_EQ(Read(Path(QStringLiteral("Target/SMALL.txt"))), small);
    EXPECT_EQ(Read(Path(QStringLiteral("Target/noise.bin"))), incompressible);
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("Target/noise.bin"))).lastModified(), FixedTime);
    // Two files, not three: small.txt went into the SMALL.txt already there instead of beside it
    // under its stored spelling.
    EXPECT_EQ(QDir(Path(QStringLiteral("Target"))).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(KoBackupTest, DosTimesAndPercentages)
{
    EXPECT_EQ(ToDosDateTime(FixedTime), FixedDosTime);
    EXPECT_EQ(FromDosDateTime(FixedDosTime), FixedTime);
    EXPECT_EQ(ToDosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0))), 0x00210000); // clamped to 1980-01-01
    EXPECT_FALSE(FromDosDateTime(0).isValid());

    struct Case
    {
        qint64 processed, total;
        int percent;
    };
    // Rounding is to the nearest, so 2 of 3 gives 67. Nothing done of nothing is 0, but work
    // against a total of 0 or below counts as 100, as does work past the total. The large values
    // would overflow 32-bit arithmetic.
    for (const Case &c :
         {Case{0, 0, 0}, Case{10, 0, 100}, Case{1, 3, 33}, Case{2, 3, 67}, Case{3'000'000'000LL, 4'000'000'000LL, 75},
          Case{5'000'000'000LL, 0x90000000LL, 100}, Case{50, -7, 100}})
        EXPECT_EQ(BackupProgressPercent(c.processed, c.total), c.percent) << c.processed << " of " << c.total;
    // Only a dot in the file's own name starts an extension to replace; the one in the folder
    // "a.b" must be left alone, so "backup" without extension gets ".002" appended.
    EXPECT_EQ(BackupVolumeName(QStringLiteral("/a.b/backup.korp"), 2), QStringLiteral("/a.b/backup.002"));
    EXPECT_EQ(BackupVolumeName(QStringLiteral("/a.b/backup.002"), 3), QStringLiteral("/a.b/backup.003"));
    EXPECT_EQ(BackupVolumeName(QStringLiteral("/a.b/backup"), 2), QStringLiteral("/a.b/backup.002"));
}

TEST_F(KoBackupTest, RoundTripsSizesAndLevels)
{
    struct Level
    {
        TCompressionLevel level;
        const char *name;
    };
    const int block = TKoBackupFile::BlockSize;
    // The sizes sit on the edges of the block split: no data, a single byte, exactly one block,
    // one byte over, and several blocks with a short last one.
    for (const int size : {0, 1, block, block + 1, 100000}) {
        for (const Level level :
             {Level{clNone, "none"}, Level{clFastest, "fastest"}, Level{clMax, "max"}, Level{clDefault, "default"}}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, level " << level.name);
            // Half random, half repeated: both block kinds at the compressing levels.
            QByteArray content = RandomBytes(size / 2, quint32(size));
            content += QByteArray(size - content.size(), 'k');
            const QString source = WriteFile(QStringLiteral("Source/data.bin"), content);
            Backup.CompressionLevel = level.level;
            const QString archive = Path(QStringLiteral("round.korp"));
            ASSERT_TRUE(Backup.BackupFile(source, archive));

            const QList<qint32> blocks = FirstSegmentBlocks(Read(archive));
            // Rounded up: 16385 bytes make 2 blocks, 100000 make 7, and an empty file has a
            // segment with no block at all.
            EXPECT_EQ(blocks.size(), (size + block - 1) / block);
            for (int i = 0; i < blocks.size(); ++i) {
                const int piece = qMin(block, size - i * block);
                // A raw block must state exactly the length of its piece. The last one may be
                // short: for 100000 bytes it is 100000 - 6 * 16384 = 1696.
                EXPECT_TRUE(blocks[i] > 0 || blocks[i] == -piece) << "block " << i << ": " << blocks[i];
                // A full piece never fits uncompressed with the zlib frame.
                if (level.level == clNone && piece == block) {
                    EXPECT_LT(blocks[i], 0);
                }
            }
            ASSERT_TRUE(Backup.RestoreFiles(archive, Path(QStringLiteral("Target"))));
            EXPECT_EQ(Read(Path(QStringLiteral("Target/data.bin"))), content);
        }
    }
    EXPECT_TRUE(Errors.isEmpty());
}

// Covers the mask with "/s" for subfolders, matching without case, hidden files, and a file named
// twice. The archive's own name, all.dat, fits the mask too, yet must not end up among the files.
TEST_F(KoBackupTest, CollectsMasksWithRealNamesAndSkipsTheArchive)
{
    WriteFile(QStringLiteral("Source/One.DAT"), "1");
    WriteFile(QStringLiteral("Source/two.dat"), "22");
    WriteFile(QStringLiteral("Source/.Hidden.dat"), "333");
    WriteFile(QStringLiteral("Source/skip.txt"), "x");
    ASSERT_TRUE(QDir(Path(QStringLiteral("Source"))).mkpath(QStringLiteral("Deep/Er")));
    WriteFile(QStringLiteral("Source/Deep/Er/Four.dat"), "4444");
    QStringList progress;
    // The handler holds a reference to a local while Backup outlives the test body, so the
    // component must not be run again after the body returns.
    Backup.OnProgress = [&progress](const QString &name, int percent, bool &) {
        progress << QFileInfo(name).fileName() + QLatin1Char('=') + QString::number(percent);
    };
    const QString archive = Path(QStringLiteral("Source/all.dat"));
    ASSERT_TRUE(
        Backup.BackupFiles({Path(QStringLiteral("Source/*.DAT /s")), Path(QStringLiteral("Source/one.dat"))}, archive));
    // One.DAT is found by the mask and again as one.dat, but counts once; skip.txt and the archive
    // itself are not counted.
    EXPECT_EQ(Backup.FileCount(), 4);
    // The files hold 4, 3, 1 and 2 bytes, 10 together, so the running sums are 40, 70, 80 and 100.
    // Files of the subfolder come first, names keep their spelling on disk, and calls with an
    // empty name open and close the run.
    EXPECT_EQ(progress,
              QStringList({QStringLiteral("=0"), QStringLiteral("Four.dat=40"), QStringLiteral(".Hidden.dat=70"),
                           QStringLiteral("One.DAT=80"), QStringLiteral("two.dat=100"), QStringLiteral("=100")}));
    ASSERT_TRUE(Backup.RestoreFiles(archive, Path(QStringLiteral("Target"))));
    EXPECT_EQ(QDir(Path(QStringLiteral("Target"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral(".hidden.dat"), QStringLiteral("four.dat"), QStringLiteral("one.dat"),
                           QStringLiteral("two.dat")}));
}

// With SaveFileID set, a list of the files travels as an extra entry named FILE:LIST. Its bytes
// add to the header's total, but it is not counted as a file, and no file of that name may appear
// on restore.
TEST_F(KoBackupTest, FileIdListIsStoredFirstAndNeverRestored)
{
    const QString file = WriteFile(QStringLiteral("Source/a.txt"), "abc");
    Backup.SaveFileID = true;
    const QString archive = Path(QStringLiteral("ids.korp"));
    ASSERT_TRUE(Backup.BackupFile(file, archive));
    const QByteArray bytes = Read(archive);
    // One line per file: stored name, tab, DOS time in decimal, then "=" and the size, here 3 for
    // "abc".
    const QByteArray line = ToGbk(file.toLower()) + '\t' + QByteArray::number(FixedDosTime) + "=3\r\n";
    const QByteArray head = TArchiveBytes().Header(qint32(3 + line.size()), 1).Entry("FILE:LIST", 0).Bytes;
    // The last four bytes of the head are the entry's time. They are left out on both sides, so
    // the test says nothing about the time the list entry carries.
    EXPECT_EQ(FirstDifference(bytes.left(head.size() - 4), head.chopped(4)), -1);
    ASSERT_TRUE(Backup.RestoreFiles(archive, Path(QStringLiteral("Target"))));
    EXPECT_EQ(QDir(Path(QStringLiteral("Target"))).entryList(QDir::Files), QStringList({QStringLiteral("a.txt")}));
    EXPECT_EQ(Backup.FileCount(), 1);
}

TEST_F(KoBackupTest, VolumesAskForEachDiskAndAppend)
{
    // Random data keeps its size in the archive, so 300000 bytes plus headers cannot fit in three
    // volumes of 100000 and need exactly four.
    const QByteArray content = RandomBytes(300000);
    const QString file = WriteFile(QStringLiteral("Source/big.bin"), content);
    QList<int> disks;
    // The first volume is opened without asking. Leaving the bool untouched lets the run go on;
    // setting it to false refuses the disk, as done further down.
    Backup.OnNeedDisk = [&disks](quint16 disk, bool &) { disks << disk; };
    Backup.MaxSize = 100000;
    const QString archive = Path(QStringLiteral("vol.korp"));
    ASSERT_TRUE(Backup.BackupFile(file, archive));
    EXPECT_EQ(disks, QList<int>({2, 3, 4}));
    for (const char *name : {"vol.korp", "vol.002", "vol.003", "vol.004"})
        EXPECT_LE(QFileInfo(Path(QString::fromLatin1(name))).size(), 100000) << name;
    EXPECT_TRUE(Read(archive).contains("NEXT:DISK002"));

    disks.clear();
    ASSERT_TRUE(Backup.RestoreFiles(archive, Path(QStringLiteral("Target"))));
    EXPECT_EQ(disks, QList<int>({2, 3, 4}));
    EXPECT_EQ(Read(Path(QStringLiteral("Target/big.bin"))), content);

    // A refused disk ends the archive without its end record.
    Backup.OnNeedDisk = [](quint16, bool &go) { go = false; };
    EXPECT_FALSE(Backup.BackupFile(file, Path(QStringLiteral("cut.korp"))));
    // The volume stops right after the record naming the next disk. That record is written before
    // the question is asked, so a refusal leaves an archive that still points to a second volume.
    EXPECT_TRUE(Read(Path(QStringLiteral("cut.korp"))).endsWith(QByteArray("NEXT:DISK002")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("cut.002"))));
    EXPECT_TRUE(Errors.isEmpty());
}

// Runs each mode against a target that is absent, a day older or a day newer than the stored file.
// A second entry follows, since skipping the first still means reading past its blocks to find the
// next name.
TEST_F(KoBackupTest, RestoreModesDecidePerEntryAndReadPast)
{
    const QString stored = WriteFile(QStringLiteral("Source/f.txt"), "stored");
    const QString after = WriteFile(QStringLiteral("Source/z.txt"), "after");
    const QString archive = Path(QStringLiteral("modes.korp"));
    ASSERT_TRUE(Backup.BackupFiles({stored, after}, archive));

    enum Target { Absent, Older, Newer };
    struct Case
    {
        TRestoreMode mode;
        Target target;
        bool written;
    };
    // The table covers all fifteen pairs. A target that is absent is written except in the two
    // rmExisting modes, and a newer one is kept by both modes that end in Newer.
    const Case cases[] = {
        {rmAll, Absent, true},
        {rmAll, Older, true},
        {rmAll, Newer, true},
        {rmNoOverwrite, Absent, true},
        {rmNoOverwrite, Older, false},
        {rmNoOverwrite, Newer, false},
        {rmNewer, Absent, true},
        {rmNewer, Older, true},
        {rmNewer, Newer, false},
        {rmExisting, Absent, false},
        {rmExisting, Older, true},
        {rmExisting, Newer, true},
        {rmExistingNewer, Absent, false},
        {rmExistingNewer, Older, true},
        {rmExistingNewer, Newer, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", target " << c.target);
        const QString target = Path(QStringLiteral("Target/f.txt"));
        // Both files are removed each time, so z.txt is absent for every case and what an earlier
        // mode wrote cannot pass for a result of this one.
        QFile::remove(target);
        QFile::remove(Path(QStringLiteral("Target/z.txt")));
        if (c.target != Absent)
            WriteFile(QStringLiteral("Target/f.txt"), "local", FixedTime.addDays(c.target == Older ? -1 : 1));
        Backup.RestoreMode = c.mode;
        // Skipping an entry because of the mode is no failure: the result is true even when
        // nothing was written.
        ASSERT_TRUE(Backup.RestoreFiles(archive, Path(QStringLiteral("Target"))));
        EXPECT_EQ(Read(target),
                  c.written ? QByteArray("stored") : QByteArray(c.target == Absent ? "<missing>" : "local"));
        // The entry after a skipped one is still found.
        EXPECT_EQ(Read(Path(QStringLiteral("Target/z.txt"))),
                  c.mode == rmExisting || c.mode == rmExistingNewer ? QByteArray("<missing>") : QByteArray("after"));
    }
}

TEST_F(KoBackupTest, IsBackupArchive)
{
    const QString file = WriteFile(QStringLiteral("Source/a.txt"), "abc");
    ASSERT_TRUE(Backup.BackupFile(file, Path(QStringLiteral("signed.korp"))));
    TveBackupFile exchange;
    Prepare(exchange);
    ASSERT_TRUE(exchange.BackupFile(file, Path(QStringLiteral("plain.pkg"))));
    // Read as a length, "zzzz" is 0x7A7A7A7A, over two billion. Such a file has to be turned down
    // with a plain false and no error report.
    WriteFile(QStringLiteral("text.txt"), "zzzzzzzz plain text");
    WriteFile(QStringLiteral("short.bin"), "ab");

    EXPECT_TRUE(Backup.IsBackupArchive(Path(QStringLiteral("signed.korp"))));
    EXPECT_FALSE(Backup.IsBackupArchive(Path(QStringLiteral("missing.korp"))));
    EXPECT_FALSE(Backup.IsBackupArchive(Path(QStringLiteral("text.txt"))));
    EXPECT_FALSE(Backup.IsBackupArchive(Path(QStringLiteral("plain.pkg"))));
    // Checked before the short file on purpose: a missing file, foreign text and an unsigned
    // archive all answer false in silence, whereas a file with too few bytes for a length also
    // reports error 5.
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(Backup.IsBackupArchive(Path(QStringLiteral("short.bin"))));
    EXPECT_EQ(Errors, QList<int>({5}));
}

// The exchange form begins straight with the title, so the signature is the only thing that tells
// the two apart. It reads archives of either kind, while the backup form answers false for an
// unsigned one and writes nothing.
TEST_F(KoBackupTest, ExchangeFormHasNoSignatureAndReadsBoth)
{
    const QString file = WriteFile(QStringLiteral("Source/a.txt"), "abc");
    TveBackupFile exchange;
    Prepare(exchange);
    EXPECT_EQ(exchange.Version(), QStringLiteral("5.10"));
    EXPECT_EQ(Backup.Version(), QStringLiteral("1.0"));
    ASSERT_TRUE(exchange.BackupFile(file, Path(QStringLiteral("plain.pkg"))));
    EXPECT_TRUE(Read(Path(QStringLiteral("plain.pkg"))).startsWith(Text(ToGbk(QStringLiteral("弘嘉报表")))));
    // The backup form does not take the other one.
    EXPECT_FALSE(Backup.RestoreFiles(Path(QStringLiteral("plain.pkg")), Path(QStringLiteral("Target"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Target/a.txt"))));

    ASSERT_TRUE(Backup.BackupFile(file, Path(QStringLiteral("signed.korp"))));
    for (const char *archive : {"plain.pkg", "signed.korp"}) {
        QFile::remove(Path(QStringLiteral("Target/a.txt")));
        EXPECT_TRUE(exchange.RestoreFiles(Path(QString::fromLatin1(archive)), Path(QStringLiteral("Target"))));
        EXPECT_EQ(Read(Path(QStringLiteral("Target/a.txt"))), "abc") << archive;
    }

    // Streams in place of files.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    exchange.OutStream = &out;
    ASSERT_TRUE(exchange.BackupFile(file, TKoBackupFile::StreamName));
    EXPECT_EQ(out.data(), Read(Path(QStringLiteral("plain.pkg"))));
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    exchange.InStream = &in;
    QFile::remove(Path(QStringLiteral("Target/a.txt")));
    EXPECT_TRUE(exchange.RestoreFiles(TKoBackupFile::StreamName, Path(QStringLiteral("Target"))));
    EXPECT_EQ(Read(Path(QStringLiteral("Target/a.txt"))), "abc");
}

TEST_F(KoBackupTest, HostileArchivesWriteNothingOutsideTheTarget)
{
    const QByteArray abc = Zlib("abc", 1);
    const QString outside = Path(QStringLiteral("outside.txt"));
    QByteArray damaged = abc;
    // Byte 4 lies behind the two-byte zlib header, within the packed data, so the block length
    // stays right and only unpacking can notice the change.
    damaged[4] = char(damaged[4] ^ 0x55);
    // States for each archive how the restore ends: by raising a text, or by returning a result,
    // along with the reported codes and what Target then holds. A file begun before the fault was
    // met stays there, which is why some failing cases name one.
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::string raised; // the error raised, or "" when it returns
        bool restored;      // its result when it returns
        QList<int> errors;
        const char *written; // the one file then in Target, or nullptr
    };
    // Names that reduce to "..", "." or one with a NUL are refused, while longer paths are cut to
    // their last component. Lengths may not exceed 16384 in either sign. The cut header keeps 50
    // bytes: 47 for the signature record and 3 of the 4 in the title's length. The truncated case
    // loses the closing 0 and the last two bytes of its block.
    const Case cases[] = {
        {"parent folder",
         TArchiveBytes().Header(3, 1).Entry("a\\..").Segment({abc}).End().Bytes,
         "文件类型无效",
         false,
         {},
         nullptr},
        {"dot",
         TArchiveBytes().Header(3, 1).Entry("c:/x/.").Segment({abc}).End().Bytes,
         "文件类型无效",
         false,
         {},
         nullptr},
        {"NUL in the name",
         TArchiveBytes().Header(3, 1).Entry(QByteArray("a.txt\0.sh", 9)).Segment({abc}).End().Bytes,
         "文件类型无效",
         false,
         {},
         nullptr},
        {"absolute name",
         TArchiveBytes().Header(3, 1).Entry(outside.toUtf8()).Segment({abc}).End().Bytes,
         "",
         true,
         {},
         "outside.txt"},
        {"climbing name",
         TArchiveBytes().Header(3, 1).Entry("..\\..\\evil.txt").Segment({abc}).End().Bytes,
         "",
         true,
         {},
         "evil.txt"},
        {"file list as a target",
         TArchiveBytes().Header(3, 1).Entry("c:\\x\\file:list").Segment({abc}).End().Bytes,
         "",
         true,
         {},
         nullptr},
        {"block too long",
         TArchiveBytes()
             .Header(3, 1)
             .Entry("a.txt")
             .Raw(QByteArray("EC2\0", 4) + Int32(16385))
             .Raw(QByteArray(16385, 'x'))
             .Raw(Int32(0))
             .End()
             .Bytes,
         "文件类型无效",
         false,
         {},
         "a.txt"},
        {"raw block too long",
         TArchiveBytes()
             .Header(3, 1)
             .Entry("a.txt")
             .Raw(QByteArray("EC2\0", 4) + Int32(-16385))
             .Raw(QByteArray(16385, 'x'))
             .Raw(Int32(0))
             .End()
             .Bytes,
         "文件类型无效",
         false,
         {},
         "a.txt"},
        {"total 0 with blocks",
         TArchiveBytes().Header(0, 1).Entry("a.txt").Segment({abc}).End().Bytes,
         "",
         true,
         {},
         "a.txt"},
        {"truncated",
         TArchiveBytes().Header(3, 1).Entry("a.txt").Segment({abc}).Bytes.chopped(6),
         "文件类型无效",
         false,
         {},
         "a.txt"},
        {"header cut", TArchiveBytes().Header(3, 1).Bytes.left(50), "不能读取压缩文件", false, {}, nullptr},
        {"name past the end",
         TArchiveBytes().Header(3, 1).Raw(Int32(1000) + "a.txt").Bytes,
         "文件类型无效",
         false,
         {},
         nullptr},
        {"block past the end",
         TArchiveBytes().Header(3, 1).Entry("a.txt").Raw(QByteArray("EC2\0", 4) + Int32(9000)).Raw("abc").Bytes,
         "文件类型无效",
         false,
         {},
         "a.txt"},
        {"damaged deflate block",
         TArchiveBytes().Header(3, 1).Entry("a.txt").Segment({damaged}).End().Bytes,
         "",
         false,
         {6},
         "a.txt"},
        {"no marker",
         TArchiveBytes().Header(3, 1).Entry("a.txt").Raw("EC3").Raw(QByteArray(1, '\0')).Bytes,
         "文件类型无效",
         false,
         {},
         "a.txt"},
        {"bad volume record",
         TArchiveBytes().Header(3, 1).Raw(Text("NEXT:DISK0x2")).Bytes,
         "文件类型无效",
         false,
         {},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Path(QStringLiteral("Target"))).removeRecursively();
        QDir(Dir.path()).mkdir(QStringLiteral("Target"));
        Errors.clear();
        // Starts as the opposite of what is expected, so a call that never stored its result would
        // be noticed.
        bool restored = !c.restored;
        EXPECT_EQ(RestoreBytes(c.bytes, &restored), c.raised);
        if (c.raised.empty()) {
            EXPECT_EQ(restored, c.restored);
        }
        EXPECT_EQ(Errors, c.errors);
        // Looks beside Target, in the folder a climbing or absolute name would have reached.
        EXPECT_EQ(StrayFiles(), QStringList());
        const QStringList written =
            QDir(Path(QStringLiteral("Target"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(written, c.written ? QStringList({QString::fromLatin1(c.written)}) : QStringList());
    }

    // With the stored folders kept, a climbing folder is refused too.
    Backup.RestoreFullPath = true;
    EXPECT_EQ(RestoreBytes(TArchiveBytes().Header(3, 1).Entry("c:\\x\\..\\..\\y.txt").Segment({abc}).End().Bytes),
              "文件类型无效");
    EXPECT_EQ(StrayFiles(), QStringList());
    EXPECT_EQ(RestoreBytes(TArchiveBytes().Header(3, 1).Entry("c:\\x\\y\\z.txt").Segment({abc}).End().Bytes), "");
    EXPECT_EQ(Read(Path(QStringLiteral("Target/x/y/z.txt"))), "abc");
}

// A stored name may contain characters that are wildcards in a mask. Taken as a pattern, "*" would
// hit unrelated.txt and "a[12].txt" would hit a1.txt, and the wrong file would be overwritten.
TEST_F(KoBackupTest, StoredNamesAreComparedLiterallyWithoutCase)
{
    struct Case
    {
        const char *existing; // the file already in Target
        QByteArray stored;    // the entry's stored name
        const char *written;  // the file the entry goes to
    };
    const Case cases[] = {
        {"unrelated.txt", "c:\\x\\*", "*"},
        {"a1.txt", "a[12].txt", "a[12].txt"},
        {"a1.txt", "a?.txt", "a?.txt"},
        {"SMALL.txt", "c:\\x\\small.txt", "SMALL.txt"},
    };
    const QByteArray stored("stored");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.constData());
        ClearTarget();
        const QString existing = QString::fromLatin1(c.existing);
        WriteFile(QStringLiteral("Target/") + existing, "mine");
        EXPECT_EQ(RestoreBytes(TArchiveBytes().Header(6, 1).Entry(c.stored).Segment({Zlib(stored, 1)}).End().Bytes),
                  "");
        const QString written = QString::fromLatin1(c.written);
        EXPECT_EQ(Read(Path(QStringLiteral("Target/") + written)), stored);
        // Only the last case, which differs in case alone, may write over the file already there;
        // in the others it has to keep its content.
        if (written != existing) {
            EXPECT_EQ(Read(Path(QStringLiteral("Target/") + existing)), "mine");
        }
    }
}

// An entry whose name is taken by a link replaces the link and leaves alone what it points to,
// whether that exists or not. Folders on the way and pipes are not replaced; there the restore
// returns false and reports error 1.
TEST_F(KoBackupTest, LinksInTheTargetAreNeverFollowed)
{
    const QByteArray abc = Zlib("abc", 1);
    const QString outside = WriteFile(QStringLiteral("outside.txt"), "outside");
    struct Case
    {
        const char *what;
        const char *link; // made in Target, pointing to ../outside.txt, or to a file not there
        bool dangling;
        QByteArray stored;
    };
    const Case cases[] = {
        {"link to a file", "korp2003.mdb", false, "c:\\korp\\data\\korp2003.mdb"},
        {"link under another case", "KoRp2003.MDB", false, "c:\\korp\\data\\korp2003.mdb"},
        {"link to nothing", "new.txt", true, "new.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearTarget();
        const QString link = Path(QStringLiteral("Target/") + QString::fromLatin1(c.link));
        // The link text is relative and is resolved from Target, so both forms lead to the test
        // folder beside it.
        ASSERT_TRUE(
            QFile::link(c.dangling ? QStringLiteral("../created.txt") : QStringLiteral("../outside.txt"), link));
        EXPECT_EQ(RestoreBytes(TArchiveBytes().Header(3, 1).Entry(c.stored).Segment({abc}).End().Bytes), "");
        EXPECT_EQ(Read(outside), "outside");
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("created.txt"))));
        // The entry is a file of its own in the link's place.
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(Read(link), "abc");
        // The file made in place of the link must be accessible to its owner only.
        EXPECT_EQ(OpenToOthers(link), 0);
    }

    // A linked folder on the way of a stored path is not entered either.
    ClearTarget();
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Elsewhere")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../Elsewhere"), Path(QStringLiteral("Target/x"))));
    Backup.RestoreFullPath = true;
    bool restored = true;
    EXPECT_EQ(
        RestoreBytes(TArchiveBytes().Header(3, 1).Entry("c:\\x\\new\\y.txt").Segment({abc}).End().Bytes, &restored),
        "");
    EXPECT_FALSE(restored);
    // The list was never cleared in this test, so a single 1 also shows that the three link cases
    // above reported nothing.
    EXPECT_EQ(Errors, QList<int>({1}));
    EXPECT_TRUE(QDir(Path(QStringLiteral("Elsewhere"))).isEmpty());

    // Nor is a pipe of the entry's name written into: it would wait for a reader.
    ClearTarget();
    Errors.clear();
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("Target/pipe.txt"))).constData(), 0600), 0);
    EXPECT_EQ(RestoreBytes(TArchiveBytes().Header(3, 1).Entry("pipe.txt").Segment({abc}).End().Bytes, &restored), "");
    EXPECT_FALSE(restored);
    EXPECT_EQ(Errors, QList<int>({1}));
}

// A volume names its successor, so volumes can form a ring. Meeting a disk number already read has
// to end the restore with an error, before the user is asked for it again.
TEST_F(KoBackupTest, AVolumeIsReadOnce)
{
    const QByteArray a = Zlib("aaa", 1), b = Zlib("bbb", 1), c = Zlib("ccc", 1);
    struct Case
    {
        const char *what;
        QByteArray disk2, disk3;
        int asked; // disks asked for before the loop shows
    };
    // Later volumes have no header; they open with a new marker and carry on the entry cut off in
    // the one before, so all the pieces land in a.txt.
    const Case cases[] = {
        {"disk 2 names itself", TArchiveBytes().Segment({b}).Raw(Text("NEXT:DISK002")).End().Bytes, {}, 1},
        {"disk 3 names disk 2", TArchiveBytes().Segment({b}).Raw(Text("NEXT:DISK003")).Bytes,
         TArchiveBytes().Segment({c}).Raw(Text("NEXT:DISK002")).End().Bytes, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ClearTarget();
        Errors.clear();
        // Takes away the third volume of an earlier case, so that a case without one cannot read a
        // leftover.
        QFile::remove(Path(QStringLiteral("hand.003")));
        WriteFile(QStringLiteral("hand.002"), k.disk2);
        if (!k.disk3.isEmpty())
            WriteFile(QStringLiteral("hand.003"), k.disk3);
        int asked = 0;
        // A user who goes on answering OK; without end, the test would hang.
        Backup.OnNeedDisk = [&asked](quint16, bool &go) { go = ++asked < 20; };
        EXPECT_EQ(
            RestoreBytes(TArchiveBytes().Header(9, 1).Entry("a.txt").Segment({a}).Raw(Text("NEXT:DISK002")).Bytes),
            "文件类型无效");
        EXPECT_EQ(asked, k.asked);
        // What was unpacked before the ring was noticed stays in the file: one volume beyond the
        // first gives "aaabbb", two give "aaabbbccc". A disk read twice would show up as repeated
        // letters.
        EXPECT_EQ(Read(Path(QStringLiteral("Target/a.txt"))), k.asked == 1 ? "aaabbb" : "aaabbbccc");
    }
}

// A backup that runs out of room must neither damage an earlier archive of the same name nor leave
// part of a new one. The 100000 random bytes cannot be packed into 16 KB, while the small file
// fits.
TEST_F(KoBackupTest, AFailedBackupLeavesNoArchive)
{
    SmallDisk disk(16 * 1024);
    if (!disk.Valid())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString small = WriteFile(QStringLiteral("Source/small.txt"), "small");
    const QString big = WriteFile(QStringLiteral("Source/big.bin"), RandomBytes(100000));
    const QString archive = disk.FilePath(QStringLiteral("backup.korp"));
    ASSERT_TRUE(Backup.BackupFile(small, archive));
    EXPECT_EQ(OpenToOthers(archive), 0);
    const QByteArray earlier = Read(archive);

    // The disk fills: the archive of the same name stays as it was, and no
    // other file is left behind.
    EXPECT_FALSE(Backup.BackupFile(big, archive));
    EXPECT_EQ(Errors, QList<int>({4}));
    // This holds only if the old archive is left untouched until the new one is complete.
    EXPECT_EQ(Read(archive), earlier);
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("backup.korp")}));

    Errors.clear();
    EXPECT_FALSE(Backup.BackupFile(big, disk.FilePath(QStringLiteral("new.korp"))));
    EXPECT_EQ(Errors, QList<int>({4}));
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("backup.korp")}));
}

// 0x90000000 becomes -1879048192 as a signed 32-bit value. Dividing by it would give negative
// percentages, so each reported value is held to 0 to 100.
TEST_F(KoBackupTest, ProgressStaysInRangeWithAWrappedTotal)
{
    QList<int> percents;
    Backup.OnProgress = [&percents](const QString &, int percent, bool &) { percents << percent; };
    const QByteArray block = Zlib(QByteArray(16384, 'a'), 1);
    // A header total past 2 GiB reads negative as a signed 32-bit value.
    const QByteArray bytes =
        TArchiveBytes().Header(qint32(0x90000000u), 1).Entry("a.txt").Segment({block, block, block}).End().Bytes;
    bool restored = false;
    EXPECT_EQ(RestoreBytes(bytes, &restored), "");
    EXPECT_TRUE(restored);
    // Without this the loop below would pass with nothing to check, and first() on an empty list
    // is not allowed.
    ASSERT_FALSE(percents.isEmpty());
    for (int percent : percents)
        EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    EXPECT_EQ(percents.first(), 0);
}

TEST_F(KoBackupTest, ProgressHandlerStops)
{
    const QString file = WriteFile(QStringLiteral("Source/big.bin"), RandomBytes(100000));
    // Lets the opening call with its empty name through and stops at the first call that names a
    // file. Such a stop makes the result false but is not reported as an error.
    Backup.OnProgress = [](const QString &name, int, bool &go) { go = name.isEmpty(); };
    EXPECT_FALSE(Backup.BackupFile(file, Path(QStringLiteral("stop.korp"))));
    EXPECT_FALSE(Backup.Busy());
    EXPECT_TRUE(Errors.isEmpty());
}

} // namespace

// MaxRestoreBytes limits what is unpacked, not the size of the archive, so a small archive cannot
// fill the disk. A bound of 0 means no limit, and a bound equal to the content still lets it
// through.
TEST_F(KoBackupTest, RestoreStopsAtItsByteBound)
{
    // 20 blocks of zeros: a few hundred bytes in the archive, 320 KB restored.
    const QByteArray content(20 * TKoBackupFile::BlockSize, '\0');
    const QString archive = Path(QStringLiteral("zeros.korp"));
    ASSERT_TRUE(Backup.BackupFile(WriteFile(QStringLiteral("Source/zeros.bin"), content), archive));
    struct Case
    {
        qint64 bound;
        bool restored;
    };
    // The content is 20 * 16384 = 327680 bytes, so the bounds are none, 327680, 327679 and 16384;
    // being one byte short is enough to make the restore fail.
    for (const Case c : {Case{0, true}, Case{content.size(), true}, Case{content.size() - 1, false},
                         Case{TKoBackupFile::BlockSize, false}}) {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound);
        // Each bound gets a folder of its own, such as Target327680, so the size found there
        // cannot come from an earlier pass.
        const QString target = Path(QStringLiteral("Target%1").arg(c.bound));
        Backup.MaxRestoreBytes = c.bound;
        EXPECT_EQ(Backup.RestoreArchive(archive, target), c.restored);
        // A file that does not exist has size 0 here, so the upper limit below holds whether a
        // partial file stays or not.
        const QFileInfo restored(target + QStringLiteral("/zeros.bin"));
        if (c.restored)
            EXPECT_EQ(restored.size(), content.size());
        else
            EXPECT_LE(restored.size(), c.bound);
    }
}
