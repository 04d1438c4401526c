/*
 * Packs files into one archive or a chain of volumes and unpacks them again. BackupFiles gathers
 * the files, WriteArchive writes header and entries, and WriteFileBlocks deflates the data block
 * by block; ReadHeader, RestoreEntries and ReadFileData read the same records in the same order,
 * so a change of layout concerns both sides. Both directions share FArchive, FCodec and the
 * counters, so an object does one job at a time. FError keeps the first error and FContinue stops
 * the loops. Failed writes travel as TArchiveWriteFailure, damaged archives as EKoBackupError.
 */
#include "KoBackup.h"

#include "GbkCodec.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const QString FileListName = QStringLiteral("FILE:LIST");
// Opens each run of blocks. The length is given because the closing NUL belongs to the marker and
// would be lost from a plain C string.
const QByteArray SegmentMarker("EC2\0", 4);
const QByteArray VolumeRecord("NEXT:DISK");
constexpr qint32 VolumeReserve = 16484; // room for one more block and the volume record
// 16489 - 16484 leaves a limit of 5. A continuation volume starts with the 4 marker bytes, still
// below 5, so WriteFileBlocks puts at least one block there; at 16488 the limit would be 4 and
// volume after volume would carry no data.
constexpr qint32 MinVolumeSize = 16489;
constexpr int MaxNameLength = 32767;    // a longer name is no name this component wrote
constexpr int MaxSignatureLength = 199; // the longest first record read as a signature

// A write to the archive that failed (error 4).
struct TArchiveWriteFailure
{};

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case clFastest: return 1;
    case clNone: return 0;
    case clMax: return 9;
    case clDefault: break;
    }
    return Z_DEFAULT_COMPRESSION;
}

void PumpEvents()
{
    // Keeps the windows painted and lets a progress handler stop the work.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool IsFileListName(const QString &name)
{
    return name.compare(FileListName, Qt::CaseInsensitive) == 0;
}

} // namespace

// ReadHeader and IsBackupArchive compare this byte for byte, so a changed text would make the
// signed archives already written unreadable.
const QByteArray TKoBackupFile::Signature("1.0[ Korvex Backup Programmer By Dasqerin ]");

// One deflate and one inflate stream, reset for every block instead of made
// anew; and the block buffers.
struct TKoBackupFile::TCodec
{
    z_stream Deflater{};
    z_stream Inflater{};
    // zlib levels run from -1 (Z_DEFAULT_COMPRESSION) to 9, so -2 cannot be mistaken for one.
    int DeflateLevel = -2; // none made yet
    bool InflaterReady = false;
    char In[BlockSize];
    // Deflate and Inflate both leave their result here; it has to be used before the next call of
    // either.
    char Out[BlockSize];

    ~TCodec()
    {
        if (DeflateLevel != -2)
            deflateEnd(&Deflater);
        if (InflaterReady)
            inflateEnd(&Inflater);
    }

