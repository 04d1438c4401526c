/*
 * Checks file, folder, list, system and window helpers on the real disk, processes and screen
 * rather than on substitutes. The file tests work inside a temporary folder that each test gets
 * afresh and that disappears with it, so they can delete freely. The current folder belongs to the
 * whole process, so a test that changes it puts it back at the end. Results often depend on
 * whether the target exists, and the helpers do not agree on what a missing one means.
 */
#include "DirFileManger.h"
#include "KoSysInfoUtils.h"
#include "KoSysUtils.h"
#include "ProgramFolderFixture.h"
#include "TextConvert.h"
#include "veFunCalc.h"
#include "veSysInfo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Parent folders are made first because opening a file does not create them. A failed ASSERT
// returns from this function only, so the calling test continues.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

class FileFunctionsTest : public ::testing::Test
{
protected:
    // A folder with files, a hidden file and a nested sub-folder.
    QString FilledFolder()
    {
        // May be called again after a deletion: Touch recreates whatever is gone, which lets one
        // test fill the same folder twice.
        const QString folder = dir.filePath(QStringLiteral("Temp"));
        Touch(folder + QStringLiteral("/a.txt"));
        Touch(folder + QStringLiteral("/.hidden"));
        Touch(folder + QStringLiteral("/sub/deeper/b.txt"));
        return folder;
    }
    QTemporaryDir dir;
};

TEST_F(FileFunctionsTest, ForceDeleteFile)
{
    // A missing file counts as deleted, whereas DeleteDir and DeleteTree return false for a
    // missing folder.
    EXPECT_TRUE(TveFunctionCalc::ForceDeleteFile(dir.filePath(QStringLiteral("missing.txt"))));
    const QString file = dir.filePath(QStringLiteral("ro.txt"));
    Touch(file);
    ASSERT_TRUE(TveFunctionCalc::SetFileReadOnly(file, true));
    EXPECT_TRUE(TveFunctionCalc::IsFileReadOnly(file));
    EXPECT_TRUE(TveFunctionCalc::ForceDeleteFile(file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FileFunctionsTest, ReadOnlyAttribute)
{
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    EXPECT_FALSE(TveFunctionCalc::SetFileReadOnly(file, true));
    Touch(file);
    EXPECT_FALSE(TveFunctionCalc::IsFileReadOnly(file));
    ASSERT_TRUE(TveFunctionCalc::SetFileReadOnly(file, true));
    EXPECT_TRUE(TveFunctionCalc::IsFileReadOnly(file));
    // Read-only must take away writing alone; the owner can still read the file.
    EXPECT_TRUE(QFile::permissions(file) & QFile::ReadOwner);
    ASSERT_TRUE(TveFunctionCalc::SetFileReadOnly(file, false));
    EXPECT_FALSE(TveFunctionCalc::IsFileReadOnly(file));
}

TEST_F(FileFunctionsTest, DeleteDirInOneOrTwoPasses)
{
    const QString folder = FilledFolder();
    // With false the folder stays and only its contents go, nested folders included; with true it
    // goes too.
    EXPECT_TRUE(TDirFileManger::DeleteDir(folder, false));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The filter has to name hidden entries, or a leftover .hidden would pass for an empty folder.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    FilledFolder();
    EXPECT_TRUE(TDirFileManger::DeleteDir(folder, true));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(TDirFileManger::DeleteDir(folder, true));
    EXPECT_FALSE(TDirFileManger::DeleteTree(folder));
    // An empty folder is a case of its own: there is nothing inside to delete, yet the call must
    // succeed and remove it.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(TDirFileManger::DeleteDir(folder, true));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(FileFunctionsTest, DeleteTreeRemovesLinksNotTheirTargets)
{
    const QString folder = FilledFolder();
    const QString outside = dir.filePath(QStringLiteral("keep/precious.txt"));
    Touch(outside);
    // The link points to a folder outside the tree. A deletion that walked into it would take
    // precious.txt along.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("keep")), folder + QStringLiteral("/link")));
    const QString before = QDir::currentPath();
    EXPECT_TRUE(TveFunctionCalc::DeleteFolder(folder));
    EXPECT_TRUE(QFile::exists(outside));
    // isSymLink looks at the link itself, while an existence check would follow it to the target.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(FileFunctionsTest, SortIntList)
{
    // Sorted as text, 10 would come before 9. Repeated numbers are kept, and an entry that is not
    // a number throws.
    QStringList list{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("-2")};
    TveFunctionCalc::SortIntList(list);
    EXPECT_EQ(list,
              QStringList({QStringLiteral("-2"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("10")}));
    QStringList bad{QStringLiteral("1"), QStringLiteral("x")};
    EXPECT_THROW(TveFunctionCalc::SortIntList(bad), ConvertError);
}

TEST_F(FileFunctionsTest, LeaveRemovableDriveAfterTheCurrentFolderIsGone)
{
    ProgramFolderFixture home;
    const QString before = QDir::currentPath();
    const QString gone = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    // While the current folder still exists the call must leave it alone. Only after rmdir does it
    // move to the program folder, supplied here by home.
    TveFunctionCalc::LeaveRemovableDrive();
    EXPECT_EQ(QDir::currentPath(), QDir(gone).absolutePath());
    ASSERT_TRUE(QDir().rmdir(gone));
    TveFunctionCalc::LeaveRemovableDrive();
    EXPECT_EQ(QDir::currentPath() + QLatin1Char('/'), QDir(home.Path()).absolutePath() + QLatin1Char('/'));
    QDir::setCurrent(before);
}

TEST(SystemInfoTest, ComputerNameAndVolume)
{
    const QString name = TveSysInfo::GetComputerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 15);
    EXPECT_EQ(TKoSysInfoUtils::GetComputerName(), name);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$"))
                    .match(TveSysInfo::GetVolumeSerial(QLatin1Char('C')))
                    .hasMatch());
    // The drive letter may be lower case. The second argument selects the text: 3 yields an empty
    // one even for drive C.
    EXPECT_FALSE(GetVolumeInfoText(QLatin1Char('c'), 2).isEmpty());
    EXPECT_TRUE(GetVolumeInfoText(QLatin1Char('A'), 1).isEmpty());
    EXPECT_TRUE(GetVolumeInfoText(QLatin1Char('C'), 3).isEmpty());
}

TEST(ShellOpenTest, StartsProgramsWithoutAShell)
{
    QTemporaryDir dir;
    // The spaces are deliberate: unless the quotes hold the name together, touch would make three
    // files and this one would never appear.
    const QString marker = dir.filePath(QStringLiteral("made by touch"));
    EXPECT_TRUE(TKoSysUtils::ShellOpen(QStringLiteral("touch"), QStringLiteral("\"%1\"").arg(marker), 1));
    // The program runs on its own after the call returns, so the file is awaited for up to 200 *
    // 10 ms, about two seconds.
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(TKoSysUtils::ShellOpen(dir.filePath(QStringLiteral("missing.exe")), QString(), 1));
    EXPECT_FALSE(TKoSysUtils::ShellOpen(QString(), QString(), 1));
}

TEST(CenterControlTest, CentresFromTheOrigin)
{
    QWidget window;
    window.resize(200, 100);
    TKoSysUtils::CenterControl(&window, false);
    const QRect screen = window.screen()->geometry();
    // Only the screen's size enters, not its offset on the desktop. A 1920 x 1080 screen gives
    // (860, 490).
    EXPECT_EQ(window.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
    // A null control must be ignored without a crash.
    TKoSysUtils::CenterControl(nullptr, true);
}

} // namespace
