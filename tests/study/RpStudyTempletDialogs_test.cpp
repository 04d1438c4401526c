/*
 * Setting up, creating, choosing, deleting and printing analysis templates are checked here. The
 * refusal rules are called first as plain functions, without a database; the dialogs and the print
 * object then work on the rows that FillDatabase inserts. A modal window blocks the call that
 * opens it, so its answer is arranged beforehand with OnNextModal, AnswerNextMessage or a
 * ModalWatcher. What the user was told is compared as text, and what was stored is read back by
 * SQL or through the print object.
 */
#include "KoStdCtrls.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PdfText.h"
#include "PublicVar_Lib.h"
#include "RpStudyPrint_Lib.h"
#include "RpStudyTempletStore.h"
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
#include "frmRpStudySetUpUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "frmVeF1BookPreviewUnt.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

struct SetUpCase
{
    // In the order title rows, title columns, data rows, data columns.
    TRpStudySetUpCounts counts;
    // Empty when the counts are accepted.
    const char *refusal;
};

TEST(RpStudySetUp, EachCountHasItsRange)
{
    // Both ends of each range are tried: 1 and 65535 for rows, 1 and 255 for columns. The counts
    // are checked in order and only the first bad one is named, so four zeros give the message for
    // the title rows.
    const SetUpCase cases[] = {
        {{1, 1, 1, 1}, ""},
        {{65535, 255, 65535, 255}, ""},
        {{0, 1, 1, 1}, "标题行必须在 1-65535 之间！"},
        {{65536, 1, 1, 1}, "标题行必须在 1-65535 之间！"},
        {{1, 0, 1, 1}, "标题列必须在 1-255 之间！"},
        {{1, 256, 1, 1}, "标题列必须在 1-255 之间！"},
        {{1, 1, 0, 1}, "数据行必须在 1-65535 之间！"},
        {{1, 1, 65536, 1}, "数据行必须在 1-65535 之间！"},
        {{1, 1, 1, 256}, "数据列必须在 1-255 之间！"},
        {{0, 0, 0, 0}, "标题行必须在 1-65535 之间！"},
    };
    for (const SetUpCase &c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(StudySetUpRefusal(c.counts), QString::fromUtf8(c.refusal));
    }
}

TEST(RpStudySetUp, ARefusedCountKeepsTheDialogWithWhatWasTyped)
{
    TfrmRpStudySetUp dialog;
    dialog.LoadCounts({2, 2, 3, 2});
    ShowActive(&dialog);
    // Selecting first makes the typed digits replace the loaded 2 instead of joining it.
    dialog.edtTitleCols->selectAll();
    QTest::keyClicks(dialog.edtTitleCols, QStringLiteral("256"));
    {
        // The block ends the watcher before the second click on OK, which is expected to close the
        // dialog without a message.
        ModalWatcher watcher;
        dialog.btOK->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("标题列必须在 1-255 之间！")});
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.edtTitleCols->text(), QStringLiteral("256"));
    // Correcting the one bad field is enough; the dialog then accepts and Counts returns the new
    // value.
    dialog.edtTitleCols->setText(QStringLiteral("3"));
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Counts().TitleCols, 3);
}

struct AddCase
{
    const char *name;
    // The kinds the two boxes show. They are passed apart from the sides, since the kind shown and
    // the kind held can differ.
    const char *rowShown, *colShown;
    TRpStudyAxis rows, cols;
    const char *refusal;
};

