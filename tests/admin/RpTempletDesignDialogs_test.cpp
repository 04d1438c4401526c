/*
 * Checks the small dialogs around the table designer: sizes, notes, kind of design, multi-line
 * text, cover parameters and saving or opening a sub-table. Rules that need no window are called
 * as plain functions, and the dialogs are then driven through their own widgets. Modal ones are
 * steered by a handler set with OnNextModal before the call that opens them, while ModalWatcher
 * collects the message texts of a refusal. Dialogs that read the catalog use the rows
 * AdminCatalogTest seeds, with table set (1, 1) holding sub-tables 1 and 2.
 */
#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpMulEditUnt.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignNoteUnt.h"
#include "frmRpTempletDesignRowColUnt.h"
#include "frmRpTempletInsertConverUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "veEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

// The sizes are kept as text, the way they are typed, so that signs, fractions and letters can be
// tried as well.
struct SizeCase
{
    const char *fixedRows, *fixedCols, *dataRows, *dataCols;
    bool standard;
    const char *refusal;
};

// The bounds named in the messages are themselves excluded: for (0---65536) both 0 and 65536 are
// refused and 65535 passes. A standard design needs at least one title row and column; the other
// kind may have none, so its lower bound reads -1. The sums are checked next and may reach their
// limit: 1+65535 rows pass, 2+65535 do not.
const SizeCase kSizes[] = {
    {"2", "2", "10", "8", true, ""},
    {"0", "2", "10", "8", true, "标题行只能为(0---65536) 间的整数"},
    {"0", "0", "10", "8", false, ""},
    {"-1", "0", "10", "8", false, "标题行只能为(-1---65536) 间的整数"},
    {"1", "256", "10", "8", true, "标题列只能为(0---256) 间的整数"},
    {"1", "1.5", "10", "8", true, "标题列只能为(0---256) 间的整数"},
    {"1", "1", "0", "8", true, "数据行只能为(1---65536) 间的整数"},
    {"1", "1", "65536", "8", true, "数据行只能为(1---65536) 间的整数"},
    {"1", "1", "x", "8", true, "数据行只能为(1---65536) 间的整数"},
    {"1", "1", "10", "256", true, "数据列只能为(1---256) 间的整数"},
    {"0", "0", "65535", "15", false, ""},
    {"0", "0", "4096", "255", false, ""},
    {"2", "1", "65535", "8", true, "标题行与数据行之和不能超过 65536"},
    {"1", "1", "65535", "15", true, ""},
    {"2", "2", "10", "255", true, "标题列与数据列之和不能超过 256"},
    {"1", "1", "10", "255", true, ""},
    // A layout is stored with every cell's format: past 2^20 cells it would not open again.
    {"0", "0", "65535", "255", false, "(标题行+数据行)×(标题列+数据列)不能超过 1048576 个单元格"},
    {"1", "1", "4096", "255", true, "(标题行+数据行)×(标题列+数据列)不能超过 1048576 个单元格"},
    {"1", "1", "4095", "255", true, ""},
};

TEST(RpTempletDesignDialogs, SizesAreCheckedInOrder)
{
    for (const SizeCase &c : kSizes) {
        SCOPED_TRACE(std::string(c.fixedRows) + " " + c.fixedCols + " " + c.dataRows + " " + c.dataCols);
        // The product is checked last and may be reached exactly: (1+4095)×(1+255) is 1048576 and
        // passes, while one more data row gives 4097×256 = 1048832 and is refused. In the same way
        // 65536×16 just fits.
        EXPECT_EQ(CheckDesignSizes(c.fixedRows, c.fixedCols, c.dataRows, c.dataCols, c.standard),
                  QString::fromUtf8(c.refusal));
    }
}

TEST(RpTempletDesignDialogs, TheSizeDialogKeepsARefusalOpen)
{
    TRpTempletDesignSizes sizes{2, 2, 10, 8, true};
    TfrmRpTempletDesignRowCol dialog(sizes);
    ShowActive(&dialog);
    SaveGrab(&dialog, "RpTempletDesignRowCol");
    // The design is a standard one, so zero title rows are refused.
    dialog.edtFixedRow->setText(QStringLiteral("0"));
    {
        // The watcher is confined to this block, so it covers the refused click and not the
        // accepted one below.
        ModalWatcher watcher;
        dialog.btOK->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("标题行只能为(0---65536) 间的整数")});
    }
    EXPECT_TRUE(dialog.isVisible());
    // The caller's sizes are written on acceptance only; a refusal leaves the 2 in place, though
    // the edit shows 0.
    EXPECT_EQ(sizes.FixedRows, 2);
    dialog.edtFixedRow->setText(QStringLiteral("3"));
    dialog.edtDataCol->setText(QStringLiteral("20"));
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(sizes.FixedRows, 3);
    EXPECT_EQ(sizes.DataCols, 20);
}

