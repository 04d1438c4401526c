/*
 * Lets the user edit a text over several lines in a modal dialog and converts the line ends on the
 * way in and out.
 */
#include "frmRpMulEditUnt.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRpMulEdit::TfrmRpMulEdit(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("多行编辑"));
    auto *group = new QGroupBox(QStringLiteral("录入"), this);
    mm = new QPlainTextEdit(group);
    mm->setObjectName(QStringLiteral("mm"));
    mm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(mm);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定(&O)"));
    // Accepting makes exec return Accepted, the one result ShowRpMulEdit takes as a change.
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.Layout);
    SetClientSize(400, 260);
}

bool ShowRpMulEdit(QString &text, QWidget *parent)
{
    TfrmRpMulEdit dialog(parent);
    // The cell holds its lines as "\r\n", the editor as "\n".
    dialog.mm->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Cancelling leaves the caller's text untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // "a\r\nb" is edited as "a\nb" and returns as "a\r\nb"; a lone "\n" in the original text also
    // comes back as "\r\n".
    text = dialog.mm->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return true;
}
