/*
 * Checks how the facts of a bug report are gathered from the running machine and from small text
 * files. Two tests run the whole collector, one with the default parts and one with each part
 * switched off, and the first also hands the facts to BuildReport to see the section headings come
 * out. The other tests give single readers fixed text or values, so their results do not depend on
 * the machine. The locale test changes the locale of the whole process and has to put it back for
 * the tests that follow.
 */
#include "BugReportCollect.h"
#include "ProgramFolderFixture.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// The collectors read this machine: every section has something to say.
TEST(BugReportCollect, EverySectionFromThisMachine)
{
    // The folder and its product file must be in place before the collector runs: the collector is
    // given no path and finds KoZn2002.ini itself.
    ProgramFolderFixture folder;
    folder.WriteFile("KoZn2002.ini", "[KoRp\\KoRp]\nInstallPath=/opt/KoRp\nInstallDate=2026-12-01\n");
    const TBugReportFacts facts = CollectBugReportFacts(TBugReportParts{});
    EXPECT_FALSE(facts.ComputerName.isEmpty());
    EXPECT_LE(facts.ComputerName.size(), 15);
    EXPECT_GT(facts.ScreenWidth, 0);
    // An ASSERT, because first() on an empty list below is not allowed.
    ASSERT_EQ(facts.Products.size(), 1);
    EXPECT_EQ(facts.Products.first().Modules.first().InstallPath, "/opt/KoRp");
    EXPECT_TRUE(facts.SystemText.contains("Linux")) << facts.SystemText.toStdString();
    EXPECT_GT(facts.MemoryBytes, quint64(0));
    EXPECT_GE(facts.ProcessorCount, 1);
    EXPECT_GT(facts.ProcessorMHz, 0.0);
    ASSERT_FALSE(facts.Disks.isEmpty());
    for (const TBugDisk &disk : facts.Disks) {
        EXPECT_FALSE(disk.Root.startsWith("/proc")) << disk.Root.toStdString();
        EXPECT_GT(disk.SizeBytes, quint64(0)) << disk.Root.toStdString();
        // An unused volume may have all its bytes free, so equal sizes pass.
        EXPECT_GE(disk.SizeBytes, disk.FreeBytes);
    }
    EXPECT_FALSE(facts.Locale.DecimalSeparator.isEmpty());
    EXPECT_FALSE(facts.Environment.isEmpty());
    // This test program is among the processes, by its full path.
    EXPECT_TRUE(facts.Processes.contains(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()));

    const QString report = BuildReport(facts, TBugReportParts{});
    // The last two headings end in a full-width colon, the others in an ASCII one, and contains()
    // tells them apart.
    for (const char *heading :
         {"软件信息:", "  KoRp", "操作系统: ", "内    存: ", "CPU 信息:", "  Speed: ", "硬盘信息:", "        类型: ",
          "键盘信息:", "本地信息:", "环境信息:", "任务信息：", "进程信息："})
        EXPECT_TRUE(report.contains(QString::fromUtf8(heading))) << heading;
}

TEST(BugReportCollect, UntickedSectionsAreNotCollected)
{
    // With the five flags off, the fields checked below keep their initial values: empty strings
    // and lists, and a processor count of 0.
    const TBugReportFacts facts = CollectBugReportFacts(TBugReportParts{false, false, false, false, false});
    EXPECT_TRUE(facts.SystemText.isEmpty());
    EXPECT_EQ(facts.ProcessorCount, 0);
    EXPECT_TRUE(facts.Disks.isEmpty());
    EXPECT_TRUE(facts.Environment.isEmpty());
    EXPECT_TRUE(facts.Processes.isEmpty());
}

TEST(BugReportCollect, InstalledProductsFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("KoZn2002.ini");
    // The file does not exist yet: a missing product file means no products, not an error.
    EXPECT_TRUE(ReadInstalledProducts(fileName).isEmpty());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A section name is split at the backslash into product and module. The two KoRp sections join
    // into one product with two modules, and a name without a backslash gives a product with no
    // modules, so four sections make three products, in file order.
    file.write("[KoRp\\KoRp]\nInstallPath=/opt/KoRp\nInstallDate=2026-12-01\n"
               "[KoRp\\KoBugPost]\nInstallPath=/opt/KoRp/bin\n"
               "[弘嘉人事]\n"
               "[KoZn\\Main]\nInstallDate=2025-01-02\n");
    file.close();
    const QList<TBugProduct> products = ReadInstalledProducts(fileName);
    ASSERT_EQ(products.size(), 3);
    EXPECT_EQ(products[0].Name, "KoRp");
    ASSERT_EQ(products[0].Modules.size(), 2);
    EXPECT_EQ(products[0].Modules[1].Name, "KoBugPost");
    EXPECT_EQ(products[0].Modules[1].InstallPath, "/opt/KoRp/bin");
    // A key missing from its section reads as an empty string.
    EXPECT_EQ(products[0].Modules[1].InstallDate, "");
    EXPECT_EQ(products[1].Name, "弘嘉人事");
    EXPECT_TRUE(products[1].Modules.isEmpty());
    EXPECT_EQ(products[2].Modules[0].InstallDate, "2025-01-02");
}

