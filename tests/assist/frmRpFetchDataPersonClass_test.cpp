/*
 * Tests the dialogs that choose personnel libraries, an optional condition and the number dates
 * for a data fetch. The condition is a single text with two forms, a search condition or a script,
 * and each form has its own editor behind the condition button's menu. The helpers open these
 * editors and report what they started with, which shows when a text is carried over and when an
 * editor begins empty. The last test takes the dialog's result through a real fetch and checks the
 * counted persons.
 */
#include "KorpDbTest.h"
#include "SearchCondForm_Lib.h"
#include "SearchCond_Lib.h"
#include "WidgetHelpers.h"
#include "frmRpFetchDataPersonClassUnt.h"
#include "frmZnScriptDesignUnt.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"
#include "veFieldManger.h"
#include "veOtherFun.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

TEST(PersonCondition, ASearchConditionIsKeptAsEntriesAnythingElseIsAScript)
{
    // The text has to begin with the <~ mark at its very first character: one leading blank
    // already makes it a script. An empty text counts as a search condition.
    const std::pair<const char *, bool> cases[] = {
        {"", true}, {"<~searchtype=~1~><~condrowcount=~0~>", true}, {"Declare x Integer", false}, {" <~a=~1~>", false}};
    for (const auto &[text, simple] : cases)
        EXPECT_EQ(IsSimpleCondition(QString::fromUtf8(text)), simple) << text;
}

TEST(PersonCondition, NumberDatesMayNotStartAfterTheyEnd)
{
    // The same day on both ends is allowed; only a start later than the end gives the message.
    const QDate day(2024, 5, 1);
    EXPECT_EQ(CheckNumberDates(day, day), "");
    EXPECT_EQ(CheckNumberDates(day, day.addDays(1)), "");
    EXPECT_EQ(CheckNumberDates(day.addDays(1), day), "数字起始时间不能大于数字截止时间");
}

