/*
 * Checks how a list of item ids is compared with the item tables, and what is logged about ids
 * that are unknown or not built. The tests fill two sets, call CheckItemsExist and read its log
 * file back. A separate test without a database covers the copying of the login globals into a
 * parameter record.
 */
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpParams.h"
#include "veFunction.h"

#include <QFile>

namespace {

class CheckItemsExistTest : public KorpSchemaTest
{
protected:
    // A01 holds two built items. A04 holds two unbuilt ones, one marked 0 and one NULL, so both
    // ways of not being selected are covered.
    void FillDatabase() override
    {
        InsertRows("insert into SetTable (SetID, SetName, DBType) values (?, ?, '1')",
                   {{"A01", "人员基本情况"}, {"A04", "学历"}});
        InsertRows("insert into SetItems (SetID, ItemID, ItemName, Selected) values (?, ?, ?, ?)",
                   {{"A01", "A0101", "姓名", "1"},
                    {"A01", "A0107", "性别", "1"},
                    {"A04", "A0405", "学历", "0"},
                    {"A04", "A0410", "学位", QVariant()}});
    }

    // A log that does not exist reads as empty, so an empty result stands for nothing logged.
    QString Log() const
    {
        QFile file(TvePublicVar::GetViewPath() + QStringLiteral("ItemErr.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_P(CheckItemsExistTest, AllBuiltWritesNothing)
{
    QStringList ids = {"A0101", "a0107", "A0101"};
    EXPECT_TRUE(FunctionFacade.Other.CheckItemsExist(Conn(), ids, false)) << "case and repeats do not matter";
    EXPECT_TRUE(Log().isEmpty());
    QStringList none;
    EXPECT_TRUE(FunctionFacade.Other.CheckItemsExist(Conn(), none, true));
}

// Unknown ids are listed bare, unbuilt ones with the names and ids of set and item. With the last
// argument false the caller's list stays at four entries.
TEST_P(CheckItemsExistTest, MissingAndUnbuiltAreLogged)
{
    QStringList ids = {"A0101", "B9999", "A0405", "A0410"};
    EXPECT_FALSE(FunctionFacade.Other.CheckItemsExist(Conn(), ids, false));
    const QString rule(24, QLatin1Char('*'));
    EXPECT_EQ(Log(),
              QStringLiteral("以下指标不存在\n") + rule + QStringLiteral("\nB9999\n以下指标未建库\n") + rule
                  + QStringLiteral("\n学历(A04)  学历(A0405)\n学历(A04)  学位(A0410)\n"));
    EXPECT_EQ(ids.size(), 4);
}

// With the last argument true the list is cut down to the unbuilt ids: A0101 is built and drops
// out.
TEST_P(CheckItemsExistTest, UnbuiltReplaceTheList)
{
    QStringList ids = {"A0101", "A0405"};
    EXPECT_FALSE(FunctionFacade.Other.CheckItemsExist(Conn(), ids, true));
    EXPECT_EQ(ids, QStringList({"A0405"}));
    EXPECT_TRUE(Log().startsWith(QStringLiteral("以下指标未建库\n")));
}

KORP_DB_TEST_ENGINES(CheckItemsExistTest);

TEST(FillCommParam, TakesTheLoginGlobals)
{
    ResetLoginGlobals();
    LoginGlobals().CurrentUser = QStringLiteral("管理员");
    LoginGlobals().DataBase = QStringLiteral("dbhost");
    LoginGlobals().DBCatalog = QStringLiteral("korp");
    LoginGlobals().DBUser = QStringLiteral("korp_user");
    TCommParam param;
    // Filled beforehand to show that fields without a login value are cleared, not left over.
    param.Reserved1 = QStringLiteral("x");
    FunctionFacade.Other.FillCommParam(param);
    EXPECT_EQ(param.CurrentUser, QStringLiteral("管理员"));
    EXPECT_EQ(param.DataBase, QStringLiteral("dbhost"));
    EXPECT_EQ(param.DBCatalog, QStringLiteral("korp"));
    EXPECT_EQ(param.DBUser, QStringLiteral("korp_user"));
    EXPECT_EQ(param.DBPassWord, LoginGlobals().DBPassWord);
    EXPECT_TRUE(param.Reserved1.isEmpty());
    // The globals are shared by the whole process, so they are reset for the tests that follow.
    ResetLoginGlobals();
}

} // namespace