    // Z_STREAM_END: Out holds the whole stream (outLength bytes); Z_OK: it
    // did not fit; else a zlib error.
    int Deflate(const char *data, int length, int level, int &outLength)
    {
        if (DeflateLevel != level) {
            if (DeflateLevel != -2)
                deflateEnd(&Deflater);
            // Cleared before the new stream is made: if deflateInit2 fails, the destructor must
            // not end a stream that does not exist.
            DeflateLevel = -2;
            Deflater = z_stream{};
            if (deflateInit2(&Deflater, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return Z_STREAM_ERROR;
            DeflateLevel = level;
        } else if (deflateReset(&Deflater) != Z_OK) {
            return Z_STREAM_ERROR;
        }
        Deflater.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        Deflater.avail_in = uInt(length);
        Deflater.next_out = reinterpret_cast<Bytef *>(Out);
        Deflater.avail_out = BlockSize;
        // One call has to finish the stream within BlockSize bytes. Data that would grow gives
        // Z_OK or Z_BUF_ERROR, both meaning "did not fit", and the caller then stores the block as
        // it is. The half-finished stream is dropped by the next deflateReset.
        const int result = deflate(&Deflater, Z_FINISH);
        outLength = BlockSize - int(Deflater.avail_out);
        return result == Z_BUF_ERROR ? Z_OK : result;
    }

    // The whole zlib stream data inflated into Out; -1 when it is damaged,
    // incomplete, followed by other bytes, or longer than a block.
    int Inflate(const char *data, int length)
    {
        if (!InflaterReady) {
            if (inflateInit(&Inflater) != Z_OK)
                return -1;
            InflaterReady = true;
        } else if (inflateReset(&Inflater) != Z_OK) {
            return -1;
        }
        Inflater.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        Inflater.avail_in = uInt(length);
        Inflater.next_out = reinterpret_cast<Bytef *>(Out);
        Inflater.avail_out = BlockSize;
        // Asking for the stream end as well as used-up input catches both a block cut short and
        // one with bytes behind it.
        if (inflate(&Inflater, Z_FINISH) != Z_STREAM_END || Inflater.avail_in != 0)
            return -1;
        return BlockSize - int(Inflater.avail_out);
    }
};

qint32 ToDosDateTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    QDate date = local.date();
    QTime clock = local.time();
    // The DOS calendar runs from 1980 to 2107.
    if (!date.isValid() || date.year() < 1980) {
        date = QDate(1980, 1, 1);
        clock = QTime(0, 0);
    } else if (date.year() > 2107) {
        date = QDate(2107, 12, 31);
        clock = QTime(23, 59, 58);
    }
    // From the top: 7 bits for years since 1980, 4 for the month, 5 for the day, 5 for hours, 6
    // for minutes and 5 for half seconds. 2002-01-01 12:30:45 gives the date word 11297 (22 * 512
    // + 32 + 1) and the time word 25558 (24576 + 960 + 22), and reads back as 12:30:44.
    const quint32 dosDate = quint32((date.year() - 1980) << 9 | date.month() << 5 | date.day());
    const quint32 dosTime = quint32(clock.hour() << 11 | clock.minute() << 5 | clock.second() / 2);
    return qint32(dosDate << 16 | dosTime);
}

QDateTime FromDosDateTime(qint32 dosTime)
{
    // Unsigned, because years from 2044 on set the top bit and a signed shift would drag it into
    // the year.
    const quint32 value = quint32(dosTime);
    const QDate date(int(value >> 25) + 1980, int(value >> 21 & 0x0F), int(value >> 16 & 0x1F));
    const QTime clock(int(value >> 11 & 0x1F), int(value >> 5 & 0x3F), int(value & 0x1F) * 2);
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock);
}

int BackupProgressPercent(qint64 processed, qint64 total)
{
    if (total <= 0)
        return processed > 0 ? 100 : 0;
    const double percent = double(qMax<qint64>(processed, 0)) * 100.0 / double(total);
    // The total may come from an archive header that wrapped at 32 bits: 5 GiB reads back as 1
    // GiB, so the bytes processed can pass it.
    return int(std::clamp<qint64>(qRound64(percent), 0, 100));
}

QString BackupVolumeName(const QString &archive, int volume)
{
    const int slash = qMax(archive.lastIndexOf(QLatin1Char('/')), archive.lastIndexOf(QLatin1Char('\\')));
    const int dot = archive.lastIndexOf(QLatin1Char('.'));
    // A dot counts only behind the last slash: "data.bak" gives "data.002" for volume 2, while
    // "/a.b/data" gives "/a.b/data.002". Fed with "data.002" and 3 it gives "data.003", so the
    // name of the previous volume serves as well as the first.
    const QString base = dot > slash ? archive.left(dot) : archive;
    return base + QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
}

QString FindNameWithoutCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The link test counts a link whose target is missing, for which exists() is false.
    if (QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    QString found;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return QString();
        found = entry;
    }
    return found;
}

TKoBackupFile::TKoBackupFile() : TKoBackupFile(TArchiveForm::Signed)
{}

TKoBackupFile::TKoBackupFile(TArchiveForm form) : FForm(form), FCodec(std::make_unique<TCodec>())
{}

// Defined here, where TCodec is complete; the unique_ptr that owns it could not delete it from the
// header.
TKoBackupFile::~TKoBackupFile() = default;