TEST(RpTempletDesignDialogs, NoteMarksAreTakenInOrderAndOnceEach)
{
    EXPECT_EQ(NextNoteMark(QString(), true), QStringLiteral("①"));
    // The first gap is filled: with ① and ③ in use the next mark is ②, not ④.
    EXPECT_EQ(NextNoteMark(QStringLiteral("①③"), true), QStringLiteral("②"));
    EXPECT_EQ(NextNoteMark(QStringLiteral("㈠"), false), QStringLiteral("㈡"));
    // With the whole series used up the result is empty, which the dialog turns into its message.
    EXPECT_EQ(NextNoteMark(NoteMarks(true).join(QString()), true), QString());
    EXPECT_EQ(CheckNoteMarks(QStringLiteral("① 一 ② 二")), QString());
    // Both marks occur twice and ㈡ repeats earlier in the text, but the circled series is checked
    // first and so ① is reported.
    EXPECT_EQ(CheckNoteMarks(QStringLiteral("㈡ ① ㈡ ① ")), QStringLiteral("① 不能重复"));
    EXPECT_EQ(CheckNoteMarks(QStringLiteral("㈡ ㈡")), QStringLiteral("㈡ 不能重复"));
}

TEST(RpTempletDesignDialogs, TheNoteDialogInsertsAtTheCaretAndLeavesTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("剪贴板"));
    TfrmRpTempletDesignNote dialog;
    ShowActive(&dialog);
    dialog.mmNote->setPlainText(QStringLiteral("注：本表"));
    // Setting the text leaves the caret at the start, where the marks would otherwise be inserted.
    dialog.mmNote->moveCursor(QTextCursor::End);
    // The two series are counted apart, so each begins with its first mark even when the other is
    // already in the note.
    dialog.InsertMark(true);
    dialog.InsertMark(false);
    EXPECT_EQ(dialog.mmNote->toPlainText(), QStringLiteral("注：本表①㈠"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("剪贴板"));
    SaveGrab(&dialog, "RpTempletDesignNote");

    const QString full = NoteMarks(true).join(QString());
    dialog.mmNote->setPlainText(full);
    {
        ModalWatcher watcher;
        dialog.InsertMark(true);
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("数字备注不能超过 10 个")});
    }
    // After the tenth mark the note stays as it was; nothing is inserted in place of the missing
    // mark.
    EXPECT_EQ(dialog.mmNote->toPlainText(), full);

    dialog.mmNote->setPlainText(QStringLiteral("①①"));
    {
        ModalWatcher watcher;
        // Saving runs the check for repeated marks, and a refusal keeps the dialog and the text
        // open for correction.
        dialog.findChild<QAction *>(QStringLiteral("actSave"))->trigger();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("① 不能重复")});
    }
    EXPECT_TRUE(dialog.isVisible());
}

TEST(RpTempletDesignDialogs, TheKindDialogOffersStandardFirst)
{
    // Starts as true, so the false expected below can come from the dialog alone.
    bool standard = true;
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletDesignNew *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->rbStandard->isChecked());
        SaveGrab(dialog, "RpTempletDesignNew");
        dialog->rbAdvanced->setChecked(true);
        dialog->btOK->click();
    });
    EXPECT_TRUE(ShowRpTempletDesignNew(standard));
    EXPECT_FALSE(standard);
}

TEST(RpTempletDesignDialogs, TheMultiLineEditKeepsTheCellsLineBreaks)
{
    QString text = QStringLiteral("第一行\r\n第二行");
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpMulEdit *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The cell separates lines with \r\n, the edit with \n. The text is converted on the way
        // in and back on the way out, so the line added here ends up behind a \r\n like the
        // others.
        EXPECT_EQ(dialog->mm->toPlainText(), QStringLiteral("第一行\n第二行"));
        dialog->mm->appendPlainText(QStringLiteral("第三行"));
        SaveGrab(dialog, "RpMulEdit");
        dialog->btOK->click();
    });
    EXPECT_TRUE(ShowRpMulEdit(text));
    EXPECT_EQ(text, QStringLiteral("第一行\r\n第二行\r\n第三行"));
}

