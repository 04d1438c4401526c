/*
 * Walks through the life of an analysis template as a user would: laying it out in the designer,
 * saving, modifying, deleting, and creating one from the condition pickers. Commands are triggered
 * on the real forms while a ModalWatcher callback recognises each modal window by type and answers
 * it. Commands that open further windows are queued with zero timers, so that the callback has
 * returned before they run. After each stage the database is read back, because later stages work
 * on what the earlier ones stored.
 */
#include "KoStdCtrls.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpStudyZBPanes.h"
#include "RpUserKind.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpAnalyeModiSelectZBUnt.h"
#include "frmRpStudyAddUnt.h"
#include "frmRpStudyDelZBUnt.h"
#include "frmRpStudyDesignUnt.h"
#include "frmRpStudyMainUnt.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyOrderbyOrgUnt.h"
#include "frmRpStudySetUpUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// System 5, table set 2: an ordinary sub-table 1 and three units of kind 2.
class RpStudyDesignWalk : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{5, 1, "工业统计"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)", {{5, 2, 1, "月报"}});
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sIsStandardTable) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {{5, 2, 1, 1, "产值表", true}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (?, ?, ?, ?, ?, ?)",
                   {{5, 2, 11, 2, "总厂", 1}, {5, 2, 12, 2, "一分厂", 2}, {5, 2, 13, 2, "二分厂", 3}});
    }
    // Returns one text a record, its fields joined by blanks, so whole records compare at once.
    // Queries that can return several records need an ORDER BY for the comparison to hold.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery(sql);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << FieldText(query.value(i));
            rows << fields.join(' ');
        }
        return rows;
    }
    // The pickers' choice: three units on the rows, two indicators of sub-table 1 on the columns.
    static TRpStudyNewSides Chosen()
    {
        TRpStudyNewSides sides;
        // No line numbers are given here; laying out the sheet assigns them, starting below the
        // two title rows.
        sides.Rows = {QStringLiteral("单位"), {"11", "12", "13"}, {}, 5, 2};
        // Four fields without system and table set. Saving puts those in front, so -1,1,1,1 is
        // stored as I,5,2,-1,1,1,1.
        sides.Cols = {QStringLiteral("指标"), {"-1,1,1,1", "-1,1,1,2"}, {}, 5, 2};
        sides.RowNames = QStringList{"总厂", "一分厂", "二分厂"};
        sides.ColNames = QStringList{"产值", "利润"};
        return sides;
    }
    // Typed text, one character a key as an input method hands them over.
    static void Type(QWidget *widget, const QString &text)
    {
        // The key code is unknown, so the widget has only the text to act on.
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
};

