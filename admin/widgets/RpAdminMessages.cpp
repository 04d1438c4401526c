/*
 * Appends one fixed refusal sentence to the caller's text in an error box.
 */
#include "RpAdminMessages.h"

#include "KoMessageBox.h"

void ShowRefusedChange(QWidget *owner, const QString &what)
{
    ShowMessageBox(owner, what + QStringLiteral("：数据库拒绝了修改，请检查数据库后重试。"), ErrorCaption,
                   MB_OK | MB_ICONERROR);
}