void TKoBackupFile::SetBackupMode(TBackupMode mode)
{
    FBackupMode = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

QString TKoBackupFile::ErrorText(int code) const
{
    switch (code) {
    case 1: return QStringLiteral("不能读取文件");
    case 2: return QStringLiteral("不能覆盖");
    case 3: return QStringLiteral("不能读取压缩文件");
    case 4: return QStringLiteral("不能写压缩文件");
    case 5: return QStringLiteral("文件类型无效");
    case 6: return QStringLiteral("执行压缩错误");
    case 7: return QStringLiteral("不能创建临时文件");
    }
    return QString();
}

bool TKoBackupFile::AskForDisk(quint16 diskId)
{
    return ShowAppMessageBox(QStringLiteral("请插入磁盘 %1， 按确定继续。").arg(diskId), QStringLiteral("警告"),
                             MB_OKCANCEL | MB_ICONQUESTION)
        == IDOK;
}

void TKoBackupFile::ShowErrorBox(const QString &text)
{
    ShowAppMessageBox(text, QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
}

void TKoBackupFile::ReportError(int code)
{
    const QString text = ErrorText(code);
    if (OnError)
        OnError(code, text);
    else
        ShowErrorBox(text);
}

void TKoBackupFile::SetError(int code)
{
    // Later failures are often results of the first, so only the first code is kept for
    // ReportError. Clearing FContinue ends the block and entry loops at their next test.
    if (FError == 0)
        FError = code;
    FContinue = false;
}

void TKoBackupFile::Progress(const QString &fileName, int percent)
{
    if (OnProgress)
        OnProgress(fileName, percent, FContinue);
}

bool TKoBackupFile::NeedDisk(quint16 diskId)
{
    // Stays true unless the handler changes it, so a handler that only shows a message lets the
    // work go on.
    bool go = true;
    if (OnNeedDisk)
        OnNeedDisk(diskId, go);
    else
        go = AskForDisk(diskId);
    return go;
}

// ---- Backing up

void TKoBackupFile::CollectFiles(const QString &line, QStringList &files, const QString &archivePath) const
{
    QString mask = line.trimmed();
    // Only a trailing switch: on Linux "/s" also starts folder names.
    const bool recursive = mask.endsWith(QLatin1String(" /s"), Qt::CaseInsensitive);
    if (recursive)
        mask = mask.chopped(3).trimmed();
    if (mask.isEmpty())
        return;
    const QFileInfo maskInfo(QDir::fromNativeSeparators(mask));
    const QDir folder(maskInfo.absolutePath());
    const QString pattern = maskInfo.fileName();
    if (recursive) {
        for (const QString &sub :
             folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
            CollectFiles(folder.filePath(sub) + QLatin1Char('/') + pattern + QLatin1String(" /s"), files, archivePath);
    }
    // Names match without case, as masks always have; a file keeps its real name.
    for (const QFileInfo &file :
         folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = file.absoluteFilePath();
        // Leaves out the archive itself, which may lie in a folder being backed up. Duplicates are
        // found without case because WriteArchive stores names in lower case, where two such files
        // would become one entry.
        if (path == archivePath || files.contains(path, Qt::CaseInsensitive))
            continue;
        files << path;
    }
}

bool TKoBackupFile::BackupFile(const QString &fileName, const QString &archive)
{
    return BackupFiles({fileName}, archive);
}

bool TKoBackupFile::BackupFiles(const QStringList &masks, const QString &archive)
{
    FError = 0;
    FBusy = true;
    FFileCount = 0;
    FProcessed = 0;
    const QString archivePath = archive == StreamName ? QString() : QFileInfo(archive).absoluteFilePath();
    QStringList files;
    for (const QString &line : masks)
        CollectFiles(line, files, archivePath);

    // Set before the first Progress call, whose handler may already clear it to stop the backup.
    FContinue = true;
    Progress(QString(), 0);
    FTotal = 0;
    QStringList existing;
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        // Files that have gone since they were collected are dropped here, so that total and count
        // in the header fit what is to be written.
        if (info.isFile()) {
            FTotal += info.size();
            existing << file;
        }
    }

    QTemporaryFile idList(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
    if (SaveFileID) {
        QByteArray text;
        // One line per file: the lower-case name in GBK, a tab, the DOS time, "=" and the size.
        for (const QString &file : std::as_const(existing)) {
            const QFileInfo info(file);
            text += ToGbk(file.toLower()) + '\t' + QByteArray::number(ToDosDateTime(info.lastModified())) + '='
                + QByteArray::number(info.size()) + "\r\n";
        }
        if (idList.open() && idList.write(text) == text.size() && idList.flush()) {
            // Closing keeps the temporary file on disk for WriteArchive to open by name; it is
            // deleted when idList goes out of scope. Its bytes join the total because they pass
            // through the same progress count.
            idList.close();
            FTotal += text.size();
        } else {
            SetError(7);
        }
    }

    // Smaller volumes could not take a block after their records.
    if (MaxSize != 0 && MaxSize < MinVolumeSize)
        SetError(4);
    bool completed = false;
    if (FContinue) {
        try {
            WriteArchive(existing, SaveFileID ? idList.fileName() : QString(), archive);
            if (FContinue) {
                // A name length of 0 ends the archive; RestoreEntries stops at it. It is written
                // only when the work was not stopped.
                WriteInt32(0);
                completed = true;
            }
        } catch (const TArchiveWriteFailure &) {
            SetError(4);
        }
    }
    // Comes before the result is formed, because the last flush or commit can still fail and set
    // error 4.
    CloseArchive();
    Progress(QString(), 100);
    FBusy = false;
    if (FError != 0)
        ReportError(FError);
    return completed && FError == 0;
}

void TKoBackupFile::WriteArchive(const QStringList &files, const QString &idListFile, const QString &archive)
{
    FVolume = 1;
    FArchiveName = archive;
    if (archive == StreamName) {
        // A caller's stream is only borrowed: FVolumeOut stays empty, so it is neither split into
        // volumes nor closed by CloseArchive.
        FArchive = OutStream;
    } else {
        OpenWriteVolume();
    }
    if (!FArchive || !FArchive->isWritable())
        throw TArchiveWriteFailure();

    if (FForm == TArchiveForm::Signed)
        WriteText(Signature);
    WriteText(ToGbk(BackupTitle));
    // The header holds 32 bits; a larger total wraps, and readers bound it.
    WriteInt32(qint32(quint32(quint64(FTotal))));
    // Counts the files without the ID list. A file that vanishes later is still included, which
    // does no harm to a restore because ReadHeader reads past the number.
    WriteInt32(qint32(files.size()));

    QStringList entries = files;
    if (!idListFile.isEmpty())
        entries.prepend(idListFile);
    for (int i = 0; i < entries.size() && FContinue; ++i) {
        const bool isList = i == 0 && !idListFile.isEmpty();
        QFile file(entries[i]);
        if (!isList && !file.exists())
            continue;
        // The name is in the archive before the file is opened. An unreadable file can therefore
        // not be skipped any more and ends the backup with error 1.
        WriteText(isList ? ToGbk(FileListName) : ToGbk(entries[i].trimmed().toLower()));
        if (!file.open(QIODevice::ReadOnly)) {
            SetError(1);
            break;
        }
        WriteInt32(ToDosDateTime(file.fileTime(QFileDevice::FileModificationTime)));
        // Runs at least once, so an empty file still gets its marker and closing 0. Each further
        // round continues the same file on the next volume, with a marker of its own.
        do {
            WriteFileBlocks(file, entries[i]);
        } while (!file.atEnd() && FContinue);
        if (!isList)
            ++FFileCount;
    }
}

void TKoBackupFile::WriteFileBlocks(QFile &file, const QString &fileName)
{
    const bool volumes = MaxSize != 0 && FVolumeOut != nullptr;
    WriteRaw(SegmentMarker.constData(), SegmentMarker.size());
    const int level = ZlibLevel(CompressionLevel);
    while (!file.atEnd() && FContinue) {
        // Tested before a block is read, while the room kept free still suffices for that block,
        // the closing 0 and the volume record. A block is never divided between volumes.
        if (volumes && FArchive->pos() >= qint64(MaxSize) - VolumeReserve)
            break;
        const qint64 length = file.read(FCodec->In, BlockSize);
        // The file is not at its end here, so reading nothing is a failure too.
        if (length <= 0) {
            SetError(1);
            break;
        }
        FProcessed += length;
        int packed = 0;
        const int result = FCodec->Deflate(FCodec->In, int(length), level, packed);
        if (result == Z_STREAM_END) {
            WriteInt32(packed);
            WriteRaw(FCodec->Out, packed);
        } else if (result == Z_OK) {
            // The sign tells the two kinds of block apart: 1000 bytes packed to 400 are written
            // with length 400, while 1000 bytes that would not shrink into Out are written with
            // length -1000.
            WriteInt32(-qint32(length));
            WriteRaw(FCodec->In, length);
        } else {
            SetError(6);
            break;
        }
        PumpEvents();
        Progress(fileName, BackupProgressPercent(FProcessed, FTotal));
    }
    WriteInt32(0);
    if (!file.atEnd() && FContinue && volumes)
        FContinue = NextWriteVolume();
}

bool TKoBackupFile::NextWriteVolume()
{
    ++FVolume;
    // The record stands where the next name would, so its length comes first: 9 letters and 3
    // digits make 12, as in "NEXT:DISK002".
    WriteInt32(12);
    const QByteArray record = VolumeRecord + QByteArray::number(FVolume).rightJustified(3, '0');
    WriteRaw(record.constData(), record.size());
    // The finished volume is closed before the question, as the user may change the disk while it
    // is shown.
    CloseArchive();
    if (!NeedDisk(quint16(FVolume)))
        return false;
    FArchiveName = BackupVolumeName(FArchiveName, FVolume);
    OpenWriteVolume();
    return true;
}

// A volume is written beside its name and takes it once whole (CloseArchive):
// a failed backup leaves no file that looks like one, nor harms an older
// archive of the same name.
void TKoBackupFile::OpenWriteVolume()
{
    FVolumeOut = std::make_unique<QSaveFile>(FArchiveName);
    // Without this, QSaveFile would write straight into the target wherever it cannot create its
    // temporary file.
    FVolumeOut->setDirectWriteFallback(false);
    if (!FVolumeOut->open(QIODevice::WriteOnly))
        throw TArchiveWriteFailure();
    FVolumeOut->setPermissions(PrivateFilePermissions);
    FArchive = FVolumeOut.get();
}

void TKoBackupFile::WriteRaw(const char *data, qint64 size)
{
    // A short write counts as a failure. BackupFiles catches the exception and turns it into error
    // 4; a size of 0 is accepted even without an archive.
    if (size > 0 && (!FArchive || FArchive->write(data, size) != size))
        throw TArchiveWriteFailure();
}

void TKoBackupFile::WriteInt32(qint32 value)
{
    // Lowest byte first whatever the machine, as ReadInt32 expects: 12 is written as 0C 00 00 00.
    const char bytes[4] = {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
                           char(value >> 24 & 0xFF)};
    WriteRaw(bytes, 4);
}

void TKoBackupFile::WriteText(const QByteArray &text)
{
    WriteInt32(qint32(text.size()));
    WriteRaw(text.constData(), text.size());
}

void TKoBackupFile::CloseArchive()
{
    if (FVolumeOut) {
        // After an error the volume is dropped, unwritten. What is still
        // buffered is written first: commit does not tell when that fails.
        if (FError == 0 && (!FVolumeOut->flush() || !FVolumeOut->commit()))
            SetError(4);
        FVolumeOut.reset();
    }
    if (FArchiveFile) {
        FArchiveFile->close();
        FArchiveFile.reset();
    }
    // Also lets go of a borrowed stream. A second call finds nothing left to do, which
    // RestoreFiles relies on when it closes early and TIdleOnExit closes again.
    FArchive = nullptr;
}

// ---- Restoring

bool TKoBackupFile::RestoreArchive(const QString &archive, const QString &destFolder)
{
    // RestoreFiles throws for a damaged archive; here that becomes a plain false, without a
    // message.
    try {
        return RestoreFiles(archive, destFolder);
    } catch (const EKoBackupError &) {
        return false;
    }
}

bool TKoBackupFile::OpenArchiveForReading(const QString &archive)
{
    FArchiveName = archive;
    if (archive == StreamName) {
        FArchive = InStream;
        return FArchive && FArchive->isReadable();
    }
    // A missing archive gives false, one that exists but cannot be opened throws; ContinueOnVolume
    // turns the false into an exception of its own.
    if (!QFileInfo(archive).isFile())
        return false;
    FArchiveFile = std::make_unique<QFile>(archive);
    if (!FArchiveFile->open(QIODevice::ReadOnly)) {
        FArchiveFile.reset();
        throw EKoBackupError(ErrorText(3).toStdString());
    }
    FArchive = FArchiveFile.get();
    // The canonical path makes a volume reached through a link count as the same file in
    // ContinueOnVolume.
    FVolumesRead.insert(QFileInfo(archive).canonicalFilePath());
    return true;
}

bool TKoBackupFile::RestoreFiles(const QString &archive, const QString &destFolder)
{
    FDestFolder = destFolder;
    if (!FDestFolder.isEmpty() && !FDestFolder.endsWith(QLatin1Char('/')) && !FDestFolder.endsWith(QLatin1Char('\\')))
        FDestFolder += QLatin1Char('/');
    FError = 0;
    FFileCount = 0;
    FProcessed = 0;
    FContinue = true;
    FVolume = 1;
    FVolumesRead.clear();
    if (!OpenArchiveForReading(archive))
        return false;
    FBusy = true;
    // Whatever leaves early, the archive is closed and the component idle.
    struct TIdleOnExit
    {
        TKoBackupFile &Owner;
        ~TIdleOnExit()
        {
            Owner.CloseArchive();
            Owner.FBusy = false;
        }
    } idle{*this};
    if (!ReadHeader())
        return false;
    RestoreEntries();
    CloseArchive();
    // Fixed before the last Progress call, so a handler that asks to stop there cannot turn a
    // finished restore into a failed one.
    const bool restored = FError == 0 && FContinue;
    Progress(QString(), 100);
    FBusy = false;
    if (FError != 0)
        ReportError(FError);
    return restored;
}

QByteArray TKoBackupFile::ReadExact(qint64 n, int code)
{
    if (n < 0 || !FArchive)
        throw EKoBackupError(ErrorText(code).toStdString());
    // A length is checked against what the archive holds before it is read.
    if (!FArchive->isSequential() && n > FArchive->size() - FArchive->pos())
        throw EKoBackupError(ErrorText(code).toStdString());
    QByteArray bytes = FArchive->read(n);
    if (bytes.size() != n)
        throw EKoBackupError(ErrorText(code).toStdString());
    return bytes;
}

qint32 TKoBackupFile::ReadInt32(int code)
{
    const QByteArray bytes = ReadExact(4, code);
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
}

bool TKoBackupFile::ReadHeader()
{
    qint32 length = ReadInt32(3);
    // The first length belongs either to the signature or, in an archive without one, to the
    // title. peek leaves the bytes in place, so they can still be read as the title.
    const bool hasSignature = length == Signature.size() && FArchive->peek(length) == Signature;
    if (FForm == TArchiveForm::Signed) {
        // A wrong signature gives false, whereas an archive that ends too early throws from
        // ReadExact.
        if (length < 1 || length > MaxSignatureLength || ReadExact(length, 3) != Signature)
            return false;
        length = ReadInt32(3);
    } else if (hasSignature) {
        ReadExact(length, 3);
        length = ReadInt32(3);
    }
    ReadExact(length, 3); // the title
    FTotal = quint32(ReadInt32(3));
    ReadInt32(3); // the file count
    return true;
}

void TKoBackupFile::RestoreEntries()
{
    QString lastTarget;
    qint32 lastTime = 0;
    bool lastRestored = false;
    while (FContinue) {
        const qint32 length = ReadInt32(5);
        if (length == 0)
            break;
        if (length < 0)
            continue;
        if (length > MaxNameLength)
            throw EKoBackupError(ErrorText(5).toStdString());
        const QByteArray name = ReadExact(length, 5);
        // A record in the place of a name means that the last entry goes on in another volume.
        if (name.startsWith(VolumeRecord)) {
            ContinueOnVolume(name, lastTarget, lastTime, lastRestored);
            continue;
        }
        const QString storedName = FromGbk(name);
        const qint32 storedTime = ReadInt32(5);
        QString target = TargetFor(storedName);
        bool doRestore = false;
        if (!target.isEmpty()) {
            doRestore = ShouldRestore(target, storedTime);
            if (OnRestoreFile)
                OnRestoreFile(target, storedTime, doRestore);
        }
        // A volume record carries neither path nor time, so ContinueOnVolume works with these
        // values. lastRestored stays false until the file has been written, which makes it skip
        // the rest of an entry that was not wanted.
        lastTarget = target;
        lastTime = storedTime;
        lastRestored = false;
        if (doRestore) {
            const QString folder = QFileInfo(target).absolutePath();
            // Checked before mkpath, which would otherwise create folders through the link,
            // outside the destination.
            if (LinkOnTheWay(folder)) {
                SetError(1);
                break;
            }
            QDir().mkpath(folder);
            doRestore = QFileInfo(folder).isDir();
        }
        if (!doRestore) {
            // Unwanted data is still read past; else the next round would take the block marker
            // for a name length.
            ReadFileData(nullptr);
            continue;
        }
        QFile out;
        if (!OpenTarget(out, target, false)) {
            SetError(1);
            break;
        }
        ReadFileData(&out, target);
        ++FFileCount;
        lastRestored = true;
        // The handler gets the file while it is open. FinishTarget follows, so that writes made by
        // the handler do not change the restored date.
        if (OnFileRestored)
            OnFileRestored(target, out);
        FinishTarget(out, storedTime);
    }
}

void TKoBackupFile::ContinueOnVolume(const QByteArray &record, const QString &lastTarget, qint32 lastTime,
                                     bool lastRestored)
{
    bool ok = false;
    const int volume = record.mid(VolumeRecord.size()).toInt(&ok);
    // Volumes follow each other: one naming itself or an earlier one again
    // would be read without end.
    if (!ok || record.size() != VolumeRecord.size() + 3 || volume <= FVolume || FArchiveFile == nullptr)
        throw EKoBackupError(ErrorText(5).toStdString());
    CloseArchive();
    const QString next = BackupVolumeName(FArchiveName, volume);
    // Asks again until the volume is there or the user gives up; giving up clears FContinue, which
    // also ends RestoreEntries.
    do {
        FContinue = NeedDisk(quint16(volume));
    } while (FContinue && !QFileInfo(next).isFile());
    if (!FContinue)
        return;
    if (FVolumesRead.contains(QFileInfo(next).canonicalFilePath()))
        throw EKoBackupError(ErrorText(5).toStdString());
    FVolume = volume;
    if (!OpenArchiveForReading(next))
        throw EKoBackupError(ErrorText(3).toStdString());
    if (!lastRestored) {
        ReadFileData(nullptr);
        return;
    }
    QFile out;
    // Appends to what the earlier volume has already written. The file is not counted in
    // FFileCount again.
    if (!OpenTarget(out, lastTarget, true)) {
        SetError(1);
        return;
    }
    ReadFileData(&out, lastTarget);
    QString name = lastTarget;
    if (OnFileRestored)
        OnFileRestored(name, out);
    FinishTarget(out, lastTime);
}

// Writes what is buffered first: a later write would move the date again.
void TKoBackupFile::FinishTarget(QFile &target, qint32 storedTime)
{
    if (!target.flush())
        SetError(1);
    target.setFileTime(FromDosDateTime(storedTime), QFileDevice::FileModificationTime);
    target.close();
}

// Where an entry goes: inside the destination folder (the current folder
// when none is given), under the last component of its stored name; empty
// for the file-ID list. A name that could leave the folder is refused.
QString TKoBackupFile::TargetFor(const QString &storedName) const
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const auto refuse = [this] { throw EKoBackupError(ErrorText(5).toStdString()); };
    if (IsFileListName(storedName))
        return QString();
    // No file name holds a NUL: the system would cut the name there.
    if (storedName.contains(QChar(0)))
        refuse();
    QStringList parts;
    // With destination "/out/" the name "c:\data\a.txt" becomes "/out/data/a.txt" with full paths
    // and "/out/a.txt" without.
    if (RestoreFullPath && !FDestFolder.isEmpty()) {
        // A drive letter ("c:") is dropped; the rest stays below the folder.
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
        const QString path = QString(storedName).remove(drive);
        for (const QString &part : path.split(separators, Qt::SkipEmptyParts)) {
            if (part == QLatin1String(".."))
                refuse();
            if (part != QLatin1String("."))
                parts << part;
        }
    } else {
        // Empty parts are kept here, so a name that ends in a separator gives an empty last part
        // and is refused below.
        parts << storedName.split(separators).last();
    }
    if (parts.isEmpty())
        refuse();
    const QString fileName = parts.last();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        refuse();
    if (IsFileListName(fileName))
        return QString();
    const QString base = FDestFolder.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : FDestFolder;
    const QString folder = QDir::fromNativeSeparators(base + parts.mid(0, parts.size() - 1).join(QLatin1Char('/')));
    // Stored names are lower case: an existing file is matched without case.
    const QString existing = FindNameWithoutCase(folder, fileName);
    return QDir(folder).filePath(existing.isEmpty() ? fileName : existing);
}

bool TKoBackupFile::LinkOnTheWay(const QString &folder) const
{
    const QString base = QDir(FDestFolder.isEmpty() ? QDir::currentPath() : FDestFolder).absolutePath() + '/';
    // Climbs from folder up to, but not including, the destination: for "/out/a/b" it looks at
    // "/out/a/b" and "/out/a", then "/out" lacks the closing slash and ends the loop. The
    // destination itself may be a link.
    for (QString step = folder; step.startsWith(base); step = QFileInfo(step).absolutePath())
        if (QFileInfo(step).isSymLink())
            return true;
    return false;
}

bool TKoBackupFile::OpenTarget(QFile &out, const QString &target, bool append) const
{
    // Repeated here because ContinueOnVolume comes without the check made in RestoreEntries.
    if (LinkOnTheWay(QFileInfo(target).absolutePath()))
        return false;
    // Nor is the target followed: a link there is replaced. Only a plain
    // file is written (a pipe of that name would wait for a reader for ever).
    const QByteArray path = QFile::encodeName(target);
    const int mode = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), mode | (append ? O_APPEND : O_CREAT | O_TRUNC), 0600);
    // O_NOFOLLOW fails with ELOOP on a link. The link is removed and O_EXCL insists on creating a
    // new file, so anything put there in between makes the call fail. When appending, a link is an
    // error, since the file begun earlier was a plain one.
    if (fd < 0 && errno == ELOOP && !append && ::unlink(path.constData()) == 0)
        fd = ::open(path.constData(), mode | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    struct stat status
    {};
    // Asks the open descriptor rather than the path, which could name something else by now.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // From here on out owns the descriptor and closes it; on the failing paths it is closed by
    // hand.
    if (!out.open(fd, append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                  QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool TKoBackupFile::ShouldRestore(const QString &target, qint32 storedTime) const
{
    const QFileInfo info(target);
    const bool exists = info.exists() || info.isSymLink();
    // Goes through the DOS form so that both times have the same two-second steps; otherwise a
    // file of 12:30:45 would look newer than its own copy stored as 12:30:44.
    const qint32 targetTime = exists ? ToDosDateTime(info.lastModified()) : -1;
    switch (RestoreMode) {
    case rmAll: return true;
    case rmNoOverwrite: return !exists;
    // Restores a missing file as well as an older one; equal times leave the target alone.
    // rmExistingNewer differs only in skipping missing files.
    case rmNewer: return !(exists && targetTime >= storedTime);
    case rmExisting: return exists;
    case rmExistingNewer: return exists && targetTime < storedTime;
    }
    return false;
}

void TKoBackupFile::ReadFileData(QFile *target, const QString &targetName)
{
    const QByteArray marker = ReadExact(4, 5);
    if (marker.left(marker.indexOf('\0')) != "EC2")
        throw EKoBackupError(ErrorText(5).toStdString());
    while (FContinue) {
        const qint32 n = ReadInt32(5);
        if (n == 0)
            break;
        // Bounds both signs before the value is used: a block never exceeds BlockSize in either
        // form, and the lowest 32-bit number, which cannot be negated, is turned away here.
        if (n > BlockSize || n < -BlockSize)
            throw EKoBackupError(ErrorText(5).toStdString());
        const int length = n < 0 ? -n : n;
        if (!target) {
            ReadExact(length, 5);
            PumpEvents();
            continue;
        }
        const QByteArray block = ReadExact(length, 5);
        const char *data = block.constData();
        int size = length;
        if (n > 0) {
            size = FCodec->Inflate(data, length);
            if (size < 0) {
                SetError(6);
                break;
            }
            data = FCodec->Out;
        }
        // Counts unpacked bytes over all entries and volumes of this restore, before the block is
        // written; a limit of 0 means none.
        if (MaxRestoreBytes > 0 && FProcessed + size > MaxRestoreBytes)
            throw EKoBackupError(ErrorText(5).toStdString());
        if (target->write(data, size) != size) {
            SetError(1);
            break;
        }
        PumpEvents();
        FProcessed += size;
        Progress(targetName, BackupProgressPercent(FProcessed, FTotal));
    }
}

bool TKoBackupFile::IsBackupArchive(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    // Uses a file of its own and leaves FArchive and its position untouched.
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(3);
        return false;
    }
    const QByteArray head = file.read(4);
    if (head.size() != 4) {
        ReportError(5);
        return false;
    }
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const qint32 length = qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
    // Such a length cannot belong to a signature, so the answer is simply no. Only files too short
    // for what they announce are reported as errors.
    if (length < 1 || length > MaxSignatureLength)
        return false;
    const QByteArray text = file.read(length);
    if (text.size() != length) {
        ReportError(5);
        return false;
    }
    return text == Signature;
}

// ---- The exchange packages' form

QString TveBackupFile::ErrorText(int code) const
{
    // Covers the same codes 1 to 7 as TKoBackupFile::ErrorText. A new code needs a text in both,
    // since an unlisted one gives an empty message.
    switch (code) {
    case 1: return QStringLiteral("Cannot read file");
    case 2: return QStringLiteral("Overwriting file failed");
    case 3: return QStringLiteral("Cannot read archive");
    case 4: return QStringLiteral("Cannot write to archive");
    case 5: return QStringLiteral("Invalid archive type");
    case 6: return QStringLiteral("Compression error");
    case 7: return QStringLiteral("Cannot create temporary file to save the file IDs");
    }
    return QString();
}

bool TveBackupFile::AskForDisk(quint16 diskId)
{
    // As in the base class, only OK continues; any other answer makes NeedDisk return false and
    // stops the work.
    return ShowAppMessageBox(QStringLiteral("Please insert disk %1 and click OK to continue.").arg(diskId),
                             QStringLiteral("Information"), MB_OKCANCEL | MB_ICONINFORMATION)
        == IDOK;
}

void TveBackupFile::ShowErrorBox(const QString &text)
{
    ShowAppMessageBox(text, QStringLiteral("Error"), MB_OK | MB_ICONERROR);
}
