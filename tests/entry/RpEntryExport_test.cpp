/*
 * Loads the entry library and calls its exported functions, while handlers play the user in the
 * modal dialogs these open. Such a call blocks until its window closes, so a handler is registered
 * with OnNextModal beforehand; a window opened from inside a handler needs a second one registered
 * there. Handlers copy texts into locals that are checked after the call returns. The choice
 * dialog and the period text are also tested directly, without the library.
 */
#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpEntryPeriod.h"
#include "RpExportFrame.h"
#include "RpSelZBDWMul.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpSelZBDWUnt.h"

#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// libRpEntry.so loaded by its path, as the main program's 录改 loads it, on
// system 1 (人事) with table set 2 (月报), its sub-table 5 and unit 9.
class RpEntryExportTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        AddCatalogue();
        AddZB(5, true);
    }
    // The export of the library, of the type given.
    template <class Export>
    Export Resolve(const char *name)
    {
        FLibrary.setFileName(QStringLiteral(KORP_ENTRY_LIBRARY));
        // EXPECT and not ASSERT, since a function that returns a value cannot hold ASSERT.
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        // The cast is not checked: the type given must match the export's parameters exactly. A
        // name that is not found gives null, which the tests ask about before calling.
        return reinterpret_cast<Export>(FLibrary.resolve(name));
    }
    // A caller's record on the table set, yearly, for the administrator.
    template <class Record>
    Record Caller()
    {
        Record record;
        // Comes first, so that the fields set below keep these values. The record type can be any
        // that has them; flag, dates and IDs are left to the tests.
        FillPublicParam(record);
        record.CurrentUser = QStringLiteral("管理员");
        record.IsYearType = true;
        record.CurClassID = 1;
        record.CurTBID = 2;
        return record;
    }

    QLibrary FLibrary;
};

