/*
 * Mounts a tmpfs of a given size over a folder, inside a mount namespace that the process enters
 * before its first mount. A step that fails leaves its reason in FWhy and FMounted false, and the
 * destructor then has nothing to unmount.
 */
#include "SmallDisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Once per process: a mount namespace of its own whose mounts reach no one.
QString PrivateMounts()
{
    // Evaluated once: later disks get the same answer, a failure included. Empty means success.
    static const QString why = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("cannot unshare the mount namespace: ") + QString::fromLocal8Bit(strerror(errno));
        // A new namespace can still share mount events with the old one; without this step the
        // tmpfs could show up outside.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make the mounts private: ") + QString::fromLocal8Bit(strerror(errno));
        return QString();
    }();
    return why;
}

} // namespace

SmallDisk::SmallDisk(qint64 bytes) : FPath(FDir.path())
{
    Mount(bytes);
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : FPath(folder)
{
    Mount(bytes);
}

void SmallDisk::Mount(qint64 bytes)
{
    FWhy = PrivateMounts();
    if (!FWhy.isEmpty())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (mount("tmpfs", QFile::encodeName(FPath).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        FWhy = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(strerror(errno));
        return;
    }
    FMounted = true;
}

SmallDisk::~SmallDisk()
{
    // Detaching works even while a file is still open there. It comes before FDir removes its
    // folder, as members go after this body.
    if (FMounted)
        umount2(QFile::encodeName(FPath).constData(), MNT_DETACH);
}

void SmallDisk::Fill()
{
    QFile filler(FilePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    // Whole blocks take most of the space quickly, then single bytes take what a block no longer
    // fits in. Unbuffered writes report the full disk at once.
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size())
        ;
    while (filler.write(block.constData(), 1) == 1)
        ;
}
