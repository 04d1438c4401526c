#include "ProgramFolderFixture.h"
#include "PublicVar_Lib.h"
#include "ShellOpen.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The viewer is started with a log's path in double quotes, the program
// folder and the path holding spaces and Chinese: it must arrive as one
// argument. A stand-in viewer records the arguments it was given.
TEST(EditorExe, GetsTheQuotedLogPathAsOneArgument)
{
    ProgramFolderFixture home(QStringLiteral("报表 程序"));
    const QString recorded = home.Path(QStringLiteral("arguments.txt"));
    const QString viewer = home.WriteFile(
        QStringLiteral("Editor"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"%1.part\" && mv \"%1.part\" \"%1\"\n")
            .arg(recorded)
            .toUtf8());
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(TvePublicVar::GetEditorExe(), viewer);

    const QString log = TvePublicVar::GetViewPath() + QStringLiteral("校验 结果.txt");
    ASSERT_TRUE(ShellOpenFile(TvePublicVar::GetEditorExe(), QLatin1Char('"') + log + QLatin1Char('"')));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(recorded); }, 5000));
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("1\n") + log + QLatin1Char('\n'));
}

} // namespace