TEST_P(RpEntryExportTest, TheOpenDialogLeadsToTheEditor)
{
    if (IsSkipped())
        return;
    auto *show = Resolve<void (*)(const TRpEntryParam *, TRpSelectionPair *)>("ShowRpEntryMgr");
    ASSERT_TRUE(show);

    TRpEntryParam record = Caller<TRpEntryParam>();
    record.DWFlag = 1;
    record.StartDate = QDate(2024, 1, 17);
    record.EndDate = QDate(2024, 1, 17);
    // The library has its own copy of its classes: its windows are reached
    // through Qt's classes and their object names.
    auto text = [](QWidget *window, const char *label) {
        return window->findChild<QLabel *>(QLatin1String(label))->text();
    };
    QString opened, period;
    OnNextModal([&](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "打开报表");
        SaveGrab(dialog, QStringLiteral("entry-open-dialog"));
        period = text(dialog, "lblDate");
        // The list's second row is unit 10. The editor's handler has to be registered before
        // accept(), as the editor is the next modal window after this dialog.
        dialog->findChild<QWidget *>("famRpDW")->findChild<QListWidget *>()->setCurrentRow(1);
        OnNextModal([&](QWidget *editor) {
            EXPECT_TRUE(editor->windowTitle().startsWith("编辑报表 [")) << editor->windowTitle().toStdString();
            opened = text(editor, "lblZBName") + "/" + text(editor, "lblDWName") + "/" + text(editor, "lblDate");
            editor->close();
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    TRpSelectionPair pair;
    show(&record, &pair);
    // The day, the 17th, is dropped: the dialog names the month alone, and the editor, with
    // IsYearType set, the year alone.
    EXPECT_EQ(period, "2024-1");
    EXPECT_EQ(opened, "5 表5/10 第二分厂/2024 年"); // yearly mode
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_EQ(pair.TBID, 2);
    // The library's connection left the caller's open.
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_DW"), 2);
}

TEST_P(RpEntryExportTest, AReportThatCannotBeOpenedLeadsToTheOpenDialog)
{
    if (IsSkipped())
        return;
    // Sub-table 5 cannot be opened with this template, so the record below, although it names both
    // sub-table and unit, leads to the dialog and not to the editor.
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sZBID=5", {QByteArray("not a workbook")}));
    auto *show = Resolve<void (*)(const TRpEntryParamEx *, TRpSelectionPair *)>("ShowRpEntryMgrEx");
    ASSERT_TRUE(show);
    TRpEntryParamEx record = Caller<TRpEntryParamEx>();
    record.DWFlag = 1;
    record.StartDate = record.EndDate = QDate(2024, 1, 1);
    record.ZBID = 5;
    record.DWID = 10;
    QString shown;
    OnNextModal([&shown](QWidget *dialog) {
        shown = dialog->windowTitle();
        static_cast<QDialog *>(dialog)->reject(); // cancel: no editor
    });
    TRpSelectionPair pair;
    show(&record, &pair);
    // A message box shown first would have been caught by the handler instead, and its title would
    // stand here.
    EXPECT_EQ(shown, "打开报表");
    EXPECT_EQ(pair.TBID, 2);
}

TEST_P(RpEntryExportTest, AnIncompleteChoiceIsNamed)
{
    if (IsSkipped())
        return;
    // The dialog is built here and not by an export, so no caller's record brings the user.
    LoginGlobals().CurrentUser = QStringLiteral("管理员");
    TfrmRpSelZBDW dialog(Conn());
    TRpSelZBDW choice;
    choice.ClassID = 1;
    choice.TBID = 2;
    dialog.Load(choice);
    EXPECT_EQ(dialog.ChoiceProblem(), "");
    dialog.famRpDW->lbItem->setCurrentRow(-1);
    EXPECT_EQ(dialog.ChoiceProblem(), "请选择单位");
    dialog.famRpZB->Clear();
    // Unit and sub-table are both missing now and the sub-table is named, so it is asked about
    // first.
    EXPECT_EQ(dialog.ChoiceProblem(), "请选择子表");
    dialog.famRpDW->Filter(QStringLiteral("DE")); // 第二分厂: D, E, F, C
    ASSERT_EQ(dialog.famRpDW->lbItem->count(), 1);
    EXPECT_EQ(dialog.famRpDW->lbItem->item(0)->text(), "10 第二分厂");
}

TEST_P(RpEntryExportTest, CheckedUnitsComeBackAsTextAndCancelChangesNothing)
{
    if (IsSkipped())
        return;
    auto *show = Resolve<bool (*)(const TRpPublicParam *, QString *)>("ShowRpSelZBDWMulDialog");
    ASSERT_TRUE(show);
    const TRpPublicParam record = Caller<TRpPublicParam>();
    // Unit 99 is none of the table set's: it is not checked and does not come back.
    QString params = QStringLiteral(
        "Flag=1,\"StartDate=2024-03-01 00:00:00:000\",\"EndDate=2024-05-01 00:00:00:000\",ClsID=1,TBID=2,"
        "ZBID=5,\"DWList=第一分厂\r\n别处\r\n\",\"DWListID=9\r\n99\r\n\"");
    QStringList checked;
    // The handler notes what the text had checked before it checks the second unit, so both
    // directions are seen: 9 read from DWListID, then 9 and 10 written back.
    OnNextModal([&checked](QWidget *dialog) {
        auto *units = dialog->findChild<QWidget *>("famRpDW")->findChild<QListWidget *>();
        for (int row = 0; row < units->count(); ++row)
            if (units->item(row)->checkState() == Qt::Checked)
                checked << units->item(row)->text();
        units->item(1)->setCheckState(Qt::Checked);
        SaveGrab(dialog, QStringLiteral("entry-open-dialog-units"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(show(&record, &params));
    EXPECT_EQ(checked, QStringList{"9 第一分厂"});
    // The text written back is parsed again rather than compared as a string. 99 and its name are
    // gone from the parallel lists, leaving 9 and 10.
    TRpSelZBDWMul sel;
    sel.LoadFromParamText(params);
    EXPECT_EQ(sel.TBName, "2 月报");
    EXPECT_EQ(sel.ZBName, "表5");
    ASSERT_EQ(sel.Units.size(), 2);
    EXPECT_EQ(sel.Units[0].ID, 9);
    EXPECT_EQ(sel.Units[1].Name, "第二分厂");
    EXPECT_EQ(sel.Units[1].ID, 10);
    // The period is remembered as the main window's one of data kind 2.
    QDate start, end;
    LoadPeriodFromIni(2, start, end);
    EXPECT_EQ(sel.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(start, sel.StartDate);
    EXPECT_EQ(end, QDate(2024, 5, 1));

    const QString before = params;
    OnNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    EXPECT_FALSE(show(&record, &params));
    EXPECT_EQ(params, before);
}

// Equal dates give one month, different ones both ends; months carry no leading zero and the day
// is left out.
TEST(RpPeriodText, OneMonthOrARange)
{
    EXPECT_EQ(RpPeriodText(QDate(2003, 1, 1), QDate(2003, 1, 1)), "2003-1");
    EXPECT_EQ(RpPeriodText(QDate(2003, 1, 1), QDate(2003, 3, 1)), "2003-1<==>2003-3");
}

TEST_P(RpEntryExportTest, ThePrintCommandOpensTheBatchOutputOnTheCallersTableSet)
{
    if (IsSkipped())
        return;
    auto *show = Resolve<void (*)(const TRpExportItParam *)>("ShowRpExportIt");
    ASSERT_TRUE(show);
    TRpExportItParam record = Caller<TRpExportItParam>();
    record.DWFlag = 1;
    record.StartDate = QDate(2024, 1, 17);
    record.EndDate = QDate(2024, 1, 17);
    QString title;
    QStringList subTables, units;
    OnNextModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        for (const auto &[name, lines] : {std::pair{"lbZB", &subTables}, std::pair{"lbDW", &units}}) {
            auto *list = dialog->findChild<QListWidget *>(QLatin1String(name));
            // A list that is not found leaves its lines empty, so the comparison below fails
            // instead of the loop crashing.
            for (int i = 0; list && i < list->count(); ++i)
                *lines << list->item(i)->text();
        }
        dialog->close();
    });
    show(&record);
    EXPECT_EQ(title, QStringLiteral("批量打印"));
    // These lists show names alone, while the open dialog puts the ID in front, as in "9 第一分厂".
    EXPECT_EQ(subTables, QStringList{QStringLiteral("表5")});
    EXPECT_EQ(units, (QStringList{QStringLiteral("第一分厂"), QStringLiteral("第二分厂")}));
}

TEST_P(RpEntryExportTest, TheTotalVersionOpensItsNodesThroughTheUnitTree)
{
    if (IsSkipped())
        return;
    // 全市 (node 1) over the base unit 三厂 (node 4) of the table set.
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 2, ?, 3)",
               {{11, "三厂"}});
    InsertRows("INSERT INTO Rp_DWTotal (sClassID, sDWID, sName) VALUES (1, ?, ?)", {{100, "全市"}});
    // Each row is table set, node, parent, unit and total mark: node 1 is the root with unit 100,
    // and node 4 hangs under it with unit 11.
    InsertRows("INSERT INTO Rp_DWLevel (sClassID, sTBID, sID, sParent, sDWID, IsTotalDW) VALUES (1, ?, ?, ?, ?, ?)",
               {{0, 1, 0, 100, 1}, {2, 4, 1, 11, 0}});
    auto *show = Resolve<void (*)(const TRpEntryParamEx *, int32_t, int32_t, bool)>("ShowRpEntryMgrExForTotalVer");
    ASSERT_TRUE(show);
    TRpEntryParamEx record = Caller<TRpEntryParamEx>();
    record.DWFlag = 11;
    record.StartDate = record.EndDate = QDate(2024, 1, 1);
    record.ZBID = 5;
    record.DWID = 100;
    record.DWName = QStringLiteral("全市");
    auto text = [](QWidget *window, const char *label) {
        return window->findChild<QLabel *>(QLatin1String(label))->text();
    };
    QString first, chosen, dialogTitle;
    // Starts as true, so the check below fails if the handler does not run.
    bool editable = true;
    OnNextModal([&](QWidget *editor) {
        first = text(editor, "lblDWName");
        editable = editor->findChild<QAction *>("actFileSave")->isVisible();
        // Registered before actFileOpen is triggered further down. The trigger returns when the
        // dialog has closed, so the label read after it shows the new choice.
        OnNextModal([&](QWidget *dialog) {
            dialogTitle = dialog->windowTitle();
            auto *tree = dialog->findChild<QTreeWidget *>("Tree");
            QTreeWidgetItem *root = tree->topLevelItem(0);
            root->setExpanded(true);
            // The root's first child is node 4, so the choice moves from the total node to a base
            // unit.
            tree->setCurrentItem(root->child(0));
            SaveGrab(dialog, QStringLiteral("entry-total-open"));
            dialog->findChild<QPushButton *>("Button1")->click();
        });
        editor->findChild<QAction *>("actFileOpen")->trigger();
        chosen = text(editor, "lblDWName");
        editor->close();
    });
    show(&record, 1, 1, true);
    EXPECT_EQ(first, "100 全市 [综合汇总]"); // the root node with its view
    EXPECT_FALSE(editable);                  // the total data is read-only
    EXPECT_EQ(dialogTitle, "查看数据");
    EXPECT_EQ(chosen, "11 三厂");
}

KORP_DB_TEST_ENGINES(RpEntryExportTest);

} // namespace
