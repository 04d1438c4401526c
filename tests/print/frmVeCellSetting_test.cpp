/*
 * Checks the page setup dialog, the header and footer block editor and the print offset dialog.
 * Most page setup tests change the report, copy it into the dialog with Fill, work the widgets and
 * then read the widgets or the report after StoreInto. Dialogs that open modally are handled by a
 * watcher or an OnNextModal handler, which has to be in place before the call that opens them,
 * since that call returns only when the dialog is closed.
 */
#include "ModalWatcher.h"
#include "PrintFixture.h"
#include "WidgetHelpers.h"
#include "frmReportPrintOffsetUnt.h"
#include "frmVeCellSettingUnt.h"
#include "frm_EditReportHeaderFooterUnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

class PageSetupDialog : public PrintFixture
{
protected:
    // Copies the report's values at the moment of the call, so a test sets up the report first.
    void Fill() { Dialog.FillFrom(Report); }
    // The base class part is built first, so Report exists when its macro names are read here.
    // SetUp has not run yet at this point.
    TfrmVeCellSetting Dialog{Report.Macro.Names()};
};

TEST_F(PageSetupDialog, PaperSizesMustBeSensibleNumbers)
{
    Fill();
    struct Case
    {
        QString Width, Height, Errors;
    };
    // Each side adds its own line, the width before the height: an empty width with the height
    // "2a" gives two messages, each ended by a line break. The last case expects no message at
    // all.
    const Case cases[] = {
        {QString(), QStringLiteral("2a"), QStringLiteral("纸张宽度不能为空\r\n纸张高度必须为一数值\r\n")},
        {QStringLiteral("0"), QStringLiteral("297"), QStringLiteral("纸张宽度必须在 10 到 2000 毫米之间\r\n")},
        {QStringLiteral("210"), QStringLiteral("99999"), QStringLiteral("纸张高度必须在 10 到 2000 毫米之间\r\n")},
        {QStringLiteral("210"), QStringLiteral("297"), QString()},
    };
    for (const Case &c : cases) {
        Dialog.edtWidth->setText(c.Width);
        Dialog.edtHeight->setText(c.Height);
        EXPECT_EQ(Dialog.InputErrors(), c.Errors) << c.Width.toStdString() << " x " << c.Height.toStdString();
    }
    // OK is refused with the messages in one notice.
    Dialog.edtWidth->setText(QStringLiteral("0"));
    // Has to exist before accept(), which shows the notice.
    ModalWatcher watcher;
    Dialog.accept();
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("纸张宽度必须在 10 到 2000 毫米之间\r\n")});
    // accept() did not go through: the result is still 0, not QDialog::Accepted.
    EXPECT_EQ(Dialog.result(), 0);
}

TEST_F(PageSetupDialog, APaperNotInTheListIsACustomSize)
{
    // 200 x 250 mm matches no listed paper, so the dialog falls back to the custom entry and
    // leaves the width open for typing.
    Report.SetPageWidthMM(200);
    Report.SetPaperHeightMM(250);
    Fill();
    EXPECT_EQ(Dialog.cboPapers->currentText(), QStringLiteral("自定义纸张大小"));
    EXPECT_FALSE(Dialog.edtWidth->isReadOnly());
    EXPECT_EQ(Dialog.edtWidth->text(), QStringLiteral("200"));
}

TEST_F(PageSetupDialog, ALandscapeListedPaperTurns)
{
    Fill();
    EXPECT_EQ(Dialog.cboPapers->currentIndex(), 1); // A4
    EXPECT_TRUE(Dialog.edtWidth->isReadOnly());
    ShowActive(&Dialog);
    // A listed paper keeps its size boxes read-only, so the turn has to swap them itself: 210 x
    // 297 becomes 297 x 210.
    Dialog.rbOrgH->click();
    EXPECT_EQ(Dialog.edtWidth->text(), QStringLiteral("297"));
    EXPECT_EQ(Dialog.edtHeight->text(), QStringLiteral("210"));
    SaveGrab(&Dialog, QStringLiteral("page-setup"));
}