class RpFetchDataPersonClass : public KorpPersonnelTest
{
protected:
    // Compares the whole caption and records a failure with the missing text when no entry has it.
    static QAction *MenuEntry(TfrmRpFetchDataPersonClass *dialog, const QString &text)
    {
        for (QAction *action : dialog->sbCond->menu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // The script editor opened from 高级查询: what it started with and the
    // names it offers; script saved when not empty, else cancelled.
    static QString EditScript(TfrmRpFetchDataPersonClass *dialog, const QString &script, QStringList *names = nullptr)
    {
        QString started;
        // The handler is registered before the menu entry is triggered, because the trigger
        // returns only once the editor has closed. That also keeps the captured local variables
        // alive while it runs.
        OnNextModal([&](QWidget *modal) {
            auto *designer = qobject_cast<TfrmZnScriptDesign *>(modal);
            ASSERT_NE(designer, nullptr);
            started = designer->mmScript->toPlainText();
            // Only names found in the tree are added, so the caller's comparison shows which one
            // is missing. MatchRecursive also looks below the top-level nodes.
            if (names)
                for (const char *name :
                     {"VarNumStartDate(参数数字起始时间)", "VarRpCurrPClassIDs(参数报表当前人员库)", "姓名"})
                    if (!designer->tvNames->findItems(name, Qt::MatchRecursive).isEmpty())
                        *names << name;
            if (script.isEmpty())
                return designer->reject();
            designer->mmScript->setPlainText(script);
            SaveGrab(designer, "FetchScriptCondition");
            designer->Save();
        });
        MenuEntry(dialog, "高级查询")->trigger();
        return started;
    }
    // The search form opened from 简单查询: the lines it started with; with
    // confirm one line "性别 = 1" is added and confirmed, else it is cancelled.
    static int EditSearch(TfrmRpFetchDataPersonClass *dialog, bool confirm)
    {
        // Stays -1 when no form opens, which keeps that case apart from a form that opened with 0
        // lines.
        int lines = -1;
        OnNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TfrmSearchCondCustom *>(modal);
            ASSERT_NE(form, nullptr);
            // Counted before the new line is added, so the result describes the text the form was
            // opened with.
            lines = form->Lines->rowCount();
            if (!confirm)
                return form->reject();
            form->AddLine(QString(), "A0107", "=", "1");
            SaveGrab(form, "FetchSearchCondition");
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        MenuEntry(dialog, "简单查询")->trigger();
        return lines;
    }
};

TEST_P(RpFetchDataPersonClass, LibrariesOfBothEnginesInOrder)
{
    // With true, library 1 comes before library 2. With false the order is reversed: 离退休人员 is
    // library 2 and 在职人员 is library 1.
    EXPECT_EQ(LoadAllPersonClasses(Conn(), true).IDs, (QStringList{"1", "2"}));
    EXPECT_EQ(LoadAllPersonClasses(Conn(), false).Names, (QStringList{"离退休人员", "在职人员"}));
}

TEST_P(RpFetchDataPersonClass, ChecksLibrariesKeepsTheConditionUntilAnEditorSavesAndRefusesAStartAfterTheEnd)
{
    TFetchDataPersonClassPar par;
    // Only library 2 can be ticked from this selection; library 1 is listed but stays unticked,
    // and 9 does not appear in the list.
    par.PClassDB.IDs = {"2", "9"}; // library 9 is gone
    par.PClassDB.Names = {"离退休人员", "旧库"};
    par.IncludeCondition = true;
    par.ConditionStr = "<~searchtype=~1~><~condrowcount=~0~>";
    par.StartDate = QDate(2024, 1, 1);
    par.EndDate = QDate(2024, 12, 31);
    OnNextModal([this](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDataPersonClass *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "设置人员库");
        ASSERT_EQ(dialog->lbPersonCls->count(), 2);
        EXPECT_EQ(dialog->lbPersonCls->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog->lbPersonCls->item(1)->checkState(), Qt::Checked);
        EXPECT_TRUE(dialog->sbCond->isVisible());
        // A cancelled script editor leaves the search condition as it was.
        QStringList names;
        // The stored text is a search condition, which the script editor does not take over, so it
        // starts empty.
        EXPECT_EQ(EditScript(dialog, QString(), &names), "");
        EXPECT_EQ(names,
                  (QStringList{"VarNumStartDate(参数数字起始时间)", "VarRpCurrPClassIDs(参数报表当前人员库)", "姓名"}));
        EXPECT_EQ(dialog->ConditionText(), "<~searchtype=~1~><~condrowcount=~0~>");
        EXPECT_EQ(EditScript(dialog, "Declare x Integer\nx := 1\n"), "");
        EXPECT_EQ(dialog->ConditionText(), "Declare x Integer\nx := 1\n");
        EXPECT_EQ(EditScript(dialog, QString()), "Declare x Integer\nx := 1\n"); // a script starts from itself
        // 简单查询 starts empty over a script, and a cancel keeps the script.
        EXPECT_EQ(EditSearch(dialog, false), 0);
        EXPECT_EQ(dialog->ConditionText(), "Declare x Integer\nx := 1\n");
        // The form again starts with 0 lines, as the cancel before left the script in place.
        // Confirming now replaces the script by a search condition.
        EXPECT_EQ(EditSearch(dialog, true), 0);
        EXPECT_TRUE(dialog->ConditionText().startsWith("<~")) << dialog->ConditionText().toStdString();
        EXPECT_EQ(EditSearch(dialog, false), 1);                          // a search condition starts from itself
        EXPECT_EQ(EditScript(dialog, "Declare x Integer\nx := 1\n"), ""); // and a script from nothing
        // 全选, then 条件查询 off: the button goes, the text stays.
        dialog->lbPersonCls->actions().at(0)->trigger();
        dialog->cbxCondition->setChecked(false);
        EXPECT_FALSE(dialog->sbCond->isVisible());
        // Later than the end date 2024-12-31, so the first click on OK is refused and the dialog
        // stays open for the corrected date.
        dialog->dtStart->setDate(QDate(2025, 1, 1));
        QString shown;
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
        EXPECT_EQ(shown, "数字起始时间不能大于数字截止时间");
        dialog->dtStart->setDate(QDate(2024, 2, 1));
        SaveGrab(dialog, "RpFetchDataPersonClass");
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDataPersonClass(Conn(), par, nullptr));
    // The result follows the order of the list and not of the selection passed in, and the lost
    // library 9 is gone from both IDs and names.
    EXPECT_EQ(par.PClassDB.IDs, (QStringList{"1", "2"}));
    EXPECT_EQ(par.PClassDB.Names, (QStringList{"在职人员", "离退休人员"}));
    // Switching the condition off clears only this flag. The text is still handed back, so it is
    // there when the condition is switched on again.
    EXPECT_FALSE(par.IncludeCondition);
    EXPECT_EQ(par.ConditionStr, "Declare x Integer\nx := 1\n");
    EXPECT_EQ(par.StartDate, QDate(2024, 2, 1));
}

TEST_P(RpFetchDataPersonClass, SearchConditionIsTheTextTheFetchReads)
{
    TFetchDataPersonClassPar par;
    par.IncludeCondition = true;
    par.StartDate = par.EndDate = QDate(2024, 1, 1);
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDataPersonClass *>(modal);
        EXPECT_EQ(EditSearch(dialog, true), 0);
        dialog->accept();
    });
    ASSERT_TRUE(ShowRpFetchDataPersonClass(Conn(), par, nullptr));
    TveFields fields;
    // The condition names its fields by code, such as A0107, and is given this field list to work
    // with.
    TveOtherFun::LoadItems(Conn(), fields, true, false, true, false, false);
    TSearchCond condition(&fields, true, Conn());
    condition.SetText(par.ConditionStr);
    // One line went in through the form and one comes out of the parsed text, so dialog and fetch
    // agree on the format.
    EXPECT_EQ(condition.GetCount(), 1);
    EXPECT_TRUE(condition.GetJoinedSQL().contains("A0107")) << condition.GetJoinedSQL().toStdString();
}

