#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class QFile;
class QIODevice;
class QSaveFile;

// The archive format of the backups (and, without its signature record, of
// the exchange packages): every file cut into 16 KB pieces, each deflated as
// one zlib stream on its own, optionally split over numbered volumes.

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// Raised by RestoreFiles for an archive that cannot be read as one; the text
// (UTF-8) is the component's own error text.
class EKoBackupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file time as the archive stores it: the DOS date in the high 16 bits,
// the time (2-second steps) in the low 16 bits, local time.
qint32 ToDosDateTime(const QDateTime &time);
QDateTime FromDosDateTime(qint32 dosTime);
// processed of total in whole percent, 0..100, whatever the sizes (a header
// total that wrapped past 2 GiB, or 0 in a broken archive).
int BackupProgressPercent(qint64 processed, qint64 total);
// Volume k of an archive: its name with the extension replaced by ".00k".
QString BackupVolumeName(const QString &archive, int volume);
// The entry of folder called name without regard to case, the exact name
// first; empty when there is none or several. Names are compared literally,
// never as patterns.
QString FindNameWithoutCase(const QString &folder, const QString &name);

// The archive component. Errors are collected while an operation runs and
// reported once at its end (OnError, else a message box); RestoreFiles raises
// EKoBackupError when the archive is not readable as one. A restored entry
// is written only inside the destination folder, under the last component
// of its stored name, as a file of its own: a link found in its place is
// replaced, never written through. Archives and restored files are private
// to the user; an archive whose writing failed is removed.
class TKoBackupFile
{
public:
    TKoBackupFile();
    virtual ~TKoBackupFile();
    TKoBackupFile(const TKoBackupFile &) = delete;
    TKoBackupFile &operator=(const TKoBackupFile &) = delete;

    static constexpr int BlockSize = 16384;
    // The archive name that means InStream (restore) or OutStream (backup).
    static inline const QString StreamName = QStringLiteral(":STREAM");
    static const QByteArray Signature;

    virtual QString Version() const { return QStringLiteral("1.0"); }

    QString BackupTitle;
    TBackupMode BackupMode() const { return FBackupMode; }
    // bmIncremental also switches SetArchiveFlag on. Linux files carry no
    // archive attribute: every file counts as changed and nothing is cleared.
    void SetBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel = clDefault;
    TRestoreMode RestoreMode = rmAll;
    // Bytes per volume; 0 = one file of any size, else above 16488.
    qint32 MaxSize = 0;
    bool SetArchiveFlag = false;
    // Restores below the destination with the stored folders (drive dropped);
    // a stored ".." is refused.
    bool RestoreFullPath = false;
    bool SaveFileID = false;
    // The most bytes a restore writes, all entries together; an archive that
    // inflates to more is refused as invalid. 0: no bound.
    qint64 MaxRestoreBytes = 0;

    QIODevice *InStream = nullptr;
    QIODevice *OutStream = nullptr;

    std::function<void(const QString &fileName, int percent, bool &continueWork)> OnProgress;
    std::function<void(quint16 diskId, bool &continueWork)> OnNeedDisk;
    std::function<void(QString &fileName, qint32 storedTime, bool &doRestore)> OnRestoreFile;
    std::function<void(QString &fileName, QFile &stream)> OnFileRestored;
    std::function<void(int error, const QString &text)> OnError;

    // masks: one file mask a line ("*" and "?"; a trailing " /s" also takes
    // the subfolders). True when the archive was completed.
    bool BackupFiles(const QStringList &masks, const QString &archive);
    bool BackupFile(const QString &fileName, const QString &archive);
    // False for a missing archive or one of the other form, without a message.
    bool RestoreFiles(const QString &archive, const QString &destFolder);
    // RestoreFiles, false instead of an error it raises.
    bool RestoreArchive(const QString &archive, const QString &destFolder);
    // Whether the file starts with the signature record.
    bool IsBackupArchive(const QString &fileName);

    void ReportError(int code);
    int ErrorCode() const { return FError; }
    bool Busy() const { return FBusy; }
    // Files stored or restored by the last operation.
    int FileCount() const { return FFileCount; }

protected:
    // The exchange packages: no signature record.
    enum class TArchiveForm { Signed, Unsigned };
    explicit TKoBackupFile(TArchiveForm form);

    virtual QString ErrorText(int code) const;
    // The built-in prompt for volume diskId; true to go on.
    virtual bool AskForDisk(quint16 diskId);
    virtual void ShowErrorBox(const QString &text);

private:
    struct TCodec;

    void CollectFiles(const QString &line, QStringList &files, const QString &archivePath) const;
    void WriteArchive(const QStringList &files, const QString &idListFile, const QString &archive);
    void WriteFileBlocks(QFile &file, const QString &fileName);
    bool NextWriteVolume();
    void OpenWriteVolume();
    bool OpenArchiveForReading(const QString &archive);
    // False when the archive is of the other form.
    bool ReadHeader();
    void RestoreEntries();
    // One data segment, written to target (named targetName) or read past (null).
    void ReadFileData(QFile *target, const QString &targetName = QString());
    void FinishTarget(QFile &target, qint32 storedTime);
    void ContinueOnVolume(const QByteArray &record, const QString &lastTarget, qint32 lastTime, bool lastRestored);
    // Exactly n bytes of the archive, else raises the text of error code.
    QByteArray ReadExact(qint64 n, int code);
    qint32 ReadInt32(int code);
    void WriteRaw(const char *data, qint64 size);
    void WriteInt32(qint32 value);
    void WriteText(const QByteArray &text);
    void CloseArchive();
    // Whether a folder between the destination and folder (RestoreFullPath)
    // is a link: an entry is never written, nor a folder made, through one.
    bool LinkOnTheWay(const QString &folder) const;
    // Opens target, a path below the destination folder, to write an entry
    // into; false when it cannot, or a folder on the way is a link.
    bool OpenTarget(QFile &out, const QString &target, bool append) const;
    void SetError(int code);
    QString TargetFor(const QString &storedName) const;
    bool ShouldRestore(const QString &target, qint32 storedTime) const;
    void Progress(const QString &fileName, int percent);
    bool NeedDisk(quint16 diskId);

    TArchiveForm FForm;
    TBackupMode FBackupMode = bmAll;
    std::unique_ptr<TCodec> FCodec;
    // State of the running operation.
    QIODevice *FArchive = nullptr;
    std::unique_ptr<QFile> FArchiveFile;   // the volume read
    std::unique_ptr<QSaveFile> FVolumeOut; // the volume written, in place once whole
    QString FArchiveName;
    // The volumes a restore has read (real paths): each is read once.
    QSet<QString> FVolumesRead;
    QString FDestFolder;
    int FVolume = 1;
    int FError = 0;
    bool FBusy = false;
    bool FContinue = true;
    qint64 FTotal = 0;
    qint64 FProcessed = 0;
    int FFileCount = 0;
};

// The exchange packages' archives: no signature record, English texts; reads
// archives of either form.
class TveBackupFile : public TKoBackupFile
{
public:
    TveBackupFile() : TKoBackupFile(TArchiveForm::Unsigned) {}
    QString Version() const override { return QStringLiteral("5.10"); }

protected:
    QString ErrorText(int code) const override;
    bool AskForDisk(quint16 diskId) override;
    void ShowErrorBox(const QString &text) override;
};
