/*
 * Covers picking a single target unit for a total: finding it by typing, leaving out the units
 * being summed, and adding a total unit when there is none. The search is checked on a plain list
 * of names first. The dialog tests then pass in a parameter record with the units to omit and a
 * preset id, act on the window from a callback, and read the chosen id and name back from the same
 * record.
 */
#include "PublicVar_Lib.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "WizardFixture.h"
#include "frmRpSelectOneDWUnt.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

struct LocateCase
{
    // The row is the index of the first match, or -1 when nothing fits.
    const char *typed;
    int row;
};

TEST(LocateUnitName, FindsByPinyinInitialsOrByTheStartOfTheName)
{
    // 天津分厂 has the initials TJFC, so "TJ" finds row 1 and "TJFCX" runs one letter past its end.
    // "T?" fits both 天津分厂 and 太原厂, and the earlier row wins.
    const QStringList names{"第一机械厂", "天津分厂", "太原厂", "abc厂", "红星纺织有限公司"};
    const LocateCase cases[] = {
        {"", 0},
        {"TJ", 1},            // 天津
        {"T?", 1},            // any character after a T
        {"ty", 2},            // typed in lower case
        {"DY", 0},            // 第一
        {"a", -1},            // letters are initials, never the start of a Latin name
        {"红星", 4},          // Chinese: the start of the name
        {"第一机械厂二", -1}, // longer than every name
        {"TJFCX", -1},        // initials beyond the name's end
        {"?", 0},
    };
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LocateUnitName(names, QString::fromUtf8(c.typed)), c.row);
    }
}

class RpSelectOneDW : public WizardFixture
{
protected:
    void FillDatabase() override
    {
        WizardFixture::FillDatabase();
        LoginGlobals().CurrentUser = RpAdministratorUser;
        // Id 6 stays unused, so the highest id differs from the number of units; this lets a later
        // test tell "highest plus one" from "count plus one".
        AddUnit(7, "天津分厂");
    }
    QStringList Items(TfrmRpSelectOneDW *dialog)
    {
        QStringList items;
        for (int row = 0; row < dialog->lbItem->count(); ++row)
            items << dialog->lbItem->item(row)->text();
        return items;
    }
};

TEST_P(RpSelectOneDW, LeavesOutTheSourcesFindsWhatIsTypedAndGivesTheChosenUnit)
{
    if (IsSkipped())
        return;
    // Units 1 and 3 are left out of the list, and the final 4 is the unit to be selected at the
    // start.
    TRpSelectOneDWPar par{1, 1, 2, {{1, "第一机械厂"}, {3, "光明食品集团"}}, 4};
    OnNextModal([this](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectOneDW *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "选择单位");
        EXPECT_EQ(Items(dialog), (QStringList{"红星纺织有限公司", "东方建筑工程公司", "市电子仪表厂", "天津分厂"}));
        EXPECT_EQ(dialog->lbItem->currentItem()->text(), "东方建筑工程公司"); // the preset
        EXPECT_TRUE(dialog->btTotal->isVisible());
        QTest::keyClicks(dialog->edtName, "tj");
        EXPECT_EQ(dialog->lbItem->currentItem()->text(), "天津分厂");
        // Typed characters are appended, so the search text is now "tjx".
        QTest::keyClicks(dialog->edtName, "x"); // nothing found: the selection stays
        EXPECT_EQ(dialog->lbItem->currentItem()->text(), "天津分厂");
        // Replaces the whole text from code, which must trigger the search just as typing does.
        dialog->edtName->setText("市电");
        EXPECT_EQ(dialog->lbItem->currentItem()->text(), "市电子仪表厂");
        SaveGrab(dialog, "RpSelectOneDW");
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpSelectOneDW(Conn(), par, nullptr));
    EXPECT_EQ(par.DWID, 5);
    EXPECT_EQ(par.DWName, "市电子仪表厂");
}

TEST_P(RpSelectOneDW, AddsTheTotalUnitOnceAndOffersNoneWhenItExists)
{
    if (IsSkipped())
        return;
    // Every unit is being totalled: nothing to choose but a new total unit.
    TRpSelectOneDWPar par{1, 1, 2, {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {7, ""}}, -1};
    OnNextModal([this](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectOneDW *>(modal);
        EXPECT_EQ(dialog->lbItem->count(), 0);
        QString shown;
        // Has to precede the click, because the message box blocks it until answered.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
        EXPECT_EQ(shown, "请选择单位");
        QTest::mouseClick(dialog->btTotal, Qt::LeftButton);
        EXPECT_EQ(Items(dialog), QStringList{"统计汇总"});
        EXPECT_EQ(dialog->lbItem->currentRow(), 0);
        // A second press must only report that the unit exists; the list keeps its single line.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btTotal, Qt::LeftButton);
        EXPECT_EQ(shown, "统计汇总 已经存在");
        EXPECT_EQ(dialog->lbItem->count(), 1);
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpSelectOneDW(Conn(), par, nullptr));
    EXPECT_EQ(par.DWID, 8); // the highest id + 1
    EXPECT_EQ(par.DWName, "统计汇总");
    // The new unit's display order equals its id, which places it after the existing ones.
    EXPECT_EQ(Conn().QueryInt("SELECT sDispOrder FROM Rp_DW WHERE sClassID=1 AND sTBID=1 AND sFlag=2 AND sDWID=8"), 8);
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_DW WHERE sName='统计汇总'"), 1);

    // Once it exists, even left out, the button is gone.
    par.LeftOut = {{8, "统计汇总"}};
    // The record still carries id 8 from the first run, and that id is now also among those left
    // out, so no line can be preselected.
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectOneDW *>(modal);
        EXPECT_FALSE(dialog->btTotal->isVisible());
        EXPECT_EQ(dialog->lbItem->currentRow(), -1); // the preset is left out
        dialog->reject();
    });
    EXPECT_FALSE(ShowRpSelectOneDW(Conn(), par, nullptr));
}

TEST_P(RpSelectOneDW, AnOperatorChoosesAmongHisUnits)
{
    if (IsSkipped())
        return;
    // Set before the dialog is built. The operator sees two units, and accepting without touching
    // anything returns the preset, id 2.
    LoginGlobals().CurrentUser = RpOperatorUser;
    TRpSelectOneDWPar par{1, 1, 2, {}, 2};
    OnNextModal([this](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpSelectOneDW *>(modal);
        EXPECT_EQ(Items(dialog), (QStringList{"第一机械厂", "红星纺织有限公司"}));
        dialog->btOk->click();
    });
    ASSERT_TRUE(ShowRpSelectOneDW(Conn(), par, nullptr));
    EXPECT_EQ(par.DWID, 2);
}

KORP_DB_TEST_ENGINES(RpSelectOneDW);

} // namespace
