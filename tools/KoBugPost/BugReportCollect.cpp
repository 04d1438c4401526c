/*
 * Gathers this computer's facts into one TBugReportFacts for BuildReport. CollectBugReportFacts
 * asks the system helpers and converts their answers into the report's own codes and texts: file
 * systems to drive kinds, machine names to architectures, C library locale fields to strings.
 * Unticked parts are not asked for and keep the record's defaults, so the same TBugReportParts has
 * to go to the collector and to BuildReport.
 */
#include "BugReportCollect.h"

#include "IniFile.h"
#include "KoSysInfoUtils.h"
#include "ProgramFolder.h"
#include "SystemInfo.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <climits>
#include <clocale>

namespace {

TBugDriveKind DriveKindOf(const MountedVolume &volume)
{
    // Names are matched whole, so each variant needs its own entry.
    static const QStringList remote = {QStringLiteral("nfs"),  QStringLiteral("nfs4"),       QStringLiteral("cifs"),
                                       QStringLiteral("smb3"), QStringLiteral("smbfs"),      QStringLiteral("sshfs"),
                                       QStringLiteral("9p"),   QStringLiteral("fuse.sshfs"), QStringLiteral("afs")};
    if (remote.contains(volume.fileSystem))
        return TBugDriveKind::Remote;
    if (volume.fileSystem == QLatin1String("iso9660") || volume.fileSystem == QLatin1String("udf"))
        return TBugDriveKind::CdRom;
    if (volume.fileSystem == QLatin1String("tmpfs") || volume.fileSystem == QLatin1String("ramfs"))
        return TBugDriveKind::RamDisk;
    // The flag is asked last: an iso9660 disc in a removable drive is already CdRom. A file system
    // not named above, such as ext4, is Removable or Fixed; Unknown is not returned here.
    return volume.removable ? TBugDriveKind::Removable : TBugDriveKind::Fixed;
}

// The C library's grouping ("\3\3") written as the report's "3;3"; none: "".
QString GroupingText(const char *grouping)
{
    // Each byte is a group size, and a zero byte or CHAR_MAX ends the list. A null pointer or an
    // empty list gives "0".
    QStringList sizes;
    for (const char *size = grouping; size && *size && *size != CHAR_MAX; ++size)
        sizes += QString::number(int(*size));
    return sizes.isEmpty() ? QStringLiteral("0") : sizes.join(QLatin1Char(';'));
}

void CollectKeyboard(TBugReportFacts &facts)
{
    const std::optional<KeyboardSettings> keyboard = ReadKeyboardSettings();
    // Without settings the type codes stay 0 and the layout stays unset, which the report writes
    // as unknown.
    if (!keyboard)
        return;
    // The PC models are the enhanced keyboard with twelve function keys;
    // the Japanese ones have their own type.
    if (keyboard->model.startsWith(QLatin1String("jp"))) {
        // These are positions in the report's name tables: type 7 is the Japanese keyboard, and
        // function-key code 4 reads "12".
        facts.KeyboardType = 7;
        facts.FunctionKeys = 4;
    } else if (keyboard->model.startsWith(QLatin1String("pc"))) {
        facts.KeyboardType = 4;
        facts.FunctionKeys = 4;
    }
    // A model with neither prefix keeps both codes at 0, but its layout is still recorded.
    TBugKeyboardLayout layout;
    // Layout "us" with variant "intl" becomes "us(intl)".
    layout.Text = keyboard->variant.isEmpty() ? keyboard->layout
                                              : QStringLiteral("%1(%2)").arg(keyboard->layout, keyboard->variant);
    layout.Code = keyboard->model;
    layout.File = keyboard->source;
    facts.KeyboardLayout = layout;
}

} // namespace

QString InstalledProductsFile()
{
    return ProgramPath(QStringLiteral("KoZn2002.ini"));
}