TEST_F(PageSetupDialog, HiddenPagesAndTheFirstShown)
{
    // With tabs 0 and 1 hidden, the dialog has to open on the first one left, the header and
    // footer tab.
    Report.ShowSetupPage[0] = Report.ShowSetupPage[1] = false;
    Fill();
    EXPECT_EQ(Dialog.PCMain->tabText(Dialog.PCMain->currentIndex()), QStringLiteral("页眉/页脚"));
    EXPECT_FALSE(Dialog.PCMain->isTabVisible(0));

    // Now the other two flags are off as well: PageSetup returns false and opens no dialog.
    Report.ShowSetupPage[2] = Report.ShowSetupPage[3] = false;
    ModalWatcher watcher;
    EXPECT_FALSE(Report.PageSetup());
    EXPECT_EQ(watcher.Seen(), 0);
}

TEST_F(PageSetupDialog, StoringTakesMillimetresBackToTenths)
{
    // The box holds whole millimetres, so the half is lost on the way through: 155 becomes 15, and
    // 15 is stored as 150.
    Report.Margin.Left = 155; // shown as 15 mm
    Report.SetAutoCalcRowCount(false);
    Report.SetRowCountPerPage(25);
    Report.FooterCenter.SetText(QStringLiteral("第&[页码]页"));
    Fill();
    EXPECT_EQ(Dialog.edtLeftMargin->value(), 15);
    EXPECT_TRUE(Dialog.rbRowCountPerPage->isChecked());
    EXPECT_EQ(Dialog.sedtRowCountPerPage->value(), 25);
    Dialog.edtTopMargin->setValue(30);
    Dialog.ckbHCenter->setChecked(true);
    Dialog.rbPrintOrder1->setChecked(true);
    Dialog.cbxDrawBorderLeft->setChecked(false);
    // Nothing reaches the report before this call; the widgets changed above only hold the new
    // values.
    Dialog.StoreInto(Report);
    EXPECT_EQ(Report.Margin.Left, 150);
    EXPECT_EQ(Report.Margin.Top, 300);
    EXPECT_TRUE(Report.HortCenter());
    EXPECT_FALSE(Report.RowAfterCol());
    EXPECT_EQ(Report.RowCountPerPage(), 25);
    // Clearing the left box takes out just that bit and keeps the other three sides.
    EXPECT_EQ(Report.DrawBorder, unsigned(xdbTop | xdbRight | xdbBottom));
    EXPECT_EQ(Report.FooterCenter.Strings, QStringList{QStringLiteral("第&[页码]页")});
}

TEST_F(PageSetupDialog, MacrosGoIntoTheFocusedBlockAtTheCaret)
{
    Fill();
    // The window must be active and the tab current, or the text box could not take the focus that
    // decides where the macro goes.
    ShowActive(&Dialog);
    Dialog.PCMain->setCurrentIndex(2);
    QPlainTextEdit *right = Dialog.BlockEdits[7];
    right->setPlainText(QStringLiteral("第页"));
    right->setFocus();
    QTextCursor cursor = right->textCursor();
    // Set after setPlainText, which resets the cursor. Position 1 lies between the two characters,
    // so the macro must land there with a "&" put before it.
    cursor.setPosition(1);
    right->setTextCursor(cursor);
    auto *add = Dialog.findChild<QToolButton *>(QStringLiteral("sbAddMacro"));
    QMenu *menu = add->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    for (QAction *item : menu->actions())
        if (item->text() == QStringLiteral("[页码]"))
            item->trigger();
    EXPECT_EQ(right->toPlainText(), QStringLiteral("第&[页码]页"));
}