class RpTempletDesignDbDialogs : public AdminCatalogTest
{
protected:
    // A save-as dialog on table set (1, 1), its number and name typed.
    std::unique_ptr<TfrmRpTempletSaveAs> SaveAs(bool isSave, int32_t zbId = 7)
    {
        // The dialog is loaded but not shown, which is enough for CheckInput and WritePar; tests
        // that need focus or keys show it themselves. Sub-table 7 does not exist in the seeded
        // data, so by default no question about replacing comes up.
        auto dialog = std::make_unique<TfrmRpTempletSaveAs>(Conn());
        TTempletSaveAsPar par;
        par.ClassID = 1;
        par.TBID = 1;
        par.ZBID = zbId;
        par.Name = QStringLiteral("新表");
        par.IsSave = isSave;
        par.Caption = isSave ? QStringLiteral("保存子表") : QStringLiteral("打开子表");
        dialog->LoadPar(par);
        return dialog;
    }
};

TEST_P(RpTempletDesignDbDialogs, CoverParametersFollowTheTableSetsItems)
{
    const QStringList fixed{"[系统名称]", "[套表名称]", "[子表名称]", "[单位名称]"};
    EXPECT_EQ(CoverParameters(Conn(), 1, 1), fixed);
    // The rows go in against the expected order, so the list cannot simply follow the order of
    // insertion. An item of type C gives two parameters, one for its value and one with Name
    // added; the item of type S gives one.
    InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {{1, 1, "2", "行业", "C", 2}, {1, 1, "1", "负责人", "S", 1}});
    EXPECT_EQ(CoverParameters(Conn(), 1, 1), (fixed + QStringList{"负责人", "行业", "行业Name"}));

    TInsertConverPar par{1, 1, {}};
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletInsertConver *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lbitem->currentRow(), 0);
        SaveGrab(dialog, "RpTempletInsertConver");
        // Rows count from 0: four fixed parameters, then 负责人 at 4, 行业 at 5 and 行业Name at 6.
        dialog->lbitem->setCurrentRow(6);
        dialog->btOK->click();
    });
    EXPECT_TRUE(ShowRpTempletInsertConver(Conn(), par));
    EXPECT_EQ(par.Text, QStringLiteral("行业Name"));
}

TEST_P(RpTempletDesignDbDialogs, SaveAsListsTheTableSetAndFocusesTheNumber)
{
    // Sub-table 2 exists, so its row is selected on opening and its own number is kept rather than
    // a new one proposed.
    auto dialog = SaveAs(true, 2);
    ShowActive(dialog.get());
    SaveGrab(dialog.get(), "RpTempletSaveAs");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存子表"));
    ASSERT_EQ(dialog->lvMain->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->lvMain->topLevelItem(1)->text(1), QStringLiteral("工资表"));
    ASSERT_NE(dialog->lvMain->currentItem(), nullptr);
    EXPECT_EQ(dialog->lvMain->currentItem()->text(0), QStringLiteral("2"));
    EXPECT_EQ(dialog->edtID->text(), QStringLiteral("2"));

    // A template not stored yet is offered the next free number of its table set.
    auto unnumbered = SaveAs(true, -1);
    // -1 stands for a template without a number. Table set (1, 1) holds 1 and 2, which gives 3.
    EXPECT_EQ(unnumbered->edtID->text(), QStringLiteral("3"));
    unnumbered->famRpClassTree->LocateTB(1, 2); // holds sub-table 1
    // As long as nobody has typed a number, the proposal follows the chosen table set.
    EXPECT_EQ(unnumbered->edtID->text(), QStringLiteral("2"));
    unnumbered->edtID->clear();
    // Real key strokes are sent instead of setText, as the dialog has to see that the user made
    // the entry.
    QTest::keyClicks(unnumbered->edtID, QStringLiteral("8")); // typed: kept
    unnumbered->famRpClassTree->LocateTB(1, 1);
    EXPECT_EQ(unnumbered->edtID->text(), QStringLiteral("8"));
    auto missing = SaveAs(false, 9);
    EXPECT_EQ(missing->lvMain->currentItem(), nullptr);
    // The dialog has not been shown, so isVisible would be false for any child; isVisibleTo tells
    // whether the panel itself is hidden.
    EXPECT_FALSE(missing->pnlSave->isVisibleTo(missing.get()));
}

