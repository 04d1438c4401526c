/*
 * Checks the login values shared by the program, and the folders, session names and table names
 * derived from them. Since LoginGlobals() is one global object, the fixture points KORP_HOME at a
 * fresh temporary folder and resets the values before each test. Names build on one another: user
 * and computer names are cleaned, joined into a session name, and that goes into table names
 * fitted to a length limit.
 */
#include "IniFile.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PublicVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the reset, because the reset derives values such as the DataBase path from
        // this folder.
        qputenv("KORP_HOME", home.path().toUtf8());
        ResetLoginGlobals();
    }
    // Later tests in the same process would otherwise be led to a folder that is removed with the
    // fixture.
    void TearDown() override { qunsetenv("KORP_HOME"); }
    QTemporaryDir home;
};

TEST_F(PublicVarTest, DatabaseKindsFollowTheirCaseRules)
{
    const struct
    {
        const char *text;
        // Oracle is recognised only in its exact spelling, Access in any case shown here, and an
        // unknown text falls back to 0. So "gdtoracle" gives 0 while "gdtaccess" gives 4.
        int kind;
    } cases[] = {{"gdtSQL", 0}, {"gdtOracle", 1}, {"gdtoracle", 0}, {"gdtSybase", 2},
                 {"gdtDB2", 3}, {"GDTACCESS", 4}, {"gdtaccess", 4}, {"xyz", 0}};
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
    // The file is read during the reset, so the new password shows up only after this second one.
    ResetLoginGlobals();
    EXPECT_EQ(LoginGlobals().DBPassWord, "other");
}

TEST_F(PublicVarTest, ConnectionInfoUpperCasesTheUser)
{
    // Only the first argument is changed to upper case; the database user keeps its case. The host
    // ends up in DataBase and the database name in DBCatalog.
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
    for (const QString &folder :
         {TvePublicVar::GetTempPath(), TvePublicVar::GetViewPath(), TvePublicVar::GetExportPath()}) {
        // The closing slash lets a caller append a file name directly.
        EXPECT_TRUE(folder.endsWith("/"));
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    }
}

TEST_F(PublicVarTest, IdentifierCharactersAndSessionNames)
{
    // Letters, Chinese ones included, digits and the underscore stay; spaces, dashes and points
    // are dropped.
    EXPECT_EQ(TvePublicVar::CleanIdentChars("zhang san"), "zhangsan");
    EXPECT_EQ(TvePublicVar::CleanIdentChars("PC-01"), "PC01");
    EXPECT_EQ(TvePublicVar::CleanIdentChars("张三_x.y"), "张三_xy");
    // A name that begins with a digit gets an "A" in front.
    LoginGlobals().CurrentUser = "1AB";
    EXPECT_TRUE(TvePublicVar::GetSessionName().startsWith("A1AB_"));
    LoginGlobals().CurrentUser = "ZHANG SAN";
    EXPECT_EQ(TvePublicVar::GetSessionName(), "ZHANGSAN_" + TvePublicVar::GetStationName());
    EXPECT_LE(TvePublicVar::GetStationName().size(), 50);
}

TEST_F(PublicVarTest, LongComputerNamesKeepTheirSessionsApart)
{
    // Two computers whose names share their first 15 (and 50) characters.
    const QString shared = "finance-office-build-" + QString("x").repeated(40);
    const QString stationA = TvePublicVar::StationNameOf(shared.left(20) + "-a");
    const QString stationB = TvePublicVar::StationNameOf(shared.left(20) + "-b");
    EXPECT_EQ(stationA, "financeofficebuilda");
    EXPECT_NE(stationA, stationB);
    EXPECT_EQ(TvePublicVar::StationNameOf(shared).size(), 50); // cut at its byte limit
    // The limit of 50 counts two bytes for a Chinese character: 2 + 23 characters make 50, so 7 of
    // the 30 are cut.
    EXPECT_EQ(TvePublicVar::StationNameOf("财务-" + QString("机").repeated(30)), "财务" + QString("机").repeated(23));
    EXPECT_EQ(TvePublicVar::SessionNameOf("ZHANG", stationA), "ZHANG_financeofficebuilda");

    // As table names the whole session name counts: fitted to 63 bytes with a hash of it.
    LoginGlobals().CurrentUser = "张三丰" + QString("Z").repeated(30);
    const QString table = TvePublicVar::GetSessionTableName("Tmp_", "RpPsn");
    EXPECT_LE(table.toUtf8().size(), 63);
    EXPECT_TRUE(table.startsWith("Tmp_A张三丰Z")); // "A": the name does not begin with a letter
    // The two names differ only in their last letter, which a plain cut could lose.
    EXPECT_NE(table, TvePublicVar::GetSessionTableName("Tmp_", "RpPso"));
    LoginGlobals().CurrentUser = "LI";
    // A name within the limit is left as the plain join of its parts, and fitting it again changes
    // nothing.
    const QString fitting = TvePublicVar::GetSessionTableName("Tmp_", "X");
    EXPECT_EQ(fitting, SqlDialect::FitIdentifier(fitting));
    EXPECT_EQ(fitting, "Tmp_" + TvePublicVar::GetSessionName() + "X");
}

TEST_F(PublicVarTest, ItemTypesAndOrganisationCodeSets)
{
    EXPECT_EQ(ItemTypeToKind("s"), 0);
    EXPECT_EQ(ItemTypeToKind("N"), 1);
    EXPECT_EQ(ItemTypeToKind("d"), 2);
    EXPECT_EQ(ItemTypeToKind("M"), 3);
    EXPECT_EQ(ItemTypeToKind("c"), 4);
    // An unknown or empty type throws instead of falling back to a kind. Known types are taken in
    // either case, unlike the code sets below, where "n" is not "N".
    EXPECT_THROW(ItemTypeToKind("X"), std::runtime_error);
    EXPECT_THROW(ItemTypeToKind(""), std::runtime_error);
    EXPECT_TRUE(TvePublicVar::IsOrgCodeSet("M"));
    EXPECT_TRUE(TvePublicVar::IsOrgCodeSet("N"));
    EXPECT_FALSE(TvePublicVar::IsOrgCodeSet("n"));
}

} // namespace