// The hosts part their macros with "-": a line in both menus, not an item.
TEST(MacroMenus, APartingLineIsNoMacro)
{
    const QStringList names{QStringLiteral("[页码]"), QStringLiteral("-"), QStringLiteral("[单位名称]")};
    TfrmVeCellSetting setup(names);
    Tfrm_EditReportHeaderFooter editor(names);
    // Both dialogs get the same names, so one loop can hold their menus to the same result.
    for (QWidget *dialog : std::initializer_list<QWidget *>{&setup, &editor}) {
        QMenu *menu = nullptr;
        for (auto *button : dialog->findChildren<QToolButton *>())
            if (button->text() == QStringLiteral("添加"))
                menu = button->menu() ? button->menu() : button->findChild<QMenu *>();
        ASSERT_TRUE(menu);
        QStringList items;
        for (QAction *action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("|") : action->text());
        EXPECT_EQ(items, (QStringList{"[页码]", "|", "[单位名称]"}));
    }
}

TEST_F(PageSetupDialog, TheBlockEditorEditsTheFocusedBlock)
{
    Fill();
    ShowActive(&Dialog);
    Dialog.PCMain->setCurrentIndex(2);
    auto *edit = Dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
    {
        // The inner block ends this watcher before the editor is opened, which the OnNextModal
        // handler below deals with.
        ModalWatcher watcher; // no block box has the focus
        Dialog.PCMain->setFocus();
        edit->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("选择编辑框")});
    }
    QPlainTextEdit *footer = Dialog.BlockEdits[4];
    ShowActive(&Dialog); // active again after the notice
    footer->setFocus();
    // Set before the click, because the click returns only after the handler has closed the
    // editor.
    OnNextModal([](QWidget *modal) {
        auto *editor = dynamic_cast<Tfrm_EditReportHeaderFooter *>(modal);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("编辑"));
        editor->Memo1->setPlainText(QStringLiteral("注：\n金额单位为元"));
        SaveGrab(editor, QStringLiteral("block-editor"));
        editor->accept();
    });
    edit->click();
    EXPECT_EQ(footer->toPlainText(), QStringLiteral("注：\n金额单位为元"));
    Dialog.StoreInto(Report);
    // The line break in the box parts the block into two strings.
    EXPECT_EQ(Report.Footer.Strings, QStringList({QStringLiteral("注："), QStringLiteral("金额单位为元")}));
}

TEST_F(PageSetupDialog, AcceptedSetupRepaginates)
{
    // The break lies before row 2, so rows 1 to 3 make two pages: row 1 and rows 2 to 3. The test
    // does not call Paginate itself.
    Book.AddRowPageBreak(2);
    Report.SetMaxRow(3);
    Report.SetMaxCol(1);
    OnNextModal([](QWidget *modal) {
        auto *dialog = dynamic_cast<TfrmVeCellSetting *>(modal);
        ASSERT_TRUE(dialog);
        dialog->rbOrgH->click();
        dialog->accept();
    });
    EXPECT_TRUE(Report.PageSetup());
    EXPECT_EQ(Report.PageOrientation(), 1);
    EXPECT_EQ(Report.PageWidthMM(), 297);
    EXPECT_EQ(Report.GetPageCount(), 2);
}

TEST(PrintOffsetDialog, ShowsEachMoveOneWay)
{
    TfrmReportPrintOffset dialog;
    // Each axis has two boxes for its two directions, and the sign picks one: -5 goes into seX as
    // 5 and leaves seX2 at 0, while 3 goes into seY2.
    dialog.SetOffset(-5, 3);
    EXPECT_EQ(dialog.seX->value(), 5);
    EXPECT_EQ(dialog.seY->value(), 0);
    EXPECT_EQ(dialog.seX2->value(), 0);
    EXPECT_EQ(dialog.seY2->value(), 3);
    EXPECT_EQ(dialog.OffsetX(), -5);
    EXPECT_EQ(dialog.OffsetY(), 3);
    dialog.seX2->setValue(4); // a move right clears the move left
    EXPECT_EQ(dialog.seX->value(), 0);
    EXPECT_EQ(dialog.OffsetX(), 4);

    int x = 2, y = -1;
    // A cancelled dialog returns false and must leave the caller's x and y as they were.
    OnNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    EXPECT_FALSE(ShowPrintOffsetDialog(nullptr, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
}

} // namespace
