#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The network name of this computer, whole; empty when the system does not
// tell it.
QString MachineName();

// What the file system holding path tells of itself.
struct VolumeInfo
{
    QString label;
    uint32_t serial = 0;
    QString fileSystem;
};

// False when path lies on no readable file system.
bool ReadVolumeInfo(const QString &path, VolumeInfo &info);

// The operating system as a line: the os-release name, then the kernel's
// name, release and version ("Debian GNU/Linux 12 Linux 6.1.0-18-amd64 #1 SMP ...").
QString OperatingSystemText();

// The physical memory in bytes; 0 when the kernel does not tell it.
quint64 PhysicalMemoryBytes();

// The processors: how many are online, the machine name of the kernel
// ("x86_64"), family, model and stepping where the processor tells them, and
// the clock rate as read (never measured); zeros when unknown.
struct ProcessorFacts
{
    int count = 0;
    QString machine;
    int family = 0;
    int model = 0;
    int stepping = 0;
    double mhz = 0;
};
ProcessorFacts ReadProcessorFacts();
// The same, from the text of a cpuinfo file.
void ReadCpuInfo(const QByteArray &cpuInfo, ProcessorFacts &facts);

// A mounted file system the user keeps files on.
struct MountedVolume
{
    QString root;
    QString device;
    QString fileSystem;
    quint64 sizeBytes = 0;
    quint64 freeBytes = 0;
    bool removable = false;
};
// The mounted volumes in mount order, without the kernel's pseudo file
// systems, the system's runtime folders and mounts of single files.
QList<MountedVolume> MountedVolumes();
// Whether a mount line's (file system type, mount point) is the user's storage.
bool IsUserVolume(const QString &fileSystem, const QString &mountPoint);

// The keyboard the system was set up with (XKB model, layout, variant), and
// where that was read.
struct KeyboardSettings
{
    QString model;
    QString layout;
    QString variant;
    QString source;
};
// From the system's keyboard defaults file, else from the X server; none when
// neither tells.
std::optional<KeyboardSettings> ReadKeyboardSettings();
// The settings of a keyboard defaults file's text (XKBMODEL="pc105" ...); none without a layout.
std::optional<KeyboardSettings> ParseKeyboardDefaults(const QString &text);

// The titles of the visible top-level windows with a title and no owner, from
// the X server (the window manager's client list, else the root's children);
// none when there is no X server to ask.
std::optional<QStringList> TopLevelWindowTitles();

// The running processes by id: the executable's full path where it can be
// read, else the process's name.
QStringList RunningProcesses();

// Whether a clipboard manager runs on the X server, one that takes over the
// clipboard of a program that ends; false without an X server.
bool ClipboardManagerRunning();
