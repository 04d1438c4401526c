/*
 * Tests the start window of an installation medium: its looks, its links, and how it finds and
 * starts an installer lying beside it. Medium builds a made-up program folder and fills it with
 * shell scripts that note their folder and arguments in a mark file. A click starts such a script
 * as a process of its own, so the tests read the mark through Started, which waits for it.
 * FindInstaller is also checked directly, with files of different content and permissions.
 */
#include "KoMessageBox.h"
#include "ProgramFolderFixture.h"
#include "WidgetHelpers.h"
#include "frmSetupMainUnt.h"
#include "veLabel3D.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A made-up installation medium: the launcher's folder with installers that
// write what they were started with into a file of the test's own.
struct Medium
{
    // A Chinese folder name, so that the launcher also has to cope with paths outside ASCII.
    ProgramFolderFixture folder{QStringLiteral("安装盘")};
    // Kept apart from the medium, so that the scripts can still write when the medium is read-only
    // and add nothing to its listing.
    QTemporaryDir marks;
    // Depends on marks, which must stay declared before it.
    QString mark = marks.filePath("started.txt");

    // Child processes inherit the environment, so a script learns where to write without an
    // argument that would show up in its record.
    Medium() { qputenv("KORP_TEST_MARK", mark.toLocal8Bit()); }
    ~Medium() { qunsetenv("KORP_TEST_MARK"); }

