/*
 * Turns a filled TBugReportFacts into the report text, with the name tables and number forms that
 * text needs. BuildReport writes the heading and computer lines, then walks a table that pairs
 * each tick with a section function; these functions read the record and return text without
 * asking the system. BuildReport adds one CR LF after each section it writes. A missing fact shows
 * as an unknown mark, a default or an empty value, depending on the field. WithCrLf serves the
 * wizard's memo texts instead.
 */
#include "BugReport.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Unknown = QStringLiteral("<未知>");

QString OrUnknown(const QString &text)
{
    return text.isEmpty() ? Unknown : text;
}

// Table lookups: values above the last entry read as the last one.
QString TableName(const QStringList &names, int index)
{
    // Clamped at both ends: with eight names, -1 reads entry 0 and 9 reads entry 7. The list must
    // not be empty.
    return names.at(qBound(0, index, int(names.size()) - 1));
}

QString ComputerLines(const TBugReportFacts &facts)
{
    // No line end after the resolution, as BuildReport adds it. A record without screen sizes
    // gives "0 X 0".
    return QStringLiteral("计算机名: ") + facts.ComputerName + CrLf + QStringLiteral("分 辨 率: ")
        + QString::number(facts.ScreenWidth) + QStringLiteral(" X ") + QString::number(facts.ScreenHeight);
}

QString SoftwareSection(const TBugReportFacts &facts)
{
    QString text = QStringLiteral("软件信息:") + CrLf;
    for (const TBugProduct &product : facts.Products) {
        text += QStringLiteral("  ") + product.Name + CrLf;
        for (const TBugModule &module : product.Modules)
            text += QStringLiteral("    ") + module.Name + CrLf + QStringLiteral("      安装路径: ")
                + module.InstallPath + CrLf + QStringLiteral("      安装日期: ") + module.InstallDate + CrLf;
    }
    return text;
}

QString SystemSection(const TBugReportFacts &facts)
{
    // Shifting by 10 turns bytes into KB: 8589934592 bytes become 8388608, written "8,388,608 KB".
    // Below 1024 bytes the shift gives zero, for which ThousandsText returns an empty text, so the
    // unit stands alone.
    return QStringLiteral("操作系统: ") + OrUnknown(facts.SystemText) + CrLf + QStringLiteral("内    存: ")
        + ThousandsText(facts.MemoryBytes >> 10) + QStringLiteral(" KB");
}

// Ends the last line too, unlike a join; with the CR LF from BuildReport, a section made this way
// is followed by a blank line.
QString Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + CrLf;
    return text;
}

QString ProcessorSection(const TBugReportFacts &facts)
{
    return Lines({QStringLiteral("CPU 信息:"), QStringLiteral("  # Processors: %1").arg(facts.ProcessorCount),
                  QStringLiteral("  Type: %1 %2 model %3 Stepping %4")
                      .arg(ProcessorArchitectureName(facts.ProcessorArchitecture))
                      .arg(facts.ProcessorType)
                      .arg(facts.ProcessorModel)
                      .arg(facts.ProcessorStepping),
                  QStringLiteral("  Speed: %1 MHz").arg(facts.ProcessorMHz, 0, 'f', 2)});
}

QString DiskSection(const TBugReportFacts &facts)
{
    QString text = QStringLiteral("硬盘信息:") + CrLf;
    // An unread file system leaves its label without a value, while a size of zero prints as "0".
    for (const TBugDisk &disk : facts.Disks)
        text += Lines({QStringLiteral("    ") + disk.Root + QStringLiteral(" 盘: "),
                       QStringLiteral("        大小: ") + MegabytesText(disk.SizeBytes) + QStringLiteral(" M"),
                       QStringLiteral("        可用: ") + MegabytesText(disk.FreeBytes) + QStringLiteral(" M"),
                       QStringLiteral("        类型: ") + DriveKindName(disk.Kind),
                       QStringLiteral("        格式: ") + disk.FileSystem});
    return text;
}

QString KeyboardSection(const TBugReportFacts &facts)
{
    const TBugLocaleValues &locale = facts.Locale;
    // Both texts go into one arg() call, so a percent sign in a locale value is not taken for a
    // placeholder.
    auto quoted = [](const char *label, const QString &value, const char *defaultValue) {
        return QStringLiteral("  %1: '%2'")
            .arg(QLatin1String(label), value.isEmpty() ? QLatin1String(defaultValue) : value);
    };
    const QString layout = facts.KeyboardLayout
        ? QStringLiteral("%1 (%2) in %3")
              .arg(facts.KeyboardLayout->Text, facts.KeyboardLayout->Code, facts.KeyboardLayout->File)
        : Unknown;
    // In the type line the sub-type fills %1 first; the arg() with two texts then takes the lowest
    // markers left, %2 and %3.
    QStringList lines = {
        QStringLiteral("键盘信息:"),
        QStringLiteral("  Type %1: %2 with %3 FKeys")
            .arg(facts.KeyboardSubType)
            .arg(KeyboardTypeName(facts.KeyboardType), FunctionKeysName(facts.FunctionKeys)),
        QStringLiteral("  Layout: ") + layout,
        QString(),
        QStringLiteral("本地信息:"),
        quoted("Number of Digits", locale.NumberOfDigits.left(1), "."),
        quoted("Leading Zero", locale.LeadingZero, "0"),
        quoted("List Separators", locale.ListSeparator, "0"),
        quoted("Grouping", locale.Grouping, "0"),
        quoted("Decimal Separator", locale.DecimalSeparator, "."),
        quoted("Group Separator", locale.GroupSeparator, ","),
        quoted("Monetary Grouping", locale.MonetaryGrouping, "0"),
        quoted("Monetary Decimal Separator", locale.MonetaryDecimalSeparator, "0"),
        quoted("Monetary Group Separator", locale.MonetaryGroupSeparator, "0"),
        QString(),
        QStringLiteral("环境信息:"),
        QString(),
    };
    // Masking happens here, as the text is made; the record still holds the plain values.
    for (const QString &entry : facts.Environment)
        lines += MaskedEnvironmentEntry(entry);
    return Lines(lines);
}