QList<TBugProduct> ReadInstalledProducts(const QString &fileName)
{
    const IniFile ini(fileName);
    QList<TBugProduct> products;
    for (const QString &section : ini.ReadSections()) {
        // The first backslash splits product from module; a section without one names a product
        // and adds no module.
        const qsizetype slash = section.indexOf(QLatin1Char('\\'));
        const QString productName = slash < 0 ? section : section.left(slash);
        // Sections are compared with the last product alone, so those of one product have to stand
        // together. "A\X", "A\Y", "B" give A with two modules and B with none.
        if (products.isEmpty() || products.last().Name != productName)
            products += TBugProduct{productName, {}};
        if (slash < 0)
            continue;
        products.last().Modules +=
            TBugModule{section.mid(slash + 1), ini.ReadString(section, QStringLiteral("InstallPath"), QString()),
                       ini.ReadString(section, QStringLiteral("InstallDate"), QString())};
    }
    return products;
}

int ArchitectureOfMachine(const QString &machine)
{
    // The anchored pattern takes i386, i486, i586 and i686. The families below match by prefix, so
    // ppc64le is PPC, while aarch64 matches none and becomes ArchUnknown.
    if (machine == QLatin1String("x86_64")
        || QRegularExpression(QStringLiteral("^i[3-6]86$")).match(machine).hasMatch())
        return ArchIntel;
    if (machine.startsWith(QLatin1String("mips")))
        return ArchMips;
    if (machine.startsWith(QLatin1String("alpha")))
        return ArchAlpha;
    if (machine.startsWith(QLatin1String("ppc")))
        return ArchPpc;
    return ArchUnknown;
}

TBugLocaleValues ReadLocaleValues()
{
    // localeconv returns shared storage that a later call may overwrite, so the values are copied
    // out at once.
    const lconv *conv = localeconv();
    TBugLocaleValues values;
    // CHAR_MAX means the locale does not specify the digits; the text then stays empty and the
    // report writes its default.
    if (conv->frac_digits != CHAR_MAX)
        values.NumberOfDigits = QString::number(int(conv->frac_digits));
    // printf writes the zero before a decimal separator in every locale.
    values.LeadingZero = QStringLiteral("1");
    // Has to be set before ListSeparator, which is chosen from it: a decimal comma gives ";", a
    // point gives ",".
    values.DecimalSeparator = QString::fromLocal8Bit(conv->decimal_point);
    // The C library has no list separator: the customary one beside the decimal separator.
    values.ListSeparator = values.DecimalSeparator == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    values.Grouping = GroupingText(conv->grouping);
    values.GroupSeparator = QString::fromLocal8Bit(conv->thousands_sep);
    values.MonetaryGrouping = GroupingText(conv->mon_grouping);
    values.MonetaryDecimalSeparator = QString::fromLocal8Bit(conv->mon_decimal_point);
    values.MonetaryGroupSeparator = QString::fromLocal8Bit(conv->mon_thousands_sep);
    return values;
}

TBugReportFacts CollectBugReportFacts(const TBugReportParts &parts)
{
    TBugReportFacts facts;
    facts.ComputerName = TKoSysInfoUtils::GetComputerName();
    // Without a primary screen the sizes stay 0. The geometry is in Qt's device-independent
    // pixels, so display scaling affects the numbers.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        facts.ScreenWidth = screen->geometry().width();
        facts.ScreenHeight = screen->geometry().height();
    }
    facts.Products = ReadInstalledProducts(InstalledProductsFile());
    if (parts.System) {
        facts.SystemText = OperatingSystemText();
        facts.MemoryBytes = PhysicalMemoryBytes();
    }
    if (parts.Processor) {
        const ProcessorFacts processor = ReadProcessorFacts();
        facts.ProcessorCount = processor.count;
        facts.ProcessorArchitecture = ArchitectureOfMachine(processor.machine);
        facts.ProcessorType = processor.family;
        facts.ProcessorModel = processor.model;
        facts.ProcessorStepping = processor.stepping;
        facts.ProcessorMHz = processor.mhz;
    }
    if (parts.Disks)
        for (const MountedVolume &volume : MountedVolumes())
            facts.Disks +=
                TBugDisk{volume.root, volume.sizeBytes, volume.freeBytes, DriveKindOf(volume), volume.fileSystem};
    if (parts.Keyboard) {
        CollectKeyboard(facts);
        facts.Locale = ReadLocaleValues();
        facts.Environment = QProcessEnvironment::systemEnvironment().toStringList();
    }
    if (parts.Processes) {
        facts.WindowTitles = TopLevelWindowTitles();
        facts.Processes = RunningProcesses();
    }
    return facts;
}
