/*
 * Collects facts about the machine and its desktop session: volumes, memory, processor, keyboard,
 * processes and windows. Kernel and settings files are read whole by one helper that gives empty
 * bytes on failure, so a missing file shows up as missing values, not as an error. ReadCpuInfo and
 * ParseKeyboardDefaults only parse what they are handed, apart from the functions that read the
 * files. Questions to the X server go through a connection made for one call and closed at its
 * end, and its IsOpen must be checked first. Results are not cached: a new call reads the system
 * again.
 */
#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <xcb/xcb.h>

QString MachineName()
{
    return QSysInfo::machineHostName();
}

bool ReadVolumeInfo(const QString &path, VolumeInfo &info)
{
    const QStorageInfo storage(path);
    struct statvfs stats = {};
    // statvfs comes last, so stats is filled once this test is passed; on failure info is left as
    // the caller gave it.
    if (!storage.isValid() || !storage.isReady() || statvfs(path.toLocal8Bit().constData(), &stats) != 0)
        return false;
    info.label = storage.name();
    // Only the low 32 bits of the file system id are kept: 0x1122334455667788 would give
    // 0x55667788.
    info.serial = static_cast<uint32_t>(stats.f_fsid);
    info.fileSystem = QString::fromLatin1(storage.fileSystemType());
    return true;
}

namespace {

QByteArray ReadWholeFile(const QString &path)
{
    // Kernel files tell no size: read them whole.
    QFile file(path);
    // A file that cannot be opened and an empty one look the same to callers, who take both as
    // "not told".
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// KEY="value" or KEY=value lines of a shell-style settings file.
QHash<QString, QString> ShellAssignments(const QString &text)
{
    QHash<QString, QString> values;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // "<= 0" drops lines without "=" as well as those with nothing before it.
        if (line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // Only one matching outer pair is taken off, and the size test keeps a lone quote from
        // counting as both ends. Backslash escapes inside the value stay as written.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // A name assigned twice keeps its last value, as in a shell.
        values.insert(line.left(equals).trimmed(), value);
    }
    return values;
}

// A mount point as the mounts file writes it, with \040-style escapes.
QString UnescapeMountField(const QByteArray &field)
{
    QByteArray result;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; a shorter tail, or one that is not octal, is
        // copied as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result += char(code);
                // With the loop's own step this passes all four characters: "\040" is octal 40,
                // code 32, and becomes one space. The bytes are decoded as UTF-8 only at the end,
                // since one letter may span several escapes.
                i += 3;
                continue;
            }
        }
        result += field.at(i);
    }
    return QString::fromUtf8(result);
}

// Follows the /sys/class/block link to the real device folder: for sda1 that ends in sda/sda1,
// which has no "removable" file, so the parent sda is asked next. Devices outside /dev, such as
// network shares, count as not removable.
bool IsRemovableDevice(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // A partition's flag is on its disk, the folder above it.
    const QString block =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (block.isEmpty())
        return false;
    for (const QString &folder : {block, QFileInfo(block).path()}) {
        const QByteArray flag = ReadWholeFile(folder + QStringLiteral("/removable")).trimmed();
        // The first folder that has a flag decides; the parent is not asked after a whole disk has
        // answered.
        if (!flag.isEmpty())
            return flag == "1";
    }
    return false;
}

// Owns one connection to the display named by $DISPLAY. xcb_connect gives a connection object even
// when it fails, and that one must be disconnected too, so the destructor does not test it.
// Copying is barred because two owners would disconnect twice. Replies are allocated by xcb and
// released with free.
class XConnection
{
public:
    XConnection() : FConnection(xcb_connect(nullptr, &FScreen)) {}
    ~XConnection() { xcb_disconnect(FConnection); }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    bool IsOpen() const { return xcb_connection_has_error(FConnection) == 0; }
    xcb_connection_t *Get() const { return FConnection; }

