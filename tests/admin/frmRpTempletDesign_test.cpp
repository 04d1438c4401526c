/*
 * Operates the template designer through its window with clicks, keys and actions, then checks the
 * workbook in memory, the template information beside it and the rows stored in the database. A
 * dialog blocks the command that opened it, so a ModalWatcher holding the answers must exist
 * before the command is triggered; it also collects the message texts. Saved templates are mostly
 * loaded into a second designer, so that the comparison sees what was stored and not what the
 * first window still holds. Tests for importing files and for the manager window use the same
 * fixture and answers.
 */
#include "AdminCatalogTest.h"
#include "FontDialog.h"
#include "GbkCodec.h"
#include "ModalWatcher.h"
#include "RpTempletDesignStore.h"
#include "RpTempletLayout.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpMulEditUnt.h"
#include "frmRpNumberFmtUnt.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignRowColUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "frmRpTempletMangerUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

void PressButton(QWidget *window, const QString &text)
{
    // Matching the start of the text lets "是" find a button labelled "是(&Y)". Hidden buttons are
    // passed over and the first match is clicked. A missing button is recorded as a failure, but
    // the caller carries on.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text().startsWith(text) && button->isVisible()) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Answers the designer's dialogs as a user would: the kind of a new template,
// the number of a template to save, a number format, the multi-line text, and
// questions with the button given.
struct DesignerAnswers
{
    bool Standard = true;
    int SaveAsNumber = 0; // 0: cancel the save-as dialog; -1: keep the number it proposes
    QString SaveAsName;
    QString NumberFormat; // empty: 文本
    QString MulLineText;
    // Used only for message boxes with more than one button; a box with a single button is simply
    // accepted.
    QString QuestionButton = QStringLiteral("是");
    QColor FontColor; // invalid: the font dialog's colour stays
    int DataRows = 0; // 0: cancel the size dialog
    int DataCols = 0;

    // Runs for each modal window handed over by the watcher and changes nothing in the struct, so
    // one set of answers can serve several watchers. The specific classes must be tested before
    // the last branch: a QMessageBox is a QDialog too and would otherwise be rejected. That last
    // branch closes dialogs no test has an answer for, so they cannot block the run.
    void operator()(QWidget *modal) const
    {
        if (auto *kind = qobject_cast<TfrmRpTempletDesignNew *>(modal)) {
            (Standard ? kind->rbStandard : kind->rbAdvanced)->setChecked(true);
            PressButton(kind, "确定");
        } else if (auto *saveAs = qobject_cast<TfrmRpTempletSaveAs *>(modal)) {
            if (SaveAsNumber == 0) {
                saveAs->reject();
                return;
            }
            if (SaveAsNumber > 0)
                saveAs->edtID->setText(QString::number(SaveAsNumber));
            saveAs->edtName->setText(SaveAsName);
            saveAs->btOK->click();
        } else if (auto *sizes = qobject_cast<TfrmRpTempletDesignRowCol *>(modal)) {
            // The row count alone decides about cancelling; DataCols is not looked at while
            // DataRows is 0.
            if (DataRows == 0) {
                sizes->reject();
                return;
            }
            sizes->edtDataRow->setText(QString::number(DataRows));
            sizes->edtDataCol->setText(QString::number(DataCols));
            sizes->btOK->click();
        } else if (auto *format = qobject_cast<TfrmRpNumberFmt *>(modal)) {
            if (NumberFormat.isEmpty()) {
                format->lbNumberType->setCurrentRow(0);
            } else {
                // The custom format is reached as the last entry of the list, and it is selected
                // before the text is entered. An entry added behind it would break this.
                format->lbNumberType->setCurrentRow(format->lbNumberType->count() - 1);
                format->edtCustom->setText(NumberFormat);
            }
            PressButton(format, "确定");
        } else if (auto *edit = qobject_cast<TfrmRpMulEdit *>(modal)) {
            edit->mm->setPlainText(MulLineText);
            PressButton(edit, "确定");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->buttons().size() > 1)
                PressButton(box, QuestionButton);
            else
                box->accept();
        } else if (auto *font = qobject_cast<TKoFontDialog *>(modal)) {
            if (FontColor.isValid())
                font->SetColor(FontColor);
            font->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    }
};

class TempletDesign : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        // A fatal failure or a skip in the base only returns from the base's own SetUp, so it has
        // to be asked for here before a window is built on a connection that may not exist.
        if (HasFatalFailure() || IsSkipped())
            return;
        window = MakeWindow();
    }
    void TearDown() override
    {
        // The window is null when SetUp ended early. Otherwise the flag is cleared first, because
        // a changed template asks a question on closing and no watcher is left to answer it.
        if (window)
            window->Info().Dirty = false; // closing asks nothing
        // The designer was built on the fixture's connection, so it is destroyed before the base
        // class tears down.
        window.reset();
        AdminCatalogTest::TearDown();
    }

    std::unique_ptr<TfrmRpTempletDesign> MakeWindow()
    {
        // Also used for the second window that reloads a saved template. The size matters to the
        // tests, because clicks are aimed at cell positions and only reach cells inside the
        // viewport.
        auto designer = std::make_unique<TfrmRpTempletDesign>(Conn());
        designer->resize(1100, 760);
        ShowActive(designer.get());
        return designer;
    }
    TF1Book &book() { return window->Book(); }
    // Mouse events go to the viewport, the child widget of a scroll area that receives them; the
    // positions from CellRect are used as its coordinates.
    QWidget *grid() { return window->F1->viewport(); }
    QPoint Centre(int row, int col) { return window->F1->CellRect(row, col).center(); }
    void Click(int row, int col, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid(), Qt::LeftButton, modifiers, Centre(row, col));
    }
    void Select(int row1, int col1, int row2, int col2)
    {
        // The plain click sets the anchor and drops the old selection, then the Shift click
        // extends it to the opposite corner.
        Click(row1, col1);
        Click(row2, col2, Qt::ShiftModifier);
    }
    // A click on a row's heading selects the whole row.
    void ClickRowHeading(int row)
    {
        // With the sheet not scrolled sideways, the left edge of column 1 is also the width of the
        // heading strip, so half of it is the middle of the heading.
        QTest::mouseClick(grid(), Qt::LeftButton, {},
                          QPoint(window->F1->CellRect(row, 1).left() / 2, Centre(row, 1).y()));
    }
    // Chinese text arrives from the input method, then Enter stores it.
    void Type(int row, int col, const QString &text)
    {
        Click(row, col);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(window->F1, &commit);
        // The committed text has to open the cell editor. The assertion leaves only this helper,
        // so the calling test continues after a failure here.
        ASSERT_TRUE(window->F1->Editor());
        QTest::keyClick(window->F1->Editor(), Qt::Key_Return);
    }
    void PressToolButton(QToolBar *bar, QAction *action)
    {
        // Finds the button the bar made for the action and clicks it with the mouse, so the
        // action's place in the bar is tested as well. The result is null when the action is not
        // in that bar.
        QWidget *button = bar->widgetForAction(action);
        ASSERT_TRUE(button) << action->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Keys reach the window's commands while it is the active window, as after a dialog closed.
    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(window->F1, Qt::Key(key), modifiers);
    }
    // A new standard template of system 1, table set 1, as the manager opens it.
    void NewStandard(DesignerAnswers answers = {})
    {
        // The answers decide the kind: with Standard set to false the same helper makes an
        // advanced template.
        ModalWatcher watcher(answers);
        window->actFileNew->trigger();
        // These two are set by hand and select the table set under which a save files the
        // template. The sub-table number is left for the save-as dialog.
        window->Info().ClassID = 1;
        window->Info().TBID = 1;
    }

    std::unique_ptr<TfrmRpTempletDesign> window;
};

