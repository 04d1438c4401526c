#include "ProgramFolder.h"
#include "ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The user of an installed program cannot write its folder. Root can write
// every folder, so a test run as root takes the effective user "nobody"
// while it looks (its groups stay root's: what nobody needs is open to all).
class UnwritableProgramFolder
{
public:
    UnwritableProgramFolder()
    {
        QFile::setPermissions(Folder.Path(),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                  | QFile::ExeGroup);
        QFile::setPermissions(PerUser.path(), QFileDevice::Permissions(0x7777));
        qputenv("XDG_DATA_HOME", PerUser.path().toUtf8());
        if (geteuid() == 0)
            FAsNobody = seteuid(65534) == 0;
    }
    ~UnwritableProgramFolder()
    {
        if (FAsNobody)
            (void)seteuid(0);
        qunsetenv("XDG_DATA_HOME");
        QFile::setPermissions(Folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void AsOwner(const std::function<void()> &work)
    {
        if (FAsNobody)
            (void)seteuid(0);
        work();
        if (FAsNobody)
            (void)seteuid(65534);
    }

    ProgramFolderFixture Folder;
    QTemporaryDir PerUser;

private:
    bool FAsNobody = false;
};

TEST(DataFolder, AWritableProgramFolderKeepsEverything)
{
    ProgramFolderFixture folder;
    folder.WriteFile("Data/KoRp2003.mdb", "shipped");
    EXPECT_EQ(DataFolder(), folder.Path());
    EXPECT_EQ(DataPath("View\\CheckErr.txt"), folder.Path("View/CheckErr.txt"));
    QString error;
    EXPECT_TRUE(ProvideShippedFiles({"Data/KoRp2003.mdb"}, error));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Data"});
}

TEST(DataFolder, AnUnwritableProgramFolderSendsWritesToThePerUserFolder)
{
    UnwritableProgramFolder install;
    install.AsOwner([&] {
        install.Folder.WriteFile("Data/KoRp2003.mdb", "shipped");
        install.Folder.WriteFile("KoZncfg.ini", "[KoRp]\n");
        QFile::setPermissions(install.Folder.Path("Data/KoRp2003.mdb"),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    });
    const QString perUser = install.PerUser.path() + "/KoRp/";
    EXPECT_EQ(DataFolder(), perUser);
    EXPECT_EQ(ProgramFolder(), install.Folder.Path());

    QString error;
    ASSERT_TRUE(ProvideShippedFiles({"Data/KoRp2003.mdb", "KoZncfg.ini", "FontCfg.ini"}, error)) << error.toStdString();
    QFile copy(perUser + "Data/KoRp2003.mdb");
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite)); // the user's own copy is written to
    EXPECT_EQ(copy.readAll(), "shipped");
    copy.write(" and changed");
    copy.close();
    EXPECT_TRUE(QFile::exists(perUser + "KoZncfg.ini"));
    EXPECT_FALSE(QFile::exists(perUser + "FontCfg.ini")); // not shipped, nothing to copy
    // The copies and their folder are the user's alone.
    const auto openToOthers = [](const QString &path) {
        return int(QFile::permissions(path)
                   & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                       | QFile::ExeUser));
    };
    for (const char *file : {"Data/KoRp2003.mdb", "KoZncfg.ini"})
        EXPECT_EQ(openToOthers(perUser + file), 0) << file;
    EXPECT_EQ(openToOthers(perUser), 0);

    // A later start keeps what the user has, and closes a folder an earlier
    // start left open to all.
    ASSERT_TRUE(QFile::setPermissions(perUser, QFile::permissions(perUser) | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(ProvideShippedFiles({"Data/KoRp2003.mdb"}, error));
    QFile again(perUser + "Data/KoRp2003.mdb");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "shipped and changed");
    EXPECT_EQ(openToOthers(perUser), 0);
}

TEST(DataFolder, APerUserFolderThatCannotBeMadeIsReported)
{
    UnwritableProgramFolder install;
    install.AsOwner([&] {
        install.Folder.WriteFile("Data/KoRp2003.mdb", "shipped");
        // A file where the per-user folder should be.
        QFile blocker(install.PerUser.path() + "/KoRp");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    });
    QString error;
    EXPECT_FALSE(ProvideShippedFiles({"Data/KoRp2003.mdb"}, error));
    EXPECT_TRUE(error.startsWith("无法把 ")) << error.toStdString();
}

} // namespace