TEST_P(RpTempletDesignDbDialogs, TheNumberTakesDigitsAndEnterMovesOn)
{
    auto dialog = SaveAs(true);
    ShowActive(dialog.get());
    dialog->edtID->clear();
    dialog->edtID->setFocus();
    // The letter and the signs are dropped without ending the entry: 1, 2, 3, 4, 5 remain, and 6
    // to 8 are past the length limit.
    QTest::keyClicks(dialog->edtID, QStringLiteral("a1-2.345678"));
    EXPECT_EQ(dialog->edtID->text(), QStringLiteral("12345")); // digits only, five at most
    QTest::keyClick(dialog->edtID, Qt::Key_Return);
    QApplication::processEvents(); // the focus moves on once the key is handled
    EXPECT_TRUE(dialog->edtName->hasFocus());
    // Enter in the number must not accept the dialog; that is left to Enter in the name, the last
    // entry.
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->edtName, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

struct SaveAsCase
{
    const char *number;
    const char *name;
    // The answer given to the question about replacing; with false, any message is dismissed.
    bool answerYes;
    const char *message; // empty: none
    bool accepted;
};

// The number is checked before the name, and 00 counts as zero. A free number such as 7 is
// accepted without a word. Sub-table 2 exists, so it brings up the question, and the answer alone
// decides the result.
const SaveAsCase kSaveAsCases[] = {
    {"", "新表", false, "表号只能为正整数", false},
    {"0", "新表", false, "表号只能为正整数", false},
    {"00", "新表", false, "表号只能为正整数", false},
    {"1x", "新表", false, "表号只能为正整数", false},
    {"7", "", false, "表名不能为空", false},
    {"7", "新表", false, "", true},
    {"2", "新表", false, "该表已经存在，要替换吗？\n\n替换后，该子表已保存的数据将按新的表样读取。", false},
    {"2", "新表", true, "该表已经存在，要替换吗？\n\n替换后，该子表已保存的数据将按新的表样读取。", true},
};

TEST_P(RpTempletDesignDbDialogs, SaveAsChecksTheNumberAndAsksBeforeReplacing)
{
    for (const SaveAsCase &c : kSaveAsCases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.name);
        auto dialog = SaveAs(true);
        dialog->edtID->setText(QString::fromUtf8(c.number));
        dialog->edtName->setText(QString::fromUtf8(c.name));
        // The handler closes whatever box comes up, or CheckInput would not return. No is given by
        // rejecting the box, yes by clicking the button with that caption.
        ModalWatcher watcher([&c](QWidget *modal) {
            if (!c.answerYes)
                return qobject_cast<QDialog *>(modal)->reject();
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("是(&Y)"))
                    button->click();
        });
        EXPECT_EQ(dialog->CheckInput(), c.accepted);
        // Joined, the list is empty when no message came, and a second, unexpected message would
        // make the text differ.
        EXPECT_EQ(watcher.MessageTexts().join(QString()), QString::fromUtf8(c.message));
    }
}

TEST_P(RpTempletDesignDbDialogs, ASystemIsNoTargetAndOpeningNeedsARow)
{
    auto dialog = SaveAs(true);
    // With a system selected there is no table set to save into, so the list is empty and the
    // input is refused, although number and name are filled in.
    ASSERT_TRUE(dialog->famRpClassTree->LocateClass(1));
    EXPECT_EQ(dialog->lvMain->topLevelItemCount(), 0);
    {
        ModalWatcher watcher;
        EXPECT_FALSE(dialog->CheckInput());
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("请选择套表")});
    }
    // Sub-table 9 does not exist, so no row is selected and there is nothing to open.
    auto open = SaveAs(false, 9);
    {
        ModalWatcher watcher;
        EXPECT_FALSE(open->CheckInput());
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("请选择需要打开的子表")});
    }
}

TEST_P(RpTempletDesignDbDialogs, TheChoiceComesBackInThePar)
{
    auto dialog = SaveAs(true);
    ASSERT_TRUE(dialog->famRpClassTree->LocateTB(1, 2));
    dialog->lvMain->setCurrentItem(dialog->lvMain->topLevelItem(0));
    // Selecting a row from code does not emit itemClicked, so the signal is raised by hand. The
    // click takes the name of the row over in place of 新表.
    dialog->lvMain->itemClicked(dialog->lvMain->topLevelItem(0), 0);
    EXPECT_EQ(dialog->edtName->text(), QStringLiteral("汇总表"));
    // Set after the click, so that a new number is combined with the name taken from the row.
    dialog->edtID->setText(QStringLiteral("5"));
    TTempletSaveAsPar par;
    par.IsSave = true;
    dialog->WritePar(par);
    EXPECT_EQ(par.ClassID, 1);
    EXPECT_EQ(par.TBID, 2);
    EXPECT_EQ(par.ZBID, 5);
    EXPECT_EQ(par.Name, QStringLiteral("汇总表"));
    EXPECT_TRUE(par.IsPublic);

    auto open = SaveAs(false, 2);
    TTempletSaveAsPar chosen;
    chosen.IsSave = false;
    open->WritePar(chosen);
    // When opening, the number comes from the selected row.
    EXPECT_EQ(chosen.ZBID, 2);
    EXPECT_EQ(chosen.TBID, 1);
}