TEST_P(TempletDesign, AStandardTemplateIsLaidOutSavedAndReopenedAsItWas)
{
    NewStandard();
    // Two heading rows plus 10 data rows, and two heading columns plus 8 data columns.
    ASSERT_EQ(book().MaxRow(), 12);
    ASSERT_EQ(book().MaxCol(), 10);

    // A title over the two title rows, merged.
    Select(1, 1, 2, 10);
    PressToolButton(window->tbFormat, window->acMergAll);
    EXPECT_EQ(book().MergedAreaAt(2, 5), (TF1Range{1, 1, 2, 10}));
    Type(1, 1, "从业人员及工资总额");
    Type(3, 1, "合计");
    Type(4, 1, "管理人员");
    // Column 2 numbers the data rows. Row 5 is data row 3 (5 less 2 heading rows), so the 2 typed
    // here does not last and the reopened template shows 3.
    Type(5, 2, "2");

    Select(1, 1, 12, 10);
    PressToolButton(window->tbFormat, window->acLineAll);
    // Cell (3, 3) is the first data cell, so the number format below goes to the data area and
    // leaves the headings out.
    Select(3, 3, 12, 10);
    DesignerAnswers answers;
    answers.NumberFormat = "0.00";
    answers.SaveAsNumber = 3;
    answers.SaveAsName = "从业人员情况";
    {
        // Each watcher sits in a block of its own, so its answers and collected messages belong to
        // the command in that block.
        ModalWatcher watcher(answers);
        window->actCellFormat->trigger();
    }
    EXPECT_EQ(book().CellFormatAt(7, 7).NumberFormat(), "0.00");
    EXPECT_TRUE(window->Info().Dirty);

    {
        // A new template has no number yet, so the first save opens the save-as dialog, which
        // takes number 3 and the name from the same answers.
        ModalWatcher watcher(answers);
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(watcher.MessageTexts().contains("保存完毕"));
    }
    EXPECT_FALSE(window->Info().Dirty);
    EXPECT_EQ(window->Info().ZBID, 3);
    EXPECT_EQ(window->sbPanels[3]->text(), "表号: 3");
    EXPECT_EQ(Conn().QueryStr("SELECT sName FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=3"), "从业人员情况");

    // The first window stays open, since its workbook is compared with the reloaded one at the
    // end.
    auto reopened = MakeWindow();
    reopened->LoadTemplet(1, 1, 3);
    TF1Book &again = reopened->Book();
    EXPECT_EQ(again.MergedAreaAt(1, 1), (TF1Range{1, 1, 2, 10}));
    EXPECT_EQ(again.Text(1, 1), "从业人员及工资总额");
    EXPECT_EQ(again.Text(4, 1), "管理人员");
    EXPECT_EQ(again.Text(5, 2), "3"); // the numbering column of a fresh layout
    EXPECT_EQ(again.CellFormatAt(12, 10).NumberFormat(), "0.00");
    EXPECT_EQ(again.CellFormatAt(1, 1).BorderStyle(F1BorderLeft), F1LineThin);
    EXPECT_EQ(again.CellFormatAt(4, 1).BorderStyle(F1BorderBottom), F1LineThin);
    EXPECT_EQ(reopened->Info().Name, "从业人员情况");
    EXPECT_EQ(reopened->Info().FixedRows, 2);
    EXPECT_EQ(reopened->Info().DataCols, 8);
    EXPECT_TRUE(reopened->Info().IsStandard);
    EXPECT_FALSE(reopened->Info().Dirty);
    EXPECT_EQ(reopened->sbPanels[2]->text(), "从业人员情况");
    // The stored workbook is the one laid out, down to the bytes once both show the same view.
    for (TF1Book *each : {&book(), &again}) {
        each->SetActiveCell(1, 1);
        each->SetTopRow(1);
        each->SetLeftCol(1);
    }
    EXPECT_EQ(again.WriteToBytes(), book().WriteToBytes());
    SaveGrab(reopened.get(), "RpTempletDesign");
}