TEST_P(RpFetchDataPersonClass, NumberDateDialogRefusesAStartAfterTheEnd)
{
    // Both dates are passed by reference and carry the accepted values back. They start equal, so
    // moving the start alone to April is enough to be refused.
    QDate start(2024, 3, 1), end(2024, 3, 1);
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDataDate *>(modal);
        EXPECT_EQ(dialog->windowTitle(), "数字起止时间");
        dialog->dtStart->setDate(QDate(2024, 4, 1));
        QString shown;
        AnswerNextMessage(shown, QStringLiteral("确定"));
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
        EXPECT_EQ(shown, "数字起始时间不能大于数字截止时间");
        dialog->dtEnd->setDate(QDate(2024, 4, 1)); // equal dates serve
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDataDate(start, end, nullptr));
    EXPECT_EQ(start, QDate(2024, 4, 1));
    EXPECT_EQ(end, QDate(2024, 4, 1));
}

// A search condition made in 设置人员库 narrows the persons a fetch counts:
// the men and the women (rows) of department 0101, library 在职人员.
TEST_P(RpFetchDataPersonClass, TheConditionMadeHereNarrowsTheFetch)
{
    // Adds sub-table 3 to table set 2 with two data rows and one data column, behind one fixed row
    // and one fixed column. Its cells are therefore 2:2 and 3:2.
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
               "sIsStandardTable, sTotalRange) VALUES (1, 2, 3, '人员表', 2, 1, 1, 1, ?, '2:2,3:2')",
               {{true}});
    // Stores one condition for each row, 1 for row 2 and 2 for row 3. The column is -1 because the
    // condition belongs to the row and not to a single cell.
    for (const auto &[row, sex] : {std::pair{2, "1"}, std::pair{3, "2"}}) {
        TveCondition bySex;
        TveCondItem *line = bySex.Add();
        line->Field = "A0107";
        line->Compare = "=";
        line->Value = sex;
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, ?, -1, ?, '')",
                   {{row, bySex.GetText()}});
    }
    TFetchDataPersonClassPar par;
    par.StartDate = par.EndDate = QDate(2024, 1, 1);
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmRpFetchDataPersonClass *>(modal);
        // The first entry is library 1, 在职人员, which is not ticked by itself because the selection
        // passed in is empty.
        dialog->lbPersonCls->item(0)->setCheckState(Qt::Checked);
        dialog->cbxCondition->setChecked(true);
        // Registered from inside the outer handler: the search form opens on top of this dialog,
        // and the trigger below waits for it.
        OnNextModal([](QWidget *form) {
            auto *search = static_cast<TfrmSearchCondCustom *>(form);
            search->AddLine(QString(), "A0124", "=", "01"); // 中共党员
            QTest::mouseClick(search->btnOK, Qt::LeftButton);
        });
        MenuEntry(dialog, "简单查询")->trigger();
        QTest::mouseClick(dialog->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ShowRpFetchDataPersonClass(Conn(), par, nullptr));
    TFetchDataInfo info;
    // The rest of the fetch is filled in by hand; libraries, condition flag and condition text are
    // taken from the dialog's result, which is the part under test.
    info.ZBs.AddZB(1, 2, 3)->ZBName = "人员表";
    info.PClassDB = par.PClassDB;
    info.IncludeCondition = par.IncludeCondition;
    info.ConditionText = par.ConditionStr;
    info.DWIDs = {"0101"};
    info.DWNames = {"办公室"};
    info.DataStartDate = info.DataEndDate = QDate(2024, 3, 1);
    TveFetchData fetch(Conn(), Rp());
    ASSERT_TRUE(fetch.Execute(info)) << fetch.ErrorText().join('\n').toStdString();
    QStringList rows;
    QSqlQuery query = Conn().OpenQuery("SELECT sRow, C1 FROM " + GetZBDataTableName(1, 2, 3) + " ORDER BY sRow");
    // Going through double gives the figure one spelling, so 2 and 2.00 both read as 2 whichever
    // way an engine returns it. The rows are data rows: sheet rows 2 and 3 come back as 1 and 2,
    // since the fixed row is not counted.
    while (query.next())
        rows << query.value(0).toString() + ":" + QString::number(query.value(1).toDouble());
    // Of 0001-0014 those of code 01: 0003 and 0009 (men), 0006 and 0012 (women).
    EXPECT_EQ(rows, (QStringList{"1:2", "2:2"}));
}

KORP_DB_TEST_ENGINES(RpFetchDataPersonClass);

} // namespace
