#include "IniFile.h"
#include "KoSysInfoUtils.h"
#include "PublicVar_Lib.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PublicVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("KORP_HOME", home.path().toUtf8());
        ResetLoginGlobals();
    }
    void TearDown() override { qunsetenv("KORP_HOME"); }
    QTemporaryDir home;
};

TEST_F(PublicVarTest, DatabaseKindsFollowTheirCaseRules)
{
    const struct
    {
        const char *text;
        int kind;
    } cases[] = {{"gdtSQL", 0},   {"gdtOracle", 1}, {"gdtoracle", 0}, {"gdtSybase", 2},
                 {"gdtDB2", 3},   {"GDTACCESS", 4}, {"gdtaccess", 4}, {"xyz", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TKoDBTypeMgr::ParseDBType(c.text), c.kind) << c.text;
}

TEST_F(PublicVarTest, LoadValuesAndThePasswordSetting)
{
    EXPECT_EQ(LoginGlobals().CurrentUser, "SA");
    EXPECT_EQ(LoginGlobals().DBPassWord, DefaultDBPassWord());
    EXPECT_TRUE(LoginGlobals().DBCatalog.isEmpty());
    EXPECT_EQ(LoginGlobals().DataBase, home.path() + "/Data/KoRp2003.mdb");
    IniFile(TvePublicVar::GetDBConfigFile()).WriteString("login", "dbpassword", "other");
    ResetLoginGlobals();
    EXPECT_EQ(LoginGlobals().DBPassWord, "other");
}

TEST_F(PublicVarTest, ConnectionInfoUpperCasesTheUser)
{
    TvePublicVar::SetConnectionInfo("zhang", "host", "korp", "dbuser", "pw");
    EXPECT_EQ(LoginGlobals().CurrentUser, "ZHANG");
    EXPECT_EQ(LoginGlobals().DataBase, "host");
    EXPECT_EQ(LoginGlobals().DBCatalog, "korp");
    EXPECT_EQ(LoginGlobals().DBUser, "dbuser");
    EXPECT_EQ(LoginGlobals().DBPassWord, "pw");
}

TEST_F(PublicVarTest, FoldersAreMadeWhenMissing)
{
    EXPECT_EQ(TvePublicVar::GetAppPath(), home.path() + "/");
    EXPECT_EQ(TvePublicVar::GetConfigFile(), home.path() + "/KoZncfg.ini");
    for (const QString &folder : {TvePublicVar::GetTempPath(), TvePublicVar::GetViewPath(), TvePublicVar::GetExportPath()}) {
        EXPECT_TRUE(folder.endsWith("/"));
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    }
}

TEST_F(PublicVarTest, IdentifierCharactersAndSessionNames)
{
    EXPECT_EQ(TvePublicVar::CleanIdentChars("zhang san"), "zhangsan");
    EXPECT_EQ(TvePublicVar::CleanIdentChars("PC-01"), "PC01");
    EXPECT_EQ(TvePublicVar::CleanIdentChars("张三_x.y"), "张三_xy");
    LoginGlobals().CurrentUser = "1AB";
    EXPECT_TRUE(TvePublicVar::GetSessionName().startsWith("A1AB_"));
    LoginGlobals().CurrentUser = "ZHANG SAN";
    EXPECT_EQ(TvePublicVar::GetSessionName(), "ZHANGSAN_" + TvePublicVar::GetStationName());
    EXPECT_LE(TvePublicVar::GetStationName().size(), 50);
    const QString computer = TvePublicVar::CleanIdentChars(TKoSysInfoUtils::GetComputerName());
    if (!computer.isEmpty()) {
        EXPECT_EQ(TvePublicVar::GetStationName(), computer);
    }
}

TEST_F(PublicVarTest, ItemTypesAndOrganisationCodeSets)
{
    EXPECT_EQ(ItemTypeToKind("s"), 0);
    EXPECT_EQ(ItemTypeToKind("N"), 1);
    EXPECT_EQ(ItemTypeToKind("d"), 2);
    EXPECT_EQ(ItemTypeToKind("M"), 3);
    EXPECT_EQ(ItemTypeToKind("c"), 4);
    EXPECT_THROW(ItemTypeToKind("X"), std::runtime_error);
    EXPECT_THROW(ItemTypeToKind(""), std::runtime_error);
    EXPECT_TRUE(TvePublicVar::IsOrgCodeSet("M"));
    EXPECT_TRUE(TvePublicVar::IsOrgCodeSet("N"));
    EXPECT_FALSE(TvePublicVar::IsOrgCodeSet("n"));
}

} // namespace