// 文本 on a heading block changes the number format alone: the merged
// headings in it, the other headings and the lines stay as they were.
TEST_P(TempletDesign, TheCellFormatCommandChangesOnlyTheNumberFormat)
{
    NewStandard();
    // Columns 3 and 4 each get one heading merged over both rows, while columns 5 and 6 keep two
    // separate headings. The block formatted later thus mixes both kinds.
    for (int col : {3, 4}) {
        Select(1, col, 2, col);
        PressToolButton(window->tbFormat, window->acMergAll);
    }
    const struct
    {
        int row, col;
        const char *text;
    } headings[] = {{1, 3, "工资"}, {1, 4, "奖金"}, {1, 5, "津贴"}, {2, 5, "补贴"}, {1, 6, "扣款"}, {2, 6, "实发"}};
    for (const auto &h : headings)
        Type(h.row, h.col, h.text);
    Select(1, 5, 2, 6);
    PressToolButton(window->tbFormat, window->acLineAll);

    Select(1, 3, 2, 6);
    // Typing and merging have already marked the template changed; clearing the flag shows what
    // the format command does by itself.
    window->Info().Dirty = false;
    {
        // The default answers have no number format, so the first list entry is taken, which ends
        // up in the cells as "@".
        ModalWatcher watcher(DesignerAnswers{});
        window->actCellFormat->trigger();
    }
    EXPECT_TRUE(window->Info().Dirty);
    EXPECT_EQ(book().MergedAreaAt(2, 3), (TF1Range{1, 3, 2, 3}));
    EXPECT_EQ(book().MergedAreaAt(2, 4), (TF1Range{1, 4, 2, 4}));
    for (const auto &h : headings) {
        SCOPED_TRACE(h.text);
        // The merge at a heading must still begin in that heading's own column; a block merged as
        // one would report column 3 for all of them.
        EXPECT_EQ(book().MergedAreaAt(h.row, h.col).Col1, h.col);
        EXPECT_EQ(book().Text(h.row, h.col), QString::fromUtf8(h.text));
        EXPECT_EQ(book().CellFormatAt(h.row, h.col).NumberFormat(), "@");
    }
    EXPECT_EQ(book().CellFormatAt(2, 5).BorderStyle(F1BorderBottom), F1LineThin);
    // Lines were drawn round columns 5 and 6 only, so column 3 must still have none.
    EXPECT_EQ(book().CellFormatAt(1, 3).BorderStyle(F1BorderLeft), F1LineNone);
}

// Table set 1.1 holds sub-tables 1 and 2: one new template after another is
// offered the next free number and saved without a question.
TEST_P(TempletDesign, EachNewTemplateIsOfferedTheNextFreeNumber)
{
    DesignerAnswers answers;
    answers.SaveAsNumber = -1;
    answers.SaveAsName = "新子表";
    // The second round starts from a template that was just saved, so no question about unsaved
    // changes comes up. The exact message list below would show one.
    for (int expected : {3, 4}) {
        SCOPED_TRACE(expected);
        NewStandard();
        Type(1, 1, "标题");
        {
            ModalWatcher watcher(answers);
            Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(watcher.MessageTexts(), QStringList{"保存完毕"});
        }
        EXPECT_EQ(window->Info().ZBID, expected);
    }
    EXPECT_EQ(Rows("SELECT sZBID, sName FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 ORDER BY sZBID"),
              (QStringList{"1 人数表", "2 工资表", "3 新子表", "4 新子表"}));
}

// Large layouts the size dialog accepts save and open again in the designer.
TEST_P(TempletDesign, LargeLayoutsTheSizeDialogAcceptsSaveAndReopen)
{
    struct LayoutCase
    {
        int dataRows, dataCols;
    };
    // Raised before each save, giving 21 to 24, so no layout is stored over another.
    int number = 20;
    for (const LayoutCase c :
         {LayoutCase{1000, 100}, LayoutCase{1200, 100}, LayoutCase{600, 254}, LayoutCase{5000, 100}}) {
        SCOPED_TRACE(std::to_string(c.dataRows) + " x " + std::to_string(c.dataCols));
        NewStandard();
        DesignerAnswers answers;
        answers.DataRows = c.dataRows;
        answers.DataCols = c.dataCols;
        answers.SaveAsNumber = ++number;
        answers.SaveAsName = QStringLiteral("大表");
        {
            // One watcher serves two dialogs here: the size dialog takes the row and column
            // counts, the save-as dialog the number and name.
            ModalWatcher watcher(answers);
            window->actSetRowCol->trigger();
            Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("保存完毕")});
        }
        // The two heading rows and columns come on top: 1000 by 100 becomes 1002 by 102, and 254
        // data columns make 256 in all.
        const int rows = 2 + c.dataRows, cols = 2 + c.dataCols;
        ASSERT_EQ(book().MaxRow(), rows);
        ASSERT_EQ(book().MaxCol(), cols);

        auto reopened = MakeWindow();
        {
            // No message is expected while loading, and the empty list proves it; a template that
            // cannot be read would report itself here.
            ModalWatcher watcher;
            reopened->LoadTemplet(1, 1, number);
            EXPECT_EQ(watcher.MessageTexts(), QStringList());
        }
        EXPECT_EQ(reopened->Info().DataRows, c.dataRows);
        EXPECT_EQ(reopened->Info().DataCols, c.dataCols);
        TF1Book &again = reopened->Book();
        EXPECT_EQ(again.MaxRow(), rows);
        EXPECT_EQ(again.MaxCol(), cols);
        // The borders of the last cell show that the layout was carried through to its far corner.
        EXPECT_EQ(again.CellFormatAt(rows, cols).BorderStyle(F1BorderBottom), F1LineThin);
        EXPECT_EQ(again.CellFormatAt(rows, cols).BorderStyle(F1BorderRight), F1LineThin);
        EXPECT_EQ(again.Text(rows, 2), QString::number(c.dataRows)); // the numbering column's last entry
    }
}

