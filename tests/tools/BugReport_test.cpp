/*
 * Pins down the text of the bug report character by character, from facts written by hand, so that
 * no result depends on the machine. FullRecord supplies a record with something for each section,
 * and the expected text is put together from ReportHead, SoftwareLines and a test's own lines,
 * joined by CrLfLines. The full, the shortest and the empty report are compared whole. The
 * remaining tests check the helpers that supply single pieces: names, numbers, masked environment
 * entries and line ends.
 */
#include "BugReport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Lines as the report writes them: each ended with CR LF.
QString CrLfLines(const QStringList &lines)
{
    QString text;
    // An empty entry becomes a bare CR LF, which is how the expected lists below write a blank
    // line. The last line is ended too, so the text has no unfinished line.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Builds a new record on each call, so a test may change its copy, as OnlyTheSoftwareBox does when
// it clears the products. A changed value here needs the matching line changed in SoftwareLines,
// ReportHead or EveryBox.
TBugReportFacts FullRecord()
{
    TBugReportFacts facts;
    facts.ComputerName = "KORP-TEST";
    facts.ScreenWidth = 1280;
    facts.ScreenHeight = 1024;
    // The second product has no modules and so shows up as its name alone.
    facts.Products = {{"KoRp", {{"KoRp", "/opt/KoRp", "2026-12-01"}, {"KoBugPost", "/opt/KoRp", "2026-12-01"}}},
                      {"KoZn2002", {}}};
    facts.SystemText = "Debian GNU/Linux 12 Linux 6.1.0 #1 SMP";
    // The 500 bytes are less than one KB and must vanish: the report shows 2,096,628 KB.
    facts.MemoryBytes = quint64(2096628) * 1024 + 500;
    facts.ProcessorCount = 4;
    facts.ProcessorArchitecture = ArchIntel;
    facts.ProcessorType = 6;
    facts.ProcessorModel = 158;
    facts.ProcessorStepping = 10;
    facts.ProcessorMHz = 2904.5;
    // The sizes try the rounding to two decimals. 107374182400 bytes are exactly 102400 M; the
    // 5242 bytes added to 1536 M are below 0.005 M and disappear; 1073217536 bytes are 1023.5 M;
    // 1234567 bytes are 1.177 M, shown as 1.18. The remote volume has no sizes and no format, and
    // still gets its lines.
    facts.Disks = {{"/", 107374182400ull, 1610612736ull + 5242, TBugDriveKind::Fixed, "ext4"},
                   {"/media/usb", 1073217536ull, 1234567ull, TBugDriveKind::Removable, "vfat"},
                   {"/mnt/share", 0, 0, TBugDriveKind::Remote, ""}};
    facts.KeyboardType = 4;
    facts.FunctionKeys = 4;
    facts.KeyboardLayout = TBugKeyboardLayout{"us", "pc105", "/etc/default/keyboard"};
    // The nine values stand in the order in which the report prints them.
    facts.Locale = {"2", "1", ",", "3;3", ".", ",", "3;3", ".", ","};
    // Three of the six names mark a secret, one of them in lower case; their values must not reach
    // the report, while the order of the entries stays.
    facts.Environment = {"HOME=/home/user",  "DB_PASSWORD=geheim", "LANG=zh_CN.UTF-8",
                         "GITHUB_TOKEN=abc", "api_key=x",          "PATH=/usr/bin"};
    facts.WindowTitles = QStringList{"KoRp2008", "文本编辑器"};
    // A process may be a full path or, like kthreadd, a bare name; both are printed as they are.
    facts.Processes = {"/usr/bin/bash", "kthreadd"};
    return facts;
}

// These lines open the report whichever sections are chosen. No blank line follows the screen
// size: the software heading comes straight after it.
const QStringList ReportHead = {"以下为用户本地信息: ", "", "计算机名: KORP-TEST", "分 辨 率: 1280 X 1024"};
// The empty string at the end is the blank line that closes the section.
const QStringList SoftwareLines = {"软件信息:",
                                   "  KoRp",
                                   "    KoRp",
                                   "      安装路径: /opt/KoRp",
                                   "      安装日期: 2026-12-01",
                                   "    KoBugPost",
                                   "      安装路径: /opt/KoRp",
                                   "      安装日期: 2026-12-01",
                                   "  KoZn2002",
                                   ""};

TEST(BugReportText, OnlyTheSoftwareBox)
{
    // The flags govern the optional sections only. The head and the software section have no flag
    // and appear even with all five off.
    const TBugReportParts none{false, false, false, false, false};
    EXPECT_EQ(BuildReport(FullRecord(), none), CrLfLines(ReportHead + SoftwareLines));

    // Without installed products the section is its heading alone.
    TBugReportFacts bare = FullRecord();
    bare.Products.clear();
    EXPECT_EQ(BuildReport(bare, none), CrLfLines(ReportHead + QStringList{"软件信息:", ""}));
}

TEST(BugReportText, EveryBox)
{
    // What FullRecord becomes, section by section. The speed always has two decimals here,
    // 2904.50, while disk sizes drop trailing zeros. Most sections close with one blank line, but
    // the task list closes with two and the process list with none, and the environment, task and
    // process headings have a blank line below them.
    const QStringList rest = {
        "操作系统: Debian GNU/Linux 12 Linux 6.1.0 #1 SMP",
        "内    存: 2,096,628 KB",
        "CPU 信息:",
        "  # Processors: 4",
        "  Type: Intel 6 model 158 Stepping 10",
        "  Speed: 2904.50 MHz",
        "",
        "硬盘信息:",
        "    / 盘: ",
        "        大小: 102400 M",
        "        可用: 1536 M",
        "        类型: 硬盘",
        "        格式: ext4",
        "    /media/usb 盘: ",
        "        大小: 1023.5 M",
        "        可用: 1.18 M",
        "        类型: 可移动磁盘",
        "        格式: vfat",
        "    /mnt/share 盘: ",
        "        大小: 0 M",
        "        可用: 0 M",
        "        类型: 微盘",
        "        格式: ",
        "",
        "键盘信息:",
        "  Type 0: IBM enhanced (101- or 102-key) keyboard with 12 FKeys",
        "  Layout: us (pc105) in /etc/default/keyboard",
        "",
        "本地信息:",
        "  Number of Digits: '2'",
        "  Leading Zero: '1'",
        "  List Separators: ','",
        "  Grouping: '3;3'",
        "  Decimal Separator: '.'",
        "  Group Separator: ','",
        "  Monetary Grouping: '3;3'",
        "  Monetary Decimal Separator: '.'",
        "  Monetary Group Separator: ','",
        "",
        "环境信息:",
        "",
        "HOME=/home/user",
        "DB_PASSWORD=********",
        "LANG=zh_CN.UTF-8",
        "GITHUB_TOKEN=********",
        "api_key=********",
        "PATH=/usr/bin",
        "",
        "任务信息：",
        "",
        "KoRp2008",
        "文本编辑器",
        "",
        "",
        "进程信息：",
        "",
        "/usr/bin/bash",
        "kthreadd",
    };
    EXPECT_EQ(BuildReport(FullRecord(), TBugReportParts{}), CrLfLines(ReportHead + SoftwareLines + rest));
}

TEST(BugReportText, MissingValuesShowTheirDefaults)
{
    // An empty record still gives each heading. Memory of 0 becomes an empty text, which leaves
    // two spaces before KB; missing texts become <未知>; empty locale values get fixed defaults; and
    // empty lists of disks, variables and processes leave just their headings and blank lines.
    const QStringList expected = {
        "以下为用户本地信息: ",
        "",
        "计算机名: ",
        "分 辨 率: 0 X 0",
        "软件信息:",
        "",
        "操作系统: <未知>",
        "内    存:  KB",
        "CPU 信息:",
        "  # Processors: 0",
        "  Type: UNKNOWN 0 model 0 Stepping 0",
        "  Speed: 0.00 MHz",
        "",
        "硬盘信息:",
        "",
        "键盘信息:",
        "  Type 0: Unknown with Unknown FKeys",
        "  Layout: <未知>",
        "",
        "本地信息:",
        "  Number of Digits: '.'",
        "  Leading Zero: '0'",
        "  List Separators: '0'",
        "  Grouping: '0'",
        "  Decimal Separator: '.'",
        "  Group Separator: ','",
        "  Monetary Grouping: '0'",
        "  Monetary Decimal Separator: '0'",
        "  Monetary Group Separator: '0'",
        "",
        "环境信息:",
        "",
        "",
        "任务信息：",
        "",
        "<未知>",
        "",
        "",
        "进程信息：",
        "",
    };
    EXPECT_EQ(BuildReport(TBugReportFacts{}, TBugReportParts{}), CrLfLines(expected));
}

TEST(BugReportText, NameTables)
{
    // Numbers without a name, negative ones included, must give UNKNOWN and not reach past the end
    // of the table.
    const std::pair<int, const char *> architectures[] = {
        {0, "Intel"}, {1, "MIPS"}, {2, "ALPHA"}, {3, "PPC"}, {9, "UNKNOWN"}, {-1, "UNKNOWN"}, {0xffff, "UNKNOWN"}};
    for (const auto &[value, name] : architectures)
        EXPECT_EQ(ProcessorArchitectureName(value), name) << value;
    // The same number is looked up twice, once for the keyboard and once for its function keys. 7
    // and 12 give the same pair of names, and 0 gives Unknown for both.
    const std::tuple<int, const char *, const char *> keyboards[] = {
        {0, "Unknown", "Unknown"},
        {2, "Olivetti \"ICO\" (102-key) keyboard", "12 (18)"},
        {4, "IBM enhanced (101- or 102-key) keyboard", "12"},
        {6, "Nokia 9140 and similar keyboards", "24"},
        {7, "Japanese keyboard", "OEM"},
        {12, "Japanese keyboard", "OEM"},
    };
    for (const auto &[value, type, keys] : keyboards) {
        EXPECT_EQ(KeyboardTypeName(value), type) << value;
        EXPECT_EQ(FunctionKeysName(value), keys) << value;
    }
    EXPECT_EQ(DriveKindName(TBugDriveKind::CdRom), "CD-ROM");
    EXPECT_EQ(DriveKindName(TBugDriveKind::RamDisk), "RAM-Disk");
    EXPECT_EQ(DriveKindName(TBugDriveKind::Unknown), "未知的驱动器");
}

TEST(BugReportText, NumberForms)
{
    // Zero gives an empty text, not "0"; the memory line of an empty record depends on this. A
    // comma goes in only from four digits on: 999 stays, 1000 becomes 1,000.
    const std::pair<quint64, const char *> thousands[] = {{0, ""},
                                                          {7, "7"},
                                                          {999, "999"},
                                                          {1000, "1,000"},
                                                          {2096628, "2,096,628"},
                                                          {1234567890123ull, "1,234,567,890,123"}};
    for (const auto &[value, text] : thousands)
        EXPECT_EQ(ThousandsText(value), text) << value;
    // One M is 1048576 bytes. The quotient is rounded to two decimals and trailing zeros are
    // dropped: 1572864 gives 1.5, 5242 gives 0.004999 and so 0, and 10485 gives 0.009999 and so
    // 0.01. Unlike ThousandsText, zero is shown as 0.
    const std::pair<quint64, const char *> megabytes[] = {{0, "0"},
                                                          {1048576, "1"},
                                                          {1572864, "1.5"},
                                                          {1234567, "1.18"},
                                                          {5242, "0"},
                                                          {10485, "0.01"},
                                                          {2000398934016ull, "1907729.09"}};
    for (const auto &[bytes, text] : megabytes)
        EXPECT_EQ(MegabytesText(bytes), text) << bytes;
}

TEST(BugReportText, SecretsInTheEnvironmentAreMasked)
{
    // Only the name decides, in either case and also as part of a longer name, so LANG=KEY stays.
    // The entry is split at the first equals sign, which hides all of x=y. The mask has the same
    // length for each value, even an empty one, and an entry without an equals sign is left alone.
    const std::pair<const char *, const char *> entries[] = {
        {"HOME=/home/user", "HOME=/home/user"},
        {"PGPASSWORD=x=y", "PGPASSWORD=********"},
        {"PASSWD=1", "PASSWD=********"},
        {"npm_config_token=abc", "npm_config_token=********"},
        {"AWS_SECRET_ACCESS_KEY=k", "AWS_SECRET_ACCESS_KEY=********"},
        {"GOOGLE_APPLICATION_CREDENTIALS=/a.json", "GOOGLE_APPLICATION_CREDENTIALS=********"},
        {"SSH_AUTH_SOCK=/tmp/agent", "SSH_AUTH_SOCK=/tmp/agent"},
        {"LANG=KEY", "LANG=KEY"},
        {"NOVALUE", "NOVALUE"},
        {"TOKEN=", "TOKEN=********"},
    };
    for (const auto &[entry, shown] : entries)
        EXPECT_EQ(MaskedEnvironmentEntry(entry), shown) << entry;
}

TEST(BugReportText, MemoTextGetsCrLf)
{
    // A line end that is already CR LF must not become CR CR LF, and the newline at the very end
    // is converted as well.
    EXPECT_EQ(WithCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
}

} // namespace