QString ProcessSection(const TBugReportFacts &facts)
{
    QStringList lines = {QStringLiteral("任务信息："), QString()};
    // No list gives the unknown mark; an empty list adds no line.
    lines += facts.WindowTitles ? *facts.WindowTitles : QStringList{Unknown};
    lines += {QString(), QString(), QStringLiteral("进程信息："), QString()};
    lines += facts.Processes;
    return lines.join(CrLf);
}

} // namespace

QString BuildReport(const TBugReportFacts &facts, const TBugReportParts &parts)
{
    QString text = QStringLiteral("以下为用户本地信息: ") + CrLf + CrLf;
    text += ComputerLines(facts) + CrLf;
    // The table's order is the report's order. The software entry is fixed to true because
    // TBugReportParts has no field for it. A new optional section needs an entry here and its
    // facts collected under the same flag.
    const std::pair<bool, QString (*)(const TBugReportFacts &)> sections[] = {
        {true, SoftwareSection},    {parts.System, SystemSection},     {parts.Processor, ProcessorSection},
        {parts.Disks, DiskSection}, {parts.Keyboard, KeyboardSection}, {parts.Processes, ProcessSection},
    };
    for (const auto &[ticked, section] : sections)
        if (ticked)
            text += section(facts) + CrLf;
    return text;
}

QString ProcessorArchitectureName(int architecture)
{
    static const QStringList names = {QStringLiteral("Intel"), QStringLiteral("MIPS"), QStringLiteral("ALPHA"),
                                      QStringLiteral("PPC")};
    // The names follow the order of TBugArchitecture. The index is not clamped as in TableName,
    // because ArchUnknown (0xffff) has to read as UNKNOWN and not as the last name.
    return architecture >= 0 && architecture < names.size() ? names.at(architecture) : QStringLiteral("UNKNOWN");
}

QString KeyboardTypeName(int type)
{
    static const QStringList names = {
        QStringLiteral("Unknown"),
        QStringLiteral("IBM PC/XT or compatible (83-key) keyboard"),
        QStringLiteral("Olivetti \"ICO\" (102-key) keyboard"),
        QStringLiteral("IBM PC/AT (84-key) or similar keyboard"),
        QStringLiteral("IBM enhanced (101- or 102-key) keyboard"),
        QStringLiteral("Nokia 1050 and similar keyboards"),
        QStringLiteral("Nokia 9140 and similar keyboards"),
        QStringLiteral("Japanese keyboard"),
    };
    return TableName(names, type);
}

QString FunctionKeysName(int code)
{
    // The index is a code, not a count: 4 reads "12", while 12 would be clamped to "OEM".
    static const QStringList names = {QStringLiteral("Unknown"), QStringLiteral("10"), QStringLiteral("12 (18)"),
                                      QStringLiteral("10"),      QStringLiteral("12"), QStringLiteral("10"),
                                      QStringLiteral("24"),      QStringLiteral("OEM")};
    return TableName(names, code);
}

QString DriveKindName(TBugDriveKind kind)
{
    switch (kind) {
    case TBugDriveKind::Removable: return QStringLiteral("可移动磁盘");
    case TBugDriveKind::Fixed: return QStringLiteral("硬盘");
    case TBugDriveKind::Remote: return QStringLiteral("微盘");
    case TBugDriveKind::CdRom: return QStringLiteral("CD-ROM");
    case TBugDriveKind::RamDisk: return QStringLiteral("RAM-Disk");
    // Without a default label a compiler can warn about a new kind that is not handled; Unknown
    // leaves the switch for the text below.
    case TBugDriveKind::Unknown: break;
    }
    return QStringLiteral("未知的驱动器");
}

QString ThousandsText(quint64 value)
{
    if (value == 0)
        return QString();
    QLocale english(QLocale::English);
    // The default options keep the group separators, and the fixed English locale makes them
    // commas whatever the user's locale is.
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(value);
}

QString MegabytesText(quint64 bytes)
{
    // Scaling by 100 rounds at two decimals: 1500000 bytes are about 1.4305 MB, 143.05 rounds to
    // 143, and the result is 1.43. The 'g' form then drops trailing zeros.
    const double megabytes = std::round(double(bytes) / 1048576.0 * 100.0) / 100.0;
    return QString::number(megabytes, 'g', 15);
}

QString MaskedEnvironmentEntry(const QString &entry)
{
    static const QRegularExpression secretName(QStringLiteral("PASS|TOKEN|SECRET|KEY|CREDENTIAL"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The first '=' ends the name, so the value may contain more of them. The name alone is
    // searched, and a part of it is enough: MONKEY=1 is masked for its KEY, EDITOR=key is not. An
    // entry without '=' is returned whole.
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0 || !entry.left(equals).contains(secretName))
        return entry;
    return entry.left(equals + 1) + QStringLiteral("********");
}

QString WithCrLf(const QString &text)
{
    QString result = text;
    // Pairs are reduced to LF first, or the second replacement would turn CR LF into CR CR LF.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\n'), CrLf);
    return result;
}
