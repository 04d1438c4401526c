/*
 * Drives the modal input box from inside its own blocking call and checks what comes back. Each
 * test arms a handler with OnNextModal and then opens the dialog through ShowInputBoxDialog or the
 * TveFunctionDialog facade. The handler types or clicks while that call waits, and the checks on
 * the returned flag and value run after it. The handler has to be armed first, because the test
 * body cannot go on until the dialog closes.
 */
#include "WidgetHelpers.h"
#include "frmInputBoxDialogUnt.h"
#include "veFunDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TfrmInputBoxDialog *InputBox(QWidget *Modal)
{
    auto *dialog = qobject_cast<TfrmInputBoxDialog *>(Modal);
    // EXPECT_NE rather than ASSERT_NE, since the fatal macros cannot be used in a function that
    // returns a value. A widget of another class records a failure and yields null.
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

TEST(ShowInputBoxDialog, OkReturnsTheTypedDate)
{
    OnNextModal([](QWidget *modal) {
        TfrmInputBoxDialog *dialog = InputBox(modal);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("开始日期"));
        EXPECT_EQ(dialog->Label1->text(), QStringLiteral("请输入日期:"));
        EXPECT_EQ(dialog->edtValue->DataFormat(), xdfDate);
        EXPECT_EQ(dialog->edtValue->selectedText(), QStringLiteral("2001-01-01"));
        SaveGrab(dialog, QStringLiteral("input-box"));
        // Letters are refused; Enter completes the month and presses OK.
        for (QChar key : QStringLiteral("x20041")) {
            QTest::keyClicks(dialog->edtValue, QString(key));
            // The date filter can post extra characters of its own. They must arrive before the
            // next key is typed, or the digits would land in the wrong order.
            QCoreApplication::processEvents();
        }
        QTest::keyClick(dialog->edtValue, Qt::Key_Return);
    });
    QString value = QStringLiteral("2001-01-01");
    EXPECT_TRUE(ShowInputBoxDialog(QStringLiteral("请输入日期:"), QStringLiteral("开始日期"), QStringLiteral("D"),
                                   false, value));
    EXPECT_EQ(value, QStringLiteral("2004-11-01"));
}

TEST(ShowInputBoxDialog, EscLeavesTheValue)
{
    OnNextModal([](QWidget *modal) {
        // The typed text lives only in the editor: Esc drops "abc" and the caller's string keeps
        // "old".
        QTest::keyClicks(InputBox(modal)->edtValue, QStringLiteral("abc"));
        QTest::keyClick(InputBox(modal)->edtValue, Qt::Key_Escape);
    });
    QString value = QStringLiteral("old");
    EXPECT_FALSE(ShowInputBoxDialog(QStringLiteral("名称:"), QStringLiteral("输入"), QString(), true, value));
    EXPECT_EQ(value, QStringLiteral("old"));
}

TEST(ShowInputBoxDialog, EmptyValueRefusedWhenNotAllowed)
{
    QString message;
    OnNextModal([&](QWidget *modal) {
        TfrmInputBoxDialog *dialog = InputBox(modal);
        EXPECT_EQ(dialog->edtValue->DataFormat(), xdfInteger);
        // Armed before the click below, because that click opens the message box and does not
        // return until the box is closed.
        OnNextModal([&](QWidget *box) {
            message = box->windowTitle() + QLatin1Char('|') + static_cast<QMessageBox *>(box)->text();
            // accept() only ends the box. The zero timer runs the next step after that, when the
            // input box is active again.
            static_cast<QMessageBox *>(box)->accept();
            // Still open: type a value and confirm with the button.
            QTimer::singleShot(0, dialog, [dialog] {
                EXPECT_TRUE(dialog->isVisible());
                QTest::keyClicks(dialog->edtValue, QStringLiteral("-12"));
                dialog->Button1->click();
            });
        });
        dialog->Button1->click();
    });
    QString value;
    EXPECT_TRUE(ShowInputBoxDialog(QStringLiteral("数量:"), QStringLiteral("输入"), QStringLiteral("I"), false, value));
    EXPECT_EQ(message, QStringLiteral("提示|不允许空值"));
    EXPECT_EQ(value, QStringLiteral("-12"));
}

TEST(ShowInputBoxDialog, KindIsComparedExactly)
{
    OnNextModal([](QWidget *modal) {
        // Lower-case "n" matches no kind, so the editor falls back to plain text.
        EXPECT_EQ(InputBox(modal)->edtValue->DataFormat(), xdfNormal);
        InputBox(modal)->Button2->click();
    });
    QString value;
    EXPECT_FALSE(ShowInputBoxDialog(QString(), QString(), QStringLiteral("n"), true, value));
}

TEST(ShowInputBoxDialog, TheFacadesInputBoxIsTheSameDialog)
{
    OnNextModal([](QWidget *modal) {
        TfrmInputBoxDialog *dialog = InputBox(modal);
        EXPECT_EQ(dialog->edtValue->DataFormat(), xdfNormal);
        // Replaces the preset name as a whole, so the result shows that the facade writes the
        // edited text back through its last argument.
        dialog->edtValue->setText(QStringLiteral("新指标"));
        dialog->Button1->click();
    });
    QString value = QStringLiteral("未命名指标");
    EXPECT_TRUE(TveFunctionDialog::InputBox(QStringLiteral("请输入指标名称"), QStringLiteral("新建指标"), QString(),
                                            false, value));
    EXPECT_EQ(value, QStringLiteral("新指标"));
}

} // namespace