// A layout grown past what the size dialog takes (codes add a data row each)
// is refused before the stored template is replaced.
TEST_P(TempletDesign, ALayoutThatWouldNotReopenIsRefusedAndTheStoredTemplateKept)
{
    NewStandard();
    DesignerAnswers answers;
    answers.SaveAsNumber = 5;
    answers.SaveAsName = QStringLiteral("工资表");
    Type(3, 1, "合计");
    {
        ModalWatcher watcher(answers);
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("保存完毕")});
    }
    // Read from the database before the refused save, as the state that has to be found again
    // afterwards.
    TempletDesignInfo storedInfo(true);
    TRpTempletSheet stored;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 5, storedInfo, stored));

    TempletDesignInfo &info = window->Info();
    // The sizes go straight into the workbook and the information, past the dialog. 6000 by 254 is
    // more than the largest layouts that are saved successfully above.
    ChangeTempletSizes(book(), info, info.FixedRows, info.FixedCols, 6000, 254);
    RefreshTempletLayout(book(), info, true);
    // Set by hand, so that the check after the save can tell whether the refusal left the template
    // marked as changed.
    info.Dirty = true;
    {
        ModalWatcher watcher(answers);
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(watcher.MessageTexts(),
                  QStringList{QStringLiteral("表样没有保存：保存后将无法打开（工作簿内容过多，无法读取）")});
    }
    EXPECT_TRUE(info.Dirty);
    // A second read into fresh objects; comparing the stored workbook as a whole catches a partial
    // replacement too.
    TempletDesignInfo keptInfo(true);
    TRpTempletSheet kept;
    ASSERT_TRUE(LoadTempletDesign(Conn(), 1, 1, 5, keptInfo, kept));
    EXPECT_EQ(kept.Templet, stored.Templet);
    EXPECT_EQ(keptInfo.DataRows, storedInfo.DataRows);

    auto reopened = MakeWindow();
    reopened->LoadTemplet(1, 1, 5);
    EXPECT_EQ(reopened->Book().Text(3, 1), "合计");
}

TEST_P(TempletDesign, ARuleStaysOnItsRowThroughInsertDeleteSaveAndReload)
{
    NewStandard();
    TempletDesignInfo &info = window->Info();
    // Rules are kept by row and column, with -1 for the part that does not apply: (6, -1) belongs
    // to the whole of row 6 and (-1, 4) to the whole of column 4.
    info.Conditions.Set(6, -1, "第六行的条件");
    info.FetchWays.Set(6, -1, "第六行的取值");
    info.Conditions.Set(-1, 4, "第四列的条件");
    window->RefreshLayout(false);
    // Row 6 is data row 4 after the two heading rows, and the tick marks a row that has a rule.
    EXPECT_EQ(book().RowHeadingText(6), "4√");

    // A row inserted at 4 moves the rules of row 6 to row 7. The column rule stays in place, the
    // data rows grow from 10 to 11, and the heading now counts 5.
    ClickRowHeading(4);
    PressToolButton(window->tbFormat, window->acInsertRow);
    // Asserted rather than expected, because the pointer is used in the next line.
    ASSERT_NE(info.Conditions.Find(7, -1), nullptr);
    EXPECT_EQ(info.Conditions.Find(7, -1)->Text, "第六行的条件");
    EXPECT_EQ(info.FetchWays.Find(7, -1)->Text, "第六行的取值");
    EXPECT_NE(info.Conditions.Find(-1, 4), nullptr);
    EXPECT_EQ(info.DataRows, 11);
    EXPECT_EQ(book().RowHeadingText(7), "5√");

    ClickRowHeading(3);
    {
        // Deleting asks first and the default answer is 是. With row 3 gone the rules move back
        // from 7 to 6.
        ModalWatcher watcher(DesignerAnswers{});
        PressToolButton(window->tbFormat, window->acDeleteRow);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"真的要删除第 3 行吗?"});
    }
    ASSERT_NE(info.Conditions.Find(6, -1), nullptr);
    EXPECT_EQ(info.FetchWays.Find(6, -1)->Text, "第六行的取值");
    // Puts the rules on row 7 once more, so that they are saved on a row other than the one they
    // were set on.
    ClickRowHeading(4);
    PressToolButton(window->tbFormat, window->acInsertRow);

    DesignerAnswers answers;
    answers.SaveAsNumber = 4;
    answers.SaveAsName = "取值表";
    {
        ModalWatcher watcher(answers);
        window->actFileSave->trigger();
    }
    // The condition and the fetch text of one place share a stored row. The column rule has no
    // fetch text, hence the blank at the end of its line, and it sorts first because its row is
    // -1.
    EXPECT_EQ(Rows("SELECT sRow, sCol, sCondition, sFetchSetup FROM Rp_Condition WHERE sZBID=4 ORDER BY sRow"),
              (QStringList{"-1 4 第四列的条件 ", "7 -1 第六行的条件 第六行的取值"}));
    auto reopened = MakeWindow();
    reopened->LoadTemplet(1, 1, 4);
    ASSERT_NE(reopened->Info().FetchWays.Find(7, -1), nullptr);
    EXPECT_EQ(reopened->Info().FetchWays.Find(7, -1)->Text, "第六行的取值");
    EXPECT_EQ(reopened->Book().RowHeadingText(7), "5√");
}

