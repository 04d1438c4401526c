#include "frmRpModifyPassWordUnt.h"

#include "DBErrorText.h"
#include "PublicVar_Lib.h"
#include "RpJqConfig.h"
#include "veEdit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

TfrmRpModifyPassWord::TfrmRpModifyPassWord(TDMConn &conn, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto *fields = new QGridLayout;
    const QString labels[] = {QStringLiteral("原密码"), QStringLiteral("新密码"), QStringLiteral("确认新密码")};
    TveEdit2 **edits[] = {&edtOldPass, &edtNewPass, &edtNewPass2};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new TveEdit2(this);
        (*edits[i])->setEchoMode(QLineEdit::Password);
        fields->addWidget(new QLabel(labels[i], this), i, 0);
        fields->addWidget(*edits[i], i, 1);
    }
    fields->setColumnMinimumWidth(1, 160);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (SavePassWord())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmRpModifyPassWord::SavePassWord()
{
    auto tell = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("提示"), text); };
    if (edtNewPass->text() != edtNewPass2->text()) {
        tell(QStringLiteral("新密码不匹配"));
        return false;
    }
    const QString user = LoginGlobals().CurrentUser;
    try {
        if (!StoredPassWordFits(FConn, user, edtOldPass->text())) {
            tell(QStringLiteral("原密码不匹配"));
            return false;
        }
    } catch (const std::exception &error) {
        QMessageBox::critical(this, QGuiApplication::applicationDisplayName(),
                              DatabaseErrorMessage(QStringLiteral("修改密码失败"), QString::fromUtf8(error.what())));
        return false;
    }
    if (!StorePassWord(FConn, user, edtNewPass->text())) {
        // Never claim a change that was not stored.
        tell(QStringLiteral("密码修改失败!"));
        return false;
    }
    tell(QStringLiteral("密码修改成功!"));
    return true;
}

bool ShowRpModifyPassWord(TDMConn &conn, QWidget *parent)
{
    TfrmRpModifyPassWord dialog(conn, parent);
    return dialog.exec() == QDialog::Accepted;
}
