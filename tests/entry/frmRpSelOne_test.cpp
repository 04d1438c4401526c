/*
 * Works the dialogs that choose one sub-table or one unit, first alone and then from the entry
 * window that opens them. A dialog is loaded with the current ids, handled through its list or
 * search box, closed, and asked through Store for what was picked. The fixture fills one catalogue
 * for all the tests, so list contents are compared with literal "id name" lines. The current user
 * in the login globals is shared state that decides which sub-tables are listed, so it is set
 * before a dialog is built.
 */
#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpUserKind.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpSelOneUnt.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The choosers on system 1, table set 2: sub-tables 5 and 6; units 9
// (第一分厂), 10 (第二分厂) and 12 (重庆银行) of data kind 1, 11 of kind 2.
class frmRpSelOneTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        AddCatalogue();
        // Units 9 and 10 come with the catalogue. Unit 11 has sFlag 2, the data kind, so that a
        // chooser of kind 1 has something to leave out.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, ?, ?, ?)",
                   {{11, 2, "汇总", 3}, {12, 1, "重庆银行", 4}});
        AddZB(5, true);
        AddZB(6, false);
        LoginGlobals().CurrentUser = RpAdministratorUser;
    }
    static QStringList Lines(const TfamRpList *list)
    {
        QStringList lines;
        for (int row = 0; row < list->lbItem->count(); ++row)
            lines << list->lbItem->item(row)->text();
        return lines;
    }
    // The name of the selected line, or "-" when none is.
    static QString Selected(const TfamRpList *list)
    {
        // currentItem() is null when no line is current, as after loading an id that is not in the
        // list.
        const QListWidgetItem *line = list->lbItem->currentItem();
        return line ? line->text() : QStringLiteral("-");
    }
};

TEST_P(frmRpSelOneTest, SubTableChooserStartsAtTheCurrentOneAndHandsTheChoiceBack)
{
    if (IsSkipped())
        return;
    TfrmRpSelZB dialog(Conn());
    // Sub-table 6 is the second line, so a chooser that simply started at its first line would
    // fail the selection check.
    dialog.Load({1, 2, 6, QStringLiteral("表6")});
    ShowActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "选择子表");
    EXPECT_EQ(Lines(dialog.famZB), (QStringList{"5 表5", "6 表6"}));
    EXPECT_EQ(Selected(dialog.famZB), "6 表6");
    EXPECT_TRUE(dialog.famZB->pnlSearch->isVisible());
    SaveGrab(&dialog, QStringLiteral("entry-select-zb"));

    // The key goes to the search box, yet it moves the list: from row 1 (sub-table 6) to row 0
    // (sub-table 5).
    QTest::keyClick(dialog.famZB->Edit1, Qt::Key_Up);
    // Starts out holding the old choice, so the checks at the end pass only if Store overwrites
    // both the id and the name.
    TRpSelZBPar par{1, 2, 6, QStringLiteral("表6")};
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.Store(par);
    EXPECT_EQ(par.ZBID, 5);
    EXPECT_EQ(par.ZBName, "表5");
}