TEST_P(TempletDesign, EveryChangeMarksTheTemplateChanged)
{
    NewStandard();
    DesignerAnswers answers;
    answers.MulLineText = "第一行\n第二行";
    // The edits run one after another on the same template. Most act on cell (5, 5), which the
    // loop selects beforehand; typing clicks its own cell.
    const struct
    {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"cut", [&] { Key(Qt::Key_X, Qt::ControlModifier); }},
        {"multi-line edit", [&] { Key(Qt::Key_F2); }},
        {"typing", [&] { Type(1, 3, "标题"); }},
        {"left border", [&] { window->acLineLeft->trigger(); }},
        {"word wrap", [&] { window->acBreakLine->trigger(); }},
        {"alignment", [&] { window->acHAlignRight->trigger(); }},
        {"font", [&] { window->acCellFont->trigger(); }},
        {"unmerge", [&] { window->acMergCancel->trigger(); }},
        {"delete key", [&] { Key(Qt::Key_Delete); }},
        {"paste", [&] { Key(Qt::Key_V, Qt::ControlModifier); }},
        {"grid lines", [&] { window->actShowCellLine->trigger(); }},
        {"page break", [&] { window->actRowPageBreak->trigger(); }},
        {"read-only cells", [&] { window->actReadOnlyRange->trigger(); }},
    };
    // Gives the copy in the loop some content, so that the paste has something to bring to (5, 5).
    book().SetText(1, 1, "表头");
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        Click(1, 1);
        Key(Qt::Key_C, Qt::ControlModifier);
        Click(5, 5);
        // Cleared after the copy and the clicks, so only the edit that follows can set the flag
        // again.
        window->Info().Dirty = false;
        ModalWatcher watcher(answers);
        c.change();
        EXPECT_TRUE(window->Info().Dirty);
    }
    // The entry made in the loop went to another cell. This round edits (1, 1) to check the text
    // itself: the line break from the dialog is stored as a carriage return and a line feed.
    Click(1, 1);
    window->Info().Dirty = false;
    {
        ModalWatcher watcher(answers);
        Key(Qt::Key_F2);
    }
    EXPECT_EQ(book().Entry(1, 1), "第一行\r\n第二行");
}

TEST_P(TempletDesign, ClosingAChangedTemplateAsksAndACancelledSaveKeepsTheWindow)
{
    NewStandard();
    Type(1, 1, "未保存的标题");
    {
        ModalWatcher watcher(DesignerAnswers{}); // 是, then the save-as dialog is cancelled
        window->actFileClose->trigger();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{"表样已经改变,要保存吗?"});
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Info().Dirty);
    EXPECT_EQ(book().Text(1, 1), "未保存的标题");

    DesignerAnswers cancel;
    // Cancelling the question itself must keep the window as well, not only cancelling the save-as
    // dialog behind it.
    cancel.QuestionButton = "取消";
    {
        ModalWatcher watcher(cancel);
        window->close();
    }
    EXPECT_TRUE(window->isVisible());

    DesignerAnswers no;
    // 否 lets the window close without saving, so the table set still has the two sub-tables it
    // started with.
    no.QuestionButton = "否";
    {
        ModalWatcher watcher(no);
        window->close();
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_ZB WHERE sClassID=1 AND sTBID=1"), 2);
}

TEST_P(TempletDesign, EachKeyReachesOneCommand)
{
    // Collects the action names under each shortcut. Qt treats a key shared by two enabled actions
    // as ambiguous and triggers neither, so a second owner would silently disable both commands.
    std::map<QString, QStringList> owners;
    for (QAction *action : window->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts())
            owners[key.toString()] << action->objectName();
    }
    for (const auto &[key, names] : owners)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
    // Looking up a key without an owner adds an empty list, so a missing shortcut fails the
    // comparison. That is harmless here because the loop over the map is finished.
    EXPECT_EQ(owners[QKeySequence(Qt::CTRL | Qt::Key_Delete).toString()], QStringList{"acCellClear"});
    EXPECT_EQ(owners[QKeySequence(Qt::CTRL | Qt::Key_D).toString()], QStringList{"actDataRange"});

    // Ctrl+Del clears everything of the selection; Ctrl+V pastes text and formats; F6, F7, F8 and Ctrl+G do nothing.
    NewStandard();
    book().SetText(1, 1, "标题");
    Click(1, 1);
    // A border is added to the text, so the paste and the clearing below can be checked for
    // formats as well as for content.
    window->acLineAll->trigger();
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(1, 4);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book().Text(1, 4), "标题");
    EXPECT_EQ(book().CellFormatAt(1, 4).BorderStyle(F1BorderTop), F1LineThin);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(book().Text(1, 4), "");
    EXPECT_EQ(book().CellFormatAt(1, 4).BorderStyle(F1BorderTop), F1LineNone);
    // Taken after the clearing. Comparing the whole workbook finds any change the unassigned keys
    // might make, and the flag is checked separately.
    const QByteArray before = book().WriteToBytes();
    window->Info().Dirty = false;
    for (int key : {int(Qt::Key_F6), int(Qt::Key_F7), int(Qt::Key_F8)})
        Key(key);
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(book().WriteToBytes(), before);
    EXPECT_FALSE(window->Info().Dirty);
}

