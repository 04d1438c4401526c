#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a real file system of a few kilobytes (tmpfs), to see what
// code does when the disk is full. It is mounted in a mount namespace of this
// process's own, so no one else sees it and it goes with the process. Where
// the process may not mount, Valid() is false and Why() says why: tests skip.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    // Mounted over an existing folder instead of a new one.
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Valid() const { return FMounted; }
    QString Why() const { return FWhy; }
    QString Path() const { return FPath; }
    QString FilePath(const QString &name) const { return FPath + QLatin1Char('/') + name; }
    // Takes every free byte with a hidden file, ".filler": the next write fails.
    void Fill();

private:
    void Mount(qint64 bytes);

    QTemporaryDir FDir;
    QString FPath;
    QString FWhy;
    bool FMounted = false;
};