TEST_P(RpStudyDesignWalk, NewSaveModifyAndDelete)
{
    // The designer 生成 opens: the sheet laid out, formatted, a row inserted, saved.
    TfrmRpStudyDesign designer(Conn());
    designer.NewTemplet(Chosen());
    designer.resize(1100, 640);
    ShowActive(&designer);
    SaveGrab(&designer, QStringLiteral("RpStudyDesign"));
    TF1Book &book = designer.Book();
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("分析表样设计"));
    // Entry takes row, then column. Two title rows and two title columns put the first unit at row
    // 3 and the second indicator at column 4.
    EXPECT_EQ(book.Entry(3, 1), QStringLiteral("总厂"));
    EXPECT_EQ(book.Entry(1, 4), QStringLiteral("利润"));

    // The first two cells of column 1 lie wholly in the titles, so this merge is allowed; it is
    // looked for again after the template is reopened.
    book.SetSelection(1, 1, 2, 1);
    designer.acMergAll->trigger();
    EXPECT_TRUE(book.ActiveSheet().IsMergedCell(2, 1));
    {
        ModalWatcher watcher;
        // This range lies in the data area, where merging is refused with a message.
        book.SetSelection(3, 3, 4, 4);
        designer.acMergAll->trigger();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("不能合并数据区的数据")});
    }
    book.SetSelection(4, 2, 4, 2);
    designer.acInsertRow->trigger();
    book.SetActiveCell(4, 1);
    Type(designer.F1, QStringLiteral("小计"));
    QTest::keyClick(designer.F1, Qt::Key_Return);
    EXPECT_EQ(book.Entry(4, 1), QStringLiteral("小计"));
    {
        // Stays false both when another number is offered and when the save window never opens, so
        // one check covers the two.
        bool proposed = false;
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *saveAs = qobject_cast<TfrmRpTempletSaveAs *>(modal)) {
                EXPECT_EQ(saveAs->windowTitle(), QStringLiteral("保存表样"));
                EXPECT_EQ(saveAs->lvMain->topLevelItemCount(), 0) << "sub-table 1 is no analysis template";
                proposed = saveAs->edtID->text() == QStringLiteral("2");
                saveAs->edtName->setFocus();
                Type(saveAs->edtName, QStringLiteral("单位产值"));
                saveAs->btOK->click();
            } else {
                AnswerYes()(modal);
            }
        });
        // Shortcuts reach the active window only: the message box above took it.
        designer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        // Saves through the shortcut and not the action, so the key binding is tested as well.
        QTest::keyClick(designer.F1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(proposed);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("表样保存成功！")});
    }
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB ORDER BY sZBID"), QStringList({"1", "2"}));
    // Four data rows are the three units and the inserted one; the fixed rows are the two title
    // rows.
    EXPECT_EQ(Rows("SELECT sName, sReserve2, sFixedRows, sDataRows, sDataCols FROM Rp_ZB WHERE sZBID = 2"),
              QStringList{"单位产值 3 2 4 2"});
    // Column records sort first because their row is -1. Row 4, the subtotal, has no record, so
    // the numbers jump from 3 to 5.
    EXPECT_EQ(Rows("SELECT sRow, sCol, sReserve FROM Rp_Condition WHERE sZBID = 2 ORDER BY sRow, sCol"),
              QStringList({"-1 3 I,5,2,-1,1,1,1", "-1 4 I,5,2,-1,1,1,2", "3 -1 O,11", "5 -1 O,12", "6 -1 O,13"}));
    {
        ModalWatcher watcher;
        designer.actQuit->trigger();
        EXPECT_EQ(watcher.Seen(), 0) << "saved: nothing to ask";
    }
    EXPECT_FALSE(designer.isVisible());

    // 修改: the chooser, then the designer on the stored sheet and bindings; a
    // third title row set, and closing asks before the change is lost.
    TfrmRpStudyMain main(Conn(), Rp());
    ShowActive(&main);
    QStringList bound;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *chooser = qobject_cast<TfrmRpAnalyeModiSelectZB *>(modal)) {
                EXPECT_EQ(chooser->Panes->List->count(), 1);
                // EXPECT_EQ does not stop the test. Rejecting here keeps item(0) from being used
                // on an empty list and lets the modal run end.
                if (chooser->Panes->List->count() != 1)
                    return chooser->reject();
                // The signal is emitted directly in place of a double click with the mouse.
                Q_EMIT chooser->Panes->List->itemDoubleClicked(chooser->Panes->List->item(0));
            } else if (auto *opened = qobject_cast<TfrmRpStudyDesign *>(modal)) {
                // Reads the heading at each bound row. The unbound subtotal row must not appear,
                // which proves that the numbers 3, 5, 6 came back with the sheet.
                for (int row : opened->Info().Rows.Numbers)
                    bound << opened->Book().Entry(row, 1);
                EXPECT_TRUE(opened->Book().ActiveSheet().IsMergedCell(2, 1));
                // The commands open windows of their own: run them once this answer is done.
                QTimer::singleShot(0, opened, [opened] {
                    // The order matters: the set-up window changes the title rows first, so that
                    // quitting finds an unsaved change and has to ask.
                    opened->actSetRowCol->trigger();
                    opened->actQuit->trigger();
                });
            } else if (auto *setup = qobject_cast<TfrmRpStudySetUp *>(modal)) {
                EXPECT_EQ(setup->edtDataRows->text(), QStringLiteral("4"));
                // Only the title rows change; the data rows stay at the 4 just checked.
                setup->edtTitleRows->setText(QStringLiteral("3"));
                setup->btOK->click();
            } else {
                AnswerYes()(modal);
            }
        });
        main.actRpModi->trigger();
        // The question comes first and the confirmation second: answering yes on closing really
        // saves, and under the existing name and number, since no save window is expected.
        EXPECT_EQ(watcher.MessageTexts(),
                  QStringList({QStringLiteral("报表还没有保存，是否保存！"), QStringLiteral("表样保存成功！")}))
            << watcher.MessageTexts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(bound, QStringList({"总厂", "一分厂", "二分厂"}));
    EXPECT_EQ(Rows("SELECT sFixedRows, sDataRows FROM Rp_ZB WHERE sZBID = 2"), QStringList{"3 4"});
    // One more title row moves each bound row down by one: 3, 5, 6 become 4, 6, 7.
    EXPECT_EQ(Rows("SELECT sRow FROM Rp_Condition WHERE sZBID = 2 AND sCol = -1 ORDER BY sRow"),
              QStringList({"4", "6", "7"}));

    // 删除: the template goes with its conditions; the sub-table stays.
    {
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<TfrmRpStudyDelZB *>(modal)) {
                // Selecting the table set in the tree fills the list, so it has to come before the
                // count.
                EXPECT_TRUE(dialog->Panes->Tree->LocateTB(5, 2));
                EXPECT_EQ(dialog->Panes->List->count(), 1);
                if (dialog->Panes->List->count() != 1)
                    return dialog->reject();
                dialog->Panes->List->item(0)->setCheckState(Qt::Checked);
                // Deleting asks for confirmation in a window of its own, hence the timer. The list
                // must be empty again before the dialog is closed.
                QTimer::singleShot(0, dialog, [dialog] {
                    dialog->btDelete->click();
                    EXPECT_EQ(dialog->Panes->List->count(), 0);
                    dialog->btClose->click();
                });
            } else {
                AnswerYes()(modal);
            }
        });
        main.actRpDelete->trigger();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("此操作不可恢复，确定要删除此表样吗？")});
    }
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB"), QStringList{"1"});
    // The ordinary sub-table never had conditions here, so none may be left at all.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_Condition"), QStringList{"0"});
}