TEST_P(TempletDesign, CaptionZoomAndRefusals)
{
    NewStandard();
    // The position in the caption counts from the first data cell: (12, 10) less two heading rows
    // and columns gives row 10, column 8. Heading cells show the bare title.
    const struct
    {
        int row, col;
        const char *caption;
    } captions[] = {
        {3, 3, "表样设计 [1 行,1 列]"}, {1, 1, "表样设计"}, {3, 2, "表样设计"}, {12, 10, "表样设计 [10 行,8 列]"}};
    for (const auto &c : captions) {
        Click(c.row, c.col);
        EXPECT_EQ(window->windowTitle(), c.caption);
    }

    // Twenty steps up from the default end at 300. Eight steps down from the default end at 20,
    // and one more press leaves it there, so 20 is the lower limit.
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_F11);
    EXPECT_EQ(book().ViewScale(), 300);
    window->actZoomDefault->trigger();
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_F12);
    EXPECT_EQ(book().ViewScale(), 20);
    Key(Qt::Key_F12);
    EXPECT_EQ(book().ViewScale(), 20);
    // Back to the default scale before more clicks, as the cells are tiny at the smallest one.
    window->actZoomDefault->trigger();

    // One watcher collects all four refusals, so the list at the end also checks their order.
    ModalWatcher watcher(DesignerAnswers{});
    // The block runs from heading row 2 into the data rows, so merging is refused. It covers no
    // whole row either, which makes the row height command ask for one.
    Select(2, 2, 4, 4);
    window->acMergAll->trigger();
    EXPECT_TRUE(book().MergedAreaAt(3, 3).IsSingleCell());
    window->actRowHeight->trigger();
    ClickRowHeading(3);
    window->actRowPageBreak->trigger();
    // A single cell is not a whole column, so the insert asks for a place.
    Click(2, 2);
    window->acinsertCol->trigger();
    EXPECT_EQ(watcher.MessageTexts(),
              (QStringList{"只能在标题区域合并", "请先选择要设置高度的行", "分页符不能插入到标题行",
                           "请选择需要插入列的位置"}));
}

TEST_P(TempletDesign, AdvancedTemplatesShowTheirRangeCommands)
{
    // Checked before a template is created: a newly opened designer does not show the range
    // commands.
    EXPECT_FALSE(window->actSetCoverParam->isVisible());
    EXPECT_FALSE(window->btRange->isVisible());
    DesignerAnswers advanced;
    advanced.Standard = false;
    NewStandard(advanced);
    QCoreApplication::processEvents(); // the tool bar lays out its buttons
    EXPECT_FALSE(window->Info().IsStandard);
    EXPECT_TRUE(window->actSetCoverParam->isVisible());
    EXPECT_TRUE(window->btRange->isVisible());
    EXPECT_EQ(window->sbPanels[4]->text(), "高级表样");
    EXPECT_EQ(window->actSetRowCol->text(), "设置标题、数据行列数");

    // Six cells, 2 rows by 3 columns, become data cells. Making (3, 4) a total cell then takes it
    // out of them, which leaves 5 and 1.
    Select(2, 2, 3, 4);
    Key(Qt::Key_D, Qt::ControlModifier);
    Select(3, 4, 3, 4);
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(window->Info().DataCells.Count(), 5);
    EXPECT_EQ(window->Info().TotalCells.Count(), 1);
    EXPECT_EQ(book().CellXf(3, 4).PatternFG, 16184998u);
    Click(2, 2);
    // Here the caption gives the position on the sheet itself, with no heading rows or columns
    // taken off as in a standard template.
    EXPECT_EQ(window->windowTitle(), "表样设计 [2 行,2 列]");
    SaveGrab(window.get(), "RpTempletDesignAdvanced");
}

TEST_P(TempletDesign, TheDesignersAndTheManagersToolButtonsHavePictures)
{
    for (const QToolBar *bar : {window->tbStandard, window->tbFormat})
        EXPECT_EQ(ToolButtonsWithoutPicture(bar), QStringList()) << bar->objectName().toStdString();
    // The manager is never shown here; its tool bar is looked up by object name and examined as
    // built.
    TfrmRpTempletManger manager(Conn());
    EXPECT_EQ(ToolButtonsWithoutPicture(manager.findChild<QToolBar *>(QStringLiteral("ToolBar1"))), QStringList());
}

TEST_P(TempletDesign, TheManagerOpensTheDesignerOnANewOrTheSelectedSubTable)
{
    TfrmRpTempletManger manager(Conn());
    manager.show();
    manager.Locate({1, 1, 2});
    QStringList seen;
    // Notes which template each designer was opened on, then rejects it so that the manager's
    // command can return. Other windows, such as the choice of kind for a new template, get the
    // default answers.
    const auto look = [&](QWidget *modal) {
        if (auto *designer = qobject_cast<TfrmRpTempletDesign *>(modal)) {
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(designer->Info().ClassID)
                        .arg(designer->Info().TBID)
                        .arg(designer->Info().ZBID)
                        .arg(designer->sbPanels[1]->text());
            designer->reject();
        } else {
            DesignerAnswers{}(modal);
        }
    };
    {
        ModalWatcher watcher(look);
        manager.actEditModify->trigger();
        manager.actEditAddZB->trigger();
    }
    // The first entry is the located sub-table 2. The second has -1, the number of a template not
    // stored yet, under the same table set.
    EXPECT_EQ(seen, (QStringList{"1 1 2 月报", "1 1 -1 月报"}));
    EXPECT_EQ(manager.Selected().ZBID, 2);
}

// Answers the file dialog with `file`, every other window as DesignerAnswers.
ModalWatcher::Answer ImportAnswer(const QString &file, DesignerAnswers answers = {})
{
    // File name and answers are captured by value, because the function is called after
    // ImportAnswer has returned.
    return [file, answers](QWidget *modal) {
        if (qobject_cast<QFileDialog *>(modal))
            ChooseFile(file)(modal);
        else
            answers(modal);
    };
}

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file object closes on return, which flushes the bytes before anyone opens the path.
    return file.fileName();
}