// 生成's checks in their order; periods fit any table set.
TEST(RpStudyAdd, TheChecksOfCreate)
{
    // Kind and conditions come first; the last two numbers are the system and the table set the
    // conditions belong to.
    const TRpStudyAxis units{"单位", {"11"}, {}, 5, 2};
    const TRpStudyAxis items{"指标", {"-1,1,1,1"}, {}, 5, 2};
    const TRpStudyAxis itemsElsewhere{"指标", {"-1,1,1,1"}, {}, 5, 3};
    const TRpStudyAxis itemsOtherSystem{"指标", {"-1,1,1,1"}, {}, 6, 2};
    // Periods belong to no table set, so both ids are 0.
    const TRpStudyAxis dates{"日期", {"Y0,0,M0,0,Y0,0,M0,0"}, {}, 0, 0};
    const TRpStudyAxis noUnits{"单位", {}, {}, 5, 2};
    // Each refused case passes the checks that come before its own, which fixes their order: kinds
    // given, kinds different, conditions given, same system, same table set. For "the same kind
    // held" the boxes differ, but both sides hold units. The last three cases are accepted; with
    // periods on one side the ids are not compared, so 0, 0 goes with 5, 3.
    const AddCase cases[] = {
        {"no row kind", "", "指标", {}, items, "行条件不能为空！"},
        {"no column kind", "单位", "", units, {}, "列条件不能为空！"},
        {"the same kind shown", "单位", "单位", units, items, "行列条件不能相同！"},
        {"the same kind held", "单位", "指标", units, units, "行列条件不能相同！"},
        {"no row conditions", "单位", "指标", noUnits, items, "请选择行条件！"},
        {"no column conditions", "指标", "单位", items, noUnits, "请选择列条件！"},
        {"another system", "单位", "指标", units, itemsOtherSystem, "行列条件必须在同一个系统表底下！"},
        {"another table set", "单位", "指标", units, itemsElsewhere, "行列条件必须在同一个套表底下！"},
        {"periods and indicators anywhere", "日期", "指标", dates, itemsElsewhere, ""},
        {"units and periods", "单位", "日期", units, dates, ""},
        {"units and indicators of one table set", "单位", "指标", units, items, ""},
    };
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRpStudyNewSides sides;
        sides.Rows = c.rows;
        sides.Cols = c.cols;
        EXPECT_EQ(StudyAddRefusal(QString::fromUtf8(c.rowShown), QString::fromUtf8(c.colShown), sides),
                  QString::fromUtf8(c.refusal));
    }
}

// System 5 with table sets 2 (an ordinary sub-table 1, analysis templates 2
// and 4) and 3 (none).
class RpStudyTempletDialogs : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    // Parents go in before children: system, table sets, sub-tables, then conditions.
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{5, 1, "工业统计"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)",
                   {{5, 2, 1, "月报"}, {5, 3, 2, "年报"}});
        // The 3 in sReserve2 is what makes a sub-table a template. sIsStandardTable does not
        // decide it: template 2 has true and template 4 has false, and both are listed.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sIsStandardTable, sReserve2) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {{5, 2, 1, 1, "产值表", true, QVariant()},
                    {5, 2, 2, 2, "单位 产值", true, "3"},
                    {5, 2, 4, 3, "利润分析", false, "3"}});
        // Row conditions have -1 as their column, column conditions -1 as their row. The last
        // record belongs to the ordinary sub-table 1 and must outlive the deletion of both
        // templates.
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sReserve) VALUES (?, ?, ?, ?, ?, ?)",
                   {{5, 2, 2, 3, -1, "O,11"},
                    {5, 2, 2, -1, 3, "I,5,2,-1,1,1,1"},
                    {5, 2, 4, 3, -1, "O,12"},
                    {5, 2, 1, 3, 3, "cell"}});
    }
    // Each record becomes one string, its fields joined by blanks. The order is that of the
    // database, so a query expected to return several rows needs its own ORDER BY.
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
    static QStringList Texts(const QListWidget *list)
    {
        QStringList texts;
        for (int n = 0; n < list->count(); ++n)
            texts << list->item(n)->text();
        return texts;
    }
};

TEST_P(RpStudyTempletDialogs, TheChooserListsTheTableSetsTemplatesAndReturnsTheName)
{
    TfrmRpAnalyeModiSelectZB dialog(Conn(), QStringLiteral("选择修改表样"));
    // No template is named (-1), so the list opens on its first entry.
    dialog.LoadChoice({5, 2, -1, {}});
    ShowActive(&dialog);
    SaveGrab(&dialog, QStringLiteral("RpAnalyeModiSelectZB"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择修改表样"));
    // Sub-table 1 is left out, being no template. An entry is the id, a blank and the name;
    // TakeChoice has to separate them again.
    EXPECT_EQ(Texts(dialog.Panes->List), QStringList({"2 单位 产值", "4 利润分析"}));
    EXPECT_EQ(dialog.Panes->List->currentRow(), 0);
    // Moves from template 2 to template 4, so that the choice below cannot be the default.
    QTest::keyClick(dialog.Panes->List, Qt::Key_Down);
    TRpStudyZBChoice choice;
    ASSERT_TRUE(dialog.TakeChoice(choice));
    EXPECT_EQ(choice.ZBID, 4);
    EXPECT_EQ(choice.Name, QStringLiteral("利润分析"));

    // Another table set without templates: nothing to choose.
    ASSERT_TRUE(dialog.Panes->Tree->LocateTB(5, 3));
    EXPECT_EQ(dialog.Panes->List->count(), 0);
    {
        ModalWatcher watcher;
        // With an empty list the call fails with a message, although choice still holds template 4
        // from before.
        EXPECT_FALSE(dialog.TakeChoice(choice));
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("请选择子表！")});
    }

    // A double click on an entry chooses it; the name keeps its inner blank.
    TRpStudyZBChoice chosen{5, 2, 2, {}};
    // Set before the call below, which does not return until the chooser has closed.
    OnNextModal([](QWidget *modal) {
        auto *chooser = qobject_cast<TfrmRpAnalyeModiSelectZB *>(modal);
        ASSERT_NE(chooser, nullptr);
        QListWidgetItem *first = chooser->Panes->List->item(0);
        // Emitting the signal stands for the double click and needs no mouse position. It has to
        // close the dialog as accepted, or the call below would not return true.
        Q_EMIT chooser->Panes->List->itemDoubleClicked(first);
    });
    ASSERT_TRUE(ShowRpStudyModiSelectZB(Conn(), QStringLiteral("选择修改表样"), chosen, nullptr));
    EXPECT_EQ(chosen.ZBID, 2);
    EXPECT_EQ(chosen.Name, QStringLiteral("单位 产值"));
}

