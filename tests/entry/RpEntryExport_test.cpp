#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpExportFrame.h"
#include "WidgetHelpers.h"
#include "famRpListUnt.h"
#include "frmRpSelZBDWUnt.h"

#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>

namespace {

// libRpEntry.so loaded by its path, as the main program's 录改 loads it, on
// system 1 (人事) with table set 2 (月报), its sub-table 5 and unit 9.
class RpEntryExportTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (?, ?)", {{1, "人事"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 2, "月报"}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 1, ?, ?)",
                   {{9, "第一分厂", 1}, {10, "第二分厂", 2}});
        AddZB(5, true);
    }
};

TEST_P(RpEntryExportTest, TheOpenDialogLeadsToTheEditor)
{
    if (IsSkipped())
        return;
    QLibrary library(QStringLiteral(KORP_ENTRY_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto *show =
        reinterpret_cast<void (*)(const TRpEntryParam *, TRpSelectionPair *)>(library.resolve("ShowRpEntryMgr"));
    ASSERT_TRUE(show);

    TRpEntryParam record;
    FillPublicParam(record);
    record.CurrentUser = QStringLiteral("管理员");
    record.IsYearType = true;
    record.CurClassID = 1;
    record.CurTBID = 2;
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
    EXPECT_EQ(period, "2024-1");
    EXPECT_EQ(opened, "5 表5/10 第二分厂/2024 年"); // yearly mode
    EXPECT_EQ(pair.ClassID, 1);
    EXPECT_EQ(pair.TBID, 2);
    // The library's connection left the caller's open.
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_DW"), 2);
}

TEST_P(RpEntryExportTest, AnIncompleteChoiceIsNamed)
{
    if (IsSkipped())
        return;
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
    EXPECT_EQ(dialog.ChoiceProblem(), "请选择子表");
    dialog.famRpDW->Filter(QStringLiteral("DE")); // 第二分厂: D, E, F, C
    ASSERT_EQ(dialog.famRpDW->lbItem->count(), 1);
    EXPECT_EQ(dialog.famRpDW->lbItem->item(0)->text(), "10 第二分厂");
}

TEST(RpPeriodText, OneMonthOrARange)
{
    EXPECT_EQ(RpPeriodText(QDate(2003, 1, 1), QDate(2003, 1, 1)), "2003-1");
    EXPECT_EQ(RpPeriodText(QDate(2003, 1, 1), QDate(2003, 3, 1)), "2003-1<==>2003-3");
}

KORP_DB_TEST_ENGINES(RpEntryExportTest);

} // namespace