    xcb_window_t Root() const
    {
        // Steps to the screen number xcb_connect reported; when the server has fewer screens the
        // iterator runs out and the result is no window.
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
        for (int i = 0; i < FScreen && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    xcb_atom_t Atom(const char *name) const
    {
        // The 1 asks for existing atoms only, so a name no program has used yet gives
        // XCB_ATOM_NONE and is not created on the server.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 1, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A property's bytes and type; empty when the window lacks it.
    QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t *type = nullptr) const
    {
        // The length limit counts 4-byte units, so up to 4 MiB are read and a longer value is cut.
        // On a failed request type keeps the caller's value, so callers should set it beforehand.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                FConnection, xcb_get_property(FConnection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr),
            &free);
        if (!reply)
            return QByteArray();
        if (type)
            *type = reply->type;
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    QList<xcb_window_t> Windows(xcb_window_t window, xcb_atom_t property) const
    {
        const QByteArray bytes = Property(window, property);
        // Window ids are 4 bytes each: 12 bytes give 3 windows, and a missing property gives an
        // empty list. The size is rounded down, so memcpy does not read past the bytes.
        QList<xcb_window_t> windows(bytes.size() / qsizetype(sizeof(xcb_window_t)));
        memcpy(windows.data(), bytes.constData(), size_t(windows.size()) * sizeof(xcb_window_t));
        return windows;
    }

    bool IsViewable(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
            xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr),
            &free);
        // Viewable is more than mapped: the window's ancestors must be mapped as well.
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QList<xcb_window_t> Children(xcb_window_t window) const
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> reply(
            xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr), &free);
        if (!reply)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(reply.get());
        // Copied into a list because the children lie inside the reply, which is freed on return.
        return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
    }

private:
    // Must stay declared before FConnection: members are set up in this order, and xcb_connect
    // writes the screen number here. The other way round, the 0 would overwrite it.
    int FScreen = 0;
    xcb_connection_t *FConnection;
};

} // namespace

QString OperatingSystemText()
{
    QString name;
    // /etc/os-release comes first, and the copy under /usr/lib is used only when it gives no name.
    for (const QString &path : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        name = ShellAssignments(QString::fromUtf8(ReadWholeFile(path))).value(QStringLiteral("PRETTY_NAME"));
        if (!name.isEmpty())
            break;
    }
    struct utsname kernel = {};
    if (uname(&kernel) == 0)
        name += QStringLiteral(" %1 %2 %3")
                    .arg(QString::fromUtf8(kernel.sysname), QString::fromUtf8(kernel.release),
                         QString::fromUtf8(kernel.version));
    // Without a distribution name the text begins with the space before the kernel's part;
    // trimming removes it.
    return name.trimmed();
}

quint64 PhysicalMemoryBytes()
{
    struct sysinfo memory = {};
    // totalram counts units of mem_unit bytes; it is widened first so the product is worked out in
    // 64 bits. 0 means the size could not be read.
    return sysinfo(&memory) == 0 ? quint64(memory.totalram) * memory.mem_unit : 0;
}

// Sets only the facts whose keys are found, and leaves the others as the caller had them;
// processors that use other key names may fill none. Keys are compared whole, so "model name" is
// not taken for "model".
void ReadCpuInfo(const QByteArray &cpuInfo, ProcessorFacts &facts)
{
    // The first processor's block stands for all of them.
    const QString block = QString::fromUtf8(cpuInfo).split(QStringLiteral("\n\n")).value(0);
    for (const QString &line : block.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("cpu family"))
            facts.family = value.toInt();
        else if (key == QLatin1String("model"))
            facts.model = value.toInt();
        else if (key == QLatin1String("stepping"))
            facts.stepping = value.toInt();
        else if (key == QLatin1String("cpu MHz"))
            facts.mhz = value.toDouble();
    }
}

ProcessorFacts ReadProcessorFacts()
{
    ProcessorFacts facts;
    // sysconf answers -1 on failure, which becomes a count of 0.
    facts.count = int(qMax(0L, sysconf(_SC_NPROCESSORS_ONLN)));
    struct utsname kernel = {};
    if (uname(&kernel) == 0)
        facts.machine = QString::fromUtf8(kernel.machine);
    ReadCpuInfo(ReadWholeFile(QStringLiteral("/proc/cpuinfo")), facts);
    // The rated clock where the kernel tells it, rather than the current one.
    const QByteArray maxKhz = ReadWholeFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    // Must follow ReadCpuInfo, whose "cpu MHz" it replaces. The file is in kHz: 3600000 gives 3600
    // MHz. When it is missing, the text converts to 0 and the earlier figure stays.
    if (maxKhz.trimmed().toLongLong() > 0)
        facts.mhz = maxKhz.trimmed().toDouble() / 1000.0;
    return facts;
}