TEST_P(RpStudyTempletDialogs, DeletingTakesTheTickedTemplatesWithAllTheirConditions)
{
    TfrmRpStudyDelZB dialog(Conn());
    ShowActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("删除表样"));
    EXPECT_EQ(dialog.Panes->List->count(), 0) << "a system is selected first";
    {
        ModalWatcher watcher;
        dialog.btDelete->click();
        // With nothing ticked the user gets this message and no question.
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("请选择需要删除的表样！")});
    }
    ASSERT_TRUE(dialog.Panes->Tree->LocateTB(5, 2));
    ASSERT_EQ(dialog.Panes->List->count(), 2);
    // Deletion goes by the ticks, not by the current entry, so two templates can go at once.
    dialog.Panes->List->item(0)->setCheckState(Qt::Checked);
    dialog.Panes->List->item(1)->setCheckState(Qt::Checked);
    SaveGrab(&dialog, QStringLiteral("RpStudyDelZB"));
    {
        // No: nothing goes.
        QString shown;
        // Takes the text of the question into shown and answers No.
        AnswerNextMessage(shown, QStringLiteral("否(&N)"));
        dialog.btDelete->click();
        EXPECT_EQ(shown, QStringLiteral("此操作不可恢复，确定要删除此表样吗？"));
        EXPECT_EQ(dialog.Panes->List->count(), 2);
    }
    {
        ModalWatcher watcher(AnswerYes());
        dialog.btDelete->click();
    }
    EXPECT_EQ(dialog.Panes->List->count(), 0);
    // Only the ordinary sub-table is left, and its condition with it. The three conditions of
    // templates 2 and 4 are gone, those for rows as well as those for columns.
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB"), QStringList{"1"});
    EXPECT_EQ(Rows("SELECT sZBID, sReserve FROM Rp_Condition"), QStringList{"1 cell"});
}

