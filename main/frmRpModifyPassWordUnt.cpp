/*
 * Changes the password of the user held in LoginGlobals().CurrentUser through a dialog with three
 * masked boxes. OK calls SavePassWord, which compares the two new entries, tests the old password
 * against the database and last stores the new one. OK closes the dialog only when all of this
 * succeeded; a refusal shows its message and leaves the dialog open for another try.
 */
#include "frmRpModifyPassWordUnt.h"

#include "DBErrorText.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpJqConfig.h"
#include "veEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmRpModifyPassWord::TfrmRpModifyPassWord(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto *fields = new QGridLayout;
    const QString labels[] = {QStringLiteral("原密码"), QStringLiteral("新密码"), QStringLiteral("确认新密码")};
    // Addresses of the members, because the loop creates the boxes and has to set the pointers
    // themselves. The order matches labels: index 2 is the repetition.
    TveEdit2 **edits[] = {&edtOldPass, &edtNewPass, &edtNewPass2};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new TveEdit2(this);
        (*edits[i])->SetPasswordChar(QLatin1Char('*'));
        fields->addWidget(new QLabel(labels[i], this), i, 0);
        fields->addWidget(*edits[i], i, 1);
    }
    fields->setColumnMinimumWidth(1, 160);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons.Layout);

    connect(buttons.OK, &QPushButton::clicked, this, [this] {
        if (SavePassWord())
            accept();
    });
}

bool TfrmRpModifyPassWord::SavePassWord()
{
    auto tell = [this](const QString &text) { ShowMessageBox(this, text, NoticeCaption, MB_OK | MB_ICONINFORMATION); };
    // Compared first, as this needs no database access.
    if (edtNewPass->text() != edtNewPass2->text()) {
        tell(QStringLiteral("新密码不匹配"));
        return false;
    }
    const QString user = LoginGlobals().CurrentUser;
    try {
        // Errors of this lookup arrive as exceptions, while StorePassWord below answers with a
        // bool, so the two failures are handled differently.
        if (!StoredPassWordFits(FConn, user, edtOldPass->text())) {
            tell(QStringLiteral("原密码不匹配"));
            return false;
        }
    } catch (const std::exception &error) {
        ShowError(this, DatabaseErrorMessage(QStringLiteral("修改密码失败"), QString::fromUtf8(error.what())));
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