TEST_P(frmRpSelOneTest, WithoutASelectedLineOKAsksForOne)
{
    if (IsSkipped())
        return;
    const struct
    {
        bool units;
        QString message;
    } cases[] = {{false, QStringLiteral("请选择子表")}, {true, QStringLiteral("请选择单位")}};
    for (const auto &c : cases) {
        // The base pointer owns the dialog, while the list pointer is borrowed from it and is
        // valid only as long as the dialog lives.
        std::unique_ptr<TfrmRpSelOne> dialog;
        TfamRpList *list = nullptr;
        if (c.units) {
            auto *units = new TfrmRpSelDW(Conn());
            units->Load({1, 2, 99, 1, QString()}); // a unit no longer there
            list = units->famDW;
            dialog.reset(units);
        } else {
            auto *zbs = new TfrmRpSelZB(Conn());
            zbs->Load({1, 2, 99, QString()});
            list = zbs->famZB;
            dialog.reset(zbs);
        }
        ShowActive(dialog.get());
        EXPECT_EQ(Selected(list), "-");
        QString shown;
        // Armed before the click, because the message box is modal and click() does not return
        // until it is answered.
        AnswerNextMessage(shown, QStringLiteral("确定"));
        dialog->btnOK->click();
        EXPECT_EQ(shown, c.message);
        // OK without a selection must leave the dialog open, so that a line can still be picked.
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_P(frmRpSelOneTest, UnitChooserFindsByPinyinOfEveryReadingAndTakesADoubleClick)
{
    if (IsSkipped())
        return;
    TfrmRpSelDW dialog(Conn());
    dialog.Load({1, 2, 9, 1, QStringLiteral("第一分厂")});
    ShowActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "选择单位");
    EXPECT_EQ(Lines(dialog.famDW), (QStringList{"9 第一分厂", "10 第二分厂", "12 重庆银行"})); // kind 1 only
    // A search matches the initials in either case, or the characters themselves, and "?" stands
    // for one letter: "d?f" finds 第一分厂 through "dyf" and 第二分厂 through "def".
    const struct
    {
        const char *typed;
        QStringList shown;
    } cases[] = {
        {"cq", {"12 重庆银行"}},   // 重 as chóng
        {"ZQYH", {"12 重庆银行"}}, // 重 as zhòng, 行 as háng
        {"d?f", {"9 第一分厂", "10 第二分厂"}},
        {"银行", {"12 重庆银行"}},
        {"1", {}}, // the id is never searched
    };
    for (const auto &c : cases) {
        dialog.famDW->Edit1->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Lines(dialog.famDW), c.shown) << c.typed;
    }
    // Narrows the list to 重庆银行 alone, so item(0) below is unit 12.
    dialog.famDW->Edit1->setText(QStringLiteral("ZQ"));
    SaveGrab(&dialog, QStringLiteral("entry-select-dw"));
    QListWidget *lines = dialog.famDW->lbItem;
    const QPoint at = lines->visualItemRect(lines->item(0)).center();
    // visualItemRect() counts from the viewport, so the mouse events must go to the viewport and
    // not to the list widget.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TRpSelDWPar par;
    dialog.Store(par);
    EXPECT_EQ(par.DWID, 12);
    EXPECT_EQ(par.DWName, "重庆银行");
}

TEST_P(frmRpSelOneTest, AnOperatorChoosesAmongTheSubTablesGranted)
{
    if (IsSkipped())
        return;
    // Sub-table 5 gets the only privilege row, so 6, which the administrator sees, has to be
    // missing from the operator's list.
    InsertRows("INSERT INTO Rp_ZBPriv (SOwnerUser, SClassID, sTBID, sZBID, Reserve) VALUES (?, 1, 2, ?, ?)",
               {{RpOperatorUser, 5, "B"}});
    LoginGlobals().CurrentUser = RpOperatorUser;
    TfrmRpSelZB dialog(Conn());
    dialog.Load({1, 2, 5, QString()});
    EXPECT_EQ(Lines(dialog.famZB), QStringList{"5 表5"});
}

TEST_P(frmRpSelOneTest, F7AndF8OpenTheChosenSubTableOrUnitInTheEditor)
{
    if (IsSkipped())
        return;
    TfrmRpEntryMgr window(Rp());
    // A reference to the window's own state, so the ids read after each action are the ones the
    // editor is now working with.
    TRpEntryMgrInfo &info = window.EntryInfo();
    info.OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    // The cases build on each other and cannot be reordered: F8 moves unit 9 to 10 while sub-table
    // 5 stays, then F7 moves sub-table 5 to 6 while unit 10 stays.
    const struct
    {
        const char *action;
        Qt::Key key;
        int32_t zbId;
        int32_t dwId;
        QString name;
    } cases[] = {
        {"ActSelDW", Qt::Key_F8, 5, 10, QStringLiteral("第二分厂")},
        {"ActSelZB", Qt::Key_F7, 6, 10, QStringLiteral("表6")},
    };
    for (const auto &c : cases) {
        QAction *action = window.findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence(c.key));
        // Must be set before trigger(), which returns only when the modal dialog has closed. Row 1
        // is the second line, unit 10 or sub-table 6, and neither is current when its chooser
        // opens.
        OnNextModal([](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            list->setCurrentRow(1);
            static_cast<TfrmRpSelOne *>(modal)->btnOK->click();
        });
        action->trigger();
        EXPECT_EQ(info.ZBID, c.zbId) << c.action;
        EXPECT_EQ(info.DWID, c.dwId) << c.action;
        EXPECT_EQ(QString::fromLatin1(c.action) == "ActSelDW" ? info.DWName : info.ZBName, c.name);
    }
}

KORP_DB_TEST_ENGINES(frmRpSelOneTest);

} // namespace