// 新建: the row kind 单位 picked in the unit dialog, the column kind 日期 in the
// date dialog, 生成 opens the designer on the new sheet, 保存 stores it.
TEST_P(RpStudyDesignWalk, NewPicksTheConditionsAndOpensTheDesigner)
{
    TfrmRpStudyMain main(Conn(), Rp());
    ShowActive(&main);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand to make the form react.
    const auto choose = [](QComboBox *list, const QString &kind) {
        list->setCurrentIndex(list->findText(kind));
        Q_EMIT list->activated(list->currentIndex());
    };
    QStringList laidOut;
    ModalWatcher watcher([&](QWidget *modal) {
        if (auto *add = qobject_cast<TfrmRpStudyAdd *>(modal)) {
            // Each choice opens its picker, answered further down in this callback. The helper is
            // captured by value together with the pointer.
            QTimer::singleShot(0, add, [add, choose] {
                choose(add->cbRowKind, QStringLiteral("单位"));
                choose(add->cbColKind, QStringLiteral("日期"));
                SaveGrab(add, QStringLiteral("RpStudyAdd"));
                QTest::mouseClick(add->btCreate, Qt::LeftButton);
            });
        } else if (auto *units = qobject_cast<TfrmRpStudyOrderbyOrg *>(modal)) {
            EXPECT_TRUE(units->famTree->LocateTB(5, 2));
            // Ticks all units of the table set; they become the three data rows.
            for (int i = 0; i < units->lbDW->count(); ++i)
                units->lbDW->item(i)->setCheckState(Qt::Checked);
            QTest::mouseClick(units->btnOK, Qt::LeftButton);
        } else if (auto *dates = qobject_cast<TfrmRpStudyOrderbyDate *>(modal)) {
            // Two clicks add two periods, which become the two data columns.
            QTest::mouseClick(dates->btnAdd, Qt::LeftButton);
            QTest::mouseClick(dates->btnAdd, Qt::LeftButton);
            QTest::mouseClick(dates->btnOK, Qt::LeftButton);
        } else if (auto *designer = qobject_cast<TfrmRpStudyDesign *>(modal)) {
            // Reads the first column before the queued save, so it shows the sheet exactly as it
            // was laid out.
            for (int row = 1; row <= designer->Book().MaxRow(); ++row)
                laidOut << designer->Book().Entry(row, 1);
            QTimer::singleShot(0, designer, [designer] {
                // Saving before quitting leaves nothing to ask, so the only message expected at
                // the end is the confirmation.
                designer->actSave->trigger();
                designer->actQuit->trigger();
            });
        } else if (auto *saveAs = qobject_cast<TfrmRpTempletSaveAs *>(modal)) {
            // The number is left as proposed; the queries below find the template under 2.
            saveAs->edtName->setText(QStringLiteral("单位月度"));
            saveAs->btOK->click();
        } else {
            AnswerYes()(modal);
        }
    });
    main.actRpNew->trigger();
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("表样保存成功！")})
        << watcher.MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(laidOut, QStringList({"项目", "甲", "总厂", "一分厂", "二分厂"}));
    EXPECT_EQ(Rows("SELECT sName, sReserve2, sDataRows, sDataCols FROM Rp_ZB WHERE sZBID = 2"),
              QStringList{"单位月度 3 3 2"});
    const QStringList conditions =
        Rows("SELECT sRow, sCol, sReserve FROM Rp_Condition WHERE sZBID = 2 ORDER BY sRow, sCol");
    // Two periods and three units make five records. This has to stop the test, because the list
    // is indexed next.
    ASSERT_EQ(conditions.size(), 5) << conditions.join(QLatin1Char('|')).toStdString();
    // Only the start is compared, since the test typed no period of its own and the rest is what
    // the date window offered.
    EXPECT_TRUE(conditions[0].startsWith(QStringLiteral("-1 3 D,Y"))) << conditions[0].toStdString();
    // Skips the two column records, which sort first with row -1.
    EXPECT_EQ(conditions.mid(2), QStringList({"3 -1 O,11", "4 -1 O,12", "5 -1 O,13"}));
}

KORP_DB_TEST_ENGINES(RpStudyDesignWalk);

} // namespace