// Lines beginning with a dot open a section. The two lines under .主栏 become the two data rows, and
// the one column beside item and code becomes the only data column.
const QString kBdyText = QStringLiteral(".表名\n工业企业主要指标\n"
                                        ".宾栏\n说明\n项目  │代码│本年\n"
                                        "───┼──┼──\n"
                                        "甲    │乙  │1 \n"
                                        ".主栏\n│产值│01│\n│利润│02│\n"
                                        ".注释\n单位：元\n"
                                        ".行校核\nN:[1]...[3]>=0\n"
                                        ".列校核\n"
                                        ".行列校\nW:A=B\n"
                                        ".表间校\nC=D,#\n"
                                        ".算法\nE=F+G\n"
                                        ".页行数\n20\n.页栏数\n8\n.结束\n");

TEST_P(TempletDesign, ATableDefinitionFileBecomesAnUnsavedTemplate)
{
    NewStandard();
    QTemporaryDir dir;
    // The name of the file matters: its number, 12, is proposed as the number of the sub-table.
    // The text is written in GBK.
    const QString path = WriteFile(dir, QStringLiteral("12.bdy"), ToGbk(kBdyText));
    {
        ModalWatcher watcher(ImportAnswer(path));
        Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    }
    // A reference to the window's live information, so the checks after the attempted save see its
    // current state.
    const TempletDesignInfo &info = window->Info();
    EXPECT_EQ(info.FixedRows, 1);
    EXPECT_EQ(info.FixedCols, 2);
    EXPECT_EQ(info.DataRows, 2);
    EXPECT_EQ(info.DataCols, 1);
    EXPECT_EQ(info.RowIDStartRow, 1);
    EXPECT_EQ(info.ColIDStartCol, 2);
    EXPECT_EQ(info.ZBID, 12);
    EXPECT_EQ(info.Name, "工业企业主要指标");
    EXPECT_EQ(info.NoteText, "单位：元");
    // The prefix before the colon is dropped and three dots become two.
    EXPECT_EQ(info.RowCheck, "[1]..[3]>=0");
    // The checks of two sections are joined by a line break; the prefix W: and the ending ,# are
    // not kept.
    EXPECT_EQ(info.CellCheck, "A=B\r\nC=D");
    EXPECT_EQ(info.CellCalc, "E=F+G");
    EXPECT_TRUE(info.Dirty);
    EXPECT_EQ(book().Text(1, 3).trimmed(), "1");
    EXPECT_EQ(book().Text(2, 1), "产值");
    EXPECT_EQ(book().Text(3, 1), "利润");
    EXPECT_EQ(book().Text(3, 2), "2"); // the code column numbers the rows
    SaveGrab(window.get(), "RpTempletDesignBdyImport");

    // The number from the file name is only proposed: the first save asks.
    DesignerAnswers cancelSaveAs;
    {
        ModalWatcher watcher(cancelSaveAs);
        // The default answers cancel the save-as dialog, so the save reports false. Seen() proves
        // that a dialog did appear and that the save did not fail quietly.
        EXPECT_FALSE(window->FileSave());
        EXPECT_GE(watcher.Seen(), 1);
    }
    EXPECT_TRUE(info.Dirty);
}