    // A script that records its folder and arguments.
    QString WriteScript(const QString &relative, QFileDevice::Permissions permissions = {}) const
    {
        // Writes the folder, a bar and the arguments, so a start without arguments reads as the
        // folder followed by a bare bar.
        const QString path =
            folder.WriteFile(relative, "#!/bin/sh\nprintf '%s|%s' \"$(pwd)\" \"$*\" > \"$KORP_TEST_MARK\"\n");
        // Empty permissions mean that the file keeps those WriteFile gave it.
        if (permissions)
            QFile::setPermissions(path, permissions);
        return path;
    }
    // What the installer recorded, once it ran.
    QString Started() const
    {
        // Waits up to 1000 times 10 ms, about ten seconds. It waits for a size and not for the
        // file to exist, because the shell creates the file empty before printf fills it. A new
        // QFileInfo in each round avoids a remembered size.
        for (int i = 0; i < 1000 && !QFileInfo(mark).size(); ++i)
            QTest::qWait(10);
        QFile file(mark);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

void Click(QWidget *link)
{
    // Hits the beginning of the caption, near the left edge, whatever the width of the link.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, link->height() / 2));
}

TEST(SetupLauncher, LooksAsTheMediumSays)
{
    Medium medium;
    {
        // Without Config.ini the title stays empty and the window is otherwise usable. The block
        // closes this form before the file is written and a second one is made.
        TfrmSetupMain form;
        ShowActive(&form);
        EXPECT_TRUE(form.lblTitle->text().isEmpty());
        EXPECT_EQ(form.size(), QSize(497, 341));
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form.windowTitle(), "安装");
    }
    medium.folder.WriteFile("Config.ini", "[Option]\nTitle=弘嘉报表 2009 安装盘\n");
    TfrmSetupMain form;
    ShowActive(&form);
    EXPECT_EQ(form.lblTitle->text(), "弘嘉报表 2009 安装盘");
    EXPECT_EQ(form.lblTitle->pos(), QPoint(81, 65));
    EXPECT_TRUE(form.lblTitle->font().bold());
    const std::tuple<TSetupLink *, const char *, int> links[] = {
        {form.lbl1, ".安装报表系统", 160}, {form.Label1, ".安装数据驱动", 200}, {form.Label2, ".退出安装", 240}};
    for (const auto &[link, caption, y] : links) {
        EXPECT_EQ(link->text(), caption);
        EXPECT_EQ(link->pos(), QPoint(274, y));
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

TEST(SetupLauncher, LinksLightUpUnderTheMouse)
{
    Medium medium;
    TfrmSetupMain form;
    ShowActive(&form);
    // Sent straight to the link, so that the position of the real mouse pointer plays no part.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(form.Label1, &enter);
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form.Label1->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.Label1, &leave);
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The cursor is taken back altogether, not set to an arrow, so the link uses its parent's
    // again.
    EXPECT_FALSE(form.Label1->testAttribute(Qt::WA_SetCursor));
}

TEST(SetupLauncher, StartsTheInstallerBesideItAndStaysOpen)
{
    Medium medium;
    TfrmSetupMain form;
    ShowActive(&form);

    // No installer on the medium: nothing happens.
    Click(form.lbl1);
    Click(form.Label1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFileInfo::exists(medium.mark));

    // A script without execute rights (a medium mounted noexec) runs through its interpreter, in its folder.
    medium.WriteScript("弘嘉报表/Setup.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Click(form.lbl1);
    // Compared by canonical path, as the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(medium.Started(), QDir(medium.folder.Path("弘嘉报表")).canonicalPath() + "|");
    EXPECT_TRUE(form.isVisible());

    // Otherwise Started would return the record of the first script at once.
    QFile::remove(medium.mark);
    medium.WriteScript("数据驱动/mdac_typ");
    Click(form.Label1);
    EXPECT_EQ(medium.Started(), QDir(medium.folder.Path("数据驱动")).canonicalPath() + "|");
    EXPECT_TRUE(form.isVisible());

    // The third link only closes the window.
    Click(form.Label2);
    EXPECT_FALSE(form.isVisible());
}

TEST(SetupLauncher, AFailedStartIsTold)
{
    Medium medium;
    // The file can be found, but its interpreter does not exist, so the failure comes from the
    // start itself.
    medium.folder.WriteFile("弘嘉报表/Setup", "#!/no/such/interpreter\n");
    TfrmSetupMain form;
    ShowActive(&form);
    QString shown;
    AnswerNextMessage(shown, QStringLiteral("确定"));
    Click(form.lbl1);
    EXPECT_EQ(shown, "无法启动安装程序：" + medium.folder.Path("弘嘉报表/Setup"));
    EXPECT_TRUE(form.isVisible());
}

TEST(SetupLauncher, HowAnInstallerIsStarted)
{
    QTemporaryDir dir;
    // Writes a file, sets its permissions after closing it and returns its full path.
    auto write = [&](const QString &name, const QByteArray &bytes, QFileDevice::Permissions permissions) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(permissions);
        return file.fileName();
    };
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto executable = readable | QFileDevice::ExeOwner;
    const QString plain = write("plain", "#!/bin/sh\n", readable);
    // Two blanks before the argument and one after it: the argument must come out as plain "bash".
    const QString withArgument = write("arg", "#!/usr/bin/env  bash \necho\n", readable);
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
    // escape. The length 4 covers that byte and the three letters.
    const QString binary = write("binary",
                                 QByteArray("\x7f"
                                            "ELF",
                                            4),
                                 executable);
    // Neither executable nor begun with #!, so there is no way to start it.
    write("data", "no script", readable);
    write("other.sh", "#!/bin/bash\n", readable);

    auto start = FindInstaller(dir.filePath("plain"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Program, "/bin/sh");
    EXPECT_EQ(start->Arguments, QStringList{plain});
    start = FindInstaller(dir.filePath("arg"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Program, "/usr/bin/env");
    // The order the system itself uses for a #! line: the interpreter, its argument, then the
    // script.
    EXPECT_EQ(start->Arguments, QStringList({"bash", withArgument}));
    start = FindInstaller(dir.filePath("binary"));
    ASSERT_TRUE(start);
    // With execute rights and no #! line, the file is its own program.
    EXPECT_EQ(start->Program, binary);
    EXPECT_TRUE(start->Arguments.isEmpty());
    // Asked for without a suffix, the name also finds the file ending in .sh.
    start = FindInstaller(dir.filePath("other"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Arguments, QStringList{dir.filePath("other.sh")});
    EXPECT_FALSE(FindInstaller(dir.filePath("data")));
    EXPECT_FALSE(FindInstaller(dir.filePath("missing")));
}

// The medium is read-only: the launcher only reads it.
TEST(SetupLauncher, ReadOnlyMedium)
{
    Medium medium;
    medium.folder.WriteFile("Config.ini", "[Option]\nTitle=只读\n");
    medium.WriteScript("弘嘉报表/Setup.sh");
    QStringList before;
    // The empty name stands for the medium's own folder. Each folder is listed before it loses its
    // write permission.
    for (const QString &sub : {QString(), QStringLiteral("弘嘉报表")}) {
        before += QDir(medium.folder.Path(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QFile::setPermissions(medium.folder.Path(sub), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    {
        TfrmSetupMain form;
        ShowActive(&form);
        EXPECT_EQ(form.lblTitle->text(), "只读");
        Click(form.lbl1);
        EXPECT_EQ(medium.Started(), QDir(medium.folder.Path("弘嘉报表")).canonicalPath() + "|");
    }
    QStringList after;
    for (const QString &sub : {QString(), QStringLiteral("弘嘉报表")}) {
        after += QDir(medium.folder.Path(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Write permission is needed again to remove the folders afterwards.
        QFile::setPermissions(medium.folder.Path(sub),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(after, before);
}

} // namespace
