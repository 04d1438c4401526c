/*
 * Checks the reading and writing of Jq_Config, whose row holds the year or month mode, the
 * background picture and one password column for each kind of user. SetUp creates the schema anew,
 * so a test starts from the shipped row and changes it by SQL or by the Store functions.
 * StoredPassWordFits then gives the verdict, and it refuses when the row is missing or when
 * several rows disagree.
 */
#include "KorpDbTest.h"
#include "RpJqConfig.h"
#include "RpPassWordHash.h"
#include "RpUserKind.h"

#include <QSqlQuery>

namespace {

class RpJqConfig : public KorpDbTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it may skip the test, and then no schema is wanted.
        KorpDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(CreateSchema());
    }
};

TEST_P(RpJqConfig, TheShippedRowIsYearlySwitchableWithTheDefaultPicture)
{
    const TRpSysConfig config = ReadSysConfig(Conn());
    EXPECT_TRUE(config.Found);
    EXPECT_TRUE(config.IsYearType);
    EXPECT_TRUE(config.AllSysType);
    EXPECT_TRUE(config.HasBackPicture);
    EXPECT_EQ(config.BackPicture, ".");
}

TEST_P(RpJqConfig, NoPasswordLetsOnlyAnEmptyTextIn)
{
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpAdministratorUser, ""));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpAdministratorUser, "x"));
    // The administrator was checked with the column as shipped; the operator is checked with an
    // explicit empty text.
    ASSERT_TRUE(Conn().ExecSQL("Update Jq_Config Set OperationPass = ''"));
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpOperatorUser, ""));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpOperatorUser, "x"));
}

TEST_P(RpJqConfig, AStoredPasswordIsHashedAndBelongsToItsKindOnly)
{
    // The quote would end an SQL string, so this password survives the round trip only if it is
    // never pasted into the statement.
    ASSERT_TRUE(StorePassWord(Conn(), RpOperatorUser, "op'; drop table Jq_Config; --"));
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpOperatorUser, "op'; drop table Jq_Config; --"));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpOperatorUser, ""));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpOperatorUser, "op"));
    EXPECT_TRUE(IsPassWordHash(Conn().QueryStr("select OperationPass from Jq_Config")));
    // The administrator's password is untouched.
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpAdministratorUser, ""));

    // An empty password is stored as empty text and not as a hash, which brings back the state
    // without a password.
    ASSERT_TRUE(StorePassWord(Conn(), RpOperatorUser, ""));
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpOperatorUser, ""));
    EXPECT_EQ(Conn().QueryInt("select count(*) from Jq_Config where OperationPass = ''"), 1);
}

TEST_P(RpJqConfig, AnEarlierPlainPasswordStillFits)
{
    // Written past StorePassWord, so the column holds the plain text itself.
    ASSERT_TRUE(Conn().ExecSQLParam("Update Jq_Config Set AdminPass = :p", QStringLiteral("旧密码")));
    EXPECT_TRUE(StoredPassWordFits(Conn(), "管理员", "旧密码"));
    EXPECT_FALSE(StoredPassWordFits(Conn(), "管理员", ""));
}

TEST_P(RpJqConfig, WithoutTheRowNobodyGetsIn)
{
    ASSERT_TRUE(Conn().ExecSQL("delete from Jq_Config"));
    EXPECT_FALSE(ReadSysConfig(Conn()).Found);
    // A missing row reads as not yearly, just like month mode; only Found tells the two apart.
    EXPECT_FALSE(ReadSysConfig(Conn()).IsYearType);
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpAdministratorUser, ""));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpOperatorUser, "x"));
}

// A row put beside the table's one, with no password or one of its own,
// lets nobody in; the same row twice still does.
TEST_P(RpJqConfig, ASecondRowCannotAddAPassword)
{
    ASSERT_TRUE(StorePassWord(Conn(), RpAdministratorUser, "甲"));
    // Copies the row with its salt, so both rows hold the very same text and agree.
    ASSERT_TRUE(Conn().ExecSQL("insert into Jq_Config (AdminPass) select AdminPass from Jq_Config"));
    EXPECT_TRUE(StoredPassWordFits(Conn(), RpAdministratorUser, "甲"));
    for (const QString &added : {QString(""), HashPassWord("乙")}) {
        ASSERT_TRUE(Conn().ExecSQLParam("insert into Jq_Config (AdminPass) values (:p)", added));
        for (const char *typed : {"", "乙"})
            EXPECT_FALSE(StoredPassWordFits(Conn(), RpAdministratorUser, typed)) << typed;
        // Removes the added row by its value, so the next round starts again from the two equal
        // rows.
        ASSERT_TRUE(Conn().ExecSQLParam("delete from Jq_Config where AdminPass = :p", added));
    }
    // NULL comes last because the delete above could not remove it: in SQL, = never matches NULL.
    ASSERT_TRUE(Conn().ExecSQL("insert into Jq_Config (AdminPass) values (NULL)"));
    EXPECT_FALSE(StoredPassWordFits(Conn(), RpAdministratorUser, ""));
}

TEST_P(RpJqConfig, ModeAndPictureAreStored)
{
    ASSERT_TRUE(StoreYearType(Conn(), false));
    EXPECT_FALSE(ReadSysConfig(Conn()).IsYearType);
    ASSERT_TRUE(StoreYearType(Conn(), true));
    EXPECT_TRUE(ReadSysConfig(Conn()).IsYearType);

    ASSERT_TRUE(StoreBackPicture(Conn(), "/图片/背景 1.bmp"));
    EXPECT_EQ(ReadSysConfig(Conn()).BackPicture, "/图片/背景 1.bmp");
    // A null text takes the picture away, so HasBackPicture turns false.
    ASSERT_TRUE(StoreBackPicture(Conn(), QString()));
    EXPECT_FALSE(ReadSysConfig(Conn()).HasBackPicture);
}

KORP_DB_TEST_ENGINES(RpJqConfig);

} // namespace
