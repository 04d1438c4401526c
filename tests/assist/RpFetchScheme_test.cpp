/*
 * Checks that a fetch request saved as a named scheme comes back unchanged, that schemes belong to
 * the user who saved them, and that the scheme dialog returns the id of the chosen one.
 * FillRequest gives the tests the same filled request, and requests are compared through their
 * SaveToParams text. The user in LoginGlobals decides whose schemes are saved and loaded, so the
 * fixture sets it before a test starts.
 */
#include "FetchDataInfo_Lib.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpFetchScheme.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "frmRpFetchDataSetupUnt.h"
#include "frmRpSchemeListUnt.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// A request of every kind of entry (fetch requests are not copied).
void FillRequest(TFetchDataInfo &info)
{
    // The comma, the quotes and the blank in the names would split or cut an entry if the saved
    // text did not protect them.
    info.ZBs.AddZB(1, 2, 3)->ZBName = "人员表, \"甲\"";
    info.PClassDB.IDs = {"1", "2"};
    info.PClassDB.Names = {"在职人员", "离退休人员"};
    info.IncludeCondition = true;
    info.ConditionText = "<~searchtype=~1~><~condrowcount=~0~>";
    info.DWIDs = {"0101", "0102"};
    info.DWNames = {"办公室", "统计 科"};
    info.IsHighMode = true;
    info.IsSumMode = true;
    info.SumNameStr = "合计";
    info.StartDate = QDate(2023, 1, 1);
    info.EndDate = QDate(2023, 12, 31);
    info.DataStartDate = info.DataEndDate = QDate(2024, 3, 1);
}

class RpFetchSchemes : public KorpSchemaTest
{
protected:
    void FillDatabase() override { LoginGlobals().CurrentUser = RpOperatorUser; }
};

TEST_P(RpFetchSchemes, SavedRequestComesBackWithItsConditionAndKeepsItsIdWhenReplaced)
{
    TFetchDataInfo saved;
    FillRequest(saved);
    ASSERT_TRUE(SaveFetchScheme(Conn(), saved, "人员"));
    EXPECT_EQ(Conn().QueryInt("SELECT sID FROM Rp_FetchDataSetup WHERE sName='人员'"), 1);

    TFetchDataInfo read;
    ASSERT_TRUE(LoadFetchScheme(Conn(), read, 1));
    EXPECT_EQ(read.SaveToParams(), saved.SaveToParams());
    // SaveToParams leaves the condition text out: further down two requests with different
    // conditions still give equal texts. The condition therefore needs its own comparison.
    EXPECT_EQ(read.ConditionText, saved.ConditionText);
    EXPECT_EQ(read.DWNames, saved.DWNames);

    saved.ConditionText = "Declare x Integer";
    ASSERT_TRUE(SaveFetchScheme(Conn(), saved, "人员"));
    // Saving under the same name replaces the row, so the count stays 1 and the scheme can still
    // be loaded by id 1.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_FetchDataSetup"), 1);
    ASSERT_TRUE(LoadFetchScheme(Conn(), read, 1));
    EXPECT_EQ(read.ConditionText, "Declare x Integer");

    // Another user's scheme 1 is his own; a missing one changes nothing.
    LoginGlobals().CurrentUser = RpAdministratorUser;
    // The request is filled before the failing load, so a partial overwrite would show in the
    // comparisons that follow.
    TFetchDataInfo untouched;
    FillRequest(untouched);
    EXPECT_FALSE(LoadFetchScheme(Conn(), untouched, 1));
    EXPECT_EQ(untouched.SaveToParams(), saved.SaveToParams());
    EXPECT_EQ(untouched.ConditionText, "<~searchtype=~1~><~condrowcount=~0~>");

    EXPECT_TRUE(FetchNameBreakingText(untouched).isEmpty());
    TFetchDataInfo broken;
    FillRequest(broken);
    // "~>" closes an entry in the "<~key=~value~>" text, so a name containing it would end its
    // entry early. The function returns the offending name, or an empty text if there is none.
    broken.DWNames[1] = "统计~>科";
    EXPECT_EQ(FetchNameBreakingText(broken), "统计~>科");
}

TEST_P(RpFetchSchemes, DialogGivesTheOneChosenScheme)
{
    TFetchDataInfo request;
    FillRequest(request);
    for (const char *name : {"甲", "乙"})
        ASSERT_TRUE(SaveFetchScheme(Conn(), request, name));
    int32_t id = 0;
    // The handler has to be registered before ShowRpFetchDataSetup, which blocks until the dialog
    // closes.
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSchemeList *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "取数方案");
        EXPECT_EQ(dialog->btBatch, nullptr);
        EXPECT_EQ(dialog->btOpen->text(), "确定");
        QString shown;
        // With no row chosen the button shows a message, and the click returns only once that is
        // answered, so the answer is prepared first. The dialog stays open and the second click,
        // with row 1 current, accepts 乙, saved second and so numbered 2.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btOpen, Qt::LeftButton);
        EXPECT_EQ(shown, "请选择取数方案");
        dialog->lbWay->setCurrentRow(1);
        SaveGrab(dialog, "RpFetchDataSetup");
        QTest::mouseClick(dialog->btOpen, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDataSetup(Conn(), id, nullptr));
    EXPECT_EQ(id, 2);
}

KORP_DB_TEST_ENGINES(RpFetchSchemes);

} // namespace