// Rejects a mount by its file system type or by its place. A tmpfs on /tmp passes, since its type
// is not listed, while one on /dev/shm falls to the path test.
bool IsUserVolume(const QString &fileSystem, const QString &mountPoint)
{
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),    QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("debugfs"),    QStringLiteral("tracefs"),     QStringLiteral("configfs"),
        QStringLiteral("fusectl"),    QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),       QStringLiteral("rpc_pipefs"),  QStringLiteral("selinuxfs"),
    };
    if (pseudo.contains(fileSystem))
        return false;
    // The slash is added before comparing so that only whole folder names match: /dev/shm is left
    // out, /developer is not.
    for (const QString &runtime :
         {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"), QStringLiteral("/run")})
        if (mountPoint == runtime || mountPoint.startsWith(runtime + QLatin1Char('/')))
            return false;
    return true;
}

QList<MountedVolume> MountedVolumes()
{
    QList<MountedVolume> volumes;
    for (const QByteArray &line : ReadWholeFile(QStringLiteral("/proc/self/mounts")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A line holds device, mount point and type, then fields not needed here, parted by single
        // spaces; spaces within a name are escaped, so splitting first and unescaping after is
        // right. The empty text after the last newline is dropped here.
        if (fields.size() < 3)
            continue;
        MountedVolume volume;
        volume.device = UnescapeMountField(fields.at(0));
        volume.root = UnescapeMountField(fields.at(1));
        volume.fileSystem = QString::fromUtf8(fields.at(2));
        struct statvfs stats = {};
        // The tests run left to right, so statvfs is not called for mounts already ruled out. File
        // systems that report no blocks have no size to show and are skipped too.
        if (!IsUserVolume(volume.fileSystem, volume.root) || !QFileInfo(volume.root).isDir()
            || statvfs(volume.root.toLocal8Bit().constData(), &stats) != 0 || stats.f_blocks == 0)
            continue;
        // Block counts are in units of f_frsize, not f_bsize. f_bavail is the space an ordinary
        // user may fill, without the blocks reserved for root, so free and used need not add up to
        // the size.
        volume.sizeBytes = quint64(stats.f_blocks) * stats.f_frsize;
        volume.freeBytes = quint64(stats.f_bavail) * stats.f_frsize;
        volume.removable = IsRemovableDevice(volume.device);
        volumes += volume;
    }
    return volumes;
}

std::optional<KeyboardSettings> ParseKeyboardDefaults(const QString &text)
{
    const QHash<QString, QString> values = ShellAssignments(text);
    KeyboardSettings settings;
    settings.model = values.value(QStringLiteral("XKBMODEL"));
    settings.layout = values.value(QStringLiteral("XKBLAYOUT"));
    settings.variant = values.value(QStringLiteral("XKBVARIANT"));
    // The layout is the one value required; model and variant may come back empty.
    if (settings.layout.isEmpty())
        return std::nullopt;
    return settings;
}

std::optional<KeyboardSettings> ReadKeyboardSettings()
{
    const QString defaultsFile = QStringLiteral("/etc/default/keyboard");
    if (auto settings = ParseKeyboardDefaults(QString::fromUtf8(ReadWholeFile(defaultsFile)))) {
        settings->source = defaultsFile;
        return settings;
    }
    // The X server keeps the names its keymap was built from: rules, model,
    // layout, variant, options, each ended by a zero byte.
    const XConnection x;
    if (!x.IsOpen())
        return std::nullopt;
    // For example evdev, pc105, us and an empty variant land at 0, 1, 2 and 3. A missing property
    // splits into one empty piece, which the size test below turns away.
    const QList<QByteArray> names = x.Property(x.Root(), x.Atom("_XKB_RULES_NAMES")).split('\0');
    if (names.size() < 3 || names.at(2).isEmpty())
        return std::nullopt;
    KeyboardSettings settings;
    settings.model = QString::fromUtf8(names.at(1));
    settings.layout = QString::fromUtf8(names.at(2));
    // value(3) gives an empty text where at(3) would fail on a list of three.
    settings.variant = QString::fromUtf8(names.value(3));
    settings.source = QStringLiteral("X");
    return settings;
}

std::optional<QStringList> TopLevelWindowTitles()
{
    const XConnection x;
    if (!x.IsOpen())
        return std::nullopt;
    const xcb_window_t root = x.Root();
    const xcb_atom_t utf8 = x.Atom("UTF8_STRING");
    const xcb_atom_t netName = x.Atom("_NET_WM_NAME");
    // The window manager lists its clients, minimised ones too; without one,
    // the root's mapped children are the top-level windows.
    QList<xcb_window_t> windows = x.Windows(root, x.Atom("_NET_CLIENT_LIST"));
    if (windows.isEmpty())
        for (xcb_window_t child : x.Children(root))
            if (x.IsViewable(child))
                windows += child;
    QStringList titles;
    for (xcb_window_t window : windows) {
        // Owned windows (dialogs over a window) are left out. Qt makes a
        // dialog without a parent transient for an unmapped leader window of
        // its program: such an owner is no window the user sees.
        const QList<xcb_window_t> owner = x.Windows(window, XCB_ATOM_WM_TRANSIENT_FOR);
        // A window is skipped only when its owner is a real window, not the root, and is itself
        // listed or viewable. A minimised owner is unmapped but still in the client list, so its
        // dialogs stay left out.
        if (!owner.isEmpty() && owner.first() != XCB_WINDOW_NONE && owner.first() != root
            && (windows.contains(owner.first()) || x.IsViewable(owner.first())))
            continue;
        xcb_atom_t type = XCB_ATOM_NONE;
        // _NET_WM_NAME is UTF-8 by definition and is preferred; the older WM_NAME is read only
        // when it is empty.
        QString title = QString::fromUtf8(x.Property(window, netName));
        if (title.isEmpty()) {
            const QByteArray name = x.Property(window, XCB_ATOM_WM_NAME, &type);
            // WM_NAME carries its encoding in its type: UTF8_STRING is decoded as such, any other
            // type as Latin-1.
            title = type == utf8 ? QString::fromUtf8(name) : QString::fromLatin1(name);
        }
        if (!title.isEmpty())
            titles += title;
    }
    return titles;
}

QStringList RunningProcesses()
{
    QList<qint64> ids;
    // Among the folders of /proc, those with a wholly numeric name are processes; others, such as
    // "sys", fail the conversion.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 id = entry.toLongLong(&numeric);
        if (numeric)
            ids += id;
    }
    // The folder listing is in text order, where 10 comes before 9; sorting the numbers gives
    // process id order.
    std::sort(ids.begin(), ids.end());
    QStringList processes;
    for (qint64 id : ids) {
        const QString folder = QStringLiteral("/proc/%1/").arg(id);
        QString name = QFile::symLinkTarget(folder + QStringLiteral("exe"));
        // The exe link cannot be read for kernel threads or, as a rule, for other users'
        // processes; comm then gives a short name in place of a full path. A process that ended
        // since the listing gives neither and is left out.
        if (name.isEmpty())
            name = QString::fromUtf8(ReadWholeFile(folder + QStringLiteral("comm"))).trimmed();
        if (!name.isEmpty())
            processes += name;
    }
    return processes;
}

// A clipboard manager announces itself by owning the CLIPBOARD_MANAGER selection, so an owner
// means one is running. If the atom does not exist, the request fails, there is no reply and the
// answer is false, as it is without an X server.
bool ClipboardManagerRunning()
{
    const XConnection x;
    if (!x.IsOpen())
        return false;
    const xcb_atom_t manager = x.Atom("CLIPBOARD_MANAGER");
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
        xcb_get_selection_owner_reply(x.Get(), xcb_get_selection_owner(x.Get(), manager), nullptr), &free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}