TEST_P(RpTempletDesignDbDialogs, ADoubleClickOpensAtOnce)
{
    TTempletSaveAsPar par;
    par.ClassID = 1;
    par.TBID = 1;
    par.ZBID = 1;
    par.IsSave = false;
    par.Caption = QStringLiteral("打开子表");
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpTempletSaveAs *>(modal);
        ASSERT_NE(dialog, nullptr);
        QTreeWidgetItem *row = dialog->lvMain->topLevelItem(1);
        dialog->lvMain->setCurrentItem(row);
        // The double click alone has to accept the dialog; no button is pressed, and without it
        // ShowRpTempletSaveAs would not return.
        Q_EMIT dialog->lvMain->itemDoubleClicked(row, 0);
    });
    EXPECT_TRUE(ShowRpTempletSaveAs(Conn(), par));
    // The call started with sub-table 1, so the 2 shows that the clicked row was written back.
    EXPECT_EQ(par.ZBID, 2);
}

// An analysis template (number 5) and a sub-table with a 计算汇总 text
// (number 3) in table set (1, 1): each dialog lists and replaces its own kind.
TEST_P(RpTempletDesignDbDialogs, SubTablesAndAnalysisTempletsStayApart)
{
    // The kind is read from sReserve2: the row with 3 there is the analysis template, the one with
    // a formula an ordinary sub-table. A filled column by itself therefore does not make a row an
    // analysis template.
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sReserve2) VALUES (?, ?, ?, ?, ?, ?)",
               {{1, 1, 5, 3, "分析表", "3"}, {1, 1, 3, 4, "合计表", "[3,1]=[1,1]+[2,1]"}});
    struct KindCase
    {
        TRpZBKind kind;
        QStringList listed;
        const char *otherNumber;
        const char *refusal;
    };
    const KindCase cases[] = {
        {TRpZBKind::Ordinary, {"1", "2", "3"}, "5", "该表号已是报表分析表样，请换一个表号"},
        {TRpZBKind::Analysis, {"5"}, "2", "该表号已是报表子表，请换一个表号"},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.listed.join(QLatin1Char(',')).toStdString());
        TfrmRpTempletSaveAs dialog(Conn());
        TTempletSaveAsPar par;
        par.ClassID = 1;
        par.TBID = 1;
        par.Kind = c.kind;
        par.Name = QStringLiteral("新表");
        par.Caption = QStringLiteral("保存表样");
        dialog.LoadPar(par);
        QStringList listed;
        for (int n = 0; n < dialog.lvMain->topLevelItemCount(); ++n)
            listed << dialog.lvMain->topLevelItem(n)->text(0);
        // Ordinary sub-tables include number 3 with its formula and leave out 5, while the
        // analysis list holds 5 alone.
        EXPECT_EQ(listed, c.listed);
        // The next number over both kinds, so nothing is proposed for replacing.
        EXPECT_EQ(dialog.edtID->text(), QStringLiteral("6"));
        dialog.edtID->setText(QString::fromUtf8(c.otherNumber));
        ModalWatcher watcher;
        // A number held by the other kind is refused outright, without the question about
        // replacing, since saving would overwrite a template that this dialog does not even list.
        EXPECT_FALSE(dialog.CheckInput());
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QString::fromUtf8(c.refusal)});
    }
    // All four rows are still there: the refused checks removed and added nothing.
    EXPECT_EQ(Rows("SELECT sZBID FROM Rp_ZB WHERE sClassID = 1 AND sTBID = 1 ORDER BY sZBID"),
              QStringList({"1", "2", "3", "5"}));
}

// Tests written with TEST_P run only for a suite that is instantiated, so each new database
// fixture needs such a line of its own.
KORP_DB_TEST_ENGINES(RpTempletDesignDbDialogs);

} // namespace