TEST_P(TempletDesign, AFileThatCannotBeImportedChangesNothing)
{
    NewStandard();
    Type(3, 1, "合计");
    window->Info().Dirty = false;
    // A copy, unlike the reference in the test above, so that it keeps the values from before the
    // imports.
    const TempletDesignInfo before = window->Info();
    QTemporaryDir dir;
    // The heading section is present but empty, so there is no table to build from it.
    const QString bdy = WriteFile(dir, QStringLiteral("3.bdy"), ToGbk(QStringLiteral(".表名\n表\n.宾栏\n.结束\n")));
    // Begins with the zip signature of a real xlsx file, so looking at the first bytes alone would
    // not turn it down.
    const QString xlsx = WriteFile(dir, QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04 not a workbook"));
    {
        ModalWatcher watcher(ImportAnswer(bdy));
        window->actFileInPortBdy->trigger();
        EXPECT_EQ(watcher.MessageTexts(),
                  (QStringList{"文件格式有错误,不能导入(若要继续，请先用记事本修改其格式)!", "导入失败"}));
    }
    {
        ModalWatcher watcher(ImportAnswer(xlsx));
        window->actFileInPortExcel->trigger();
        // The size is asserted first because the next line reads the first entry.
        ASSERT_EQ(watcher.MessageTexts().size(), 1);
        EXPECT_TRUE(watcher.MessageTexts()[0].startsWith("导入文件失败"));
    }
    EXPECT_EQ(book().Text(3, 1), "合计");
    EXPECT_EQ(book().MaxRow(), 12);
    EXPECT_FALSE(window->Info().Dirty);
    EXPECT_EQ(window->Info().Name, before.Name);
    EXPECT_EQ(window->Info().DataRows, before.DataRows);
}

// The first sheet of a workbook keeps its texts, merges, borders, fonts,
// number formats and sizes.
void ExpectImportedTemplate(TfrmRpTempletDesign &window)
{
    TF1Book &book = window.Book();
    // The import keeps one sheet even when the workbook has more.
    EXPECT_EQ(book.NumSheets(), 1);
    EXPECT_EQ(book.Text(1, 1), "工业企业主要指标");
    // Asked at column 2, inside the merge, so the answer has to be the whole area from column 1 to
    // 3.
    EXPECT_EQ(book.MergedAreaAt(1, 2), (TF1Range{1, 1, 1, 3}));
    EXPECT_EQ(book.CellXf(1, 1).Font.Name, "黑体");
    EXPECT_EQ(book.CellXf(1, 1).Font.Size, 16);
    EXPECT_TRUE(book.CellXf(1, 1).Font.Bold);
    EXPECT_EQ(book.Text(2, 2), "代码");
    EXPECT_EQ(book.CellFormatAt(2, 2).BorderStyle(F1BorderBottom), F1LineThin);
    EXPECT_EQ(book.CellFormatAt(2, 3).BorderStyle(F1BorderLeft), F1LineThin);
    EXPECT_DOUBLE_EQ(book.Number(3, 2), 1234.5);
    EXPECT_EQ(book.CellFormatAt(3, 2).NumberFormat(), "#,##0.00");
    EXPECT_EQ(book.RowHeight(1), 600);            // 30 points
    // Widths are in 1/256 of a character, so the tolerance of 256 is one character.
    EXPECT_NEAR(book.ColWidth(1), 20 * 256, 256); // within a character
    const TempletDesignInfo &info = window.Info();
    // The data size is 100 by 50 after an import although the sheet is filled only to row 3. The
    // -1 values below mean no numbering row or column and no number yet.
    EXPECT_EQ(info.DataRows, 100);
    EXPECT_EQ(info.DataCols, 50);
    EXPECT_EQ(info.RowIDStartRow, -1);
    EXPECT_EQ(info.ColIDStartCol, -1);
    EXPECT_EQ(info.ZBID, -1);
    EXPECT_TRUE(info.Dirty);
}

TEST_P(TempletDesign, AWorkbookOfAnotherProgramKeepsItsFirstSheet)
{
    QTemporaryDir dir;
    QProcess python;
    python.start(QStringLiteral(KORP_PYTHON3),
                 {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("write"), dir.path()});
    // A python that cannot start, takes over 60 seconds or exits with an error skips the test,
    // since there is then no workbook to import.
    if (!python.waitForFinished(60'000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 with openpyxl is not installed: " << python.readAllStandardError().toStdString();
    NewStandard();
    {
        ModalWatcher watcher(ImportAnswer(dir.filePath(QStringLiteral("template_sheets.xlsx"))));
        window->actFileInPortExcel->trigger();
    }
    ExpectImportedTemplate(*window);
    SaveGrab(window.get(), "RpTempletDesignExcelImport");
}

TEST_P(TempletDesign, AWorkbookOfOurOwnWriterKeepsItsFirstSheet)
{
    TF1Book written;
    written.SetText(1, 1, QStringLiteral("工业企业主要指标"));
    // The format below goes to the current selection, so the title cells have to be selected
    // before it is applied.
    written.SetSelection(1, 1, 1, 3);
    TF1CellFormat merged;
    merged.SetMergeCells(true);
    merged.SetFontName(QStringLiteral("黑体"));
    merged.SetFontSize(16);
    merged.SetFontBold(true);
    written.SetCellFormat(merged);
    for (int col = 1; col <= 3; ++col)
        written.SetText(2, col, QStringList{"项目", "代码", "本年"}[col - 1]);
    // The inside vertical line is what gives cell (2, 3) its left border, which the shared check
    // asks for.
    TF1CellFormat lines;
    for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight, F1BorderInsideVertical})
        lines.SetBorderStyle(side, F1LineThin);
    written.SetCellFormat(TF1Range{2, 1, 2, 3}, lines);
    written.SetNumber(3, 2, 1234.5);
    TF1CellFormat number;
    number.SetNumberFormat(QStringLiteral("#,##0.00"));
    written.SetCellFormat(TF1Range::Cell(3, 2), number);
    written.SetRowHeight(1, 600);
    written.SetColWidth(1, 20 * 256);
    written.InsertSheets(2, 1);
    // Later calls act on sheet 2, and it is still the current one when the file is written. The
    // import therefore has to choose the first sheet, not the current one.
    written.SetSheet(2);
    written.SetText(1, 1, QStringLiteral("第二页"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    written.Write(path, F1FileExcel);

    NewStandard();
    {
        ModalWatcher watcher(ImportAnswer(path));
        window->actFileInPortExcel->trigger();
    }
    ExpectImportedTemplate(*window);
}

// Tests of this fixture that follow below are covered too, because googletest pairs tests with
// their engines only when the program starts.
KORP_DB_TEST_ENGINES(TempletDesign);

// The font command keeps the face by the name the cell has (宋体 is drawn in
// an installed face, but stored as 宋体) and sets the colour the user picked.
TEST_P(TempletDesign, TheFontCommandKeepsTheFacesNameAndSetsTheColour)
{
    NewStandard();
    book().SetText(1, 1, "表头");
    Click(1, 1);
    DesignerAnswers answers;
    answers.FontColor = QColor(255, 0, 0);
    {
        ModalWatcher watcher(answers);
        window->acCellFont->trigger();
    }
    const TF1CellFormat format = book().CellFormatAt(1, 1);
    EXPECT_EQ(format.FontName(), "宋体");
    // Colours are stored with red in the lowest byte, so the picked (255, 0, 0) reads 0x0000FF.
    EXPECT_EQ(format.FontColor(), 0x0000FFu);
    EXPECT_TRUE(window->Info().Dirty);
}

// A column heading clicked under the merged title selects every column the
// title spans: the insert names the merge in the way.
TEST_P(TempletDesign, InsertingAColumnUnderAMergedTitleNamesTheMerge)
{
    NewStandard();
    // The title covers columns 3 to 6 in row 1 only, so the column clicked below, 5, lies under
    // the middle of it.
    Select(1, 3, 1, 6);
    window->acMergAll->trigger();
    ASSERT_EQ(book().MergedAreaAt(1, 5), (TF1Range{1, 3, 1, 6}));
    // Two pixels from the top is inside the strip of column headings; the horizontal position is
    // borrowed from a cell of column 5.
    QTest::mouseClick(grid(), Qt::LeftButton, {}, QPoint(Centre(5, 5).x(), 2));
    ModalWatcher watcher;
    window->acinsertCol->trigger();
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"发现合并的单元格，不允许插入"});
    // The refusal must come before anything is inserted, so the sheet keeps its 10 columns.
    EXPECT_EQ(book().MaxCol(), 10);
}

} // namespace