TEST_P(RpStudyTempletDialogs, AFailedDeleteIsToldAndDeletesNothing)
{
    // The failure is forced inside the database by a trigger that refuses deletes on Rp_ZB.
    // PostgreSQL needs a function for the trigger to run, while SQLite takes the statement in the
    // trigger itself.
    if (IsPostgreSQL()) {
        ASSERT_TRUE(Conn().ExecSQL("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                                   "END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(
            Conn().ExecSQL("CREATE TRIGGER refuse BEFORE DELETE ON Rp_ZB FOR EACH ROW EXECUTE FUNCTION refuse()"));
    } else {
        ASSERT_TRUE(
            Conn().ExecSQL("CREATE TRIGGER refuse BEFORE DELETE ON Rp_ZB BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    TfrmRpStudyDelZB dialog(Conn());
    ShowActive(&dialog);
    ASSERT_TRUE(dialog.Panes->Tree->LocateTB(5, 2));
    dialog.Panes->List->item(1)->setCheckState(Qt::Checked);
    QStringList messages;
    {
        ModalWatcher watcher(AnswerYes());
        dialog.btDelete->click();
        messages = watcher.MessageTexts();
    }
    // The first message is the question, the second the error, which must carry the database's own
    // text.
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("refused"))) << messages[1].toStdString();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_ZB"), QStringList{"3"});
    // The refusal concerns Rp_ZB only, so the full count here shows that the template's conditions
    // were not deleted on their own: both deletes stand or fall together.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Rp_Condition"), QStringList{"4"});
}

TEST_P(RpStudyTempletDialogs, PrintMacrosComeInTheirOrderAndPageSettingsStayWithTheTemplate)
{
    TF1Book grid;
    grid.SetMaxRow(3);
    grid.SetMaxCol(3);
    grid.SetEntry(1, 1, QStringLiteral("项目"));
    // The text in the last cell is looked for in the PDF at the end, as proof that the whole grid
    // was printed.
    grid.SetEntry(3, 3, QStringLiteral("分析数"));
    TveF1BookReport report;
    TPrintRep print(Conn(), grid, report);
    print.SetIds(5, 2, 4);
    print.SetMacros();
    print.SetMacros(); // a second time does not grow the list
    const QStringList macros = report.Macro.Strings;
    // The list is compared from this entry on, so macros that stand before it do not matter.
    const int first = macros.indexOf(QStringLiteral("-=-"));
    ASSERT_GE(first, 0) << macros.join(QLatin1Char('|')).toStdString();
    // The ids come first and then the names, each group behind its own marker entry. The names are
    // looked up by the ids: 5 gives 工业统计, 5 and 2 give 月报.
    EXPECT_EQ(macros.mid(first),
              QStringList({"-=-", "系统表编号=5", "套表编号=2", "子表编号=4", "-=", "系统表名称=工业统计",
                           "套表名称=月报", "子表名称=利润分析"}))
        << macros.join(QLatin1Char('|')).toStdString();
    TPrintRep unnamed(Conn(), grid, report);
    // No system has the id -1, so its name must become empty. It may not keep the 工业统计 that the
    // earlier call left in the same report.
    unnamed.SetIds(-1, 2, 4);
    unnamed.SetMacros();
    EXPECT_EQ(report.Macro.GetValue(QStringLiteral("系统表名称"), QStringLiteral("x")), QString());

    // The preview's settings are stored with the template; print loads them.
    EXPECT_EQ(print.LoadPrintSetup(), QString());
    report.Margin.Left = 240;
    report.TitleCenter.SetText(QStringLiteral("&系统表名称 &套表名称 &子表名称"));
    // Closes the preview through its own action, after which the changed margin and title must
    // have been stored.
    OnNextModal([](QWidget *modal) {
        auto *preview = dynamic_cast<TfrmVeF1BookPreview *>(modal);
        ASSERT_NE(preview, nullptr);
        preview->Action("tbtClose")->trigger();
    });
    print.Preview(3, 3, 1, 1, true);
    const QString stored = print.LoadPrintSetup();
    EXPECT_FALSE(stored.isEmpty());
    // The margin is spoiled and the macros are emptied, so that 240 and the names in the title can
    // come back only through Print itself.
    report.Margin.Left = 100;
    report.Macro.Strings.clear();

    // Skipping here keeps the checks above in force; only the part that reads a PDF depends on the
    // machine.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("分析.pdf"));
    {
        // Answers the file dialog with the path that is read afterwards.
        ModalWatcher watcher(ChooseFile(pdf));
        print.Print(3, 3, 1, 1, true, false);
    }
    EXPECT_EQ(report.Margin.Left, 240) << "the stored settings were loaded";
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The title was stored with & before each macro name; the page must show the values put in
    // their place.
    EXPECT_TRUE(pages[0].contains(Readable(QStringLiteral("工业统计 月报 利润分析")))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("分析数"))) << pages[0].toStdString();
}

// A picker cancelled leaves the side and the kind shown as they were; a
// refused 生成 keeps the dialog with its choices.
TEST_P(RpStudyTempletDialogs, ACancelledPickerAndARefusedCreateKeepTheChoices)
{
    TfrmRpStudyAdd dialog(Conn());
    ShowActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建报表分析"));
    EXPECT_EQ(dialog.cbRowKind->currentIndex(), -1);
    {
        ModalWatcher watcher; // the unit dialog cancelled
        dialog.cbRowKind->setCurrentIndex(dialog.cbRowKind->findText(QStringLiteral("单位")));
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand to open the picker.
        Q_EMIT dialog.cbRowKind->activated(dialog.cbRowKind->currentIndex());
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The kind was already set to 单位 when the picker opened, so cancelling has to put the box back
    // to no choice, not just leave it.
    EXPECT_EQ(dialog.cbRowKind->currentIndex(), -1);
    EXPECT_EQ(dialog.lblRow->text(), QString());
    {
        ModalWatcher watcher;
        dialog.btCreate->click();
        // That the row kind is reported as missing confirms that the cancelled choice left nothing
        // behind.
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("行条件不能为空！")});
    }
    EXPECT_TRUE(dialog.isVisible());
}

// TEST_P cases run only for the parameters a suite is instantiated with, so the template tests
// depend on this line.
KORP_DB_TEST_ENGINES(RpStudyTempletDialogs);

} // namespace