TEST(BugReportCollect, KeyboardDefaultsFile)
{
    // Each case holds the file text, then the model, layout and variant expected. The second shows
    // that the order of the lines is free, a comment line is skipped, and values may stand bare or
    // in single quotes.
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us\"\nXKBVARIANT=\"\"\n", "pc105", "us", ""},
        {"# comment\nXKBLAYOUT=de\nXKBVARIANT='nodeadkeys'\nXKBMODEL=pc104\n", "pc104", "de", "nodeadkeys"},
    };
    for (const auto &[text, model, layout, variant] : cases) {
        const std::optional<KeyboardSettings> settings = ParseKeyboardDefaults(text);
        ASSERT_TRUE(settings) << text;
        EXPECT_EQ(settings->model, model);
        EXPECT_EQ(settings->layout, layout);
        EXPECT_EQ(settings->variant, variant);
    }
    // The layout is the value that must be there: a model alone gives no settings.
    EXPECT_FALSE(ParseKeyboardDefaults("XKBMODEL=pc105\n"));
    EXPECT_FALSE(ParseKeyboardDefaults(""));
}

TEST(BugReportCollect, PseudoFileSystemsAreLeftOut)
{
    // Both the type and the mount point count: tmpfs is shown at /tmp but not at /run/user/1000 or
    // /dev/shm. A path that merely ends in /run, such as /srv/run, stays.
    const std::tuple<const char *, const char *, bool> mounts[] = {
        {"ext4", "/", true},
        {"vfat", "/media/usb", true},
        {"nfs4", "/mnt/share", true},
        {"tmpfs", "/tmp", true},
        {"proc", "/proc", false},
        {"sysfs", "/sys", false},
        {"cgroup2", "/sys/fs/cgroup", false},
        {"tmpfs", "/run/user/1000", false},
        {"devpts", "/dev/pts", false},
        {"tmpfs", "/dev/shm", false},
        {"ext4", "/srv/run", true},
        {"autofs", "/net", false},
    };
    for (const auto &[fileSystem, mountPoint, shown] : mounts)
        EXPECT_EQ(IsUserVolume(fileSystem, mountPoint), shown) << fileSystem << " " << mountPoint;
}

TEST(BugReportCollect, ProcessorFromCpuInfo)
{
    ProcessorFacts facts;
    // The second processor block has family 7 and the result must still be 6, so the first block
    // wins. The key "model" must not be confused with "model name", whose value is no number.
    ReadCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                "model name\t: Intel(R) Core(TM)\nstepping\t: 10\ncpu MHz\t\t: 2904.002\n\n"
                "processor\t: 1\ncpu family\t: 7\n",
                facts);
    EXPECT_EQ(facts.family, 6);
    EXPECT_EQ(facts.model, 158);
    EXPECT_EQ(facts.stepping, 10);
    EXPECT_DOUBLE_EQ(facts.mhz, 2904.002);

    // Variants of one family share a constant, as x86_64 and i686 do; a machine without one, such
    // as aarch64, gives ArchUnknown.
    const std::pair<const char *, int> machines[] = {{"x86_64", ArchIntel}, {"i686", ArchIntel},
                                                     {"mips64", ArchMips},  {"alpha", ArchAlpha},
                                                     {"ppc64le", ArchPpc},  {"aarch64", ArchUnknown}};
    for (const auto &[machine, architecture] : machines)
        EXPECT_EQ(ArchitectureOfMachine(machine), architecture) << machine;
}

TEST(BugReportCollect, LocaleValuesOfTheCLocale)
{
    // With a null pointer setlocale only reports the current locale. The name is copied into a
    // string because a later setlocale call may overwrite the returned buffer.
    const std::string previous = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    const TBugLocaleValues values = ReadLocaleValues();
    // Restored before the first check, so that nothing below runs under the changed locale.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(values.DecimalSeparator, ".");
    EXPECT_EQ(values.ListSeparator, ",");
    EXPECT_EQ(values.Grouping, "0");
    // The C locale has no group separator and no monetary forms: the report's defaults stand in.
    TBugReportFacts facts;
    facts.Locale = values;
    // Only the fourth flag is on, the one for the locale section.
    const QString report = BuildReport(facts, TBugReportParts{false, false, false, true, false});
    EXPECT_TRUE(report.contains("  Group Separator: ','\r\n"));
    EXPECT_TRUE(report.contains("  Number of Digits: '.'\r\n"));
    EXPECT_TRUE(report.contains("  Monetary Decimal Separator: '0'\r\n"));
}

} // namespace
